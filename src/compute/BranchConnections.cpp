/*
 * Keeps a branch route and the parent route point it joins in step: slot values and descriptions
 * at the parent, the matching fields of the branch's profile, and the branch's geometry when its
 * start moves. The work goes through the shared auxiliary cursors ProfilePom and TrasaPom, so each
 * function depends on where the previous one left them. To attach a branch, its values are
 * gathered into one slot entry, the cursors go over to the parent point, a slot is chosen and
 * written there, and the result is stored on the main profile cursor. Row changes are mostly
 * collected in a list and posted by one WriteRow.
 */
#include "compute/BranchConnections.h"

#include <cmath>
#include <string>
#include <utility>

#include "compute/ComparisonLevel.h"
#include "compute/ItemMover.h"
#include "compute/RecalcFlags.h"
#include "compute/RouteAccessors.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "compute/RowWrite.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/TextParts.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Value;

namespace {

// A route row describes a point and the segment leading to it. These indices address the segment's
// start side: ReseatBranchStart, for one, puts the previous point's position into kOX and kOY.
constexpr int kORTi = field::OtherEnd(field::RTi), kORTp = field::OtherEnd(field::RTp);
constexpr int kORC2 = field::OtherEnd(field::RC2), kORC4 = field::OtherEnd(field::RC4);
constexpr int kODn = field::OtherEnd(field::Dn), kOdlOther = field::OtherEnd(field::Odl);
constexpr int kONr = field::OtherEnd(field::Nr);
constexpr int kOID = field::OtherEnd(field::ID);
constexpr int kOX = field::OtherEnd(field::X), kOY = field::OtherEnd(field::Y);
constexpr int kODnSize = derived::OtherEnd(derived::Dn);

// The route table's slot fields, by slot index 0..3.
struct SlotFields {
  // Column names, not values; they are looked up with FieldByName on the route cursor.
  std::string level, diameter, angle, text0, text1, text2;
};
// Slots count from 0 in the code but from 1 in the column names, so index 2 gives "_RW3", "_D3",
// "_Kt3" and so on.
SlotFields SlotFieldsOf(int i) {
  const std::string n = std::to_string(i + 1);
  return {"_RW" + n, "_D" + n, "_Kt" + n, "OpisW" + n, "_OpisW" + n, "_OOpisW" + n};
}

bool IsAuto(std::string_view s) { return text::EqualsIgnoreCase(s, "AUTO"); }

std::string WithoutLeadingBar(std::string s) {
  // Just one bar is removed: "|A" becomes "A", but "||A" becomes "|A".
  if (!s.empty() && s.front() == '|') s.erase(0, 1);
  return s;
}

// A slot whose branch has no level and no pipe yet (level and diameter 0) still holds it while
// its description is written: otherwise a second attachment would take the slot over.
std::array<bool, 4> HeldSlots(Cursor& point) {
  std::array<bool, 4> held{};
  for (int i = 0; i < 4; ++i) {
    const SlotFields f = SlotFieldsOf(i);
    // The stored description is tested beside the numbers, so a slot counts as held when either of
    // the two says so.
    held[static_cast<size_t>(i)] = SlotHeld(point.FieldByName(f.level).AsFloat(), point.FieldByName(f.diameter).AsFloat()) ||
                                   !point.FieldByName(f.text0).AsString().empty();
  }
  return held;
}

bool ConnectedBranch(Cursor& profile) {
  // Both conditions are needed: a collector has profile number 0, and a branch without a point
  // name is not connected.
  return !profile.Fields(field::Pkt).AsString().empty() && profile.Fields(field::Profil).AsInteger() != 0;
}

// The fields a point copy takes over verbatim, and those a fitting at the connection keeps.
const std::vector<int>& CopiedFields() {
  static const std::vector<int> fields = [] {
    std::vector<int> f = {field::Az,    field::RTi,   field::RTp,  field::RC1, field::RC2,   field::Stat,
                          field::Typ,   field::Rodz,  field::Mat,  field::Ozn1, field::Ozn2, kONr,
                          derived::Dy,  derived::RC1, derived::RC2, derived::RC3, derived::RC4, derived::Stat,
                          derived::Typ, derived::Rodz, derived::Dw, derived::Mat, derived::Text1, derived::Text2,
                          derived::Ozn1, derived::Ozn2, derived::Opis1, derived::Opis2};
    // The loop needs the four derived indices RC1 to RC4 to be consecutive.
    for (int k = derived::RC1; k <= derived::RC4; ++k) f.push_back(derived::OtherEnd(k));
    return f;
  }();
  return fields;
}
const std::vector<std::string>& CopiedNamedFields() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"Index"};
    // These columns are listed by name; ReadRoutePointSnapshot turns each name into a field index,
    // so the writer handles them like the other copied fields.
    for (int i = 1; i <= 40; ++i) n.push_back("SK" + std::to_string(i));
    for (int i = 1; i <= 10; ++i) n.push_back("M" + std::to_string(i));
    return n;
  }();
  return names;
}

}  // namespace

