/*
 * Counts the nodes, segments, fittings, crossing utilities and protective pipes of a network's
 * profiles and writes the totals as rows of Zestaw1.DB. RefreshBalance drives it:
 * ReadBalanceProfile copies the profile at the auxiliary cursors into plain structs,
 * TBalance::AddProfile picks what lies in the chosen part of the route, and Add merges equal items
 * into one row. One TBalance collects over all the profiles it is given, so the same pipe in two
 * profiles ends in one row. Segment lengths are rounded after that, and WriteBalanceRows comes
 * last.
 */
#include "statements/MaterialBalance.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/LabelRounding.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/ShownNumber.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "statements/StatementDriver.h"
#include "statements/StatementTable.h"
#include "view/FormView.h"

namespace statements {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Field;

constexpr const char* kTable = "Zestaw1.DB";
// Add cuts the four key texts to this width before it compares them, so texts that differ only
// beyond it share a row, and what is compared is also what is written.
constexpr size_t kKeyWidth = 15;  // N31..N34

std::string Cut(const std::string& s, size_t width) { return text::Utf8Truncate(s, width); }

// Used for nodes and segments only; utilities and protective pipes keep their text as read. An
// empty text stays empty.
std::string SystemText(const std::string& stat) { return stat == "Typowy" ? "--" : stat; }

// Nothing is counted for an item without a type, a kind and a size.
bool Described(const std::string& type, const std::string& kind, const std::string& size) {
  // The size is tested as text, so 0.4 mm, already rounded to "0", counts as no size. Any one of
  // the three is enough: a size of "160" with no type and no kind is still counted.
  return !(type.empty() && kind.empty() && size == "0");
}

// Nodes and fittings map to one kind, which is what lets Add put them in the same row.
TBalanceKind KindOf(TBalanceSource s) {
  switch (s) {
    case TBalanceSource::Node:
    case TBalanceSource::Fitting: return TBalanceKind::NodeOrFitting;
    case TBalanceSource::Segment: return TBalanceKind::Segment;
    case TBalanceSource::ProtectivePipe: return TBalanceKind::ProtectivePipe;
    case TBalanceSource::Utility: return TBalanceKind::Utility;
  }
  return TBalanceKind::NodeOrFitting;
}

// Every part is closed by a separator, so "ab" + "c" and "a" + "bc" give different keys. The parts
// come as pointers because an initializer list of strings would copy each one.
std::string Key(std::initializer_list<const std::string*> parts) {
  std::string k;
  for (const std::string* s : parts) {
    k += *s;
    k += '\x1f';
  }
  return k;
}

}  // namespace

// The limit test is a negated "less than" because comparisons with NaN are false, so NaN also
// takes the "0" branch. Halves go to the even neighbour: 2.5 gives "2" and 3.5 gives "4".
std::string WholeNumberText(double value) {
  // A damaged value (not finite, or too large to be a size) reads as none.
  if (!(std::fabs(value) < text::kShownNumberLimit)) return "0";
  char buf[64];
  // Halves to even, as the program rounds everywhere; "%.0f" of a whole number is exact.
  std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(value));
  // A value such as -0.3 rounds to negative zero and prints as "-0". Described looks for exactly
  // "0", and a key with "-0" would open a row of its own.
  return std::strcmp(buf, "-0") == 0 ? "0" : buf;
}

// 0.16 gives "160", and so does 0.1604: sizes that round to the same millimetre become the same
// key text.
std::string MillimetreText(double metres) { return WholeNumberText(metres * 1000); }

