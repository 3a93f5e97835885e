// Objects and terrain points on the plan: the rules of the kinds, labels and protective pipes as
// case tables, then rows of a real object table drawn through the recorder in both modes (file
// coordinates are sheet millimetres, world metres / k; the preview holds metres, sheet sizes x k),
// real DXF files for what must and must not reach a file, and a plan of every kind written as DXF
// and rendered to PNG under test-output/plans/objects/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../cad/DxfTestSupport.h"
#include "../profile/ProfileFixture.h"
#include "data/ControlNames.h"
#include "data/RowFields.h"
#include "plan/PlanObjects.h"
#include "plan/PlanUnits.h"
#include "platform/ui/ShellServices.h"

namespace plantest {
namespace {

namespace fs = std::filesystem;
namespace f = data::field;
namespace d = data::derived;
using computetest::Str;
using computetest::Values;
using plan::TPipeTextFields;

std::string N(int position) { return "N" + std::to_string(position); }
const std::string kORN1 = N(f::OtherEnd(f::RN1)), kORN3 = N(f::OtherEnd(f::RN3)), kORN4 = N(f::OtherEnd(f::RN4));
const std::string kOID = N(f::OtherEnd(f::ID)), kOK4 = N(f::OtherEnd(f::K4)), kOAz = N(f::OtherEnd(f::Az));
const std::string kOTyp = N(d::OtherEnd(d::Typ)), kORodz = N(d::OtherEnd(d::Rodz)), kODn = N(d::OtherEnd(d::Dn));
const std::string kORC4 = N(d::OtherEnd(d::RC4));

constexpr double kDeg = M_PI / 180;

// ---- Rules ------------------------------------------------------------------------------------

TEST(PlanObjectRulesTest, KindsSwitchesLayersAndStyles) {
  struct Case {
    const char *kind, *stat, *type;
    bool known;
    int32_t bit;
    int symbol, text, style;
  };
  const Case cases[] = {
      {"sk", "", "", true, 0, 9, 0, 46},
      {"ski", "", "", true, 0, 9, 0, 46},
      {"uzbr", "32", "", true, 0x1, 10, 10, 47},
      {"uzbr", "31.6", "", true, 0x1, 10, 10, 47},   // rounds to 32: above ground
      {"uzbr", "32,4 nad", "", true, 0x1, 10, 10, 47},
      {"uzbr", "32.6", "", true, 0x1, 9, 9, 47},
      {"uzbr", "", "", true, 0x1, 9, 9, 47},
      {"uzbr", "nad", "", true, 0x1, 9, 9, 47},      // no number counts as 0
      {"arm", "32", "", true, 0x2, 6, 20, 44},
      {"elem", "", "RURA", true, 0x4, 11, 0, 53},
      {"elem", "", "RURA OSLONOWA", true, 0x4, 11, 0, 53},
      {"elem", "", "TEKST", true, 0x4, 28, 0, 54},
      {"elem", "", "ODNOSNIK", true, 0x4, 28, 0, 53},
      {"bloki", "", "", true, 0x8, 5, 25, 53},
      {"odwiert", "", "", true, 0x10, 4, 18, 40},
      {"warstwa", "", "", true, 0x20, 3, 17, 39},
      {"punkt", "", "", false, 0, 0, 0, 0},
      {"UZBR", "", "", false, 0, 0, 0, 0},  // kind codes are lower case
      {"", "", "", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.stat + " " + c.type);
    const plan::TPlanObjectKind k = plan::PlanObjectKind(c.kind, c.stat, c.type);
    EXPECT_EQ(k.Known, c.known);
    EXPECT_EQ(k.Switch, c.bit);
    EXPECT_EQ(k.SymbolLayer, c.symbol);
    EXPECT_EQ(k.TextLayer, c.text);
    EXPECT_EQ(k.Style, c.style);
    EXPECT_EQ(plan::GetObjectTextStyle(c.kind, c.type), c.style);
  }
}

TEST(PlanObjectRulesTest, JustificationAndFixedAnglesByOptionWord18) {
  struct Case {
    int32_t word18;
    double angle;
    bool right;
  };
  const Case cases[] = {
      {0, 120, true},  {0, 90, false},  {0, -100, true},  {0, 45, false},   {0, 270, true},
      {1, -10, true},  {1, 190, true},  {1, 180, false},  {1, 0, false},    {1, 90, false},
      {2, 45, true},   {2, -89, true},  {2, 90, false},   {2, 120, false},
      {3, 10, true},   {3, 179, true},  {3, 0, false},    {3, 180, false},  {3, -90, false},
      {4, 120, false}, {-1, 120, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan::RightJustifiedAt(c.word18, c.angle), c.right) << c.word18 << " " << c.angle;

  const std::pair<int32_t, double> fixed[] = {{0, 0}, {1, 90}, {2, 180}, {3, 270}, {4, 0}, {-1, 0}};
  for (const auto& [word, angle] : fixed) EXPECT_EQ(plan::FixedTextAngle(word), angle) << word;
}

TEST(PlanObjectRulesTest, LabelRotationAndDescriptionTexts) {
  EXPECT_EQ(plan::ObjectLabelRotation(true, 30, "RURA", ""), 30);
  EXPECT_EQ(plan::ObjectLabelRotation(true, 0, "", ""), 0);  // a stored 0 is a rotation
  EXPECT_EQ(plan::ObjectLabelRotation(false, 0, "RURA STAL", ""), 90);
  EXPECT_EQ(plan::ObjectLabelRotation(false, 0, "KABEL", "RURA"), 90);
  EXPECT_EQ(plan::ObjectLabelRotation(false, 0, "KABEL", "OSLONA"), -90);

  struct Case {
    bool designation;
    const char *mat, *want;
  };
  const Case cases[] = {
      {false, "Z1", "ZASUWA DN100"}, {true, "Z1", "Z1"},   {true, "jt", "ZASUWA DN100"},
      {true, "Jt", "ZASUWA DN100"},  {true, "JT", "ZASUWA DN100"}, {true, "", ""},
      {true, "jtx", "jtx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan::UtilityText(c.designation, c.mat, "ZASUWA", "DN100"), c.want) << c.designation << c.mat;
}

TEST(PlanObjectRulesTest, ProtectivePipeTexts) {
  TPipeTextFields p;
  p.Mat = "stal";
  p.Typ = "RURA";
  p.Rodz = "OSLONOWA";
  p.Size = 0.3;
  p.Length = 12.5;
  p.Text1 = "t1";
  p.Text2 = "t2";
  p.Ozn1 = "o1";
  p.Ozn2 = "o2";
  p.Opis1 = "p1";
  p.Opis2 = "p2";
  struct Case {
    int32_t word26, wersja;
    const char* mat;
    const char *line1, *line2;
  };
  const Case cases[] = {
      // "Typ, Rodz": the diameter sign, the size in millimetres and the length, no blanks.
      {0, 3, "stal", "RURA OSLONOWA", "¤300, L=12.50m"},
      {0x800, 0, "stal", "t1", "t2"},
      {0x800, 2, "stal", "t1", "t2"},
      {0x800, 1, "stal", "o1", "o2"},
      {0x800, 3, "stal", "p1", "p2"},
      {0x800, 3, "jt", "RURA OSLONOWA", "t2"},
  };
  for (const Case& c : cases) {
    p.Mat = c.mat;
    const plan::TPipeTexts t = plan::ProtectivePipeTexts(p, c.word26, c.wersja);
    EXPECT_EQ(t.Line1, c.line1) << c.word26 << " " << c.wersja;
    EXPECT_EQ(t.Line2, c.line2) << c.word26 << " " << c.wersja;
  }
  p.Size = 0.0625;
  p.Length = 3.005;
  EXPECT_EQ(plan::ProtectivePipeTexts(p, 0, 0).Line2, "¤62, L=3.00m");
}

TEST(PlanObjectRulesTest, ProtectivePipeWidthAndTextAngle) {
  struct Width {
    double size;
    const char* dw;
    int32_t word26;
    double k, want;
  };
  const Width widths[] = {
      {0.2, "", 0x20000, 1.0, 1.0},      // one sheet millimetre on a plan of 1 m per millimetre
      {0.2, "", 0x20000, 0.1, 0.2},
      {0.2, "", 0, 1.0, 0.2},
      {0.2, "0.3", 0x20000, 1.0, 0.45},  // 1.5 x the profile's outside diameter wins over the switch
      {0.6, "0.3", 0, 1.0, 0.6},
      {0.2, "abc", 0x20000, 1.0, 1.0},   // filled but no number: as an empty one
      {0.2, "0.3.1", 0x20000, 1.0, 1.0},  // nor another number
  };
  for (const Width& w : widths)
    EXPECT_DOUBLE_EQ(plan::ProtectivePipeWidth(w.size, w.dw, w.word26, w.k), w.want) << w.dw << " " << w.k;

  struct Angle {
    double a;
    int32_t word26, word18;
    double want;
  };
  const Angle angles[] = {{30, 0, 2, 30},       {90, 0, 0, 90},      {100, 0, 0, -80},   {270, 0, 0, 90},
                          {300, 0, 0, -60},     {-20, 0, 0, -20},    {100, 0x2000, 3, 270}, {100, 0x2000, 7, 0}};
  for (const Angle& a : angles)
    EXPECT_DOUBLE_EQ(plan::PipeTextAngle(a.a, a.word26, a.word18), a.want) << a.a << " " << a.word26;
}

TEST(PlanObjectRulesTest, TerrainLabelBackwards) {
  struct Case {
    double phi, rho;
    bool back;
  };
  const Case cases[] = {{60, 0, false},  {120, 0, true},   {60, 90, false}, {-60, 90, true},
                        {60, 180, true}, {120, 180, false}, {60, 270, true}, {-60, 270, false}};
  for (const Case& c : cases)
    EXPECT_EQ(plan::TerrainLabelBackwards(std::cos(c.phi * kDeg), std::sin(c.phi * kDeg), c.rho), c.back)
        << c.phi << " " << c.rho;
}

// ---- Rows drawn -------------------------------------------------------------------------------

// Project 1, profile 1 of two nodes; objects and terrain points about (1000, 500); the plan at
// k = 2 (1 : 2000), PlanScale 0.5; utilities written to files.
class PlanObjectsTest : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRoute(1, 1, 0, 0, {{0, "PZ", {{"N15", 1000.0}, {"N16", 500.0}}}, {100, "PZ", {{"N15", 1100.0}, {"N16", 500.0}}}});
    planView.BaseHorzScale = 2;
    planView.PlanScale = 0.5;
    output.Settings.PlanUtilities = true;
    Word(26) = 0;
    Word(18) = 0;
  }

  // Each case sets its options in memory before it draws: they are the project's own.
  void Position(int project) {
    KeepDrawingConfig(/*replace=*/true);
    ProfileFixture::Position(project);
  }
  int32_t& Word(int g) { return Config().OptionWords[static_cast<size_t>(g)]; }
  double K() { return planView.BaseHorzScale; }
  double H(int style) { return plan::StyleHeight(*sheet, style); }

  void ClearRows(const char* table) {
    tables::Cursor c{"fxClear"};
    c.SetTable(P().WorkDb(), table);
    c.Open();
    c.EmptyTable();
  }
  // One object row at (x, y) with azimuth az, the only row of the profile.
  void SetObject(const std::string& kind, const Values& extra, double x = 1000, double y = 500, double az = 0) {
    ClearRows("Baza4.db");
    AddObjectRow(kind, extra, x, y, az, 50);
  }
  void AddObjectRow(const std::string& kind, const Values& extra, double x, double y, double az, double mb) {
    const int64_t key = std::llround(mb * 100);
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
             {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", key},        {"N7", key},
             {"N8", mb},         {"N9", Str(kind)},  {N(f::X), x},       {N(f::Y), y},
             {N(f::Az), az}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza4.db", v);
  }
  // The symbol sizes the driver passes: h19 / 8 and h19 / 4.
  double S2() { return H(19) / 8; }
  double S1() { return H(19) / 4; }

  // Draws the first object row of the profile in `mode`, recorded.
  void DrawObject(uint8_t mode) {
    Position(1);
    DP().ObiektyPom.First();
    Record(mode);
    plan::DrawPlanObject(*sheet, mode, 1, 1, S2(), S1());
  }
  // Draws the first terrain point of the profile in `mode`, recorded.
  void DrawTerrainPoint(uint8_t mode) {
    Position(1);
    tables::Cursor& c = DP().TrasaAll;
    for (c.First(); !c.Eof() && c.Fields(f::ID).AsString() != "punkt"; c.Next()) {
    }
    ASSERT_FALSE(c.Eof());
    Record(mode);
    plan::DrawPlanTerrainPoint(*sheet, mode, 1, 1);
  }
  void SetTerrainPoint(const Values& extra) {
    ClearRows("Baza3.db");
    Values v{{"N15", 1000.0}, {"N16", 500.0}, {"N17", 101.234}, {"N18", 100.5}};
    v.insert(v.end(), extra.begin(), extra.end());
    AddRoute(1, 1, 0, 0,
             {{0, "PZ", {{"N15", 1000.0}, {"N16", 500.0}}}, {40, "punkt", v}, {100, "PZ", {{"N15", 1100.0}, {"N16", 500.0}}}});
  }

  // World coordinates as mode puts them on the sheet; sheet millimetres as mode adds them.
  double W(uint8_t mode, double metres) { return mode ? metres / K() : metres; }
  double S(uint8_t mode, double mm) { return mode ? mm : mm * K(); }

  template <class T>
  std::vector<std::pair<int, T>> OnLayers() const {
    std::vector<std::pair<int, T>> out;
    for (const auto& c : recorder.Calls())
      if (const T* a = std::get_if<T>(&c.Args)) out.push_back({c.Layer, *a});
    return out;
  }
  std::vector<int> LayersSelected() const {
    std::vector<int> out;
    for (const auto& l : Recorded<cad::rec::SelectLayer>()) out.push_back(l.N);
    return out;
  }

  // A DXF 2000 file of what `draw` writes in file mode; the (entity, layer) pairs it holds and
  // its TEXT values.
  struct DxfContent {
    std::vector<std::pair<std::string, std::string>> Entities;
    std::vector<std::string> Texts;
  };
  static fs::path Folder() {
    const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "plans" / "objects";
    fs::create_directories(folder);
    return folder;
  }
  fs::path WriteDxf(const std::string& name, const std::function<void()>& draw) {
    output.OverrideTarget(1, nullptr);
    auto& s = output.Settings;
    s.Format = cad::TOutputFormat::Dxf;
    s.Variant = cad::TOutputVariant::A;
    s.UcsWorld = true;
    const fs::path path = Folder() / (name + ".dxf");
    output.OpenDrawingFile(ui::Shell(), path);
    output.WriteDrawingDefinitions(2);
    draw();
    output.CloseDrawingFile();
    // Every drawing a case writes is rendered for a person to look at, and ezdxf must read it
    // cleanly; some cases mean to draw nothing, so an empty model space is the cases' own check.
    const auto [code, log] = cadtest::RenderDxfToPng(path);
    const bool empty = log.find("FAULT: no entities in model space") != std::string::npos;
    EXPECT_EQ(code, empty ? 1 : 0) << log;
    return path;
  }
  static DxfContent Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    const auto entities = cadtest::Section(cadtest::Groups(lines), "ENTITIES");
    DxfContent out;
    out.Entities = cadtest::EntityLayers(entities);
    bool text = false;
    for (const auto& g : entities) {
      if (g.first == "  0") text = g.second == "TEXT";
      if (text && g.first == "  1") out.Texts.push_back(g.second);
    }
    return out;
  }
  // The object row drawn into its own DXF file.
  DxfContent ObjectInDxf(const std::string& name) {
    Position(1);
    DP().ObiektyPom.First();
    return Read(WriteDxf(name, [&] { plan::DrawPlanObject(*sheet, 1, 1, 1, S2(), S1()); }));
  }
};

TEST_F(PlanObjectsTest, UtilityLayerByItsLeadingStatNumber) {
  Word(26) = 0x1;
  const std::pair<const char*, int> cases[] = {{"32", 10}, {"31.6", 10}, {"32.6", 9}, {"", 9}, {"x32", 9}};
  for (const auto& [stat, layer] : cases) {
    SCOPED_TRACE(stat);
    SetObject("uzbr", {{N(d::Stat), Str(stat)}, {N(f::Typ), Str("KABEL")}, {N(f::Rodz), Str("EN")}});
    DrawObject(1);
    ASSERT_FALSE(LayersSelected().empty());
    EXPECT_EQ(LayersSelected().front(), layer);
    for (const auto& [l, s] : OnLayers<cad::rec::UtilitySymbol>()) EXPECT_EQ(l, layer);
  }
}

TEST_F(PlanObjectsTest, UtilitySymbolItsCrossingMarkAndStripsInBothModes) {
  Word(26) = 0x1;
  for (uint8_t mode : {1, 0}) {
    SCOPED_TRACE(int(mode));
    // A plain utility: a symbol with the label lengths, and a crossing mark only the preview shows.
    SetObject("uzbr", {{N(f::Typ), Str("KABEL")}, {N(f::Rodz), Str("EN")}, {N(f::K3), 0.0}}, 1000, 500, 30);
    DrawObject(mode);
    auto symbols = Recorded<cad::rec::UtilitySymbol>();
    ASSERT_EQ(symbols.size(), 1u);
    const double d = S(mode, 3 * H(47));  // the default label distance
    EXPECT_EQ(symbols[0].Kind, "uzbr");
    EXPECT_EQ(symbols[0].Text, "KABEL EN");
    EXPECT_NEAR(symbols[0].X, W(mode, 1000), 1e-9);
    EXPECT_NEAR(symbols[0].Y, W(mode, 500), 1e-9);
    EXPECT_DOUBLE_EQ(symbols[0].Angle, 30 - 90);
    EXPECT_NEAR(symbols[0].LengthAfter, d, 1e-9);
    EXPECT_NEAR(symbols[0].LengthBefore, d, 1e-9);
    EXPECT_EQ(symbols[0].Justification, 0);
    auto lines = Recorded<cad::rec::Line3D>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Colour, -1);
    EXPECT_DOUBLE_EQ(lines[0].Width, 1.0);
    EXPECT_NEAR(std::hypot(lines[0].X2 - lines[0].X1, lines[0].Y2 - lines[0].Y1), d, 1e-9);

    // A road: two side lines written, two preview-only ends, the text over its middle.
    SetObject("uzbr", {{kOID, Str("droga")}, {N(d::Typ), Str("DROGA")}, {N(f::Typ), Str("DROGA")},
                       {N(f::Rodz), Str("ASF")}, {N(d::Dn), 8.0}, {N(f::K3), 5.0}},
              1000, 500, 0);
    DrawObject(mode);
    EXPECT_TRUE(Recorded<cad::rec::UtilitySymbol>().empty());
    lines = Recorded<cad::rec::Line3D>();
    ASSERT_EQ(lines.size(), 4u);  // K3 above the invert: no crossing mark
    const double u = S(mode, 0.7 * 3 * H(47));  // a strip's label distance is shorter
    // F = -90: U points down, V = U; the sides run from (X, Y) + U to (X, Y) - V, 8 m apart.
    EXPECT_NEAR(lines[0].Y1, W(mode, 500) - u, 1e-9);
    EXPECT_NEAR(lines[0].Y2, W(mode, 500) + u, 1e-9);
    EXPECT_NEAR(lines[1].X1 - lines[0].X1, W(mode, 8), 1e-9);
    EXPECT_EQ(lines[0].Colour, 0);
    EXPECT_EQ(lines[1].Colour, 0);
    EXPECT_EQ(lines[2].Colour, -7);
    EXPECT_EQ(lines[3].Colour, -7);
    const auto texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, "DROGA ASF");
    EXPECT_NEAR(texts[0].X, W(mode, 1004), 1e-9);
    EXPECT_NEAR(texts[0].Y, W(mode, 500) - 1.2 * u, 1e-9);
    EXPECT_EQ(texts[0].Angle, -90);

    // Railway tracks on a road are a utility symbol.
    SetObject("uzbr", {{kOID, Str("droga")}, {N(d::Typ), Str("TORY")}, {N(d::Dn), 8.0}});
    DrawObject(mode);
    EXPECT_EQ(Recorded<cad::rec::UtilitySymbol>().size(), 1u);
  }
}

TEST_F(PlanObjectsTest, FileWithoutTerrainUtilitiesHoldsOnlyTheProtectivePipe) {
  output.Settings.PlanUtilities = false;
  const Values road{{kOID, Str("teren")}, {N(d::Typ), Str("TEREN")}, {N(f::Typ), Str("TEREN")}, {N(d::Dn), 5.0},
                    {kOTyp, Str("RURA")},  {N(f::OtherEnd(f::Typ)), Str("RURA")}, {kODn, 0.3},    {kORC4, 12.5}};
  const Values cable{{N(f::Typ), Str("KABEL")}, {N(f::Rodz), Str("EN")}};
  struct Case {
    const char* name;
    Values row;
    int32_t word26;
    size_t polylines, lines, texts;
  };
  const Case cases[] = {
      {"utility-alone", cable, 0x1, 0, 0, 0},
      {"strip-alone", road, 0x1, 0, 0, 0},
      // The pipe: band, leader, underline and its two lines, on layer 11.
      {"strip-pipe", road, 0x1 | 0x4, 1, 2, 2},
      {"pipe-without-utilities", road, 0x4, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Word(26) = c.word26;
    SetObject("uzbr", c.row);
    const DxfContent dxf = ObjectInDxf(c.name);
    // Lines are written as polylines too.
    EXPECT_EQ(dxf.Entities.size(), c.polylines + c.lines + c.texts);
    for (const auto& [kind, layer] : dxf.Entities) EXPECT_TRUE(kind == "TEXT" || kind == "LWPOLYLINE") << kind;
    EXPECT_EQ(dxf.Texts.size(), c.texts);
    // The layer selection is there all the same.
    Position(1);
    DP().ObiektyPom.First();
    Record(1);
    plan::DrawPlanObject(*sheet, 1, 1, 1, S2(), S1());
    EXPECT_FALSE(LayersSelected().empty());
  }
}

TEST_F(PlanObjectsTest, ProtectivePipeTextCarriesEachFormatsDiameterSign) {
  Word(26) = 0x4;
  SetObject("elem", {{N(d::Typ), Str("RURA")}, {N(f::Typ), Str("RURA")}, {N(f::Rodz), Str("STAL")},
                     {N(d::Dn), 0.3},        {N(d::RC4), 12.5}});
  DrawObject(1);
  std::vector<std::string> values;
  for (const auto& t : Recorded<cad::rec::Text>()) values.push_back(t.Value);
  EXPECT_EQ(values, (std::vector<std::string>{"RURA STAL", "¤300, L=12.50m"}));
  // DXF 2000 writes its code for it.
  const DxfContent dxf = ObjectInDxf("pipe-text");
  EXPECT_EQ(dxf.Texts, (std::vector<std::string>{"RURA STAL", "%%C300, L=12.50m"}));
}

TEST_F(PlanObjectsTest, FittingDescriptionByDesignationSwitch) {
  struct Case {
    const char* mat;
    int32_t word26;
    const char* want;
  };
  const Case cases[] = {{"jt", 0x2 | 0x400, "ZASUWA DN100"},
                        {"Z-12", 0x2 | 0x400, "Z-12"},
                        {"Z-12", 0x2, "ZASUWA DN100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mat);
    Word(26) = c.word26;
    SetObject("arm", {{N(f::Mat), Str(c.mat)}, {N(f::Typ), Str("ZASUWA")}, {N(f::Rodz), Str("DN100")}});
    DrawObject(1);
    const auto texts = OnLayers<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, 20);
    EXPECT_EQ(texts[0].second.Value, c.want);
    EXPECT_EQ(texts[0].second.Style, 44);
  }
}

TEST_F(PlanObjectsTest, LabelAt120DegreesIsRightJustifiedAtMinus60) {
  Word(26) = 0x2;
  for (uint8_t mode : {1, 0}) {
    SCOPED_TRACE(int(mode));
    // Azimuth 30, rotation 90 (a fitted pipe): F = 120.
    SetObject("arm", {{N(f::Typ), Str("ZASUWA")}, {N(f::Rodz), Str("DN100")}, {kOTyp, Str("RURA")}}, 1000, 500, 30);
    DrawObject(mode);
    auto texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Justification, 2);
    EXPECT_EQ(texts[0].Angle, -60);
    // At 1.2 label distances along 120 degrees.
    const double d = 1.2 * S(mode, 3 * H(44));
    EXPECT_NEAR(texts[0].X, W(mode, 1000) + d * std::cos(120 * kDeg), 1e-9);
    EXPECT_NEAR(texts[0].Y, W(mode, 500) + d * std::sin(120 * kDeg), 1e-9);

    // A stored distance: field x 10 sheet millimetres, / PlanScale in files at "1 : 1000".
    SetObject("arm", {{N(f::Typ), Str("ZASUWA")}, {kORN1, 0.0}, {kORN3, 1.5}}, 1000, 500, 30);
    DrawObject(mode);
    texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Justification, 0);
    EXPECT_EQ(texts[0].Angle, 30);
    const double stored = mode ? 15 / planView.PlanScale : 15 * K();
    EXPECT_NEAR(std::hypot(texts[0].X - W(mode, 1000), texts[0].Y - W(mode, 500)), 1.2 * stored, 1e-9);
  }
}

