// A cell committed on the route or segments sheet reaches the edit road with its field, page and
// point kind as a value: the guard of that page decides, the edit recomputes what the field
// touches, and the profile is left as a whole recalculation leaves it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "data/MainCursorSet.h"
#include "data/RouteEditState.h"
#include "edit/FieldEdit.h"
#include "platform/tables/Errors.h"
#include "sheets/RouteSheet.h"
#include "sheets/SegmentsSheet.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using sheets::RoutePage;
using sheets::TSegmentPage;
namespace field = data::field;

constexpr int kORTi = 52, kORC1 = 62, kORC3 = 64;

// Project 1: collector 1 with nodes S1 0, S2 50, S3 100, S4 150 along X (terrain 101.3) and a
// terrain point t70; collector 2 with C1 0, C2 40. The network computed; both sheets built over it.
class SheetCellEditsTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N18", 95.0}});
    AddProfile(1, 2, 0, 0);
    auto node = [](double mb, const char* name) {
      return RouteRowSpec{mb, "PZ", {{"N11", Text(name)}, {"N15", mb}, {"N16", 0.0}, {"N17", 101.3}}};
    };
    AddRoute(1, 1, 0, 0,
             {node(0, "S1"), node(50, "S2"), {70, "punkt", {{"N11", Text("t70")}, {"N17", 101.0}}}, node(100, "S3"),
              node(150, "S4")});
    AddRoute(1, 2, 0, 0, {node(0, "C1"), node(40, "C2")});
    Select(1);
    route = std::make_unique<sheets::RouteSheet>(P(), link);
    segments = std::make_unique<sheets::TFormOdcinki>(P());
    RecordViews();
    RecalculateWhole();
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  }
  void TearDown() override {
    segments.reset();
    route.reset();
    RouteEditFixture::TearDown();
  }

  // The cell committed as the sheet's grid commits it; false when a guard refused it.
  bool CommitRoute(RoutePage page, const std::string& row, int n, const std::string& text) {
    OnRouteSheet(static_cast<int>(page));
    Route().SetFiltered(false);  // the terrain-point preview shows every row
    if (!RowNamed(Route(), row)) {
      ADD_FAILURE() << "no route row " << row;
      return false;
    }
    return Committed(Route(), [&] { route->CommitCell(page, n, text); });
  }
  bool CommitSegment(TSegmentPage page, const std::string& row, int n, const std::string& text) {
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    segments->SetPage(page);
    segments->ApplySegmentPageFilter();
    if (!RowNamed(Segments(), row)) {
      ADD_FAILURE() << "no segment row " << row;
      return false;
    }
    return Committed(Segments(), [&] { segments->CommitCell(n, text); });
  }
  static bool Committed(tables::Cursor& c, const std::function<void()>& commit) {
    try {
      commit();
      if (c.State() != tables::DataSetState::Browse) c.Post();
      return true;
    } catch (const tables::SilentAbort&) {
      if (c.State() != tables::DataSetState::Browse) c.Cancel();
      return false;
    }
  }

  sheets::SheetShellLink link;
  std::unique_ptr<sheets::RouteSheet> route;
  std::unique_ptr<sheets::TFormOdcinki> segments;
};

TEST_F(SheetCellEditsTest, EachCommittedFieldRecomputesWhatItTouches) {
  using Views = std::vector<std::string>;
  struct Case {
    const char* what;
    bool segmentsSheet;
    int page;
    std::string row;
    int field;
    std::string text;
    bool kept;
    std::optional<std::vector<std::string>> views;  // unset: not looked at
    std::function<void()> effect;
  } cases[] = {
      {"a node's distance", false, 0, "S3", field::Odl, "55", true, Views{"profile", "plan"},
       [this] {
         EXPECT_NEAR(RouteNumber("S3", field::Mb), 105, 1e-9);
         EXPECT_NEAR(RouteNumber("S4", field::Mb), 155, 1e-9);
       }},
      {"a node's terrain level", false, 0, "S3", kORTi, "102", true, Views{"profile", "plan"},
       [this] { EXPECT_NEAR(RouteNumber("S3", field::RTi), 102, 1e-9); }},
      {"a terrain point's distance", false, 0, "t70", field::Odl, "30", true, std::nullopt,
       [this] { EXPECT_NEAR(RouteNumber("t70", field::Mb), 80, 1e-9); }},
      {"a node's type", false, 1, "S3", field::Typ, "STUDNIA", true, Views{"profile", "plan"},
       [this] { EXPECT_EQ(RouteText("S3", data::derived::Typ), "STUDNIA"); }},
      {"a segment's slope", true, 0, "S3", kORC3, "2", true, std::nullopt,
       [this] { EXPECT_EQ(RouteText("S3", kORC3), "2"); }},
      // The page handed on decides the guard: no azimuth on the course page, no segment's start
      // entries on the first point.
      {"a node's azimuth", false, 0, "S3", field::Az, "10", false, Views{}, nullptr},
      {"the first point's drop", true, 0, "S1", kORC1, "0.3", false, Views{}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    calls.clear();
    P().SetDataModified(false);
    const Levels before = ReadLevels(1);
    const bool kept = c.segmentsSheet ? CommitSegment(TSegmentPage(c.page), c.row, c.field, c.text)
                                      : CommitRoute(RoutePage(c.page), c.row, c.field, c.text);
    EXPECT_EQ(kept, c.kept);
    // A kept edit is unsaved work: closing asks, and the restore points ahead are dropped.
    EXPECT_EQ(P().File.DataModified, c.kept);
    if (c.views) EXPECT_EQ(calls, *c.views);
    if (c.effect) c.effect();
    ExpectNoGuardLeft();
    if (c.kept)
      ExpectAsWholeRecalculation();
    else
      EXPECT_EQ(ReadLevels(1), before);
  }
}

}  // namespace
