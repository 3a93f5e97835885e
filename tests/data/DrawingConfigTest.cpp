// The drawing configuration in memory: the three loaders (for drawing, for the project, from the
// defaults of a network kind), the writer of a project's 29 rows, and the shipped rows of each
// network kind going through memory and back unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "DataFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"

namespace {

using data::TDrawingConfig;
using tables::Cursor;
using tables::Value;

// Field positions of a drawing-configuration row.
enum : int {
  kProject = 0, kRowNo = 1, kPage = 2, kOn = 6, kWord = 7, kHeight = 8, kLayer = 9, kColour = 10,
  kProfileStyle = 11, kFrame = 12, kNumber = 17, kWeight = 18, kProfileHeight = 19, kProfileWidth = 20,
  kHatchAngle = 21, kHatchScale = 22, kPlanHeight = 23, kPlanWidth = 24, kHatchName = 31, kLineType = 32,
  kProfileFont = 33, kPattern = 34, kPlanStyle = 35, kPlanFont = 36, kCaption1 = 39, kCaption2 = 40,
};

// A full row as the settings windows leave one: every field the configuration uses is set.
std::vector<Value> FullRow(int project, int r) {
  std::vector<Value> v(41);
  const std::string n = std::to_string(r);
  v[kProject] = int64_t(project);
  v[kRowNo] = int64_t(r);
  v[kPage] = int64_t(r == 0 ? 0 : r < 15 ? -1 : -2);
  v[kOn] = int64_t(r % 2);
  v[kWord] = int64_t(0x1000 + r);
  v[kHeight] = 1.5;
  v[kLayer] = "L" + n;
  v[kColour] = int64_t(r + 1);
  v[kProfileStyle] = "P" + n;
  v[kFrame] = 29.7;
  v[kNumber] = 2.5;
  v[kWeight] = 0.35;
  v[kProfileHeight] = 2.5;
  v[kProfileWidth] = 0.9;
  v[kHatchAngle] = 45.0;
  v[kHatchScale] = 0.3;
  v[kPlanHeight] = 1.8;
  v[kPlanWidth] = 0.85;
  v[kHatchName] = "H" + n;
  v[kLineType] = std::string("DASHED");
  v[kProfileFont] = std::string("isocp.shx");
  v[kPattern] = std::string("ANSI31");
  v[kPlanStyle] = "S" + n;
  v[kPlanFont] = std::string("romans.shx");
  v[kCaption1] = "Opis " + n;
  v[kCaption2] = std::string("[m]");
  return v;
}

std::vector<Value> RowValues(Cursor& c) {
  std::vector<Value> v;
  for (int f = 0; f <= 40; ++f) v.push_back(c.Fields(f).AsValue());
  return v;
}

std::string Show(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "null";
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", *d);
    return b;
  }
  if (auto s = std::get_if<std::string>(&v)) return '"' + *s + '"';
  return "?";
}

class DrawingConfigTest : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    projects.SetTable(P().WorkDb(), "Baza1.db");
    rows.SetTable(P().WorkDb(), "Baza11.db");
    projects.Open();
    rows.Open();
  }
  void TearDown() override {
    projects.Close();
    rows.Close();
    DataFixture::TearDown();
  }

  // A project with these drawing rows, selected in both cursor sets.
  void AddProject(int project, const std::vector<std::vector<Value>>& dwg) {
    projects.AppendRecord({int64_t(project)});
    for (const auto& r : dwg) rows.AppendRecord(r);
    Select(project);
  }
  // Busy: the loaders are under test, not what moving to a project loads.
  void Select(int project) {
    datatest::Busy busy(P());
    P().DM->Projekty.Refresh();
    ASSERT_TRUE(P().DM->Projekty.FindKey({int64_t(project)}));
    P().DP->ProjektyPom.Refresh();
    ASSERT_TRUE(P().DP->ProjektyPom.FindKey({int64_t(project)}));
  }
  std::vector<std::vector<Value>> FullRows(int project, int count = 29) {
    std::vector<std::vector<Value>> out;
    for (int r = 0; r < count; ++r) out.push_back(FullRow(project, r));
    return out;
  }
  // The rows of one project in key order.
  std::vector<std::vector<Value>> RowsOf(int project) {
    std::vector<std::vector<Value>> out;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.Fields(0).AsInteger() == project) out.push_back(RowValues(rows));
    return out;
  }

  TDrawingConfig& Cfg() { return *P().DrawingConfig; }

  Cursor projects{"projects"}, rows{"rows"};
};

