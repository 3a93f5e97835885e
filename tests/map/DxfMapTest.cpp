// The plan's DXF background map: one small file per rule, each read in the forms other programs
// write (padded and bare group codes, LF and CR LF, a byte-order mark), the map's area from the
// bulk of its entities, the tile grid, the filter captions and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "../../fuzz/dxf_map_check.h"
#include "cad/DisplayListTarget.h"
#include "shell/MainForm.h"
#include "map/BitmapMapList.h"
#include "map/DxfMap.h"
#include "map/DxfMapInstall.h"
#include "view/DxfMapPainter.h"
#include "map/DxfMapReport.h"
#include "map/DxfMapTiles.h"
#include "view/DxfTokenizer.h"

namespace {

namespace fs = std::filesystem;
using TRecordingCanvasKind = view::TRecordingCanvas::Kind;
using Pairs = std::vector<std::pair<int, std::string>>;
constexpr double kPi = std::numbers::pi;

enum class Form { kPaddedLf, kBareCrlf, kBomBareLf };
constexpr Form kForms[] = {Form::kPaddedLf, Form::kBareCrlf, Form::kBomBareLf};
const char* FormName(Form f) {
  return f == Form::kPaddedLf ? "padded LF" : f == Form::kBareCrlf ? "bare CR LF" : "BOM bare LF";
}

std::string Render(const Pairs& pairs, Form form) {
  std::string out = form == Form::kBomBareLf ? "\xEF\xBB\xBF" : "";
  const char* eol = form == Form::kBareCrlf ? "\r\n" : "\n";
  for (const auto& [code, value] : pairs) {
    std::string c = std::to_string(code);
    if (form == Form::kPaddedLf && c.size() < 3) c.insert(0, 3 - c.size(), ' ');
    out += c + eol + value + eol;
  }
  return out;
}

Pairs Cat(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Layer {
  std::string Name;
  int Colour = 7;
  int Flags = 0;
  std::string LineType = "CONTINUOUS";
  int Weight = -3;
};

Pairs Tables(const std::vector<Layer>& layers) {
  Pairs p = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, std::to_string(layers.size())}};
  for (const auto& l : layers) {
    p.insert(p.end(), {{0, "LAYER"}, {2, l.Name}, {70, std::to_string(l.Flags)}, {62, std::to_string(l.Colour)},
                       {6, l.LineType}, {370, std::to_string(l.Weight)}});
  }
  p.insert(p.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
  return p;
}
Pairs Entities(const Pairs& e) { return Cat({{{0, "SECTION"}, {2, "ENTITIES"}}, e, {{0, "ENDSEC"}, {0, "EOF"}}}); }

// A map: layers "0", "A" (colour 3), "D" (dashed, colour 5, weight 50), then the entities.
Pairs Map(const Pairs& entities, const Pairs& blocks = {}) {
  return Cat({Tables({{"0"}, {"A", 3}, {"D", 5, 0, "DASHED", 50}}), blocks, Entities(entities)});
}

Pairs LineAt(double x1, double y1, double x2, double y2, const std::string& layer = "A") {
  return {{0, "LINE"}, {8, layer}, {10, std::to_string(x1)}, {20, std::to_string(y1)}, {11, std::to_string(x2)},
          {21, std::to_string(y2)}};
}

// Reads the map in every form and checks each reading.
void ForEachForm(const Pairs& pairs, const std::function<void(const view::TDxfMap&, const std::string&)>& check) {
  for (Form f : kForms) {
    const auto r = view::ReadDxfMap(Render(pairs, f), "mapa.dxf");
    ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok) << FormName(f);
    check(r.Map, FormName(f));
  }
}

// The lists of map layer i; a layer no entity lies on has none made (empty here).
const cad::WarstwaEntycji& L(const view::TDxfMap& m, int i) {
  static const cad::WarstwaEntycji none;
  EXPECT_LT(size_t(i), m.Layers.size());
  return size_t(i) < m.LayerLists.size() ? m.LayerLists[size_t(i)] : none;
}
int32_t Skipped(const view::TDxfMap& m, int kind, const std::string& name) {
  for (int i = 1; i <= 8; ++i)
    if (m.SkippedInEntities[kind][i].Name == name) return m.SkippedInEntities[kind][i].Count;
  return 0;
}