TEST_F(PlanObjectsTest, ElementPipeTurnedIsCentredOtherwiseStartsAtThePoint) {
  Word(26) = 0x4;
  struct Case {
    const char* rodz;
    double angle;
    bool centred;
  };
  const Case cases[] = {{"AROT", 130, true}, {"STAL", 100, false}};
  for (uint8_t mode : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.rodz) + " mode " + std::to_string(mode));
      SetObject("elem", {{N(d::Typ), Str("RURA")}, {N(d::Rodz), Str(c.rodz)}, {kORN1, 30.0}, {N(d::Dn), 0.4},
                         {N(d::RC4), 12.0}},
                1000, 500, 100);
      DrawObject(mode);
      const auto bands = OnLayers<cad::rec::Polyline>();
      ASSERT_EQ(bands.size(), 1u);
      EXPECT_EQ(bands[0].first, 11);
      const auto& v = bands[0].second.Vertices;
      ASSERT_EQ(v.size(), 4u);
      EXPECT_EQ(bands[0].second.Closed, 1);
      // Width across vertices 0-1, length along 1-2 at the band's angle.
      EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), W(mode, 0.4), 1e-9);
      EXPECT_NEAR(v[2].X - v[1].X, W(mode, 12 * std::cos(c.angle * kDeg)), 1e-9);
      EXPECT_NEAR(v[2].Y - v[1].Y, W(mode, 12 * std::sin(c.angle * kDeg)), 1e-9);
      const double cx = (v[0].X + v[2].X) / 2, cy = (v[0].Y + v[2].Y) / 2;
      const double sx = (v[0].X + v[1].X) / 2, sy = (v[0].Y + v[1].Y) / 2;
      if (c.centred) {
        EXPECT_NEAR(cx, W(mode, 1000), 1e-9);
        EXPECT_NEAR(cy, W(mode, 500), 1e-9);
      } else {
        EXPECT_NEAR(sx, W(mode, 1000), 1e-9);
        EXPECT_NEAR(sy, W(mode, 500), 1e-9);
      }
    }
  }
}

