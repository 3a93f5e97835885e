// The grass, road and track symbols of a crossing: how many grass points a width gives (and that a
// width from the data cannot run away with the count), the road as a flat band, an open strip or a
// hatched band, the track's bed and rails on a slope, and the terrain row between two chainages
// found by a seek exactly where a scan from the first row stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GeoFixture.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "profile/ProfileSheet.h"
#include "profile/SurfaceSymbols.h"

namespace profiletest {
namespace {

using profile::GrassSteps;

TEST(SurfaceSymbolRulesTest, GrassStepsAndStripStepsBoundedByTheSheet) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* what;
    double width, horzScale, sheetMm;
    int count;
    double step;
  };
  const Case cases[] = {
      {"32 m at 0.5 m/mm: 64 mm, every 10 mm", 32, 0.5, 1000, 6, 10},
      {"30 m at 0.5 m/mm: 60 mm", 30, 0.5, 1000, 6, 10},
      {"50 mm stays at 1 mm steps", 50, 1, 1000, 50, 1},
      {"51 mm goes to 10 mm steps", 51, 1, 1000, 5, 10},
      {"part of a millimetre", 0.4, 1, 1000, 0, 1},
      {"negative width", -5, 1, 1000, 0, 1},
      {"no width", nan, 1, 1000, 0, 1},
      {"endless width: the sheet", inf, 1, 300, 30, 10},
      {"wider than the sheet", 1e12, 1, 40, 40, 1},
      {"no scale", 10, 0, 1000, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = GrassSteps(c.width, c.horzScale, c.sheetMm);
    EXPECT_EQ(s.Count, c.count);
    EXPECT_EQ(s.Step, c.step);
  }
  EXPECT_EQ(profile::StripSteps(8.7, 100), 8);
  EXPECT_EQ(profile::StripSteps(1e15, 100), 101);
  EXPECT_EQ(profile::StripSteps(nan, 100), 0);
  EXPECT_EQ(profile::SurfaceTerrainKind("istn."), "TI");
  EXPECT_EQ(profile::SurfaceTerrainKind("Likw."), "TI");
  EXPECT_EQ(profile::SurfaceTerrainKind("NIECZ."), "TI");
  EXPECT_EQ(profile::SurfaceTerrainKind("PROJ."), "TP");
  EXPECT_EQ(profile::SurfaceTerrainKind(""), "TP");
}

class SurfaceSymbolsTest : public GeoFixture {
 protected:
  // Existing terrain 100 + mb / 100 every 10 m, the design 0.5 m higher.
  void Sloping(int rows = 11) {
    std::vector<TerrainRow> t;
    for (int i = 0; i < rows; ++i) t.push_back({10.0 * i, 100 + i / 10.0, 100.5 + i / 10.0});
    MakeProfile(t);
  }
  int Rows() { return sheet->DP().TerenSpr.RecordCount(); }
  // The spine of each drawing grass point starts on the point: the fourth line of each group of six.
  std::vector<double> CoarseGrassPointsX() {
    std::vector<double> out;
    const auto lines = Recorded<cad::rec::Line3D>();
    for (size_t i = 3; i < lines.size(); i += 6) out.push_back(lines[i].X1);
    return out;
  }
};

TEST_F(SurfaceSymbolsTest, GrassEndsOnItsLastPointOrGetsAnEndPoint) {
  MakeProfile({{0, 100, 100}, {100, 100, 100}});
  profileView.HorzScale = 0.5;  // x = 50 + 2 mb
  struct Case {
    double width;
    std::vector<double> xs;  // points 1, 2, 3, 5, 6 (and 7) draw; 0 and 4 do not
  };
  const Case cases[] = {
      // Seven points 5 m apart from 34 m, then the end at 66 m (2 m further).
      {32, {128, 138, 148, 168, 178, 182}},
      // From 35 m: the seventh point at 65 m is the end.
      {30, {130, 140, 150, 170, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    recorder.Clear();
    profile::DrawGrassSymbol(*sheet, 1, 0, 0, Rows(), 50, 150, 100, 100, c.width, 1, "");
    EXPECT_EQ(Recorded<cad::rec::Line3D>().size(), 6 * c.xs.size());
    const auto xs = CoarseGrassPointsX();
    ASSERT_EQ(xs.size(), c.xs.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-9);
  }
}

TEST_F(SurfaceSymbolsTest, GrassFollowsTheTerrainRaisedToTheCrossing) {
  Sloping();
  // A 4 m strip at 1 mm steps: points at 48..52 m, on the designed terrain 2 m up (20 mm).
  profile::DrawGrassSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 120, 100, 4, 1, "proj.");
  const auto lines = Recorded<cad::rec::Line3D>();
  // Point 1 draws a tuft and a spine, points 2 and 3 a spine each; point 4 (counter 0) nothing.
  ASSERT_EQ(lines.size(), 6u);
  for (int j = 1; j <= 3; ++j) {
    const auto& spine = lines[size_t(2 + j)];
    EXPECT_NEAR(spine.X1, 98 + j, 1e-9);
    EXPECT_NEAR(spine.Y1, Y(100.5 + (48 + j) / 100.0 + 2), 1e-9);
  }
  // Existing status: the existing terrain.
  recorder.Clear();
  profile::DrawGrassSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 120, 100, 4, 1, "ISTN.");
  EXPECT_NEAR(Recorded<cad::rec::Line3D>()[3].Y1, Y(100 + 49 / 100.0 + 2), 1e-9);
}

TEST_F(SurfaceSymbolsTest, WidthsFromTheDataAreBoundedByTheSheet) {
  Sloping();
  const double widths[] = {1e9, std::numeric_limits<double>::infinity(), 3e38};
  for (double w : widths) {
    SCOPED_TRACE(w);
    recorder.Clear();
    profile::DrawGrassSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 100, 100, w, 1, "");
    // At most one drawing point per 10 mm of the 100 mm sheet, six lines each.
    EXPECT_LE(Recorded<cad::rec::Line3D>().size(), 6u * 12);
    recorder.Clear();
    profile::DrawRoadSymbol(*sheet, 1, 0, 0, 1, Rows(), 50, 100, 100, 100, w, 1, "");
    const auto strips = Recorded<cad::rec::Polyline>();
    // A strip whose ends the infinite width puts at infinity is left out before any receiver.
    ASSERT_EQ(strips.size(), std::isfinite(w) ? 1u : 0u);
    if (strips.empty()) continue;
    // Every terrain row at most twice, the start and the end.
    EXPECT_LE(strips[0].Vertices.size(), 2u * 11 + 2);
  }
  // A profile far longer than any sheet (a node typed 1,000 km away): the sheet, not the route,
  // bounds the grass, one drawing point per 10 mm of it.
  PlaceProfile(0, 1e6);
  recorder.Clear();
  profile::DrawGrassSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 100, 100, 1e9, 1, "");
  EXPECT_LE(Recorded<cad::rec::Line3D>().size(), 6u * (static_cast<size_t>(profile::kSheetLengthMm / 10) + 2));
}