// ---- rules

int SlotIndex(std::string_view name) {
  for (size_t i = 0; i < kSlotNames.size(); ++i)
    if (name == kSlotNames[i]) return static_cast<int>(i);
  return -1;
}

std::string FirstFreeSlot(const std::array<bool, 4>& held) {
  // The lowest free index wins: with slots 0 and 2 held the result is the second name. When all
  // four are held the extra name is returned, for which SlotIndex is not expected to give a column
  // set.
  for (size_t i = 0; i < held.size(); ++i)
    if (!held[i]) return std::string(kSlotNames[i]);
  return std::string(kExtraSlot);
}

std::string KindAfterClearingSlot(std::string_view slot, std::string_view kind, const std::array<bool, 4>& heldAfter) {
  // Only clearing the first slot can change the point's kind; for another name, or an unknown one,
  // it comes back as it was. The caller must already have marked the cleared slot as free in
  // heldAfter. If slot 2 is still held the kind becomes "PW", and with none held "PZ".
  if (slot != kSlotNames[0]) return std::string(kind);
  for (bool h : heldAfter)
    if (h) return "PW";
  return "PZ";
}

// Builds one description per language variant. The mode decides the form: "-" gives three empty
// texts, an empty mode the automatic text, a leading "+" the automatic text followed by the user's
// words, and anything else replaces the automatic text. The level is appended in each form except
// "-".
std::array<std::string, 3> ConnectionDescriptions(const ConnectionTextInput& in, const TLabelTexts& labels,
                                                  TTranslator& translator) {
  std::array<std::string, 3> out;
  if (in.Mode == "-") return out;
  // "AUTO" is a keyword only on the branch's side; at the parent it is passed to the translator
  // like other user text.
  const bool automatic = in.Mode.empty() || (!in.AtParent && IsAuto(in.Mode));
  const bool plus = !in.Mode.empty() && in.Mode.front() == '+';
  const TLabelVariants& phrase = in.AtParent ? labels.ConnectionLabel : labels.ConnectionToLabel;
  for (int k = 0; k < 3; ++k) {
    const size_t v = static_cast<size_t>(k);
    std::string text;
    if (!automatic && !plus) {
      text = translator.Phrase(in.Mode, k);
    } else {
      // The subject is joined directly to what follows, so callers pass it with its own trailing
      // blank or empty.
      text = labels.StateLabel[v] + " " + phrase[v] + " " + in.Subject +
             (in.SizeOnly ? in.SizeLabel : in.SegmentTexts[v]);
      // A branch without an id or a segment text leaves no blank before what follows.
      if (plus) {
        // At the parent exactly one blank separates the automatic part from the added words; on
        // the branch's side they follow as they stand.
        if (in.AtParent) text = data::WithoutTrailingBlanks(std::move(text)) + " ";
        text += translator.Phrase(text::Utf8Truncate(in.Mode.substr(1), 50), k);
      }
    }
    // Trimming before the level is added keeps a blank from standing before the comma: "A B " with
    // level label "H=" and level "1.20" gives "A B, H=1.20".
    out[v] = data::WithoutTrailingBlanks(std::move(text));
    // A pipe with no level yet is described without one, never as level 0.
    if (!in.LevelText.empty()) out[v] += ", " + labels.LevelLabel[v] + in.LevelText;
  }
  return out;
}