TEST_F(PlanObjectsTest, MinimumPipeWidthIsOneSheetMillimetre) {
  planView.BaseHorzScale = 1;  // 1 m per sheet millimetre
  struct Case {
    int32_t word26;
    const char* dw;
    double width;  // metres
  };
  const Case cases[] = {{0x4 | 0x20000, "", 1.0}, {0x4, "", 0.2}, {0x4 | 0x20000, "0.5", 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word26);
    Word(26) = c.word26;
    ClearRows("Baza2.db");
    AddProfile(1, 1, 0, 0, {{N(f::Dw), Str(c.dw)}});
    SetObject("elem", {{N(d::Typ), Str("RURA")}, {N(d::Dn), 0.2}, {N(d::RC4), 6.0}});
    for (uint8_t mode : {1, 0}) {
      DrawObject(mode);
      const auto bands = Recorded<cad::rec::Polyline>();
      ASSERT_EQ(bands.size(), 1u);
      const auto& v = bands[0].Vertices;
      EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), c.width, 1e-9) << int(mode);
    }
  }
}

TEST_F(PlanObjectsTest, ProtectivePipeLeaderUnderlineAndLines) {
  Word(26) = 0x4;
  for (uint8_t mode : {1, 0}) {
    SCOPED_TRACE(int(mode));
    // A fitted pipe at azimuth 0 with the default rotation: its label goes up (s = 90), the text
    // lies along the route.
    SetObject("elem", {{N(d::Typ), Str("ODNOSNIK")}, {kOTyp, Str("RURA")}, {N(f::OtherEnd(f::Typ)), Str("RURA")},
                       {N(f::OtherEnd(f::Rodz)), Str("PE")}, {kODn, 0.16}, {kORC4, 4.0}});
    DrawObject(mode);
    const auto bands = Recorded<cad::rec::Polyline>();
    ASSERT_EQ(bands.size(), 1u);
    const auto& v = bands[0].Vertices;
    // The fitted pipe is centred on the point.
    EXPECT_NEAR((v[0].X + v[2].X) / 2, W(mode, 1000), 1e-9);
    const auto lines = Recorded<cad::rec::Line3D>();
    ASSERT_EQ(lines.size(), 2u);
    const double h = H(53);
    // Leader: 3 h up from the point.
    EXPECT_NEAR(lines[0].X1, W(mode, 1000), 1e-9);
    EXPECT_NEAR(lines[0].Y2 - lines[0].Y1, S(mode, 3 * h), 1e-9);
    // Underline: the first line's width, to the right (rotation 90, text angle 0: not backwards).
    const std::string line1 = "RURA PE";
    EXPECT_NEAR(lines[1].X2 - lines[1].X1, S(mode, 0.9 * h * plan::StyleWidth(*sheet, 53) * line1.size()), 1e-9);
    const auto texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Value, line1);
    EXPECT_NEAR(texts[0].Y, lines[0].Y2 + S(mode, 0.2 * h), 1e-9);
    EXPECT_NEAR(texts[1].Y, lines[0].Y2 - S(mode, 1.2 * h), 1e-9);
    EXPECT_EQ(texts[0].Style, 53);
    EXPECT_EQ(texts[0].Justification, 0);
  }
}