TEST_F(SurfaceSymbolsTest, RoadAsFlatBandStripOrHatchedBand) {
  Sloping();
  Config().HatchTable[1].Pattern = "ANSI31";
  struct Case {
    const char* what;
    bool levelling, hatchedSections;
    double width;
    bool band;          // the flat band at the crossing's level
    int polylineHatch;  // else: the strip's hatch (0 open), closed when hatched
  };
  const Case cases[] = {
      {"levelling, 8 m: flat band", true, false, 8, true, 0},
      {"levelling, 12 m: a strip, never hatched", true, true, 12, false, 0},
      {"strip without hatching", false, false, 8, false, 0},
      {"hatched sections: a closed band", false, true, 8, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOption(13, 3, c.levelling);
    output.Settings.SectionMode = c.hatchedSections ? cad::TSectionMode::Hatched : cad::TSectionMode::Filled;
    recorder.Clear();
    // The crossing 1 m above the existing terrain (y 110 over 100).
    profile::DrawRoadSymbol(*sheet, 1, 0, 0, 1, Rows(), 50, 100, 110, 100, c.width, 1, "istn.");
    const auto bands = Recorded<cad::rec::SlantedBand>();
    const auto lines = Recorded<cad::rec::Polyline>();
    if (c.band) {
      ASSERT_EQ(bands.size(), 1u);
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(bands[0], (cad::rec::SlantedBand{1, 1, 96, 109, 104, 109, 1}));
      continue;
    }
    ASSERT_TRUE(bands.empty());
    ASSERT_EQ(lines.size(), 1u);
    const auto& p = lines[0];
    const double half = c.width / 2;
    // Start, the row at 50 m, end; 1 m up, 0.05 m under the course.
    const std::vector<double> mbs{50 - half, 50, 50 + half};
    auto courseY = [&](double mb) { return Y(100 + mb / 100 + 1 - 0.05); };
    EXPECT_EQ(p.Hatch, c.polylineHatch);
    if (c.polylineHatch == 0) {
      EXPECT_EQ(p.Closed, 0);
      EXPECT_NEAR(p.Width, 1, 1e-12);
      ASSERT_EQ(p.Vertices.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.Vertices[i].X, 50 + mbs[i], 1e-4);
        EXPECT_NEAR(p.Vertices[i].Y, courseY(mbs[i]), 1e-4);
      }
    } else {
      EXPECT_EQ(p.Closed, 1);
      EXPECT_EQ(p.Width, 0);
      ASSERT_EQ(p.Vertices.size(), 6u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.Vertices[i].Y, courseY(mbs[i]) + 0.5, 1e-4);
        EXPECT_NEAR(p.Vertices[5 - i].Y, courseY(mbs[i]) - 0.5, 1e-4);
        EXPECT_NEAR(p.Vertices[5 - i].X, p.Vertices[i].X, 1e-12);
      }
    }
  }
}

