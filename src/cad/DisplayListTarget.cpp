/*
 * Records drawing calls as entities in a preview sheet instead of writing them to a file. A method
 * finds the list for the call's group, column and current layer, builds any vertices or text,
 * takes a record from the list and fills it in. If the layer is not there or no record can be had,
 * the element is left out and drawing goes on; memory trouble while building is reported through
 * the output's messages. Long polylines are split over several records, and a block without a
 * usable DXF copy is replaced by a box drawn with the line and text methods of the same target.
 */
#include "cad/DisplayListTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "cad/PreviewSheet.h"
#include "data/NumberText.h"
#include "data/DrawingConfig.h"

namespace cad {
namespace {


// The entities of entry (group, column) on the current layer; nullptr when the drivers did not
// size that entry or layer, and nothing is recorded then.
WarstwaEntycji* Layer(const DrawCtx& c) {
  return c.Sheet ? c.Sheet->LayerRecord(c.Group, c.Column, c.Out.CurrentLayer) : nullptr;
}

// Pen weight of the current layer; a number outside the table takes the weight of layer 0, so the
// table must not be empty.
double LayerWeight(const TDrawingOutput& out) {
  const auto& table = out.Config().LayerTable;
  const int layer = out.CurrentLayer;
  return table[(layer >= 0 && layer < static_cast<int>(table.size())) ? layer : 0].Weight;
}

// Vertex lists and texts are built before their record is taken, so that a record is never left
// stored without them; building them can fail like the growth of a list.
template <class Build>
bool Built(ui::Messages& found, Build build, const char* warning) {
  // Only a failed allocation becomes a warning and a false result; any other exception goes on to
  // the caller.
  try {
    build();
    return true;
  } catch (const std::bad_alloc&) {
    found.push_back(ui::Message::Hint(ui::kHintWarning, warning));
    return false;
  }
}
constexpr const char* kPolylineWarning = "Wystąpił problem z przydziałem pamięci dla podglądu profilu (2).";
constexpr const char* kTextWarning = "Wystąpił problem z przydziałem pamięci dla podglądu profilu (5).";

// Tells whether all four indexes point into a list of count vertices, so that they can be stored
// without a new search.
bool Names(const TPolylineExtremes& e, size_t count) {
  const auto in = [count](int i) { return i >= 0 && static_cast<size_t>(i) < count; };
  return in(e.MinX) && in(e.MaxX) && in(e.MinY) && in(e.MaxY);
}

// Stores one polyline of limited length. The order matters: the copy of the vertices and the
// extremes are ready before the list grows, and after that nothing can fail, so a stored record is
// always complete.
bool AppendOneRecord(ui::Messages& found, WarstwaEntycji& layer, std::span<const TDisplayVertex> chunk, bool closed, float width,
                     int32_t colour, const TPolylineExtremes* given) {
  std::vector<TDisplayVertex> vertices;
  if (!Built(found, [&] { vertices.assign(chunk.begin(), chunk.end()); }, kPolylineWarning)) return false;
  // The indexes count from the start of this chunk. Ones that are absent or out of range are
  // replaced by a search.
  const TPolylineExtremes e = (given && Names(*given, chunk.size())) ? *given : FindExtremes(chunk);
  Entycja2* r = GrowPolylineList(layer, found);
  if (!r) return false;
  r->Kind = kPolyline;
  r->Closed = closed ? 1 : 0;
  // The record holds 16-bit indexes, so kMaxRecordVertices must not go above 32768, which has
  // 32767 as its last index.
  r->MinXIndex = static_cast<int16_t>(e.MinX);
  r->MaxXIndex = static_cast<int16_t>(e.MaxX);
  r->MinYIndex = static_cast<int16_t>(e.MinY);
  r->MaxYIndex = static_cast<int16_t>(e.MaxY);
  r->Width = width;
  r->Colour = colour;
  r->Vertices = std::move(vertices);
  return true;
}

// The error code form does not throw on a file system error; it answers false, and the block is
// then drawn as a box.
bool HasDxfCopy(const TDrawingOutput& out, std::string_view name) {
  std::error_code ec;
  return std::filesystem::exists(out.BlockPath(name, ".dxf"), ec);
}

}  // namespace

// Returns false for fewer than two vertices or when a record could not be stored. In a split
// polyline the pieces stored before the failure stay in the layer.
bool AppendPolylineRecords(ui::Messages& found, WarstwaEntycji& layer, std::span<const TDisplayVertex> vertices, bool closed, float width,
                           int32_t colour, const TPolylineExtremes* extremes) {
  if (vertices.size() < 2) return false;
  // A polyline that fits in one record keeps its closed flag and the caller's extremes.
  if (vertices.size() <= kMaxRecordVertices) return AppendOneRecord(found, layer, vertices, closed, width, colour, extremes);
  std::vector<TDisplayVertex> ring;
  std::span<const TDisplayVertex> chain = vertices;
  // Pieces of a closed shape cannot be closed themselves, as each would get an edge across the
  // shape. The first vertex is repeated at the end instead, and the chain is drawn open.
  if (closed) {
    if (!Built(
            found,
            [&] {
              ring.reserve(vertices.size() + 1);
              ring.assign(vertices.begin(), vertices.end());
              ring.push_back(vertices.front());
            },
            kPolylineWarning)) {
      return false;
    }
    chain = ring;
  }
  // Neighbouring pieces share a vertex, so no edge is lost between them. With a limit of 4, eight
  // vertices give 0-3, 3-6 and 6-7. The limit must be at least 2, or start would never advance.
  for (size_t start = 0; start + 1 < chain.size();) {
    const size_t end = std::min(start + kMaxRecordVertices - 1, chain.size() - 1);
    // The caller's extremes index the whole list and do not fit a piece, so none are passed on and
    // each piece finds its own.
    if (!AppendOneRecord(found, layer, chain.subspan(start, end - start + 1), false, width, colour, nullptr)) return false;
    start = end;
  }
  return true;
}

// A negative number selects the same layer as its positive value.
void DisplayListTarget::SelectLayer(TDrawingOutput& out, int n) { out.CurrentLayer = std::abs(n); }

void DisplayListTarget::Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2,
                               double width, int colour) {
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  TLineEntity* r = GrowLineList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kLine;
  // Stored as given, with 0 and negative values kept, while Polyline stores a width that is
  // already resolved.
  r->Width = static_cast<float>(width);
  r->Colour = colour;
  r->X1 = x1;
  r->Y1 = y1;
  r->Z1 = z1;
  r->X2 = x2;
  r->Y2 = y2;
  r->Z2 = z2;
}

