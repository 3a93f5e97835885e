/*
 * Writes a drawing as the command text of a CAD script: settings, layer and style definitions,
 * then one or more commands for each shape, text or insert. The format and variant in the settings
 * choose command words, separators and the number of answers, so blanks and their order are part
 * of the output. Simple shapes are reduced to lines or polylines, and a hatch is written right
 * after its outline because it fills the last entity. lastLayerArg_ carries the latest layer
 * choice from WriteLayerLine to WriteHatch, which returns to it.
 */
#include "cad/ScrTarget.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cad/CadText.h"
#include "cad/ScriptFormat.h"
#include "data/NumberText.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

// No blank may stand between the two coordinates, as a blank ends an input in a script.
std::string P(double x, double y) { return FormatFixedDot4(x) + "," + FormatFixedDot4(y); }
std::string P(const TTaggedPoint& v) { return P(v.X, v.Y); }

// Ignores case. "Arial" counts without an extension; another font counts only when its name ends
// in ".ttf".
bool IsTrueTypeFont(std::string_view font) {
  const std::string upper = text::PolishUpper(font);
  return upper == "ARIAL" || (upper.size() >= 4 && upper.ends_with(".TTF"));
}

// The line-type name written for a layer: with the Polish names switched on the four standard
// patterns take their Polish names.
std::string LineTypeName(const std::string& configured, bool polish) {
  // Only whole names are translated: "center" becomes the Polish name, while "CENTER2" is written
  // as configured.
  if (!polish) return configured;
  const std::string upper = text::PolishUpper(configured);
  if (upper == "CENTER") return "ŚRODEK";
  if (upper == "DASH") return "KRESKA";
  if (upper == "DOT") return "KROPKA";
  if (upper == "DASHDOT") return "KRESKAKROPKA";
  return configured;
}

// Looks in the folder itself and then in its FONTS subfolder. The error code form of exists makes
// an unreadable path count as not found instead of throwing.
bool ShxExists(const fs::path& folder, const std::string& file) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (fs::exists(files::ResolveCaseInsensitive(folder, file), ec)) return true;
  const fs::path fonts = files::ResolveCaseInsensitive(folder, "FONTS");
  return fs::exists(files::ResolveCaseInsensitive(fonts, file), ec);
}

// SCR-2: an SHX font that the CAD folder holds only under the "IC-" prefix is written with it.
std::string Scr2FontName(const fs::path& folder, const std::string& font) {
  // The font comes from project data: only a bare file name is looked up.
  if (font.empty() || !IsBareBlockName(font)) return font;
  const std::string upper = text::PolishUpper(font);
  // The extension is added for the lookup only. With "txt", the files tried are txt.shx and
  // IC-txt.shx, and the name returned is "txt" or "IC-txt".
  const std::string file = upper.ends_with(".SHX") ? font : font + ".shx";
  // The plain file wins when both exist, and the name also stays as it is when neither does.
  if (ShxExists(folder, file) || !ShxExists(folder, "IC-" + file)) return font;
  return "IC-" + font;
}

}  // namespace

// Starting from the output's current layer gives a hatch a layer to return to even before the
// first layer line is written.
ScrTarget::ScrTarget(TDrawingOutput& out) : FileTarget(out), lastLayerArg_(out.CurrentLayer) {}

std::string_view ScrTarget::PlineWord() const {
  return (Scr2() && Settings().Variant == TOutputVariant::A) ? "_polyline " : "_pline ";
}

std::string ScrTarget::Name(std::string_view name) const { return EscapeCadName(name, Settings().Format); }

void ScrTarget::WritePreamble() {
  const int g7 = Settings().LtScale;
  // The setting is in hundredths: 150 gives a scale of 1.5, and anything below 1 gives 2.
  const std::string lt = g7 < 1 ? std::string("2") : FormatFixedDot(g7 / 100.0, 2);
  // Object snap is switched off so that points given by the script are not pulled to geometry
  // already drawn.
  Write("_filedia 1 _ltscale " + lt + " _osmode 0");
  // Blanks are input to a script, so the second one at the end for Scr2 must not be trimmed.
  if (Settings().EraseAll) Write(Scr2() ? "_erase _all  " : "_erase _all ");
}

void ScrTarget::WriteClosing() {
  if (Settings().EraseAll) Write("_zoom _Extents");
  const long long osmode = ParseOsMode(Settings().OsModeText);
  // Zero needs no line, as the preamble has already set it.
  if (osmode > 0) Write("_osmode " + std::to_string(osmode));
}