TEST(DxfNumbers, ParsersTakeWholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  for (const Case& c : std::vector<Case>{{"2.5E+3", true, 2500},
                                         {" -5 ", true, -5},
                                         {"+5", true, 5},
                                         {".5", true, 0.5},
                                         {"1,5", false, 0},
                                         {"12abc", false, 0},
                                         {"", false, 0},
                                         {"nan", false, 0},
                                         {"inf", false, 0},
                                         {"1e400", false, 0}}) {
    double v = -1;
    EXPECT_EQ(view::ParseDxfReal(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
  int64_t n = 0;
  EXPECT_TRUE(view::ParseDxfInt(" 1.0", n));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(view::ParseDxfInt("1.5", n));
  EXPECT_FALSE(view::ParseDxfInt("1e300", n));
  EXPECT_EQ(view::ParseDxfHandle("1A"), 26);
  EXPECT_EQ(view::ParseDxfHandle("7FFFFFFFFFFFFFFF"), INT64_MAX);
  EXPECT_EQ(view::ParseDxfHandle("FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(view::ParseDxfHandle("10000000000000000"), 0);  // more than 64 bits
  EXPECT_EQ(view::ParseDxfHandle("XYZ"), 0);
}

// A stream read in blocks gives the pairs a whole file in memory gives, also across the blocks'
// seams, and cuts an endless line.
TEST(DxfNumbers, StreamedFileReadsAsBytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < (9u << 20); ++i) bytes += "  0\r\nLINE\r\n 10\r\n" + std::to_string(i) + ".25\r\n";
  bytes += "  1\n" + std::string(view::DxfPairReader::kMaxLine + 10, 'x') + "\n  0\nEOF\n";
  const fs::path file = fs::temp_directory_path() / "dxfmap_stream_test.dxf";
  std::ofstream(file, std::ios::binary) << bytes;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  view::DxfPairReader a(bytes), b(f, bytes.size());
  int ca = 0, cb = 0;
  std::string_view va, vb;
  size_t pairs = 0;
  for (;;) {
    const auto ra = a.Next(ca, va), rb = b.Next(cb, vb);
    ASSERT_EQ(ra, rb) << pairs;
    if (ra != view::DxfPairReader::kPair) break;
    ASSERT_EQ(ca, cb);
    ASSERT_EQ(va, vb) << pairs;
    if (ca == 1) EXPECT_EQ(va.size(), view::DxfPairReader::kMaxLine);
    ++pairs;
  }
  EXPECT_EQ(cb, 0);
  EXPECT_EQ(vb, "EOF");
  std::fclose(f);
  fs::remove(file);
}

// The rules of single entities, one small file each.
TEST(DxfMapRead, EntityRules) {
  struct Case {
    const char* name;
    Pairs pairs;
    std::function<void(const view::TDxfMap&, const std::string&)> check;
  };
  const std::vector<Case> cases = {
      {"LINE without 30 and 31, values read by their code",
       Map({{0, "LINE"}, {8, "A"}, {11, "3"}, {21, "4"}, {10, "2.5E+3"}, {20, "-1"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).LineCount, 1) << w;
         const auto& l = L(m, 1).Lines[0];
         EXPECT_EQ(l.X1, 2500) << w;
         EXPECT_EQ(l.Y1, -1) << w;
         EXPECT_EQ(l.X2, 3) << w;
         EXPECT_EQ(l.Y2, 4) << w;
         EXPECT_EQ(l.Colour, 3) << w;
       }},
      {"a line of length 0.00005 is rejected", Map(LineAt(1, 1, 1.00005, 1)),
       [](const view::TDxfMap& m, const std::string& w) {
         EXPECT_EQ(L(m, 1).LineCount, 0) << w;
         EXPECT_EQ(Skipped(m, view::kSkipRejected, "LINE"), 1) << w;
       }},
      {"LWPOLYLINE: coincident vertices kept once, a bulge before any vertex dropped, one vertex rejected",
       Map({{0, "LWPOLYLINE"}, {8, "A"}, {42, "0.5"}, {10, "0"}, {20, "0"}, {10, "0.00005"}, {20, "0"},
            {10, "5"}, {20, "0"}, {42, "1"}, {10, "5"}, {20, "5"}, {0, "LWPOLYLINE"}, {8, "A"}, {10, "1"},
            {20, "1"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).PolylineCount, 1) << w;
         const auto& v = L(m, 1).Polylines[0].Vertices;
         ASSERT_EQ(v.size(), 3u) << w;
         EXPECT_EQ(v[0].Bulge, 0) << w;
         EXPECT_EQ(v[1].Bulge, 1) << w;
         EXPECT_EQ(Skipped(m, view::kSkipRejected, "LWPOLYLINE"), 1) << w;
       }},
      {"colours: layer 0 keeps 8, 256 is the layer's, a dashed layer stores a negative colour",
       Map(Cat({LineAt(0, 0, 1, 1, "0"), LineAt(0, 0, 1, 1, "A"), {{62, "256"}}, LineAt(0, 0, 1, 1, "D"),
                {{0, "ARC"}, {8, "D"}, {62, "3"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
                LineAt(0, 0, 1, 1, "A"), {{6, "HIDDEN2"}, {62, "4"}}})),
       [](const view::TDxfMap& m, const std::string& w) {
         EXPECT_EQ(L(m, 0).Lines.at(0).Colour, 8) << w;
         EXPECT_EQ(L(m, 1).Lines.at(0).Colour, 3) << w;
         EXPECT_EQ(L(m, 1).Lines.at(1).Colour, -4) << w;
         EXPECT_EQ(L(m, 2).Lines.at(0).Colour, -5) << w;
         EXPECT_FLOAT_EQ(L(m, 2).Lines.at(0).Width, 0.5f) << w;
         EXPECT_EQ(L(m, 2).Arcs.at(0).Colour, -3) << w;
       }},
      {"extrusion -1 mirrors an ARC from 0..90 to 90..180 about the y axis",
       Map({{0, "ARC"}, {8, "A"}, {10, "5"}, {20, "7"}, {40, "2"}, {50, "0"}, {51, "90"}, {210, "0"},
            {220, "0"}, {230, "-1"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).ArcCount, 1) << w;
         const auto& a = L(m, 1).Arcs[0];
         EXPECT_EQ(a.X, -5) << w;
         EXPECT_EQ(a.Y, 7) << w;
         EXPECT_DOUBLE_EQ(a.StartAngle, M_PI / 2) << w;
         EXPECT_DOUBLE_EQ(a.EndAngle, M_PI) << w;
       }},
      {"POINT stores radius 0.1, CIRCLE of radius 0 is stored",
       Map({{0, "POINT"}, {8, "A"}, {10, "1"}, {20, "2"}, {0, "CIRCLE"}, {8, "A"}, {10, "3"}, {20, "4"},
            {40, "0"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).ArcCount, 2) << w;
         EXPECT_EQ(L(m, 1).Arcs[0].Kind, cad::kPoint) << w;
         EXPECT_EQ(L(m, 1).Arcs[0].Radius, 0.1) << w;
         EXPECT_EQ(L(m, 1).Arcs[1].Kind, cad::kCircle) << w;
         EXPECT_EQ(m.Counts[view::kFilterPoint], 1) << w;
         EXPECT_EQ(m.Counts[view::kFilterCircle], 1) << w;
       }},
      {"a polyface mesh: two edges a face, corners 0 or beyond the mesh draw nothing, the hint is set",
       Map({{0, "POLYLINE"}, {8, "A"}, {100, "AcDbPolyFaceMesh"}, {66, "1"}, {70, "64"}, {0, "VERTEX"},
            {10, "0"}, {20, "0"}, {70, "192"}, {0, "VERTEX"}, {10, "10"}, {20, "0"}, {70, "192"},
            {0, "VERTEX"}, {10, "10"}, {20, "10"}, {70, "192"}, {0, "VERTEX"}, {10, "0"}, {20, "10"},
            {70, "192"}, {0, "VERTEX"}, {100, "AcDbFaceRecord"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"},
            {72, "2"}, {73, "-3"}, {74, "4"}, {0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "3"}, {73, "99"},
            {74, "0"}, {0, "SEQEND"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         EXPECT_TRUE(m.PolyFaceMeshFound) << w;
         ASSERT_EQ(L(m, 1).LineCount, 2) << w;  // 1-4 and 2-3 of the first face; the second draws none
         EXPECT_EQ(L(m, 1).Lines[0].X2, 0) << w;
         EXPECT_EQ(L(m, 1).Lines[0].Y2, 10) << w;
         EXPECT_EQ(L(m, 1).Lines[1].X1, 10) << w;
         EXPECT_EQ(L(m, 1).Lines[1].Y2, 10) << w;
         EXPECT_EQ(m.Counts[view::kFilterLine], 2) << w;
         EXPECT_EQ(m.Counts[view::kFilterPolyline], 0) << w;
       }},
      {"a polyface marker alone sets the hint",
       Map({{0, "POLYLINE"}, {8, "A"}, {100, "AcDbPolyFaceMesh"}, {0, "VERTEX"}, {10, "0"}, {20, "0"},
            {0, "VERTEX"}, {10, "1"}, {20, "0"}, {0, "SEQEND"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         EXPECT_TRUE(m.PolyFaceMeshFound) << w;
         EXPECT_EQ(L(m, 1).PolylineCount, 1) << w;
       }},
      {"section words only as group 0 and 2 values: texts and layers named so end nothing",
       Cat({Tables({{"0"}, {"ENTITIES"}, {"ENDSEC"}}),
            Entities({{0, "TEXT"}, {8, "ENTITIES"}, {10, "1"}, {20, "1"}, {1, "ENDSEC"}, {0, "TEXT"},
                      {8, "ENDSEC"}, {10, "2"}, {20, "2"}, {1, "EOF"}, {0, "LINE"}, {8, "ENDSEC"}, {10, "0"},
                      {20, "0"}, {11, "5"}, {21, "5"}})}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(m.Layers.size(), 3u) << w;
         EXPECT_EQ(L(m, 1).TextCount, 1) << w;
         EXPECT_EQ(L(m, 2).TextCount, 1) << w;
         EXPECT_EQ(L(m, 2).LineCount, 1) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Text, "ENDSEC") << w;
       }},
      {"layers: the first of a name counts, frozen and switched-off ones are not recorded",
       Cat({Tables({{"0"}, {"A", 3}, {"A", 4}, {"F", 2, 1}, {"N", -2}}),
            Entities(Cat({LineAt(0, 0, 1, 1, "A"), LineAt(0, 0, 1, 1, "F"), LineAt(0, 0, 1, 1, "N"),
                          LineAt(0, 0, 1, 1, "?")}))}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(m.Layers.size(), 2u) << w;
         EXPECT_EQ(m.Layers[0].Name, "0 + bloki rys.") << w;
         EXPECT_EQ(L(m, 1).Lines.at(0).Colour, 3) << w;
         EXPECT_EQ(Skipped(m, view::kSkipLayerOff, "LINE"), 3) << w;
       }},
      {"a file without a layer table: one layer; layer 0 maps to it, others count as switched off",
       Entities(Cat({LineAt(0, 0, 1, 1, "0"), LineAt(0, 0, 1, 1, "X")})),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(m.Layers.size(), 1u) << w;
         EXPECT_EQ(m.Layers[0].Colour, 8) << w;
         EXPECT_EQ(L(m, 0).LineCount, 1) << w;
         EXPECT_EQ(Skipped(m, view::kSkipLayerOff, "LINE"), 1) << w;
       }},
      {"64-bit handles; a bad one is 0 and keeps the entity",
       Map(Cat({LineAt(0, 0, 1, 1), {{5, "1A2B3C4D5E6F"}}, LineAt(0, 0, 2, 2), {{5, "G7"}}})),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).LineCount, 2) << w;
         EXPECT_EQ(L(m, 1).Lines[0].Handle, 0x1A2B3C4D5E6F) << w;
         EXPECT_EQ(L(m, 1).Lines[1].Handle, 0) << w;
       }},
      {"an eighth distinct unsupported name is counted under i inne",
       Map({{0, "E1"}, {0, "E2"}, {0, "E3"}, {0, "E4"}, {0, "E5"}, {0, "E6"}, {0, "E7"}, {0, "E8"}, {0, "E9"},
            {0, "E1"}, {0, "VIEWPORT"}, {0, "ATTDEF"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         const auto& t = m.SkippedInEntities[view::kSkipUnsupported];
         EXPECT_EQ(t[0].Count, 10) << w;
         EXPECT_EQ(t[1].Count, 2) << w;
         EXPECT_EQ(t[7].Name, "E7") << w;
         EXPECT_EQ(t[8].Name, "i inne") << w;
         EXPECT_EQ(t[8].Count, 2) << w;
         EXPECT_EQ(m.EntityTotal, 10) << w;
       }},
      {"TEXT: left at its 10 point whatever 72 says; three characters of height 2 run 6",
       Map({{0, "TEXT"}, {8, "A"}, {10, "100"}, {20, "200"}, {40, "2"}, {1, "abc"}, {72, "1"}, {11, "150"},
            {21, "200"}, {0, "TEXT"}, {8, "A"}, {10, "1"}, {20, "1"}, {1, "   "}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).TextCount, 1) << w;
         const auto& t = L(m, 1).Texts[0];
         EXPECT_EQ(t.X, 100) << w;
         EXPECT_EQ(t.Y, 200) << w;
         EXPECT_EQ(t.X2, 106) << w;
         EXPECT_EQ(t.Y2, 200) << w;
         EXPECT_EQ(t.Justification, 0) << w;
         EXPECT_EQ(Skipped(m, view::kSkipRejected, "TEXT"), 1) << w;
       }},
      {"MTEXT: a font group in braces gives the word after the semicolon with width 0.8",
       Map({{0, "MTEXT"}, {8, "A"}, {10, "0"}, {20, "10"}, {40, "2"}, {1, "{\\fArial|b0;Tekst}"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).TextCount, 1) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Text, "Tekst") << w;
         EXPECT_FLOAT_EQ(L(m, 1).Texts[0].WidthFactor, 0.8f) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Y, 8) << w;  // moved from the top line to the first baseline
         EXPECT_EQ(L(m, 1).Texts[0].Kind, cad::kMText) << w;
       }},
      {"MTEXT: two words joined by \\P, the second line 1.5 heights lower; direction (0, 1) gives angle 0",
       Map({{0, "MTEXT"}, {8, "A"}, {10, "0"}, {20, "10"}, {40, "2"}, {11, "0"}, {21, "1"},
            {1, "Jeden\\PDwa"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(L(m, 1).TextCount, 2) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Text, "Jeden") << w;
         EXPECT_EQ(L(m, 1).Texts[1].Text, "Dwa") << w;
         EXPECT_DOUBLE_EQ(L(m, 1).Texts[0].Y - L(m, 1).Texts[1].Y, 3) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Angle, 0) << w;
         EXPECT_EQ(m.Counts[view::kFilterMText], 1) << w;
       }},
      {"MTEXT: \\W5; gives 0.2, height 0 the default, many lines are capped",
       Cat({Tables({{"0"}, {"A"}}),
            Entities(Cat({{{0, "MTEXT"}, {8, "A"}, {10, "0"}, {20, "0"}, {40, "0"}, {41, "1"}},
                          Pairs(8, {3, [] {
                                      std::string words;
                                      for (int i = 0; i < 125; ++i) words += "a ";
                                      return words;
                                    }()}),
                          {{1, "\\W5;b c d"}}}))}),
       [](const view::TDxfMap& m, const std::string& w) {
         const auto& t = L(m, 1).Texts;
         ASSERT_EQ(t.size(), 1000u) << w;  // one word a line, 1003 words
         EXPECT_EQ(t[0].Text, "a") << w;
         EXPECT_FLOAT_EQ(t[0].WidthFactor, 0.2f) << w;
         EXPECT_EQ(t[0].Height, 2.0f) << w;
         for (const auto& r : t) EXPECT_TRUE(std::isfinite(r.X2) && std::isfinite(r.Y2)) << w;
       }},
      {"INSERT: the first block of its name with entities; extrusion -1 rejected; invisible ATTRIB rejected",
       Map({{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "5"}, {20, "5"}, {66, "1"}, {0, "ATTRIB"}, {8, "A"},
            {10, "5"}, {20, "5"}, {1, "wid"}, {0, "ATTRIB"}, {8, "A"}, {10, "5"}, {20, "5"}, {1, "niewid"},
            {70, "1"}, {0, "SEQEND"}, {0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "5"}, {20, "5"}, {230, "-1"},
            {0, "INSERT"}, {8, "A"}, {2, "NIC"}, {10, "5"}, {20, "5"}},
           {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "*Model_Space"}, {0, "LINE"}, {10, "0"}, {20, "0"},
            {11, "1"}, {21, "1"}, {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}, {0, "ENDBLK"}, {0, "BLOCK"},
            {2, "B"}, {10, "1"}, {20, "1"}, {0, "LINE"}, {8, "0"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "3"},
            {0, "3DFACE"}, {0, "ENDBLK"}, {0, "ENDSEC"}}),
       [](const view::TDxfMap& m, const std::string& w) {
         ASSERT_EQ(m.Blocks.size(), 2u) << w;  // "*Model_Space" is never recorded
         EXPECT_EQ(m.Blocks[1].Entities.Lines.at(0).X2, 1) << w;  // relative to the block's base point
         EXPECT_EQ(m.Blocks[1].Entities.Lines.at(0).Y2, 2) << w;
         EXPECT_EQ(m.SkippedInBlocks[view::kSkipUnsupported][1].Name, "3DFACE") << w;
         ASSERT_EQ(L(m, 1).InsertCount, 1) << w;
         EXPECT_EQ(L(m, 1).Inserts[0].BlockIndex, 0) << w;  // attributes announced: the first of the name
         EXPECT_EQ(L(m, 1).TextCount, 1) << w;
         EXPECT_EQ(L(m, 1).Texts[0].Kind, cad::kAttribute) << w;
         EXPECT_EQ(Skipped(m, view::kSkipRejected, "ATTRIB"), 1) << w;
         EXPECT_EQ(Skipped(m, view::kSkipRejected, "INSERT"), 1) << w;
         EXPECT_EQ(m.EntityTotal, 5) << w;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForEachForm(c.pairs, c.check);
  }
}

// Every drawing from AutoCAD 2000 on has the empty blocks of model and paper space; a last block
// without entities (as there, or a user's empty block) must leave the entities after it whole. The
// plot boundary map ezdxf wrote has only such blocks.
TEST(DxfMapRead, EmptyBlocksLeaveTheEntitiesAfterThemWhole) {
  for (const char* name : {"*Model_Space", "$Paper_Space", "PUSTY"}) {
    const Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {8, "0"},  {2, name}, {70, "0"},
                          {10, "0.0"},    {20, "0.0"},   {30, "0.0"},    {3, name}, {0, "ENDBLK"}, {8, "0"},
                          {0, "ENDSEC"}};
    ForEachForm(Map(LineAt(30, -5, 31, 20), blocks), [&](const view::TDxfMap& m, const std::string& w) {
      EXPECT_EQ(L(m, 1).LineCount, 1) << name << " " << w;
      EXPECT_EQ(L(m, 1).Lines.at(0).X1, 30) << name << " " << w;
      EXPECT_FALSE(m.Empty()) << name << " " << w;
    });
  }
  const view::TDxfMapResult r = view::ReadDxfMapFile(fs::path(FIXTURES_DIR) / "maps" / "plot-boundaries.dxf");
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_EQ(r.Map.Census.at("LWPOLYLINE").Stored, 4);
  EXPECT_EQ(r.Map.Census.at("LINE").Stored, 1);
  EXPECT_EQ(view::BuildMapTiles(r.Map).Result, view::TMapTiles::Ok);
}

// The map's area comes from the bulk of its entities: a stray entity far away neither defines it
// nor rejects the map, and is counted as outside the map area.
TEST(DxfMapRead, AreaComesFromTheBulkOfTheEntities) {
  Pairs e = {{0, "POINT"}, {8, "A"}, {10, "0"}, {20, "0"}};
  for (int i = 0; i < 40; ++i) {
    const Pairs l = LineAt(5500000 + 10 * i, 6500000, 5500000 + 10 * i + 5, 6500005);
    e.insert(e.end(), l.begin(), l.end());
  }
  const Pairs far = {{0, "TEXT"}, {8, "A"}, {10, "5540000"}, {20, "6500000"}, {1, "x"}};
  e.insert(e.end(), far.begin(), far.end());
  ForEachForm(Map(e), [](const view::TDxfMap& m, const std::string& w) {
    EXPECT_EQ(L(m, 1).LineCount, 40) << w;
    EXPECT_EQ(L(m, 1).ArcCount, 0) << w;
    EXPECT_EQ(L(m, 1).TextCount, 0) << w;
    EXPECT_EQ(Skipped(m, view::kSkipOutside, "POINT"), 1) << w;
    EXPECT_EQ(Skipped(m, view::kSkipOutside, "TEXT"), 1) << w;
    EXPECT_EQ(m.Counts[view::kFilterPoint], 0) << w;
    EXPECT_EQ(m.Counts[view::kFilterText], 0) << w;
    EXPECT_EQ(m.Census.at("POINT").Stored, 0) << w;
    EXPECT_EQ(m.XMin, 5500000) << w;
    const view::TMapTiles t = view::BuildMapTiles(m);
    EXPECT_EQ(t.Result, view::TMapTiles::Ok) << w;
    EXPECT_EQ(t.GridX, 5500000) << w;
  });
}

// 20 lines in a patch of 25 x 10 m on the national grid, where each case adds one entity.
Pairs Patch(const Pairs& extra) {
  Pairs e;
  for (int i = 0; i < 20; ++i) {
    const Pairs l = LineAt(5500000 + (i % 5) * 5, 6500000 + (i / 5) * 2.5, 5500005 + (i % 5) * 5, 6500000 + (i / 5) * 2.5);
    e.insert(e.end(), l.begin(), l.end());
  }
  e.insert(e.end(), extra.begin(), extra.end());
  return e;
}

// The extents grow by the points an entity is placed by (a line's ends, the vertices, an arc's
// ends, a circle's centre, a text's point), not by all it paints: one large entity keeps a small
// map small, and is painted all the same, its tile reaching as far as it does.
TEST(DxfMapRead, ExtentsGrowByThePointsEntitiesArePlacedBy) {
  const struct {
    const char* name;
    Pairs entity;
    double reach;  // how far beyond the patch the entity paints, at least
  } cases[] = {
      {"a circle of radius 9 km at the patch's middle",
       {{0, "CIRCLE"}, {8, "A"}, {10, "5500012.5"}, {20, "6500005"}, {40, "9000"}}, 8900},
      {"an arc of 9 km whose ends lie in the patch, swept nearly round",
       {{0, "ARC"}, {8, "A"}, {10, "5500012.5"}, {20, "6491005"}, {40, "9000"}, {50, "90.05"}, {51, "89.95"}},
       8900},
      {"a text 5 km long", {{0, "TEXT"}, {8, "A"}, {10, "5500001"}, {20, "6500001"}, {40, "500"}, {1, "ABCDEFGHIJ"}},
       4900},
      {"a polyline bulged 2 km out",
       {{0, "LWPOLYLINE"}, {8, "A"}, {10, "5500000"}, {20, "6500000"}, {42, "1000"}, {10, "5500010"}, {20, "6500000"}},
       2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForEachForm(Map(Patch(c.entity)), [&](const view::TDxfMap& m, const std::string& w) {
      EXPECT_EQ(m.Read(), 21) << w;
      EXPECT_EQ(m.XMin, 5500000) << w;
      EXPECT_EQ(m.YMin, 6500000) << w;
      EXPECT_EQ(m.XMax, 5500025) << w;
      EXPECT_EQ(m.YMax, 6500007.5) << w;
      const view::TMapTiles t = view::BuildMapTiles(m);
      ASSERT_EQ(t.Result, view::TMapTiles::Ok) << w << ": " << (t.Lines.empty() ? "" : t.Lines[0]);
      EXPECT_EQ(t.N, 1) << w;
      double reach = 0;
      for (const auto& r : t.Reach)
        if (r.XMin <= r.XMax) reach = std::max({reach, 5500000 - r.XMin, r.XMax - 5500025, 6500000 - r.YMin, r.YMax - 6500007.5});
      EXPECT_GE(reach, c.reach) << w;
    });
  }
}

// Drawings about the origin (a symbol, a piece of furniture, a title block of inserts) are maps:
// a circle and a text at 0, 0 give the extents, and a map drawn only with inserts lies where they
// are inserted.
TEST(DxfMapRead, DrawingsAboutTheOriginAndOfInsertsAloneAreMaps) {
  const Pairs block = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"},  {10, "0"}, {20, "0"},
                       {0, "LINE"},    {8, "A"},      {10, "-1"},   {20, "0"}, {11, "1"}, {21, "0"},
                       {0, "ENDBLK"},  {0, "ENDSEC"}};
  const struct {
    const char* name;
    Pairs entities;
    double xmin, ymin, xmax, ymax;
  } cases[] = {
      {"a circle and a centred MTEXT at the origin",
       {{0, "CIRCLE"}, {8, "A"}, {10, "0"}, {20, "0"}, {40, "6"}, {0, "MTEXT"}, {8, "A"}, {10, "0"}, {20, "0"},
        {40, "2.5"}, {71, "5"}, {1, "G"}},
       -1, -2.5, 0, 0},
      {"inserts alone",
       {{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "-40"}, {20, "15"}, {0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "260"},
        {20, "-5"}},
       -40, -5, 260, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForEachForm(Map(c.entities, block), [&](const view::TDxfMap& m, const std::string& w) {
      EXPECT_DOUBLE_EQ(m.XMin, c.xmin) << w;
      EXPECT_DOUBLE_EQ(m.YMin, c.ymin) << w;
      EXPECT_DOUBLE_EQ(m.XMax, c.xmax) << w;
      EXPECT_DOUBLE_EQ(m.YMax, c.ymax) << w;
      EXPECT_EQ(view::BuildMapTiles(m).Result, view::TMapTiles::Ok) << w;
    });
  }
}

// A hostile map's numbers that overflow what a record holds: the entity is refused (counted among
// the rejected), the rest of the map is read as if it were not there, and nothing non-finite is
// stored, also not the map's area, which a NaN would make reject every entity.
TEST(DxfMapRead, NumbersBeyondWhatIsStoredRefuseTheirEntity) {
  const Pairs block = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"},   {10, "-1.7e308"}, {20, "0"},
                       {0, "LINE"},    {8, "A"},      {10, "0"},    {20, "0"},  {11, "1"},        {21, "1"},
                       {0, "LINE"},    {8, "A"},      {10, "1.7e308"}, {20, "0"}, {11, "1"},     {21, "1"},
                       {0, "CIRCLE"},  {8, "A"},      {10, "1.7e308"}, {20, "0"}, {40, "1"},     {0, "ENDBLK"},
                       {0, "ENDSEC"}};
  auto text = [](const char* code, const char* value) {
    return Pairs{{0, "TEXT"}, {8, "A"}, {10, "5500001"}, {20, "6500001"}, {std::stoi(code), value}, {1, "ABC"}};
  };
  const struct {
    const char* name;
    const char* type;
    Pairs entity;
  } cases[] = {
      {"a text of height 1e308", "TEXT", text("40", "1e308")},
      {"a text of height 1e300, beyond a float", "TEXT", text("40", "1e300")},
      {"a text of width factor 1e308", "TEXT", text("41", "1e308")},
      {"an MTEXT of height 1e308", "MTEXT",
       {{0, "MTEXT"}, {8, "A"}, {10, "5500001"}, {20, "6500001"}, {40, "1e308"}, {1, "A\\PB"}}},
      {"an attribute of height 1e308", "ATTRIB",
       {{0, "INSERT"}, {8, "A"}, {2, "B"}, {66, "1"}, {10, "5500001"}, {20, "6500001"}, {0, "ATTRIB"}, {8, "A"},
        {10, "5500001"}, {20, "6500001"}, {40, "1e308"}, {1, "NR"}, {0, "SEQEND"}}},
      {"an arc angle of 1e308 degrees", "ARC",
       {{0, "ARC"}, {8, "A"}, {10, "5500001"}, {20, "6500001"}, {40, "3"}, {50, "1e308"}, {51, "90"}}},
      {"insert scales of 1e300", "INSERT",
       {{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "5500001"}, {20, "6500001"}, {41, "1e300"}, {42, "1e300"}}},
      {"a polyline width of 1e300", "LWPOLYLINE",
       {{0, "LWPOLYLINE"}, {8, "A"}, {43, "1e300"}, {10, "5500001"}, {20, "6500001"}, {10, "5500002"}, {20, "6500001"}}},
      {"a polyline starting 1e300 wide", "POLYLINE",
       {{0, "POLYLINE"}, {8, "A"}, {40, "1e300"}, {0, "VERTEX"}, {10, "5500001"}, {20, "6500001"}, {0, "VERTEX"},
        {10, "5500002"}, {20, "6500001"}, {0, "SEQEND"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForEachForm(Map(Patch(c.entity), block), [&](const view::TDxfMap& m, const std::string& w) {
      view::TDxfMapResult r;
      r.Map = m;
      EXPECT_STREQ(dxfmapcheck::Fault(r), nullptr) << w;
      EXPECT_EQ(Skipped(m, view::kSkipRejected, c.type), 1) << w;
      EXPECT_EQ(m.Census.at(c.type).Stored, 0) << w;
      EXPECT_EQ(L(m, 1).LineCount, 20) << w;
      EXPECT_EQ(m.SkippedInEntities[view::kSkipOutside][0].Count, 0) << w;
      EXPECT_TRUE(std::isfinite(m.AreaXMin) && std::isfinite(m.AreaXMax)) << w;
      // The block's line and circle whose shift by its base point overflows are left out of it.
      ASSERT_EQ(m.Blocks.size(), 1u) << w;
      EXPECT_EQ(m.Blocks[0].Entities.LineCount, 1) << w;
      EXPECT_EQ(m.Blocks[0].Entities.ArcCount, 0) << w;
      EXPECT_EQ(m.SkippedInBlocks[view::kSkipRejected][0].Count, 2) << w;
    });
  }
  // Found by fuzzing: a map of a few lines, one of them beyond a float's range, is stored whole and
  // its area stays finite.
  ForEachForm(Map(Cat({LineAt(0, 0, 1, 1), LineAt(1e300, 0, 1e300, 1)})), [](const view::TDxfMap& m, const std::string& w) {
    view::TDxfMapResult r;
    r.Map = m;
    EXPECT_STREQ(dxfmapcheck::Fault(r), nullptr) << w;
    EXPECT_EQ(L(m, 1).LineCount, 2) << w;
    EXPECT_TRUE(std::isfinite(m.AreaXMax)) << w;
  });
}

// What a map holds besides its entities is charged to the reading's budget: the layer records of
// a file of many layers, and the names of a file of made-up entity names, which the census keeps
// only so many of. A layer's lists are made only when an entity lies on it.
TEST(DxfMapRead, LayersAndEntityNamesAreChargedToTheBudget) {
  auto read = [](const std::string& bytes, uint64_t budget) {
    view::TDxfMapReadOptions o;
    o.MemoryBudget = budget;
    return view::ReadDxfMap(bytes, "m.dxf", o);
  };
  // 20,000 layers, one line on the first.
  std::vector<Layer> many = {{"0"}};
  for (int i = 0; i < 20000; ++i) many.push_back({"W" + std::to_string(i)});
  const std::string layers = Render(Cat({Tables(many), Entities(LineAt(0, 0, 5, 5, "W0"))}), Form::kBareCrlf);
  auto r = read(layers, 1 << 30);
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_EQ(r.Map.Layers.size(), 20001u);
  EXPECT_EQ(r.Map.LayerLists.size(), 2u);
  EXPECT_GE(r.Map.Bytes, 20000 * sizeof(view::TMapLayerRecord));
  EXPECT_EQ(read(layers, 20000 * sizeof(view::TMapLayerRecord) / 2).Status, view::TDxfMapStatus::TooLarge);
  // The entities on the last of them find it.
  r = read(Render(Cat({Tables(many), Entities(LineAt(0, 0, 5, 5, "W19999"))}), Form::kBareCrlf), 1 << 30);
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_EQ(r.Map.LayerLists.size(), 20001u);
  EXPECT_EQ(r.Map.LayerLists.back().LineCount, 1);

  // 2,000 made-up names of 1,000 characters: the census keeps 255 of them and counts the rest
  // under "i inne"; what it keeps is charged.
  Pairs junk = LineAt(0, 0, 5, 5, "A");
  for (int i = 0; i < 2000; ++i) junk.push_back({0, std::string(1000, 'X') + std::to_string(i)});
  const std::string names = Render(Map(junk), Form::kBareCrlf);
  r = read(names, 1 << 30);
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_EQ(r.Map.Census.size(), 256u);
  EXPECT_EQ(r.Map.Census.at("i inne").Met, 2000 - 254);
  EXPECT_EQ(r.Map.Census.at("LINE").Stored, 1);
  EXPECT_EQ(r.Map.SkippedInEntities[view::kSkipUnsupported][0].Count, 2000);
  EXPECT_EQ(read(names, 100000).Status, view::TDxfMapStatus::TooLarge);
}

// Texts and layer names of a version before 2007 are in the code page its header names, when the
// program knows it (else in 1250), and every version writes the characters its code page lacks as
// \U+XXXX.
TEST(DxfMapRead, TextsAreReadInTheDrawingsCodePageWithTheirEscapes) {
  auto header = [](const char* version, const char* codePage) {
    Pairs h = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}};
    if (*codePage) h.insert(h.end(), {{9, "$DWGCODEPAGE"}, {3, codePage}});
    h.insert(h.end(), {{0, "ENDSEC"}});
    return h;
  };
  const struct {
    const char* name;
    const char* version;
    const char* codePage;
    std::string text;
    const char* read;
  } cases[] = {
      {"ANSI_1252 with escapes, as ezdxf writes", "AC1015", "ANSI_1252", "Za\\U+017c\xF3\\U+0142\\U+0107 \xE9", "Zażółć é"},
      {"ANSI_1250", "AC1015", "ANSI_1250", "Za\xBF\xF3\xB3\xE6", "Zażółć"},
      {"DOS852", "AC1009", "dos852", "Za\xBE\xA2\x88\x86", "Zażółć"},
      {"no code page named: 1250", "AC1009", "", "Za\xBF\xF3\xB3\xE6", "Zażółć"},
      {"a code page the program does not know: 1250", "AC1015", "ANSI_932", "Za\xBF\xF3\xB3\xE6", "Zażółć"},
      {"UTF-8 from 2007 on, escapes too", "AC1021", "ANSI_1252", "Za\\U+017C\xC3\xB3\xC5\x82\xC4\x87", "Zażółć"},
      {"what is no escape stays", "AC1015", "ANSI_1250", "\\U+12 \\U+D800 \\U+0007 \\U+00e9x", "\\U+12 \\U+D800 \\U+0007 éx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& rawLayer = c.text;  // a layer named with the text, as the file writes it
    const Pairs e = {{0, "TEXT"},  {8, rawLayer}, {10, "1"}, {20, "1"}, {1, c.text}, {0, "MTEXT"}, {8, rawLayer},
                     {10, "1"},    {20, "5"},     {1, c.text}, {0, "LINE"}, {8, rawLayer}, {10, "0"}, {20, "0"},
                     {11, "9"},    {21, "9"}};
    ForEachForm(Cat({header(c.version, c.codePage), Tables({{"0"}, {rawLayer, 4}}), Entities(e)}),
                [&](const view::TDxfMap& m, const std::string& w) {
                  ASSERT_EQ(m.Layers.size(), 2u) << w;
                  EXPECT_EQ(m.Layers[1].Name, c.read) << w;
                  const auto& lists = L(m, 1);
                  ASSERT_EQ(lists.TextCount, 2) << w;
                  EXPECT_EQ(lists.Texts[0].Text, c.read) << w;
                  EXPECT_EQ(lists.Texts[1].Text, c.read) << w;
                  EXPECT_EQ(lists.LineCount, 1) << w;
                  EXPECT_EQ(lists.Lines[0].Colour, 4) << w;
                });
  }
}

// The seeds of the map's fuzz target (the hostile one-entity maps among them) keep the promise the
// target holds every input to.
TEST(DxfMapRead, EveryFuzzSeedKeepsTheReadersPromise) {
  int seeds = 0;
  for (const auto& e : fs::directory_iterator(fs::path(FIXTURES_DIR) / ".." / ".." / "fuzz" / "seeds" / "dxf_map_fuzz")) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto r = view::ReadDxfMap(bytes, e.path().string());
    EXPECT_STREQ(dxfmapcheck::Fault(r), nullptr) << e.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 14);
}

TEST(DxfMapRead, FailuresLeaveNoMapAndSayWhy) {
  const std::string bytes = Render(Map(LineAt(0, 0, 1, 1)), Form::kPaddedLf);
  view::TDxfMapReadOptions budget;
  budget.MemoryBudget = 16;
  auto r = view::ReadDxfMap(bytes, "/mapy/duza.dxf", budget);
  EXPECT_EQ(r.Status, view::TDxfMapStatus::TooLarge);
  EXPECT_EQ(r.Caption, "/mapy/duza.dxf");
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0], "Obszar mapy jest zbyt duży (lub brak pamięci RAM).");
  EXPECT_TRUE(r.Map.LayerLists.empty());

  std::atomic<bool> cancel{true};
  view::TDxfMapReadOptions cancelled;
  cancelled.Cancel = &cancel;
  r = view::ReadDxfMap(bytes, "m.dxf", cancelled);
  EXPECT_EQ(r.Status, view::TDxfMapStatus::Cancelled);
  EXPECT_TRUE(r.Lines.empty());

  std::string junk;
  for (int i = 0; i < 1200; ++i) junk += "x\n";
  r = view::ReadDxfMap(junk, "m.dxf");
  EXPECT_EQ(r.Status, view::TDxfMapStatus::Damaged);
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"Niemożliwe odczytanie pliku DXF.", "Błąd przetwarzania danych."}));

  r = view::ReadDxfMapFile("/nonexistent/mapa.dxf");
  EXPECT_EQ(r.Status, view::TDxfMapStatus::CannotOpen);
  EXPECT_EQ(r.Caption, "Niemożliwe odczytanie pliku DXF.");

  // A stray line between pairs costs nothing but itself.
  std::string stray = Render(Map(Cat({LineAt(0, 0, 1, 1), LineAt(0, 0, 2, 2)})), Form::kBareCrlf);
  stray.insert(stray.find("LINE") + 6, "\r\n");
  r = view::ReadDxfMap(stray, "m.dxf");
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_EQ(r.Map.LayerLists.at(1).LineCount, 2);
}

view::TDxfMap MapOfLines(const std::vector<std::array<double, 4>>& lines) {
  Pairs e;
  for (const auto& l : lines) {
    const Pairs p = LineAt(l[0], l[1], l[2], l[3]);
    e.insert(e.end(), p.begin(), p.end());
  }
  return view::ReadDxfMap(Render(Map(e), Form::kBareCrlf), "m.dxf").Map;
}

TEST(DxfMapTiles, GridOriginSizeAndRefusals) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> lines;
    view::TMapTiles::Status status;
    double gridX, gridY;
    int64_t n;
    const char* hectares = "";  // the refusal's figure
  };
  const std::vector<Case> cases = {
      {"xmin -150 gives -200", {{-150, 10, -140, 20}}, view::TMapTiles::Ok, -200, 0, 1},
      {"xmin 150 gives 100", {{150, 10, 160, 20}}, view::TMapTiles::Ok, 100, 0, 1},
      {"xmin 0 gives 0", {{0, 10, 10, 20}}, view::TMapTiles::Ok, 0, 0, 1},
      {"30000 tiles are taken", {{0, 0.5, 149900, 1900}}, view::TMapTiles::Ok, 0, 0, 30000},
      // An axis along which the map has no width starts at its own hundred too.
      {"a north-south line on the national grid is one column", {{5500000, 6500000, 5500000, 6500150}},
       view::TMapTiles::Ok, 5500000, 6500000, 2},
      {"a line of no width at negative x", {{-250, 10, -250, 20}}, view::TMapTiles::Ok, -300, 0, 1},
      {"30001 tiles are refused", {{0, 0.5, 157800, 1800}}, view::TMapTiles::TooLarge, 0, 0, 30001, "30001"},
      // 10^18 + 1 cells each way: the figure is the whole product, past what 64 bits hold.
      {"a box past 64 bits", {{0.5, 0.5, 1e20, 1e20}}, view::TMapTiles::TooLarge, 0, 0, INT64_MAX,
       "1000000000000000002000000000000000001"},
  };
  for (const Case& c : cases) {
    const view::TMapTiles t = view::BuildMapTiles(MapOfLines(c.lines));
    EXPECT_EQ(t.Result, c.status) << c.name;
    EXPECT_EQ(t.N, c.n) << c.name;
    if (c.status != view::TMapTiles::Ok) {
      ASSERT_EQ(t.Lines.size(), 2u);
      EXPECT_EQ(t.Lines[0], "Nieudana analiza powierzchni mapy (" + std::string(c.hectares) +
                                "ha) - zbyt duży obszar lub niewłaściwa skala mapy. Wynik powinien być mniejszy od "
                                "30 000 ha.")
          << c.name;
      continue;
    }
    EXPECT_EQ(t.GridX, c.gridX) << c.name;
    EXPECT_EQ(t.GridY, c.gridY) << c.name;
    EXPECT_EQ(t.Group.HighestEntry, c.n) << c.name;
  }
  const view::TMapTiles empty = view::BuildMapTiles(MapOfLines({}));
  EXPECT_EQ(empty.Result, view::TMapTiles::Empty);
  EXPECT_EQ(empty.Lines,
            (std::vector<std::string>{"Nieudana próba odczytania mapy.", "Nie wykryto ani jednego elementu rysunkowego."}));
}