// Looks the item up in the map of its source. A hit raises the row's count and perhaps its length;
// a miss appends a row and enters it in the maps. The maps hold indices into rows_, which stay
// right as it grows, so rows must not be reordered or removed while items are still being added.
void TBalance::Add(const TBalanceItem& in) {
  TBalanceRow r;
  r.Kind = KindOf(in.Source);
  r.System = Cut(in.System, kKeyWidth);
  r.Type = Cut(in.Type, kKeyWidth);
  r.KindText = Cut(in.Kind, kKeyWidth);
  r.Size = Cut(in.Size, kKeyWidth);
  // Pipes whose descriptions differ only near their end ("klasa S", "klasa N") are different
  // pipes: the whole description is compared, and the table's field holds all of it.
  r.Description = in.Description;
  // Both keys are built from the texts already cut, and before the switch below clears some of
  // them. The first tells systems apart, the second does not.
  const std::string full = Key({&r.System, &r.Type, &r.KindText, &r.Size});
  const std::string shape = Key({&r.Type, &r.KindText, &r.Size});
  const double len = in.Length;
  // The map the item is found in, and the maps a new row of it is entered into.
  std::unordered_map<std::string, size_t>* found = nullptr;
  std::string key;
  switch (in.Source) {
    case TBalanceSource::Node: found = &nodes_, key = full; break;
    case TBalanceSource::Fitting: found = &fittings_, key = shape; break;
    // The system is not part of a segment's key, so a row shows the system of the first segment
    // that opened it.
    case TBalanceSource::Segment: found = &segments_, key = Key({&r.Size, &r.Description}); break;
    case TBalanceSource::ProtectivePipe: found = &pipes_, key = full; break;
    case TBalanceSource::Utility: found = &utilities_, key = shape; break;
  }
  // The switch above has a case for each source, so the map pointer is set by now; a new source
  // needs its case there as well as in KindOf.
  if (const auto it = found->find(key); it != found->end()) {
    TBalanceRow& row = rows_[it->second];
    ++row.Count;
    // A segment's length counts when above 0; nothing that is not finite is added.
    const bool adds = in.Source == TBalanceSource::Segment ? len > 0 && std::isfinite(len)
                      : in.Source == TBalanceSource::ProtectivePipe ? std::isfinite(len)
                                                                    : false;
    // A row opened without a length gains one here. Segments of 0, 12.5 and NaN metres with the
    // same key give a count of 3 and a length of 12.5.
    if (adds) {
      row.Length += len;
      row.HasLength = true;
    }
    return;
  }
  // A new row drops the texts its source does not report, so that the first item's values do not
  // stand for all the others counted with it. A length of 0 that is present differs from an absent
  // one: the writer leaves the latter out.
  r.Count = 1;
  switch (in.Source) {
    case TBalanceSource::Node:
    case TBalanceSource::Utility:
      r.Description.clear();
      r.HasLength = true;  // 0
      break;
    case TBalanceSource::Fitting:
      r.System.clear();
      r.Description.clear();
      r.HasLength = true;
      break;
    case TBalanceSource::Segment:
      r.Type.clear();
      r.KindText.clear();
      r.HasLength = len > 0 && std::isfinite(len);
      if (r.HasLength) r.Length = len;
      break;
    case TBalanceSource::ProtectivePipe:
      r.HasLength = std::isfinite(len);
      if (r.HasLength) r.Length = len;
      break;
  }
  // Taken before the push, the size is the index the new row is about to get.
  const size_t at = rows_.size();
  rows_.push_back(std::move(r));
  const TBalanceRow& row = rows_.back();
  // A node row is also found by a fitting of its type, kind and size (the first such row of kind
  // 1 either way); a fitting's row, having no system, by a node of no system.
  if (row.Kind == TBalanceKind::NodeOrFitting) {
    // try_emplace keeps an entry that is already there. If two node rows differ only in system,
    // each has its own entry in nodes_, but fittings_ goes on pointing at the first, and that row
    // takes the matching fittings.
    nodes_.try_emplace(Key({&row.System, &row.Type, &row.KindText, &row.Size}), at);
    fittings_.try_emplace(Key({&row.Type, &row.KindText, &row.Size}), at);
  } else {
    found->try_emplace(key, at);
  }
}

