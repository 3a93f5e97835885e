// The preview record of every primitive: what the painter of the sheet window gets to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CadFixture.h"

namespace cadtest {
namespace {

class PreviewTarget : public CadFixture {
 protected:
  void SetUp() override {
    CadFixture::SetUp();
    ASSERT_TRUE(profileView.SetGroupCount(0));
    ASSERT_TRUE(profileView.EnsureEntryCount(0, 1));
    for (int e : {0, 1}) ASSERT_TRUE(profileView.EnsureLayerCount(0, e, 28));
    ASSERT_TRUE(planView.SetGroupCount(1));
    ASSERT_TRUE(planView.EnsureEntryCount(1, 1));
    ASSERT_TRUE(planView.EnsureLayerCount(1, 1, 28));
  }
  // Layer n of the profile's entry 1 (or the frame's entry 0).
  cad::WarstwaEntycji& P(int layer, int entry = 1) { return profileView.DisplayList[0].Entries[entry].Layers[layer]; }
  cad::WarstwaEntycji& Plan(int layer) { return planView.DisplayList[1].Entries[1].Layers[layer]; }
  static int Total(const cad::WarstwaEntycji& l) {
    return l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount;
  }
  void Reset() {
    profileView.ResetEntityCounters(0, -1);
    planView.ResetEntityCounters(1, -1);
  }
  void WriteBlock(const std::string& name, const std::string& bytes) {
    std::ofstream(blocksFolder / name, std::ios::binary) << bytes;
  }

