/*
 * Turns the lines and texts of a table into records of the drawing file that is open, in the
 * syntax of the chosen format. Begin has to come first; it matters for DXF alone, where it writes
 * the sections before the entities and sets the handle counter. Line and Text may then be mixed
 * freely, because each call writes whole records. The canvas keeps just a reference to the drawing
 * output, so format, layer and handles are read from there at each call.
 */
#include "printing/CadTableFile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "cad/DxfFormat.h"
#include "cad/DxfSections.h"
#include "cad/FileTarget.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "platform/text/CodePage.h"

namespace printing {

namespace {

using cad::TOutputFormat;
using cad::TOutputVariant;

// The script formats share one branch in Line and Text; within it Scr2 is told apart by its
// separators.
bool Scr(TOutputFormat f) { return f == TOutputFormat::Scr1 || f == TOutputFormat::Scr2 || f == TOutputFormat::Scr3; }

// Height, width factor, DXF style name and Cdl font are all taken by this one index, so they stay
// those of the same style.
constexpr int kTableStyle = 2;

}  // namespace

std::filesystem::path TableExportFileName(const cad::TDrawingOutput& out) {
  const auto& s = out.Settings;
  const char* ext = ".scr";
  // Mst alone looks at the variant: B gives "zestawienia.skm", another one "zestawienia.mst". A
  // format without a branch here keeps ".scr".
  if (s.Format == TOutputFormat::Mst) ext = s.Variant == TOutputVariant::B ? ".skm" : ".mst";
  else if (s.Format == TOutputFormat::Dxf) ext = ".dxf";
  else if (s.Format == TOutputFormat::Cdl) ext = ".cdl";
  return out.ScrDxfFolder / (std::string("zestawienia") + ext);
}

void CadTableCanvas::Begin() {
  if (out_.Settings.Format != TOutputFormat::Dxf) return;
  cad::WriteDxfTables(3, out_);
  cad::WriteDxfBlocks(out_);
  cad::WriteDxfEntitiesStart(out_);
  // If the tables ended at handle 350 the counter becomes 20000; if they ended at 25000 it stays
  // there, so entities do not reuse the tables' handles.
  out_.DxfEntityHandle = std::max<int64_t>(out_.DxfTableHandle, 20000);
}

double CadTableCanvas::StyleHeight() const {
  const double h = out_.Config().TextStyles[kTableStyle].Height;
  // A NaN, infinite or negative height counts as none, so callers need to test for 0 only.
  return std::isfinite(h) && h > 0 ? h : 0;
}

void CadTableCanvas::Line(double x1, double y1, double x2, double y2) {
  // The check stands before the first write: a bad coordinate drops the whole line and never
  // leaves half a record.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const auto& s = out_.Settings;
  const int d = s.Format == TOutputFormat::Cdl ? 6 : 3;
  const auto F = [d](double v) { return FormatFixedDot(v, d); };
  cad::DrawingFile& file = out_.File();
  if (Scr(s.Format)) {
    // In a script a blank acts as Enter, so the blanks at the end belong to the command and must
    // not be trimmed.
    file.WriteLine("_line " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2) +
                   (s.Format == TOutputFormat::Scr2 ? "  " : " "));
  } else if (s.Format == TOutputFormat::Mst) {
    file.WriteLine(s.Variant == TOutputVariant::B ? "L 0 0 0 " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2)
                                                  : "L " + F(x1) + " " + F(y1) + " " + F(x2) + " " + F(y2));
  } else if (s.Format == TOutputFormat::Dxf) {
    cad::DxfSink sink(out_);
    sink.Fixed(0, "LINE");
    sink.Handle(5, sink.NextEntityHandle());
    // R12 knows neither owner handles nor subclass markers, so groups 330 and 100 are left out for
    // it.
    if (!sink.R12()) {
      sink.FixedHandle(330, out_.DxfOwner);
      sink.Fixed(100, "AcDbEntity");
    }
    sink.Text(8, out_.DxfNames ? out_.DxfNames->EntityLayer(out_.CurrentLayer) : std::string("0"));
    if (!sink.R12()) sink.Fixed(100, "AcDbLine");
    out_.Writer().HoldDrawnPoint(x1, y1);
    out_.Writer().HoldDrawnPoint(x2, y2);
    sink.Real(10, x1, 3);
    sink.Real(20, y1, 3);
    sink.Fixed(30, "0.0");
    sink.Real(11, x2, 3);
    sink.Real(21, y2, 3);
    sink.Fixed(31, "0.0");
  } else {
    // Layer "0": colour 0, weight 0.
    file.WriteLine("LINE    " + F(x1) + ", " + F(y1) + ", 0.000000, " + F(x2) + ", " + F(y2) + ", 0.000000, 1,0,0,1,0,1, 0");
  }
}

