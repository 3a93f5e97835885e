// The display list's painter over a QPainter on an image: lines in their screen colours, a quarter
// arc on the side the sheet's counter-clockwise sweep puts it, a circle and a text, as the sheet
// window paints them.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <numbers>

#include "shell/qt/QtTestSupport.h"
#include "view/DisplayPainter.h"
#include "view/qt/PainterCanvas.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

// A 400 x 300 px plan sheet at 1 m per mm and 1 px per mm: world (x, y) at pixel (x, 300 - y).
struct Surface {
  view::TSheetTransform t;
  view::TPaintSettings s;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};

  Surface() {
    t.Plan = true;
    t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
    t.SheetXMin = 0;
    t.SheetXMax = kWidth;
    t.SheetYMin = 0;
    t.SheetYMax = kHeight;
    t.Zoom = 1;
    t.DrawingWidthPx = kWidth;
    t.DrawingHeightPx = kHeight;
    s.PaintWidth = kWidth;
    s.PaintHeight = kHeight;
    s.CurrentProject = 1;
    s.CurrentEntry = 1;
    image.fill(Qt::white);
  }
  // Colour of the pixel at (x, y) as 0xRRGGBB.
  uint32_t At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  // Pixels of the rectangle that are not white.
  int Inked(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) != 0xFFFFFF;
    return n;
  }
};

cad::TLineEntity Line(double x1, double y1, double x2, double y2, int32_t colour) {
  cad::TLineEntity l;
  l.X1 = x1;
  l.Y1 = y1;
  l.X2 = x2;
  l.Y2 = y2;
  l.Colour = colour;
  return l;
}

TEST(PainterCanvasTest, ShapesLandWhereTheSheetPutsThem) {
  Surface sf;
  {
    QPainter painter(&sf.image);
    view::qt::PainterCanvas canvas(painter, QFont("DejaVu Sans"));
    view::TDisplayPainter p(sf.t, sf.s, canvas, sf.t.PanY);
    p.PaintLine(Line(20, 250, 180, 250, 1), 1, 0);  // colour 1: red, at pixel row 50
    p.PaintLine(Line(20, 200, 180, 200, 5), 1, 0);  // colour 5: blue, at pixel row 100
    // A quarter arc about (300, 200) of radius 50 from 0 to 90 degrees: up and to the right.
    cad::TArcEntity arc;
    arc.Kind = cad::kArc;
    arc.X = 300;
    arc.Y = 200;
    arc.Radius = 50;
    arc.StartAngle = 0;
    arc.EndAngle = std::numbers::pi / 2;
    arc.Colour = 3;
    p.PaintCircle(arc, 1, 0);
    cad::TArcEntity circle;
    circle.Kind = cad::kCircle;
    circle.X = 300;
    circle.Y = 60;
    circle.Radius = 30;
    circle.Colour = 1;
    p.PaintCircle(circle, 1, 0);
    cad::Entycja5 text;
    text.Kind = cad::kText;
    text.Height = 12;
    text.X = 30;
    text.Y = 60;
    text.X2 = 130;
    text.Y2 = 60;
    text.Text = "Ł-12.50";
    text.Colour = 7;
    p.PaintText(text, 1, 0);
  }
  sf.image.save(QString::fromStdString((qttest::ScreensFolder() / "painter-canvas.png").string()));
  EXPECT_EQ(sf.At(100, 50), 0xFF0000u);
  EXPECT_EQ(sf.At(100, 100), 0x0000FFu);
  EXPECT_EQ(sf.At(10, 50), 0xFFFFFFu);  // the line starts at x 20
  // The arc sweeps the upper right quarter of its circle, nothing of the others.
  EXPECT_GT(sf.Inked(301, 48, 352, 99), 20);
  EXPECT_EQ(sf.Inked(248, 101, 299, 152), 0);
  EXPECT_EQ(sf.Inked(301, 101, 352, 152), 0);
  // The circle's outline, not its inside.
  EXPECT_GT(sf.Inked(268, 208, 332, 272), 40);
  EXPECT_EQ(sf.Inked(290, 230, 310, 250), 0);
  // The text stands on its base line at y 240 and goes up from it.
  EXPECT_GT(sf.Inked(30, 215, 140, 240), 20);
  EXPECT_EQ(sf.Inked(0, 245, 150, 299), 0);
}

// Dashes keep in step with where each shape starts, not where the surface's edge cuts it: lines,
// arcs, circles, rectangles and outlines reaching beyond the edge, painted again one pan further,
// give the same pixels moved by the pan, for every pattern and pen width, but for the pixel or two
// in which the paint engine draws a line the edge cuts (as it does a solid one); dashes the engine
// starts anew at the edge differ by hundreds. A dashed line is inked about two thirds of its length.
TEST(PainterCanvasTest, LaidDashesMoveWithThePan) {
  const auto paint = [](QImage& image, int dx, view::TPenStyle style, int width) {
    image.fill(Qt::white);
    QPainter painter(&image);
    view::qt::PainterCanvas canvas(painter, QFont("DejaVu Sans"));
    canvas.LayDashes();
    canvas.SetPen({0x000000, width, style});
    const view::TPixelSegment lines[] = {{{-75 + dx, 40}, {450 + dx, 261}}, {{410 + dx, 10}, {-33 + dx, 290}}};
    canvas.Lines(lines);
    canvas.Arc(-120 + dx, 60, 180 + dx, 280, {180 + dx, 170}, {30 + dx, 60});
    canvas.Ellipse(-40 + dx, 120, 60 + dx, 220);
    canvas.Rectangle(-30 + dx, 20, 200 + dx, 100);
    const view::TPixelPoint outline[] = {{-60 + dx, 150}, {120 + dx, 160}, {100 + dx, 290}};
    canvas.Polyline(outline);
  };
  const auto moved = [&](view::TPenStyle style, int width) {
    QImage here(kWidth, kHeight, QImage::Format_RGB32), there(kWidth, kHeight, QImage::Format_RGB32);
    paint(here, 0, style, width);
    paint(there, 17, style, width);
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x + 17 < kWidth; ++x) differ += here.pixel(x, y) != there.pixel(x + 17, y);
    return differ;
  };
  for (int width : {0, 2}) {
    const int solid = moved(view::TPenStyle::Solid, width);
    EXPECT_LE(solid, 3) << width;
    for (view::TPenStyle style : {view::TPenStyle::Dashed, view::TPenStyle::Dotted, view::TPenStyle::DashDot})
      EXPECT_LE(moved(style, width), solid) << "style " << int(style) << " width " << width;
  }
  Surface sf;
  {
    QPainter painter(&sf.image);
    view::qt::PainterCanvas canvas(painter, QFont("DejaVu Sans"));
    canvas.LayDashes();
    canvas.SetPen({0x000000, 0, view::TPenStyle::Dashed});
    const view::TPixelSegment line[] = {{{0, 50}, {300, 50}}};
    canvas.Lines(line);
  }
  EXPECT_NEAR(sf.Inked(0, 50, 299, 50), 200, 2);
  EXPECT_EQ(sf.At(4, 50), 0xFFFFFFu) << "the first gap";
}

}  // namespace
