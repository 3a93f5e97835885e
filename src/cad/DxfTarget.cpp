#include "cad/DxfTarget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "cad/CadText.h"
#include "cad/DxfSections.h"
#include "data/NumberText.h"
#include "platform/text/CodePage.h"

namespace cad {
namespace {

// A divisor of sizes on the sheet: a scale of 0 (or none) counts as 1 m per millimetre, as the
// thick outline takes it, rather than put the shape at infinity.

// Polyline widths are pens: none below 0.
double PenWidth(double width) { return width > 0 ? width : 0; }

// A height or width factor as the file writes it ("2.50"), read back; 0 for none.
double HeightValue(std::string_view written) {
  double v = 0;
  std::from_chars(written.data(), written.data() + written.size(), v);
  return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

// ---- frame -----------------------------------------------------------------------------------

void DxfTarget::WritePreamble() {
  handseedAt_ = WriteDxfHeader(out_);
  WriteDxfClasses(out_);
}

void DxfTarget::WriteDefinitions(int kind) {
  WriteDxfTables(kind, out_);
  WriteDxfBlocks(out_);
  WriteDxfEntitiesStart(out_);
  MoveDxfEntityHandleToEntities(out_);
}

void DxfTarget::WriteClosing() {
  WriteDxfEndSection(out_);
  WriteDxfObjects(out_);
  sink_.Fixed(0, "EOF");
  PatchDxfHandseed(handseedAt_, out_);
  PatchDxfView(drawn_, out_);
}

void DxfTarget::WriteLayerLine(int n) {
  projectLayer_ = n < 0;
  if (projectLayer_) {
    projectNumber_ = -static_cast<int64_t>(n);
    projectNames_.reset();
  }
}

const DxfTableNames& DxfTarget::Names() {
  // Entities before the tables name what a bare frame holds.
  if (!out_.DxfNames) out_.DxfNames = std::make_shared<const DxfTableNames>(MakeDxfTableNames(out_, -1));
  return *out_.DxfNames;
}

const std::string& DxfTarget::LayerName() {
  const DxfTableNames& names = Names();
  if (!projectLayer_) return names.EntityLayer(out_.CurrentLayer);
  // Looked up once per selection, and again when the tables come after it.
  if (projectNames_ != out_.DxfNames) {
    projectNames_ = out_.DxfNames;
    projectLayerName_ = &names.ProjectLayer(projectNumber_);
  }
  return *projectLayerName_;
}

const std::string& DxfTarget::TextStyleName(int style) { return Names().EntityStyle(style); }

std::string DxfTarget::FileText(std::string_view text, bool convert) const {
  if (!convert) return EscapeCadText(text, TOutputFormat::Dxf);
  return EscapeCadText(PrepareCadText(text, Settings().NoPolishLetters, TOutputFormat::Dxf, Settings().Variant),
                       TOutputFormat::Dxf);
}

void DxfTarget::EntityHead(const char* type, const char* subclass) {
  sink_.Fixed(0, type);
  sink_.Handle(5, sink_.NextEntityHandle());
  if (!R12()) {
    sink_.FixedHandle(330, out_.DxfOwner);
    sink_.Fixed(100, "AcDbEntity");
  }
  sink_.Text(8, LayerName());
  if (!R12()) sink_.Fixed(100, subclass);
}

void DxfTarget::WriteDxfPolyline(std::span<const TTaggedPoint> v, bool closed, double width) {
  if (v.size() < 2) return;
  width = PenWidth(width);
  for (const auto& p : v) drawn_.Hold(p.X, p.Y);
  if (!R12()) {
    EntityHead("LWPOLYLINE", "AcDbPolyline");
    sink_.Count(90, 7, static_cast<int64_t>(v.size()));
    if (closed) sink_.Fixed(70, "1");
    sink_.Real(43, width, 1);
    for (const auto& p : v) {
      sink_.Real(10, p.X, 3);
      sink_.Real(20, p.Y, 3);
    }
    return;
  }
  const std::string& layer = LayerName();
  sink_.Fixed(0, "POLYLINE");
  sink_.Handle(5, sink_.NextEntityHandle());
  sink_.Text(8, layer);
  sink_.Fixed(66, "1");
  if (width > 0) {
    sink_.Real(40, width, 1);
    sink_.Real(41, width, 1);
  }
  if (closed) sink_.Fixed(70, "1");
  sink_.Real(10, v[0].X, 3);
  sink_.Real(20, v[0].Y, 3);
  sink_.Fixed(30, "0.0");
  for (const auto& p : v) {
    sink_.Fixed(0, "VERTEX");
    sink_.Handle(5, sink_.NextEntityHandle());
    sink_.Text(8, layer);
    sink_.Real(10, p.X, 3);
    sink_.Real(20, p.Y, 3);
    sink_.Fixed(30, "0.0");
  }
  sink_.Fixed(0, "SEQEND");
  sink_.Handle(5, sink_.NextEntityHandle());
  sink_.Text(8, layer);
}

// ---- lines and chains ----------------------------------------------------------------------------

void DxfTarget::WriteSegment(const DrawCtx&, double x1, double y1, double x2, double y2, double stroke) {
  if (stroke >= 0.01) {
    const TTaggedPoint v[2] = {{x1, y1, 0, 0}, {x2, y2, 0, 0}};
    WriteDxfPolyline(v, false, stroke);
    return;
  }
  drawn_.Hold(x1, y1);
  drawn_.Hold(x2, y2);
  EntityHead("LINE", "AcDbLine");
  sink_.Real(10, x1, 3);
  sink_.Real(20, y1, 3);
  sink_.Fixed(30, "0.0");
  sink_.Real(11, x2, 3);
  sink_.Real(21, y2, 3);
  sink_.Fixed(31, "0.0");
}

void DxfTarget::WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke,
                                  int colour, long double, long double) {
  if (stroke < 0.01 && !Settings().Route3D) {
    Line3D(c, x1, y1, 0, x2, y2, 0, 0, 0);
    return;
  }
  // The file holds no levels: the two-vertex polyline stands for the 3D route as well.
  const TTaggedPoint v[2] = {{x1, y1, 0, 0}, {x2, y2, 0, 0}};
  PolylineOf(c, 0, 0, v, colour, stroke);
}

void DxfTarget::Polyline(const DrawCtx&, int, int closed, std::span<const TTaggedPoint> vertices,
                         const TPolylineExtremes&, int colour, double width) {
  if (colour < 0) return;  // preview only
  WriteDxfPolyline(vertices, closed == 1 || closed == -1, Stroke(width));
}

void DxfTarget::SectionRectangle(const DrawCtx&, int, int, double x1, double y1, double x2, double y2) {
  const TTaggedPoint v[4] = {{x1, y1, 0, 0}, {x2, y1, 0, 0}, {x2, y2, 0, 0}, {x1, y2, 0, 0}};
  WriteDxfPolyline(v, true, CurrentLayerEntry().Weight);
}

// ---- circles and arcs --------------------------------------------------------------------------

void DxfTarget::Circle(const DrawCtx& c, double x, double y, double, double radius, int scaleMode) {
  const auto [dh, dv] = CircleDivisors(c.Scales, scaleMode);
  const double a = radius / dh, b = radius / dv;  // horizontal and vertical semi-axes
  drawn_.Hold(x - a, y - b);
  drawn_.Hold(x + a, y + b);
  if (dh == dv) {
    EntityHead("CIRCLE", "AcDbCircle");
    sink_.Real(10, x, 3);
    sink_.Real(20, y, 3);
    sink_.Fixed(30, "0.0");
    sink_.Real(40, b, 3);
    return;
  }
  if (R12()) {
    TTaggedPoint v[20];
    for (int k = 0; k < 20; ++k) {
      const double t = k * M_PI / 10;
      v[k] = {x + std::cos(t) * a, y + std::sin(t) * b, 0, 0};
    }
    WriteDxfPolyline(v, true, 0);
    return;
  }
  // The major axis is the longer semi-axis, down or to the right; the ratio is at most 1.
  const bool vertical = b >= a;
  const double ratio = vertical ? a / b : b / a;
  EntityHead("ELLIPSE", "AcDbEllipse");
  sink_.Real(10, x, 3);
  sink_.Real(20, y, 3);
  sink_.Fixed(30, "0.0");
  sink_.Real(11, vertical ? 0 : a, 3);
  sink_.Real(21, vertical ? -b : 0, 3);
  sink_.Fixed(31, "0.0");
  sink_.Fixed(210, "0.0");
  sink_.Fixed(220, "0.0");
  sink_.Fixed(230, "1.0");
  // Three decimals unless they would make a very flat ellipse a line.
  if (ratio >= 0.0005) {
    sink_.Real(40, ratio, 3);
  } else {
    sink_.Real(40, std::max(ratio, 1e-6), 6);
  }
  sink_.Fixed(41, "0.0");
  sink_.Fixed(42, "6.283185307179586");
}

void DxfTarget::Arc(const DrawCtx&, double x, double y, double, double radius, double startAngle, double endAngle,
                    int colour, double width, uint8_t) {
  if (colour < 0) return;  // preview only
  const auto v = ArcVertices(x, y, radius, startAngle, endAngle);
  if (v.empty()) return;
  // The width argument as it is: no layer weight stands in for 0, and a negative one draws none.
  WriteDxfPolyline(v, false, width);
}

// ---- texts -------------------------------------------------------------------------------------

void DxfTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  if (t.Colour < 0) return;  // preview only
  const int style = std::clamp(t.Style, 1, 56);
  std::string height;
  if (t.Height > 0) {
    double h = t.Height;
    const auto scale = Settings().PlanScale;
    if (c.Scales.ViewMode == kPlanViewMode &&
        (scale == TPlanDrawingScale::Scale1000 || scale == TPlanDrawingScale::Scale1)) {
      h *= c.Scales.BaseHorzScale;
    }
    height = FixedDot(h, 2);
  } else {
    height = out_.StyleHeightTexts[style];
  }
  if (height.empty()) height = "2.0";
  const std::string& styleWidth = out_.StyleWidthTexts[style];
  const std::string_view width = styleWidth.empty() ? std::string_view("0.8") : std::string_view(styleWidth);
  const int justification = t.Justification == 1 || t.Justification == 2 ? t.Justification : 0;
  HoldText(t.X, t.Y, HeightValue(height), HeightValue(width), text::Utf8Length(t.Text), t.Angle, justification);

