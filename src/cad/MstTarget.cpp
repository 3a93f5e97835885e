/*
 * Turns the primitives of a drawing into command lines of a MicroStation file. The drawing calls
 * build a line from their numbers and pass it to Write, so the order of calls is the order in the
 * file. Variant A or B decides the command letters, the mark between x and y and the place of a
 * text, and A() is asked wherever the two differ. Layers and hatches are written by
 * WriteDefinitions and referred to by number afterwards. Outlines and route segments end in
 * ThinLine, while closed polylines take their fill from FillFields.
 */
#include "cad/MstTarget.h"

#include <cmath>
#include <cstdlib>

#include "cad/CadText.h"
#include "cad/ScriptFormat.h"
#include "data/NumberText.h"
#include "platform/text/CodePage.h"

namespace cad {
namespace {

std::string F3(double v) { return FormatFixedDot(v, 3); }

}  // namespace

std::string MstTarget::Pt(double x, double y) const { return F3(x) + (A() ? " " : ",") + F3(y); }

void MstTarget::WritePreamble() {}
void MstTarget::WriteClosing() {}

void MstTarget::WriteDefinitions(int) {
  const auto& cfg = Config();
  const auto& set = Settings();
  // One line per layer whatever its name: the reader numbers the layers by their lines.
  for (int i = 1; i <= 28; ++i) {
    const auto& layer = cfg.LayerTable[i];
    // An empty line type would leave the field after _Line blank, so CONTINUOUS stands in for it.
    const std::string lineType = layer.LineType.empty() ? std::string("CONTINUOUS") : layer.LineType;
    Write("_layer " + EscapeCadName(layer.Name, set.Format) +
          (set.OneColour ? std::string(" _color 0") : " _color " + FormatInt(layer.Colour)) + " _Line " +
          EscapeCadName(lineType, set.Format));
  }
  // A smaller scale draws a denser hatch: a stored scale of 10 is written as 2 at density 1 and as
  // 0.5 at density 2, and stays 10 at other densities.
  const double divisor = set.HatchDensity == 1 ? 5 : set.HatchDensity == 2 ? 20 : 1;
  for (int i = 1; i <= 28; ++i) {
    const auto& hatch = cfg.HatchTable[i];
    const std::string pattern =
        EscapeCadName(PrepareCadText(hatch.Pattern, set.NoPolishLetters, set.Format, set.Variant), set.Format);
    // A hatch line carries its own number, so leaving one out does not shift the others, as it
    // would with layers.
    if (pattern.empty()) continue;
    Write("_hatch " + FormatInt(i) + " " + pattern + " " + FormatFixedDot(data::StoredDrawingNumber(hatch.Angle), 2) + " " +
          FormatFixedDot(data::StoredDrawingNumber(hatch.Scale) / divisor, 4));
  }
}

void MstTarget::WriteLayerLine(int n) {
  // The range is tested before the table is read. A number outside 1 to 28, or a layer whose On is
  // not positive, is written as layer 0.
  const bool on = n > 0 && n <= 28 && Config().LayerTable[n].On > 0;
  Write(std::string(A() ? "V " : "SW ") + (on ? FormatInt(n) : std::string("0")));
}

void MstTarget::ThinLine(double x1, double y1, double x2, double y2) {
  // In variant B the L command has three fill fields before its points, and an open line fills
  // them with zeros.
  Write(std::string(A() ? "L " : "L 0 0 0 ") + Pt(x1, y1) + " " + Pt(x2, y2));
}

void MstTarget::DrawOutline(const DrawCtx&, const std::array<TTaggedPoint, 4>& k, double, int) {
  // The remainder brings the last line back to the first corner: the four lines end at corners 1,
  // 2, 3 and 0.
  for (int i = 0; i < 4; ++i) ThinLine(k[i].X, k[i].Y, k[(i + 1) % 4].X, k[(i + 1) % 4].Y);
}

void MstTarget::WriteSegment(const DrawCtx&, double x1, double y1, double x2, double y2, double) {
  ThinLine(x1, y1, x2, y2);
}

void MstTarget::WriteRouteSegment(const DrawCtx&, double x1, double y1, double x2, double y2, double, int,
                                  long double, long double) {
  ThinLine(x1, y1, x2, y2);
}

std::string MstTarget::FillFields(int hatch) const {
  const auto& set = Settings();
  // The limit of 28 has to be tested before the table is indexed. A negative hatch looks up the
  // pattern of its absolute value.
  const bool fill = set.SectionMode != TSectionMode::Empty && hatch != 0 && std::abs(hatch) <= 28 &&
                    !Config().HatchTable[std::abs(hatch)].Pattern.empty();
  // The first field stays 1 without a fill, because the shape is still closed.
  if (!fill) return "1 0 0 ";
  // The hatch keeps its sign here: -3 in hatched mode gives "1 1 -3 ".
  return set.SectionMode == TSectionMode::Filled ? "1 1 0 " : "1 1 " + FormatInt(hatch) + " ";
}

void MstTarget::Polyline(const DrawCtx&, int hatch, int closed, std::span<const TTaggedPoint> v,
                         const TPolylineExtremes&, int colour, double) {
  if (colour < 0 || v.size() < 2) return;
  // n is the index of the last vertex, not the number of vertices; join takes both of its ends
  // inclusively.
  const int n = static_cast<int>(v.size()) - 1;
  const bool isClosed = closed == 1 || closed == -1;
  const auto join = [&](int a, int b) {
    std::string s = Pt(v[a].X, v[a].Y);
    for (int i = a + 1; i <= b; ++i) s += " " + Pt(v[i].X, v[i].Y);
    return s;
  };
  const std::string firstPoint = Pt(v[0].X, v[0].Y);

  // Variant B puts the whole chain on one line however long it is, and closes it by repeating the
  // first point.
  if (!A()) {
    const std::string all = join(0, n);
    Write(isClosed ? "L " + FillFields(hatch) + all + " " + firstPoint : "L 0 0 0 " + all);
    return;
  }

  if (isClosed && n >= 100) {
    // Variant A has no continued line and takes at most 101 vertices in one: a longer outline is
    // written as open pieces that run round back to the first vertex, so the pieces join into the
    // one outline; its fill cannot be given.
    std::vector<TTaggedPoint> ring(v.begin(), v.end());
    // With the first vertex added again the closing edge is an ordinary one, and the last index
    // rises from n to n + 1, which is what ChainPieces is given.
    ring.push_back(v[0]);
    for (const auto& [a, b] : ChainPieces(n + 1)) {
      std::string line = "S 0 0 0 " + Pt(ring[a].X, ring[a].Y);
      for (int i = a + 1; i <= b; ++i) line += " " + Pt(ring[i].X, ring[i].Y);
      Write(line);
    }
    return;
  }
  const auto pieces = ChainPieces(n);
  for (size_t k = 0; k < pieces.size(); ++k) {
    const auto [a, b] = pieces[k];
    // A closed outline comes here with n at most 99, that is 100 vertices, so the repeated first
    // point brings it to the 101 a line can take.
    if (isClosed && k + 1 == pieces.size()) {
      Write("S " + FillFields(hatch) + join(a, b) + " " + firstPoint);
    } else {
      Write("S 0 0 0 " + join(a, b));
    }
  }
}

void MstTarget::SectionRectangle(const DrawCtx&, int hatch, int, double x1, double y1, double x2, double y2) {
  const auto& set = Settings();
  std::string prefix = "P 0 0 ";
  // A hatch number whose pattern is empty (or out of the table) gives no fill, as for polygons.
  if (hatch != 0 && std::abs(hatch) <= 28 && !Config().HatchTable[std::abs(hatch)].Pattern.empty()) {
    if (set.SectionMode == TSectionMode::Filled) prefix = "P 1 0 ";
    if (set.SectionMode == TSectionMode::Hatched) prefix = "P 1 " + FormatInt(hatch) + " ";
  }
  // The rectangle is given by the two ends of its y1 edge and a signed height: x from 0 to 10 and
  // y from 2 to 5 give the points (0, 2) and (10, 2) and the height 3.
  Write(prefix + Pt(x1, y1) + " " + Pt(x2, y1) + " " + F3(y2 - y1));
}

void MstTarget::Circle(const DrawCtx& c, double x, double y, double, double radius, int scaleMode) {
  const auto [dh, dv] = CircleDivisors(c.Scales, scaleMode);
  // With unequal divisors the circle becomes an ellipse, given by both ends of its vertical axis
  // and the right end of the horizontal one. Radius 10 about (0, 0) with dh 2 and dv 1 gives (0,
  // -10), (0, 10) and (5, 0).
  if (dh == dv) {
    Write("O " + Pt(x, y) + " " + F3(radius / dv));
  } else {
    Write("E " + Pt(x, y - radius / dv) + " " + Pt(x, y + radius / dv) + " " + Pt(x + radius / dh, y));
  }
}

void MstTarget::Arc(const DrawCtx& c, double x, double y, double, double radius, double startAngle, double endAngle,
                    int colour, double width, uint8_t) {
  if (colour < 0) return;
  // The arc is written as an open chain of points without a fill; fewer than two points make no
  // line and are dropped.
  const auto v = ArcVertices(x, y, radius, startAngle, endAngle);
  if (v.size() >= 2) PolylineOf(c, 0, 0, v, colour, width);
}

void MstTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  if (t.Colour < 0) return;
  const std::string head = "T " + FormatInt(t.Justification) + " " + TextHeightText(out_, c.Scales, t.Height, t.Style, true) +
                           " " + TextWidthText(out_, t.Style) + " ";
  const std::string text = FileText(out_, t.Text, t.Convert);
  // The single point is written twice, where FittedText has its two different points, so both
  // kinds of text have the same fields. In variant B the comma keeps a point in one field, which
  // the count of three after the text relies on.
  const std::string p = Pt(t.X, t.Y);
  const std::string angle = FormatInt(t.Angle);
  // Variant B: the text between the fields, its blanks kept; the reader takes the four fields
  // before it and the three after it.
  Write(A() ? head + p + " " + p + " " + angle + " " + text : head + text + " " + p + " " + p + " " + angle);
}

void MstTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2,
                           double y2, double height, int style) {
  const std::string head =
      "T 5 " + TextHeightText(out_, c.Scales, height, style, false) + " " + TextWidthText(out_, style) + " ";
  const std::string body = FileText(out_, text, convert == 1 ? 1 : 0);
  const std::string points = Pt(x1, y1) + " " + Pt(x2, y2);
  Write(A() ? head + points + " 0 " + body : head + body + " " + points + " 0");
}

void MstTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                            double sy) {
  const auto [xs, ys] = InsertScales(c, scaleKind, sx, sy);
  // The layer is selected before the insert line is written, and the one used before is not put
  // back here.
  SelectLayer(out_, 0);
  const std::string safe = EscapeCadName(name, Settings().Format);
  if (A()) {
    // Variant A takes the block name last, cut to 6 and then in capitals: "studnia1" becomes
    // "STUDNI".
    Write("I " + FormatFixedDot4(x) + " " + FormatFixedDot4(y) + " " + FormatFixedDot(xs, 2) + " " +
          FormatFixedDot(ys, 2) + " " + text::PolishUpper(text::Utf8Truncate(safe, 6)));
  } else {
    Write("I " + safe + " " + FormatFixedDot4(x) + "," + FormatFixedDot4(y) + Real23Field(xs) + Real23Field(ys));
  }
}

void MstTarget::InsertTitleBlock(const DrawCtx&, std::string_view name, double x, double y) {
  const std::string safe = EscapeCadName(name, Settings().Format);
  // The scale is fixed at 1 and the current layer is kept, unlike in InsertBlock.
  Write("I " + FormatFixedDot4(x) + " " + FormatFixedDot4(y) + " 1 1 " + text::PolishUpper(text::Utf8Truncate(safe, 6)));
}

}  // namespace cad