TEST(DrawingConfigRounding, RoundTo001) {
  struct Case {
    double in, out;
  } cases[] = {
      {0.857, 0.86}, {-0.857, -0.86}, {0.8, 0.8}, {2.5, 2.5}, {0, 0},
      {0.125, 0.12},  // an exact half goes to the even neighbour
      {0.375, 0.38},
      {0.855, 0.85},  // stored just below the half
      {0.135, 0.14},  // stored just above it
      {1234.5678, 1234.57},
  };
  for (const Case& c : cases) EXPECT_EQ(data::RoundTo001(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(data::RoundTo001(std::nan(""))));
}

// Every target of the mapping, from one full row; layer 0 is fixed whatever row 0 holds.
TEST_F(DrawingConfigTest, RowToEntryMapping) {
  auto dwg = FullRows(1);
  dwg[1][kProfileWidth] = 0.857;
  dwg[1][kHeight] = 0.7;
  AddProject(1, dwg);
  data::LoadDrawingConfig();
  const TDrawingConfig& c = Cfg();

  EXPECT_EQ(c.LayerTable[0].On, 1);
  EXPECT_EQ(c.LayerTable[0].Name, "0");
  EXPECT_EQ(c.LayerTable[0].LineType, "CONTINUOUS");
  EXPECT_EQ(c.LayerTable[0].Colour, 0);
  EXPECT_EQ(c.LayerTable[0].Weight, 0);
  EXPECT_EQ(c.TableRows[0].On, 0);
  EXPECT_EQ(c.TableRows[0].Height, 0);
  EXPECT_EQ(c.TableRows[0].Caption1, "Opis 0");
  EXPECT_EQ(c.TableRows[0].Caption2, "[m]");

  EXPECT_EQ(c.LayerTable[1].On, 1);
  EXPECT_EQ(c.LayerTable[1].Name, "L1");
  EXPECT_EQ(c.LayerTable[1].LineType, "DASHED");
  EXPECT_EQ(c.LayerTable[1].Colour, 2);
  EXPECT_FLOAT_EQ(c.LayerTable[1].Weight, 0.35f);
  EXPECT_EQ(c.TextStyles[1].Name, "P1");
  EXPECT_EQ(c.TextStyles[1].Font, "isocp.shx");
  EXPECT_EQ(c.TextStyles[1].Height, 2.5);
  EXPECT_EQ(c.TextStyles[1].WidthFactor, 0.86);
  EXPECT_EQ(c.TextStyles[29].Name, "S1");
  EXPECT_EQ(c.TextStyles[29].Font, "romans.shx");
  EXPECT_EQ(c.TextStyles[29].Height, 1.8);
  EXPECT_EQ(c.TextStyles[29].WidthFactor, 0.85);
  EXPECT_EQ(c.HatchTable[1].Name, "H1");
  EXPECT_EQ(c.HatchTable[1].Pattern, "ANSI31");
  EXPECT_FLOAT_EQ(c.HatchTable[1].Angle, 45);
  EXPECT_FLOAT_EQ(c.HatchTable[1].Scale, 0.3f);
  EXPECT_EQ(c.TableRows[1].On, 1);
  EXPECT_FLOAT_EQ(c.TableRows[1].Height, 7);  // centimetres of sheet become millimetres
  EXPECT_EQ(c.TableRows[1].Caption1, "Opis 1");
  EXPECT_EQ(c.OptionWords[1], 0x1001);
  EXPECT_FLOAT_EQ(c.FrameValues[1], 297);
  EXPECT_FLOAT_EQ(c.OptionFloats[1], 2.5);
  EXPECT_TRUE(c.Option(1, 0));
  EXPECT_TRUE(c.Option(1, 12));
  EXPECT_FALSE(c.Option(1, 1));

  EXPECT_EQ(c.LayerTable[28].Name, "L28");
  EXPECT_EQ(c.TextStyles[56].Name, "S28");
}

// Width factors, heights and table-row heights by loader.
TEST_F(DrawingConfigTest, SizesByLoader) {
  struct Case {
    int field;
    double stored;
    double forDrawing, forProject, asDefault;
  } cases[] = {
      {kProfileWidth, 0.857, 0.86, 0.86, 0.857},
      {kProfileWidth, 0, 0.8, 0.8, 0},
      {kProfileWidth, -0.5, 0.8, 0.8, -0.5},
      {kProfileWidth, 0.004, 0.8, 0.8, 0.004},  // rounds to nothing: the default
      {kPlanWidth, 0.857, 0.86, 0.86, 0.857},
      {kPlanWidth, 0, 0.8, 0.8, 0},
      {kProfileHeight, 2.346, 2.346, 2.35, 2.346},
      {kPlanHeight, 1.234, 1.234, 1.23, 1.234},
      {kHeight, 0.7, 7, 7, 7},
      {kHeight, 0, 10, 10, 10},
      {kHeight, -1, 10, 10, 10},
  };
  int project = 0;
  for (const Case& k : cases) {
    auto dwg = FullRows(++project, 3);
    dwg[2][k.field] = k.stored;
    AddProject(project, dwg);
    auto value = [&](const TDrawingConfig& c) -> double {
      switch (k.field) {
        case kProfileWidth: return c.TextStyles[2].WidthFactor;
        case kPlanWidth: return c.TextStyles[30].WidthFactor;
        case kProfileHeight: return c.TextStyles[2].Height;
        case kPlanHeight: return c.TextStyles[30].Height;
        default: return c.TableRows[2].Height;
      }
    };
    TDrawingConfig c;
    P().DP->CfgDwgPom.Refresh();
    P().DP->CfgDwgPom.First();
    data::LoadDrawingConfigFrom(P().DP->CfgDwgPom, c, 1);
    EXPECT_NEAR(value(c), k.forDrawing, 1e-6) << "field " << k.field << " = " << k.stored;
    P().DP->CfgDwgPom.First();
    data::LoadProjectDrawingConfigFrom(P().DP->CfgDwgPom, c);
    EXPECT_NEAR(value(c), k.forProject, 1e-6) << "field " << k.field << " = " << k.stored;
    P().DP->CfgDwgPom.First();
    data::LoadDefaultDrawingConfigFrom(P().DP->CfgDwgPom, c);
    EXPECT_NEAR(value(c), k.asDefault, 1e-6) << "field " << k.field << " = " << k.stored;
  }
}

// Plan text heights follow the drawing scale of a drawing run: "1 : 1000" and "1 : 1" divide them
// by the plan sheet's scale, "wg ustawień" does not, nor does any load that is not for drawing.
TEST_F(DrawingConfigTest, PlanHeightsFollowTheDrawingScale) {
  auto dwg = FullRows(1);
  dwg[1][kPlanHeight] = 5.0;
  AddProject(1, dwg);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool forDrawing;
    int scale;
    double planScale;
    double height;
  } cases[] = {
      {true, 0, 2.0, 2.5}, {true, 1, 2.0, 2.5},  {true, 2, 2.0, 5},  {false, 0, 2.0, 5},
      {true, -1, 2.0, 5},  {true, 0, nan, 5},    {true, 0, 0.0, 5},  {true, 0, -2.0, 5},
  };
  for (const Case& k : cases) {
    P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, k.scale);
    if (k.forDrawing) data::LoadDrawingConfigForDrawing(k.planScale);
    else data::LoadDrawingConfig();
    EXPECT_DOUBLE_EQ(Cfg().TextStyles[29].Height, k.height) << k.forDrawing << " " << k.scale << " " << k.planScale;
    EXPECT_DOUBLE_EQ(Cfg().TextStyles[1].Height, 2.5);  // profile heights never
  }
  // The other loaders never divide.
  P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, 0);
  data::LoadProjectDrawingConfig();
  EXPECT_DOUBLE_EQ(Cfg().TextStyles[29].Height, 5);
}