  EntityHead("TEXT", "AcDbText");
  sink_.Real(10, t.X, 3);
  sink_.Real(20, t.Y, 3);
  sink_.Fixed(30, "0.0");
  sink_.Fixed(40, height);
  sink_.Text(1, FileText(t.Text, t.Convert != 0));
  if (t.Angle != 0) sink_.Real(50, t.Angle, 1);
  sink_.Fixed(41, width);
  sink_.Text(7, TextStyleName(style));
  if (justification > 0) {
    sink_.Int(72, justification);
    sink_.Real(11, t.X, 3);
    sink_.Real(21, t.Y, 3);
    sink_.Fixed(31, "0.0");
  }
  if (!R12()) sink_.Fixed(100, "AcDbText");
}

void DxfTarget::FittedText(const DrawCtx&, int convert, std::string_view text, double x1, double y1, double x2,
                           double y2, double height, int style) {
  style = std::clamp(style, 1, 56);
  const std::string heightText = height > 0 ? FixedDot(height, 2) : out_.StyleHeightTexts[style];
  const std::string& width = out_.StyleWidthTexts[style];
  // The text is stretched between its two points and stands up by its height.
  const double h = HeightValue(heightText.empty() ? "2.0" : heightText), a = std::atan2(y2 - y1, x2 - x1);
  drawn_.Hold(x1, y1);
  drawn_.Hold(x2, y2);
  drawn_.Hold(x1 - std::sin(a) * h, y1 + std::cos(a) * h);
  drawn_.Hold(x2 - std::sin(a) * h, y2 + std::cos(a) * h);
  EntityHead("TEXT", "AcDbText");
  sink_.Real(10, x1, 3);
  sink_.Real(20, y1, 3);
  sink_.Fixed(30, "0.0");
  sink_.Fixed(40, heightText.empty() ? "2.0" : heightText);
  sink_.Fixed(41, width.empty() ? "0.8" : width);
  sink_.Text(7, TextStyleName(style));
  sink_.Int(72, 5);
  sink_.Text(1, FileText(text, convert == 1));
  sink_.Real(11, x2, 3);
  sink_.Real(21, y2, 3);
  sink_.Fixed(31, "0.0");
  if (!R12()) sink_.Fixed(100, "AcDbText");
}

void DxfTarget::HoldText(double x, double y, double height, double widthFactor, size_t chars, double angle,
                         int justification) {
  const double length = static_cast<double>(chars) * height * widthFactor;
  const double from = justification == 1 ? -length / 2 : justification == 2 ? -length : 0;
  const double a = angle * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
  for (const double along : {from, from + length}) {
    for (const double up : {0.0, height}) drawn_.Hold(x + ux * along - uy * up, y + uy * along + ux * up);
  }
}

// ---- blocks ------------------------------------------------------------------------------------

// DXF files refer to no block files: an insert writes nothing, but moves to layer "0" as inserts
// of the other formats do.
void DxfTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) { SelectLayer(out_, 0); }

void DxfTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