bool BranchStartLevelKnown(bool firstPointHasLevel, std::string_view startLevelEntry) {
  // An entry made up of blanks counts as no entry.
  return firstPointHasLevel || startLevelEntry.find_first_not_of(' ') != std::string_view::npos;
}

bool AuxBranchStartLevelKnown(data::Program& p) {
  Cursor& route = p.DP->TrasaPom;
  if (route.IsEmpty()) return false;
  // Leaves TrasaPom on the second row, and AttachConnectionToParent relies on that position for
  // its reads. A route with a single row reaches the end here and gives false.
  route.First();
  const bool firstPointHasLevel = !route.Fields(field::RN4).IsNull();
  route.Next();
  return !route.Eof() && BranchStartLevelKnown(firstPointHasLevel, route.Fields(kORC2).AsString());
}

bool IsConnectionFitting(std::string_view t) {
  return t == "ZLACZKA" || t == "LIFT" || t == "TROJNIK" || t == "OBEJMA";
}

// ---- the route-point copy

void ReadRoutePointSnapshot(data::Program& p, RekordTabeliTrasa& out) {
  Cursor& c = p.DP->TrasaPom;
  // The record is reset first, so an empty cursor yields a default record and not values from an
  // earlier read.
  out = {};
  if (c.IsEmpty()) return;
  out.Pkt = c.Fields(field::Pkt).AsString();
  out.X = c.Fields(field::X).AsFloat();
  out.Y = c.Fields(field::Y).AsFloat();
  out.DerivedType = c.Fields(derived::Typ).AsString();
  for (int f : CopiedFields()) out.Copied.emplace_back(f, c.Fields(f).AsValue());
  for (const std::string& n : CopiedNamedFields()) {
    tables::Field& f = c.FieldByName(n);
    out.Copied.emplace_back(f.Index(), f.AsValue());
  }
  out.ExistingTerrain = c.Fields(field::RTi).AsString();
  // A design level without an entry of its own that equals the existing one stays empty, so 101.20
  // in both with no entry is not copied as a separate design level.
  if (!c.Fields(kORTp).AsString().empty() || c.Fields(field::RTi).AsFloat() != c.Fields(field::RTp).AsFloat())
    out.DesignTerrain = c.Fields(field::RTp).AsString();
  out.Copied.emplace_back(field::Dn, c.Fields(field::Dn).AsValue());
  out.Copied.emplace_back(derived::Dx, c.Fields(derived::Dx).AsValue());
  out.Copied.emplace_back(derived::Dn, c.Fields(derived::Dn).AsValue());

  // The level columns are parameters because the same pipe data can come from this row's end or,
  // for a collector's first row, from the start of the next row.
  auto segment = [&](int endEntry, int level) {
    out.EndLevelEntry = c.Fields(endEntry).AsString();
    out.RN4 = c.Fields(level).AsFloat();
    // AsFloat alone cannot tell a missing level from 0, so null is kept apart and written back as
    // null.
    out.NoLevel = c.Fields(level).IsNull();
    out.ODn = c.Fields(kODn).AsString();
    out.ODnSize = c.Fields(kODnSize).AsFloat();
    out.SizeLabel = FormatDiameterLabel(*p.DP);
    out.SegmentTexts = {c.Fields(derived::Text2).AsString(), c.Fields(derived::Ozn2).AsString(),
                        c.Fields(derived::Opis2).AsString()};
  };
  segment(kORC4, field::RN4);
  // A collector's first row carries no pipe: its first real segment speaks for it.
  const bool firstRow = c.Fields(field::Obiekt).AsInteger() == 0;
  // The next row is consulted only when this is a collector's first row without a pipe entry and
  // another row exists.
  if (p.DP->ProfilePom.Fields(field::Profil).AsInteger() == 0 && firstRow && out.ODn.empty() &&
      c.RecordCount() > 1) {
    const int32_t nr = c.Fields(field::Nr).AsInteger();
    c.Next();
    if (!c.Eof()) segment(kORC2, field::RN2);
    // The cursor goes back to the row it came from, as the caller expects to find it there.
    AtNodeNr(p, nr);
  }
}

