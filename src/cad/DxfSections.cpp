#include "cad/DxfSections.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cad/CadText.h"
#include "cad/DxfFormat.h"
#include "data/DrawingConfig.h"
#include "platform/text/CodePage.h"

namespace cad {
namespace {

// ---- fixed tables ------------------------------------------------------------------------------

// The fixed records of the sections come from resources/dxf, turned into the initialisers below at
// build time (tools/make_resource_tables.cpp).

struct Pair {
  int Code;
  const char* Value;
};

// A HEADER variable: one value, or the two or three coordinates of a point.
struct HeaderVar {
  const char* Name;
  bool InR12;  // else written in version 2000 only
  int Count;
  Pair Values[3];
};

struct ClassRecord {
  const char* RecordName;
  const char* ClassName;
  const char* Application;
  const char* ProxyFlags;
};

struct LineType {
  const char* Name;
  const char* Description;
  const char* Total;
  const char* Elements;  // blank-separated lengths as written
  bool InR12;            // else written in version 2000 only
};

struct DimStyle {
  const char* Name;
  std::span<const Pair> Values;
};

#include "DxfSectionTables.inc"

constexpr const char* kVersion2000 = "AC1015";
constexpr const char* kVersionR12 = "AC1009";

void WritePairs(DxfSink& s, std::span<const Pair> pairs) {
  for (const auto& p : pairs) s.Fixed(p.Code, p.Value);
}

// A real that PatchDxfView fills in later; returns where its digits lie in the file.
uint64_t Placeholder(DxfSink& s, int code) {
  s.Fixed(code, PaddedDxfReal(0));
  return s.Output().File().BytesWritten() - kDxfViewDigits - 2;  // the digits before CR LF
}

// The header variables whose x and y PatchDxfView writes: their first slot in DxfViewSlots::Header.
int ViewHeaderSlot(std::string_view name) {
  static constexpr std::string_view kNames[] = {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX", "$PLIMMIN", "$PLIMMAX"};
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<int>(2 * i);
  return -1;
}

// The width of the VPORT's window over its height, as the template's view has it (group 41).
double VportAspectRatio() {
  for (const auto& p : kVport) {
    if (p.Code != 41) continue;
    const std::string_view v = p.Value;
    double ratio = 0;
    std::from_chars(v.data(), v.data() + v.size(), ratio);
    if (ratio > 0) return ratio;
  }
  return 1;
}

// ---- table names -------------------------------------------------------------------------------

constexpr const char* kFixedStyles[] = {"STANDARD", "ANNOTATIVE", "OPISOWY"};

// A configured layer or style name as the tables write it: escaped, upper-cased, a character
// that code page 1250 lacks as "_" (the file would hold "?", which no table name may), without
// the blanks around it (which a reader may drop, and a person cannot see).
std::string ConfiguredName(const std::string& name) {
  // The escaped name holds no "?", so each one of its code page form stands for a lost character.
  std::string bytes = text::Utf8ToCp1250(text::PolishUpper(EscapeCadName(name, TOutputFormat::Dxf)));
  std::replace(bytes.begin(), bytes.end(), '?', '_');
  const size_t first = bytes.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text::Cp1250ToUtf8(bytes.substr(first, bytes.find_last_not_of(' ') - first + 1));
}

// The names of one table, handed out in record order. Readers compare them without regard to
// case, as the file holds them: in code page 1250.
class TableNameSet {
 public:
  // A name some record of the table asks for: a renamed record keeps off it.
  void Reserve(std::string_view name) { wanted_.insert(Key(name)); }
  // `name`, or when an earlier record holds it, name + "_2", "_3", ... the first that no record
  // holds or asks for.
  std::string Take(const std::string& name) {
    if (taken_.insert(Key(name)).second) return name;
    for (int k = 2;; ++k) {
      const std::string suffix = "_" + std::to_string(k);
      std::string renamed = text::Utf8Truncate(name, kMaxCadTextChars - suffix.size()) + suffix;
      const std::string key = Key(renamed);
      if (!wanted_.contains(key) && taken_.insert(key).second) return renamed;
    }
  }

 private:
  static std::string Key(std::string_view name) {
    std::string key = text::Utf8ToCp1250(name);
    for (char& c : key) c = text::Cp1250Upper(c);
    return key;
  }
  std::unordered_set<std::string> wanted_, taken_;
};

// ---- table records -----------------------------------------------------------------------------

// The table header; returns the table's handle as the file holds it, which its records name as
// their owner (none in R12).
std::string TableHead(DxfSink& s, const char* name, int64_t fixedHandle = 0, int64_t xdict = 0) {
  s.Fixed(0, "TABLE");
  s.Fixed(2, name);
  if (s.R12()) return {};
  const std::string handle = fixedHandle ? DxfHandle(fixedHandle, 1) : DxfHandle(s.NextTableHandle());
  s.Fixed(5, handle);
  if (xdict) {
    s.Fixed(102, "{ACAD_XDICTIONARY");
    s.FixedHandle(360, xdict);
    s.Fixed(102, "}");
  }
  s.Fixed(330, "0");
  s.Fixed(100, "AcDbSymbolTable");
  return handle;
}

// The head of a table entry; `handle` 0 takes the next entity handle, any other is a fixed one.
void EntryHead(DxfSink& s, const char* type, std::string_view table, const char* marker, int64_t handle = 0,
               int handleCode = 5) {
  s.Fixed(0, type);
  if (s.R12()) return;
  if (handle) {
    s.FixedHandle(handleCode, handle);
  } else {
    s.Handle(handleCode, s.NextEntityHandle());
  }
  s.Fixed(330, table);
  s.Fixed(100, "AcDbSymbolTableRecord");
  s.Fixed(100, marker);
}

void WriteVportTable(DxfSink& s) {
  const std::string t = TableHead(s, "VPORT");
  s.Int(70, 1);
  EntryHead(s, "VPORT", t, "AcDbViewportTableRecord", dxfh::kActiveViewport);
  s.Fixed(2, "*ACTIVE");
  s.Fixed(70, "0");
  DxfViewSlots* slots = s.Output().DxfView.get();
  for (const auto& p : kVport) {
    const int slot = p.Code == 12 ? 0 : p.Code == 22 ? 1 : p.Code == 40 ? 2 : -1;
    if (slot >= 0 && slots) {
      slots->View[static_cast<size_t>(slot)] = Placeholder(s, p.Code);
    } else {
      s.Fixed(p.Code, p.Value);
    }
  }
  s.Fixed(0, "ENDTAB");
}

void WriteLinetypeTable(DxfSink& s) {
  const auto written = [&s](const LineType& lt) { return lt.InR12 || !s.R12(); };
  const std::string t = TableHead(s, "LTYPE");
  s.Int(70, std::count_if(std::begin(kLineTypes), std::end(kLineTypes), written));
  for (const auto& lt : kLineTypes) {
    if (!written(lt)) continue;
    const std::string_view name = lt.Name;
    EntryHead(s, "LTYPE", t, "AcDbLinetypeTableRecord", name == "ByBlock" ? dxfh::kByBlockLinetype : 0);
    s.Fixed(2, name);
    s.Fixed(70, "0");
    s.Text(3, lt.Description);
    std::vector<std::string_view> elements;
    for (std::string_view rest = lt.Elements; !rest.empty();) {
      const size_t blank = rest.find(' ');
      elements.push_back(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    s.Fixed(72, "65");
    s.Count(73, 5, static_cast<int64_t>(elements.size()));
    s.Fixed(40, lt.Total);
    for (const auto e : elements) {
      s.Fixed(49, e);
      if (!s.R12()) s.Fixed(74, "0");
    }
  }
  s.Fixed(0, "ENDTAB");
}

bool KnownLineType(std::string_view upperName) {
  for (const auto& lt : kLineTypes) {
    if (text::EqualsIgnoreCase(lt.Name, upperName)) return true;
  }
  return false;
}

// A layer's line type as the LAYER table writes it: one the LTYPE table defines, else CONTINUOUS,
// so that no layer refers to a line type the file lacks.
std::string LayerLineType(const std::string& configured) {
  std::string name = text::PolishUpper(EscapeCadName(configured, TOutputFormat::Dxf));
  if (name.empty() || !KnownLineType(name)) return "CONTINUOUS";
  return name;
}

void LayerRecord(DxfSink& s, std::string_view table, const std::string& name, int colour, const std::string& lineType) {
  EntryHead(s, "LAYER", table, "AcDbLayerTableRecord");
  s.Text(2, name);
  s.Fixed(70, "0");
  // A layer colour is 1..255; anything else (none set, "by layer", "by block") draws in white.
  if (colour >= 1 && colour <= 255) {
    s.Count(62, 5, colour);
  } else {
    s.Fixed(62, "7");
  }
  s.Text(6, lineType);
  if (!s.R12()) {
    s.Fixed(370, "-3");
    s.FixedHandle(390, dxfh::kPlotStyleNormal);
  }
}

void WriteLayerTable(DxfSink& s, const DxfTableNames& names) {
  const auto& out = s.Output();
  const auto own = [&names](int i) { return !names.Layers[i].empty(); };
  int64_t count = 1 + static_cast<int64_t>(names.Projects.size());
  for (int i = 1; i <= 28; ++i) count += own(i);
  const std::string t = TableHead(s, "LAYER", dxfh::kLayerTable, dxfh::kLayerDictionary);
  s.Count(70, 4, count);
  LayerRecord(s, t, "0", 7, "CONTINUOUS");
  for (int i = 1; i <= 28; ++i) {
    if (!own(i)) continue;
    const auto& layer = out.Config().LayerTable[i];
    LayerRecord(s, t, names.Layers[i], layer.Colour, LayerLineType(layer.LineType));
  }
  for (const auto& p : names.Projects) LayerRecord(s, t, p.second, 8, "CONTINUOUS");
  s.Fixed(0, "ENDTAB");
}

void FixedStyle(DxfSink& s, std::string_view table, const char* name, const char* lastHeight, const char* font,
                int64_t handle = 0) {
  EntryHead(s, "STYLE", table, "AcDbTextStyleTableRecord", handle);
  s.Fixed(2, name);
  s.Fixed(70, "0");
  s.Fixed(40, "0.0");
  s.Fixed(41, "1.0");
  s.Fixed(50, "0.0");
  s.Fixed(71, "0");
  s.Fixed(42, lastHeight);
  s.Fixed(3, font);
  s.Fixed(4, "");
}

void ConfiguredStyle(DxfSink& s, std::string_view table, int style, const std::string& name) {
  const auto& entry = s.Output().Config().TextStyles[style];
  const std::string font = EscapeCadName(entry.Font, TOutputFormat::Dxf);
  std::string base = font, extension;
  if (text::PolishUpper(font) == "ARIAL") {
    extension = ".TTF";
  } else if (const size_t dot = font.rfind('.'); dot != std::string::npos) {
    extension = font.substr(dot);
    base = font.substr(0, font.find(extension));
    extension = text::PolishUpper(extension);
  } else {
    extension = ".SHX";
  }
  EntryHead(s, "STYLE", table, "AcDbTextStyleTableRecord");
  s.Text(2, name);
  s.Fixed(70, "0");
  s.Fixed(40, "0.0");
  s.Real(41, entry.WidthFactor, 1);
  s.Fixed(50, "0.0");
  s.Fixed(71, "0");
  s.Real(42, entry.Height, 1);
  s.Text(3, text::PolishUpper(base) + extension);
  s.Fixed(4, "");
  if (!s.R12() && extension == ".TTF") {
    s.Fixed(1001, "ACAD");
    s.Text(1000, base);
    s.Fixed(1071, "34");
  }
}

void WriteStyleTable(DxfSink& s, const DxfTableNames& names) {
  const auto own = [&names](int i) { return !names.Styles[i].empty(); };
  int64_t count = static_cast<int64_t>(std::size(kFixedStyles));
  for (int i = 1; i <= 56; ++i) count += own(i);
  const std::string t = TableHead(s, "STYLE");
  s.Int(70, count);
  FixedStyle(s, t, kFixedStyles[0], "2.5", "txt.shx", s.R12() ? 0 : dxfh::kStandardStyle);
  FixedStyle(s, t, kFixedStyles[1], "0.2", "txt");
  FixedStyle(s, t, kFixedStyles[2], "2.5", "txt.shx");
  for (int i = 1; i <= 56; ++i) {
    if (own(i)) ConfiguredStyle(s, t, i, names.Styles[i]);
  }
  s.Fixed(0, "ENDTAB");
}

void WriteEmptyTable(DxfSink& s, const char* name) {
  TableHead(s, name);
  s.Fixed(70, "0");
  s.Fixed(0, "ENDTAB");
}

void WriteAppidTable(DxfSink& s) {
  const std::string t = TableHead(s, "APPID");
  s.Int(70, static_cast<int64_t>(std::size(kAppIds)));
  for (const char* name : kAppIds) {
    EntryHead(s, "APPID", t, "AcDbRegAppTableRecord");
    s.Fixed(2, name);
    s.Fixed(70, "0");
  }
  s.Fixed(0, "ENDTAB");
}

void WriteDimstyleTable(DxfSink& s) {
  const std::string t = TableHead(s, "DIMSTYLE");
  s.Int(70, static_cast<int64_t>(std::size(kDimStyles)));
  if (!s.R12()) {
    s.Fixed(100, "AcDbDimStyleTable");
    s.Fixed(71, "0");
  }
  for (const auto& st : kDimStyles) {
    EntryHead(s, "DIMSTYLE", t, "AcDbDimStyleTableRecord", 0, 105);
    s.Fixed(2, st.Name);
    s.Fixed(70, "0");
    for (int code = 3; code <= 7; ++code) s.Fixed(code, "");
    s.Fixed(40, "1.0");
    WritePairs(s, st.Values);
    for (int code = 173; code <= 178; ++code) s.Fixed(code, "0");
  }
  s.Fixed(0, "ENDTAB");
}

// Version 2000 block records with the layouts they show; the paper-space records and the two
// R12-named blocks keep fixed handles.
struct BlockRecord {
  const char* Name;
  int64_t Handle;  // 0: the model-space record
  int64_t Layout;  // 0: none
  bool PaperSpace;
};
const BlockRecord kBlockRecords[] = {
    {"*Model_Space", dxfh::kModelSpaceRecord, dxfh::kModelLayout, false},
    {"*Paper_Space", dxfh::kPaperSpaceRecord, dxfh::kPaperLayout, true},
    {"*Paper_Space0", dxfh::kPaperSpace0Record, dxfh::kPaper0Layout, true},
    {"$MODEL_SPACE", dxfh::kModelSpaceR12Record, 0, false},
    {"$PAPER_SPACE", dxfh::kPaperSpaceR12Record, 0, false},
};

void WriteBlockRecordTable(DxfSink& s) {
  const std::string t = TableHead(s, "BLOCK_RECORD");
  s.Int(70, static_cast<int64_t>(std::size(kBlockRecords)));
  for (const auto& r : kBlockRecords) {
    EntryHead(s, "BLOCK_RECORD", t, "AcDbBlockTableRecord", r.Handle);
    s.Fixed(2, r.Name);
    s.FixedHandle(340, r.Layout);
  }
  s.Output().DxfOwner = dxfh::kModelSpaceRecord;
  s.Fixed(0, "ENDTAB");
}

// ---- BLOCKS ------------------------------------------------------------------------------------

void BlockPair(DxfSink& s, const char* name, int64_t owner, bool paperSpace) {
  s.Fixed(0, "BLOCK");
  if (s.R12()) {
    if (paperSpace) s.Fixed(67, "1");
  } else {
    s.Handle(5, s.NextEntityHandle());
    s.FixedHandle(330, owner);
    s.Fixed(100, "AcDbEntity");
    if (paperSpace) s.Fixed(67, "1");
  }
  s.Fixed(8, "0");
  if (!s.R12()) s.Fixed(100, "AcDbBlockBegin");
  s.Fixed(2, name);
  s.Fixed(70, "0");
  s.Fixed(10, "0.0");
  s.Fixed(20, "0.0");
  s.Fixed(30, "0.0");
  s.Fixed(3, name);
  s.Fixed(1, "");

  s.Fixed(0, "ENDBLK");
  s.Handle(5, s.NextEntityHandle());
  if (s.R12()) {
    if (paperSpace) s.Fixed(67, "1");
  } else {
    s.FixedHandle(330, owner);
    s.Fixed(100, "AcDbEntity");
    if (paperSpace) s.Fixed(67, "1");
  }
  s.Fixed(8, "0");
  if (!s.R12()) s.Fixed(100, "AcDbBlockEnd");
}

}  // namespace

uint64_t WriteDxfHeader(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "HEADER");
  uint64_t handseedAt = 0;
  out.DxfView = std::make_shared<DxfViewSlots>();
  for (const auto& v : kHeader) {
    if (s.R12() && !v.InR12) continue;
    const std::string_view name = v.Name;
    s.Fixed(9, name);
    if (name == "$ACADVER") {
      s.Fixed(v.Values[0].Code, s.R12() ? kVersionR12 : kVersion2000);
    } else if (name == "$HANDSEED") {
      s.Fixed(v.Values[0].Code, std::string(kHandseedDigits, '0'));
      handseedAt = out.File().BytesWritten() - kHandseedDigits - 2;  // the digits before CR LF
    } else if (const int slot = ViewHeaderSlot(name); slot >= 0 && v.Count >= 2) {
      // x and y are known when the drawing is; a z stays as the template has it.
      out.DxfView->Header[slot] = Placeholder(s, v.Values[0].Code);
      out.DxfView->Header[slot + 1] = Placeholder(s, v.Values[1].Code);
      WritePairs(s, std::span(v.Values + 2, static_cast<size_t>(v.Count - 2)));
    } else {
      WritePairs(s, std::span(v.Values, static_cast<size_t>(v.Count)));
    }
  }
  s.Fixed(0, "ENDSEC");
  return handseedAt;
}

std::string PaddedDxfReal(double value) {
  // Sums of absurd coordinates may leave the range: the nearest number a file can hold.
  if (!std::isfinite(value)) value = std::isnan(value) ? 0 : std::copysign(std::numeric_limits<double>::max(), value);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc() || r.ptr - buf > kDxfViewDigits)
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);  // 24 at most
  std::string digits(buf, r.ptr);
  for (char& c : digits) c = c == 'e' ? 'E' : c;
  const size_t sign = digits[0] == '-' ? 1 : 0;
  if (digits.size() < static_cast<size_t>(kDxfViewDigits))
    digits.insert(sign, static_cast<size_t>(kDxfViewDigits) - digits.size(), '0');
  return digits;
}

void PatchDxfView(const DxfExtents& drawn, TDrawingOutput& out) {
  if (!out.DxfView) return;
  const DxfViewSlots& slots = *out.DxfView;
  // Nothing drawn: the template's sheet.
  DxfExtents limits{0, 0, 420, 297, false};
  if (!drawn.Empty) {
    const double w = drawn.MaxX - drawn.MinX, h = drawn.MaxY - drawn.MinY;
    // A margin, and some room around a drawing that is a point or a line.
    const double m = std::max(0.025 * std::max(w, h), 1.0);
    limits = {drawn.MinX - m, drawn.MinY - m, drawn.MaxX + m, drawn.MaxY + m, false};
  }
  // Entities are written with three decimals: the extents are rounded outwards to them, so that
  // they hold every point as the file has it.
  const auto down = [](double v) { return std::floor(v * 1000) / 1000; };
  const auto up = [](double v) { return std::ceil(v * 1000) / 1000; };
  const DxfExtents extents = drawn.Empty ? DxfExtents{0, 0, 0, 0, false}
                                         : DxfExtents{down(drawn.MinX), down(drawn.MinY), up(drawn.MaxX),
                                                      up(drawn.MaxY), false};
  const double values[12] = {extents.MinX, extents.MinY, extents.MaxX, extents.MaxY, limits.MinX, limits.MinY,
                             limits.MaxX,  limits.MaxY,  0, 0, limits.MaxX - limits.MinX, limits.MaxY - limits.MinY};
  for (size_t i = 0; i < slots.Header.size(); ++i)
    if (slots.Header[i]) out.File().Overwrite(slots.Header[i], PaddedDxfReal(values[i]));
  // The view holds the limits at the aspect ratio of the template's window.
  const double height =
      std::max(limits.MaxY - limits.MinY, (limits.MaxX - limits.MinX) / VportAspectRatio());
  const double view[3] = {(limits.MinX + limits.MaxX) / 2, (limits.MinY + limits.MaxY) / 2, height};
  for (size_t i = 0; i < slots.View.size(); ++i)
    if (slots.View[i]) out.File().Overwrite(slots.View[i], PaddedDxfReal(view[i]));
}

void PatchDxfHandseed(uint64_t offset, TDrawingOutput& out) {
  if (offset == 0) return;
  const int64_t highest = std::max({out.DxfEntityHandle, out.DxfTableHandle, dxfh::kHighestFixed});
  out.File().Overwrite(offset, DxfHandle(highest + 1, kHandseedDigits));
}

void WriteDxfClasses(TDrawingOutput& out) {
  DxfSink s(out);
  if (s.R12()) return;
  s.Fixed(0, "SECTION");
  s.Fixed(2, "CLASSES");
  for (const auto& c : kClasses) {
    s.Fixed(0, "CLASS");
    s.Fixed(1, c.RecordName);
    s.Fixed(2, c.ClassName);
    s.Fixed(3, c.Application);
    s.Fixed(90, c.ProxyFlags);
    s.Fixed(280, "0");
    s.Fixed(281, "0");
  }
  s.Fixed(0, "ENDSEC");
}

void WriteDxfTables(int scope, TDrawingOutput& out) {
  DxfSink s(out);
  auto names = std::make_shared<const DxfTableNames>(MakeDxfTableNames(out, scope));
  out.DxfTableScope = scope;
  out.DxfNames = names;
  s.Fixed(0, "SECTION");
  s.Fixed(2, "TABLES");
  WriteVportTable(s);
  WriteLinetypeTable(s);
  WriteLayerTable(s, *names);
  WriteStyleTable(s, *names);
  WriteEmptyTable(s, "VIEW");
  WriteEmptyTable(s, "UCS");
  WriteAppidTable(s);
  WriteDimstyleTable(s);
  if (!s.R12()) WriteBlockRecordTable(s);
  s.Fixed(0, "ENDSEC");
}

void WriteDxfBlocks(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "BLOCKS");
  if (s.R12()) {
    BlockPair(s, "$MODEL_SPACE", 0, false);
    BlockPair(s, "$PAPER_SPACE", 0, true);
  } else {
    for (const auto& r : kBlockRecords) BlockPair(s, r.Name, r.Handle, r.PaperSpace);
  }
  s.Fixed(0, "ENDSEC");
}