TEST_F(SurfaceSymbolsTest, RoadStripOverOneTerrainRowRunsStraight) {
  MakeProfile({{0, 100, 100}});
  profile::DrawRoadSymbol(*sheet, 1, 0, 0, 1, 1, 50, 100, 100, 100, 6, 1, "");
  const auto lines = Recorded<cad::rec::Polyline>();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].Vertices.size(), 2u);
  EXPECT_NEAR(lines[0].Vertices[0].X, 97, 1e-9);
  EXPECT_NEAR(lines[0].Vertices[1].X, 103, 1e-9);
}

TEST_F(SurfaceSymbolsTest, TrackOnASlopeAndLevelled) {
  std::vector<TerrainRow> t;
  for (int i = 0; i <= 10; ++i) t.push_back({10.0 * i, 100 + i, 100 + i});  // 1 m per 10 m
  MakeProfile(t);
  profile::DrawTrackSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 140, 0, 1, "");
  const auto bands = Recorded<cad::rec::SlantedBand>();
  const auto bars = Recorded<cad::rec::Bar>();
  ASSERT_EQ(bands.size(), 1u);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bands[0].Hatch, 3);
  EXPECT_NEAR(bands[0].X1, 99.2, 1e-9);
  EXPECT_NEAR(bands[0].X2, 100.8, 1e-9);
  EXPECT_NEAR(bands[0].Y1, Y(105 - 0.08) - 1, 1e-9);
  EXPECT_NEAR(bands[0].Y2, Y(105 + 0.08) - 1, 1e-9);
  EXPECT_NEAR(bars[0].Y1, Y(105 - 0.06), 1e-9);
  EXPECT_NEAR(bars[1].Y1, Y(105 + 0.06), 1e-9);
  EXPECT_NE(bars[0].Y1, bars[1].Y1);
  EXPECT_NEAR(bars[0].X1, 99.35, 1e-9);
  EXPECT_NEAR(bars[1].X2, 100.65, 1e-9);

  SetOption(13, 3, true);
  recorder.Clear();
  profile::DrawTrackSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 140, 0, 1, "");
  EXPECT_NEAR(Recorded<cad::rec::SlantedBand>()[0].Y1, 139, 1e-9);
  EXPECT_NEAR(Recorded<cad::rec::SlantedBand>()[0].Y2, 139, 1e-9);
  EXPECT_NEAR(Recorded<cad::rec::Bar>()[1].Y1, 140, 1e-9);

  // A divisor of nothing from the data: the sheet's own horizontal scale, never infinity.
  for (double divisor : {0.0, -1.0, std::nan("")}) {
    recorder.Clear();
    profile::DrawTrackSymbol(*sheet, 1, 0, 0, Rows(), 50, 100, 140, 0, divisor, "");
    profile::DrawRoadSymbol(*sheet, 1, 0, 0, 1, Rows(), 50, 100, 140, 100, 6, divisor, "");
    const auto bands = Recorded<cad::rec::SlantedBand>();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_NEAR(bands[0].X1, 99.2, 1e-9);
    EXPECT_NEAR(bands[1].X2, 103, 1e-9);
  }
}

TEST_F(SurfaceSymbolsTest, TerrainPointBetweenAsAScanFromTheFirstRow) {
  const std::vector<double> mbs{0, 10, 10, 20, 30, 45, 45.5, 100};
  std::vector<TerrainRow> t;
  for (double m : mbs) t.push_back({m, 100, 100});
  MakeProfile(t);
  tables::Cursor& c = sheet->DP().TerenSpr;
  tables::Field& mb = c.Fields(data::field::Mb);
  const int n = Rows();
  ASSERT_EQ(n, int(mbs.size()));
  auto scan = [&](double chainage, double lower, double& at) {
    for (c.First(); !c.Eof(); c.Next()) {
      if (mb.AsFloat() > chainage) return false;
      if (lower < mb.AsFloat()) {
        at = mb.AsFloat();
        return true;
      }
    }
    return false;
  };
  for (double lower = -5; lower <= 105; lower += 0.5)
    for (double chainage = lower - 2; chainage <= lower + 60; chainage += 1.5) {
      double want = -1;
      const bool expected = scan(chainage, lower, want);
      const bool found = profile::FindTerrainPointBetween(*sheet, n, chainage, lower);
      ASSERT_EQ(found, expected) << chainage << " after " << lower;
      if (found) {
        EXPECT_EQ(mb.AsFloat(), want) << chainage << " after " << lower;
        const size_t row = c.RowIndex();
        scan(chainage, lower, want);
        EXPECT_EQ(row, c.RowIndex()) << chainage << " after " << lower;
      }
    }
  EXPECT_FALSE(profile::FindTerrainPointBetween(*sheet, 1, 50, 0));
}

}  // namespace
}  // namespace profiletest