TEST_F(PlanObjectsTest, CrossingsDrawOnlyTheirPreviewMarkAboveTheInvert) {
  auto& ui = P().Controls;
  struct Case {
    bool external, internal;
    double k3;
    bool mark;
  };
  // The profile's RN4 is 95000 (95 m): K3 at or below 95 is crossed.
  const Case cases[] = {{true, false, 94.0, true},  {false, true, 95.0, true}, {true, false, 0.0, true},
                        {true, true, 96.0, false},  {false, false, 94.0, false}};
  ClearRows("Baza2.db");
  AddProfile(1, 1, 0, 0, {{N(f::RN4), 95000.0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k3);
    ui.SetChecked(ctl::ProfileView.CBKolizje, c.external);
    ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, c.internal);
    SetObject("sk", {{N(f::K3), c.k3}});
    DrawObject(0);
    const auto lines = OnLayers<cad::rec::Line3D>();
    ASSERT_EQ(lines.size(), c.mark ? 1u : 0u);
    if (c.mark) {
      EXPECT_EQ(lines[0].first, 9);
      EXPECT_EQ(lines[0].second.Colour, -1);
    }
    EXPECT_EQ(recorder.Calls().size(), c.mark ? 2u : 0u);
    if (c.mark) EXPECT_TRUE(ObjectInDxf("crossing").Entities.empty());
  }
}

