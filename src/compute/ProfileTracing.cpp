/*
 * Follows the connections between profiles: a branch holds its parent's point in Pkt and its
 * parent's Profil and Trasa in PZ and ODC. The walks share the auxiliary cursors, so they collect
 * keys or record numbers first, go to each profile by key and then return to their own.
 * TraceProfileRun builds the index and hands points to PropagateToBranchesAtPoint, which calls
 * itself for deeper branches; deletion alternates between DeleteProfile and DeleteBranchesAt.
 * Their sets of reached profiles live in the program's layer state and are emptied when the
 * outermost call ends. Attaching rewrites a profile's keys and then has the network structure
 * analysed.
 */
#include "compute/NewProfiles.h"
#include "compute/ProfileTracing.h"

#include <array>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/LabelDictionary.h"
#include "compute/NetworkStructure.h"
#include "compute/ProfileIndex.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/RouteEditState.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace field = data::field;
using tables::Cursor;

namespace {

// The counterparts of ID and Pkt for a row's other end; tracing writes the first into a branch's
// first row, a rename writes the second into its second row.
constexpr int kOID = field::OtherEnd(field::ID), kOPkt = field::OtherEnd(field::Pkt);

using ProfileKey = std::tuple<int32_t, int32_t, int32_t>;

// Works on any cursor with these three fields, which lets profiles, list rows and descriptions be
// compared by one key.
ProfileKey KeyOf(Cursor& c) {
  return {c.Fields(field::Kolektor).AsInteger(), c.Fields(field::Profil).AsInteger(), c.Fields(field::Trasa).AsInteger()};
}

// One trace: the profiles reached so far and the path shown on the wait notice's third line.
struct TraceState {
  // Holds the starting profile too, so a cycle leading back to it stops there.
  std::set<ProfileKey> Reached;
  std::string Path;
  // Runs of TraceProfileRun in progress; the whole state is emptied when this falls back to 0.
  int Depth = 0;
};
TraceState& Trace(data::Program& p) { return p.LayerState<TraceState>(); }

// Key 3, 2, 1 gives "do nr: 3.2.1", the text a branch's first row keeps about its parent.
std::string ConnectionTag(int32_t k, int32_t b, int32_t c) {
  return "do nr: " + std::to_string(k) + "." + std::to_string(b) + "." + std::to_string(c);
}

}  // namespace

// ---- rules

std::string OutletRefusalLine(int count, const std::string& name) {
  // The wording follows the Polish plural: 2 gives "Istnieją 2 punkty", 5 gives "Istnieje 5
  // punktów". A count of 1 is not a refusal in AttachProfileToOutlet, so it has no line of its
  // own.
  if (count < 0) return "Profil nie może być włączony do własnego odgałęzienia.";
  if (count == 0) return "Brak punktu o takiej nazwie w innych profilach";
  if (count >= 5) return "Istnieje " + std::to_string(count) + " punktów o nazwie " + name;
  return "Istnieją " + std::to_string(count) + " punkty o nazwie " + name;
}

// ---- queries

bool HasConnectedProfiles(data::Program& p, bool byName) {
  // Searches from the current row to the end, not from the first row, so the caller positions
  // TrasaPom beforehand. With byName a point counts when another profile uses it; without, when
  // its ID is "PW".
  data::TDP& dp = *p.DP;
  Cursor& route = dp.TrasaPom;
  if (route.IsEmpty()) return false;
  if (byName)
    dp.SetProfileListScope(route.Fields(field::Kolektor).AsInteger(), route.Fields(field::Profil).AsInteger(), true);
  // The cursor is left one row past the row found: callers locate the row again when they need it.
  for (; !route.Eof(); route.Next()) {
    bool found;
    if (byName) {
      // An unnamed point is ruled out before the lookup.
      found = !route.Fields(field::Pkt).AsString().empty() &&
              IsPointUsedByOtherProfile(p, route.Fields(field::Kolektor).AsInteger(),
                                        route.Fields(field::Profil).AsInteger(),
                                        route.Fields(field::Trasa).AsInteger());
    } else {
      found = route.Fields(field::ID).AsString() == "PW";
    }
    if (found) {
      route.Next();
      return true;
    }
  }
  return false;
}

