#include "edit/EditDispatcher.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/OneOf.h"
#include "compute/PipeSizes.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/SlopeCorridor.h"
#include "compute/TerrainLevels.h"
#include "edit/DrawingViews.h"
#include "edit/TerrainPointEdits.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace compute;

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;

namespace {

constexpr int kSK1 = 139, kSK10 = 148;
constexpr int kOPZ = field::OtherEnd(field::PZ);  // 41, an entered comparison-level change
constexpr int kORTi = field::OtherEnd(field::RTi), kORTp = field::OtherEnd(field::RTp);  // 52, 53
constexpr int kODn = field::OtherEnd(field::Dn);  // 69
constexpr int kOMat = field::OtherEnd(field::Mat);  // 71

bool In(int n, int lo, int hi) { return n >= lo && n <= hi; }

using compute::OneOf;

void SetStatus(data::Program& p, std::string_view word) { p.Controls.SetText(ctl::FormMain.STxtObliczenia, word); }
std::string Status(data::Program& p) { return p.Controls.Text(ctl::FormMain.STxtObliczenia); }

int32_t CurrentProject(data::Program& p) { return p.DM->Projekty.Fields(field::Projekt).AsInteger(); }

int ProjectProfileCount(data::Program& p) {
  Cursor& profiles = p.DP->ProfilePom;
  return profiles.Active() ? profiles.RecordCount() : 0;
}

bool CalculatedFromEnd() { return data::ProfileCalcDirection() == "K"; }

// TrasaPom back on the edited node (slot 1's record number).
void BackToEditedNode(data::Program& p) {
  p.DP->LocateTrasaPomByNr(p.CarryOver.RouteSlots[1].Nr);
}

// Leaves the connected profiles' scope the way the user chose it (the local scope is forced to
// "wszystkie" while an edit carries its result into the network, and given back afterwards).
struct NetworkScope {
  data::Program& p;
  bool local = false;
  void Force() {
    ui::Controls& ui = p.Controls;
    local = ui.Checked(ctl::FormMain.RBProfileLokal);
    ui.SetChecked(ctl::FormMain.RBProfileAll, true);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
    SetStatus(p, local ? kStatusForced : kStatusRunning);
    ui.Repaint(ctl::FormMain.Window);
  }
  void Restore() {
    ui::Controls& ui = p.Controls;
    SetStatus(p, kStatusDone);
    if (local) {
      ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
      ui.SetChecked(ctl::FormMain.RBProfileAll, false);
    }
    ui.Repaint(ctl::FormMain.Window);
  }
};

// On every way out of a node edit, also by a silent abort or an error: the route model back from
// the main window, the flags and BusyFlag cleared, the notice gone. One abort must not leave the
// next edit ignored.
class EditGuard {
 public:
  EditGuard(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell)
      : p_(p), edit_(routeEdit), shell_(shell), exceptions_(std::uncaught_exceptions()) {}
  ~EditGuard() {
    if (std::uncaught_exceptions() <= exceptions_) return;
    try {
      data::ApplyRouteModel(edit_);
      edit_.Recalc = {};
      shell_.HideWaitNotice();
    } catch (...) {
    }
    p_.BusyFlag = false;
  }
  EditGuard(const EditGuard&) = delete;
  EditGuard& operator=(const EditGuard&) = delete;