void DisplayListTarget::RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width,
                                  int colour, long double z1, long double z2) {
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  const double fromDiameter = c.Out.AuxProfileThickness();
  // A thickness of zero or more from the output, zero included, takes the place of the call's
  // width; a negative one means there is none.
  const double thickness = fromDiameter >= 0 ? fromDiameter : width;
  EntycjaTr* r = GrowTrList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kRouteLine;
  // The levels arrive as long double and are narrowed to the double of the record.
  r->Points[0] = {x1, y1, static_cast<double>(z1)};
  r->Points[1] = {x2, y2, static_cast<double>(z2)};
  r->Width = static_cast<float>(thickness);
  r->Colour = colour;
}

void DisplayListTarget::Polyline(const DrawCtx& c, int /*hatch*/, int closed, std::span<const TTaggedPoint> vertices,
                                 const TPolylineExtremes& extremes, int colour, double width) {
  if (vertices.size() < 2) return;
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  std::vector<TDisplayVertex> v;
  // The copy is made before AppendPolylineRecords is called, so running out of memory here leaves
  // the layer unchanged.
  if (!Built(
          c.Out.Found,
          [&] {
            v.resize(vertices.size());
            for (size_t i = 0; i < vertices.size(); ++i) {
              v[i].X = vertices[i].X;
              v[i].Y = vertices[i].Y;
              v[i].Tag = vertices[i].Tag;
              v[i].Extra = vertices[i].Extra;
            }
          },
          kPolylineWarning)) {
    return;
  }
  // Zero and negative widths both fall back to the layer's weight.
  const double stroke = width > 0 ? width : LayerWeight(c.Out);
  // The result can be ignored: failures have already been put among the messages, and the drawing
  // goes on without the polyline.
  AppendPolylineRecords(c.Out.Found, *layer, v, closed == 1 || closed == -1, static_cast<float>(stroke), colour, &extremes);
}

