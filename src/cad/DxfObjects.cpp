// The OBJECTS section of version 2000: one constant template of named dictionaries, layouts,
// materials, styles, scales and variables with fixed handles (hexadecimal, no leading zeros). It
// refers to the table records that take the handles of dxfh (DxfSections.h), and every object
// with a reactor has its owner as that reactor. Where an object type leaves its data open, the
// template writes the few groups that readers need.
#include <initializer_list>
#include <span>
#include <string>

#include "cad/DxfFormat.h"
#include "cad/DxfSections.h"

namespace cad {
namespace {

// Zero cannot stand for "no handle", because the root dictionary is written with owner 0. The
// value must be tested before it reaches H, which would print it as sixteen F digits.
constexpr int64_t kNone = -1;

// Name is a borrowed pointer, so the text behind it has to live until Entries has written it.
struct Entry {
  const char* Name;
  int64_t Handle;
};

// A group code with its value as ready text. Handles do not go through it; they are written with
// H, which is why some lists below are interrupted by an H call.
struct Pair {
  int Code;
  const char* Value;
};

// A thin layer over DxfSink that knows the common shape of an object. Nothing is collected first:
// each call writes its groups at once, so the order of calls is the order in the file, and an
// object extends until the next group 0. The sink is held by reference and must outlive the
// writer.
class ObjectWriter {
 public:
  explicit ObjectWriter(DxfSink& s) : s_(s) {}

  // One digit as the minimum keeps 0xC as "C", where DxfSink::Handle would write "000C". The
  // objects and the references to them must use the same spelling.
  void H(int code, int64_t handle) { s_.Fixed(code, DxfHandle(handle, 1)); }
  // Fixed still pads integer codes: code 70 with "1" becomes five blanks and the digit, while a
  // text code such as 1 or 300 goes out unchanged.
  void F(int code, std::string_view value) { s_.Fixed(code, value); }
  void Pairs(std::initializer_list<Pair> pairs) {
    for (const auto& p : pairs) s_.Fixed(p.Code, p.Value);
  }

  // Type, handle, extension dictionary, reactor, owner.
  void Head(const char* type, int64_t handle, int64_t owner, int64_t reactor = kNone, int64_t xdict = kNone) {
    F(0, type);
    H(5, handle);
    if (xdict != kNone) {
      F(102, "{ACAD_XDICTIONARY");
      H(360, xdict);
      F(102, "}");
    }
    if (reactor != kNone) {
      F(102, "{ACAD_REACTORS");
      H(330, reactor);
      F(102, "}");
    }
    // Code 330 has two roles here: between the braces it names a reactor, after them the owner.
    // The closing "}" group must therefore come before this line.
    H(330, owner);
  }

  // A dictionary owned (and watched) by `owner`.
  void Dictionary(int64_t handle, int64_t owner, std::span<const Entry> entries, int64_t reactor) {
    Head("DICTIONARY", handle, owner, reactor);
    F(100, "AcDbDictionary");
    F(281, "1");
    // The entries go out under 350, a soft-owner reference, while extension dictionaries use the
    // hard-owner code 360.
    Entries(entries, 350);
  }
  // An extension dictionary (or the layer table's): 280 and 281 set, entries owned by it.
  void ExtensionDictionary(int64_t handle, int64_t owner, std::span<const Entry> entries) {
    Head("DICTIONARY", handle, owner);
    F(100, "AcDbDictionary");
    // Marks the entries as hard-owned, in step with code 360 below; Dictionary leaves this group
    // out.
    F(280, "1");
    F(281, "1");
    Entries(entries, 360);
  }
  // Name and handle are paired by their position alone, so nothing may be written between them. An
  // empty span writes no groups and leaves a valid empty dictionary.
  void Entries(std::span<const Entry> entries, int code) {
    for (const auto& e : entries) {
      F(3, e.Name);
      H(code, e.Handle);
    }
  }