// Which tile an entity is placed in: the one whose widened extents hold its whole box.
TEST(DxfMapTiles, EntitiesArePlacedByTheirWholeBox) {
  // A 10 x 5 grid from (0, 0); tile column c spans x from 100 (c - 1) to 100 c.
  Pairs e = {
      {0, "LINE"}, {8, "A"}, {10, "0.5"}, {20, "0.5"}, {11, "999.4"}, {21, "499.4"},  // the extents
  };
  const Pairs cases = Cat({LineAt(250, 50, 450, 50),   // column 3 to 5: column 4
                           LineAt(450, 50, 250, 50),   // column 5 to 3: column 4 too
                           LineAt(250, 50, 550, 50),   // column 3 to 6: entry 0
                           {{0, "CIRCLE"}, {8, "A"}, {10, "650"}, {20, "250"}, {40, "120"}},  // columns 6..8
                           {{0, "CIRCLE"}, {8, "A"}, {10, "650"}, {20, "250"}, {40, "160"}},  // 5..9: entry 0
                           {{0, "ARC"}, {8, "A"}, {10, "650"}, {20, "250"}, {40, "160"}, {50, "80"}, {51, "100"}},
                           {{0, "TEXT"}, {8, "A"}, {10, "5"}, {20, "320"}, {1, "x"}}}),
      blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "LINE"}, {10, "0"}, {20, "0"},
                {11, "1"},      {21, "1"},       {0, "ENDBLK"}, {0, "ENDSEC"}};
  e.insert(e.end(), cases.begin(), cases.end());
  const Pairs insert = {{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "450"}, {20, "250"}};
  e.insert(e.end(), insert.begin(), insert.end());
  const view::TDxfMap m = view::ReadDxfMap(Render(Map(e, blocks), Form::kPaddedLf), "m.dxf").Map;
  const view::TMapTiles t = view::BuildMapTiles(m);
  ASSERT_EQ(t.Result, view::TMapTiles::Ok);
  ASSERT_EQ(t.Nx, 10);
  ASSERT_EQ(t.Ny, 5);
  // Where each record of layer A went: kind and index -> tile.
  std::map<std::pair<int, int>, int> at;
  for (size_t i = 0; i < t.Group.Entries.size(); ++i)
    for (const auto& L : t.Group.Entries[i].Layers)
      for (const auto& o : L.Order) {
        EXPECT_EQ(o.Entry, 1);
        at[{o.Kind, o.Index}] = static_cast<int>(i);
      }
  const auto tile = [&](int c, int r) { return (r - 1) * 10 + c; };
  EXPECT_EQ(at.at({cad::kLine, 0}), 0);  // the extents' line spans the map
  EXPECT_EQ(at.at({cad::kLine, 1}), tile(4, 1));
  EXPECT_EQ(at.at({cad::kLine, 2}), tile(4, 1));
  EXPECT_EQ(at.at({cad::kLine, 3}), 0);
  EXPECT_EQ(at.at({cad::kCircle, 0}), tile(7, 3));
  EXPECT_EQ(at.at({cad::kCircle, 1}), 0);
  EXPECT_EQ(at.at({cad::kArc, 2}), tile(7, 5));  // the arc's top reaches row 5 (y 410), its ends row 5
  EXPECT_EQ(at.at({cad::kText, 0}), tile(1, 4));
  // An insert by where its block reaches around its point (a unit line: within 1.5 m of 450, 250).
  EXPECT_EQ(at.at({cad::kInsert, 0}), tile(5, 3));
  // Every entity has one record; tiles with nothing hold no layer.
  EXPECT_EQ(at.size(), 9u);
  size_t holding = 0;
  for (const auto& entry : t.Group.Entries) holding += entry.Layers.empty() ? 0 : 1;
  EXPECT_EQ(holding, 6u);
  // The widened extents of the tile of column 4, row 1.
  const auto& e4 = t.Group.Entries[tile(4, 1)];
  EXPECT_EQ(e4.XMin, 200);
  EXPECT_EQ(e4.XMax, 500);
  EXPECT_EQ(e4.YMin, -100);
  EXPECT_EQ(e4.YMax, 200);
}