// Stores only two opposite corners, in a line record whose kind marks it as a rectangle; hatch and
// kind are not kept for the preview.
void DisplayListTarget::SectionRectangle(const DrawCtx& c, int /*hatch*/, int /*kind*/, double x1, double y1,
                                         double x2, double y2) {
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  TLineEntity* r = GrowLineList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kSectionRect;
  r->X1 = x1;
  r->Y1 = y1;
  r->X2 = x2;
  r->Y2 = y2;
}

void DisplayListTarget::Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) {
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  TArcEntity* r = GrowArcList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kCircle;
  // The mode is kept and the radius stored undivided, so the scales are applied when the record is
  // painted, whereas the CDL target divides at once.
  r->ScaleMode = static_cast<uint8_t>(scaleMode);
  r->X = x;
  r->Y = y;
  r->Z = z;
  r->Radius = radius;
}

// The arc stays an arc with its angles, not a chain of edges; the width is not recorded.
void DisplayListTarget::Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle,
                            double endAngle, int colour, double /*width*/, uint8_t scaleMode) {
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  TArcEntity* r = GrowArcList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kArc;
  r->ScaleMode = scaleMode;
  r->Colour = colour;
  r->X = x;
  r->Y = y;
  r->Z = z;
  r->StartAngle = startAngle;
  r->EndAngle = endAngle;
  r->Radius = radius;
}

void DisplayListTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  // The painter looks the style up: a record never names one outside the table.
  if (!TextDrawable(c.Out, t.Style, t.Height)) return;
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  const auto& style = c.Out.Config().TextStyles[t.Style];
  // The second point is worked out here from the style's height and width factor and stored with
  // the record.
  const TPoint2D end = TextAlignmentPoint(t, style.Height, style.WidthFactor);
  std::string text;
  // Unconverted text is copied as it stands, so any %% codes in it remain.
  if (!Built(c.Out.Found, [&] { text = t.Convert ? PreparePreviewText(t.Text) : std::string(t.Text); }, kTextWarning)) return;
  Entycja5* r = GrowTextList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kText;
  r->Justification = static_cast<uint8_t>(t.Justification);
  r->Style = static_cast<int16_t>(t.Style);
  r->Colour = t.Colour;
  r->Height = static_cast<float>(t.Height);
  r->Angle = static_cast<float>(t.Angle);
  r->X = t.X;
  r->Y = t.Y;
  r->X2 = end.X;
  r->Y2 = end.Y;
  r->Text = std::move(text);
}

// Stores both end points with justification 5, which marks text to be fitted between them. No
// angle is passed in, so the direction can only follow from the points.
void DisplayListTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1,
                                   double x2, double y2, double height, int style) {
  if (!TextDrawable(c.Out, style, height)) return;
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  std::string shown;
  // Only the value 1 asks for conversion; any other shows the text unchanged.
  if (!Built(c.Out.Found, [&] { shown = convert == 1 ? PreparePreviewText(text) : std::string(text); }, kTextWarning)) return;
  Entycja5* r = GrowTextList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kText;
  r->Justification = 5;
  r->Style = static_cast<int16_t>(style);
  r->Height = static_cast<float>(height);
  r->X = x1;
  r->Y = y1;
  r->X2 = x2;
  r->Y2 = y2;
  r->Text = std::move(shown);
}