// Layers 1 to 28 are defined for both kinds. Kind 0 adds a layer for each plan project and takes
// text styles 29 to 56; the other kinds take styles 1 to 28.
void ScrTarget::WriteDefinitions(int kind) {
  const auto& cfg = Config();
  const auto& set = Settings();
  const std::string s(S()), t(T());

  for (int i = 1; i <= 28; ++i) {
    const auto& layer = cfg.LayerTable[i];
    const std::string name = Name(layer.Name);
    if (name.empty()) continue;  // nothing to define; its entities go to layer "0"
    std::string line = "_-layer _new " + name;
    if (!set.OneColour && layer.Colour > 0) line += s + "_color" + s + FormatInt(layer.Colour) + s + name;
    const std::string lineType = Name(LineTypeName(layer.LineType, set.PolishLineTypes));
    // The test uses the configured name, not the translated one. A new layer is continuous by
    // default, so that type is left out.
    if (!lineType.empty() && text::PolishUpper(layer.LineType) != "CONTINUOUS") {
      line += s + "_L" + s + lineType + s + name + t;
    } else {
      line += t;
    }
    Write(line);
  }

  if (kind == 0) {
    const int layer8Colour = cfg.LayerTable[8].Colour;
    // These layers are named by the bare project number, the form WriteLayerLine writes for a
    // negative argument.
    for (const auto& project : out_.PlanProjects) {
      const std::string number = FormatInt(project.Number);
      const int colour = project.Colour > 0 ? project.Colour : layer8Colour;  // 0 or below: none of its own
      std::string line = "_-layer _new " + number;
      if (!set.OneColour && colour > 0) line += s + "_color" + s + FormatInt(colour) + s + number;
      Write(line + t);
    }
  }

  const int first = kind != 0 ? 1 : 29;
  for (int i = first; i < first + 28; ++i) {
    const auto& style = cfg.TextStyles[i];
    const std::string name = Name(kind != 0 ? text::PolishUpper(style.Name) : style.Name);
    if (name.empty()) continue;
    std::string font = style.Font;
    const bool trueType = IsTrueTypeFont(font);
    if (Scr2() && !trueType) font = Scr2FontName(out_.ScrDxfFolder, font);
    const std::string width = TextWidthText(out_, i);
    const bool twoN = trueType || (set.Format == TOutputFormat::Scr3 && set.Variant == TOutputVariant::B);
    // Answers the style prompts in order: height, width, slant, backwards, upside down and
    // vertical. Height 0 leaves the height to each text command. TrueType fonts are not asked
    // about vertical text, and an answer too many would be read as the next command.
    const std::string tail = "0" + s + width + s + "0" + s + "N" + s + "N" + (twoN ? "" : s + "N");
    if (Scr2()) {
      Write("_-style" + s + name + s + Name(font) + s);
      Write(tail);
    } else {
      Write("_-style " + name + s + Name(font) + s + tail);
    }
  }

  Write("_-layer _set 0" + t);
}

// Numbers 1 to 28 name a configured layer, a negative number names the auxiliary project's layer,
// and 0 or anything above 28 gives layer "0".
void ScrTarget::WriteLayerLine(int n) {
  // The argument is kept rather than the name, because its sign is needed to select a project
  // layer again.
  lastLayerArg_ = n;
  std::string name = "0";
  if (n > 0 && n <= 28) {
    const auto& layer = Config().LayerTable[n];
    // A layer switched off, or one without a name, is written as layer "0".
    if (layer.On > 0 && !Name(layer.Name).empty()) name = Name(layer.Name);
  } else if (n < 0) {
    name = FormatInt(out_.AuxProjectNumber ? out_.AuxProjectNumber() : 0);
  }
  const char* word = Settings().Format == TOutputFormat::Scr3 ? "_-layer _set " : "_layer _set ";
  Write(word + name + std::string(T()));
}

// A stroke below 0.01 becomes a plain line; from 0.01 up, a two-vertex polyline carries the width.
void ScrTarget::ThinOrWide(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) {
  if (stroke < 0.01) {
    Write("_line " + P(x1, y1) + " " + P(x2, y2) + std::string(E()));
    return;
  }
  const TTaggedPoint v[2] = {{x1, y1, 0, 0}, {x2, y2, 0, 0}};
  PolylineOf(c, 0, 0, v, 0, stroke);
}

void ScrTarget::WriteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) {
  ThinOrWide(c, x1, y1, x2, y2, stroke);
}

void ScrTarget::WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke, int,
                                  long double z1, long double z2) {
  // Elevations are written only for thin lines with 3D routes switched on and a detail level of at
  // most 1.
  if (Settings().Route3D && c.Scales.DetailLevel <= 1 && stroke < 0.01) {
    Write("_line " + P(x1, y1) + "," + FormatFixedDot4(static_cast<double>(z1)) + " " + P(x2, y2) + "," +
          FormatFixedDot4(static_cast<double>(z2)) + std::string(E()));
    return;
  }
  // A wide route line carries no elevation in a script polyline.
  ThinOrWide(c, x1, y1, x2, y2, stroke);
}