TEST(DxfMapReport, CaptionsSummaryAndReport) {
  // Lines and texts only: two boxes enabled with their counts, the ellipse box hidden.
  view::TDxfMap m = MapOfLines({{0, 0, 1, 1}, {0, 0, 2, 2}});
  view::TDxfFilterBoxes boxes = view::ResetDxfFilterCaptions();
  EXPECT_EQ(boxes[view::kFilterSpline].Caption, "\"splajny\"");
  view::ShowDxfFilterCounts(m.Counts, boxes);
  EXPECT_EQ(boxes[view::kFilterLine].Caption, "linie  (2)");
  EXPECT_TRUE(boxes[view::kFilterLine].Enabled);
  EXPECT_EQ(boxes[view::kFilterArc].Caption, "łuki");
  EXPECT_FALSE(boxes[view::kFilterArc].Enabled);
  EXPECT_FALSE(boxes[view::kFilterEllipse].Visible);
  EXPECT_FALSE(view::DxfReportWanted(m));

  // Nine distinct unsupported names, a spline, an entity on a switched-off layer and skips in blocks.
  Pairs e = {{0, "SPLINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"}, {10, "9"}, {20, "1"}};
  for (const char* n : {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"}) e.push_back({0, n});
  const Pairs off = LineAt(0, 0, 1, 1, "BRAK");
  e.insert(e.end(), off.begin(), off.end());
  const Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "HATCH"}, {0, "ENDBLK"},
                        {0, "ENDSEC"}};
  m = view::ReadDxfMap(Render(Map(e, blocks), Form::kBareCrlf), "m.dxf").Map;
  EXPECT_TRUE(view::DxfReportWanted(m));
  EXPECT_EQ(view::DxfSkippedSummary(m), "Pominięto 10:  nieobsługiwanych 9,  na wyłączonych warstwach 1.");
  EXPECT_EQ(view::DxfSummaryTitle(m), " Komunikat:  Wczytano:  1 z 11  obiektów.");
  const std::vector<std::string> want = {
      "dirmap\\m.dxf",
      "Wczytano:  1 z 11  obiektów.",
      "",
      "Wykryto obiekty typu: Splajn (SPLINE).",
      "Zostały zamienione na linię łamaną (POLYLINE).",
      "- w obszarze mapy",
      "   Obiekty te mogą być niewłaściwie odczytane w trybie IMPORT",
      "   (automatyczna lokalizacja skrzyżowań z obiektami DXF).",
      "-------------------------------------------------",
      "Pominięto następujące obiekty DXF: 10",
      "",
      "   Elementy nieobsługiwane: 9",
      "      N1 (1), N2 (1), N3 (1), N4 (1), N5 (1), N6 (1), N7 (1), i inne (2)",
      "",
      "   Elementy na wyłączonych warstwach: 1",
      "      LINE (1)",
      "",
      "   Elementy poza obszarem mapy: 0",
      "",
      "   Elementy odrzucone: 0",
      "",
      "",
      "Ponadto pominięto następujące obiekty DXF w blokach rysunkowych: 1",
      "",
      "   Elementy nieobsługiwane: 1",
      "      HATCH (1)",
      "",
  };
  const auto lines = view::DxfMapReportLines(m, "dirmap", "m.dxf");
  EXPECT_EQ(lines, want);
  // The report as the service window saves it, kept for review.
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "maps";
  fs::create_directories(folder);
  fs::remove(folder / "DXF.err");
  ASSERT_TRUE(shell::SaveDiagnosticReport(folder, view::kDxfReportLog, lines));
  EXPECT_TRUE(fs::exists(folder / "DXF.err"));
}