TEST_F(PlanObjectsTest, KindsWhoseSwitchIsOffOrUnknownDrawNothing) {
  const Values pipe{{N(d::Typ), Str("RURA")}, {kOTyp, Str("RURA")}, {N(d::Dn), 0.2}, {N(d::RC4), 3.0}};
  struct Case {
    const char* kind;
    int32_t word26;  // everything else on
  };
  const int32_t all = 0x3F | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x2000 | 0x20000;
  const Case cases[] = {{"uzbr", all & ~0x1 & ~0x4}, {"arm", all & ~0x2}, {"elem", all & ~0x4},
                        {"bloki", all & ~0x8},        {"odwiert", all & ~0x10}, {"warstwa", all & ~0x20},
                        {"sk", all},                  {"ski", all},          {"hydrant", all},
                        {"", all}};
  P().Controls.SetChecked(ctl::ProfileView.CBKolizje, false);
  P().Controls.SetChecked(ctl::ProfileView.CBKolizjeWewn, false);
  for (uint8_t mode : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " mode " + std::to_string(mode));
      Word(26) = c.word26;
      SetObject(c.kind, pipe);
      DrawObject(mode);
      EXPECT_TRUE(recorder.Calls().empty());
    }
  }
  // With the switches on each kind draws something.
  Word(26) = all;
  P().Controls.SetChecked(ctl::ProfileView.CBKolizje, true);
  for (const char* kind : {"uzbr", "arm", "elem", "bloki", "odwiert", "warstwa", "sk"}) {
    SetObject(kind, pipe);
    DrawObject(0);
    EXPECT_GT(recorder.Calls().size(), 1u) << kind;
  }
}