void ScrTarget::Polyline(const DrawCtx&, int hatch, int closed, std::span<const TTaggedPoint> v,
                         const TPolylineExtremes&, int colour, double width) {
  // A negative colour means nothing is drawn. The size test also ensures that n, the index of the
  // last vertex, is at least 1.
  if (colour < 0 || v.size() < 2) return;
  const int n = static_cast<int>(v.size()) - 1;
  const std::string w = FormatFixedDot(Stroke(width), 2);
  // The width option comes after the first point, where the command accepts it, and is given
  // twice, for start and end.
  const auto head = [&](int i) { return std::string(PlineWord()) + P(v[i]) + " _w " + w + " " + w; };

  if (closed == 1 || closed == -1) {
    // One command whatever the length: a script reads a line end as a blank, so the vertices go on
    // over lines of at most 101, and the outline is closed and hatched once.
    std::string line = head(0);
    // Counts the vertices on the current line, the first one included: 250 vertices are written as
    // lines of 101, 101 and 48.
    int onLine = 1;
    for (int i = 1; i <= n; ++i) {
      if (onLine == 101) {
        Write(line);
        line.clear();
        onLine = 0;
      }
      // A new line starts without a blank, as the line end before it already counts as one.
      if (!line.empty()) line += ' ';
      line += P(v[i]);
      ++onLine;
    }
    Write(line + " _close");
    WriteHatch(hatch, false);
    return;
  }

  // Open polylines are written in pieces, each a command of its own that repeats the width; they
  // get no hatch.
  for (const auto& [a, b] : ChainPieces(n)) {
    if (b == a) continue;  // the shared end vertex alone
    std::string line = head(a);
    for (int i = a + 1; i <= b; ++i) line += " " + P(v[i]);
    Write(line + std::string(E()));
  }
}

void ScrTarget::WriteHatch(int hatch, bool zeroScaleStays) {
  const auto& set = Settings();
  if (set.SectionMode != TSectionMode::Hatched || hatch == 0 || std::abs(hatch) > 28) return;
  const auto& entry = Config().HatchTable[std::abs(hatch)];
  const std::string pattern = Name(entry.Pattern);
  if (pattern.empty()) return;
  // The stored scale is in tenths: 20 gives 2, which density 1 turns into 0.4 and density 2 into
  // 0.1. A zero scale becomes 0.5 before the density is applied, unless the caller lets it stay.
  double scale = data::StoredDrawingNumber(entry.Scale) * 0.1;
  if (scale == 0 && !zeroScaleStays) scale = 0.5;
  if (set.HatchDensity == 1) scale /= 5;
  if (set.HatchDensity == 2) scale /= 20;
  // The sign only turns the pattern: -5 uses entry 5 with 90 degrees added to its angle.
  const double angle = data::StoredDrawingNumber(entry.Angle) + (hatch < 0 ? 90 : 0);
  // Saved before the switch to layer 0, because WriteLayerLine overwrites lastLayerArg_.
  const int back = lastLayerArg_;
  if (set.HatchOnLayerZero) SelectLayer(out_, 0);
  Write("_hatch " + pattern + Real23Field(scale) + Real23Field(angle) + " _last ");
  if (set.HatchOnLayerZero) SelectLayer(out_, back);
}

void ScrTarget::SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) {
  // May be negative. From 14 to 10 it is -4, so the filled band is drawn at 12 with width 4, just
  // as from 10 to 14.
  const double h = y2 - y1;
  if (Settings().SectionMode == TSectionMode::Filled && kind == 1) {
    // The pen width is the height; a rectangle given top first is the same band.
    Line3D(c, x1, y1 + h / 2, 0, x2, y1 + h / 2, 0, std::fabs(h), 0);
    return;
  }
  const std::string w = FormatFixedDot(Stroke(0), 2);
  Write(std::string(PlineWord()) + P(x1, y1) + " _w " + w + " " + w + " " + P(x2, y1) + " " + P(x2, y2) + " " +
        P(x1, y2) + " _close");
  WriteHatch(hatch, true);
}

void ScrTarget::SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                            double width) {
  if (Settings().Format == TOutputFormat::Scr1 && Settings().SectionMode == TSectionMode::Filled && kind == 1) {
    // The given points lie on one edge of the band, so the line is moved by half the width: y 3
    // with width 2 is drawn at 4.
    Line3D(c, x1, y1 + width / 2, 0, x2, y2 + width / 2, 0, std::fabs(width), 0);
    return;
  }
  FileTarget::SlantedBand(c, hatch, kind, x1, y1, x2, y2, width);
}