// Fewer than 29 rows: the drawing loader and the defaults loader keep what the indices held; the
// project loader clears them (the plan style of a cleared index keeps its contents).
TEST_F(DrawingConfigTest, IndicesWithoutARow) {
  AddProject(1, FullRows(1));
  auto shortRows = FullRows(2, 3);
  for (auto& r : shortRows) r[kCaption1] = std::string("short");
  AddProject(2, shortRows);

  Select(1);
  data::LoadDrawingConfig();
  Select(2);
  data::LoadDrawingConfig();
  EXPECT_EQ(Cfg().TableRows[2].Caption1, "short");
  EXPECT_EQ(Cfg().TableRows[3].Caption1, "Opis 3");  // kept from project 1
  EXPECT_EQ(Cfg().LayerTable[28].Name, "L28");

  Select(1);
  data::LoadDrawingConfig();
  Select(2);
  data::LoadProjectDrawingConfig();
  const TDrawingConfig& c = Cfg();
  EXPECT_EQ(c.TableRows[2].Caption1, "short");
  for (int i = 3; i <= 28; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.LayerTable[i].On, 0);
    EXPECT_EQ(c.LayerTable[i].Name, "");
    EXPECT_EQ(c.LayerTable[i].LineType, "");
    EXPECT_EQ(c.LayerTable[i].Colour, 0);
    EXPECT_EQ(c.LayerTable[i].Weight, 0);
    EXPECT_EQ(c.TextStyles[i].Name, "");
    EXPECT_EQ(c.TextStyles[i].Height, 0);
    EXPECT_EQ(c.TextStyles[i].WidthFactor, 0);
    EXPECT_EQ(c.TextStyles[28 + i].Name, "S" + std::to_string(i));  // kept
    EXPECT_EQ(c.HatchTable[i].Pattern, "");
    EXPECT_EQ(c.HatchTable[i].Name, "");
    EXPECT_EQ(c.HatchTable[i].Angle, 0);
    EXPECT_EQ(c.TableRows[i].On, 0);
    EXPECT_EQ(c.TableRows[i].Height, 10);
    EXPECT_EQ(c.TableRows[i].Caption1, "");
    EXPECT_EQ(c.OptionWords[i], 0);
    EXPECT_EQ(c.FrameValues[i], 0);
    EXPECT_EQ(c.OptionFloats[i], 0);
  }
}

