/*
 * Turns drawing calls into the text records of a CDL file. Shapes without a record of their own
 * are broken down: outlines, polylines and section rectangles into single lines, arcs into a chain
 * of vertices. Both text methods convert and measure their text first and then share one writer
 * for the font, attribute and text lines. Colour and layer number come from the layer that is
 * current when a record is written, so the layer has to be selected before the drawing call.
 */
#include "cad/CdlTarget.h"

#include <cmath>

#include "cad/CadText.h"
#include "cad/ScriptFormat.h"
#include "data/NumberText.h"

namespace cad {
namespace {

// The decimal sign must be a point, because a comma would split the number into two fields.
std::string F6(double v) { return FormatFixedDot(v, 6); }
// A point with its z: x ", " y ", 0.000000".
std::string Q(double x, double y) { return F6(x) + ", " + F6(y) + ", 0.000000"; }

}  // namespace

void CdlTarget::WritePreamble() { Write("POS     0.000000, 0.000000, 0.000000"); }
// Nothing to define ahead: each entity record carries its own colour and layer number, and
// WriteText writes the font before each text.
void CdlTarget::WriteDefinitions(int) {}
void CdlTarget::WriteClosing() {}

// With colour 3 on layer 5 the result is ", 1,3,5".
std::string CdlTarget::LayerFields() const {
  return ", 1," + FormatInt(CurrentLayerEntry().Colour) + "," + FormatInt(out_.CurrentLayer);
}

// The pen width goes out in hundredths without decimals: a stroke of 0.25 is written as 25.
void CdlTarget::LineRecord(double x1, double y1, double x2, double y2, double stroke) {
  Write("LINE    " + Q(x1, y1) + ", " + Q(x2, y2) + LayerFields() + ",1," + FormatFixedDot(stroke * 100, 0) + ",1, 0");
}

// The modulo joins the last corner back to the first. The call's colour is not used; the records
// take the layer's.
void CdlTarget::DrawOutline(const DrawCtx&, const std::array<TTaggedPoint, 4>& k, double stroke, int) {
  for (int i = 0; i < 4; ++i) LineRecord(k[i].X, k[i].Y, k[(i + 1) % 4].X, k[(i + 1) % 4].Y, stroke);
}

void CdlTarget::WriteSegment(const DrawCtx&, double x1, double y1, double x2, double y2, double stroke) {
  LineRecord(x1, y1, x2, y2, stroke);
}

// The colour and the two levels are dropped, as Q writes every z as zero.
void CdlTarget::WriteRouteSegment(const DrawCtx&, double x1, double y1, double x2, double y2, double stroke, int,
                                  long double, long double) {
  LineRecord(x1, y1, x2, y2, stroke);
}

void CdlTarget::Polyline(const DrawCtx& c, int, int closed, std::span<const TTaggedPoint> v, const TPolylineExtremes&,
                         int colour, double) {
  // A negative colour means the shape is not drawn.
  if (colour < 0 || v.size() < 2) return;
  // CDL has no polyline: one line per edge, of the layer's weight.
  for (size_t i = 0; i + 1 < v.size(); ++i) Line3D(c, v[i].X, v[i].Y, 0, v[i + 1].X, v[i + 1].Y, 0, 0, 0);
  // Both 1 and -1 mean closed, and the vertex list does not repeat its first point, so the last
  // edge is added here.
  if (closed == 1 || closed == -1) Line3D(c, v.back().X, v.back().Y, 0, v[0].X, v[0].Y, 0, 0, 0);
}

void CdlTarget::SectionRectangle(const DrawCtx& c, int, int, double x1, double y1, double x2, double y2) {
  Line3D(c, x1, y1, 0, x2, y1, 0, 0, 0);
  Line3D(c, x2, y1, 0, x2, y2, 0, 0, 0);
  Line3D(c, x2, y2, 0, x1, y2, 0, 0, 0);
  Line3D(c, x1, y2, 0, x1, y1, 0, 0, 0);
}

void CdlTarget::Circle(const DrawCtx& c, double x, double y, double, double radius, int scaleMode) {
  // The radius is divided separately for each axis. Radius 200 with divisors 100 and 50 gives an
  // ellipse with radii 2 and 4; equal divisors give a circle.
  const auto [dh, dv] = CircleDivisors(c.Scales, scaleMode);
  if (dh == dv) {
    Write("CIRCLE  " + Q(x, y) + ", " + F6(radius / dv) + LayerFields() + ",1,1,1,1, 0");
  } else {
    Write("ELLIPSE " + Q(x, y) + ", " + F6(radius / dh) + ", " + F6(radius / dv) + ", 0" + LayerFields() +
          ",1,1,1,1, 0");
  }
}

void CdlTarget::Arc(const DrawCtx& c, double x, double y, double, double radius, double startAngle, double endAngle,
                    int colour, double width, uint8_t) {
  if (colour < 0) return;
  // The arc is written as an open chain of straight edges; fewer than two vertices would leave no
  // edge to draw.
  const auto v = ArcVertices(x, y, radius, startAngle, endAngle);
  if (v.size() >= 2) PolylineOf(c, 0, 0, v, colour, width);
}

void CdlTarget::WriteText(int style, double angle, double attribWidth, const std::string& heightText, double qx,
                          double qy, const std::string& cp852Text) {
  // The font and attribute lines come first because they set up the text record that follows.
  out_.WriteCdlFont(1, style);
  Write("ATTRIB  90.000000, " + F6(angle) + ", " + F6(attribWidth) + ", " + heightText + ", 0.020000,");
  // The text stands behind its length, so commas and blanks in it are data; its bytes are code
  // page 852, one per character.
  File().WriteRawLine("TEXT    " + Q(qx, qy) + ", #," + std::to_string(cp852Text.size()) + "," + cp852Text + ",1," +
                      FormatInt(CurrentLayerEntry().Colour) + "," + FormatInt(out_.CurrentLayer) + ",1,1,1,1, 0");
}

void CdlTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  if (t.Colour < 0) return;
  const std::string heightText = TextHeightText(out_, c.Scales, t.Height, t.Style, true);
  // The height is read back from its written form, so the widths below agree with the height that
  // stands in the file.
  const double hc = ParseLeadingFloat(heightText);
  const double w = Config().TextStyles[t.Style].WidthFactor;
  const std::string text = ConvertToCp852(FileText(out_, t.Text, t.Convert));
  // Estimated length of the text; size() counts characters only because the text is already one
  // byte per character. Ten characters of height 2.5 and width factor 0.8 give 20, so centred text
  // moves back 10 and right-justified text 18.
  const double e = static_cast<double>(text.size()) * hc * w;
  // The record gives the start of the text: right and centre justification move it back.
  const double back = t.Justification == 2 ? 0.9 * e : t.Justification == 1 ? 0.5 * e : 0;
  // Horizontal text is moved back along x, text at any other angle along y.
  const double qx = t.Angle == 0 ? t.X - back : t.X;
  const double qy = t.Angle == 0 ? t.Y : t.Y - back;
  WriteText(t.Style, t.Angle, hc * w * 0.85, heightText, qx, qy, text);
}

void CdlTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2,
                           double, double height, int style) {
  const std::string heightText = TextHeightText(out_, c.Scales, height, style, false);
  const double hc = ParseLeadingFloat(heightText);
  const std::string body = ConvertToCp852(FileText(out_, text, convert == 1 ? 1 : 0));
  // An empty text has nothing to fit (and no width per character).
  if (body.empty()) return;
  const double l = static_cast<double>(body.size());
  // Both branches come to the available width per character, 60 / 12 = 5 for twelve characters
  // over 60 units; the test only avoids dividing by a zero height.
  const double perChar = hc != 0 ? hc * ((x2 - x1) / l / hc) : (x2 - x1) / l;
  WriteText(style, 0, perChar * 0.85, heightText, x1, y1, body);
}

void CdlTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                            double sy) {
  // The record has room for one scale, so the vertical one is used for both directions.
  const auto ys = InsertScales(c, scaleKind, sx, sy).second;
  // Blocks go on layer 0, and the former layer is not selected again here, so later calls must
  // choose their own.
  SelectLayer(out_, 0);
  Write("DRAWING " + EscapeCadPath(out_.BlockPath(name, ".prt").string(), TOutputFormat::Cdl, false) + ", " +
        FormatFixedDot(ys, 2) + ", 0, " + Q(x, y));
}

// A title block is placed at scale 1 and leaves the current layer alone.
void CdlTarget::InsertTitleBlock(const DrawCtx&, std::string_view name, double x, double y) {
  Write("DRAWING " + EscapeCadPath(out_.BlockPath(name, ".prt").string(), TOutputFormat::Cdl, false) + ", 1, 0, " +
        Q(x, y));
}

}  // namespace cad