void DisplayListTarget::UtilitySymbol(const DrawCtx& c, std::string_view /*kind*/, std::string_view text, double x,
                                      double y, double angle, double lengthAfter, double lengthBefore,
                                      int justification, int style) {
  // Every kind is shown in the preview, whatever the switch for files says.
  WarstwaEntycji* layer = Layer(c);
  if (!layer) return;
  const auto& styles = c.Out.Config().TextStyles;
  // Style 0 or one outside the table gives height 0, so d is 0 and both points of the label
  // coincide.
  const double h = (style > 0 && style < static_cast<int>(styles.size())) ? styles[style].Height : 0;
  // Three text heights in drawing units: height 2.5 at a horizontal scale of 100 gives 750.
  const double d = 3 * h * c.Scales.HorzScale;
  std::string label;
  // The label is taken as it is, without the preview conversion used for other texts.
  if (!Built(c.Out.Found, [&] { label = std::string(text); }, kTextWarning)) return;
  Entycja5* r = GrowTextList(*layer, c.Out.Found);
  if (!r) return;
  r->Kind = kUtilitySymbol;
  r->Justification = static_cast<uint8_t>(justification);
  r->Style = static_cast<int16_t>(style);
  // These two fields carry the line lengths on either side of the point for this kind, not a text
  // size.
  r->Height = static_cast<float>(lengthAfter);
  r->WidthFactor = static_cast<float>(lengthBefore);
  r->Angle = static_cast<float>(angle);
  r->X = x;
  r->Y = y;
  // The second point shows which way the label runs: along x for angle 0, along y for any other,
  // and backwards when the justification is 2.
  if (angle == 0) {
    r->X2 = justification == 2 ? x - d : x + d;
    r->Y2 = y;
  } else {
    r->X2 = x;
    r->Y2 = justification == 2 ? y - d : y + d;
  }
  r->Text = std::move(label);
}

// Records an insert when the block has a DXF copy that yields something to draw. Otherwise a box
// of the block's scaled size with the name in the middle marks the place, so the block can still
// be seen on the sheet.
void DisplayListTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y,
                                    double sx, double sy) {
  const auto [xs, ys] = InsertScales(c, scaleKind, sx, sy);
  if (c.Sheet && HasDxfCopy(c.Out, name)) {
    const int index = c.Sheet->BlockIndex(name);
    if (index >= 0) {
      c.Sheet->AddInsertEntity(0, c.Group, c.Column, index, x, y, xs, ys, 0);
      return;
    }
    // A copy that gives nothing to draw is shown like a missing one, never as another block.
  }
  // The box is centred on the insertion point: scales 4 and 2 at (10, 10) give corners (8, 9) and
  // (12, 11).
  const double a = xs / 2, b = ys / 2;
  Line3D(c, x - a, y - b, 0, x + a, y - b, 0, 0, 0);
  Line3D(c, x + a, y - b, 0, x + a, y + b, 0, 0, 0);
  Line3D(c, x + a, y + b, 0, x - a, y + b, 0, 0, 0);
  Line3D(c, x - a, y + b, 0, x - a, y - b, 0, 0, 0);
  TTextArgs t;
  t.Convert = 1;
  t.Text = name;
  t.X = x;
  t.Y = y;
  t.Height = 2;
  t.Justification = 1;
  t.Style = 3;
  // Goes through the normal text path, so if style 3 cannot be drawn the name is missing but the
  // box stays.
  Text(c, t);
}

void DisplayListTarget::InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) {
  // Title blocks belong to the profile sheet; in other view modes nothing is recorded.
  if (c.Scales.ViewMode != kProfileViewMode) return;
  if (c.Sheet && HasDxfCopy(c.Out, name)) {
    const int index = c.Sheet->BlockIndex(name);
    if (index >= 0) {
      c.Sheet->AddInsertEntity(0, c.Group, c.Column, index, x, y, 1, 1, 0);
      return;
    }
  }
  // The insertion point is the lower right corner of the substitute box, which reaches 70 up and
  // left to this edge. With x = 400 and a frame value of 200 the edge is at 220.
  const double left = x - c.Out.Config().FrameValues[6] + 20;
  Line3D(c, left, y, 0, x, y, 0, 0, 0);
  Line3D(c, x, y, 0, x, y + 70, 0, 0, 0);
  Line3D(c, x, y + 70, 0, left, y + 70, 0, 0, 0);
  Line3D(c, left, y + 70, 0, left, y, 0, 0, 0);
  const TOutputFormat format = c.Out.Settings.Format;
  // For DXF the box stays without a label.
  if (format == TOutputFormat::Dxf) return;
  // MST shows the bare name; the other formats show the full path of the block file, which tells
  // the user where that file is expected.
  const std::string label =
      "Tabelka projektu: " + (format == TOutputFormat::Mst
                                  ? std::string(name)
                                  : c.Out.BlockPath(name, BlockFileExtension(format)).string());
  TTextArgs t;
  t.Convert = 1;
  t.Text = label;
  t.X = left + 20;
  t.Y = y + 35;
  t.Height = 3;
  t.Style = 3;
  Text(c, t);
}

}  // namespace cad