// The rows fill the indices in key order, one each, whatever their row numbers are.
TEST_F(DrawingConfigTest, RowsTakenInKeyOrder) {
  auto dwg = FullRows(1);
  AddProject(1, {dwg[0], dwg[3], dwg[7]});
  data::LoadDrawingConfig();
  EXPECT_EQ(Cfg().LayerTable[1].Name, "L3");
  EXPECT_EQ(Cfg().LayerTable[2].Name, "L7");
}

TEST_F(DrawingConfigTest, DefaultsOfANetworkKind) {
  Cursor defaults("defaults");
  defaults.SetTable(P().ConfigDb(), "CONFIG1.DB");
  defaults.Open();
  defaults.EmptyTable();
  for (int kind : {1, 2}) {
    auto dwg = FullRows(kind, kind == 1 ? 29 : 2);
    dwg[0][kWord] = int64_t(1);  // the comparison-level switch of a default set
    dwg[0][kOn] = int64_t(0);    // on row 0 of a default set: the project's route model
    dwg[1][kProfileWidth] = 0.857;
    dwg[1][kPlanHeight] = 5.0;
    for (auto& r : dwg) r[kCaption2] = "kind " + std::to_string(kind);
    for (const auto& r : dwg) defaults.AppendRecord(r);
  }
  P().DP->CfgDwgAdm.Refresh();
  P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, 0);

  data::LoadDefaultDrawingConfig(1);
  data::LoadDefaultDrawingConfig(2);
  const TDrawingConfig& c = Cfg();
  EXPECT_EQ(P().DP->CfgDwgAdm.FilterText(), "N0 = 2");  // the filter stays on
  EXPECT_TRUE(P().DP->CfgDwgAdm.Filtered());
  EXPECT_EQ(P().DP->CfgDwgAdm.RecordCount(), 2);
  EXPECT_EQ(c.TableRows[0].On, 1);
  EXPECT_EQ(c.TableRows[0].Caption2, "kind 2");
  EXPECT_EQ(c.LayerTable[0].Name, "0");
  EXPECT_EQ(c.TextStyles[1].WidthFactor, 0.857);  // as stored
  EXPECT_EQ(c.TextStyles[29].Height, 5);          // never divided
  EXPECT_EQ(c.TableRows[1].Caption2, "kind 2");
  EXPECT_EQ(c.TableRows[2].Caption2, "kind 1");  // kind 2 has no row 2: kind 1's stays
  EXPECT_EQ(c.TableRows[28].Caption2, "kind 1");
}