  view::TFormView& pv = profileView;
};

// A window that painted the list may paint again only the entries drawn again one by one since;
// the list laid out anew (groups resized, a group emptied whole), or too many entries drawn again,
// starts the record afresh. A group count that stays changes nothing of the list.
TEST_F(PreviewTarget, EntriesDrawnAgainAreKept) {
  cad::TPreviewSheet& v = planView;
  const uint64_t laid = v.Generation;
  ASSERT_TRUE(v.SetGroupCount(1));
  EXPECT_EQ(v.LaidOut, laid);
  EXPECT_GT(v.Generation, laid);
  v.ResetEntityCounters(1, 1);
  v.ResetEntityCounters(1, 0);
  ASSERT_EQ(v.ChangedEntries.size(), 2u);
  EXPECT_EQ(v.ChangedEntries[0].Entry, 1);
  EXPECT_EQ(v.ChangedEntries[1].Entry, 0);
  EXPECT_EQ(v.ChangedEntries[1].Generation, v.Generation);
  EXPECT_GT(v.ChangedEntries[0].Generation, v.LaidOut);
  const struct {
    const char* what;
    void (*lay)(cad::TPreviewSheet&);
  } layouts[] = {
      {"a group emptied whole", [](cad::TPreviewSheet& s) { s.ResetEntityCounters(1, -1); }},
      {"groups added", [](cad::TPreviewSheet& s) { ASSERT_TRUE(s.SetGroupCount(2)); }},
      {"entries drawn again past the record", [](cad::TPreviewSheet& s) {
         for (int k = 0; k < 100; ++k) s.ResetEntityCounters(1, 1);
       }},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.what);
    v.ResetEntityCounters(1, 1);
    l.lay(v);
    // Whatever was recorded before the layout is gone: it is not all that changed.
    for (const auto& c : v.ChangedEntries) EXPECT_GT(c.Generation, v.LaidOut);
    EXPECT_LE(v.LaidOut, v.Generation);
    EXPECT_GT(v.LaidOut, laid);
  }
}

// Lines keep the width argument as given (the painter resolves it), preview-only colours and
// their levels; the plan's route line takes the profile's outside diameter as its thickness.
TEST_F(PreviewTarget, LineRecords) {
  cad::Output().SelectLayer(0, 8);
  pv.DrawLine(0, 0, 1, 50, 100, 150, 92, -0.5, 0);
  pv.DrawLine(0, 0, 1, 20, 45, 400, 45, 0, -1);
  pv.DrawLine3D(0, 0, 1, 30, 50, 1.5, 60, 55, 2.5, 0.35, 3);
  const auto& l = P(8);
  ASSERT_EQ(l.LineCount, 3);
  EXPECT_EQ(Total(l), 3);
  EXPECT_EQ(l.Lines[0].Kind, cad::kLine);
  EXPECT_EQ(l.Lines[0].Width, -0.5f);
  EXPECT_EQ(l.Lines[0].X1, 50);
  EXPECT_EQ(l.Lines[0].Y2, 92);
  EXPECT_EQ(l.Lines[1].Colour, -1);
  EXPECT_EQ(l.Lines[2].Z1, 1.5);
  EXPECT_EQ(l.Lines[2].Z2, 2.5);
  EXPECT_FLOAT_EQ(l.Lines[2].Width, 0.35f);
  EXPECT_EQ(l.Lines[2].Colour, 3);

  struct Case {
    const char* dw;
    double width;
    float stored;
  };
  const Case cases[] = {{"", -0.3, -0.3f}, {"", 0, 0}, {"110", 0, 110}, {"0,16x9,5", -0.3, 0.16f}};
  cad::Output().SelectLayer(0, -1);
  for (const auto& c : cases) {
    Reset();
    output.AuxProfileDw = [&] { return std::string(c.dw); };
    planView.DrawRouteLine(0, 1, 1, 5000.25, 6000.5, 5040.75, 6010.5, c.width, 4, 101.25L, 100.85L);
    const auto& p = Plan(1);
    ASSERT_EQ(p.TrCount, 1) << c.dw;
    EXPECT_EQ(Total(p), 1);
    const auto& r = p.Tr[0];
    EXPECT_EQ(r.Kind, cad::kRouteLine);
    EXPECT_FLOAT_EQ(r.Width, c.stored) << c.dw;
    EXPECT_EQ(r.Colour, 4);
    // The levels are kept whether or not the route is drawn in 3D.
    EXPECT_EQ(r.Points[0].X, 5000.25);
    EXPECT_EQ(r.Points[0].Z, 101.25);
    EXPECT_EQ(r.Points[1].Y, 6010.5);
    EXPECT_EQ(r.Points[1].Z, 100.85);
  }
  output.AuxProfileDw = nullptr;
  Reset();
  planView.DrawRouteLine(0, 1, 1, 0, 0, 1, 1, -0.4, 0, 0, 0);
  EXPECT_FLOAT_EQ(Plan(1).Tr[0].Width, -0.4f);
}

// A chain keeps its closed flag as 0 or 1, the resolved stroke, its colour and each vertex's two
// integers; sections are one rectangle record each, not four lines.
TEST_F(PreviewTarget, PolylineAndSectionRecords) {
  cad::Output().SelectLayer(0, 1);  // weight 0.35
  const std::vector<TTaggedPoint> chain = {{0, 0, 7, -7}, {10, 5, 8, -8}, {20, 0, 9, -9}};
  struct Case {
    int closed;
    double width;
    uint8_t storedClosed;
    float stroke;
  };
  const Case cases[] = {{1, 0, 1, 0.35f}, {-1, 0.5, 1, 0.5f}, {0, -0.2, 0, 0.35f}, {2, 0.25, 0, 0.25f}};
  for (const auto& c : cases) {
    Reset();
    pv.DrawPolyline(0, 0, 1, 5, c.closed, chain, 2, 12, c.width);
    const auto& l = P(1);
    ASSERT_EQ(l.PolylineCount, 1) << c.closed;
    EXPECT_EQ(Total(l), 1);
    const auto& r = l.Polylines[0];
    EXPECT_EQ(r.Kind, cad::kPolyline);
    EXPECT_EQ(r.Closed, c.storedClosed) << c.closed;
    EXPECT_FLOAT_EQ(r.Width, c.stroke) << c.closed;
    EXPECT_EQ(r.Colour, 12);
    ASSERT_EQ(r.Vertices.size(), 3u);
    EXPECT_EQ(r.Vertices[1].X, 10);
    EXPECT_EQ(r.Vertices[1].Y, 5);
    EXPECT_EQ(r.Vertices[1].Tag, 8);
    EXPECT_EQ(r.Vertices[1].Extra, -8);
    EXPECT_EQ(r.Vertices[1].Z, 0);
    EXPECT_EQ(r.MaxYIndex, 1);
  }
  // A single vertex draws nothing.
  Reset();
  pv.DrawPolyline(0, 0, 1, 0, 0, chain, 0, 0, 0);
  EXPECT_EQ(Total(P(1)), 0);

  cad::Output().SelectLayer(0, 12);
  output.Settings.SectionMode = cad::TSectionMode::Hatched;
  pv.DrawSectionRectangle(0, 0, 1, 7, 1, 200, 60, 230, 66);
  ASSERT_EQ(P(12).LineCount, 1);
  EXPECT_EQ(Total(P(12)), 1);
  const auto& s = P(12).Lines[0];
  EXPECT_EQ(s.Kind, cad::kSectionRect);
  EXPECT_EQ(s.X1, 200);
  EXPECT_EQ(s.Y1, 60);
  EXPECT_EQ(s.X2, 230);
  EXPECT_EQ(s.Y2, 66);
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.Colour, 0);
  // A bar with a step: the left half raised by the step, both as rectangles.
  pv.DrawBar(0, 0, 1, 24, 1, 310, 60, 350, 60, 3, 0.2);
  ASSERT_EQ(P(12).LineCount, 3);
  EXPECT_EQ(P(12).Lines[1].Kind, cad::kSectionRect);
  EXPECT_DOUBLE_EQ(P(12).Lines[1].Y1, 60.2);
  EXPECT_DOUBLE_EQ(P(12).Lines[1].X2, 330);
  EXPECT_EQ(P(12).Lines[2].Y1, 60);
  pv.DrawSlantedBand(0, 0, 1, 25, 1, 200, 80, 260, 74, 2);
  ASSERT_EQ(P(12).PolylineCount, 1);
  EXPECT_EQ(P(12).Polylines[0].Closed, 1);
  EXPECT_EQ(P(12).Polylines[0].Vertices.size(), 4u);
}