TEST_F(PlanObjectsTest, SymbolsOfBlocksBoreholesAndLayers) {
  Word(26) = 0x8 | 0x10 | 0x20;
  struct Case {
    const char* kind;
    int symbol, text;
    const char* description;
  };
  const Case cases[] = {{"bloki", 5, 25, ""}, {"odwiert", 4, 18, "odwiert"}, {"warstwa", 3, 17, "warstwa geol."}};
  for (uint8_t mode : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " mode " + std::to_string(mode));
      SetObject(c.kind, {});
      DrawObject(mode);
      EXPECT_EQ(LayersSelected(), (std::vector<int>{c.symbol, c.text}));
      const auto circles = Recorded<cad::rec::Circle>();
      const auto lines = Recorded<cad::rec::Line3D>();
      if (std::string(c.kind) == "warstwa") {
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NEAR(lines[2].X2 - lines[2].X1, 6 * S(mode, S1()), 1e-9);
        EXPECT_NEAR(lines[2].Y1, W(mode, 500) + 3 * S(mode, S1()), 1e-9);
      } else {
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_NEAR(circles[0].X, W(mode, 1000), 1e-9);
        // The symbol's size is sheet millimetres: the preview holds it in metres at world scale.
        EXPECT_NEAR(circles[0].Radius, S(mode, S1()), 1e-9);
        EXPECT_EQ(circles[0].ScaleMode, mode ? 0 : 10);
      }
      const auto texts = Recorded<cad::rec::Text>();
      // A block's empty description is not drawn: its layer is selected all the same.
      ASSERT_EQ(texts.size(), *c.description ? 1u : 0u);
      if (!texts.empty()) EXPECT_EQ(texts[0].Value, c.description);
    }
  }
}

