/*
 * Passes each drawing call of the sheet on to the target that Out() gives for the mode, with the
 * context of the entry (group, column), so callers use the same calls for the CAD file and the
 * preview. Little is decided here: calls that would draw nothing usable, such as a chain of one
 * vertex, a radius of zero or a block without its file, return silently before a target is asked
 * for. The remaining arguments go through unchanged.
 */
#include "view/FormView.h"

#include <algorithm>
#include <cmath>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "cad/DrawingTarget.h"

namespace view {

using cad::DrawCtx;

// Takes no group or column: the layer is chosen on the output, not on one entry of the display
// list.
void TFormView::SelectLayer(uint8_t mode, int n) { Out().SelectLayer(mode, n); }

void TFormView::DrawLine3D(uint8_t mode, int group, int column, double x1, double y1, double z1, double x2, double y2,
                           double z2, double width, int colour) {
  Out().Target(mode).Line3D(Ctx(group, column), x1, y1, z1, x2, y2, z2, width, colour);
}

void TFormView::DrawLine(uint8_t mode, int group, int column, double x1, double y1, double x2, double y2,
                         double width, int colour) {
  // A flat line is a 3D line with both heights 0, so a change in DrawLine3D reaches it too.
  DrawLine3D(mode, group, column, x1, y1, 0, x2, y2, 0, width, colour);
}

// The heights come last here, after the colour, while DrawLine3D has them beside x and y. All are
// plain numbers, so the compiler accepts a mixed-up order.
void TFormView::DrawRouteLine(uint8_t mode, int group, int column, double x1, double y1, double x2, double y2,
                              double width, int colour, long double z1, long double z2) {
  Out().Target(mode).RouteLine(Ctx(group, column), x1, y1, x2, y2, width, colour, z1, z2);
}

void TFormView::DrawPolyline(uint8_t mode, int group, int column, int hatch, int closed,
                             std::span<const TTaggedPoint> vertices, int n, int colour, double width) {
  // n is the index of the last vertex, not a count. With 5 vertices and n = 9 it becomes 4, and
  // the chain below takes 5. The size is cast before the subtraction so that an empty span gives
  // -1 and returns, where an unsigned size would wrap.
  n = std::min(n, static_cast<int>(vertices.size()) - 1);
  if (n < 1) return;
  const auto chain = vertices.first(static_cast<size_t>(n) + 1);
  Out().Target(mode).Polyline(Ctx(group, column), hatch, closed, chain, cad::FindExtremes(chain), colour,
                           width);
}

void TFormView::WritePolyline(uint8_t mode, int group, int column, int hatch, int closed,
                              std::span<const TTaggedPoint> vertices, int n, int minX, int minY, int maxX, int maxY,
                              int colour, double width) {
  n = std::min(n, static_cast<int>(vertices.size()) - 1);
  if (n < 1) return;
  const auto chain = vertices.first(static_cast<size_t>(n) + 1);
  // Tested against the clamped n: with n cut to 4, an extreme at index 7 is refused, and one bad
  // index has all four found again. Only the range is tested, not whether the vertex is the
  // extreme. Mind the order: the parameters run minX, minY, maxX, maxY, but TPolylineExtremes is
  // filled minX, maxX, minY, maxY.
  const auto in = [n](int i) { return i >= 0 && i <= n; };
  // Extremes that do not name vertices of the chain are found again rather than trusted.
  const cad::TPolylineExtremes e = (in(minX) && in(minY) && in(maxX) && in(maxY))
                                       ? cad::TPolylineExtremes{minX, maxX, minY, maxY}
                                       : cad::FindExtremes(chain);
  Out().Target(mode).Polyline(Ctx(group, column), hatch, closed, chain, e, colour, width);
}

// Corners are neither sorted nor checked here, nor in DrawBar and DrawSlantedBand; the target gets
// them as the caller gave them.
void TFormView::DrawSectionRectangle(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1,
                                     double x2, double y2) {
  Out().Target(mode).SectionRectangle(Ctx(group, column), hatch, kind, x1, y1, x2, y2);
}

void TFormView::DrawBar(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1, double x2,
                        double y2, double thickness, double step) {
  Out().Target(mode).Bar(Ctx(group, column), hatch, kind, x1, y1, x2, y2, thickness, step);
}

void TFormView::DrawSlantedBand(uint8_t mode, int group, int column, int hatch, int kind, double x1, double y1,
                                double x2, double y2, double width) {
  Out().Target(mode).SlantedBand(Ctx(group, column), hatch, kind, x1, y1, x2, y2, width);
}

void TFormView::DrawCircle(uint8_t mode, int group, int column, double x, double y, double z, double radius,
                           int scaleMode) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones;
  // radius <= 0 would let NaN through.
  if (!(radius > 0)) return;
  Out().Target(mode).Circle(Ctx(group, column), x, y, z, radius, scaleMode);
}