// Circles keep their scale mode (an ellipse under unequal scales) and no colour; arcs keep their
// angles, colour and mode; nothing without a radius.
TEST_F(PreviewTarget, CircleAndArcRecords) {
  cad::Output().SelectLayer(0, 5);
  pv.DrawCircle(0, 0, 1, 130, 200, 1, 0.6, 5);
  pv.DrawCircle(0, 0, 1, 100, 200, 0, 0.6, 10);
  pv.DrawArc(0, 0, 1, 160, 230, 2, 4, 99, 350 * M_PI / 180, 10 * M_PI / 180, 6, 0.25, 10);
  pv.DrawCircle(0, 0, 1, 0, 0, 0, 0, 0);
  pv.DrawArc(0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0);
  const auto& l = P(5);
  ASSERT_EQ(l.ArcCount, 3);
  EXPECT_EQ(Total(l), 3);
  EXPECT_EQ(l.Arcs[0].Kind, cad::kCircle);
  EXPECT_EQ(l.Arcs[0].ScaleMode, 5);
  EXPECT_EQ(l.Arcs[0].Colour, 0);
  EXPECT_EQ(l.Arcs[0].X, 130);
  EXPECT_EQ(l.Arcs[0].Z, 1);
  EXPECT_EQ(l.Arcs[0].Radius, 0.6);
  EXPECT_EQ(l.Arcs[0].StartAngle, 0);
  EXPECT_EQ(l.Arcs[0].EndAngle, 0);
  EXPECT_EQ(l.Arcs[1].ScaleMode, 10);
  const auto& a = l.Arcs[2];
  EXPECT_EQ(a.Kind, cad::kArc);
  EXPECT_EQ(a.ScaleMode, 10);
  EXPECT_EQ(a.Colour, 6);
  EXPECT_EQ(a.Z, 2);
  EXPECT_EQ(a.Radius, 4);
  EXPECT_DOUBLE_EQ(a.StartAngle, 350 * M_PI / 180);
  EXPECT_DOUBLE_EQ(a.EndAngle, 10 * M_PI / 180);
}