// Looks for the name in the profiles below (k, b, c), so that a profile is not attached to its own
// branch. Keys are gathered first and the profiles visited afterwards, because each visit moves
// the cursors.
bool FindPointInOwnNetwork(data::Program& p, int32_t k, int32_t b, int32_t c, const std::string& name) {
  data::TDP& dp = *p.DP;
  dp.SetProfileListScope(k, b, true);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  std::vector<ProfileKey> profiles;
  std::vector<bool> branches;
  list.First();
  if (k > 0 && !list.Eof()) list.Next();
  for (; !list.Eof(); list.Next()) {
    const int32_t lk = list.Fields(field::Kolektor).AsInteger(), lb = list.Fields(field::Profil).AsInteger(),
                  lc = list.Fields(field::Trasa).AsInteger();
    // With k = 0 every listed profile counts. Otherwise, from (3, 2, 1) the profile (3, 2, 4)
    // counts and (3, 4, 1) does not, while from (3, 0, 0) every profile of collector 3 with Profil
    // above 0 counts.
    const bool counts = k == 0 || (lk == k && ((b > 0 && lb == b && lc > c) || (b == 0 && lb > 0)));
    if (!counts) continue;
    profiles.emplace_back(lk, lb, lc);
    // The first row of such a profile repeats its parent's point, so a match there is not a point
    // of its own.
    branches.push_back(!list.Fields(field::Pkt).AsString().empty() && lb != 0);
  }
  bool found = false;
  for (size_t i = 0; i < profiles.size() && !found; ++i) {
    const auto [pk, pb, pc] = profiles[i];
    if (!GoToAuxProfile(p, pk, pb, pc)) continue;
    Cursor& route = dp.TrasaPom;
    bool first = true;
    for (route.First(); !route.Eof() && !found; route.Next(), first = false)
      if (route.Fields(field::Pkt).AsString() == name && !(first && branches[i])) found = true;
  }
  dp.LocateProfile(0, 0, 0);
  return found;
}

// ---- tracing

void PropagateToBranchesAtPoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints,
                                bool second, int progressLength) {
  // Carries the point under TrasaPom into each profile connected there, then into the points of
  // those profiles. The profile index must already be built. Each branch gets its connection data
  // and start point from the parent and is re-seated; its results are then collected for the
  // parent's connection slots, which are written once all branches are done.
  data::TDP& dp = *p.DP;
  if (const auto box = ui::CallConditionsBox("Szukaj ProfPkt", p.BusyFlag)) report.Show(*box);
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  if (route.IsEmpty() || route.Eof()) return;
  const std::string name = route.Fields(field::Pkt).AsString();
  if (name.empty()) return;

  TraceState& trace = Trace(p);
  // Everything needed from the parent is read before the loop, because visiting a branch moves
  // both cursors away from it.
  const std::string parentId = profile.Fields(field::ID).AsString();
  RekordTabeliTrasa snapshot;
  ReadRoutePointSnapshot(p, snapshot);
  const auto [k, b, c] = KeyOf(profile);
  const int32_t pointWersja = route.Fields(field::Wersja).AsInteger(), pointObiekt = route.Fields(field::Obiekt).AsInteger(),
                pointPZ = route.Fields(field::PZ).AsInteger(), pointODC = route.Fields(field::ODC).AsInteger(),
                pointNr = route.Fields(field::Nr).AsInteger();
  // Filled in index order; an entry still empty at the end means that slot has no branch.
  std::array<std::optional<compute::TConnectionSlotEntry>, 4> slots;

  // A copy, so the loop stays valid even if the index is rebuilt while branches are being
  // processed.
  const std::vector<RekordTabeliProfil> entries = ProfileIndex(p).Entries;
  for (const RekordTabeliProfil& e : entries) {
    if (!ConnectedAt(e, k, b, c, name)) continue;
    const ProfileKey key{e.Kolektor, e.Profil, e.Trasa};
    // A profile reached twice hangs in a cycle of a damaged file: it is carried once.
    if (!trace.Reached.insert(key).second) continue;
    if (!GoToAuxProfile(p, e.Kolektor, e.Profil, e.Trasa)) continue;
    // The first four branches take the named slots. For a fifth, free is 4: it is marked with
    // kExtraSlot and hands nothing back to the parent's slots.
    size_t free = 0;
    while (free < slots.size() && slots[free]) ++free;
    WriteRow(profile, {{field::PZ, int64_t(b)},
                       {field::ODC, int64_t(c)},
                       {field::Stat, free < slots.size() ? std::string(kSlotNames[free]) : std::string(kExtraSlot)},
                       {field::Ozn2, parentId}});
    SetProfileConnection(p, snapshot.SizeLabel, snapshot.SegmentTexts, 2, snapshot.RN4, snapshot.ODnSize);

    const std::string id = dp.AuxProfileId();
    // Cuts the path back to its first-level part before adding this profile, so siblings replace
    // each other. With a five-character id the first level is 19 + 5 = 24 characters long, and a
    // deeper profile is shown as those 24 followed by " - " and its id.
    if (progressLength > 0)
      trace.Path = trace.Path.substr(0, std::min<size_t>(trace.Path.size(), size_t(progressLength))) + " - " + id;
    else
      trace.Path = "Przebieg profilu:  " + id;
    report.ShowWaitNotice("-", "-", trace.Path);

    const int n = route.RecordCount();
    if (n > 0) {
      route.First();
      // The old start has to be read before the snapshot overwrites it. The shift is new minus
      // old: a parent point at X 12 and an old start at 10 give 2.
      const long double x0 = route.Fields(field::X).AsFloat(), y0 = route.Fields(field::Y).AsFloat();
      if (n > 1) {
        // Tested while the first row still holds its old values; First then returns to the row to
        // be written, wherever the test left the cursor.
        edit.FirstSegmentMismatch = !compute::IsFirstSegmentConsistent(dp);
        route.First();
      }
      WriteRow(route, {{kOID, ConnectionTag(k, b, c)}});
      WriteRoutePointSnapshot(p, snapshot);
      // A branch with a single row has no segment to re-seat.
      if (n > 1)
        ReseatBranchStart(p, edit, report, allPoints, p.CarryOver.RouteModelSpatial != 0, snapshot.X, snapshot.Y, snapshot.X - x0,
                          snapshot.Y - y0);
    }
    // The level computation may leave the auxiliary set elsewhere.
    if (!GoToAuxProfile(p, e.Kolektor, e.Profil, e.Trasa)) continue;
    // Read after the re-seating, so the parent's slot shows the branch's new values rather than
    // those from before the trace.
    if (free < slots.size()) {
      compute::TConnectionSlotEntry s;
      s.Level = profile.FieldByName("_RW2").AsFloat();
      s.OutsideDiameter = profile.FieldByName("_D2").AsFloat();
      // With an unknown start level the text stays empty, though the numeric level is still
      // copied.
      if (AuxBranchStartLevelKnown(p)) s.LevelText = FormatFixed8(s.Level, 2);
      s.DiameterText = profile.FieldByName("_D2").AsString();
      s.AngleText = profile.FieldByName("_Kt2").AsString();
      s.SizeLabel = profile.FieldByName("_Rodz2").AsString();
      s.Text0 = profile.FieldByName("_Mat").AsString();
      s.Text1 = profile.FieldByName("_Mat1").AsString();
      s.Text2 = profile.FieldByName("_Mat2").AsString();
      s.ProfileId = profile.Fields(field::ID).AsString();
      if (!s.ProfileId.empty()) s.ProfileId += " ";
      s.DescriptionMode = profile.Fields(field::Opis2).AsString();
      s.SlotName = std::string(kSlotNames[free]);
      slots[free] = std::move(s);
    }
    // Only branches that have connections of their own go deeper. Their first row is left out
    // because it is the parent's point, handled by this call.
    if (n > 1 && e.Obiekt > 0) {
      // Deeper calls all receive the first level's length, so the path does not grow with the
      // depth.
      const int length = progressLength > 0 ? progressLength : static_cast<int>(trace.Path.size());
      std::vector<int32_t> rows;
      route.First();
      for (route.Next(); !route.Eof(); route.Next())
        if (allPoints || route.Fields(field::ID).AsString() == "PW") rows.push_back(route.Fields(field::Nr).AsInteger());
      // Record numbers are used because each recursive call leaves the cursors on other profiles;
      // the branch and its row are found again every time.
      for (int32_t nr : rows) {
        if (!GoToAuxProfile(p, e.Kolektor, e.Profil, e.Trasa)) break;
        AtNodeNr(p, nr);
        PropagateToBranchesAtPoint(p, edit, report, allPoints, second, length);
      }
    }
    // The flag describes the branch just handled; a following branch with a single row would not
    // set it anew.
    edit.FirstSegmentMismatch = 0;
  }

  GoToAuxProfile(p, k, b, c);
  // The slots are written at the current row, so the cursor must be back on the parent's point,
  // recognised by its Nr.
  if (route.Eof() || route.Fields(field::Nr).AsInteger() != pointNr)
    dp.LocateTrasaPomRow(k, b, c, pointWersja, pointObiekt, pointPZ, pointODC, pointNr);
  // Empty slots are cleared as well, which removes data left by branches no longer connected here.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) SetConnectionSlot(p, *slots[i]);
    else ClearConnectionSlot(p, kSlotNames[i]);
  }
}

