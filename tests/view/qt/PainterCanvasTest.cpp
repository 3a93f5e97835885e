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

}  // namespace