// Fills the item and returns whether it is to be counted. The type falls back to the project's, so
// once the project has a type every node passes the test, even without a kind or size.
bool BalanceNodeItem(const TBalanceNode& n, const TBalanceProfile& profile, TBalanceItem& out) {
  out = {};
  out.Source = TBalanceSource::Node;
  out.System = SystemText(n.Stat);
  out.Type = n.Typ.empty() ? profile.ProjectTyp : n.Typ;
  out.Kind = n.Rodz;
  // The size text wins when there is one; otherwise the derived size in metres is used, so 0.4
  // becomes "400".
  out.Size = n.Dn.empty() ? MillimetreText(n.Dw) : n.Dn;
  return Described(out.Type, out.Kind, out.Size);
}

// Unlike the node item, this one is not tested with Described: a segment with no size anywhere is
// counted under "0".
bool BalanceSegmentItem(const TBalanceNode& n, const TBalanceProfile& profile, TBalanceItem& out) {
  out = {};
  // A node carries the data of the segment that ends at it, and at chainage 0 there is none. The
  // item has been reset by then, so nothing of the previous one remains.
  if (n.Mb == 0) return false;
  out.Source = TBalanceSource::Segment;
  out.System = SystemText(n.SegmentStat);
  // The first size that is not empty wins: the segment's own, then the profile's, then the
  // project's.
  out.Size = !n.SegmentDn.empty()        ? n.SegmentDn
             : !profile.ProfileDn.empty() ? profile.ProfileDn
             : !profile.ProjectDn.empty() ? profile.ProjectDn
                                          : "0";
  out.Length = n.SegmentLength;
  out.Description = n.SegmentDescription;
  return true;
}

// The nodes go first for two reasons: the walk finds the boundary chainage that the object loops
// need, and node rows must exist for the profile's fittings to join them. With nodes at 0, 40
// (GRANICA) and 90, ToBoundary takes the first two and FromBoundary the last.
void TBalance::AddProfile(const TBalanceProfile& profile, TBalancePart part) {
  bool boundary = false;
  double x = -9999;
  TBalanceItem item;
  for (const TBalanceNode& n : profile.Nodes) {
    const bool inRange = part == TBalancePart::Whole || (part == TBalancePart::ToBoundary && !boundary) ||
                         (part == TBalancePart::FromBoundary && boundary);
    if (inRange) {
      // The first node of a profile with an outlet point is its parent's connection node.
      if ((n.Obiekt > 0 || !profile.HasOutlet) && BalanceNodeItem(n, profile, item)) Add(item);
      if (n.Obiekt > 0 && BalanceSegmentItem(n, profile, item)) Add(item);
    }
    // The boundary row itself still belongs to the part before it.
    if (part != TBalancePart::Whole && !boundary && n.DerivedType == "GRANICA") {
      // Only the first GRANICA row counts; later ones are passed over because the flag is already
      // set.
      boundary = true;
      x = n.Mb;
    }
  }
  // With no boundary on the route, ToBoundary takes every object, and FromBoundary only those at
  // or beyond the last node.
  if (!boundary && !profile.Nodes.empty()) x = profile.Nodes.back().Mb;
  // An object exactly at the boundary belongs to the part after it, while the boundary node itself
  // belongs to the part before.
  auto objectInRange = [&](double mb) {
    switch (part) {
      case TBalancePart::Whole: return true;
      case TBalancePart::ToBoundary: return !boundary || mb < x;
      case TBalancePart::FromBoundary: return mb >= x;
    }
    return true;
  };

  // The crossing utilities, the fittings, then the protective pipes.
  for (const TBalanceObject& o : profile.Objects) {
    if (o.RowKind != "uzbr" || !objectInRange(o.Mb)) continue;
    item = {};
    item.Source = TBalanceSource::Utility;
    item.System = o.Stat;
    item.Type = o.Typ;
    item.Kind = o.Rodz;
    // Roads and terrain give their size as it is, other utilities in metres.
    item.Size = o.OID == "teren" || o.OID == "droga" ? WholeNumberText(o.Dn) : MillimetreText(o.Dn);
    if (Described(item.Type, item.Kind, item.Size)) Add(item);
  }
  for (const TBalanceObject& o : profile.Objects) {
    if (o.RowKind != "arm" || !objectInRange(o.Mb)) continue;
    item = {};
    item.Source = TBalanceSource::Fitting;
    item.Type = o.Typ;
    item.Kind = o.Rodz;
    item.Size = MillimetreText(o.Dw);
    if (Described(item.Type, item.Kind, item.Size)) Add(item);
  }
  auto pipe = [](const std::string& t) { return t == "RURA" || t == "SACZEK"; };
  for (const TBalanceObject& o : profile.Objects) {
    if (o.RowKind != "elem" || !pipe(o.DerivedType) || !objectInRange(o.Mb)) continue;
    // The item is filled by position, so the order of TBalanceItem's fields matters here and
    // below. Protective pipes skip the Described test and are counted even with a size of "0".
    Add({TBalanceSource::ProtectivePipe, o.Mat, o.Typ, o.Rodz, MillimetreText(o.Dn), o.Text1, o.RC4});
  }
  // A casing pipe carried by any object in its second block.
  for (const TBalanceObject& o : profile.Objects) {
    // The row's kind is not tested, so an "elem" row that is a pipe and also carries one in its
    // second block adds two items, both placed by the row's one chainage.
    if (!pipe(o.ODerivedType) || !objectInRange(o.Mb)) continue;
    Add({TBalanceSource::ProtectivePipe, o.OMat, o.OTyp, o.ORodz, MillimetreText(o.ODn), o.OText1, o.ORC4});
  }
}