// Texts: the preview conversion only when asked, the height argument as given, and the alignment
// point from the unconverted length and the style's height and width factor.
TEST_F(PreviewTarget, TextRecords) {
  cad::Output().SelectLayer(0, 16);
  struct Conv {
    int convert;
    bool fitted;
    const char* text;
    const char* shown;
  };
  const Conv conversions[] = {
      {1, false, "%%c160", "¤160"},     {0, false, "%%c160", "%%c160"}, {1, false, "45%%d %%Ux", "45° &x"},
      {1, true, "DN %%C200", "DN ¤200"}, {0, true, "DN %%C200", "DN %%C200"},
  };
  for (const auto& c : conversions) {
    Reset();
    if (c.fitted) {
      pv.DrawFittedText(0, 0, 1, c.convert, c.text, 40, 20, 140, 22, 0, 4);
    } else {
      pv.DrawText(0, 0, 1, static_cast<uint8_t>(c.convert), c.text, 40, 30, 0, 0, 0, 0, 2);
    }
    ASSERT_EQ(P(16).TextCount, 1) << c.text;
    EXPECT_EQ(P(16).Texts[0].Text, c.shown) << c.text << " convert " << c.convert;
  }
  const auto& fitted = P(16).Texts[0];
  EXPECT_EQ(fitted.Kind, cad::kText);
  EXPECT_EQ(fitted.Justification, 5);
  EXPECT_EQ(fitted.Style, 4);
  EXPECT_EQ(fitted.Height, 0);
  EXPECT_EQ(fitted.Angle, 0);
  EXPECT_EQ(fitted.X, 40);
  EXPECT_EQ(fitted.Y, 20);
  EXPECT_EQ(fitted.X2, 140);
  EXPECT_EQ(fitted.Y2, 22);

  // Style 2: height 2, width factor 0.8; five characters give d = 8 whatever the height argument.
  struct Align {
    const char* text;
    int angle, justification;
    double x2, y2;
  };
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const Align aligns[] = {
      {"ABCDE", 0, 0, 108, 50},  {"ABCDE", 0, 1, 104, 50},         {"ABCDE", 0, 2, 92, 50},
      {"Łódź!", 0, 0, 108, 50},  {"ABCDE", 90, 0, 100, 58},        {"ABCDE", 30, 1, 100 + 4 * c30, 50 + 4 * s30},
      {"ABCDE", 30, 2, 100 - 8 * c30, 50 - 8 * s30},
  };
  for (const auto& a : aligns) {
    Reset();
    pv.DrawText(0, 0, 1, 1, a.text, 100, 50, 3.5, 7, a.angle, a.justification, 2);
    ASSERT_EQ(P(16).TextCount, 1);
    const auto& r = P(16).Texts[0];
    EXPECT_EQ(r.Kind, cad::kText);
    EXPECT_EQ(r.Justification, a.justification);
    EXPECT_EQ(r.Style, 2);
    EXPECT_EQ(r.Colour, 7);
    EXPECT_EQ(r.Height, 3.5f);
    EXPECT_EQ(r.WidthFactor, 0);
    EXPECT_EQ(r.Angle, a.angle);
    EXPECT_EQ(r.X, 100);
    EXPECT_EQ(r.Y, 50);
    EXPECT_NEAR(r.X2, a.x2, 1e-9) << a.text << " " << a.angle << " " << a.justification;
    EXPECT_NEAR(r.Y2, a.y2, 1e-9) << a.text << " " << a.angle << " " << a.justification;
  }

  // No style, a style past the table, or no height from either source: nothing at all.
  Reset();
  Config().TextStyles[9].Height = 0;
  pv.DrawText(0, 0, 1, 1, "x", 0, 0, 2, 0, 0, 0, 0);
  pv.DrawText(0, 0, 1, 1, "x", 0, 0, 2, 0, 0, 0, 57);
  pv.DrawText(0, 0, 1, 1, "x", 0, 0, 0, 0, 0, 0, 9);
  pv.DrawFittedText(0, 0, 1, 1, "x", 0, 0, 1, 1, 0, -3);
  EXPECT_EQ(Total(P(16)), 0);
}