void WriteRoutePointSnapshot(data::Program& p, const RekordTabeliTrasa& r) {
  Cursor& c = p.DP->TrasaPom;
  if (c.IsEmpty()) return;
  // The type tested is that of the copied point, not that of the row being written.
  const bool fitting = IsConnectionFitting(r.DerivedType);
  std::vector<FieldValue> v;
  Add(v, field::Pkt, r.Pkt);
  // The length and the angle are set to 0 rather than copied, because they belong to the source
  // point's place in its own route.
  Add(v, field::Odl, 0.0);
  Add(v, field::Kt, 0.0);
  Add(v, field::X, r.X);
  Add(v, field::Y, r.Y);
  Add(v, field::RN4, r.NoLevel ? Value{} : Value{r.RN4});
  Add(v, kOdlOther, 0.0);
  Add(v, kORTi, r.ExistingTerrain);
  Add(v, kORTp, r.DesignTerrain);
  Add(v, kORC4, r.EndLevelEntry);
  Add(v, kODn, r.ODn);
  Add(v, kODnSize, r.ODnSize);
  for (const auto& [f, value] : r.Copied) {
    // For a fitting the row being written keeps its own values in these three fields; the
    // start-side diameter above is replaced all the same.
    if (fitting && (f == field::Dn || f == derived::Dx || f == derived::Dn)) continue;
    Add(v, f, value);
  }
  WriteRow(c, v);
}

// ---- on the auxiliary cursors

void AtNodeNr(data::Program& p, int32_t nr) {
  data::TDP& dp = *p.DP;
  // A cursor that has run past either end is put on the first row before the search by number.
  if (dp.TrasaPom.Eof() || dp.TrasaPom.Bof()) dp.TrasaPom.First();
  dp.LocateTrasaPomByNr(nr);
}

bool GoToAuxProfile(data::Program& p, int32_t k, int32_t b, int32_t c) {
  data::TDP& dp = *p.DP;
  Cursor& profile = dp.ProfilePom;
  auto here = [&] {
    return !profile.IsEmpty() && !profile.Eof() && profile.Fields(field::Kolektor).AsInteger() == k &&
           profile.Fields(field::Profil).AsInteger() == b && profile.Fields(field::Trasa).AsInteger() == c;
  };
  // If the cursor already stands on the profile no search is made. Callers go straight on to
  // TrasaPom, so they rely on it holding the route of this profile.
  if (here()) return true;
  // By key, whatever the numbers: a damaged file's collector 0 or below is a profile too.
  const int64_t project = dp.ProjektyPom.Fields(field::Projekt).AsInteger();
  // The position is checked again after the search, so true means that the cursor really stands on
  // the requested profile.
  return profile.FindKey({project, int64_t(k), int64_t(b), int64_t(c)}) &&
         here();
}