// Protective pipes keep their lengths unrounded. Call it after the last profile, since Add would
// go on summing onto rounded values.
void TBalance::RoundSegmentLengths(int stepIndex, double metresPerMm) {
  for (TBalanceRow& r : rows_)
    if (r.Kind == TBalanceKind::Segment && r.HasLength)
      r.Length = static_cast<double>(data::RoundToStep(true, stepIndex, r.Length, metresPerMm).Value);
}

// ---------------------------------------------------------------- reader

TBalanceProfile ReadBalanceProfile(data::Program& p) {
  // The profile and project cursors must already stand on the rows wanted; only the route and
  // object cursors are moved here, and both end past their last row.
  data::TDP& dp = *p.DP;
  TBalanceProfile out;
  Cursor& profile = dp.ProfilePom;
  Cursor& project = dp.ProjektyPom;
  out.HasOutlet = !profile.Fields(field::Pkt).AsString().empty();
  out.ProfileDn = profile.Fields(field::Dn).AsString();
  out.ProjectTyp = project.Fields(field::Typ).AsString();
  out.ProjectDn = project.Fields(field::Dn).AsString();
  // The two low bits choose the column for segment descriptions: 1 gives Ozn2, 3 gives Opis2, and
  // with the lowest bit clear (0 or 2) it is Text2.
  const int32_t bits = project.Fields(field::Wersja).AsInteger();
  const int description = (bits & 1) ? ((bits & 2) ? derived::Opis2 : derived::Ozn2) : derived::Text2;

  Cursor& route = dp.TrasaPom;
  // Fields are looked up once, before the loop, and then read from whichever row the cursor stands
  // on.
  Field& mb = route.Fields(field::Mb);
  Field& obiekt = route.Fields(field::Obiekt);
  Field& typ = route.Fields(derived::Typ);
  Field& stat = route.Fields(field::Stat);
  Field& ntyp = route.Fields(field::Typ);
  Field& rodz = route.Fields(field::Rodz);
  Field& dn = route.Fields(field::Dn);
  Field& dw = route.Fields(derived::Dw);
  Field& ostat = route.Fields(field::OtherEnd(field::Stat));
  Field& odn = route.Fields(field::OtherEnd(field::Dn));
  Field& odl = route.Fields(field::Odl);
  Field& text = route.Fields(description);
  for (route.First(); !route.Eof(); route.Next()) {
    TBalanceNode n;
    n.Mb = mb.AsFloat();
    n.Obiekt = obiekt.AsInteger();
    n.DerivedType = typ.AsString();
    n.Stat = stat.AsString();
    n.Typ = ntyp.AsString();
    n.Rodz = rodz.AsString();
    n.Dn = dn.AsString();
    n.Dw = dw.AsFloat();
    n.SegmentStat = ostat.AsString();
    n.SegmentDn = odn.AsString();
    n.SegmentLength = odl.AsFloat();
    n.SegmentDescription = text.AsString();
    out.Nodes.push_back(std::move(n));
  }

  // Every object row of the profile; the rule picks the kinds. The cursor is left unfiltered.
  Cursor& objects = dp.ObiektyPom;
  objects.SetFiltered(false);
  Field& kind = objects.Fields(field::ID);
  Field& omb = objects.Fields(field::Mb);
  Field& ostat2 = objects.Fields(field::Stat);
  Field& otyp = objects.Fields(field::Typ);
  Field& orodz = objects.Fields(field::Rodz);
  Field& omat = objects.Fields(field::Mat);
  Field& oid = objects.Fields(field::OtherEnd(field::ID));
  Field& odw = objects.Fields(derived::Dw);
  Field& odn2 = objects.Fields(derived::Dn);
  Field& orc4 = objects.Fields(derived::RC4);
  Field& dtyp = objects.Fields(derived::Typ);
  Field& text1 = objects.Fields(derived::Text1);
  Field& smat = objects.Fields(field::OtherEnd(field::Mat));
  Field& styp = objects.Fields(field::OtherEnd(field::Typ));
  Field& srodz = objects.Fields(field::OtherEnd(field::Rodz));
  Field& sdn = objects.Fields(derived::OtherEnd(derived::Dn));
  Field& src4 = objects.Fields(derived::OtherEnd(derived::RC4));
  Field& sdtyp = objects.Fields(derived::OtherEnd(derived::Typ));
  Field& stext1 = objects.Fields(derived::OtherEnd(derived::Text1));
  for (objects.First(); !objects.Eof(); objects.Next()) {
    TBalanceObject o;
    o.RowKind = kind.AsString();
    o.Mb = omb.AsFloat();
    o.ODerivedType = sdtyp.AsString();
    // Mirrors the tests in AddProfile, to save reading rows it would pass over. A kind or pipe
    // type added there must be added here too, or its rows never arrive.
    const bool used = o.RowKind == "arm" || o.RowKind == "elem" || o.RowKind == "uzbr" || o.ODerivedType == "RURA" ||
                      o.ODerivedType == "SACZEK";
    if (!used) continue;
    o.Stat = ostat2.AsString();
    o.Typ = otyp.AsString();
    o.Rodz = orodz.AsString();
    o.Mat = omat.AsString();
    o.OID = oid.AsString();
    o.Dw = odw.AsFloat();
    o.Dn = odn2.AsFloat();
    o.RC4 = orc4.AsFloat();
    o.DerivedType = dtyp.AsString();
    o.Text1 = text1.AsString();
    o.OMat = smat.AsString();
    o.OTyp = styp.AsString();
    o.ORodz = srodz.AsString();
    o.ODn = sdn.AsFloat();
    o.ORC4 = src4.AsFloat();
    o.OText1 = stext1.AsString();
    out.Objects.push_back(std::move(o));
  }
  return out;
}