void TraceProfileRun(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints, bool second) {
  // Walks from the current row to the profile's end, carrying qualifying points into their
  // branches and computing azimuth and deflection on the way. It finishes on the last row.
  data::TDP& dp = *p.DP;
  if (const auto box = ui::CallConditionsBox("Przebieg Profilu", p.BusyFlag)) report.Show(*box);
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  if (profile.IsEmpty() || route.IsEmpty()) return;
  const ProfileKey own = KeyOf(profile);
  // The index is filled from the scope set here, so the scope must come first.
  dp.SetProfileListScope(std::get<0>(own), std::get<1>(own), true);
  BuildProfileIndex(p);

  TraceState& trace = Trace(p);
  const bool outermost = trace.Depth++ == 0;
  // The destructor lowers Depth on every way out, exceptions included, so a broken trace does not
  // leave its reached profiles to the next one.
  struct Leave {
    TraceState& t;
    ~Leave() {
      if (--t.Depth == 0) t = {};
    }
  } leave{trace};
  if (outermost) trace.Reached.insert(own);

  const bool connected = !profile.Fields(field::Pkt).AsString().empty();
  // A search such as HasConnectedProfiles can leave the cursor past the end; stepping back gives a
  // row whose Nr can be read.
  if (route.Eof()) route.Prior();
  const int32_t startNr = route.Fields(field::Nr).AsInteger();
  // The rows from the start to the end, taken before the walk: tracing re-keys the branches, not
  // this profile, but the walk must not depend on where the branches leave the cursors.
  std::vector<int32_t> rows;
  bool firstRow = true;
  int32_t firstNr = 0;
  {
    route.First();
    // The walk may start midway, so the first row's number is kept to recognise it later.
    firstNr = route.Fields(field::Nr).AsInteger();
    AtNodeNr(p, startNr);
    for (; !route.Eof(); route.Next()) rows.push_back(route.Fields(field::Nr).AsInteger());
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // The previous step may have left the cursors on a branch, so profile and row are located
    // again each time.
    if (!GoToAuxProfile(p, std::get<0>(own), std::get<1>(own), std::get<2>(own))) break;
    AtNodeNr(p, rows[i]);
    firstRow = rows[i] == firstNr;
    report.ShowWaitNotice("-", "Profil nr " + dp.AuxProfileId() + ",   punkt  " + route.Fields(field::Pkt).AsString(),
                          "-");
    // A connected profile's first row belongs to its parent, so its branches are not traced from
    // here. Elsewhere allPoints takes each row, otherwise only those with ID "PW".
    if (!(firstRow && connected) && (allPoints || route.Fields(field::ID).AsString() == "PW")) {
      PropagateToBranchesAtPoint(p, edit, report, allPoints, second, 0);
      GoToAuxProfile(p, std::get<0>(own), std::get<1>(own), std::get<2>(own));
    }
    if (i + 1 < rows.size()) {
      // Azimuth and angle are computed on the next row before its branches are visited. With three
      // rows this happens on the second and third.
      AtNodeNr(p, rows[i + 1]);
      ComputeSegmentAzimuth(dp);
      ComputeDeflectionAngle(dp);
    }
  }
  if (!rows.empty()) route.Last();
  p.DM->Profile.Refresh();
}