 private:
  data::Program& p_;
  data::TRouteEdit& edit_;
  ui::ShellServices& shell_;
  int exceptions_;
};

void Clear(Cursor& c, int f) {
  if (c.Fields(f).AsString().empty()) return;
  c.Edit();
  c.Fields(f).SetString("");
  c.Post();
}

// The entry conflicts of the node at TrasaPom for an entered field, resolved.
void ResolveEntry(data::Program& p, int enteredField) {
  Cursor& nodes = p.DP->TrasaPom;
  if (nodes.IsEmpty()) return;
  const std::string entered = nodes.Fields(enteredField).AsString();
  if (entered.empty()) return;
  const int32_t nr = nodes.Fields(field::Nr).AsInteger();
  EntryContext at;
  at.FromEnd = CalculatedFromEnd();
  at.FirstPoint = nodes.Fields(field::Obiekt).AsInteger() == 0;
  at.OwnSlope = nodes.Fields(kEntrySlope).AsString();
  nodes.Prior();
  at.HasPrevious = !nodes.Bof();
  if (at.HasPrevious) at.PreviousIsFirst = nodes.Fields(field::Obiekt).AsInteger() == 0;
  p.DP->LocateTrasaPomByNr(nr);
  nodes.Next();
  at.HasNext = !nodes.Eof();
  p.DP->LocateTrasaPomByNr(nr);

  const std::optional<EntryToClear> target = ConflictingEntry(enteredField, entered, at);
  if (!target) return;
  if (target->Row < 0) nodes.Prior();
  if (target->Row > 0) nodes.Next();
  Clear(nodes, target->Field);
  p.DP->LocateTrasaPomByNr(nr);
}

}  // namespace

// ---- the field table

FieldSteps StepsForField(int n) {
  FieldSteps s;
  s.NameCheck = n == field::Pkt;
  s.MovesNode = OneOf(n, {field::Odl, field::Kt, field::X, field::Y});
  s.TerrainLine = OneOf(n, {field::Mb, field::Odl, field::Kt, field::X, field::Y, kORTi, kORTp});
  s.NodeType = OneOf(n, {field::Odl, field::RC1, field::RC2, field::Stat, field::Typ, field::Rodz, field::Dn, field::Ozn1,
                         field::Ozn2, kORTi, kORTp, kEntryDrop, kEntryStartLevel, kEntrySlope, kEntryEndLevel, kODn});
  s.ComparisonLevel = OneOf(n, {field::Odl, field::X, field::Y, kOPZ, kORTi, kORTp});
  s.Datum = n == kOPZ;
  s.Description = OneOf(n, {field::RC1, field::RC2, field::Ozn1, field::Ozn2, field::Opis1, field::Opis2}) ||
                  In(n, kSK1, kSK10) || In(n, field::Stat, field::Dn) || n == field::Mat || n == kODn || n == kOMat ||
                  In(n, kEntryDrop, kEntryEndLevel);
  s.Level = In(n, field::Stat, field::Dn) || n == field::Mat || n == kODn || n == kOMat || In(n, kEntryDrop, kEntryEndLevel);
  if (In(n, kEntryDrop, kEntryEndLevel)) s.Entry = n;
  s.CategoryTexts = In(n, kSK1, kSK10);
  return s;
}

// ---- the node-entry operations

std::optional<EntryToClear> ConflictingEntry(int enteredField, std::string_view entered, const EntryContext& at) {
  if (entered.empty()) return std::nullopt;
  switch (enteredField) {
    case kEntryDrop:
      if (!at.FromEnd) return EntryToClear{0, kEntryStartLevel};
      if (at.HasPrevious && !at.PreviousIsFirst) return EntryToClear{-1, kEntryEndLevel};
      return std::nullopt;
    case kEntryStartLevel:
      if (!at.FromEnd) return EntryToClear{0, kEntryDrop};
      if (IsRunMarker(at.OwnSlope)) return std::nullopt;
      return EntryToClear{0, kEntrySlope};
    case kEntrySlope:
      if (IsRunMarker(entered)) return std::nullopt;
      return EntryToClear{0, at.FromEnd ? kEntryStartLevel : kEntryEndLevel};
    case kEntryEndLevel:
      if (at.FromEnd && !at.FirstPoint) {
        if (at.HasNext) return EntryToClear{+1, kEntryDrop};
        return std::nullopt;
      }
      if (IsRunMarker(at.OwnSlope)) return std::nullopt;
      return EntryToClear{0, kEntrySlope};
    default:
      return std::nullopt;
  }
}