void WriteDxfEntitiesStart(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "ENTITIES");
}

void MoveDxfEntityHandleToEntities(TDrawingOutput& out) {
  // Never back: a handle taken by the tables must not come again.
  out.DxfEntityHandle = std::max({out.DxfEntityHandle, out.DxfTableHandle, int64_t{20000}});
}

void WriteDxfEndSection(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "ENDSEC");
}

const std::string& DxfTableNames::EntityLayer(int layer) const {
  static const std::string kZero = "0";
  if (layer < 1 || layer > 28 || Layers[layer].empty()) return kZero;
  return Layers[layer];
}

const std::string& DxfTableNames::ProjectLayer(int64_t number) const {
  static const std::string kZero = "0";
  for (const auto& p : Projects) {
    if (p.first == number) return p.second;
  }
  return kZero;
}

const std::string& DxfTableNames::EntityStyle(int style) const {
  static const std::string kStandard = kFixedStyles[0];
  if (style < 1 || style > 56 || Styles[style].empty()) return kStandard;
  return Styles[style];
}

DxfTableNames MakeDxfTableNames(const TDrawingOutput& out, int scope) {
  DxfTableNames names;
  if (scope != 0 && scope != 2) return names;  // the bare frame: "0" and the fixed styles
  const auto& config = out.Config();

  // Layers: "0", the configured ones, then the projects' (one per number) on the plan.
  std::vector<int32_t> projects;
  if (scope == 0) {
    std::unordered_set<int32_t> seen;
    for (const auto& p : out.PlanProjects) {
      if (seen.insert(p.Number).second) projects.push_back(p.Number);
    }
  }
  std::array<std::string, 29> wanted;
  TableNameSet layers;
  layers.Reserve("0");
  for (int i = 1; i <= 28; ++i) {
    wanted[i] = ConfiguredName(config.LayerTable[i].Name);
    if (!wanted[i].empty()) layers.Reserve(wanted[i]);
  }
  for (const int32_t number : projects) layers.Reserve(std::to_string(number));
  layers.Take("0");
  for (int i = 1; i <= 28; ++i) {
    if (!wanted[i].empty()) names.Layers[i] = layers.Take(wanted[i]);
  }
  for (const int32_t number : projects) names.Projects.emplace_back(number, layers.Take(std::to_string(number)));

  // Styles: the fixed three, then the scope's configured ones.
  const int first = scope == 0 ? 29 : 1;
  std::array<std::string, 57> wantedStyles;
  TableNameSet styles;
  for (const char* fixed : kFixedStyles) styles.Reserve(fixed);
  for (int i = first; i < first + 28; ++i) {
    wantedStyles[i] = ConfiguredName(config.TextStyles[i].Name);
    if (!wantedStyles[i].empty()) styles.Reserve(wantedStyles[i]);
  }
  for (const char* fixed : kFixedStyles) styles.Take(fixed);
  for (int i = first; i < first + 28; ++i) {
    if (!wantedStyles[i].empty()) names.Styles[i] = styles.Take(wantedStyles[i]);
  }
  return names;
}

}  // namespace cad