TEST(DxfMapInstall, AnAcceptedMapReplacesThePlansMapARefusedOneLeavesIt) {
  view::TFormView plan(view::kPlanViewMode);
  ASSERT_TRUE(plan.SetGroupCount(2));
  auto first = view::PrepareDxfMap(MapOfLines({{0, 0, 150, 150}, {10, 10, 20, 20}}));
  ASSERT_TRUE(first.Accepted());
  const uint64_t before = plan.Generation;
  ASSERT_TRUE(view::InstallDxfMap(plan, std::move(first)));
  EXPECT_GT(plan.Generation, before);
  EXPECT_EQ(plan.MapLayerCount, 3);
  EXPECT_EQ(plan.MapLayerLists.at(1).LineCount, 2);
  EXPECT_EQ(plan.DisplayList.size(), 3u);
  EXPECT_EQ(plan.DisplayList[0].HighestEntry, 4);
  auto refused = view::PrepareDxfMap(MapOfLines({{0, 0, 1e6, 1e6}}));
  EXPECT_FALSE(refused.Accepted());
  EXPECT_FALSE(view::InstallDxfMap(plan, std::move(refused)));
  EXPECT_EQ(plan.MapLayerLists.at(1).LineCount, 2);
  EXPECT_EQ(plan.DisplayList[0].HighestEntry, 4);
  view::RemoveDxfMap(plan);
  EXPECT_EQ(plan.MapLayerCount, 0);
  EXPECT_EQ(plan.DisplayList[0].HighestEntry, 0);
}