void ResolveDropEntry(data::Program& p) { ResolveEntry(p, kEntryDrop); }
void ResolveStartLevelEntry(data::Program& p) { ResolveEntry(p, kEntryStartLevel); }
void ResolveSlopeEntry(data::Program& p) { ResolveEntry(p, kEntrySlope); }
void ResolveEndLevelEntry(data::Program& p) { ResolveEntry(p, kEntryEndLevel); }

std::string JoinCategoryTexts(const std::array<std::string, 5>& parts) {
  std::string s = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) s += "|" + parts[i];
  return s;
}

void JoinNodeCategoryTexts(data::Program& p) {
  Cursor& node = p.DP->TrasaPom;
  if (node.IsEmpty()) return;
  std::array<std::string, 5> first, second;
  for (size_t i = 0; i < 5; ++i) {
    first[i] = node.FieldByName("SK" + std::to_string(i + 1)).AsString();
    second[i] = node.FieldByName("SK" + std::to_string(i + 6)).AsString();
  }
  node.Edit();
  node.Fields(field::Opis1).SetString(JoinCategoryTexts(first));
  node.Fields(field::Opis2).SetString(JoinCategoryTexts(second));
  node.Post();
}

// ---- the road of an edit

void RouteFieldChanged(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int n, int pointKind) {
  data::TDP& dp = *p.DP;
  Cursor& route = p.DM->Trasa;
  dp.LocateProject(CurrentProject(p));
  dp.LocateProfile(0, 0, 0);
  const std::string kind = route.Fields(field::ID).AsString();
  const bool placed = !route.Fields(field::Mb).IsNull();
  const bool node = kind == "PZ" || kind == "PW";
  if ((!node && placed) || (pointKind == 2 && !placed))
    RecomputeAfterTerrainPointEdit(p, routeEdit, sh, n);
  else
    RecomputeAfterNodeEdit(p, routeEdit, sh, n, "Trasa", false);
  p.Changed({.Captions = true});
}