// The utility symbol is stored for every kind and whatever the switch for files, with its two
// line lengths in the float fields and its label point 3 style heights away on the plan's scale.
TEST_F(PreviewTarget, UtilitySymbolRecords) {
  output.Settings.PlanUtilities = false;
  cad::Output().SelectLayer(0, 9);
  // Style 47: height 2; the plan's HorzScale 0.5 gives D = 3.
  struct Case {
    const char* kind;
    double angle;
    int justification;
    double x2, y2;
  };
  const Case cases[] = {
      {"elem", 0, 0, 5023, 6005}, {"uzbr", 0, 2, 5017, 6005}, {"teren", 30, 0, 5020, 6008},
      {"uzbr", -45, 2, 5020, 6002}, {"", 0, 1, 5023, 6005},
  };
  for (const auto& c : cases) {
    Reset();
    planView.DrawUtilitySymbol(c.kind, 0, 1, 1, 1, "gaz %%c110", 5020, 6005, c.angle, 4, 2.5, c.justification, 47);
    const auto& l = Plan(9);
    ASSERT_EQ(l.TextCount, 1) << c.kind;
    EXPECT_EQ(Total(l), 1) << c.kind;
    const auto& r = l.Texts[0];
    EXPECT_EQ(r.Kind, cad::kUtilitySymbol);
    EXPECT_EQ(r.Justification, c.justification);
    EXPECT_EQ(r.Style, 47);
    EXPECT_EQ(r.Colour, 0);
    EXPECT_EQ(r.Height, 4);
    EXPECT_EQ(r.WidthFactor, 2.5);
    EXPECT_EQ(r.Angle, static_cast<float>(c.angle));
    EXPECT_EQ(r.X, 5020);
    EXPECT_EQ(r.Y, 6005);
    EXPECT_DOUBLE_EQ(r.X2, c.x2) << c.kind << " " << c.angle;
    EXPECT_DOUBLE_EQ(r.Y2, c.y2) << c.kind << " " << c.angle;
    EXPECT_EQ(r.Text, "gaz %%c110");
  }
}