void SetProfileConnection(data::Program& p, const std::string& sizeLabel,
                          const std::array<std::string, 3>& segmentTexts, int /*mode*/, double level, double outsideDiameter) {
  Cursor& profile = p.DP->ProfilePom;
  if (profile.IsEmpty()) return;
  const std::string mode = profile.Fields(field::Ozn1).AsString();
  std::string subject = WithoutLeadingBar(profile.Fields(field::Ozn2).AsString());
  if (!subject.empty()) subject += " ";
  const bool branch = profile.Fields(field::Profil).AsInteger() >= 1;

  std::vector<FieldValue> v;
  // A branch stores its numbers even with diameter 0, whereas a collector without a pipe gets
  // nulls.
  if (outsideDiameter > 0 || branch) {
    Add(v, profile.FieldByName("_RW1").Index(), level);
    Add(v, profile.FieldByName("_D1").Index(), outsideDiameter);
    Add(v, profile.FieldByName("_Rodz1").Index(), sizeLabel);
  } else {
    for (const char* n : {"_RW1", "_D1", "_Rodz1"}) Add(v, profile.FieldByName(n).Index(), Value{});
  }
  std::array<std::string, 3> texts;
  // The texts stay empty for mode "-" and for a collector that has neither a mode nor a pipe; a
  // collector with a mode of its own is still described.
  if (!(mode == "-" || (mode.empty() && !(outsideDiameter > 0) && !branch))) {
    ConnectionTextInput in;
    in.Mode = mode;
    in.Subject = subject;
    in.SizeLabel = sizeLabel;
    in.SegmentTexts = segmentTexts;
    in.LevelText = FormatFixedDot(level, 2);
    in.SizeOnly = p.DrawingConfig->Option(11, 3);
    TTranslator translator = ProjectTranslator(p);
    texts = ConnectionDescriptions(in, LabelTexts(p), translator);
  }
  // The three texts are written even when empty, which removes descriptions left from an earlier
  // state.
  Add(v, profile.FieldByName("_Opis").Index(), texts[0]);
  Add(v, profile.FieldByName("_Opis1").Index(), texts[1]);
  Add(v, profile.FieldByName("_Opis2").Index(), texts[2]);
  WriteRow(profile, v);
}

void UpdateBranchConnectionData(data::Program& p) {
  data::TDP& dp = *p.DP;
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  if (profile.IsEmpty() || route.IsEmpty()) return;
  // Level, size and segment texts are all taken from the first row, and TrasaPom is left there.
  route.First();
  const bool useSize = ConnectedBranch(profile) || !route.Fields(kODn).AsString().empty();
  // A collector whose first row has no diameter entry passes 0, which makes SetProfileConnection
  // clear the connection fields.
  const double diameter = useSize ? route.Fields(kODnSize).AsFloat() : 0.0;
  SetProfileConnection(p, FormatDiameterLabel(dp),
                       {route.Fields(derived::Text2).AsString(), route.Fields(derived::Ozn2).AsString(),
                        route.Fields(derived::Opis2).AsString()},
                       2, route.Fields(field::RN4).AsFloat(), diameter);
}

void ClearConnectionSlot(data::Program& p, std::string_view slotName) {
  Cursor& point = p.DP->TrasaPom;
  if (point.IsEmpty()) return;
  const int slot = SlotIndex(slotName);
  std::vector<FieldValue> v;
  std::array<bool, 4> held = HeldSlots(point);
  // A name outside the four slots, such as the extra one, clears no columns; the point's kind is
  // still written.
  if (slot >= 0) {
    const SlotFields f = SlotFieldsOf(slot);
    for (const std::string* n : {&f.level, &f.diameter, &f.angle, &f.text0, &f.text1, &f.text2})
      Add(v, point.FieldByName(*n).Index(), Value{});
    // The row still holds the old values until WriteRow below, so the slot has to be marked free
    // by hand before the kind is worked out.
    held[static_cast<size_t>(slot)] = false;
  }
  Add(v, field::ID, KindAfterClearingSlot(slotName, point.Fields(field::ID).AsString(), held));
  WriteRow(point, v);
}