TEST_F(DrawingConfigTest, WritingAProjectsRows) {
  TDrawingConfig c;
  for (int i = 0; i <= 28; ++i) {
    c.LayerTable[i] = {1, "L" + std::to_string(i), "DASHED", i, 0.35f};
    c.TextStyles[i] = {"P" + std::to_string(i), "isocp.shx", 2.5, 0.8};
    c.HatchTable[i] = {"H" + std::to_string(i), "ANSI31", 45, 0.3f};
    c.TableRows[i] = {i % 2, 12.3f, 99, "Opis", "[m]"};
    c.OptionWords[i] = 0x100 + i;
    c.FrameValues[i] = 297;
    c.OptionFloats[i] = 1.1f;
  }
  for (int i = 29; i <= 56; ++i) c.TextStyles[i] = {"S" + std::to_string(i - 28), "romans.shx", 1.8, 0.9};
  data::WriteDrawingConfigRows(rows, 7, c);
  const auto written = RowsOf(7);
  ASSERT_EQ(written.size(), 29u);
  for (int r = 0; r <= 28; ++r) {
    SCOPED_TRACE(r);
    const auto& v = written[r];
    EXPECT_EQ(v[kProject], Value(int64_t(7)));
    EXPECT_EQ(v[kRowNo], Value(int64_t(r)));
    EXPECT_EQ(v[kPage], Value(int64_t(r == 0 ? 0 : r < 15 ? -1 : -2)));
    EXPECT_EQ(v[kOn], Value(int64_t(r % 2)));
    EXPECT_EQ(v[kWord], Value(int64_t(0x100 + r)));
    EXPECT_EQ(v[kHeight], Value(1.23));  // sheet millimetres back to centimetres, as stored
    EXPECT_EQ(v[kFrame], Value(29.7));
    EXPECT_EQ(v[kNumber], Value(1.1));
    EXPECT_EQ(v[kWeight], Value(0.35));  // not the float's 0.3499999940395355
    EXPECT_EQ(v[kHatchScale], Value(0.3));
    EXPECT_EQ(v[kLayer], Value("L" + std::to_string(r)));
    EXPECT_EQ(v[kHatchName], Value("H" + std::to_string(r)));
    for (int f : {3, 4, 5, 13, 14, 15, 16, 25, 26, 27, 28, 29, 30, 37, 38}) EXPECT_EQ(Show(v[f]), "null") << f;
    if (r == 0) {
      // Row 0 has no plan style.
      for (int f : {kPlanHeight, kPlanWidth, kPlanStyle, kPlanFont}) EXPECT_EQ(Show(v[f]), "null") << f;
    } else {
      EXPECT_EQ(v[kPlanStyle], Value("S" + std::to_string(r)));
      EXPECT_EQ(v[kPlanHeight], Value(1.8));
    }
  }
}