// A block with a DXF copy is read once into the window's list and each insert names it by its
// index, scaled by the sheet's scales; kind 3 takes the vertical scale across unless variant B.
TEST_F(PreviewTarget, BlockInsertRecords) {
  WriteBlock("zasuwa.dxf",
             "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n0\n20\n0\n40\n1.5\n0\nENDSEC\n0\nEOF\n");
  pv.HorzScale = 1.0;
  pv.VertScale = 0.1;
  cad::Output().SelectLayer(0, 6);
  pv.InsertBlockFile(0, 0, 1, 0, "hydrant1", 330, 200, 10, 10);
  pv.InsertBlockFile(0, 0, 1, 3, "zasuwa", 340, 210, 10, 10);
  pv.InsertBlockFile(0, 0, 1, 1, "HYDRANT1", 350, 220, 20, 5);
  output.Settings.Variant = cad::TOutputVariant::B;
  pv.InsertBlockFile(0, 0, 1, 3, "zasuwa", 360, 230, 10, 10);
  ASSERT_EQ(pv.Blocks.size(), 2u);
  EXPECT_EQ(pv.Blocks[0].Name, "hydrant1");
  EXPECT_EQ(pv.Blocks[0].Entities.LineCount, 2);
  EXPECT_EQ(pv.Blocks[1].Entities.ArcCount, 1);
  const auto& l = P(6);
  ASSERT_EQ(l.InsertCount, 4);
  EXPECT_EQ(Total(l), 4);
  struct Expect {
    int block;
    double x, y;
    float xs, ys;
  };
  const Expect expected[] = {{0, 330, 200, 1, 10}, {1, 340, 210, 10, 10}, {0, 350, 220, 2, 5}, {1, 360, 230, 1, 10}};
  for (int i = 0; i < 4; ++i) {
    const auto& r = l.Inserts[i];
    EXPECT_EQ(r.Kind, cad::kInsert);
    EXPECT_EQ(r.ScaleMode, 10);
    EXPECT_EQ(r.BlockIndex, expected[i].block) << i;
    EXPECT_EQ(r.X, expected[i].x);
    EXPECT_EQ(r.Y, expected[i].y);
    EXPECT_EQ(r.X2, expected[i].x);
    EXPECT_EQ(r.Y2, expected[i].y);
    EXPECT_FLOAT_EQ(r.XScale, expected[i].xs) << i;
    EXPECT_FLOAT_EQ(r.YScale, expected[i].ys) << i;
    EXPECT_EQ(r.Rotation, 0);
  }
  // In preview the current layer stays where it was.
  EXPECT_EQ(output.CurrentLayer, 6);
}

// Without a usable DXF copy the preview shows a frame of the insert's size around the point with
// the block's name in it; a damaged copy never borrows another block of the list.
TEST_F(PreviewTarget, BlockPlaceholders) {
  WriteBlock("zepsuty.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n");  // cut short
  WriteBlock("zepsuty.dwg", "stand-in");
  ASSERT_TRUE(pv.LoadBlockDxf("hydrant1"));
  struct Case {
    cad::TOutputFormat format;
    const char* name;
  };
  const Case cases[] = {{cad::TOutputFormat::Mst, "brak"}, {cad::TOutputFormat::Scr1, "zepsuty"}};
  cad::Output().SelectLayer(0, 6);
  for (const auto& c : cases) {
    Reset();
    output.Settings.Format = c.format;
    pv.InsertBlockFile(0, 0, 1, 0, c.name, 100, 50, 10, 4);  // xs = 1, ys = 4
    const auto& l = P(6);
    EXPECT_EQ(l.InsertCount, 0) << c.name;
    ASSERT_EQ(l.LineCount, 4) << c.name;
    const double corners[4][4] = {{99.5, 48, 100.5, 48}, {100.5, 48, 100.5, 52}, {100.5, 52, 99.5, 52}, {99.5, 52, 99.5, 48}};
    for (int i = 0; i < 4; ++i) {
      const auto& r = l.Lines[i];
      EXPECT_EQ(r.Kind, cad::kLine);
      EXPECT_DOUBLE_EQ(r.X1, corners[i][0]) << c.name << i;
      EXPECT_DOUBLE_EQ(r.Y1, corners[i][1]) << c.name << i;
      EXPECT_DOUBLE_EQ(r.X2, corners[i][2]) << c.name << i;
      EXPECT_DOUBLE_EQ(r.Y2, corners[i][3]) << c.name << i;
      EXPECT_EQ(r.Width, 0);
      EXPECT_EQ(r.Colour, 0);
    }
    ASSERT_EQ(l.TextCount, 1);
    const auto& t = l.Texts[0];
    EXPECT_EQ(t.Text, c.name);
    EXPECT_EQ(t.Justification, 1);
    EXPECT_EQ(t.Style, 3);
    EXPECT_EQ(t.Height, 2);
    EXPECT_EQ(t.X, 100);
    EXPECT_EQ(t.Y, 50);
  }
  EXPECT_EQ(pv.Blocks.size(), 1u);
  // Neither a block file nor a copy: nothing at all (except MST, which names blocks it cannot see).
  Reset();
  output.Settings.Format = cad::TOutputFormat::Dxf;
  pv.InsertBlockFile(0, 0, 1, 0, "brak", 100, 50, 10, 4);
  EXPECT_EQ(Total(P(6)), 0);
}