void SetConnectionSlot(data::Program& p, const compute::TConnectionSlotEntry& e) {
  Cursor& point = p.DP->TrasaPom;
  if (point.IsEmpty()) return;
  ConnectionTextInput in;
  in.Mode = e.DescriptionMode;
  in.Subject = WithoutLeadingBar(e.ProfileId);
  in.SizeLabel = e.SizeLabel;
  in.SegmentTexts = {e.Text0, e.Text1, e.Text2};
  // The level text may carry the local decimal separator; the description uses a dot.
  in.LevelText = CharToDot(e.LevelText, DecimalSeparator);
  in.SizeOnly = p.DrawingConfig->Option(11, 3);
  in.AtParent = true;
  TTranslator translator = ProjectTranslator(p);
  const std::array<std::string, 3> texts = ConnectionDescriptions(in, LabelTexts(p), translator);

  std::vector<FieldValue> v;
  Add(v, field::ID, std::string("PW"));
  const int slot = SlotIndex(e.SlotName);
  // Without one of the four slots only the kind "PW" is stored, and the texts built above have no
  // column to go to.
  if (slot >= 0) {
    const SlotFields f = SlotFieldsOf(slot);
    // An empty text means unknown and is stored as null, so that it cannot be mistaken for level
    // 0.
    Add(v, point.FieldByName(f.level).Index(), e.LevelText.empty() ? Value{} : Value{e.Level});
    Add(v, point.FieldByName(f.diameter).Index(), e.OutsideDiameter);
    Add(v, point.FieldByName(f.angle).Index(),
        e.AngleText.empty() ? Value{} : Value{ParseFloatLoose(e.AngleText)});
    Add(v, point.FieldByName(f.text0).Index(), texts[0]);
    Add(v, point.FieldByName(f.text1).Index(), texts[1]);
    Add(v, point.FieldByName(f.text2).Index(), texts[2]);
  }
  WriteRow(point, v);
}

void ChooseConnectionSlot(data::Program& p, compute::TConnectionSlotEntry& e) {
  LoadLabelDictionary(p);
  Cursor& point = p.DP->TrasaPom;
  if (point.IsEmpty()) return;
  // A name that is already set is kept. A chosen name is written back into the entry, because
  // AttachConnectionToParent stores it with the branch afterwards.
  if (e.SlotName.empty()) e.SlotName = FirstFreeSlot(HeldSlots(point));
  SetConnectionSlot(p, e);
}

void ClearConnectionAtPoint(data::Program& p, int32_t k, int32_t b, int32_t c, const std::string& pointName,
                            const std::string& slotName) {
  // Nothing is done when none of the three numbers is positive.
  if (k <= 0 && b <= 0 && c <= 0) return;
  data::TDP& dp = *p.DP;
  if (GoToAuxProfile(p, k, b, c)) {
    Cursor& route = dp.TrasaPom;
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(field::Pkt).AsString() == pointName) {
        // Only the first point with this name is cleared.
        ClearConnectionSlot(p, slotName);
        break;
      }
  }
  dp.LocateProfile(0, 0, 0);
}

