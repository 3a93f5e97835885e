// A drawing recorded once plays back into the display list and into every file format exactly as
// if it had been drawn there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CadFixture.h"
#include "DisplayListDump.h"
#include "cad/DisplayListTarget.h"
#include "cad/FileTarget.h"
#include "cad/RecordingTarget.h"

namespace cadtest {
namespace {

class RecordingTargetTest : public CadFixture {
 protected:
  // Fresh sheet windows with the fixture's scales.
  void CopyScales(view::TFormView& to, const view::TFormView& from) {
    to.HorzScale = from.HorzScale;
    to.VertScale = from.VertScale;
    to.BaseHorzScale = from.BaseHorzScale;
    to.DetailLevel = from.DetailLevel;
  }

  // The sample drawing recorded in `mode` on the two windows given.
  void Record(cad::RecordingTarget& rec, uint8_t mode, view::TFormView& profile, view::TFormView& plan) {
    output.OverrideTarget(mode, &rec);
    DrawSampleDrawing(profile, plan, mode);
    output.OverrideTarget(mode, nullptr);
  }
};

TEST_F(RecordingTargetTest, ReplayIntoThePreviewGivesTheRecordsOfADirectRun) {
  UseFormat(cad::TOutputFormat::Dxf, cad::TOutputVariant::A);
  DrawSampleDrawing(profileView, planView, 0);
  const auto directProfile = DumpDisplayList(profileView);
  const auto directPlan = DumpDisplayList(planView);

  view::TFormView profile2{view::kProfileViewMode}, plan2{view::kPlanViewMode};
  CopyScales(profile2, profileView);
  CopyScales(plan2, planView);
  profile2.BindOutput(&output);
  plan2.BindOutput(&output);
  cad::RecordingTarget rec(0);
  EXPECT_EQ(rec.Mode(), 0);
  Record(rec, 0, profile2, plan2);
  // The recorder took every call: the windows' lists are sized but hold no record yet.
  for (const auto& line : DumpDisplayList(profile2)) EXPECT_EQ(line.rfind("g0 highest", 0), 0u) << line;
  output.CurrentLayer = 21;
  rec.Replay(output.Target(0), output);
  EXPECT_EQ(DumpDisplayList(profile2), directProfile);
  EXPECT_EQ(DumpDisplayList(plan2), directPlan);

  // The comparison covers every kind the primitives write.
  std::set<std::string> kinds;
  for (const auto* dump : {&directProfile, &directPlan}) {
    for (const auto& line : *dump) {
      const auto at = line.find(" kind=");
      if (at != std::string::npos) kinds.insert(line.substr(at + 6, line.find(' ', at + 6) - at - 6));
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"0", "1", "2", "4", "5", "6", "7", "8", "9"}));
}

// The calls keep their own copies of texts and vertices, their window, group, column and layer;
// a recording replayed into another recorder is the same recording.
TEST_F(RecordingTargetTest, KeepsEveryArgument) {
  cad::RecordingTarget rec(1);
  EXPECT_EQ(rec.Mode(), 1);
  output.OverrideTarget(1, &rec);
  output.CurrentLayer = 3;
  {
    std::string text = "Rzędna ¤200";
    std::vector<TTaggedPoint> chain = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}};
    profileView.DrawText(1, 0, 2, 1, text, 10, 20, 2.5, -1, 30, 2, 13);
    cad::Output().SelectLayer(1, -7);
    profileView.DrawPolyline(1, 0, 3, -5, 1, chain, 2, 4, 0.35);
    planView.DrawRouteLine(1, 2, 1, 1, 2, 3, 4, -0.3, 5, 101.125L, 99.5L);
    text.assign("zmieniony");
    chain.assign(3, {0, 0, 0, 0});
  }
  output.OverrideTarget(1, nullptr);
  const auto& calls = rec.Calls();
  ASSERT_EQ(calls.size(), 4u);

  EXPECT_EQ(calls[0].Sheet, &profileView);
  EXPECT_EQ(calls[0].Scales, &profileView);
  EXPECT_EQ(calls[0].Group, 0);
  EXPECT_EQ(calls[0].Column, 2);
  EXPECT_EQ(calls[0].Layer, 3);
  const auto& t = std::get<cad::rec::Text>(calls[0].Args);
  EXPECT_EQ(t, (cad::rec::Text{1, "Rzędna ¤200", 10, 20, 2.5, -1, 30, 2, 13}));

  EXPECT_EQ(calls[1].Sheet, nullptr);
  EXPECT_EQ(calls[1].Scales, nullptr);
  EXPECT_EQ(std::get<cad::rec::SelectLayer>(calls[1].Args).N, -7);
  EXPECT_EQ(output.CurrentLayer, 7);

  EXPECT_EQ(calls[2].Layer, 7);
  EXPECT_EQ(calls[2].Column, 3);
  const auto& p = std::get<cad::rec::Polyline>(calls[2].Args);
  EXPECT_EQ(p.Hatch, -5);
  EXPECT_EQ(p.Closed, 1);
  ASSERT_EQ(p.Vertices.size(), 3u);
  EXPECT_EQ(p.Vertices[1].X, 5);
  EXPECT_EQ(p.Vertices[2].Extra, 3);
  EXPECT_EQ(p.Extremes.MaxX, 2);
  EXPECT_EQ(p.Extremes.MinY, 2);
  EXPECT_EQ(p.Colour, 4);

  EXPECT_EQ(calls[3].Sheet, &planView);
  EXPECT_EQ(calls[3].Group, 2);
  const auto& r = std::get<cad::rec::RouteLine>(calls[3].Args);
  EXPECT_EQ(r.Z1, 101.125L);
  EXPECT_EQ(r.Width, -0.3);

  // Shapes with generic forms are kept as the calls they were, for the targets with forms of
  // their own.
  output.OverrideTarget(1, &rec);
  output.Settings.PlanUtilities = true;
  profileView.DrawBar(1, 0, 1, 24, 1, 310, 60, 350, 60, 3, 0.2);
  profileView.DrawSlantedBand(1, 0, 1, 25, 1, 200, 80, 260, 74, 2);
  profileView.DrawScaledArc(1, 0, 1, 0, 180, 230, 0.5, 9, 0.1, 0.1, 1);
  profileView.DrawStepArc(1, 0, 1, 0, 200, 230, 0.5, 35.5, 1, 1, 0.1, 0.1, 1);
  planView.DrawUtilitySymbol("uzbr", 1, 1, 1, 1, "gaz", 5020, 6005, 30, 4, 4, 0, 47);
  output.OverrideTarget(1, nullptr);
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_TRUE(std::holds_alternative<cad::rec::Bar>(calls[4].Args));
  EXPECT_TRUE(std::holds_alternative<cad::rec::SlantedBand>(calls[5].Args));
  EXPECT_TRUE(std::holds_alternative<cad::rec::ScaledArc>(calls[6].Args));
  EXPECT_TRUE(std::holds_alternative<cad::rec::StepArc>(calls[7].Args));
  EXPECT_EQ(std::get<cad::rec::UtilitySymbol>(calls[8].Args),
            (cad::rec::UtilitySymbol{"uzbr", "gaz", 5020, 6005, 30, 4, 4, 0, 47}));

  cad::RecordingTarget copy(1);
  output.CurrentLayer = 0;
  rec.Replay(copy, output);
  EXPECT_EQ(copy.Calls(), rec.Calls());
  EXPECT_THROW(rec.Replay(rec, output), std::logic_error);
}

// One recording, every format: the file written by the replay is the file written directly.
TEST_F(RecordingTargetTest, ReplayIntoEveryFormatWritesTheSameFile) {
  UseFormat(cad::TOutputFormat::Dxf, cad::TOutputVariant::A);
  cad::RecordingTarget rec(1);
  Record(rec, 1, profileView, planView);
  ASSERT_GT(rec.Calls().size(), 40u);

  const fs::path dir = CadOutputFolder("replay");
  for (const auto& c : AllFormatCases()) {
    UseFormat(c.Format, c.Variant);
    const auto ext = std::string(cad::DrawingFileExtension(c.Format, c.Variant));
    const fs::path direct = dir / (std::string("direct-") + c.Name + ext);
    const fs::path replayed = dir / (std::string("replayed-") + c.Name + ext);
    output.CurrentLayer = 0;
    WriteDrawing(direct, 2, [&] { DrawSampleDrawing(profileView, planView, 1); });
    output.CurrentLayer = 0;
    WriteDrawing(replayed, 2, [&] { rec.Replay(output.Writer(), output); });
    EXPECT_EQ(ReadBytes(replayed), ReadBytes(direct)) << c.Name;
  }
}

}  // namespace
}  // namespace cadtest
