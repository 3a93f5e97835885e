// The profile drawing driver and the regeneration of the profile view.
#include "drawing/ProfileDriver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "cad/DrawingOutput.h"
#include "compute/CrossingDetection.h"
#include "compute/DescriptionList.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/FoundMessages.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileLists.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/Reporter.h"
#include "profile/Crossings.h"
#include "profile/ElementsOnProfile.h"
#include "profile/Fittings.h"
#include "profile/Geology.h"
#include "profile/HeaderAndTable.h"
#include "profile/PipeSegments.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/TableLayout.h"
#include "profile/TerrainLines.h"
#include "profile/Trenches.h"
#include "view/SheetGrid.h"

namespace drawing {
namespace f = data::field;
using tables::Cursor;

namespace {

// The content in force: the profile's own, or what a test installed with the program.
const TProfileContent& ContentOf(profile::TProfileSheet& s) { return s.P.LayerState<TProfileContent>(); }

// count is the number of profiles inside a single frame around the whole run; for a page of a grid
// both callers pass 0.
void DrawSheetFrame(profile::TProfileSheet& s, uint8_t mode, int group, int column, int count, std::string_view name) {
  const TProfileContent& c = ContentOf(s);
  if (c.SheetFrame) c.SheetFrame(mode, group, column, count, name);
  else
    profile::DrawProfileSheetFrame(s, mode, group, column, count, name);
}

// frameTop goes by reference through whichever function draws, so a height changed there reaches
// DrawElements and the preview entry in DrawProfile.
void DrawNodes(const TProfileContent& c, profile::TProfileSheet& s, uint8_t mode, int group, int column,
               double& frameTop) {
  if (c.Nodes) c.Nodes(mode, group, column, frameTop);
  else
    profile::DrawNodes(s, mode, group, column, frameTop);
}
void DrawPipeSegments(const TProfileContent& c, profile::TProfileSheet& s, uint8_t mode, int group, int column) {
  if (c.PipeSegments) c.PipeSegments(mode, group, column);
  else
    profile::DrawPipeSegments(s, mode, group, column);
}
void DrawTrenches(const TProfileContent& c, profile::TProfileSheet& s, uint8_t mode, int group, int column) {
  if (c.Trenches) c.Trenches(mode, group, column);
  else
    profile::DrawTrenches(s, mode, group, column);
}
void DrawFittings(const TProfileContent& c, profile::TProfileSheet& s, uint8_t mode, int group, int column) {
  if (c.Fittings) c.Fittings(mode, group, column);
  else
    profile::DrawFittings(s, mode, group, column);
}
void DrawCrossings(const TProfileContent& c, profile::TProfileSheet& s, uint8_t mode, int group, int column,
                   double startOffset) {
  if (c.Crossings) c.Crossings(mode, group, column, startOffset);
  else
    profile::DrawCrossings(s, mode, group, column, startOffset);
}

// Tells whether the cursor holds an open row that Post would store; the state is asked only of an
// active cursor.
bool Writing(Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

// The profile list's link and filter, and the auxiliary cursors' places, as the driver found them
// in the program: put back on every way out of a run.
class ProfileListRestore {
 public:
  explicit ProfileListRestore(data::TDP& dp) : dp_(dp) {}
  ~ProfileListRestore() {
    // A destructor is noexcept by default, so an exception leaving this one would end the program.
    try {
      // The link and filter of the last scope go first, because while they stand the list holds
      // only part of the profiles and the current one might not be found.
      dp_.ProfilePom.SetMaster(&dp_.ProjektyPom, {"N0"});
      dp_.ProfilePom.SetFiltered(false);
      dp_.LocateProject(0);
      dp_.LocateProfile(0, 0, 0);
    } catch (...) {
      // A failure already under way goes on; this one would only hide it.
    }
  }

 private:
  data::TDP& dp_;
};

// The run over the profiles in scope.
class Run {
 public:
  Run(ui::Reporter& report, profile::TProfileSheet& s, uint8_t mode, int group, bool updateCrossings)
      : report_(report), s_(s), dp_(s.DP()), mode_(mode), group_(group), update_(updateCrossings) {}

  // Profiles started so far. It doubles as the 1-based place of the profile being drawn, place 0
  // being the frame's, and GenerateProfileDrawing reads it after the walk to choose the closing
  // frame.
  int count = 0;

  // Draws the profile at ProfilePom as the next one; false when the preview cannot hold it.
  void DrawNext(int objects) {
    ++count;
    // Entries are sized to what is drawn: an explicit list whose parts overlap draws more profiles
    // than the project has.
    if (mode_ == 0 && !s_.View.EnsureEntryCount(group_, count)) return;
    // The content may move ProfilePom. The number is noted before drawing and the cursor put back
    // after it, otherwise the caller's Next would skip or repeat profiles.
    const TProfileNumber at = ProfileNumberAt(dp_.ProfilePom);
    DrawProfile(report_, s_, mode_, objects, group_, count, update_);
    ReseatProfile(dp_.ProfilePom, at);
    // Added only after the drawing, so that DrawProfile sees the length of the earlier profiles
    // alone. ProfileLength is the Mb of the route's last row, even when only a part of the route
    // was drawn.
    s_.State.AccumulatedLength += s_.State.ProfileLength;
    const auto& o = s_.Options;
    // A full grid page gets its frame at once: with 3 columns and 2 rows, after profiles 6, 12 and
    // so on. A partly filled page is left to GenerateProfileDrawing.
    if (o.Columns > 0 && o.Scope > 0 && count % (o.Columns * o.Rows) == 0)
      DrawSheetFrame(s_, mode_, group_, 0, 0, TitleBlock());
  }

  std::string TitleBlock() { return dp_.ProjektyPom.Fields(f::Pkt).AsString(); }

 private:
  ui::Reporter& report_;
  profile::TProfileSheet& s_;
  data::TDP& dp_;
  uint8_t mode_;
  int group_;
  bool update_;
};

// An empty first part only brings up the hint; later parts that are filled are still drawn.
std::string DrawExplicitList(ui::Reporter& report, profile::TProfileSheet& s, Run& run) {
  data::TDP& dp = s.DP();
  const auto parts = SplitText20(dp.ProjektyPom.Fields(f::Ozn2).AsString(), U',');
  const std::string info = ExplicitListInfo(parts);
  if (parts[0].empty()) report.Show(ui::Message::Hint(ui::kHintAdvice, info));
  ForEachListedProfile(dp, parts, [&] { run.DrawNext(1); });
  return info;
}

// Narrows ProfilePom to the scope by its master link and filter, walks what is left and returns
// the text for the length message. It leaves the link and filter changed; ProfileListRestore in
// the caller puts them back.
std::string DrawViewScope(profile::TProfileSheet& s, Run& run) {
  data::Program& p = s.P;
  data::TDP& dp = s.DP();
  const auto& o = s.Options;
  Cursor& profiles = dp.ProfilePom;
  Cursor& projects = dp.ProjektyPom;
  profiles.SetFiltered(false);
  const TProfileNumber current = ProfileNumberAt(p.DM->Profile);
  // The master links take their key values from the project row, so Kolektor and Profil of the
  // current profile must be posted there before a link names them.
  auto storeMasterValues = [&] {
    projects.Edit();
    projects.Fields(f::Kolektor).SetInteger(current.Kolektor);
    projects.Fields(f::Profil).SetInteger(current.Profil);
    projects.Post();
  };
  std::string info;
  switch (o.Scope) {
    case 0:
      profiles.SetMaster(&projects, {"N0"});
      dp.LocateProfile(0, 0, 0);
      info = "bieżący profil nr: " + dp.AuxProfileId();
      break;
    // Lists the profiles attached to the current one. With Profil 0 and Trasa 3 the filter is (N2
    // > 0) and (N6 = 0) and (N7 = 3); with Profil 2 and Trasa 5 it is (N3 > 5) and (N6 = 2) and
    // (N7 = 5), and the link then holds N2 as well.
    case 1: {
      storeMasterValues();
      const std::string b = std::to_string(current.Profil), c = std::to_string(current.Trasa);
      if (current.Profil == 0) {
        profiles.SetMaster(&projects, {"N0", "N1"});
        profiles.SetFilter("(N2 > 0) and (N6 = " + b + ") and (N7 = " + c + ")");
      } else {
        profiles.SetMaster(&projects, {"N0", "N1", "N2"});
        profiles.SetFilter("(N3 > " + c + ") and (N6 = " + b + ") and (N7 = " + c + ")");
      }
      profiles.SetFiltered(true);
      profiles.First();
      info = BranchScopeInfo(profiles.RecordCount(), current.Profil > 0, dp.CurrentProfileId());
      // The walk below starts wherever the cursor stands, so it has to be on the first row here.
      profiles.First();
      break;
    }
    default:
      storeMasterValues();
      profiles.SetMaster(&projects, {"N0"});
      // Starting on the current profile leaves out those before it, since the walk only goes
      // forward.
      if (o.FromCurrent) dp.LocateProfile(0, 0, 0);
      else profiles.First();
      info = profiles.RecordCount() > 1 ? std::string("wszystkie profile")
                                        : "bieżący kolektor nr: " + std::to_string(current.Kolektor);
      break;
  }
  if (profiles.IsEmpty()) return info;
  // A box that holds no number limits nothing, as an empty one.
  const std::optional<double> from = o.ExactRange ? ReadLeadingNumber(o.FromPoint) : std::nullopt;
  // The limits are running numbers and both ends belong to the range: 3 and 5 keep profiles 3, 4
  // and 5. In scope 0 they are not applied here, because DrawProfile reads the same two boxes as
  // point names.
  const std::optional<double> to = o.ExactRange ? ReadLeadingNumber(o.ToPoint) : std::nullopt;
  for (; !profiles.Eof(); profiles.Next()) {
    const double running = static_cast<double>(profiles.Fields(f::Wersja).AsInteger());
    const bool outside = o.Scope > 0 && o.ExactRange && ((from && running < *from) || (to && running > *to));
    if (!outside) {
      // A continued route draws its objects only with its first profile.
      const bool continued = s.State.AccumulatedLength != 0 && o.ContinueRoute && o.ContinueRouteEnabled;
      run.DrawNext(continued ? 0 : 1);
    }
    // Scope 0 leaves the whole list linked, so the walk must stop after the one profile it was
    // positioned on.
    if (o.Scope == 0) break;
  }
  return info;
}

// The first (last) route row of TrasaSpr, from the start (end), for which `match` holds.
template <class M>
bool FindRow(Cursor& c, bool fromEnd, const M& match) {
  // The backward search matches a row before it tests Bof, so an empty cursor has to be turned
  // away here. On success the cursor stays on the matching row, which the caller reads; on failure
  // it has been moved all the same.
  if (c.IsEmpty()) return false;
  if (!fromEnd) {
    for (c.First(); !c.Eof(); c.Next())
      if (match(c)) return true;
    return false;
  }
  for (c.Last();;) {
    if (match(c)) return true;
    c.Prior();
    if (c.Bof()) return false;
  }
}

}  // namespace

// For example, 500 gives 0.5 m per mm, and 2 with a base scale of 0.5 gives 0.25, twice as long on
// the sheet. Zero and negative values fall through to the base scale.
double ProfileHorzScale(double rn3, double baseHorzScale) {
  if (rn3 >= 100) return rn3 / 1000;
  if (rn3 > 0) return baseHorzScale / rn3;
  return baseHorzScale;
}

// With 3 columns, 2 rows and a frame height of 297, places 1 to 3 lie at 397, 4 to 6 at 248.5, and
// place 7 opens the second page at 100, one whole frame height below the first. The maximum keeps
// a row count of 0 from dividing by zero.
double GridRefLineY(int columns, int rows, int column, double frameHeight) {
  if (columns < 1) return 100;
  const int r = (column - 1) / columns;
  return 100 + frameHeight - r * frameHeight / std::max(rows, 1);
}

// A filled Mb wins even when it is 0. Without it, a profile drawn from its end at 120.5 starts at
// -120.5.
double ChainageOffsetFor(bool mbFilled, double mb, int direction, double endMb) {
  if (mbFilled) return mb;
  return direction == -1 ? -endMb : 0;
}

// With 9 profiles, "3-7" gives 3 and 7, "-5" gives 1 and 5, "4-" gives 4 and 9, and "6" gives 6
// twice. Only the first dash splits, and the ends stay text for ParseProfileNumber to read.
std::array<std::string, 2> ExplicitListEnds(std::string_view part, int profileCount) {
  const size_t dash = part.find('-');
  if (dash == std::string_view::npos) return {std::string(part), std::string(part)};
  std::string from(part.substr(0, dash)), to(part.substr(dash + 1));
  if (from.empty()) from = "1";
  if (to.empty()) to = std::to_string(profileCount);
  return {from, to};
}

std::string ExplicitListInfo(const std::array<std::string, 20>& parts) {
  // GenerateProfileDrawing compares the info with this exact text to leave out the length message,
  // so the two must stay the same.
  if (parts[0].empty()) return "brak wskazania profili";
  std::string info = (parts[0].find('-') != std::string::npos ? "Profile: " : "Profil: ") + parts[0];
  if (!parts[1].empty()) info = "Profile: " + parts[0] + ", " + parts[1];
  for (size_t i = 2; i < parts.size(); ++i)
    if (!parts[i].empty()) info += ", " + parts[i];
  return info;
}

// The stem tells connections from branches and the count picks the ending: 1 takes "enie", 2 to 4
// "enia", 5 and more "eń". So 3 for a profile that is no branch reads "3 odgałęzienia do bieżącego
// profilu nr: ...".
std::string BranchScopeInfo(int n, bool currentIsBranch, std::string_view id) {
  const std::string word = currentIsBranch ? "włącz" : "odgałęzi";
  const std::string tail = " do bieżącego profilu nr: " + std::string(id);
  if (n <= 0) return "bieżący profil nr: " + std::string(id) + " nie posiada odgałęzień";
  if (n == 1) return "1 " + word + "enie" + tail;
  if (n <= 4) return std::to_string(n) + " " + word + "enia" + tail;
  return std::to_string(n) + " " + word + "eń" + tail;
}

// Runs in a fixed order: options, project row, run state, scale, profiles, closing frame,
// messages. Mode 0 fills the preview and any other value writes the file. A project without
// profiles ends the run before anything is drawn.
void GenerateProfileDrawing(ui::Reporter& report, profile::TProfileSheet& s, cad::TDrawingOutput& out,
                            const data::TShownWindows& shown, uint8_t mode, int group, bool updateCrossings) {
  const cad::ScopedSheetOutput profileBound(s.View, out), planBound(s.PlanView, out);
  FoundShownAtEnd found(report, out);
  data::Program& p = s.P;
  data::TDP& dp = s.DP();
  s.ReadOptions();
  const auto& o = s.Options;
  if (mode == 0 && o.Scope > 0) report.ShowWaitNotice("-", "Generowanie rysunku profilu", "-");
  if (shown.ProfileWindowActive) report.HideHintStrip();

  // An edit still open in the main project table is posted first, so that the refreshed auxiliary
  // cursor can read its values.
  if (Writing(p.DM->Projekty)) p.DM->Projekty.Post();
  dp.ProjektyPom.Refresh();
  // Created before any link or filter changes, so the early return below and an exception restore
  // the cursors too.
  ProfileListRestore restore(dp);
  dp.LocateProject(0);
  if (ProfileCount(dp.ProfilePom) == 0) return;

  compute::LoadLabelDictionary(p);
  text::DecimalSeparator = text::LocaleDecimalSeparator();

  auto& st = s.State;
  // The sheet's state outlives a run, and each DrawProfile builds on what the one before it left.
  // A HeaderDrawn left true would make the first profile skip the table layout; a stale
  // AccumulatedLength would make it look like a continuation.
  st.DatumVaries = false;
  st.ProfileLength = 0;
  st.AccumulatedLength = 0;
  st.HeaderDrawn = false;
  st.BeyondSheet = false;
  // The two shares add up to 1 either way. Kt is rounded first, so 0.4 counts as 0 and gives 1.0
  // above and 0.0 below.
  const bool axes = std::llround(dp.ProjektyPom.Fields(f::Kt).AsFloat()) != 0;
  st.LevelRefAbove = axes ? 0.5 : 1.0;
  st.LevelRefBelow = axes ? 0.5 : 0.0;
  s.View.SetupScale(mode != 0);
  st.CaptionWidth = 0;

  // The frame's entry is sized before the profiles are drawn: a grid draws the frame of every full
  // page among them, and an entry without layers would drop it from the preview.
  if (mode == 0) s.View.EnsureLayerCount(group, 0, 29);
  Run run(report, s, mode, group, updateCrossings);
  const std::string info = o.ExplicitList ? DrawExplicitList(report, s, run) : DrawViewScope(s, run);

  const auto& fv = s.Config().FrameValues;
  if (run.count > 0) {
    const int page = o.Columns * o.Rows;
    // This case is tested first, so the remainder by page is never taken with 0 columns. When the
    // last grid page is exactly full, nothing is drawn here, as DrawNext has framed it already.
    if (o.Columns == 0 || o.Scope == 0) {
      DrawSheetFrame(s, mode, group, 0, run.count, run.TitleBlock());
    } else if (run.count % page != 0) {
      // The partly filled last page gets its frame where a full one would stand.
      if (o.Rows > 1) {
        const double f1 = fv[1];
        const int pages = run.count / page;
        // Moves the line to the last row of the unfinished page. With 3 columns, 2 rows, f1 = 297
        // and 8 profiles, pages is 1 and the line lies at 100 + 297 - 297 - 148.5 = -48.5, just
        // where GridRefLineY puts place 12. FrameBottomY is derived from it, so it must be set
        // first.
        s.View.RefLineY = 100 + f1 - pages * f1 - (o.Rows - 1) * f1 / o.Rows;
        st.FrameBottomY = s.View.RefLineY - (s.RowBottom[0] - s.RowBottom[28]) - 2 - s.Style(7).Height - fv[5];
      }
      DrawSheetFrame(s, mode, group, 0, 0, run.TitleBlock());
    }
  }
  ShowFound(report, out);
  // The sum is in sheet millimetres, and dividing by 10 gives centimetres: 400 + 10 + 5 becomes
  // 41.5.
  if (o.FrameLengthInfo && info != "brak wskazania profili")
    report.Show(ui::Message::Hint(ui::kHintMessage,
                                  "Całkowita długość rysunku z ramką (" + info +
                                      "):  " + FormatFixed8((s.View.SheetCursorX + fv[6] + fv[2]) / 10, 1) + "cm"));
  if (st.BeyondSheet) report.Show(ui::Message::Hint(ui::kHintWarning, profile::kBeyondSheetNotice));
}

// Expects ProfilePom on the profile and the run state prepared by GenerateProfileDrawing. It fixes
// the drawn range first, since direction, offsets and length depend on it, then the place on the
// sheet, then draws the content and records the preview entry.
void DrawProfile(ui::Reporter& report, profile::TProfileSheet& s, uint8_t mode, int objects, int group, int column,
                 bool updateCrossings) {
  FoundShownAtEnd found(report, s.View.Out());
  data::TDP& dp = s.DP();
  const auto& o = s.Options;
  auto& st = s.State;
  view::TFormView& v = s.View;
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaSpr;

  if (mode == 0 && o.Scope > 0) report.ShowWaitNotice("", "-", "Profil nr " + std::to_string(column));
  if (updateCrossings || mode != 0) compute::UpdateCrossings(s.P, report, /*quiet=*/mode != 0);
  compute::RebuildDescriptionList(s.P);

  // The values of the previous profile are cleared here; a route without rows keeps these zeros
  // and gets the length 0.
  st.StartFound = st.EndFound = false;
  st.StartPZ = st.StartMb = 0;
  st.EndPZ = st.EndMb = st.ProfileLength = 0;
  if (!route.IsEmpty()) {
    route.Last();
    st.EndPZ = static_cast<double>(route.Fields(f::PZ).AsInteger());
    st.EndMb = st.ProfileLength = route.Fields(f::Mb).AsFloat();
  }
  auto takeStart = [&](Cursor& c) {
    st.StartFound = true;
    st.StartPZ = static_cast<double>(c.Fields(f::PZ).AsInteger());
    st.StartMb = c.Fields(f::Mb).AsFloat();
  };
  // An end before the start is ignored: the profile is drawn to its end.
  auto takeEnd = [&](Cursor& c) {
    // Compares with StartPZ, so the start must be looked for first. An end on the start row itself
    // is refused as well: with the start at PZ 4, an end at 4 is ignored and one at 7 is taken.
    if (static_cast<double>(c.Fields(f::PZ).AsInteger()) <= st.StartPZ) return;
    st.EndFound = true;
    st.EndPZ = static_cast<double>(c.Fields(f::PZ).AsInteger());
    st.EndMb = c.Fields(f::Mb).AsFloat();
  };
  // The start is searched from the front and the end from the back, so a name that occurs several
  // times gives the widest range.
  if (o.ExactRange && o.Scope == 0) {
    auto named = [](const std::string& name) { return [&name](Cursor& c) { return c.Fields(f::Pkt).AsString() == name; }; };
    if (!o.FromPoint.empty() && FindRow(route, false, named(o.FromPoint))) takeStart(route);
    if (!o.ToPoint.empty() && FindRow(route, true, named(o.ToPoint))) takeEnd(route);
  }
  auto boundary = [](Cursor& c) { return c.Fields(data::derived::Typ).AsString() == "GRANICA"; };
  // 1 draws up to the last GRANICA row, 2 from the first one. Coming after the named points, a
  // boundary that is found replaces the point taken for the same end.
  if (o.Boundary == 1 && FindRow(route, true, boundary)) takeEnd(route);
  if (o.Boundary == 2 && FindRow(route, false, boundary)) takeStart(route);

  v.HorzScale = ProfileHorzScale(profile.Fields(f::RN3).AsFloat(), v.BaseHorzScale);
  // In the default rounding mode halves go to the even number: 120.5 becomes 120 and 121.5 becomes
  // 122.
  st.ProfileDatum = st.CurrentDatum = static_cast<int32_t>(std::nearbyint(profile.Fields(f::RTp).AsFloat()));
  st.DatumVaries = dp.HasDatumLevelChanges();
  st.Direction = dp.AuxProfileDrawDirection() == "K" ? -1 : 1;
  tables::Field& mb = profile.Fields(f::Mb);
  st.ChainageOffset = ChainageOffsetFor(!mb.IsNull(), mb.AsFloat(), st.Direction, st.EndMb);

  const auto& fv = s.Config().FrameValues;
  v.RefLineY = GridRefLineY(o.Columns, o.Rows, column, fv[1]);
  tables::Field& odl = profile.Fields(f::Odl);
  // The gap before the profile in sheet millimetres: 20 when Odl is null, 15 for 1.5. A filled 0
  // is not the same as null and means no gap.
  const double startOffset = odl.IsNull() ? 20 : odl.AsFloat() * 10;
  const double length = std::nearbyint((st.EndMb - st.StartMb) * 10000) / 10000;

  // Without a header the table is laid out and the x origin set anew. Otherwise the profile
  // follows the previous one: if that ended at 260 and the gap is 20, it starts at 280, and 100 m
  // at 0.5 m per mm moves the cursor to 480.
  if (!st.HeaderDrawn) {
    st.CaptionWidth = profile::ComputeTableLayout(s, v.RefLineY, startOffset);
    v.ProfileStartX = fv[2] + fv[3] + fv[4] + st.CaptionWidth;
    v.ProfileOriginX = v.ProfileStartX + startOffset;
    st.SheetStartX = v.ProfileOriginX;
    if (mode == 0)
      v.ProfileGridRange = view::ProfileGridRangeOf(v.ProfileOriginX, st.FrameBottomY, fv[1], fv[2], fv[7]);
    v.SheetCursorX = st.SheetStartX + length / v.HorzScale;
  } else if (o.Scope == 2 && o.ContinueRoute) {
    // Each profile's table lies one table height below the previous one; the x values stay.
    const double tableHeight = s.RowBottom[0] - s.RowBottom[28];
    profile::ComputeTableLayout(s, v.RefLineY - tableHeight * (column - 1), startOffset);
  } else {
    st.SheetStartX = v.SheetCursorX + startOffset;
    v.SheetCursorX = st.SheetStartX + length / v.HorzScale;
  }
  // A profile with neither a chainage of its own nor a gap carries on the count: after 150 m of
  // earlier profiles it starts at 150.
  st.ShownChainageOffset = st.ChainageOffset == 0 && startOffset == 0 ? st.AccumulatedLength : st.ChainageOffset;
  // The content stops at the sheet's end; the run says so once, after its last profile.
  if (!(v.SheetCursorX <= profile::kSheetLengthMm)) st.BeyondSheet = true;
  dp.TrasaPom.First();

  bool content = true;
  if (mode != 0 && v.Out().Settings.Scr()) {
    const double y1 = s.RowBottom[28] - 0.5, y2 = y1 + 290;
    // The first profile's zoom begins at 0 to take in the header on its left. Numbers are written
    // with a dot whatever the locale, because the comma separates x from y.
    const std::string first = st.AccumulatedLength == 0 ? "0" : FormatFixedDot(st.SheetStartX, 4);
    v.Out().WriteLine("_zoom " + first + "," + FormatFixedDot(y1, 4) + " " + FormatFixedDot(v.SheetCursorX + 1, 4) +
                            "," + FormatFixedDot(y2, 4));
  } else if (mode == 0) {
    // When the preview cannot hold the layers only the content is left out; the entry is still
    // recorded and the sheet position has already moved on.
    content = v.EnsureLayerCount(group, column, 29);
  }

  double frameTop = st.FrameBottomY - fv[2] + fv[1];
  // Read before the header is drawn: a profile that brings the header has an entry reaching back
  // to 0, a following one begins at its own start.
  const double left = st.HeaderDrawn ? st.SheetStartX : 0;
  if (content) {
    if (s.RowBottom[27] < s.RowBottom[0])
      profile::DrawProfileHeader(s, mode, group, column, startOffset, st.CaptionWidth);
    const TProfileContent& c = ContentOf(s);
    profile::DrawDesignedTerrain(s, mode, group, column);
    profile::DrawExistingTerrain(s, mode, group, column);
    // The qualified names call the switching functions above, which prefer installed content, and
    // keep argument-dependent lookup from bringing in the functions of the same name in profile.
    drawing::DrawNodes(c, s, mode, group, column, frameTop);
    drawing::DrawPipeSegments(c, s, mode, group, column);
    drawing::DrawTrenches(c, s, mode, group, column);
    if (objects != 0) {
      drawing::DrawFittings(c, s, mode, group, column);
      drawing::DrawCrossings(c, s, mode, group, column, startOffset);
      profile::DrawElements(s, mode, group, column, frameTop);
      profile::DrawGeology(s, mode, group, column);
    }
  }
  if (mode == 0)
    v.SetProfileEntry(group, column, left, st.FrameBottomY - fv[2], v.SheetCursorX, frameTop,
                      static_cast<int32_t>(profile.Fields(f::Kolektor).AsInteger()),
                      static_cast<int32_t>(profile.Fields(f::Profil).AsInteger()),
                      static_cast<int32_t>(profile.Fields(f::Trasa).AsInteger()),
                      static_cast<int32_t>(profile.Fields(f::PZ).AsInteger()),
                      static_cast<int32_t>(profile.Fields(f::ODC).AsInteger()));
  // After the last place of a grid row the next profile must lay out its table and header again;
  // with 3 columns that follows places 3, 6 and 9.
  if (o.Columns > 0 && column % o.Columns == 0) st.HeaderDrawn = false;
}

TViewResult RegenerateProfileView(ui::Reporter& report, profile::TProfileSheet& s, cad::TDrawingOutput& out,
                                  const data::TShownWindows& shown, TProfileRegen what) {
  data::Program& p = s.P;
  data::TDP& dp = s.DP();
  view::TFormView& v = s.View;
  // Set before any work, so that an exception or a closed window leaves the view waiting; it is
  // cleared only once the generation has returned.
  v.RegenPending = true;

  const int scope = std::max(0, shown.ProfileScope);
  // With the window open at scope 0, DrawProfile brings both lists up to date for the current
  // profile itself. In the other cases they are computed here for the windows that show them.
  if ((!shown.ProfileWindow || scope > 0) && (shown.ObjectsSheet || shown.DescriptionsWindow)) {
    if (what.UpdateCrossings) compute::UpdateCrossings(p, report, /*quiet=*/false);
    if (shown.DescriptionsWindow) compute::RebuildDescriptionList(p);
  }
  TViewResult result;
  if (shown.ProfileWindow) {
    // The notice goes however the regeneration ends: a preview that failed must not leave it up.
    struct NoticeOff {
      ui::Reporter& report;
      ~NoticeOff() { report.HideWaitNotice(); }
    } noticeOff{report};
    // Positioned first, so that the notice names the profile regenerated.
    dp.LocateProfile(0, 0, 0);
    if (dp.TrasaPom.Active() && dp.TrasaPom.RecordCount() > 20)
      report.ShowWaitNotice("-", "-", "Regeneracja profilu nr: " + dp.AuxProfileId());
    // An open edit of the settings is stored before GenerateProfileDrawing reads the options.
    if (p.DMC && Writing(p.DMC->Config)) p.DMC->Config.Post();
    const bool many = scope > 0 || shown.ExplicitList;
    if (v.DisplayList.empty()) v.SetGroupCount(0);
    // This is only a first size: an explicit list that names profiles twice makes DrawNext ask for
    // more entries.
    const bool sized = v.EnsureEntryCount(0, many ? ProfileCount(dp.ProfilePom) : 1);
    v.ResetEntityCounters(0, -1);
    if (sized) GenerateProfileDrawing(report, s, out, shown, 0, 0, what.UpdateCrossings);
    dp.LocateProfile(0, 0, 0);
    v.RegenPending = false;
    // The window's pane takes the new drawing with its extents and zoom as it paints it.
    if (what.FitX || what.FitY) v.ComputeDrawingExtents(what.FitX, what.FitY);
    result.Drawn = true;
  } else {
    report.HideWaitNotice();
  }
  return result;
}

// The content found is kept and put back by the destructor, so nested objects work as long as they
// end in reverse order.
ScopedProfileContent::ScopedProfileContent(data::Program& p, TProfileContent content)
    : p_(p), previous_(std::exchange(p.LayerState<TProfileContent>(), std::move(content))) {}
ScopedProfileContent::~ScopedProfileContent() { p_.LayerState<TProfileContent>() = std::move(previous_); }

void ReleaseProfileViewSlot(profile::TProfileSheet& s) {
  // The main window frees the window's place and its button; the view's own part is that it no
  // longer waits for a regeneration.
  s.View.RegenPending = false;
}

}  // namespace drawing