// Copies the connection values of the current branch to the named point of its parent, then notes
// them and the slot on the branch's own profile. A collector, with profile number 0, has no parent
// and is left alone.
void AttachConnectionToParent(data::Program& p, const std::string& pointName) {
  data::TDP& dp = *p.DP;
  Cursor& profile = p.DM->Profile;
  if (profile.Fields(field::Profil).AsInteger() <= 0) return;
  const int32_t k = profile.Fields(field::Kolektor).AsInteger();
  const int32_t b = profile.Fields(field::Profil).AsInteger(), c = profile.Fields(field::Trasa).AsInteger();
  // PZ and ODC of a branch's profile are used here as the parent's profile and route numbers; the
  // collector number is shared by both.
  const int32_t parentB = profile.Fields(field::PZ).AsInteger(), parentC = profile.Fields(field::ODC).AsInteger();
  compute::TConnectionSlotEntry e;
  e.ProfileId = profile.Fields(field::ID).AsString();
  // The blank separates the identifier from the size or segment text that ConnectionDescriptions
  // joins to it.
  if (!e.ProfileId.empty()) e.ProfileId += " ";
  e.DescriptionMode = profile.Fields(field::Opis2).AsString();

  double angle = 0;
  if (GoToAuxProfile(p, k, b, c)) {
    Cursor& route = dp.TrasaPom;
    // This call also moves TrasaPom to the second row, the branch's first real segment, from which
    // the values below are read.
    const bool levelKnown = AuxBranchStartLevelKnown(p);
    if (!route.Eof() && route.RecordCount() > 1) {
      e.OutsideDiameter = route.Fields(kODnSize).AsFloat();
      angle = route.Fields(field::Kt).AsFloat();
      // With an unknown level LevelText stays empty, so the slot's level becomes null and the
      // description leaves it out.
      if (levelKnown) {
        e.Level = route.Fields(field::RN2).AsFloat();
        e.LevelText = FormatFixed8(e.Level, 2);
      }
      e.DiameterText = FormatFixed8(e.OutsideDiameter, 3);
      e.AngleText = FormatFixed8(angle, 2);
      e.SizeLabel = FormatDiameterLabel(dp);
      e.Text0 = route.Fields(derived::Text2).AsString();
      e.Text1 = route.Fields(derived::Ozn2).AsString();
      e.Text2 = route.Fields(derived::Opis2).AsString();
    }
  }
  // From here the auxiliary cursors stand on the parent, so everything needed from the branch must
  // already be in the entry.
  if (GoToAuxProfile(p, k, parentB, parentC)) {
    Cursor& route = dp.TrasaPom;
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(field::Pkt).AsString() == pointName) {
        ChooseConnectionSlot(p, e);
        break;
      }
  }
  dp.LocateProfile(0, 0, 0);
  profile.Edit();
  profile.FieldByName("_RW2").SetFloat(e.Level);
  profile.FieldByName("_D2").SetFloat(e.OutsideDiameter);
  profile.FieldByName("_Kt2").SetFloat(angle);
  // The slot name is known only after ChooseConnectionSlot has run at the parent, which is why the
  // branch's profile is written last.
  profile.Fields(field::Stat).SetString(e.SlotName);
  profile.Post();
}

namespace {

// The point and object mover's report entry for a branch's slot: 1..4, 5 for "kolejny" or none.
int ReportEntryOfSlot(std::string_view slot) {
  const int i = SlotIndex(slot);
  return i < 0 ? 5 : i + 1;
}

void RecomputeDirection(data::TDP& dp) {
  // The azimuth goes first because the deflection is worked out from it.
  ComputeSegmentAzimuth(dp);
  ComputeDeflectionAngle(dp);
}

}  // namespace