// The map painted from its tiles over a plan 2000 m wide of which a 350 x 300 px window at
// 1 m a pixel shows x 0..350: tiles outside are passed over, but an entity that reaches into the
// view from a tile beyond it is painted, a dashed layer's entity in its own colour.
TEST(DxfMapPainter, TilesOutsideTheViewArePassedOverNothingVisibleIsLost) {
  Pairs e = Cat({LineAt(0.5, 0.5, 1999.4, 299.4, "A"),  // the extents, in entry 0
                 LineAt(50, 50, 90, 60, "A"),          // in view
                 LineAt(1500, 150, 1550, 160, "A"),    // far outside
                 LineAt(590, 50, 310, 50, "D"),        // from column 6 leftwards into the view
                 {{0, "CIRCLE"}, {8, "A"}, {10, "1700"}, {20, "100"}, {40, "20"}}});
  view::TFormView plan(view::kPlanViewMode);
  ASSERT_TRUE(view::InstallDxfMap(plan, view::PrepareDxfMap(view::ReadDxfMap(Render(Map(e), Form::kBareCrlf), "m").Map)));
  view::TSheetTransform t;
  t.Plan = true;
  t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
  t.SheetXMin = 0;
  t.SheetXMax = 2000;
  t.SheetYMin = -1700;
  t.SheetYMax = 300;
  t.Zoom = 1;
  t.DrawingWidthPx = t.DrawingHeightPx = 2000;
  view::TPaintSettings s;
  s.PaintWidth = 350;
  s.PaintHeight = 300;
  view::TRecordingCanvas canvas;
  {
    view::TDisplayPainter p(t, s, canvas, t.PanY);
    ASSERT_TRUE(p.Culling());
    view::PaintDxfMap(p, t, plan.DisplayList[0], plan.MapLayerLists, plan.MapBlocks);
  }
  EXPECT_EQ(canvas.Count(TRecordingCanvasKind::Ellipse), 0u);
  ASSERT_EQ(canvas.SegmentCount(), 3u);  // the extents' line, the line in view, the dashed line
  bool dashedSeen = false;
  for (const auto& c : canvas.Calls)
    if (c.What == TRecordingCanvasKind::Lines && c.Pen.Colour == view::AciToColor(5, true, view::TBackground::White))
      dashedSeen = true;
  EXPECT_TRUE(dashedSeen);
}

// A dashed line type (the layer's, or the entity's own) reaches the canvas as a dashed pen in the
// entity's colour: lines, polylines with their bulged parts, arcs and circles, also inside a block;
// other entities keep a solid pen. The switch ends with the map: a project's preview-only line
// (a negative colour) is dotted again.
TEST(DxfMapPainter, DashedRecordsArePaintedDashedInTheirOwnColour) {
  const Pairs e = Cat({LineAt(10, 10, 60, 10, "D"),
                       {{0, "LWPOLYLINE"}, {8, "D"}, {10, "10"}, {20, "40"}, {42, "0.5"}, {10, "60"}, {20, "40"},
                        {10, "60"}, {20, "90"}},
                       {{0, "ARC"}, {8, "D"}, {10, "150"}, {20, "50"}, {40, "30"}, {50, "0"}, {51, "120"}},
                       {{0, "CIRCLE"}, {8, "D"}, {10, "250"}, {20, "50"}, {40, "30"}},
                       LineAt(10, 150, 90, 150, "A"), {{62, "4"}, {6, "HIDDEN2"}},
                       LineAt(10, 200, 90, 200, "A"),
                       {{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "200"}, {20, "200"}}});
  const Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "LINE"}, {62, "6"},
                        {6, "DASHED"},  {10, "0"},      {20, "0"},     {11, "50"}, {21, "20"}, {0, "ENDBLK"},
                        {0, "ENDSEC"}};
  view::TFormView plan(view::kPlanViewMode);
  ASSERT_TRUE(
      view::InstallDxfMap(plan, view::PrepareDxfMap(view::ReadDxfMap(Render(Map(e, blocks), Form::kBareCrlf), "m").Map)));
  view::TSheetTransform t;
  t.Plan = true;
  t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
  t.SheetXMin = 0;
  t.SheetXMax = 300;
  t.SheetYMin = 0;
  t.SheetYMax = 300;
  t.Zoom = 1;
  t.DrawingWidthPx = t.DrawingHeightPx = 300;
  view::TPaintSettings s;
  s.PaintWidth = 400;
  s.PaintHeight = 300;
  view::TRecordingCanvas canvas;
  size_t mapCalls = 0;
  {
    view::TDisplayPainter p(t, s, canvas, t.PanY);
    view::PaintDxfMap(p, t, plan.DisplayList[0], plan.MapLayerLists, plan.MapBlocks, nullptr, plan.MapTileReach);
    mapCalls = canvas.Calls.size();
    cad::TLineEntity preview;
    preview.X1 = preview.Y1 = 100;
    preview.X2 = 200;
    preview.Y2 = 120;
    preview.Colour = -3;
    p.PaintLine(preview, 1, 0);
  }
  const auto colour = [](int aci) { return view::AciToColor(uint32_t(aci), true, view::TBackground::White); };
  const struct {
    const char* what;
    TRecordingCanvasKind kind;
    int aci;
    view::TPenStyle style;
  } cases[] = {
      {"the dashed layer's line and polyline", TRecordingCanvasKind::Lines, 5, view::TPenStyle::Dashed},
      {"the polyline's bulged part and the arc", TRecordingCanvasKind::Arc, 5, view::TPenStyle::Dashed},
      {"the circle", TRecordingCanvasKind::Ellipse, 5, view::TPenStyle::Dashed},
      {"a line of its own dashed type and colour", TRecordingCanvasKind::Lines, 4, view::TPenStyle::Dashed},
      {"a line of a solid layer", TRecordingCanvasKind::Lines, 3, view::TPenStyle::Solid},
      {"a block's dashed line", TRecordingCanvasKind::Lines, 6, view::TPenStyle::Dashed},
  };
  for (const auto& c : cases) {
    size_t found = 0;
    for (size_t k = 0; k < mapCalls; ++k) {
      const auto& call = canvas.Calls[k];
      if (call.What != c.kind || call.Pen.Colour != colour(c.aci)) continue;
      ++found;
      EXPECT_EQ(call.Pen.Style, c.style) << c.what;
    }
    EXPECT_GT(found, 0u) << c.what;
  }
  EXPECT_EQ(canvas.Count(TRecordingCanvasKind::Arc), 2u);
  ASSERT_GT(canvas.Calls.size(), mapCalls);
  EXPECT_EQ(canvas.Calls.back().Pen.Style, view::TPenStyle::Dotted) << "a project's preview-only line";
}