TBalanceSettings ReadBalanceSettings(data::Program& p) {
  TBalanceSettings s;
  Cursor& project = p.DP->ProjektyPom;
  // With no project row at hand, its fields are not read: the project number keeps its default and
  // the scales below are worked out from zeros.
  const bool row = project.Active() && !project.IsEmpty();
  if (row) s.Project = project.Fields(field::Projekt).AsInteger();
  // The part is taken from the window's state only while the window exists; otherwise the default
  // of TBalanceSettings stands.
  if (StatementState(p).Window(TStatementKind::Balance).Exists) s.Part = BalanceState(p).Part;
  if (const data::TDrawingConfig* dc = p.DrawingConfig.get()) {
    s.RoundLengths = dc->Option(1, 3);
    const double step = dc->OptionFloats[11];
    // The index is stored as a floating-point number. The range is checked before rounding because
    // lround has no defined result for NaN or values too large; those give index 0, and 2.6 gives
    // 3.
    s.StepIndex = std::isfinite(step) && std::fabs(step) < 1e6 ? static_cast<int>(std::lround(step)) : 0;
  }
  // The profile sheet's base scale: the window's when the sheet exists, else the one its set-up
  // takes from the project.
  if (profile::HasSheet()) {
    s.MetresPerMm = profile::Sheet().View.BaseHorzScale;
  } else {
    s.MetresPerMm = view::ProfileScalesFor(row ? project.Fields(field::X).AsFloat() : 0,
                                           row ? project.Fields(field::Y).AsFloat() : 0)
                        .BaseHorzScale;
  }
  return s;
}

