// The plan drawing driver and the regeneration of the plan view.
#include "drawing/PlanDriver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cad/DrawingOutput.h"
#include "compute/LabelDictionary.h"
#include "compute/RouteAccessors.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/FoundMessages.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "drawing/ProfileLists.h"
#include "plan/PlanNodes.h"
#include "plan/PlanObjects.h"
#include "plan/PlanSegments.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/Reporter.h"
#include "profile/ProfileSheet.h"

namespace drawing {
namespace f = data::field;
namespace d = data::derived;
using tables::Cursor;

namespace {

// The content in force is the plan's own, or what a test installed with the program.
void Node(const TPlanContent& c, const profile::TProfileSheet& s, uint8_t mode, int group, int entry, int i,
          double firstAz, double dn) {
  if (c.Node) c.Node(mode, group, entry, i, firstAz, dn);
  else
    plan::DrawPlanNode(s, mode, group, entry, i, firstAz, dn);
}
void Segment(const TPlanContent& c, const profile::TProfileSheet& s, uint8_t mode, int group, int entry,
             plan::TPlanSegmentArgs& a) {
  if (c.Segment) c.Segment(mode, group, entry, a);
  else
    plan::DrawPlanSegment(s, mode, group, entry, a);
}
void TerrainPoint(const TPlanContent& c, const profile::TProfileSheet& s, uint8_t mode, int group, int entry) {
  if (c.TerrainPoint) c.TerrainPoint(mode, group, entry);
  else
    plan::DrawPlanTerrainPoint(s, mode, group, entry);
}
void Object(const TPlanContent& c, const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double s2,
            double s1) {
  if (c.Object) c.Object(mode, group, entry, s2, s1);
  else
    plan::DrawPlanObject(s, mode, group, entry, s2, s1);
}

bool Writing(Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

double Number(Cursor& c, int field) {
  tables::Field& x = c.Fields(field);
  return x.IsNull() ? 0.0 : x.AsFloat();
}

// The numbers of the projects of the file, in the auxiliary project cursor's order.
std::vector<int32_t> ProjectNumbers(Cursor& projects) {
  std::vector<int32_t> out;
  if (!projects.Active()) return out;
  for (projects.First(); !projects.Eof(); projects.Next())
    out.push_back(static_cast<int32_t>(projects.Fields(f::Projekt).AsInteger()));
  return out;
}

// The walk of an explicit profile list ("Dokładnie:"): every listed profile into entry 0.
void DrawExplicitList(ui::Reporter& report, profile::TProfileSheet& s, uint8_t mode, int group) {
  data::TDP& dp = s.DP();
  const auto parts = SplitText20(dp.ProjektyPom.Fields(f::Ozn2).AsString(), U',');
  if (parts[0].empty()) report.Show(ui::Message::Hint(ui::kHintAdvice, "brak wskazania profili"));
  ForEachListedProfile(dp, parts, [&] { DrawPlanProfileEntry(s, mode, group, 0); });
}

}  // namespace

ScopedPlanContent::ScopedPlanContent(data::Program& p, TPlanContent content)
    : p_(p), previous_(std::exchange(p.LayerState<TPlanContent>(), std::move(content))) {}
ScopedPlanContent::~ScopedPlanContent() { p_.LayerState<TPlanContent>() = std::move(previous_); }

int PlanGroupCount(std::span<const int32_t> projectNumbers) {
  std::vector<int32_t> numbers(projectNumbers.begin(), projectNumbers.end());
  std::sort(numbers.begin(), numbers.end());
  return static_cast<int>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

int PlanGroupOf(std::span<const int32_t> projectNumbers, int32_t project) {
  bool found = false;
  std::vector<int32_t> below;
  for (int32_t n : projectNumbers) {
    if (n < project) below.push_back(n);
    found = found || n == project;
  }
  if (!found) return 0;
  std::sort(below.begin(), below.end());
  return static_cast<int>(std::unique(below.begin(), below.end()) - below.begin()) + 1;
}

double PreviousNodeSize(std::string_view previousType, double previousDw, double previousDn, double bendAngle,
                        int nodeNumber, bool profileHangsAtPoint) {
  static constexpr std::string_view kWellLike[] = {"STUDNIA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST"};
  const bool wellLike = std::find(std::begin(kWellLike), std::end(kWellLike), previousType) != std::end(kWellLike);
  if (wellLike && std::fabs(previousDw - previousDn) > 0.0001 && std::fabs(bendAngle) > 45 &&
      (nodeNumber > 2 || profileHangsAtPoint))
    return previousDw;
  return previousDn;
}

int ProjectColour(int32_t nr, int32_t layer8Colour) { return nr > 0 ? nr : layer8Colour; }

namespace {
bool DrawChangedEntries(profile::TProfileSheet& s, int group, int32_t project, bool explicitList);
void PreparePlanDrawing(profile::TProfileSheet& s, uint8_t mode);

TViewResult Regenerate(ui::Reporter& report, profile::TProfileSheet& s, cad::TDrawingOutput& out,
                       const data::TShownWindows& shown, int project, bool force, bool changedOnly) {
  FoundShownAtEnd found(report, out);
  const cad::ScopedSheetOutput profileBound(s.View, out), planBound(s.PlanView, out);
  data::Program& p = s.P;
  data::TDP& dp = s.DP();
  view::TFormView& v = s.PlanView;

  if (p.DMC && Writing(p.DMC->Config)) p.DMC->Config.Post();
  if (p.DM && Writing(p.DM->Projekty)) p.DM->Projekty.Post();
  if (dp.ProjektyPom.Active()) dp.ProjektyPom.Refresh();
  // However the regeneration ends, the auxiliary cursors and the drawing configuration are the
  // current project's again.
  struct Back {
    data::Program& p;
    ~Back() {
      try {
        p.DP->LocateProject(0);
        p.DP->LocateProfile(0, 0, 0);
        data::LoadProjectDrawingConfig();
      } catch (...) {
        // A failure already under way goes on; this one would only hide it.
      }
    }
  } back{p};

  v.SetupScale(false);
  s.View.SetupScale(false);
  s.View.HorzScale = s.View.BaseHorzScale;
  // No window shows the plan: it is marked stale and drawn when the window is shown. Drawing every
  // profile of the file for nobody was most of a start and of a distance edit.
  if (!shown.PlanWindow) {
    v.RegenPending = true;
    v.EnterPending = false;
    return {};
  }

  const std::vector<int32_t> numbers = ProjectNumbers(dp.ProjektyPom);
  if (!v.SetGroupCount(PlanGroupCount(numbers))) return {};

  if (project == 0) {
    struct NoticeOff {
      ui::Reporter& report;
      ~NoticeOff() { report.HideWaitNotice(); }
    } noticeOff{report};
    // Of changes: each project's changed entries, a project changed whole drawn whole; a plan that
    // waits for a regeneration, or changed beyond its entries, is drawn whole.
    const profile::TPlanChanges& changes = s.PlanChanges;
    const bool whole = !changedOnly || v.RegenPending || changes.All;
    if (whole) report.ShowWaitNotice("", "Regeneracja planu", "");
    for (dp.ProjektyPom.First(); !dp.ProjektyPom.Eof(); dp.ProjektyPom.Next()) {
      const int32_t n = static_cast<int32_t>(dp.ProjektyPom.Fields(f::Projekt).AsInteger());
      const int g = PlanGroupOf(numbers, n);
      if (g == 0) continue;
      const bool changed = whole || changes.Projects.contains(n) ||
                           std::any_of(changes.Profiles.begin(), changes.Profiles.end(),
                                       [n](const profile::TPlanChanges::Profile& c) { return c[0] == n; });
      if (!changed) continue;
      data::LoadDrawingConfig();
      if (!v.EnsureEntryCount(g, ProfileCount(dp.ProfilePom))) continue;
      if (whole || !DrawChangedEntries(s, g, n, shown.ExplicitList)) {
        v.ResetEntityCounters(g, -1);
        GeneratePlanDrawing(report, s, out, shown, 0, g);
      }
      // The content may have moved the project cursor; the walk goes on after this project.
      if (dp.ProjektyPom.Eof() || dp.ProjektyPom.Fields(f::Projekt).AsInteger() != n) {
        dp.ProjektyPom.FindKey({int64_t(n)});
      }
    }
    v.ComputeDrawingExtents(true, true);
    v.RegenPending = false;
    s.PlanChanges.Drawn(0, numbers);
  } else {
    dp.LocateProject(0);
    const int g = PlanGroupOf(numbers, project);
    if (g == 0 || !v.EnsureEntryCount(g, ProfileCount(dp.ProfilePom))) {
      v.EnterPending = false;
      return {};
    }
    v.RegenPending = true;
    {
      data::LoadDrawingConfig();
      if (!changedOnly || !DrawChangedEntries(s, g, project, shown.ExplicitList)) {
        v.ResetEntityCounters(g, -1);
        GeneratePlanDrawing(report, s, out, shown, 0, g);
      }
      s.PlanChanges.Drawn(project, numbers);
      v.RegenPending = false;
      // The view stays where it was on screen when the drawing grows or shrinks at its left or top.
      if (v.SheetXMin != v.SheetXMax) {
        const double left = v.SheetXMin, top = v.SheetYMax;
        v.ComputeDrawingExtents(true, true);
        if (force && v.Zoom > 0 && (left != v.SheetXMin || top != v.SheetYMax)) {
          v.PanX -= (left - v.SheetXMin) * v.Zoom;
          v.PanY -= (v.SheetYMax - top) * v.Zoom;
          v.Pane2PanY -= (v.SheetYMax - top) * v.Zoom;
        }
      } else {
        v.ComputeDrawingExtents(true, true);
      }
    }
  }
  v.EnterPending = false;
  return {.Drawn = true};
}

// The entries of the project's profiles whose stored rows changed since the plan was drawn, drawn
// again; false when the plan must be drawn whole (something else changed, a profile came or went,
// an explicit list is drawn).
bool DrawChangedEntries(profile::TProfileSheet& s, int group, int32_t project, bool explicitList) {
  const profile::TPlanChanges& changes = s.PlanChanges;
  if (changes.All || changes.Projects.contains(project)) return false;
  if (explicitList) return false;
  std::vector<TProfileNumber> wanted;
  for (const auto& c : changes.Profiles)
    if (c[0] == project) wanted.push_back({c[1], c[2], c[3]});
  if (wanted.empty()) return true;
  view::TFormView& v = s.PlanView;
  Cursor& profiles = s.DP().ProfilePom;
  const auto& g = v.DisplayList[static_cast<size_t>(group)];
  if (g.HighestEntry != ProfileCount(profiles)) return false;
  PreparePlanDrawing(s, 0);
  int k = 0;
  for (profiles.First(); !profiles.Eof() && !wanted.empty(); profiles.Next()) {
    ++k;
    const TProfileNumber n = ProfileNumberAt(profiles);
    const auto at = std::find(wanted.begin(), wanted.end(), n);
    if (at == wanted.end()) continue;
    wanted.erase(at);
    const auto& e = g.Entries[static_cast<size_t>(k)];
    if (e.Kolektor != n.Kolektor || e.Profil != n.Profil || e.Trasa != n.Trasa) return false;
    v.ResetEntityCounters(group, k);
    DrawPlanProfileEntry(s, 0, group, k);
    ReseatProfile(profiles, n);
  }
  return true;
}

}  // namespace

TViewResult RegeneratePlanView(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                               const data::TShownWindows& shown, int project, bool force) {
  return Regenerate(report, sheet, out, shown, project, force, false);
}

TViewResult RegeneratePlanViewOfChanges(ui::Reporter& report, profile::TProfileSheet& sheet, cad::TDrawingOutput& out,
                                        const data::TShownWindows& shown, int project, bool force) {
  return Regenerate(report, sheet, out, shown, project, force, true);
}

namespace {
// What a plan run sets up before its profiles: the label dictionary, the decimal mark, the
// sheet state and the scale.
void PreparePlanDrawing(profile::TProfileSheet& s, uint8_t mode) {
  data::TDP& dp = s.DP();
  view::TFormView& v = s.PlanView;
  if (ProfileCount(dp.ProfilePom) > 0) compute::LoadLabelDictionary(s.P);
  text::DecimalSeparator = text::LocaleDecimalSeparator();
  v.ProfileOriginX = 0;
  auto& st = s.State;
  st.HeaderDrawn = false;
  const bool axes = std::llround(dp.ProjektyPom.Fields(f::Kt).AsFloat()) != 0;
  st.LevelRefAbove = axes ? 0.5 : 1.0;
  st.LevelRefBelow = axes ? 0.5 : 0.0;
  v.SetupScale(mode != 0);
}
}  // namespace

void GeneratePlanDrawing(ui::Reporter& report, profile::TProfileSheet& s, cad::TDrawingOutput& out,
                         const data::TShownWindows& shown, uint8_t mode, int project) {
  const cad::ScopedSheetOutput profileBound(s.View, out), planBound(s.PlanView, out);
  FoundShownAtEnd found(report, out);
  data::TDP& dp = s.DP();
  if (shown.PlanWindowActive) report.HideHintStrip();

  dp.LocateProfile(0, 0, 0);
  Cursor& profiles = dp.ProfilePom;
  PreparePlanDrawing(s, mode);

  if (shown.ExplicitList) {
    DrawExplicitList(report, s, mode, project);
  } else if (mode != 0 && shown.PlanScope == 0) {
    // File mode with the scope "Profil": the current profile alone.
    if (!profiles.IsEmpty()) DrawPlanProfileEntry(s, mode, project, 1);
  } else {
    int k = 0;
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      const TProfileNumber n = ProfileNumberAt(profiles);
      DrawPlanProfileEntry(s, mode, project, ++k);
      ReseatProfile(profiles, n);
    }
  }
}

void DrawPlanProfileEntry(profile::TProfileSheet& s, uint8_t mode, int group, int entry) {
  data::TDP& dp = s.DP();
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  const int nodes = route.Active() ? route.RecordCount() : 0;
  double x = 0, y = 0;
  bool placed = false;
  if (nodes == 1) {
    route.First();
    placed = !route.Fields(f::X).IsNull() && !route.Fields(f::Y).IsNull();
    x = Number(route, f::X);
    y = Number(route, f::Y);
  }
  const bool drawn = nodes > 1 || placed;
  if (mode == 0) {
    // The profile row's Kt, Az, X, Y hold its route's smallest and largest plan coordinates.
    const long double x1 = drawn ? Number(profile, f::Kt) : x, y1 = drawn ? Number(profile, f::Az) : y;
    const long double x2 = drawn ? Number(profile, f::X) : x, y2 = drawn ? Number(profile, f::Y) : y;
    s.PlanView.SetProfileEntry(group, entry, x1, y1, x2, y2, static_cast<int32_t>(profile.Fields(f::Kolektor).AsInteger()),
                               static_cast<int32_t>(profile.Fields(f::Profil).AsInteger()),
                               static_cast<int32_t>(profile.Fields(f::Trasa).AsInteger()),
                               static_cast<int32_t>(profile.Fields(f::PZ).AsInteger()),
                               static_cast<int32_t>(profile.Fields(f::ODC).AsInteger()));
  }
  if (drawn) DrawPlanProfile(s, mode, group, entry);
}

void DrawPlanProfile(profile::TProfileSheet& s, uint8_t mode, int group, int entry) {
  data::TDP& dp = s.DP();
  view::TFormView& v = s.PlanView;
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;

  const int colour = ProjectColour(static_cast<int32_t>(dp.ProjektyPom.Fields(f::Nr).AsInteger()),
                                   s.Config().LayerTable[8].Colour);
  const double s2 = s.Style(19).Height / 4, s1 = s2 / 2;
  if (mode == 0 && !v.EnsureLayerCount(group, entry, data::kDrawingConfigRows - 1)) return;

  const int count = route.RecordCount();
  double firstAz = 0;
  route.First();
  if (!route.Eof()) {
    route.Next();
    if (!route.Eof()) firstAz = Number(route, f::Az);
  }
  const bool hangs = !profile.Fields(f::Pkt).AsString().empty();
  const bool computedSlope = s.Word(11) & 0x100;
  const TPlanContent& content = s.P.LayerState<TPlanContent>();

  plan::TPlanSegmentArgs a;
  a.Count = count;
  a.Colour = colour;
  std::string prevType, prevKind, prevSlopeText, prevSizeText;
  double prevDn = 0, prevDw = 0;
  int i = 0;
  for (route.First(); !route.Eof(); route.Next()) {
    ++i;
    // The content reads the node at the cursor and may look at its neighbours.
    const int64_t key = route.Fields(f::PZ).AsInteger();
    auto reseat = [&] {
      if (route.Eof() || route.Fields(f::PZ).AsInteger() != key) route.SetRecNo(i);
    };
    const double dn = Number(route, d::Dn), dw = Number(route, d::Dw);
    Node(content, s, mode, group, entry, i, firstAz, dn);
    reseat();
    if (route.Fields(f::Obiekt).AsInteger() > 0) {
      const bool entered = computedSlope && route.Fields(f::OtherEnd(f::RC3)).AsString().empty();
      a.SlopeText = FormatFixed8((entered ? Number(route, f::OtherEnd(f::RN4)) : Number(route, f::RN3)) * 100, 2);
      if (i == 2) {
        a.FirstAz = Number(route, f::Az);
        a.Side = plan::PlanTextFlipped(s, a.FirstAz);
      }
      a.SizeText = compute::FormatDiameterLabel(dp);
      a.PrevSize = PreviousNodeSize(prevType, prevDw, prevDn, Number(route, f::Kt), i, hangs);
      a.PrevKind = prevKind;
      a.PrevSlopeText = prevSlopeText;
      a.PrevSizeText = prevSizeText;
      a.NodeSize = dn;
      tables::Field& d0 = route.FieldByName("_D0");
      const bool sized = i == 1 || !d0.IsNull();
      a.D0 = sized && !d0.IsNull() ? d0.AsFloat() : 0;
      a.R0 = sized ? Number(route, f::OtherEnd(f::RN3)) : 0;
      a.I = i;
      Segment(content, s, mode, group, entry, a);
      reseat();
      // What the segment left (a label it had to leave out is cleared) is the next one's previous.
      prevSlopeText = a.SlopeText;
      prevSizeText = a.SizeText;
    }
    prevType = route.Fields(d::Typ).AsString();
    prevKind = route.Fields(d::Rodz).AsString();
    prevDn = dn;
    prevDw = dw;
  }

  Cursor& all = dp.TrasaAll;
  for (all.First(); !all.Eof(); all.Next()) {
    if (all.Fields(f::ID).AsString() != "punkt") continue;
    const int at = all.RecNo();
    TerrainPoint(content, s, mode, group, entry);
    if (all.RecNo() != at) all.SetRecNo(at);
  }
  Cursor& objects = dp.ObiektyPom;
  for (objects.First(); !objects.Eof(); objects.Next()) {
    const int at = objects.RecNo();
    Object(content, s, mode, group, entry, s2, s1);
    if (objects.RecNo() != at) objects.SetRecNo(at);
  }
}

void ReleasePlanViewSlot(profile::TProfileSheet& s) {
  // The main window frees the window's place and its button's hint and puts the plan button up;
  // the plan no longer waits for a regeneration nor for an entry on the sheet.
  view::TFormView& v = s.PlanView;
  v.RegenPending = false;
  v.EnterPending = false;
}

void MarkViewsForRegeneration(profile::TProfileSheet& s, bool clearPlanExtent) {
  for (view::TFormView* v : {&s.PlanView, &s.View}) {
    v->Zoom = -1;
    v->RegenPending = true;
  }
  if (clearPlanExtent) s.PlanView.SheetXMin = s.PlanView.SheetXMax = 0;
}

}  // namespace drawing