void UpdateDirectConnections(data::Program& p, ui::Reporter& report) {
  // Carries a renamed point into the profiles hanging directly on it: the current row has the new
  // name, the carry-over slot the old one. Nothing happens when either is empty.
  data::TDP& dp = *p.DP;
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  if (route.IsEmpty()) return;
  const std::string name = route.Fields(field::Pkt).AsString();
  const std::string old = p.CarryOver.RouteSlots[1].Pkt;
  if (name.empty() || old.empty()) return;
  const auto [k, b, c] = KeyOf(profile);
  dp.SetProfileListScope(k, b, true);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  std::vector<ProfileKey> branches;
  // The branches are found by the old name and collected before the first write, since the writes
  // change the very field tested here.
  for (list.First(); !list.Eof(); list.Next()) {
    const ProfileKey key = KeyOf(list);
    if (std::get<0>(key) == k && key != ProfileKey{k, b, c} && list.Fields(field::Pkt).AsString() == old &&
        list.Fields(field::PZ).AsInteger() == b && list.Fields(field::ODC).AsInteger() == c)
      branches.push_back(key);
  }
  for (const auto& [bk, bb, bc] : branches) {
    if (!GoToAuxProfile(p, bk, bb, bc)) continue;
    report.ShowWaitNotice("", "Aktualizacja bezpośrednich przyłączy", "");
    // The name stands in up to three places: the branch's Pkt, its first row, and the other end of
    // its second row. A branch with one row has only the first two.
    WriteRow(profile, {{field::Pkt, name}});
    route.First();
    if (route.Eof()) continue;
    WriteRow(route, {{field::Pkt, name}});
    route.Next();
    if (!route.Eof()) WriteRow(route, {{kOPkt, name}});
  }
  GoToAuxProfile(p, k, b, c);
}