void TFormView::DrawArc(uint8_t mode, int group, int column, double x, double y, double z, double radius,
                        double /*reserved*/, double startAngle, double endAngle, int colour, double width,
                        uint8_t scaleMode) {
  // Same test as in DrawCircle. The unnamed parameter before the angles is ignored, but callers
  // must still pass it to keep the angles in place.
  if (!(radius > 0)) return;
  Out().Target(mode).Arc(Ctx(group, column), x, y, z, radius, startAngle, endAngle, colour, width, scaleMode);
}

void TFormView::DrawScaledArc(uint8_t mode, int group, int column, double startAngle, double x, double y,
                              double radius, double step, double divisorX, double divisorY, int sign) {
  // Only an exact zero stops the arc; a negative step goes on to the target.
  if (step == 0) return;
  Out().Target(mode).ScaledArc(Ctx(group, column), startAngle, x, y, radius, step, divisorX, divisorY, sign);
}

void TFormView::DrawStepArc(uint8_t mode, int group, int column, double startAngle, double x, double y, double radius,
                            double limit, double step, double enable, double divisorX, double divisorY, int sign) {
  // Here enable decides, not step as in DrawScaledArc. Any value but 0 draws, and the value itself
  // is passed on as well.
  if (enable == 0) return;
  Out().Target(mode).StepArc(Ctx(group, column), startAngle, x, y, radius, limit, step, enable, divisorX,
                          divisorY, sign);
}

void TFormView::DrawText(uint8_t mode, int group, int column, uint8_t convert, std::string_view text, double x,
                         double y, double height, int colour, int angle, int justification, int style) {
  // Asked before the arguments are gathered; it depends on the output, the style and the height,
  // not on the text, so an empty text is not stopped here.
  if (!cad::TextDrawable(Out(), style, height)) return;
  cad::TTextArgs t;
  t.Convert = convert;
  t.Text = text;
  t.X = x;
  t.Y = y;
  t.Height = height;
  t.Colour = colour;
  t.Angle = angle;
  t.Justification = justification;
  t.Style = style;
  Out().Target(mode).Text(Ctx(group, column), t);
}

void TFormView::DrawFittedText(uint8_t mode, int group, int column, int convert, std::string_view text, double x1,
                               double y1, double x2, double y2, double height, int style) {
  if (!cad::TextDrawable(Out(), style, height)) return;
  Out().Target(mode).FittedText(Ctx(group, column), convert, text, x1, y1, x2, y2, height, style);
}

// The convert argument is accepted but not passed on, so changing it has no effect on the symbol.
void TFormView::DrawUtilitySymbol(std::string_view kind, uint8_t mode, int group, int column, int /*convert*/,
                                  std::string_view text, double x, double y, double angle, double lengthAfter,
                                  double lengthBefore, int justification, int style) {
  Out().Target(mode).UtilitySymbol(Ctx(group, column), kind, text, x, y, angle, lengthAfter, lengthBefore,
                                justification, style);
}

void TFormView::InsertBlockFile(uint8_t mode, int group, int column, int scaleKind, std::string_view name, double x,
                                double y, double sx, double sy) {
  // Block names come from project data: only a bare name inside the blocks folder is looked up.
  if (!cad::IsBareBlockName(name)) return;
  const auto& out = Out();
  // Outside Mst the insert needs a file: the format's own or a .dxf copy, either one being enough.
  // The mode is not looked at, so a missing file drops the block from the preview as well as from
  // the drawing. For Mst the name goes to the target without this look.
  if (out.Settings.Format != cad::TOutputFormat::Mst) {
    const auto ext = cad::BlockFileExtension(out.Settings.Format);
    if (!std::filesystem::exists(out.BlockPath(name, ext)) && !std::filesystem::exists(out.BlockPath(name, ".dxf"))) {
      return;
    }
  }
  Out().Target(mode).InsertBlock(Ctx(group, column), scaleKind, name, x, y, sx, sy);
}

void TFormView::InsertProjectTitleBlock(uint8_t mode, int group, int column, std::string_view name, double x,
                                        double y) {
  // The name becomes part of a path below, so the check must stay ahead of BlockPath.
  if (!cad::IsBareBlockName(name)) return;
  const auto& out = Out();
  // Narrower than InsertBlockFile: only the Scr formats and Cdl need the file, and a .dxf copy
  // does not stand in for it. With other formats the target is called whether or not a file
  // exists.
  if (out.Settings.Scr() || out.Settings.Format == cad::TOutputFormat::Cdl) {
    if (!std::filesystem::exists(out.BlockPath(name, cad::BlockFileExtension(out.Settings.Format)))) return;
  }
  Out().Target(mode).InsertTitleBlock(Ctx(group, column), name, x, y);
}

}  // namespace view