// ---------------------------------------------------------------- writer

void WriteBalanceRows(data::Program& p, int32_t project, const std::vector<TBalanceRow>& rows) {
  // The slots are looked up once, by field name, and each Add in the loop starts the record that
  // the calls after it fill.
  TStatementRecords out(p.StatementsDb().OpenTable(kTable));
  const int n0 = out.Slot("N0"), n1 = out.Slot("N1"), n2 = out.Slot("N2"), n3 = out.Slot("N3"), n31 = out.Slot("N31"),
            n32 = out.Slot("N32"), n33 = out.Slot("N33"), n34 = out.Slot("N34"), n38 = out.Slot("N38"),
            li = out.Slot("Li"), dl = out.Slot("Dl");
  out.Reserve(rows.size());
  for (const TBalanceRow& r : rows) {
    out.Add();
    out.Whole(n0, project);
    out.Whole(n1, static_cast<int>(r.Kind));
    out.Whole(n2, 1);
    out.Whole(n3, 1);
    out.Text(n31, r.System);
    out.Text(n32, r.Type);
    out.Text(n33, r.KindText);
    out.Text(n34, r.Size);
    out.Text(n38, r.Description);
    out.Whole(li, r.Count);
    // Dl is set only when there is a length, so a segment row without one differs from a node row,
    // which gets 0.
    if (r.HasLength) out.Number(dl, r.Length);
  }
  out.Install({&p.DZ->Raport, &p.DZ->RaportPom});
}

// ---------------------------------------------------------------- refresh

TBalanceState& BalanceState(data::Program& p) { return p.LayerState<TBalanceState>(); }

// The filter is taken off the cursor before the rows are replaced, as in RefreshBalance. The
// project number 0 reaches no record, since the list is empty.
void ClearBalance(data::Program& p) {
  Cursor& pom = p.DZ->RaportPom;
  if (pom.Active()) pom.SetFiltered(false);
  WriteBalanceRows(p, 0, {});
}

void RefreshBalance(data::Program& p) {
  TStatementBusy busy(p, TStatementKind::Balance, kBalanceBusyTitle, kBalanceWaitText, kBalanceTitle);
  // Read once before the run, so that every profile is counted with the same part.
  const TBalanceSettings settings = ReadBalanceSettings(p);
  TBalance balance;
  const bool computed =
      ComputeStatements(p, TStatementKind::Balance, [&] { balance.AddProfile(ReadBalanceProfile(p), settings.Part); });
  // The totals are rounded once, over all profiles: rounding after every profile would lose what
  // each rounding dropped.
  if (settings.RoundLengths) balance.RoundSegmentLengths(settings.StepIndex, settings.MetresPerMm);
  // Built whole before it replaces the last one; a list that names no profile leaves it empty.
  std::vector<TBalanceRow> rows;
  // When the computation reports false the list stays empty, and the write below then clears the
  // previous rows.
  if (computed) rows = balance.TakeRows();
  Cursor& pom = p.DZ->RaportPom;
  if (pom.Active()) pom.SetFiltered(false);
  WriteBalanceRows(p, settings.Project, rows);
}

}  // namespace statements
