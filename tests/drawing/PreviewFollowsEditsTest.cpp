// The previews follow a user's edit: a distance typed into the route sheet runs the route
// computation, whose end regenerates the previews by direct calls, so the terrain line and the table on the profile
// sheet, and the route line on the plan, move with the node at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "../profile/ProfileFixture.h"
#include "data/Program.h"
#include "edit/CurrentProfile.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "plan/PlanNodes.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

using computetest::Str;

class PreviewFollowsEdits : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    edit::Install(P(), ui::Shell());
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}});
    AddNet(1, 0, 0, {{"A", 0, 0}, {"B", 40, 0}, {"C", 90, 0}, {"D", 150, 0}});
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    EndTestAction();
    ShowBothPreviewsOverTheRouteSheet();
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

  // Everything a preview holds, entry by entry, as text.
  static std::string Snapshot(const view::TFormView& v) {
    std::string out;
    char buf[160];
    auto add = [&](const char* format, auto... values) {
      std::snprintf(buf, sizeof buf, format, values...);
      out += buf;
    };
    for (size_t g = 0; g < v.DisplayList.size(); ++g) {
      const auto& group = v.DisplayList[g];
      add("group %zu highest %d\n", g, int(group.HighestEntry));
      for (size_t e = 0; e < group.Entries.size(); ++e) {
        const auto& entry = group.Entries[e];
        add(" entry %zu %d.%d.%d %.6Lf %.6Lf %.6Lf %.6Lf\n", e, entry.Kolektor, entry.Profil, entry.Trasa, entry.XMin,
            entry.YMin, entry.XMax, entry.YMax);
        for (size_t l = 0; l < entry.Layers.size(); ++l) {
          const auto& layer = entry.Layers[l];
          add("  layer %zu %d %d %d %d %d %d %d\n", l, layer.OrderCount, layer.TrCount, layer.LineCount,
              layer.PolylineCount, layer.ArcCount, layer.TextCount, layer.InsertCount);
          for (int i = 0; i < layer.TrCount; ++i)
            for (const auto& pt : layer.Tr[size_t(i)].Points) add("   tr %.6f %.6f\n", pt.X, pt.Y);
          for (int i = 0; i < layer.LineCount; ++i) {
            const auto& x = layer.Lines[size_t(i)];
            add("   line %.6f %.6f %.6f %.6f\n", x.X1, x.Y1, x.X2, x.Y2);
          }
          for (int i = 0; i < layer.PolylineCount; ++i)
            for (const auto& pt : layer.Polylines[size_t(i)].Vertices) add("   vertex %.6f %.6f\n", pt.X, pt.Y);
          for (int i = 0; i < layer.ArcCount; ++i) {
            const auto& x = layer.Arcs[size_t(i)];
            add("   arc %.6f %.6f %.6f\n", x.X, x.Y, x.Radius);
          }
          for (int i = 0; i < layer.TextCount; ++i) {
            const auto& x = layer.Texts[size_t(i)];
            add("   text %.6f %.6f %.3f ", x.X, x.Y, double(x.Angle));
            out += x.Text + "\n";
          }
          for (int i = 0; i < layer.InsertCount; ++i) {
            const auto& x = layer.Inserts[size_t(i)];
            add("   insert %d %.6f %.6f\n", x.BlockIndex, x.X, x.Y);
          }
        }
      }
    }
    return out;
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
  edit::RegenerateProfileView(data::App(), shell);
  const double before = TerrainEndX();
  ASSERT_FALSE(std::isnan(before));

  LengthenTheLastSegment();

  // 1 : 1000: ten metres more are ten sheet millimetres more.
  EXPECT_NEAR(TerrainEndX(), before + 10.0, 1e-6);
}