void CadTableCanvas::Text(std::string_view raw, double x, double y, bool convert) {
  const double height = StyleHeight();
  if (height <= 0 || !std::isfinite(x) || !std::isfinite(y)) return;
  const auto& s = out_.Settings;
  const data::TTextStyleEntry& style = out_.Config().TextStyles[kTableStyle];
  const double widthFactor = std::isfinite(style.WidthFactor) ? style.WidthFactor : 1;
  const std::string h = FormatFixedDot(height, 2), w = FormatFixedDot(widthFactor, 2);
  const int d = s.Format == TOutputFormat::Cdl ? 6 : 3;
  const std::string px = FormatFixedDot(x, d), py = FormatFixedDot(y, d);
  // Escaping comes last and for both kinds of text, so it also covers what the conversion has
  // produced.
  const std::string text =
      cad::EscapeCadText(convert ? cad::PrepareCadText(raw, s.NoPolishLetters, s.Format, s.Variant) : std::string(raw),
                         s.Format);
  cad::DrawingFile& file = out_.File();
  if (Scr(s.Format)) {
    const std::string sep = s.Format == TOutputFormat::Scr2 ? ";" : " ";
    // In Scr1 variant B only the separator behind the style name changes: "_text _style
    // Standard;10.000,20.000 2.50 0 abc".
    const std::string afterStyle = s.Format == TOutputFormat::Scr1 && s.Variant == TOutputVariant::B ? ";" : sep;
    const std::string body = s.Format == TOutputFormat::Scr2 && text.empty() ? ";" : text;
    file.WriteLine("_text" + sep + "_style" + sep + "Standard" + afterStyle + px + "," + py + sep + h + sep + "0" + sep +
                   body);
  } else if (s.Format == TOutputFormat::Mst) {
    file.WriteLine(s.Variant == TOutputVariant::B
                       ? "T 0 " + h + " " + w + " " + text + " " + px + "," + py + " " + px + "," + py + " 0"
                       : "T 0 " + h + " " + w + " " + px + " " + py + " " + px + " " + py + " 0 " + text);
  } else if (s.Format == TOutputFormat::Dxf) {
    cad::DxfSink sink(out_);
    sink.Fixed(0, "TEXT");
    sink.Handle(5, sink.NextEntityHandle());
    if (!sink.R12()) {
      sink.FixedHandle(330, out_.DxfOwner);
      sink.Fixed(100, "AcDbEntity");
    }
    sink.Text(8, out_.DxfNames ? out_.DxfNames->EntityLayer(out_.CurrentLayer) : std::string("0"));
    if (!sink.R12()) sink.Fixed(100, "AcDbText");
    // The text's box: its length by height and width factor, up by its height.
    out_.Writer().HoldDrawnPoint(x, y);
    // Characters are counted, not bytes: "Żar" at height 2.5 and width factor 0.8 is 3 * 2.5 * 0.8
    // = 6 long.
    out_.Writer().HoldDrawnPoint(x + static_cast<double>(text::Utf8Length(text)) * height * widthFactor, y + height);
    sink.Real(10, x, 3);
    sink.Real(20, y, 3);
    sink.Fixed(30, "0.0");
    sink.Fixed(40, h);
    sink.Text(1, text);
    sink.Fixed(41, w);
    sink.Text(7, out_.DxfNames ? out_.DxfNames->EntityStyle(kTableStyle) : std::string("STANDARD"));
    // A DXF TEXT entity carries the AcDbText marker twice, so this second one is no leftover.
    if (!sink.R12()) sink.Fixed(100, "AcDbText");
  } else {
    out_.WriteCdlFont(1, kTableStyle);
    // The width comes from the rounded texts, so it agrees with the height written beside it: 2.50
    // * 0.80 * 0.85 gives 1.700000.
    const double hh = ParseLeadingFloat(h), ww = ParseLeadingFloat(w);
    file.WriteLine("ATTRIB  90.000000, 0.000000, " + FormatFixedDot(hh * ww * 0.85, 6) + ", " + h + ", 0.020000,");
    // The text stands behind its length, so commas and blanks in it are data.
    const std::string cp852 = cad::ConvertToCp852(text);
    // The length is that of the converted bytes: "Żar" takes 4 bytes in UTF-8 but 3 in CP852, so
    // "#,3," is written. The size must be taken after the conversion.
    file.WriteRawLine("TEXT    " + px + ", " + py + ", 0.000000, #," + std::to_string(cp852.size()) + "," + cp852 +
                      ",1,0,0,1,1,1,1, 0");
  }
}

}  // namespace printing