void ScrTarget::Circle(const DrawCtx& c, double x, double y, double, double radius, int scaleMode) {
  const auto [dh, dv] = CircleDivisors(c.Scales, scaleMode);
  // Unequal divisors turn the circle into an ellipse, given by both ends of its vertical axis and
  // a point on the horizontal one. Radius 10 with dh 2 and dv 5 reaches 5 sideways and 2 up and
  // down.
  if (dh == dv) {
    Write("_Circle " + P(x, y) + " " + FormatFixedDot4(radius / dv));
  } else {
    Write("_Ellipse " + P(x, y - radius / dv) + " " + P(x, y + radius / dv) + " " + P(x + radius / dh, y));
  }
}

void ScrTarget::Arc(const DrawCtx&, double x, double y, double, double radius, double startAngle, double endAngle,
                    int colour, double, uint8_t) {
  if (colour < 0) return;
  const auto v = ArcVertices(x, y, radius, startAngle, endAngle);
  if (v.empty()) return;
  const std::string first = P(v.front()), middle = P(v[v.size() / 2]), last = P(v.back());
  // Compares the points as written, so ends that agree after rounding count as a full turn; three
  // points cannot describe that, and a circle is written instead.
  if (first != last) {
    Write("_Arc " + first + " " + middle + " " + last);
  } else {
    Write("_Circle " + P(x, y) + " " + FormatFixedDot4(radius));
  }
}

void ScrTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  if (t.Colour < 0) return;
  const std::string s(S());
  const auto& set = Settings();
  const std::string afterStyle = (set.Format == TOutputFormat::Scr1 && set.Variant == TOutputVariant::B) ? ";" : s;
  std::string text = FileText(out_, t.Text, t.Convert);
  if (Scr2() && text.empty()) text = ";";
  std::string line = "_text" + s + "_style" + s + Name(Config().TextStyles[t.Style].Name) + afterStyle;
  // Other values write no option and leave the command's default alignment.
  if (t.Justification == 1 || t.Justification == 2) {
    const std::string j = t.Justification == 1 ? "_C" : "_Right";
    line += Scr2() ? j + s : "_just" + s + j + s;
  }
  line += P(t.X, t.Y) + s + TextHeightText(out_, c.Scales, t.Height, t.Style, true) + s + FormatInt(t.Angle) + s + text;
  Write(line);
}

void ScrTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2,
                           double y2, double height, int style) {
  const std::string s(S());
  const auto& set = Settings();
  const std::string afterStyle = (set.Format == TOutputFormat::Scr1 && set.Variant == TOutputVariant::B) ? ";" : s;
  std::string body = FileText(out_, text, convert == 1 ? 1 : 0);
  if (Scr2() && body.empty()) body = ";";
  // Both ends of the baseline are given, which fixes the direction, so no angle is written.
  Write("_text" + s + "_style" + s + Name(Config().TextStyles[style].Name) + afterStyle +
        (Scr2() ? std::string() : "_just" + s) + "_Fit" + s + P(x1, y1) + s + P(x2, y2) + s +
        TextHeightText(out_, c.Scales, height, style, false) + s + body);
}

void ScrTarget::WriteInsert(std::string_view name, const std::string& rest) {
  // The block file as it is named in the blocks folder, without its extension.
  fs::path path = out_.BlockPath(name, BlockFileExtension(Settings().Format));
  // The extension serves only to find the file. Outside Scr2 the path is quoted, so that a blank
  // in a folder name does not end it.
  path.replace_extension();
  if (Scr2()) {
    Write("_-insert " + EscapeCadPath(path.string(), Settings().Format, false) + " ");
    Write(rest);
  } else {
    Write("_-insert \"" + EscapeCadPath(path.string(), Settings().Format, true) + "\" " + rest);
  }
}

void ScrTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                            double sy) {
  const auto [xs, ys] = InsertScales(c, scaleKind, sx, sy);
  // Layer 0 stays selected after the insert; unlike WriteHatch, nothing here goes back to the
  // earlier layer.
  SelectLayer(out_, 0);
  WriteInsert(name, P(x, y) + Real23Field(xs) + Real23Field(ys) + Real23Field(0));
}

void ScrTarget::InsertTitleBlock(const DrawCtx&, std::string_view name, double x, double y) {
  // Inserted at full size without rotation, on whichever layer is current.
  WriteInsert(name, P(x, y) + " 1 1 0");
}

}  // namespace cad