// Rows already there: nothing of the new set stays behind.
TEST_F(DrawingConfigTest, WritingOverExistingRowsChangesNothing) {
  rows.AppendRecord(FullRow(7, 12));
  TDrawingConfig c;
  try {
    data::WriteDrawingConfigRows(rows, 7, c);
    FAIL() << "written over an existing row";
  } catch (const tables::DatabaseError& e) {
    EXPECT_EQ(e.Kind(), tables::DbErrorKind::KeyViolation);
  }
  const auto left = RowsOf(7);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], FullRow(7, 12));
}

// The shipped default rows of every network kind go into memory and back as the same rows, and
// a project's rows made from them go through each project loader and back unchanged.
TEST_F(DrawingConfigTest, ShippedRowsGoThroughMemoryUnchanged) {
  Cursor shipped("shipped");
  shipped.SetTable(P().ConfigDb(), "CONFIG1.DB");
  shipped.Open();
  ASSERT_FALSE(shipped.IsEmpty()) << "the build has not filled CONFIG1.DB of the templates";
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    std::vector<std::vector<Value>> expected;
    for (shipped.First(); !shipped.Eof(); shipped.Next())
      if (shipped.Fields(0).AsInteger() == kind) expected.push_back(RowValues(shipped));
    ASSERT_EQ(expected.size(), 29u);

    data::LoadDefaultDrawingConfig(kind);
    projects.AppendRecord({int64_t(kind)});
    data::WriteDrawingConfigRows(rows, kind, Cfg());
    const auto written = RowsOf(kind);
    ASSERT_EQ(written.size(), 29u);
    // Row 0 of a default set also carries the project's parameters; the configuration owns its
    // row number, page, captions, and the comparison-level switch (ODC there, PZ in a project).
    for (int f : {kProject, kRowNo, kPage, kCaption1, kCaption2})
      EXPECT_EQ(Show(written[0][f]), Show(expected[0][f])) << "row 0 field " << f;
    const Value& defaultSwitch = expected[0][kWord];
    EXPECT_EQ(Show(written[0][kOn]), std::holds_alternative<std::monostate>(defaultSwitch) ? "0" : Show(defaultSwitch));
    for (int r = 1; r <= 28; ++r)
      for (int f = 0; f <= 40; ++f)
        EXPECT_EQ(Show(written[r][f]), Show(expected[r][f]))
            << "row " << r << " field N" << f
            << (Show(expected[r][f]) == "null" ? " (a value the configuration holds as a number is written as"
                                                 " one: a shipped row gives 0, not an empty value)"
                                               : "");

    // Through the project loaders and back.
    Select(kind);
    data::LoadProjectDrawingConfig();
    projects.AppendRecord({int64_t(10 + kind)});
    data::WriteDrawingConfigRows(rows, 10 + kind, Cfg());
    Select(kind);
    data::LoadDrawingConfig();
    projects.AppendRecord({int64_t(20 + kind)});
    data::WriteDrawingConfigRows(rows, 20 + kind, Cfg());
    for (int again : {10 + kind, 20 + kind}) {
      const auto back = RowsOf(again);
      ASSERT_EQ(back.size(), 29u);
      for (int r = 0; r <= 28; ++r)
        for (int f = 1; f <= 40; ++f)
          EXPECT_EQ(Show(back[r][f]), Show(written[r][f])) << "project " << again << " row " << r << " field " << f;
    }
  }
}

}  // namespace