void RecomputeAfterNodeEdit(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int n, std::string_view source,
                            bool all) {
  ui::WindowHooks& h = p.Hooks;
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  Cursor& route = dm.Trasa;
  Cursor& nodes = dp.TrasaPom;

  if (AskHook(h.DeferRecalc, false)) {
    PostWhenEditing(route);
    return;
  }
  p.BusyFlag = true;
  EditGuard guard(p, routeEdit, sh);
  TRecalcFlags& flags = routeEdit.Recalc;
  FieldSteps steps = StepsForField(n);

  bool refused = false;
  if (steps.NameCheck && !CheckNodeNameUnique(p, sh, route.Fields(field::Pkt).AsString())) {
    route.Cancel();
    refused = true;
  }

  if (!refused) {
    LoadLabelDictionary(p);
    // The report emptied, and its window on screen with it.
    compute::ResetRouteChangeReport(p);
    p.Changed({.RouteReport = true});
    routeEdit.EditedIsLast = 0;
    if (route.Fields(field::Mb).IsNull()) {
      // A row just inserted: placed and keyed; an insert before a node becomes a distance edit.
      InitInsertedRoutePoint(p, routeEdit, sh, "PZ", n);
      steps = StepsForField(n);
    } else {
      PostWhenEditing(route);
      SetStatus(p, kStatusPending);
    }
    // The wait notice is a window of its own: there is no in-window panel whose line to empty.
    ui.Repaint(ctl::FormMain.Window);

    nodes.Refresh();
    int count = dp.TerenSpr.RecordCount();
    flags = {};
    LinkRouteSegments(p);

    nodes.Last();
    routeEdit.RouteLastKey = nodes.Fields(field::PZ).AsInteger();
    dp.SyncAuxCursor(nodes, source == "Trasa" ? route : dm.Wykopy);
    routeEdit.EditedNodeKey = nodes.Fields(field::PZ).AsInteger();
    if (routeEdit.EditedNodeKey == routeEdit.RouteLastKey) routeEdit.EditedIsLast = 1;

    if (n == kORTi || all) UpdateNodeExistingTerrain(p, flags, sh, count);
    if (n == kORTp || all) UpdateNodeDesignTerrain(p, flags, sh, count);
    dp.TrasaAll.Refresh();
    dp.TrasaSpr.Refresh();

    if (steps.NameCheck) {
      flags.NameChanged = 1;
      if (!routeEdit.EditedIsLast)
        sh.ShowHintStrip(ui::kHintTip, "Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>.");
    }
    if (n == field::Odl) CheckSegmentLengthEdit(p, routeEdit, sh);
    if (n == field::Kt) ApplyDeflectionAngleEdit(dp);
    if (n == field::X || n == field::Y) ApplyCoordinateEdit(dp);
    if (steps.CategoryTexts) JoinNodeCategoryTexts(p);

    if (steps.MovesNode) {
      sh.ShowWaitNotice("", "Aktualizacja trasy profilu", "-");
      LevelsRecalculatedAgain later(p);  // by the profile run below
      PropagateNodeMove(p, routeEdit, sh);
    }
    if (steps.TerrainLine) {
      sh.ShowWaitNotice("-", "Aktualizacja przebiegu terenu", "-");
      dp.TerenSpr.Refresh();
      count = dp.TerenSpr.RecordCount();
      UpdateRouteTerrainLevels(p, sh, count, all);
    }

    if (steps.Datum) flags.DatumEntryChanged = 1;
    if (steps.Description) flags.DescriptionChanged = 1;
    if (steps.Level) flags.LevelChanged = 1;
    if (steps.Entry || n == kODn) {
      BackToEditedNode(p);
      switch (steps.Entry) {
        case kEntryDrop: ResolveDropEntry(p); break;
        case kEntryStartLevel: ResolveStartLevelEntry(p); break;
        case kEntrySlope: ResolveSlopeEntry(p); break;
        case kEntryEndLevel: ResolveEndLevelEntry(p); break;
        default: break;
      }
    }

    if (steps.NodeType) {
      BackToEditedNode(p);
      NormaliseNodeType(p, kRouteSource);
      ResolvePipeDimensions(p);
      LookUpFittingCatalogue(p, nodes.Fields(field::Typ).AsString(), nodes.Fields(field::Rodz).AsString());
      ComputeNodeDimensions(p, kRouteSource, routeEdit.RouteLastKey);
      PostWhenEditing(nodes);
    }
    LinkRouteSegments(p);

    // The comparison level follows the terrain; a profile whose level equals the node's terrain
    // may owe it to that node.
    if (steps.ComparisonLevel || dm.Profile.Fields(field::RTp).AsFloat() == route.Fields(field::RTi).AsFloat())
      UpdateComparisonLevel(p);

    UpdateSegmentDerivedValuesFrom(p, UpdateProfileRun(p, routeEdit, sh, n));
    const auto& relocated = flags.ReportEntryRelocated;
    if (relocated[0] || relocated[1]) p.Changed({.ShowRouteReport = true});

    for (Cursor* c : {&dm.Profile, &route, &dm.Wykopy, &dp.WykopyPom, &dp.TrasaAll, &dp.TrasaSpr, &dp.TrasaPlan2})
      edit::RefreshWhenOpen(*c);
    p.BusyFlag = false;
    const int32_t project = CurrentProject(p);
    if (flags.RegenerateAll) {
      edit::RegenerateProfileView(p, sh, {.UpdateCrossings = true, .FitX = true, .FitY = true});
      edit::RegeneratePlanViewOfChanges(p, sh, project, true);
    } else {
      edit::RegenerateProfileView(p, sh);
      edit::RegeneratePlanViewOfChanges(p, sh, project, false);
    }
    p.BusyFlag = false;
  }

  // Closing steps, also after a refused name.
  data::ApplyRouteModel(routeEdit);
  for (Cursor* c : {&route, &dm.Wykopy, &dp.WykopyPom}) edit::RefreshWhenOpen(*c);
  BackToEditedNode(p);
  p.Changed({.NodePanels = true});
  sh.HideWaitNotice();

  if (flags.LevelChanged && ui.Checked(ctl::FormMain.RBProfileLokal) && Status(p) == kStatusPending &&
      ProjectProfileCount(p) > 1) {
    nodes.First();
    nodes.Next();
    if (HasConnectedProfiles(p, false))
      sh.ShowHintStrip(ui::kHintWarning, "Obliczenia bieżącego profilu nie obejmują włączeń. Ilustracja włączeń jest nieaktualna.");
    BackToEditedNode(p);
  }
  ui.Repaint(ctl::FormTrasa.Window);
  flags = {};
  p.BusyFlag = false;
}