namespace {

// The profiles connected at TrasaPom's point, by the test of the direct-connection update.
std::vector<ProfileKey> ProfilesConnectedHere(data::Program& p) {
  // Returns keys instead of working on the list directly, because the caller deletes profiles from
  // that list.
  data::TDP& dp = *p.DP;
  std::vector<ProfileKey> out;
  Cursor& route = dp.TrasaPom;
  if (route.IsEmpty() || route.Eof()) return out;
  const std::string name = route.Fields(field::Pkt).AsString();
  if (name.empty()) return out;
  const auto [k, b, c] = KeyOf(dp.ProfilePom);
  dp.SetProfileListScope(k, b, true);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  for (list.First(); !list.Eof(); list.Next()) {
    const ProfileKey key = KeyOf(list);
    if (std::get<0>(key) == k && key != ProfileKey{k, b, c} && list.Fields(field::Pkt).AsString() == name &&
        list.Fields(field::PZ).AsInteger() == b && list.Fields(field::ODC).AsInteger() == c)
      out.push_back(key);
  }
  return out;
}

// Shared by the nested deletions of one command; emptied when Depth returns to 0.
struct DeleteState {
  std::set<int32_t> Reached;  // record numbers of the profiles being deleted
  int Depth = 0;
};
DeleteState& Deleting(data::Program& p) { return p.LayerState<DeleteState>(); }

// Declared ahead because the two functions call each other: a profile deletes the branches at its
// points, and each branch is deleted as a profile.
void DeleteBranchesAt(data::Program& p, ui::Reporter& report, DeleteState& state);

// Deletes from the bottom up: first the branches at every point, then the objects, descriptions
// and route rows, and the profile itself last. The branches are found through the parent's keys
// and point names, so the parent must still exist while they are sought.
void DeleteProfile(data::Program& p, ui::Reporter& report, DeleteState& state) {
  data::TDP& dp = *p.DP;
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  if (profile.IsEmpty() || profile.Eof()) return;
  const ProfileKey own = KeyOf(profile);
  const int32_t projectNo = profile.Fields(field::Projekt).AsInteger();
  // Recorded before going down, so a cycle leading back here does not start deleting this profile
  // again.
  state.Reached.insert(profile.Fields(field::Nr).AsInteger());
  const std::string id = dp.AuxProfileId();

  // One pass over the points: every point that profiles hang on loses them. A connected profile's
  // first row is its parent's point; a collector's first row can carry branches of its own.
  std::vector<int32_t> rows;
  route.First();
  if (!profile.Fields(field::Pkt).AsString().empty()) route.Next();
  for (; !route.Eof(); route.Next())
    if (!route.Fields(field::Pkt).AsString().empty()) rows.push_back(route.Fields(field::Nr).AsInteger());
  for (int32_t nr : rows) {
    // If the profile can no longer be found, the function stops here without deleting anything
    // further.
    if (!GoToAuxProfile(p, std::get<0>(own), std::get<1>(own), std::get<2>(own))) return;
    AtNodeNr(p, nr);
    report.ShowWaitNotice("-", "Profil nr " + id, "-");
    DeleteBranchesAt(p, report, state);
  }
  if (!GoToAuxProfile(p, std::get<0>(own), std::get<1>(own), std::get<2>(own))) return;

  Cursor& objects = dp.ObiektyPom;
  // The filter is lifted so that rows it hides are deleted too.
  objects.SetFiltered(false);
  objects.Refresh();
  // Empties the cursor completely, so it must hold this profile's objects only, which is why the
  // profile is located again just before.
  while (!objects.IsEmpty()) {
    objects.First();
    objects.Delete();
  }
  // The descriptions of this profile only: the description list is not tied to the profile.
  Cursor& texts = dp.OpisyPom;
  if (texts.Active()) {
    texts.Refresh();
    // The loop steps on only when nothing was deleted, because a deletion already brings the
    // following row to the cursor.
    for (texts.First(); !texts.Eof();) {
      if (texts.Fields(field::Projekt).AsInteger() == projectNo && KeyOf(texts) == own) texts.Delete();
      else texts.Next();
    }
  }
  Cursor& all = dp.TrasaAll;
  all.Refresh();
  while (!all.IsEmpty()) {
    all.First();
    all.Delete();
  }
  profile.Delete();
  dp.ProfileSpr.Refresh();
}

// Expects the cursors on the point whose branches go. Each branch must be located before the
// check, which uses its record number, and the cursors return to the starting profile at the end.
void DeleteBranchesAt(data::Program& p, ui::Reporter& report, DeleteState& state) {
  data::TDP& dp = *p.DP;
  const ProfileKey own = KeyOf(dp.ProfilePom);
  for (const auto& [k, b, c] : ProfilesConnectedHere(p)) {
    if (!GoToAuxProfile(p, k, b, c)) continue;
    if (state.Reached.count(dp.ProfilePom.Fields(field::Nr).AsInteger())) continue;
    report.ShowWaitNotice("-", "-", "Profil nr " + dp.AuxProfileId());
    DeleteProfile(p, report, state);
  }
  GoToAuxProfile(p, std::get<0>(own), std::get<1>(own), std::get<2>(own));
}

}  // namespace

void DeleteBranchesAtPoint(data::Program& p, ui::Reporter& report) {
  DeleteState& state = Deleting(p);
  const bool outermost = state.Depth++ == 0;
  // The current profile itself stays, so it is marked as reached: a cycle among its branches
  // cannot delete it.
  if (outermost) state.Reached.insert(p.DP->ProfilePom.Fields(field::Nr).AsInteger());
  struct Leave {
    DeleteState& s;
    ~Leave() {
      if (--s.Depth == 0) s = {};
    }
  } leave{state};
  DeleteBranchesAt(p, report, state);
}