  // The owner is also the reactor. The data keep the order of the list and may repeat a code, so a
  // reader tells equal codes apart by position.
  void Xrecord(int64_t handle, int64_t owner, std::initializer_list<Pair> data) {
    Head("XRECORD", handle, owner, owner);
    F(100, "AcDbXrecord");
    F(280, "1");
    Pairs(data);
  }

  DxfSink& Sink() { return s_; }

 private:
  DxfSink& s_;
};

constexpr int64_t kRoot = 0xC;
// Handles must be unique across the whole drawing, including the dxfh constants and those drawn
// from the counters. An object and the references to it share one constant, so a change here moves
// both together.
constexpr int64_t kColorDict = 0x6B, kGroupDict = 0xD, kLayoutDict = 0x1A, kMaterialDict = 0x6A,
                  kMleaderDict = 0x12D, kMlineDict = 0x17, kPlotSettingsDict = 0x19, kPlotStyleDict = 0xE,
                  kScaleDict = 0x10C, kTableStyleDict = 0x7E, kVisualStyleDict = 0xEF, kRecompose = 0x15D,
                  kVariableDict = 0x5E, kDwgProps = 0x1BB, kLayerReconciled = 0x1B3;
constexpr int64_t kMatByBlock = 0xED, kMatByLayer = 0xEC, kMatGlobal = 0xEE;
constexpr int64_t kMleaderOpisowy = 0x13B, kMleaderStandard = 0x12E, kMlineStandard = 0x18, kTableStyle = 0x7F;
constexpr int64_t kCellStyleMap = 0x1BA, kTableStyleRoundtrip = 0x1BE;

// Each handle listed here needs its object written in WriteDxfObjects, or the root would point to
// nothing. A new entry therefore takes two changes.
const Entry kRootEntries[] = {
    {"ACAD_COLOR", kColorDict},        {"ACAD_GROUP", kGroupDict},
    {"ACAD_LAYOUT", kLayoutDict},      {"ACAD_MATERIAL", kMaterialDict},
    {"ACAD_MLEADERSTYLE", kMleaderDict}, {"ACAD_MLINESTYLE", kMlineDict},
    {"ACAD_PLOTSETTINGS", kPlotSettingsDict}, {"ACAD_PLOTSTYLENAME", kPlotStyleDict},
    {"ACAD_SCALELIST", kScaleDict},    {"ACAD_TABLESTYLE", kTableStyleDict},
    {"ACAD_VISUALSTYLE", kVisualStyleDict}, {"ACDB_RECOMPOSE_DATA", kRecompose},
    {"AcDbVariableDictionary", kVariableDict}, {"DWGPROPS", kDwgProps},
};

struct VisualStyle {
  const char* Name;
  int64_t Handle;
  const char* Type;
};
// Sorted by name, while the handles fill 0xF0 to 0xFF in another order. Type cannot be derived
// from the handle: "Basic" has 0xF4 but type 7. The table feeds both the dictionary and the
// objects.
const VisualStyle kVisualStyles[] = {
    {"2dWireframe", 0xF5, "4"},   {"3D Hidden", 0xF7, "6"},         {"3dWireframe", 0xF6, "5"},
    {"Basic", 0xF4, "7"},         {"Brighten", 0xFB, "12"},         {"ColorChange", 0xFF, "16"},
    {"Conceptual", 0xF8, "9"},    {"Dim", 0xFA, "11"},              {"Facepattern", 0xFE, "15"},
    {"Flat", 0xF0, "0"},          {"FlatWithEdges", 0xF1, "1"},     {"Gouraud", 0xF2, "2"},
    {"GouraudWithEdges", 0xF3, "3"}, {"Linepattern", 0xFD, "14"},   {"Realistic", 0xF9, "8"},
    {"Thicken", 0xFC, "13"},
};

struct Variable {
  const char* Name;
  int64_t Handle;
  const char* Value;
};
// One row yields a dictionary entry and a DICTIONARYVAR object, so a new variable needs just a row
// with an unused handle.
const Variable kVariables[] = {
    {"CANNOSCALE", 0x146, "1:1"}, {"CMLEADERSTYLE", 0x145, "STANDARD"}, {"CTABLESTYLE", 0x84, "STANDARD"},
    {"DIMASSOC", 0x5F, "2"},      {"HIDETEXT", 0x63, "1"},               {"INDEXCTL", 0x1B7, "0"},
    {"LIGHTINGUNITS", 0x1B5, "2"}, {"MSLTSCALE", 0x1B4, "1"},            {"PSOLHEIGHT", 0x1B9, "80.000000"},
    {"PSOLWIDTH", 0x1B8, "5.000000"}, {"SORTENTS", 0x1B6, "127"},
};

struct Scale {
  const char* Name;
  const char* Paper;
  const char* Drawing;
};
// The position of a row decides its entry name, its handle and the unit-scale flag, so "1:1" must
// stay first and new rows belong at the end. The 33 rows use handles up to 0x1A7; a twelfth added
// row would reach 0x1B3, which is kLayerReconciled.
const Scale kScales[] = {
    {"1:1", "1.0", "1.0"},       {"1:2", "1.0", "2.0"},         {"1:4", "1.0", "4.0"},
    {"1:5", "1.0", "5.0"},       {"1:8", "1.0", "8.0"},         {"1:10", "1.0", "10.0"},
    {"1:16", "1.0", "16.0"},     {"1:20", "1.0", "20.0"},       {"1:30", "1.0", "30.0"},
    {"1:40", "1.0", "40.0"},     {"1:50", "1.0", "50.0"},       {"1:100", "1.0", "100.0"},
    {"2:1", "2.0", "1.0"},       {"4:1", "4.0", "1.0"},         {"8:1", "8.0", "1.0"},
    {"10:1", "10.0", "1.0"},     {"100:1", "100.0", "1.0"},
    {"1/128\" = 1''-0\"", "0.0078125", "12.0"}, {"1/64\" = 1''-0\"", "0.015625", "12.0"},
    {"1/32\" = 1''-0\"", "0.03125", "12.0"},    {"1/16\" = 1''-0\"", "0.0625", "12.0"},
    {"3/32\" = 1''-0\"", "0.09375", "12.0"},    {"1/8\" = 1''-0\"", "0.125", "12.0"},
    {"3/16\" = 1''-0\"", "0.1875", "12.0"},     {"1/4\" = 1''-0\"", "0.25", "12.0"},
    {"3/8\" = 1''-0\"", "0.375", "12.0"},       {"1/2\" = 1''-0\"", "0.5", "12.0"},
    {"3/4\" = 1''-0\"", "0.75", "12.0"},        {"1\" = 1''-0\"", "1.0", "12.0"},
    {"1-1/2\" = 1''-0\"", "1.5", "12.0"},       {"3\" = 1''-0\"", "3.0", "12.0"},
    {"6\" = 1''-0\"", "6.0", "12.0"},           {"1''-0\" = 1''-0\"", "12.0", "12.0"},
};
// The scale list's entry names A0, A1 .. D2 and handles: 10D, then 188 onwards.
constexpr int64_t ScaleHandle(int i) { return i == 0 ? 0x10D : 0x188 + (i - 1); }

// Layout compatibility records, material compatibility records and their dictionaries.
constexpr int64_t kLayoutXdict[] = {0x1BF, 0x1C1, 0x1BC};     // Arkusz1, Arkusz2, Model
// Parallel to kLayoutXdict: the record at an index belongs to the dictionary at the same index,
// and WriteLayout uses the same order.
constexpr int64_t kLayoutXrecord[] = {0x1C0, 0x1C2, 0x1BD};
constexpr int64_t kMaterialXdict[] = {0x1C5, 0x1C3, 0x173};   // ByBlock, ByLayer, Global
// Same order as kMaterialXdict and the arrays in WriteMaterial; changing one of them alone would
// attach records to the wrong material.
constexpr int64_t kMaterialXrecord[] = {0x1C6, 0x1C4, 0x1C7};
constexpr int64_t kTableStyleXdict = 0x162;
constexpr int64_t kTileRecords[] = {0x175, 0x174, 0x176, 0x177};  // bump, diffuse, opacity, reflection

// Index runs 0 to 2 and is not checked: 0 and 1 are the paper sheets, 2 is the model. The model
// carries real page settings (A4, 210 by 297), while the sheets get empty names and zero sizes.
void WriteLayout(ObjectWriter& w, int index) {
  const bool model = index == 2;
  const int64_t handles[] = {dxfh::kPaperLayout, dxfh::kPaper0Layout, dxfh::kModelLayout};
  const int64_t records[] = {dxfh::kPaperSpaceRecord, dxfh::kPaperSpace0Record, dxfh::kModelSpaceRecord};
  const char* names[] = {"Arkusz1", "Arkusz2", "Model"};
  w.Head("LAYOUT", handles[index], kLayoutDict, kLayoutDict, kLayoutXdict[index]);
  w.F(100, "AcDbPlotSettings");
  w.F(1, "");
  w.F(2, model ? "none_device" : "");
  w.F(4, model ? "ISO_A4_(210.00_x_297.00_MM)" : "");
  w.F(6, "");
  if (model) {
    w.Pairs({{40, "7.5"}, {41, "20.0"}, {42, "7.5"}, {43, "20.0"}, {44, "210.0"}, {45, "297.0"},
             {46, "11.54999923706054"}, {47, "-13.65000009536743"}});
  } else {
    w.Pairs({{40, "0.0"}, {41, "0.0"}, {42, "0.0"}, {43, "0.0"}, {44, "0.0"}, {45, "0.0"}, {46, "0.0"}, {47, "0.0"}});
  }
  w.Pairs({{48, "0.0"}, {49, "0.0"}, {140, "0.0"}, {141, "0.0"}, {142, "1.0"}});
  w.F(143, model ? "8.704084754739808" : "1.0");
  w.F(70, model ? "11952" : "688");
  w.F(72, model ? "1" : "0");
  w.F(73, "0");
  w.F(74, model ? "0" : "5");
  w.F(7, "");
  w.F(75, model ? "0" : "16");
  w.F(147, model ? "0.1148885871608098" : "1.0");
  w.Pairs({{148, "0.0"}, {149, "0.0"}});
  // Codes 1 and 70 were already used in the plot settings and come back with another meaning. This
  // marker separates the two groups of data, so neither block may move across it.
  w.F(100, "AcDbLayout");
  w.F(1, names[index]);
  w.F(70, "1");
  // The tab order: Model 0, Arkusz1 1, Arkusz2 2, which differs from the array index.
  w.F(71, index == 2 ? "0" : index == 0 ? "1" : "2");
  w.Pairs({{10, "0.0"}, {20, "0.0"}, {11, "12.0"}, {21, "9.0"}, {12, "0.0"}, {22, "0.0"}, {32, "0.0"},
           {14, "0.0"}, {24, "0.0"}, {34, "0.0"}, {15, "0.0"}, {25, "0.0"}, {35, "0.0"}, {146, "0.0"},
           {13, "0.0"}, {23, "0.0"}, {33, "0.0"}, {16, "1.0"}, {26, "0.0"}, {36, "0.0"},
           {17, "0.0"}, {27, "1.0"}, {37, "0.0"}, {76, "0"}});
  // Ties the layout to its block record. It is a further 330 after the owner, told apart by
  // standing behind the AcDbLayout marker.
  w.H(330, records[index]);
  if (model) {
    w.H(331, dxfh::kActiveViewport);
    // Groups from 1000 up are extended data and have to close the object, so ordinary groups
    // belong above this line.
    w.Pairs({{1001, "ACAD_PSEXT"}, {1000, "None"}, {1000, "None"}, {1000, "Not applicable"},
             {1000, "The layout will not be plotted unless a new plotter configuration name is selected."},
             {1070, "0"}});
  }
}

void WriteMaterial(ObjectWriter& w, int index) {
  const int64_t handles[] = {kMatByBlock, kMatByLayer, kMatGlobal};
  const char* names[] = {"ByBlock", "ByLayer", "Global"};
  // The extension dictionary is just named here; WriteDxfObjects writes it later under the same
  // index of kMaterialXdict.
  w.Head("MATERIAL", handles[index], kMaterialDict, kMaterialDict, kMaterialXdict[index]);
  w.F(100, "AcDbMaterial");
  w.F(1, names[index]);
}

// The two multileader styles share this body and differ in their handle and in group 296, which
// takes the annotative text "1" or "0".
void WriteMleaderStyle(ObjectWriter& w, int64_t handle, const char* annotative) {
  w.Head("MLEADERSTYLE", handle, kMleaderDict, kMleaderDict);
  w.F(100, "AcDbMLeaderStyle");
  // The -1056964608 under code 91 has eleven characters, more than the nine its code is padded to,
  // so it is written whole without blanks.
  w.Pairs({{170, "2"}, {171, "1"}, {172, "0"}, {90, "2"}, {40, "0.0"}, {41, "0.0"}, {173, "1"},
           {91, "-1056964608"}});
  w.H(340, dxfh::kByBlockLinetype);
  w.Pairs({{92, "-2"}, {290, "1"}, {42, "2.0"}, {291, "1"}, {43, "8.0"}, {3, "Standard"}, {44, "4.0"},
           {300, ""}});
  w.H(342, dxfh::kStandardStyle);
  w.Pairs({{174, "1"}, {178, "1"}, {175, "1"}, {176, "0"}, {93, "-1056964608"}, {45, "4.0"}, {292, "0"},
           {297, "0"}, {46, "4.0"}, {94, "-1056964608"}, {47, "1.0"}, {49, "1.0"}, {140, "1.0"}, {293, "1"},
           {141, "0.0"}, {294, "1"}, {177, "0"}, {142, "1.0"}, {295, "0"}, {296, annotative}, {143, "3.75"},
           {271, "0"}, {272, "9"}, {273, "9"}});
  w.Pairs({{1001, "ACAD_MLEADERVER"}, {1070, "2"}});
}

}  // namespace

// Writes the section from start to end in a fixed order with constant handles, leaving the entity
// and table counters untouched. For R12, which has no OBJECTS section, it returns before the first
// group, so no empty section appears.
void WriteDxfObjects(TDrawingOutput& out) {
  DxfSink s(out);
  if (s.R12()) return;
  ObjectWriter w(s);
  w.F(0, "SECTION");
  // The root dictionary must be the first object after this, since readers start from it to find
  // the named dictionaries.
  w.F(2, "OBJECTS");

  // 1, 2: the root dictionary; the layer table's extension dictionary.
  w.Head("DICTIONARY", kRoot, 0);
  w.F(100, "AcDbDictionary");
  w.F(281, "1");
  w.Entries(kRootEntries, 350);
  const Entry reconciled[] = {{"ADSK_XREC_LAYER_RECONCILED", kLayerReconciled}};
  // This dictionary belongs to the layer table, not to the root. Its single entry points to the
  // record that follows the drawing properties further down.
  w.ExtensionDictionary(dxfh::kLayerDictionary, dxfh::kLayerTable, reconciled);

  // 3 .. 13: the named dictionaries.
  w.Dictionary(kColorDict, kRoot, {}, kRoot);
  // Groups, like colours and plot settings, have no entries, but the dictionary is still written
  // because the root names its handle.
  w.Dictionary(kGroupDict, kRoot, {}, kRoot);
  // These names must match the ones WriteLayout puts in group 1 of the same handles.
  const Entry layouts[] = {{"Arkusz1", dxfh::kPaperLayout}, {"Arkusz2", dxfh::kPaper0Layout}, {"Model", dxfh::kModelLayout}};
  w.Dictionary(kLayoutDict, kRoot, layouts, kRoot);
  const Entry materials[] = {{"ByBlock", kMatByBlock}, {"ByLayer", kMatByLayer}, {"Global", kMatGlobal}};
  w.Dictionary(kMaterialDict, kRoot, materials, kRoot);
  const Entry mleaders[] = {{"Opisowy", kMleaderOpisowy}, {"Standard", kMleaderStandard}};
  w.Dictionary(kMleaderDict, kRoot, mleaders, kRoot);
  const Entry mlines[] = {{"Standard", kMlineStandard}};
  w.Dictionary(kMlineDict, kRoot, mlines, kRoot);
  w.Dictionary(kPlotSettingsDict, kRoot, {}, kRoot);
  const Entry plotStyles[] = {{"Normal", dxfh::kPlotStyleNormal}};
  // Written by hand because this type adds a second block after the entries, naming the default.
  // That default is the dictionary's one entry, "Normal".
  w.Head("ACDBDICTIONARYWDFLT", kPlotStyleDict, kRoot, kRoot);
  w.F(100, "AcDbDictionary");
  w.F(281, "1");
  w.Entries(plotStyles, 350);
  w.F(100, "AcDbDictionaryWithDefault");
  w.H(340, dxfh::kPlotStyleNormal);
  // The entries keep pointers into these strings, so the array must stay alive and unchanged until
  // the scale dictionary is written.
  std::string scaleNames[std::size(kScales)];
  Entry scales[std::size(kScales)];
  for (size_t i = 0; i < std::size(kScales); ++i) {
    // Tens go into the letter and units into the digit: i = 0 gives "A0", and i = 32 gives "D2"
    // with handle 0x188 + 31 = 0x1A7.
    scaleNames[i] = std::string(1, static_cast<char>('A' + i / 10)) + static_cast<char>('0' + i % 10);
    scales[i] = {scaleNames[i].c_str(), ScaleHandle(static_cast<int>(i))};
  }
  w.Dictionary(kScaleDict, kRoot, scales, kRoot);
  const Entry tableStyles[] = {{"Standard", kTableStyle}};
  w.Dictionary(kTableStyleDict, kRoot, tableStyles, kRoot);
  Entry visualStyles[std::size(kVisualStyles)];
  for (size_t i = 0; i < std::size(kVisualStyles); ++i) visualStyles[i] = {kVisualStyles[i].Name, kVisualStyles[i].Handle};
  w.Dictionary(kVisualStyleDict, kRoot, visualStyles, kRoot);

  // 14 .. 17: recomposition data, variables, drawing properties, layer reconciliation.
  w.Head("XRECORD", kRecompose, kRoot, kRoot);
  w.F(100, "AcDbXrecord");
  w.F(280, "1");
  w.F(90, "1");
  // Following the record marker, this 330 is data, not an owner: it points to the table style. As
  // a handle it goes through H, which Xrecord's list of texts does not offer.
  w.H(330, kTableStyle);
  Entry variables[std::size(kVariables)];
  for (size_t i = 0; i < std::size(kVariables); ++i) variables[i] = {kVariables[i].Name, kVariables[i].Handle};
  w.Dictionary(kVariableDict, kRoot, variables, kRoot);
  // Code 1 occurs at both the start and the end of the list, so the sequence must be kept as it
  // stands.
  w.Xrecord(kDwgProps, kRoot,
            {{1, "DWGPROPS COOKIE"}, {2, ""}, {3, ""}, {4, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {300, "="},
             {301, "="}, {302, "="}, {303, "="}, {304, "="}, {305, "="}, {306, "="}, {307, "="}, {308, "="},
             {309, "="}, {40, "0.0052693865740741"}, {41, "2455176.504688946"}, {42, "2455176.509931563"},
             {1, ""}, {90, "0"}});
  // Owner and reactor are the layer table's dictionary, matching the entry made there, whereas the
  // records before it hang from the root.
  w.Head("XRECORD", kLayerReconciled, dxfh::kLayerDictionary, dxfh::kLayerDictionary);
  w.F(100, "AcDbXrecord");
  w.F(280, "1");
  w.F(290, "1");

  // 18 .. 27: layouts, materials, multileader and multiline styles, the plot style "Normal".
  for (int i = 0; i < 3; ++i) WriteLayout(w, i);
  for (int i = 0; i < 3; ++i) WriteMaterial(w, i);
  WriteMleaderStyle(w, kMleaderOpisowy, "1");
  WriteMleaderStyle(w, kMleaderStandard, "0");
  w.Head("MLINESTYLE", kMlineStandard, kMlineDict, kMlineDict);
  w.F(100, "AcDbMlineStyle");
  // Group 71 announces two lines, and two triples of 49, 62 and 6 follow, with offsets 0.5 and
  // -0.5. The count has to change along with the triples; the 62 before the angles is not part of
  // them.
  w.Pairs({{2, "STANDARD"}, {70, "0"}, {3, ""}, {62, "256"}, {51, "90.0"}, {52, "90.0"}, {71, "2"},
           {49, "0.5"}, {62, "256"}, {6, "BYLAYER"}, {49, "-0.5"}, {62, "256"}, {6, "BYLAYER"}});
  // The object consists of its head alone. It exists so that the "Normal" entry and the default of
  // the plot style dictionary have a target.
  w.Head("ACDBPLACEHOLDER", dxfh::kPlotStyleNormal, kPlotStyleDict, kPlotStyleDict);

  // 28 .. 60: the scale list.
  for (size_t i = 0; i < std::size(kScales); ++i) {
    // Uses the same index and ScaleHandle as the dictionary above, which keeps entry and object
    // together. For 1/128 inch to the foot the pair is 0.0078125 and 12.0, a ratio of 1:1536.
    w.Head("SCALE", ScaleHandle(static_cast<int>(i)), kScaleDict, kScaleDict);
    w.F(100, "AcDbScale");
    w.F(70, "0");
    w.F(300, kScales[i].Name);
    w.F(140, kScales[i].Paper);
    w.F(141, kScales[i].Drawing);
    w.F(290, i == 0 ? "1" : "0");
  }

  // 61: the table style with its three row formats (data, title, header).
  w.Head("TABLESTYLE", kTableStyle, kTableStyleDict, kTableStyleDict, kTableStyleXdict);
  w.F(100, "AcDbTableStyle");
  w.Pairs({{3, "Standard"}, {70, "0"}, {71, "0"}, {40, "1.5"}, {41, "1.5"}, {280, "0"}, {281, "0"}});
  // Pair is borrowed here as a plain record: its Code is not a group code but the cell alignment
  // written under 170, and its Value is the text height for 140. The title row thus gets height
  // 6.0 and alignment 5.
  for (const Pair row : {Pair{2, "4.5"}, Pair{5, "6.0"}, Pair{5, "4.5"}}) {
    w.F(7, "Standard");
    w.F(140, row.Value);
    w.F(170, std::to_string(row.Code));
  }

  // 62 .. 77: visual styles.
  for (const auto& v : kVisualStyles) {
    w.Head("VISUALSTYLE", v.Handle, kVisualStyleDict, kVisualStyleDict);
    w.F(100, "AcDbVisualStyle");
    w.F(2, v.Name);
    w.F(70, v.Type);
    w.F(291, "1");
    w.Pairs({{1001, "ACAD"}, {1000, "AcDbSavedByObjectVersion"}, {1070, "0"}});
  }

  // 78 .. 88: dictionary variables.
  for (const auto& v : kVariables) {
    w.Head("DICTIONARYVAR", v.Handle, kVariableDict, kVariableDict);
    w.F(100, "DictionaryVariables");
    w.F(280, "0");
    // Values go out as text under code 1 even when they are numbers, so "127" gets no padding.
    w.F(1, v.Value);
  }

  // 89 .. 95: extension dictionaries of the layouts, the materials and the table style.
  const int64_t layoutOwners[] = {dxfh::kPaperLayout, dxfh::kPaper0Layout, dxfh::kModelLayout};
  for (int i = 0; i < 3; ++i) {
    const Entry e[] = {{"ACAD_XREC_ROUNDTRIP", kLayoutXrecord[i]}};
    // The layout already names this dictionary in its head, and here the dictionary names the
    // layout as owner. Both directions must agree, so layoutOwners follows the order of
    // kLayoutXdict.
    w.ExtensionDictionary(kLayoutXdict[i], layoutOwners[i], e);
  }
  const int64_t materialOwners[] = {kMatByBlock, kMatByLayer, kMatGlobal};
  // Stops before "Global", whose dictionary has four tile entries besides the common record and is
  // written separately below.
  for (int i = 0; i < 2; ++i) {
    const Entry e[] = {{"ACAD_XREC_ROUNDTRIP", kMaterialXrecord[i]}};
    w.ExtensionDictionary(kMaterialXdict[i], materialOwners[i], e);
  }
  // The tile names depend on the order of kTileRecords; index 0 has to remain the bump tile.
  const Entry globalEntries[] = {{"ACAD_XREC_ROUNDTRIP", kMaterialXrecord[2]}, {"BUMPTILE", kTileRecords[0]},
                                 {"DIFFUSETILE", kTileRecords[1]},          {"OPACITYTILE", kTileRecords[2]},
                                 {"REFLECTIONTILE", kTileRecords[3]}};
  w.ExtensionDictionary(kMaterialXdict[2], kMatGlobal, globalEntries);
  const Entry tableStyleEntries[] = {{"ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP", kCellStyleMap},
                                     {"ACAD_XREC_ROUNDTRIP", kTableStyleRoundtrip}};
  w.ExtensionDictionary(kTableStyleXdict, kTableStyle, tableStyleEntries);

  // 96 .. 105: compatibility records of the layouts and materials, tiles of "Global".
  for (int i = 0; i < 3; ++i) {
    // The records work in pairs: a 102 names a setting and the 70 after it carries the value, so
    // SHADEPLOTCUSTOMDPI is 300. Splitting or reordering a pair would give the value to another
    // setting.
    w.Xrecord(kLayoutXrecord[i], kLayoutXdict[i],
              {{102, "SHADEPLOT"}, {70, "0"}, {102, "SHADEPLOTRESLEVEL"}, {70, "2"}, {102, "SHADEPLOTCUSTOMDPI"},
               {70, "300"}});
  }
  for (int i = 0; i < 3; ++i) {
    w.Xrecord(kMaterialXrecord[i], kMaterialXdict[i],
              {{102, "MATERIAL"}, {148, "0.0"}, {149, "0.0"}, {149, "0.0"}, {93, "0"}, {94, "63"}, {282, "0"},
               {72, "1"}, {77, "1"}, {171, "1"}, {175, "1"}, {179, "1"}, {273, "0"}});
  }
  // The four tile records have equal content and share one owner, the extension dictionary of
  // "Global"; just their handles tell them apart.
  for (const int64_t tile : kTileRecords) w.Xrecord(tile, kMaterialXdict[2], {{270, "1"}, {271, "1"}});

  // 106, 107: the table style's cell style map (no cell styles of its own: the table style's
  // rows stand) and its compatibility record.
  w.Head("CELLSTYLEMAP", kCellStyleMap, kTableStyleXdict, kTableStyleXdict);
  w.F(100, "AcDbCellStyleMap");
  w.F(90, "0");
  // Both this record and the cell style map are owned by the table style's extension dictionary,
  // which lists them by these handles.
  w.Xrecord(kTableStyleRoundtrip, kTableStyleXdict,
            {{102, "ACAD_ROUNDTRIP_PRE2007_TABLESTYLE"}, {90, "512"}, {91, "0"}, {1, ""}, {92, "512"}, {93, "0"},
             {2, ""}, {94, "512"}, {95, "0"}, {3, ""}});

  // Closes the section opened above; further objects have to be written before this group.
  w.F(0, "ENDSEC");
}

}  // namespace cad