TEST_F(PreviewFollowsEdits, ADistanceTypedIntoTheRouteSheetMovesThePlan) {
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  const double before = PlanRouteEndX();
  ASSERT_NEAR(before, 150.0, 1e-6);

  LengthenTheLastSegment();

  // The plan holds world metres: the route's end is 10 m further east.
  EXPECT_NEAR(PlanRouteEndX(), 160.0, 1e-6);
}

// With another profile beside it, an edit draws the edited profile's plan entry again and no
// other, and the plan is the one a whole regeneration draws.
TEST_F(PreviewFollowsEdits, AnEditRedrawsOnlyItsProfileOnThePlan) {
  AddNet(2, 0, 0, {{"E", 0, 50}, {"F", 60, 50}, {"G", 120, 80}});
  RecalculateWholeNetwork();
  On(1);
  EndTestAction();
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  const std::string before = Snapshot(planView);

  LengthenTheLastSegment();
  const std::string incremental = Snapshot(planView);
  EXPECT_NE(incremental, before);
  EXPECT_NEAR(PlanRouteEndX(), 160.0, 1e-6);
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  EXPECT_EQ(incremental, Snapshot(planView));

  // Which entries the next edit draws nodes into.
  std::set<int> entries;
  {
    drawing::ScopedPlanContent recorded(data::App(), {.Node = [&](uint8_t, int, int entry, int, double, double) {
      entries.insert(entry);
    }});
    tables::Cursor& route = P().DM->Trasa;
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(75.0);
    route.Post();
  }
  EXPECT_EQ(entries, (std::set<int>{1}));
  // A change of the project row draws the whole plan again.
  entries.clear();
  {
    drawing::ScopedPlanContent recorded(data::App(), {.Node = [&](uint8_t, int, int entry, int, double, double) {
      entries.insert(entry);
    }});
    P().DM->Projekty.Edit();
    P().DM->Projekty.Fields(data::field::Nr).SetInteger(3);
    P().DM->Projekty.Post();
    edit::RegeneratePlanViewOfChanges(data::App(), shell, 1, false);
  }
  EXPECT_EQ(entries, (std::set<int>{1, 2}));
}

// A step to another profile writes the profile the project remembers into the project row; the
// plan draws nothing of it, so the first edit after the step still draws its own entry alone, and
// the plan is the one a whole regeneration draws.
TEST_F(PreviewFollowsEdits, AnEditAfterAStepToAnotherProfileRedrawsOnlyThatProfileOnThePlan) {
  AddNet(2, 0, 0, {{"E", 0, 50}, {"F", 60, 50}, {"G", 120, 80}});
  RecalculateWholeNetwork();
  On(1);
  EndTestAction();
  edit::RegeneratePlanView(data::App(), shell, 0, true);

  // The step, as the profile navigator makes it.
  On(2);
  edit::RememberCurrentProfile(P());
  edit::ApplyCurrentProfile(P(), shell);
  EndTestAction();
  ASSERT_EQ(P().DM->Projekty.Fields(data::field::Trasa).AsInteger(), P().DM->Profile.Fields(data::field::Wersja).AsInteger());

  // Which entries the edit draws nodes into, the nodes drawn as ever.
  std::set<int> entries;
  {
    drawing::ScopedPlanContent recorded(
        data::App(), {.Node = [&](uint8_t mode, int group, int entry, int i, double firstAz, double dn) {
          entries.insert(entry);
          plan::DrawPlanNode(*sheet, mode, group, entry, i, firstAz, dn);
        }});
    tables::Cursor& route = P().DM->Trasa;
    route.Last();
    ASSERT_EQ(route.Fields(data::field::Pkt).AsString(), "G");
    route.Edit();
    route.Fields(data::field::Odl).SetFloat(route.Fields(data::field::Odl).AsFloat() + 5);
    route.Post();
  }
  EXPECT_EQ(entries, (std::set<int>{2}));
  const std::string incremental = Snapshot(planView);
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  EXPECT_EQ(incremental, Snapshot(planView));
}

}  // namespace
}  // namespace drawingtest