// A map of every kind the painter treats apart, on 100 m tiles 2 km x 1.2 km: lines and bulged
// polylines of every size (some exactly at the size limit of the views below), wide pens of a
// dashed layer, circles and arcs, long turned texts whose glyphs reach far beyond their tiles, and
// inserts of a block (a text, a bulged polyline, a circle, an arc) turned, scaled unevenly and
// mirrored.
view::TFormView& ReachedMap() {
  static view::TFormView plan(view::kPlanViewMode);
  static bool installed = false;
  if (installed) return plan;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> ux(20, 1980), uy(20, 1180), unit(0, 1);
  const char* layers[] = {"A", "D", "0"};
  auto num = [](double v) { return std::to_string(v); };
  Pairs e = LineAt(0.5, 0.5, 1999.5, 1199.5);
  for (int i = 0; i < 2400; ++i) {
    const std::string layer = layers[i % 3];
    const double x = ux(rng), y = uy(rng), size = std::pow(10.0, unit(rng) * 2.5 - 0.5);  // 0.3 .. 100 m
    const double a = unit(rng) * 2 * kPi;
    Pairs one;
    switch (i % 6) {
      case 0:
        one = LineAt(x, y, x + size * std::cos(a), y + size * std::sin(a), layer);
        break;
      case 1:
        one = {{0, "LWPOLYLINE"}, {8, layer}, {10, num(x)}, {20, num(y)}, {42, num(unit(rng) * 3 - 1.5)},
               {10, num(x + size)}, {20, num(y + size / 3)}, {10, num(x + size / 2)}, {20, num(y - size)}};
        break;
      case 2:
        one = {{0, i % 12 == 2 ? "CIRCLE" : "ARC"}, {8, layer}, {10, num(x)}, {20, num(y)}, {40, num(size / 2)},
               {50, num(unit(rng) * 360)}, {51, num(unit(rng) * 360)}};
        break;
      case 3:
        one = {{0, "TEXT"}, {8, layer}, {10, num(x)}, {20, num(y)}, {40, num(size / 20)}, {41, num(0.5 + unit(rng))},
               {50, num(unit(rng) * 360)}, {1, std::string(5 + i % 50, 'W')}};
        break;
      case 4:
        one = {{0, "INSERT"}, {8, layer}, {2, "B"}, {10, num(x)}, {20, num(y)}, {41, num(size / 10)},
               {42, num((i % 4 ? 0.4 : -1.5) * size / 10)}, {50, num(unit(rng) * 360)}};
        break;
      default:
        one = LineAt(x, y, x + (i % 4 ? 10.0 : 50.0 / 3), y, layer);  // at the limit of zoom 0.5, 0.3
        break;
    }
    e.insert(e.end(), one.begin(), one.end());
  }
  const Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"},  {0, "BLOCK"},  {2, "B"},     {0, "TEXT"},   {10, "3"},
                        {20, "-2"},     {40, "1"},      {50, "70"},    {1, "NAPIS W BLOKU"},            {0, "LWPOLYLINE"},
                        {10, "0"},      {20, "0"},      {42, "2.5"},   {10, "4"},     {20, "1"},     {10, "5"},
                        {20, "-3"},     {0, "CIRCLE"},  {10, "-2"},    {20, "1"},     {40, "1.5"},   {0, "ARC"},
                        {10, "1"},      {20, "4"},      {40, "2"},     {50, "200"},   {51, "20"},    {0, "ENDBLK"},
                        {0, "ENDSEC"}};
  auto read = view::ReadDxfMap(Render(Map(e, blocks), Form::kBareCrlf), "m.dxf");
  EXPECT_EQ(read.Status, view::TDxfMapStatus::Ok);
  installed = view::InstallDxfMap(plan, view::PrepareDxfMap(std::move(read.Map)));
  EXPECT_TRUE(installed);
  return plan;
}

bool SameCall(const view::TRecordingCanvas::Call& a, const view::TRecordingCanvas::Call& b) {
  const view::TTextRun &s = a.Text, &t = b.Text;
  return a.What == b.What && a.Pen == b.Pen && a.Points == b.Points && s.Text == t.Text && s.X == t.X &&
         s.Y == t.Y && s.X2 == t.X2 && s.HeightPx == t.HeightPx && s.WidthFactor == t.WidthFactor &&
         s.AngleDeg == t.AngleDeg && s.Colour == t.Colour && s.Justification == t.Justification &&
         s.Boxed == t.Boxed && s.FontHeight == t.FontHeight;
}

// Painting with the tiles' reach visits only the tiles that can reach the strip painted and passes
// over the records too small for the zoom: every call the painter makes when it visits every record
// it makes with them, in the same order, for whole views and for the strips a pan uncovers. (The
// tiles' extents alone lose a block's or a text's glyphs reaching into the view from beyond them.)
TEST(DxfMapPainter, ReachAndSizesPassOverOnlyWhatWouldNotBePainted) {
  view::TFormView& plan = ReachedMap();
  cad::TDisplayGroup everywhere = plan.DisplayList.at(0);
  for (auto& e : everywhere.Entries) e.XMin = e.YMin = -1e9, e.XMax = e.YMax = 1e9;
  ASSERT_EQ(plan.MapTileReach.size(), plan.DisplayList.at(0).Entries.size());
  // The extents' line spans the map: entry 0. Tiles with nothing reach nowhere.
  EXPECT_GT(plan.MapTileReach[0].MaxSize, 1999);
  size_t empty = 0;
  for (size_t i = 1; i < plan.MapTileReach.size(); ++i) empty += plan.MapTileReach[i].Sizes.empty();
  EXPECT_GT(empty, 0u);
  const struct {
    double zoom, panX, panY;
  } views[] = {{0.5, 0, 0}, {0.3, -40, -20}, {2, -900, -700}, {4, -3000, -2000}};
  const struct {
    int left, top, width, height;
  } clips[] = {{0, 0, 0, 0}, {0, 0, 20, 300}, {300, 0, 100, 300}, {120, 0, 7, 300}, {0, 280, 400, 20}};
  for (const auto& v : views) {
    view::TSheetTransform t;
    t.Plan = true;
    t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
    t.SheetXMin = 0;
    t.SheetXMax = 2000;
    t.SheetYMin = 0;
    t.SheetYMax = 1200;
    t.Zoom = v.zoom;
    t.PanX = v.panX;
    t.PanY = v.panY;
    t.DrawingWidthPx = 2000 * v.zoom;
    t.DrawingHeightPx = 1200 * v.zoom;
    view::TPaintSettings s;
    s.PaintWidth = 400;
    s.PaintHeight = 300;
    for (const auto& c : clips) {
      SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " clip " << c.left << "," << c.top << " " << c.width);
      view::TRecordingCanvas all, reached;
      for (bool withReach : {false, true}) {
        view::TDisplayPainter p(t, s, withReach ? reached : all, t.PanY);
        p.ClipTo(c.left, c.top, c.width, c.height);
        if (withReach)
          view::PaintDxfMap(p, t, plan.DisplayList[0], plan.MapLayerLists, plan.MapBlocks, nullptr, plan.MapTileReach);
        else
          view::PaintDxfMap(p, t, everywhere, plan.MapLayerLists, plan.MapBlocks);
      }
      ASSERT_EQ(reached.Calls.size(), all.Calls.size());
      for (size_t k = 0; k < all.Calls.size(); ++k) ASSERT_TRUE(SameCall(all.Calls[k], reached.Calls[k])) << k;
      if (c.width == 0) EXPECT_GT(all.Calls.size() + all.SegmentCount(), 20u);
    }
  }
}

// Most files hold empty blocks for model and paper space before their entities: the entities
// after them are read as entities, not as those blocks' header, and the two are kept as no block.
TEST(DxfMapRead, EmptyModelAndPaperSpaceBlocksAreNoBlocks) {
  const Pairs blocks = {{0, "SECTION"}, {2, "BLOCKS"},       {0, "BLOCK"}, {2, "*Model_Space"}, {10, "0"}, {20, "0"},
                        {0, "ENDBLK"},  {8, "0"},            {0, "BLOCK"}, {2, "*Paper_Space"}, {10, "5"}, {20, "5"},
                        {0, "ENDBLK"},  {0, "ENDSEC"}};
  ForEachForm(Map(Cat({LineAt(10, 10, 60, 10, "A"), {{0, "CIRCLE"}, {8, "D"}, {10, "40"}, {20, "40"}, {40, "5"}}}),
                  blocks),
              [](const view::TDxfMap& m, const std::string& form) {
                EXPECT_EQ(m.Read(), 2) << form;
                EXPECT_EQ(m.Counts[view::kFilterLine], 1) << form;
                EXPECT_EQ(m.Counts[view::kFilterCircle], 1) << form;
                EXPECT_TRUE(m.Blocks.empty()) << form;
              });
}

// "bieżąca" paints of the map only the layer the import kind has chosen, none when it names no
// layer of the map; without "kolor" that layer alone keeps its colour while the editor or the
// import works on it, the others are grey.
TEST(DxfMapPainter, TheCurrentLayerAloneIsPaintedAndKeepsItsColour) {
  const Pairs e = Cat({LineAt(10, 10, 200, 10, "A"), LineAt(10, 100, 200, 100, "D")});
  view::TFormView plan(view::kPlanViewMode);
  ASSERT_TRUE(view::InstallDxfMap(plan, view::PrepareDxfMap(view::ReadDxfMap(Render(Map(e), Form::kBareCrlf), "m").Map)));
  int a = -1, d = -1;
  for (size_t i = 0; i < plan.MapLayers.size(); ++i) {
    if (plan.MapLayers[i].Name == "A") a = int(i);
    if (plan.MapLayers[i].Name == "D") d = int(i);
  }
  ASSERT_GE(a, 0);
  ASSERT_GE(d, 0);
  view::TSheetTransform t;
  t.Plan = true;
  t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
  t.SheetXMin = 0;
  t.SheetXMax = 300;
  t.SheetYMin = 0;
  t.SheetYMax = 300;
  t.Zoom = 1;
  t.DrawingWidthPx = t.DrawingHeightPx = 300;
  const uint32_t grey = 0x808080, green = view::AciToColor(3, false, view::TBackground::White);
  const uint32_t blue = view::AciToColor(5, false, view::TBackground::White);
  const struct {
    bool current, inColour, keeps;
    int64_t layer;
    size_t segments;
    std::vector<uint32_t> colours;
  } cases[] = {
      {false, true, false, a, 2, {green, blue}},
      {true, true, false, a, 1, {green}},
      {true, true, false, d, 1, {blue}},
      {true, true, false, 7, 0, {}},  // no such layer: nothing of the map
      {false, false, false, a, 2, {grey}},
      {false, false, true, a, 2, {green, grey}},
      {true, false, true, d, 1, {blue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << c.inColour << c.keeps << " layer " << c.layer);
    view::TPaintSettings s;
    s.PaintWidth = 400;
    s.PaintHeight = 300;
    s.Background = view::TBackground::Grey;
    s.CurrentLayerOnly = c.current;
    s.MapInColour = c.inColour;
    s.ImportLayerKeepsColour = c.keeps;
    s.ImportLayer = c.layer;
    s.MapLayerCount = plan.MapLayerCount;
    view::TRecordingCanvas canvas;
    {
      view::TDisplayPainter p(t, s, canvas, t.PanY);
      view::PaintDxfMap(p, t, plan.DisplayList[0], plan.MapLayerLists, plan.MapBlocks, nullptr, plan.MapTileReach,
                        view::OnlyMapLayer(s));
    }
    EXPECT_EQ(canvas.SegmentCount(), c.segments);
    std::vector<uint32_t> colours;
    for (const auto& call : canvas.Calls)
      if (call.What == TRecordingCanvasKind::Lines &&
          std::find(colours.begin(), colours.end(), call.Pen.Colour) == colours.end())
        colours.push_back(call.Pen.Colour);
    std::sort(colours.begin(), colours.end());
    std::vector<uint32_t> want = c.colours;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(colours, want);
  }
}

TEST(DxfMapInstall, LayerChoicesOutsideTheMapBecomeZero) {
  int32_t choices[5] = {-1, 0, 2, 3, 7};
  view::ClampMapLayerChoices(choices, 5, 3);
  EXPECT_EQ(std::vector<int32_t>(choices, choices + 5), (std::vector<int32_t>{0, 0, 2, 0, 0}));
}

// A polyline longer than one record holds is stored as records that meet where they are cut, a
// closed one ending at its first vertex; it counts once.
TEST(DxfMapRead, LongPolylinesAreSplitWhereTheirRecordsMeet) {
  Pairs e = {{0, "LWPOLYLINE"}, {8, "A"}, {70, "1"}};
  const size_t n = cad::kMaxRecordVertices + 100;
  for (size_t i = 0; i < n; ++i) {
    e.push_back({10, std::to_string(0.01 * double(i))});
    e.push_back({20, std::to_string(i % 2)});
  }
  const auto r = view::ReadDxfMap(Render(Map(e), Form::kBareCrlf), "m.dxf");
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  const auto& p = r.Map.LayerLists.at(1).Polylines;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].Vertices.size(), cad::kMaxRecordVertices);
  EXPECT_EQ(p[0].Vertices.back().X, p[1].Vertices.front().X);
  EXPECT_EQ(p[1].Vertices.back().X, 0);  // closed: back at the first vertex
  EXPECT_EQ(p[0].Closed + p[1].Closed, 0);
  EXPECT_EQ(p[0].Vertices.size() + p[1].Vertices.size(), n + 2);
  EXPECT_EQ(r.Map.Counts[view::kFilterPolyline], 1);
}

}  // namespace