TEST_F(PlanObjectsTest, TerrainPointLeaderAndLevel) {
  for (uint8_t mode : {1, 0}) {
    SCOPED_TRACE(int(mode));
    // Without OAz and OK4: 3 x h36 at 60 degrees, the underline as long as the first text.
    Word(26) = 0x80;
    Word(18) = 0;
    SetTerrainPoint({});
    DrawTerrainPoint(mode);
    const double h = H(36);
    auto polylines = OnLayers<cad::rec::Polyline>();
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].first, 19);
    auto v = polylines[0].second.Vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].X, W(mode, 1000), 1e-9);
    EXPECT_NEAR(v[1].X - v[0].X, S(mode, 3 * h) * 0.5, 1e-9);
    EXPECT_NEAR(v[1].Y - v[0].Y, S(mode, 3 * h) * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_NEAR(v[2].X - v[1].X, S(mode, 6 * h * plan::StyleWidth(*sheet, 36)), 1e-9);  // "101.23"
    EXPECT_NEAR(v[2].Y, v[1].Y, 1e-9);
    auto texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, "100.50");
    EXPECT_EQ(texts[0].Style, 36);
    EXPECT_EQ(texts[0].Justification, 0);
    EXPECT_NEAR(texts[0].Y, v[1].Y + S(mode, 0.2 * h), 1e-9);

    // A stored leader pointing back left, the texts with their prefixes, the angle fixed at 90.
    Word(26) = 0x80 | 0x100;
    Word(18) = 1;
    SetTerrainPoint({{kOK4, 180.0}, {kOAz, 2.0}});
    DrawTerrainPoint(mode);
    v = Recorded<cad::rec::Polyline>().at(0).Vertices;
    const double length = mode ? 20 / planView.PlanScale : 20 * K();
    EXPECT_NEAR(v[1].X - v[0].X, -length, 1e-9);
    EXPECT_NEAR(v[1].Y - v[0].Y, 0, 1e-9);
    // The underline runs along 90 degrees; sin 180 is not below 0, so not backwards.
    EXPECT_NEAR(v[2].Y - v[1].Y, S(mode, 10 * h * plan::StyleWidth(*sheet, 36)), 1e-9);  // "Rti=101.23"
    texts = Recorded<cad::rec::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Value, "Rt=100.50");
    EXPECT_EQ(texts[0].Angle, 90);
    EXPECT_NEAR(texts[0].X, v[1].X - S(mode, 0.2 * h), 1e-9);

    // Leader to the upper right with the text at 270, reading down: backwards.
    Word(18) = 3;
    SetTerrainPoint({{kOK4, 30.0}});
    DrawTerrainPoint(mode);
    v = Recorded<cad::rec::Polyline>().at(0).Vertices;
    EXPECT_NEAR(v[2].Y - v[1].Y, S(mode, 10 * h * plan::StyleWidth(*sheet, 36)), 1e-9);  // negated along 270
    EXPECT_EQ(Recorded<cad::rec::Text>().at(0).Justification, 2);
  }
}

