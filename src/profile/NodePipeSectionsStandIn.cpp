// MERGE POINT: a stand-in for the pipe-section operations, drawing the same primitives, so that the
// connection labels can be drawn and tested before those operations arrive. Delete at the merge.
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "profile/NodePipeSections.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace {
constexpr int kAxisLayer = 14;
}

// Draws nothing unless both the radius and the guard are positive. The circle radii go in as
// metres together with a rounded scale ratio (equal scales give 10), while the axis lines are
// converted to sheet millimetres here.
void DrawRoundSection(uint8_t mode, int group, int column, int restoreLayer, double x, double y, double radius,
                      double guard, double wall, double scaleB) {
  if (!(radius > 0) || !(guard > 0)) return;
  view::TFormView& v = Sheet().View;
  const int kind = static_cast<int>(std::lround(10 * scaleB / v.VertScale));
  v.DrawCircle(mode, group, column, x, y, 0, radius, kind);
  if (v.DetailLevel >= 2 && wall > 0) v.DrawCircle(mode, group, column, x, y, 0, radius + wall, kind);
  if (Sheet().Word(13) & 0x10) {
    cad::SelectDrawingLayer(mode, kAxisLayer);
    // The axis cross reaches 1.5 radii each way, each direction by its own scale: a 0.2 m radius
    // at scaleB 0.1 gives 3 mm on either side of x.
    v.DrawLine(mode, group, column, x - 1.5 * radius / scaleB, y, x + 1.5 * radius / scaleB, y, 0, 0);
    v.DrawLine(mode, group, column, x, y - 1.5 * radius / v.VertScale, x, y + 1.5 * radius / v.VertScale, 0, 0);
    // Without this, whatever the caller draws next would land on the axis layer.
    cad::SelectDrawingLayer(mode, restoreLayer);
  }
}

void DrawRectSection(uint8_t mode, int group, int column, int restoreLayer, double x, double y, double height,
                     double width, double scaleB) {
  view::TFormView& v = Sheet().View;
  // Half sizes in sheet millimetres: a 0.4 m width at scaleB 0.1 gives w = 2, a 0.6 m height at
  // VertScale 0.05 gives t = 6.
  const double w = width / 2 / scaleB, t = height / 2 / v.VertScale;
  const std::array<TTaggedPoint, 4> p{{{x - w, y - t}, {x + w, y - t}, {x + w, y + t}, {x - w, y + t}}};
  v.DrawPolyline(mode, group, column, 0, 1, p, 3, 0, 0);
  if (Sheet().Word(13) & 0x10) {
    cad::SelectDrawingLayer(mode, kAxisLayer);
    v.DrawLine(mode, group, column, x - w - 1, y, x + w + 1, y, 0, 0);
    v.DrawLine(mode, group, column, x, y - t - 1, x, y + t + 1, 0, 0);
    cad::SelectDrawingLayer(mode, restoreLayer);
  }
}

}  // namespace profile