namespace {

// What an item's pipe levels are taken from: its segment's levels at both ends and its slope.
struct NodeLevels {
  int32_t Key = 0;
  double Mb = 0;
  std::optional<double> Start, Slope, End;
  bool operator==(const NodeLevels&) const = default;
};

std::optional<double> Stored(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

std::vector<NodeLevels> ReadNodeLevels(Cursor& nodes) {
  std::vector<NodeLevels> out;
  for (nodes.First(); !nodes.Eof(); nodes.Next())
    out.push_back({nodes.Fields(field::PZ).AsInteger(), nodes.Fields(field::Mb).AsFloat(), Stored(nodes.Fields(field::RN2)),
                   Stored(nodes.Fields(field::RN3)), Stored(nodes.Fields(field::RN4))});
  return out;
}

constexpr size_t kNoRow = static_cast<size_t>(-1);

// The first node row whose levels differ (a new node's differ); kNoRow when every row kept them.
size_t FirstChangedLevels(const std::vector<NodeLevels>& before, const std::vector<NodeLevels>& after) {
  for (size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || !(before[i] == after[i])) return i;
  return kNoRow;
}

// The same from what the writes of the levels noted: a row they did not post kept its levels.
size_t FirstChangedLevels(Cursor& nodes, const std::map<size_t, std::array<std::optional<double>, 3>>& before) {
  for (const auto& [row, levels] : before) {
    nodes.SetRecNo(static_cast<int>(row) + 1);
    const std::array now{Stored(nodes.Fields(field::RN2)), Stored(nodes.Fields(field::RN3)),
                         Stored(nodes.Fields(field::RN4))};
    if (now != levels) return row;
  }
  return kNoRow;
}

// Notes the rows the levels' writes post while the recalculation runs, however it ends.
class LevelsWatch {
 public:
  LevelsWatch(data::Program& p, bool on) : s_(RouteLevelState(p)) {
    s_.LevelsBeforePosts.clear();
    s_.WatchLevels = on;
  }
  ~LevelsWatch() { s_.WatchLevels = false; }
  LevelsWatch(const LevelsWatch&) = delete;
  LevelsWatch& operator=(const LevelsWatch&) = delete;

 private:
  TRouteLevelState& s_;
};


}  // namespace

size_t UpdateProfileRun(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& sh, int n) {
  data::TDM& dm = *p.DM;
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  Cursor& nodes = dp.TrasaPom;
  const TRecalcFlags& flags = routeEdit.Recalc;
  const bool moved = flags.RegenerateAll || flags.TerrainChanged || flags.LevelChanged;
  const bool fromEnd = CalculatedFromEnd();
  // An appended point leaves the connected profiles as they were, unless the profile is computed
  // from its end.
  const bool wholeProfile = !p.CarryOver.AppendAtEnd || fromEnd;

  dp.LocateProfile(0, 0, 0);
  // An append changes the levels behind the new point where a run or the slope rule reaches the
  // new last node, and the items beyond the old last node now lie on the new segment: those items
  // and the items on segments whose levels changed are placed again.
  // The levels' own recalculation notes the rows it posts with what they held, so that only those
  // are compared; after another hook every node is read before and after.
  const bool watched = !wholeProfile && !RouteLevelState(p).WholeLevelReads;
  std::vector<NodeLevels> before;
  if (!wholeProfile && !watched) before = ReadNodeLevels(nodes);
  size_t segmentsFrom = 0;
  BackToEditedNode(p);
  if (moved) sh.ShowWaitNotice("", "Aktualizacja przebiegu profilu", "");
  {
    LevelsWatch watch(p, watched);
    RecalculateRouteLevels(p, sh, 9);
  }

  if (moved || flags.NameChanged || flags.DatumEntryChanged) {
    if (wholeProfile) {
      sh.ShowWaitNotice("", "Aktualizacja położenia obiektów", "");
      RefreshPointDescriptions(p);
    } else {
      size_t count, first;
      if (watched) {
        count = static_cast<size_t>(nodes.RecordCount());
        first = FirstChangedLevels(nodes, RouteLevelState(p).LevelsBeforePosts);
      } else {
        const std::vector<NodeLevels> after = ReadNodeLevels(nodes);
        count = after.size();
        first = FirstChangedLevels(before, after);
      }
      // The items are placed again from the start of the first segment whose levels changed.
      double from = 0;
      if (first != kNoRow && first > 0) {
        nodes.SetRecNo(static_cast<int>(first));
        from = nodes.Fields(field::Mb).AsFloat();
      }
      // Where a read of every node leaves the cursor: past the last one.
      nodes.Last();
      nodes.Next();
      if (first != kNoRow) RefreshPointDescriptionsFrom(p, from);
      // The segment values change from the first node whose levels or description changed (the
      // old last one at the latest); a description also reads the segments on either side.
      const size_t changed = std::min(count >= 2 ? count - 2 : 0, first);
      segmentsFrom = changed >= 2 ? changed - 2 : 0;
    }
  }

  if (ProjectProfileCount(p) > 1 && wholeProfile &&
      (flags.RegenerateAll || flags.NameChanged || ui.Checked(ctl::FormMain.RBProfileAll))) {
    if (moved) sh.ShowWaitNotice("", "Aktualizacja przebiegu przyłączy", "");
    NetworkScope scope{p};
    scope.Force();
    BackToEditedNode(p);
    if (flags.NameChanged) UpdateDirectConnections(p, sh);
    for (Cursor* c : {&dp.ProfilePom, &dp.ProfileSpr, &nodes}) c->Refresh();
    dp.LocateProfile(0, 0, 0);
    if (moved || flags.DescriptionChanged) {
      BackToEditedNode(p);
      if (flags.TerrainChanged || flags.LevelChanged ||
          RunMarkerBefore(dp, nodes.Fields(field::Mb).AsFloat()))
        nodes.First();
      const int32_t from = nodes.Fields(field::Nr).AsInteger();
      if (HasConnectedProfiles(p, false)) {
        dp.LocateTrasaPomByNr(from);
        TraceProfileRun(p, routeEdit, sh, false, false);
      }
    }
    dp.LocateProfile(0, 0, 0);
    scope.Restore();
  }

  dp.LocateProfile(0, 0, 0);
  dm.Profile.Refresh();

  // The parent of a branch learns the branch's first segment.
  Cursor& profile = dm.Profile;
  Cursor& route = dm.Trasa;
  const bool firstSegment = route.Fields(field::ODC).AsInteger() == 0 && route.Fields(field::Obiekt).AsInteger() > 0;
  const bool outletLevel = n == kEntryEndLevel && route.Fields(field::Obiekt).AsInteger() == 0;
  if (profile.Fields(field::Profil).AsInteger() > 0 && (firstSegment || outletLevel || fromEnd)) {
    nodes.First();
    const std::string point = nodes.Fields(field::Pkt).AsString();
    const bool levelKnown = AuxBranchStartLevelKnown(p);
    compute::TConnectionSlotEntry entry;
    entry.SlotName = profile.Fields(field::Stat).AsString();
    entry.DescriptionMode = profile.Fields(field::Opis2).AsString();
    entry.ProfileId = profile.Fields(field::ID).AsString();
    if (entry.ProfileId != " ") entry.ProfileId += " ";
    entry.Text0 = profile.FieldByName("_Mat").AsString();
    entry.Text1 = profile.FieldByName("_Mat1").AsString();
    entry.Text2 = profile.FieldByName("_Mat2").AsString();
    entry.SizeLabel = profile.FieldByName("_Rodz2").AsString();
    entry.Level = profile.FieldByName("_RW2").AsFloat();
    entry.OutsideDiameter = profile.FieldByName("_D2").AsFloat();
    if (levelKnown) entry.LevelText = FormatFixed8(entry.Level, 2);
    entry.DiameterText = FormatFixed8(entry.OutsideDiameter, 3);
    entry.AngleText = FormatFixed8(profile.FieldByName("_Kt2").AsFloat(), 2);
    sh.ShowWaitNotice("Punkt włączenia: " + point, "", "");

    // A branch's PZ and ODC hold its parent's Profil and Trasa.
    const int32_t collector = profile.Fields(field::Kolektor).AsInteger();
    const int32_t parentBranch = profile.Fields(field::PZ).AsInteger();
    const int32_t parentConnection = profile.Fields(field::ODC).AsInteger();
    dp.SetProfileListScope(collector, parentBranch, true);
    bool parentListed = false;
    for (dp.ProfileSpr.First(); !dp.ProfileSpr.Eof() && !parentListed; dp.ProfileSpr.Next())
      parentListed = dp.ProfileSpr.Fields(field::Kolektor).AsInteger() == collector &&
                     dp.ProfileSpr.Fields(field::Profil).AsInteger() == parentBranch &&
                     dp.ProfileSpr.Fields(field::Trasa).AsInteger() == parentConnection;
    if (parentListed) {
      dp.LocateProfile(collector, parentBranch, parentConnection);
      sh.ShowWaitNotice("-", "Aktualizacja profilu nr: " + dp.AuxProfileId(), "-");
      bool found = false;
      for (nodes.First(); !nodes.Eof(); nodes.Next())
        if (nodes.Fields(field::Pkt).AsString() == point) {
          found = true;
          break;
        }
      if (found && outletLevel) {
        nodes.Edit();
        nodes.Fields(kEntryEndLevel).SetString(route.Fields(kEntryEndLevel).AsString());
        nodes.Post();
        RecalculateRouteLevels(p, sh, 10);
        if (dp.ProfilePom.Fields(field::Profil).AsInteger() == 0 || dp.ProfilePom.Fields(field::Pkt).AsString().empty())
          UpdateBranchConnectionData(p);
        RefreshPointDescriptions(p);
        NetworkScope scope{p};
        scope.Force();
        nodes.First();
        p.CarryOver.RouteModelSpatial = 0;
        TraceProfileRun(p, routeEdit, sh, true, false);
        scope.Restore();
      } else if (found) {
        ChooseConnectionSlot(p, entry);
      }
    }
    dp.LocateProfile(0, 0, 0);
  }

  dm.Profile.Refresh();
  dp.LocateProfile(0, 0, 0);
  if (dm.Profile.Fields(field::Pkt).AsString().empty() || dp.ProfilePom.Fields(field::Profil).AsInteger() == 0)
    UpdateBranchConnectionData(p);
  BackToEditedNode(p);
  route.GotoCurrent(nodes);
  return segmentsFrom;
}

}  // namespace edit