TEST_F(PlanObjectsTest, TerrainPointWithoutLevelsIsACrossOnScreenOnly) {
  Word(26) = 0;
  SetTerrainPoint({});
  DrawTerrainPoint(0);
  const auto lines = Recorded<cad::rec::Line3D>();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.Colour, -7);
    EXPECT_NEAR(std::fabs(l.X2 - l.X1), 0.2, 1e-9);
  }
  EXPECT_TRUE(Recorded<cad::rec::SelectLayer>().empty());
  Position(1);
  tables::Cursor& c = DP().TrasaAll;
  for (c.First(); c.Fields(f::ID).AsString() != "punkt"; c.Next()) {
  }
  EXPECT_TRUE(
      Read(WriteDxf("terrain-cross", [] { plan::DrawPlanTerrainPoint(profile::Sheet(), 1, 1, 1); })).Entities.empty());
}

// A plan of every kind at 1 : 1000 written as DXF and rendered to PNG.
TEST_F(PlanObjectsTest, PlanOfEveryKindRendersToPng) {
  planView.BaseHorzScale = 1;
  planView.PlanScale = 1;
  Word(26) = 0x3F | 0x80 | 0x100;
  P().Controls.SetChecked(ctl::ProfileView.CBKolizje, true);
  ClearRows("Baza4.db");
  ClearRows("Baza3.db");
  // A route along y = 500 from x = 1000 to 1400, objects along it.
  AddRoute(1, 1, 0, 0,
           {{0, "PZ", {{"N15", 1000.0}, {"N16", 500.0}}},
            {50, "punkt", {{"N15", 1050.0}, {"N16", 500.0}, {"N17", 101.25}, {"N18", 100.8}}},
            {320, "punkt", {{"N15", 1320.0}, {"N16", 500.0}, {"N17", 99.5}, {"N18", 99.75}, {kOK4, 120.0}}},
            {400, "PZ", {{"N15", 1400.0}, {"N16", 500.0}}}});
  const Values pipe{{kOTyp, Str("RURA")}, {N(f::OtherEnd(f::Typ)), Str("RURA")}, {N(f::OtherEnd(f::Rodz)), Str("STAL")},
                    {kODn, 0.6},          {kORC4, 10.0}};
  auto with = [](Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  AddObjectRow("uzbr", with({{N(f::Typ), Str("KABEL")}, {N(f::Rodz), Str("EN")}, {N(d::Stat), Str("32")}}, pipe), 1030, 500, 0, 30);
  AddObjectRow("uzbr", {{kOID, Str("droga")}, {N(d::Typ), Str("DROGA")}, {N(f::Typ), Str("DROGA")}, {N(f::Rodz), Str("ASF")},
                        {N(d::Dn), 8.0}},
               1075, 500, 0, 75);
  AddObjectRow("arm", with({{N(f::Typ), Str("ZASUWA")}, {N(f::Rodz), Str("DN150")}}, pipe), 1120, 500, 0, 120);
  AddObjectRow("elem", {{N(d::Typ), Str("RURA")}, {N(d::Rodz), Str("AROT")}, {N(f::Typ), Str("RURA")}, {N(f::Rodz), Str("PE")},
                        {kORN1, 30.0}, {N(d::Dn), 0.4}, {N(d::RC4), 12.0}},
               1170, 500, 0, 170);
  AddObjectRow("elem", {{N(d::Typ), Str("RURA")}, {N(f::Typ), Str("RURA")}, {N(f::Rodz), Str("PVC")}, {N(d::Dn), 0.4},
                        {N(d::RC4), 12.0}},
               1215, 500, 0, 215);
  AddObjectRow("bloki", {}, 1260, 500, 0, 260);
  AddObjectRow("odwiert", {}, 1280, 500, 0, 280);
  AddObjectRow("warstwa", {}, 1300, 500, 0, 300);
  AddObjectRow("sk", {}, 1340, 500, 0, 340);
  Position(1);

  const fs::path dxf = WriteDxf("objects", [&] {
    cad::Output().SelectLayer(1, 8);
    planView.DrawLine(1, 1, 1, 1000, 500, 1400, 500, 0, 0);
    tables::Cursor& t = DP().TrasaAll;
    for (t.First(); !t.Eof(); t.Next())
      if (t.Fields(f::ID).AsString() == "punkt") plan::DrawPlanTerrainPoint(*sheet, 1, 1, 1);
    tables::Cursor& o = DP().ObiektyPom;
    for (o.First(); !o.Eof(); o.Next()) plan::DrawPlanObject(*sheet, 1, 1, 1, S2(), S1());
  });
  const DxfContent content = Read(dxf);
  // Both levels, the utility and its pipe, the road, the fitting and its pipe, two element pipes,
  // the borehole and the layer.
  EXPECT_GE(content.Texts.size(), 14u);
  fs::path png = dxf;
  png.replace_extension(".png");
  EXPECT_TRUE(fs::exists(png));
}

}  // namespace
}  // namespace plantest