// The title block on the profile sheet: its DXF copy as an insert of scale 1, or a frame of the
// configured room with the file it stands for named (no label for DXF). Nothing on the plan.
TEST_F(PreviewTarget, TitleBlockRecords) {
  cad::Output().SelectLayer(0, 15);
  pv.InsertProjectTitleBlock(0, 0, 0, "TABELKA", 410, 10);
  ASSERT_EQ(P(15, 0).InsertCount, 1);
  EXPECT_EQ(Total(P(15, 0)), 1);
  EXPECT_EQ(P(15, 0).Inserts[0].XScale, 1);
  EXPECT_EQ(P(15, 0).Inserts[0].YScale, 1);
  EXPECT_EQ(P(15, 0).Inserts[0].X, 410);
  EXPECT_EQ(pv.Blocks.at(P(15, 0).Inserts[0].BlockIndex).Name, "TABELKA");

  fs::remove(blocksFolder / "TABELKA.dxf");
  struct Case {
    cad::TOutputFormat format;
    std::string label;  // empty: no label
  };
  const Case cases[] = {
      {cad::TOutputFormat::Scr2, "Tabelka projektu: " + (blocksFolder / "TABELKA.dwg").string()},
      {cad::TOutputFormat::Cdl, "Tabelka projektu: " + (blocksFolder / "TABELKA.prt").string()},
      {cad::TOutputFormat::Mst, "Tabelka projektu: TABELKA"},
      {cad::TOutputFormat::Dxf, ""},
  };
  // FrameValues[6] of the shipped configuration: 190.
  const double left = 410 - 190 + 20;
  for (const auto& c : cases) {
    pv.Blocks.clear();
    Reset();
    output.Settings.Format = c.format;
    pv.InsertProjectTitleBlock(0, 0, 0, "TABELKA", 410, 10);
    const auto& l = P(15, 0);
    EXPECT_EQ(l.InsertCount, 0);
    ASSERT_EQ(l.LineCount, 4);
    EXPECT_EQ(l.Lines[0].X1, left);
    EXPECT_EQ(l.Lines[0].Y1, 10);
    EXPECT_EQ(l.Lines[0].X2, 410);
    EXPECT_EQ(l.Lines[1].Y2, 80);
    EXPECT_EQ(l.Lines[2].X2, left);
    EXPECT_EQ(l.Lines[3].Y2, 10);
    if (c.label.empty()) {
      EXPECT_EQ(l.TextCount, 0);
      continue;
    }
    ASSERT_EQ(l.TextCount, 1);
    const auto& t = l.Texts[0];
    EXPECT_EQ(t.Text, c.label);
    EXPECT_EQ(t.Justification, 0);
    EXPECT_EQ(t.Style, 3);
    EXPECT_EQ(t.Height, 3);
    EXPECT_EQ(t.X, left + 20);
    EXPECT_EQ(t.Y, 45);
  }
  ASSERT_TRUE(planView.EnsureEntryCount(1, 1));
  cad::Output().SelectLayer(0, 15);
  planView.InsertProjectTitleBlock(0, 1, 1, "TABELKA", 410, 10);
  EXPECT_EQ(Total(Plan(15)), 0);
}

}  // namespace
}  // namespace cadtest