// Block references that name a drawing beside the map: the drawing joins the map once, its layers
// after the map's and its blocks after the map's blocks; the INSERT itself is not kept. A drawing
// read as a reference follows no reference, stops at its first viewport, and one that cannot be
// read leaves the map without it and is told.
class DxfMapReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dxfmap_refs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "maps");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const Pairs& pairs, Form form = Form::kBareCrlf) {
    std::ofstream(dir / "maps" / name, std::ios::binary) << Render(pairs, form);
  }
  view::TDxfMapResult Read(const std::string& name, uint64_t budget = uint64_t(3) << 30) {
    view::TDxfMapReadOptions o;
    o.MemoryBudget = budget;
    o.FindReference = [this](std::string_view file) { return view::FindReferencedDxf(dir / "maps", file); };
    return view::ReadDxfMapFile(dir / "maps" / name, o);
  }
  static Pairs Reference(const std::string& block, bool withAttribute = false) {
    Pairs p = {{0, "INSERT"}, {100, "AcDbEntity"}, {8, "A"}, {100, "AcDbBlockReference"}, {2, block},
               {10, "5"},     {20, "5"},           {30, "0"}};
    if (withAttribute) {
      p.insert(p.end(), {{66, "1"}, {0, "ATTRIB"}, {8, "A"}, {10, "5"}, {20, "5"}, {1, "NAPIS"}, {0, "SEQEND"}});
    }
    return p;
  }
  fs::path dir;
};

TEST_F(DxfMapReferences, AReferencedDrawingJoinsTheMapOnce) {
  // The map: its own line, a reference (twice, the first with an attribute), a reference to
  // itself in another case, one that leads out of its folder, and an INSERT of its own block.
  const Pairs ownBlock = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "WLASNY"}, {10, "0"}, {20, "0"},
                          {0, "LINE"},    {8, "A"},      {10, "0"},    {20, "0"},     {11, "1"}, {21, "1"},
                          {0, "ENDBLK"},  {0, "ENDSEC"}};
  Write("plan.dxf", Map(Cat({LineAt(0, 0, 10, 10), Reference("ulice", true), Reference("ulice"), Reference("PLAN"),
                             Reference("../obcy"),
                             {{0, "INSERT"}, {8, "A"}, {2, "WLASNY"}, {10, "1"}, {20, "1"}}}),
                        ownBlock),
        Form::kPaddedLf);
  // The referenced drawing: a layer of the map's name and a new one, a block of its own inserted,
  // a further reference (not followed), then a viewport after which nothing is read.
  Write("ulice.dxf",
        Cat({Tables({{"A", 1}, {"R", 4}}),
             {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "ZNAK"}, {10, "0"}, {20, "0"}, {0, "CIRCLE"},
              {8, "R"}, {10, "0"}, {20, "0"}, {40, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}},
             {{0, "SECTION"}, {2, "ENTITIES"}},
             LineAt(20, 20, 30, 30, "R"), LineAt(20, 0, 30, 0, "A"),
             {{0, "INSERT"}, {8, "R"}, {2, "ZNAK"}, {10, "25"}, {20, "25"}},
             Reference("dalsze"),
             {{0, "VIEWPORT"}, {8, "R"}},
             LineAt(40, 40, 50, 50, "R"),
             {{0, "ENDSEC"}, {0, "EOF"}}}));
  Write("dalsze.dxf", Map(LineAt(60, 60, 70, 70)));
  std::ofstream(dir / "obcy.dxf") << Render(Map(LineAt(80, 80, 90, 90)), Form::kPaddedLf);

  const auto r = Read("plan.dxf");
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  const view::TDxfMap& m = r.Map;
  ASSERT_EQ(m.References.size(), 1u);
  EXPECT_EQ(m.References[0].filename(), "ulice.dxf");
  EXPECT_TRUE(m.ReferenceFailures.empty());
  std::vector<std::string> layers;
  for (const auto& l : m.Layers) layers.push_back(l.Name);
  EXPECT_EQ(layers, (std::vector<std::string>{"0 + bloki rys.", "A", "D", "R"}));
  EXPECT_EQ(m.Layers[1].Colour, 3) << "a layer the map has keeps the map's record";
  EXPECT_EQ(m.Counts[view::kFilterLine], 3) << "the map's line and the drawing's two before its viewport";
  EXPECT_EQ(L(m, 1).LineCount, 2);
  EXPECT_EQ(L(m, 3).LineCount, 1);
  EXPECT_EQ(m.Counts[view::kFilterAttribute], 0) << "the reference's attribute is passed over";
  EXPECT_EQ(Skipped(m, view::kSkipRejected, "ATTRIB"), 0);
  // Two inserts stay: the map's own block and the drawing's, which points at the drawing's block.
  EXPECT_EQ(m.Counts[view::kFilterInsert], 2);
  ASSERT_EQ(L(m, 3).InsertCount, 1);
  const auto& insert = L(m, 3).Inserts[0];
  ASSERT_LT(size_t(insert.BlockIndex), m.Blocks.size());
  EXPECT_EQ(m.Blocks[insert.BlockIndex].Name, "ZNAK");
  EXPECT_EQ(m.Blocks[L(m, 1).Inserts.at(0).BlockIndex].Name, "WLASNY");
  EXPECT_EQ(m.XMax, 30) << "the drawing's entities widen the map; nothing past its viewport";
}

TEST_F(DxfMapReferences, ADrawingThatCannotBeReadLeavesTheMapWithoutItAndIsTold) {
  std::string junk;
  for (int i = 0; i < 1200; ++i) junk += "x\n";
  std::ofstream(dir / "maps" / "zla.dxf", std::ios::binary) << junk;
  Pairs many;
  for (int i = 0; i < 20000; ++i) {
    const Pairs l = LineAt(i, 0, i, 1);
    many.insert(many.end(), l.begin(), l.end());
  }
  Write("duza.dxf", Map(many));
  Write("plan.dxf", Map(Cat({LineAt(0, 0, 10, 10), Reference("zla"), Reference("duza")})));

  const auto r = Read("plan.dxf", 400000);
  ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
  EXPECT_TRUE(r.Map.References.empty());
  EXPECT_EQ(r.Map.Counts[view::kFilterLine], 1) << "the map keeps its own line and nothing of the two";
  EXPECT_EQ(r.Map.Layers.size(), 3u);
  const std::string bad = (dir / "maps" / "zla.dxf").string(), big = (dir / "maps" / "duza.dxf").string();
  EXPECT_EQ(r.Map.ReferenceFailures,
            (std::vector<view::TDxfMapNote>{
                {bad, {"Niemożliwe odczytanie pliku DXF.", "Błąd przetwarzania danych."}},
                {big,
                 {"Obszar mapy jest zbyt duży (lub brak pamięci RAM).",
                  "Przyczyną mogą być również tzw. \"śmieci rysunkowe\" - można je usunąć poprzez skopiowanie mapy do "
                  "nowego rysunku."}}}));

  // Without a way to find files no reference is followed: the INSERT is a block's, and there is none.
  const auto plain = view::ReadDxfMapFile(dir / "maps" / "plan.dxf");
  EXPECT_EQ(plain.Map.Counts[view::kFilterLine], 1);
  EXPECT_EQ(plain.Map.Counts[view::kFilterInsert], 0);
}

TEST(DxfMapReferenceNames, OnlyAFileBesideTheMapIsFound) {
  const fs::path dir = fs::temp_directory_path() / ("dxfmap_names_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "maps" / "sub.dxf");
  std::ofstream(dir / "maps" / "Ulice.DXF") << "0\nEOF\n";
  std::ofstream(dir / "obcy.dxf") << "0\nEOF\n";
  const struct {
    const char* name;
    const char* found;
  } cases[] = {{"ulice.dxf", "Ulice.DXF"}, {"ULICE.dxf", "Ulice.DXF"}, {"../obcy.dxf", ""}, {"..\\obcy.dxf", ""},
               {"/etc/passwd", ""},        {"sub.dxf", ""},           {"brak.dxf", ""},    {"ul\nice.dxf", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view::FindReferencedDxf(dir / "maps", c.name).filename().string(), c.found);
  }
  fs::remove_all(dir);
}