// Adjusts a branch to a new start point in one of two ways. With `spatial` only the first segment
// is stretched or turned, the other points stay in place and their chainage shifts by the change
// in length. Otherwise the following points move by dX and dY and keep their lengths. The first
// row's own position is not written here in either case.
void ReseatBranchStart(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool recomputeTerrain, bool spatial,
                       long double newX, long double newY, long double dX, long double dY) {
  data::TDP& dp = *p.DP;
  Cursor& route = dp.TrasaPom;
  const TRecalcFlags& flags = edit.Recalc;
  // The destructor resets the flag on each way out, including the early returns and an exception.
  struct InProgress {
    data::Program& p;
    ~InProgress() { p.CarryOver.RouteChangeInProgress = false; }
  } inProgress{p};
  p.CarryOver.RouteChangeInProgress = true;
  int terrainRows = dp.TerenSpr.RecordCount();
  auto terrain = [&] {
    if (recomputeTerrain || flags.RegenerateAll || flags.TerrainChanged) {
      UpdateRouteTerrainLevels(p, report, terrainRows, false);
      UpdateComparisonLevel(p);
    }
  };
  if (route.RecordCount() < 2) return;

  if (spatial) {
    route.First();
    route.Next();
    WriteRow(route, {{kOX, double(newX)}, {kOY, double(newY)}});
    // The old chainage has to be read before the segment is recomputed; it serves as the old
    // length, as the boundary for the rows to shift and as the old position in the report.
    const long double t = route.Fields(field::Mb).AsFloat();
    const int32_t secondNr = route.Fields(field::Nr).AsInteger();
    ComputeSegmentFromCoordinates(dp);
    AtNodeNr(p, secondNr);
    // The second row's chainage equals its old length when the route starts at 0. From 12.0 to
    // 15.5 gives v = 3.5, and a row at 40.0 then moves to 43.5.
    const long double v = RoundSmallDifference(route.Fields(field::Odl).AsFloat() - t);
    auto shift = [&] {
      // Chainage and both keys are written in one post: PZ from the segment's end, ODC from its
      // start. A row at 40 with length 10 and v = 3.5 gets the keys of 43.5 and 33.5.
      const double mb = double(route.Fields(field::Mb).AsFloat() + v);
      WriteRow(route, {{field::Mb, mb},
                       {field::PZ, int64_t(ChainageKeyOf(mb))},
                       {field::ODC, int64_t(ChainageKeyOf(mb - route.Fields(field::Odl).AsFloat()))}});
      RecomputeDirection(dp);
    };
    if (v != 0) {
      // Growing keys are moved from the last row back, shrinking ones from the first forward.
      if (v > 0) {
        // The loop ends at the first row below the old chainage t, so the second row is still
        // shifted and the start point is not.
        for (route.Last(); !route.Bof() && route.Fields(field::Mb).AsFloat() >= t; route.Prior()) shift();
      } else {
        for (AtNodeNr(p, secondNr); !route.Eof(); route.Next()) shift();
      }
    } else {
      AtNodeNr(p, secondNr);
      // The start can move without changing the length, so the direction is renewed although no
      // chainage changes.
      RecomputeDirection(dp);
    }
    terrain();
    RecalculateRouteLevels(p, report, 13);
    if (v != 0) {
      const int entry = ReportEntryOfSlot(dp.ProfilePom.Fields(field::Stat).AsString());
      auto& relocated = edit.Recalc.ReportEntryRelocated;
      // The mark is cleared before the move so that a value found in it afterwards comes from this
      // move and not from an earlier one.
      if (entry < 5) relocated[static_cast<size_t>(entry)] = 0;
      dp.TerenPom.Refresh();
      MoveItemsAfterLengthChange(p, edit, report, terrainRows, 0, entry, v, 0, 0, 0, t);
      if (entry < 5 && relocated[static_cast<size_t>(entry)]) {
        route.First();
        const std::string a = route.Fields(field::Pkt).AsString();
        route.Next();
        // The entry names the first two points and gives the old chainage t beside the new one, t
        // + v.
        AddRouteChangeEntry(p, entry, "", a, route.Fields(field::Pkt).AsString(), 0, t, 0, t + v);
      }
    } else {
      RefreshPointDescriptions(p);
    }
    return;
  }

  // Each row's position, segment start, direction and deflection in one post; the direction
  // follows from the row before it exactly as ComputeSegmentAzimuth and ComputeDeflectionAngle
  // find it.
  long double ox = newX, oy = newY;
  route.First();
  double previousAz = route.Fields(field::Az).AsFloat();
  for (route.Next(); !route.Eof(); route.Next()) {
    const double x = double(route.Fields(field::X).AsFloat() + dX), y = double(route.Fields(field::Y).AsFloat() + dY);
    // Both ends have moved by the same amount when newX and newY are the old start plus dX and dY.
    // With dX = 5 a segment from 100 to 110 becomes 105 to 115 and still spans 10, so length and
    // chainage are not rewritten.
    const double az = SegmentAzimuth(x - double(ox), y - double(oy), route.Fields(field::Odl).AsFloat(), previousAz);
    WriteRow(route, {{kOX, double(ox)},
                     {kOY, double(oy)},
                     {field::X, x},
                     {field::Y, y},
                     {field::Az, az},
                     {field::Kt, DeflectionAngle(az, previousAz)}});
    // The row just written becomes the previous one, and only after its deflection has been taken
    // against the old value.
    previousAz = az;
    ox = x;
    oy = y;
  }
  terrain();
  LinkRouteSegments(p);
  RecalculateRouteLevels(p, report, 14);
  RefreshPointDescriptions(p);
}

}  // namespace compute
