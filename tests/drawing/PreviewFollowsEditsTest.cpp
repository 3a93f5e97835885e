// The previews follow a user's edit: a distance typed into the route sheet runs the route
// computation, whose end regenerates the previews by direct calls, so the terrain line and the table on the profile
// sheet, and the route line on the plan, move with the node at once.
#include <gtest/gtest.h>

#include <cmath>

#include "../profile/ProfileFixture.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "platform/tables/Errors.h"

namespace drawingtest {
namespace {

using computetest::Str;

class PreviewFollowsEdits : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    edit::Install(P());
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}});
    AddNet(1, 0, 0, {{"A", 0, 0}, {"B", 40, 0}, {"C", 90, 0}, {"D", 150, 0}});
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    EndTestAction();
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
    ui.SetChecked(ctl::PlanView.Showing, true);
    ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
    ui.SetChecked(ctl::FormTrasa.Showing, true);
    ui.SetItemIndex(ctl::FormTrasa.PageControl1, 0);
  }

  // The x of the existing terrain line's last vertex (layer 2) in the preview.
  double TerrainEndX() {
    for (const auto& g : profileView.DisplayList)
      for (const auto& e : g.Entries)
        if (e.Layers.size() > 2 && e.Layers[2].PolylineCount > 0)
          return e.Layers[2].Polylines[e.Layers[2].PolylineCount - 1].Vertices.back().X;
    return NAN;
  }

  // The easternmost end of the route lines of project 1 on the plan (world metres).
  double PlanRouteEndX() {
    double x = NAN;
    if (planView.DisplayList.size() < 2) return x;
    for (const auto& e : planView.DisplayList[1].Entries)
      for (const auto& layer : e.Layers)
        for (int i = 0; i < layer.TrCount; ++i)
          for (const auto& pt : layer.Tr[i].Points)
            if (std::isnan(x) || pt.X > x) x = pt.X;
    return x;
  }

  // The user makes segment C-D 10 m longer.
  void LengthenTheLastSegment() {
    tables::Cursor& route = P().DM->Trasa;
    bool found = false;
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(data::field::Pkt).AsString() == "D") {
        found = true;
        break;
      }
    ASSERT_TRUE(found);
    P().Controls.SetItemIndex(ctl::FormTrasa.DBGrid1, data::field::Odl);
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(70.0);
    route.Post();
  }
};

TEST_F(PreviewFollowsEdits, ADistanceTypedIntoTheRouteSheetMovesTheSheet) {
  drawing::RegenerateProfileView(false, false, false);
  const double before = TerrainEndX();
  ASSERT_FALSE(std::isnan(before));

  LengthenTheLastSegment();

  // 1 : 1000: ten metres more are ten sheet millimetres more.
  EXPECT_NEAR(TerrainEndX(), before + 10.0, 1e-6);
}

TEST_F(PreviewFollowsEdits, ADistanceTypedIntoTheRouteSheetMovesThePlan) {
  drawing::RegeneratePlanView(0, true);
  const double before = PlanRouteEndX();
  ASSERT_NEAR(before, 150.0, 1e-6);

  LengthenTheLastSegment();

  // The plan holds world metres: the route's end is 10 m further east.
  EXPECT_NEAR(PlanRouteEndX(), 160.0, 1e-6);
}

}  // namespace
}  // namespace drawingtest