void DeleteProfileWithBranches(data::Program& p, ui::Reporter& report) {
  DeleteState& state = Deleting(p);
  // Nothing is inserted here, since DeleteProfile records the profile as its first step.
  ++state.Depth;
  struct Leave {
    DeleteState& s;
    ~Leave() {
      if (--s.Depth == 0) s = {};
    }
  } leave{state};
  DeleteProfile(p, report, state);
}

// ---- attaching

void AttachProfileToOutlet(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report) {
  // Reads the wanted outlet from the main profile's Pkt. An empty name turns the profile into a
  // collector of its own; otherwise exactly one matching point must exist in the other profiles.
  // The connection it had before comes from SavedProfileKeys and is cleared at the old parent.
  data::TDP& dp = *p.DP;
  if (const auto box = ui::CallConditionsBox("Przylącz Profil", p.BusyFlag)) report.Show(*box);
  LoadLabelDictionary(p);
  Cursor& main = p.DM->Profile;
  const auto [k, b, c] = KeyOf(main);
  const std::string name = main.Fields(field::Pkt).AsString();
  // The keys are rewritten below, so the record number is what finds the profile again at the end.
  const int32_t nr = main.Fields(field::Nr).AsInteger();
  const int32_t projectNo = main.Fields(field::Projekt).AsInteger();
  const data::TSavedProfileKeys saved = p.CarryOver.SavedProfileKeys;

  // Does not return: it clears the busy flag, shows the reason, cancels a pending edit and throws,
  // so the code after a call to it may rely on the check having passed.
  auto refuse = [&](int count) {
    p.BusyFlag = false;
    report.Show(ui::Message::Box("Nieodpowiednia wartość!", "Podano niewłaściwą nazwę wylotu",
                                 OutletRefusalLine(count, name), false));
    report.HideWaitNotice();
    if (main.State() != tables::DataSetState::Browse) main.Cancel();
    throw tables::SilentAbort();
  };

  if (name.empty()) {
    dp.SetProfileListScope(0, 0, false);
    dp.ProfileSpr.Refresh();
    dp.ProfileSpr.Last();
    // Takes the number after the last listed collector: 7 gives 8, an empty list gives 1. This
    // relies on the list being ordered by Kolektor.
    const int32_t next = dp.ProfileSpr.IsEmpty() ? 1 : dp.ProfileSpr.Fields(field::Kolektor).AsInteger() + 1;
    // A row already being edited or inserted is carried on with; Edit is called only from Browse.
    if (main.State() == tables::DataSetState::Browse) main.Edit();
    main.Fields(field::Kolektor).SetInteger(next);
    for (int f : {field::Profil, field::Trasa, field::PZ, field::ODC}) main.Fields(f).SetInteger(0);
    main.Fields(field::Stat).SetString("");
    main.Post();
    dp.ProfilePom.Refresh();
    if (GoToAuxProfile(p, next, 0, 0)) {
      Cursor& route = dp.TrasaPom;
      route.Refresh();
      if (route.IsEmpty()) {
        AddFirstRoutePoint(p, report, projectNo, next, 0, 0);
      } else {
        route.First();
        // A collector's first row has no parent, so the tag and azimuth of the former connection
        // are wiped.
        WriteRow(route, {{kOID, std::string()}, {field::Az, 0.0}});
        if (route.RecordCount() > 1) {
          RecalculateRouteLevels(p, report, 15);
          UpdateBranchConnectionData(p);
        }
      }
    }
    ClearConnectionAtPoint(p, saved.Kolektor, saved.ParentProfil, saved.ParentTrasa, saved.Pkt, saved.Stat);
    edit.FirstSegmentMismatch = 0;
    AnalyseNetworkStructure(p, edit, report, false);
  } else {
    // Checked before the wider search, which would also accept a point on the profile's own
    // branches and so close a cycle.
    if (k > 0 && FindPointInOwnNetwork(p, k, b, c, name)) refuse(-1);
    // Candidates: every named point of the other profiles, except a connected profile's first row.
    dp.SetProfileListScope(0, 0, false);
    Cursor& list = dp.ProfileSpr;
    list.Refresh();
    // The flag beside each key tells whether the profile is connected, that is, whether its first
    // row is its parent's point.
    std::vector<std::pair<ProfileKey, bool>> profiles;
    for (list.First(); !list.Eof(); list.Next())
      profiles.emplace_back(KeyOf(list), !list.Fields(field::Pkt).AsString().empty());
    int count = 0;
    ProfileKey found{};
    std::string foundId;
    RekordTabeliTrasa snapshot;
    for (const auto& [key, connected] : profiles) {
      if (key == ProfileKey{k, b, c}) continue;
      if (!GoToAuxProfile(p, std::get<0>(key), std::get<1>(key), std::get<2>(key))) continue;
      Cursor& route = dp.TrasaPom;
      bool first = true;
      for (route.First(); !route.Eof(); route.Next(), first = false) {
        // Counting goes on after a match so that the refusal can give the full number. Later
        // matches overwrite found and the snapshot, which does no harm as only a count of 1 is
        // accepted.
        if (route.Fields(field::Pkt).AsString() != name || (first && connected)) continue;
        ++count;
        found = key;
        foundId = dp.ProfilePom.Fields(field::ID).AsString() + " ";
        ReadRoutePointSnapshot(p, snapshot);
      }
    }
    if (count != 1) refuse(count);
    const auto [fk, fb, fc] = found;
    if (main.State() == tables::DataSetState::Browse) main.Edit();
    main.Fields(field::Kolektor).SetInteger(fk);
    // Every later lookup in this branch uses the same pair 1000, 1000, so these values must agree
    // with the calls below.
    main.Fields(field::Profil).SetInteger(1000);
    main.Fields(field::Trasa).SetInteger(1000);
    main.Fields(field::PZ).SetInteger(fb);
    main.Fields(field::ODC).SetInteger(fc);
    main.Fields(field::Ozn2).SetString(foundId);
    main.Post();
    dp.ProfilePom.Refresh();
    if (GoToAuxProfile(p, fk, 1000, 1000)) {
      SetProfileConnection(p, snapshot.SizeLabel, snapshot.SegmentTexts, 2, snapshot.RN4, snapshot.ODnSize);
      Cursor& route = dp.TrasaPom;
      route.Refresh();
      if (route.IsEmpty()) AddFirstRoutePoint(p, report, projectNo, fk, 1000, 1000);
      GoToAuxProfile(p, fk, 1000, 1000);
      route.Refresh();
      const int n = route.RecordCount();
      if (n > 0) {
        route.First();
        // The shift is taken before the snapshot replaces the old start: an outlet at X 50 and a
        // start at 20 give 30.
        const long double dx = snapshot.X - route.Fields(field::X).AsFloat();
        const long double dy = snapshot.Y - route.Fields(field::Y).AsFloat();
        if (n > 1) {
          edit.FirstSegmentMismatch = !compute::IsFirstSegmentConsistent(dp);
          route.First();
        }
        WriteRow(route, {{kOID, ConnectionTag(fk, fb, fc)},
                         {field::OtherEnd(field::X), double(dx)},
                         {field::OtherEnd(field::Y), double(dy)}});
        WriteRoutePointSnapshot(p, snapshot);
        if (n > 1) ReseatBranchStart(p, edit, report, true, p.CarryOver.RouteModelSpatial != 0, snapshot.X, snapshot.Y, dx, dy);
      }
      dp.TrasaAll.Refresh();
      UpdateComparisonLevel(p);
      // The old parent's slot is cleared only when there was a former connection, and before the
      // new parent receives its own.
      if (!saved.Pkt.empty()) ClearConnectionAtPoint(p, saved.Kolektor, saved.ParentProfil, saved.ParentTrasa,
          saved.Pkt, saved.Stat);
      data::SelectProfile(fk, 1000, 1000);
      // The selector gives BusyFlag back clear; the slot is the program's own write.
      p.BusyFlag = true;
      AttachConnectionToParent(p, name);
    }
    edit.FirstSegmentMismatch = 0;
    AnalyseNetworkStructure(p, edit, report, true);
  }
  // Selected by record number, because the keys read at the start no longer apply.
  SelectProfileByRecordNumber(*p.DP, nr);
  // The flag is set on return whichever way was taken; a refusal leaves it clear.
  p.BusyFlag = true;
}

}  // namespace compute
