/*
 * Checks how the route sheet decides the look of a cell: background, hatch, font and text. Each
 * test describes a row with RouteRowFacts and a cell with RouteCellFacts, then passes both to
 * PaintRouteCell or PaintRouteFixedCell and compares the returned CellPaint; RouteAutoValue is
 * also called directly where only the automatic text matters. The helpers Node, Terrain and Cell
 * give a neutral starting point that a test then bends towards one rule. The expected numbers are
 * text with a decimal point, so the tests run in a fixture that controls the global separator.
 */
#include "sheets/RouteSheetPaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/DecimalMark.h"
#include "sheets/RouteSheetFields.h"

namespace {

namespace rf = sheets::rf;
namespace colour = sheets::colour;
using sheets::RoutePage;

// The defaults keep other rules out of the way: Mb is not 0, so the row is not a first point, the
// status lets the well dimensions apply, and SK14 = 1 lets the count column SK(5) apply. MbText
// and Mb are separate members, so a test that moves the point has to change both.
sheets::RouteRowFacts Node(std::string typ, std::string rodz = "", std::string stat = "Typowy") {
  sheets::RouteRowFacts r;
  r.ID = "PZ";
  r.Typ = std::move(typ);
  r.Rodz = std::move(rodz);
  r.Stat = std::move(stat);
  r.MbText = "35.00";
  r.Mb = 35;
  r.SK14 = 1;
  return r;
}
// A terrain point carries a different ID and no type. The missing type alone is not enough:
// Node("") is expected to keep columns such as Stat and Dn, which are silver here.
sheets::RouteRowFacts Terrain(double odl = 10) {
  sheets::RouteRowFacts r;
  r.ID = "punkt";
  r.MbText = "12.00";
  r.Mb = 12;
  r.Odl = odl;
  return r;
}
// OwnText stays at its default, so the cell counts as empty and the automatic value is painted.
// Tests of filled cells set OwnText and OwnNumber themselves.
sheets::RouteCellFacts Cell(int field, RoutePage page = RoutePage::Nodes) {
  sheets::RouteCellFacts c;
  c.Field = field;
  c.Page = page;
  return c;
}

// The separator is global. It is saved when the fixture object is built, before SetUp changes it,
// and put back in TearDown, so a test may switch to a comma without affecting later ones.
struct DecimalPoint : ::testing::Test {
  char saved = text::DecimalSeparator;
  void SetUp() override { text::DecimalSeparator = '.'; }
  void TearDown() override { text::DecimalSeparator = saved; }
};
using RouteSheetPaintTest = DecimalPoint;

// Each case lists only the fields that must be silver. The other fields in the array all must then
// not be, so a rule that blanks too much fails as well as one that blanks too little.
TEST_F(RouteSheetPaintTest, CellsThatDoNotApplyAreSilverAndBlank) {
  std::vector<int> wellColumns;
  for (int i = 1; i <= 10; ++i) wellColumns.push_back(rf::SK(i));
  // Adds the ten well columns to a case's own list. Those missing from the array all, such as
  // SK(2), are simply not checked.
  auto with = [&](std::vector<int> v) {
    v.insert(v.end(), wellColumns.begin(), wellColumns.end());
    return v;
  };
  auto sk = [](std::vector<int> idx) {
    std::vector<int> v;
    for (int i : idx) v.push_back(rf::SK(i));
    return v;
  };
  const int all[] = {rf::Kt,  rf::Az,   rf::RC1,  rf::RC2,   rf::Stat,    rf::Typ,     rf::Dn,     rf::Dw,
                     rf::Mat, rf::Ozn1, rf::OAz, rf::OpisW1, rf::dOpisW2, rf::SK(1),   rf::SK(3),  rf::SK(4),
                     rf::SK(5), rf::SK(6), rf::SK(8), rf::SK(10)};
  // For a BS node the first letter of Rodz decides: A and C lose SK 3, 4, 5 and 8, D and E lose
  // only 3 and 8, and F loses none. The digits in A1000 and D1200 must not disturb this.
  const struct {
    const char* name;
    sheets::RouteRowFacts row;
    std::vector<int> silver;
  } cases[] = {
      {"no type", Node(""), with({rf::RC1, rf::RC2, rf::Mat})},
      {"dash", Node("-"), with({rf::RC1, rf::RC2, rf::Mat})},
      {"bend", Node("LUK"), with({rf::RC1, rf::RC2, rf::Mat})},
      {"fitting", Node("ARMATURA"), with({rf::RC2, rf::Mat})},
      {"hydrant", Node("HYDRANT"), with({rf::RC2, rf::Mat})},
      {"gutter", Node("RYNNA", "INNA"), with({rf::RC2, rf::Mat})},
      {"gutter at building", Node("RYNNA", "PRZY BUD."), {}},
      {"street box", Node("SKRZYNKA", "ULICZNA"), with({rf::RC2, rf::Mat})},
      {"well, no status", Node("STUDNIA", "", ""), wellColumns},
      {"well, preferred", Node("STUDNIA", "", "Pref."), {}},
      {"BS A", Node("BS", "A1000"), sk({3, 4, 5, 8})},
      {"BS C", Node("BS", "C"), sk({3, 4, 5, 8})},
      {"BS D", Node("BS", "D1200"), sk({3, 8})},
      {"BS E", Node("BS", "E"), sk({3, 8})},
      {"BS F", Node("BS", "F"), {}},
      {"Wavin", Node("WAVIN"), {rf::Mat, rf::SK(1), rf::SK(5), rf::SK(6), rf::SK(8), rf::SK(10)}},
      {"terrain", Terrain(),
       {rf::RC1, rf::RC2, rf::Stat, rf::Typ, rf::Dn, rf::Mat, rf::Ozn1, rf::OpisW1, rf::dOpisW2,
        rf::SK(1), rf::SK(3), rf::SK(4), rf::SK(5), rf::SK(6), rf::SK(8), rf::SK(10)}},
  };
  for (const auto& c : cases) {
    for (int p : all) {
      bool expected = false;
      for (int s : c.silver) expected = expected || s == p;
      const sheets::CellPaint paint = sheets::PaintRouteCell(c.row, Cell(p));
      // Silver background alone is not enough. An applicable empty cell may have a silver hatch,
      // and a cell left to default painting is not blanked either, so both are excluded here.
      const bool silver = paint.Background == colour::Silver && paint.Text.empty() && !paint.Hatched && !paint.Default;
      EXPECT_EQ(silver, expected) << c.name << " field " << p;
    }
  }
  // No count of chamber rings: the count column does not apply, whatever the type.
  sheets::RouteRowFacts noRings = Node("STUDNIA");
  // Overrides the 1 set by Node. Only the count column SK(5) goes silver; SK(7) must still apply.
  noRings.SK14 = 0;
  EXPECT_EQ(sheets::PaintRouteCell(noRings, Cell(rf::SK(5))).Background, colour::Silver);
  EXPECT_FALSE(sheets::RouteCellNotApplicable(noRings, rf::SK(7)));
}

TEST_F(RouteSheetPaintTest, EmptyCellsShowTheirAutomaticValueColouredBySource) {
  sheets::RouteRowFacts r = Node("STUDNIA", "", "Typowy");
  r.dRC1 = 101.234;
  r.dRC2 = 99.5;
  r.dDn = 0.6;
  r.dText1 = "tekst";
  r.dOzn1 = "oznaczenie";
  r.dOpis1 = "opis";
  // SKAuto counts from 0 while rf::SK counts from 1, so indices 0, 4 and 6 feed SK(1), SK(5) and
  // SK(7).
  r.SKAuto[0] = 0.15;
  r.SKAuto[4] = 2;
  r.SKAuto[6] = 2.5;
  r.ONr = 1 | 4 | 0x100;
  // The bits in ONr choose the colour, never the text. For Dn, 0.6 shows as 600: silver with no
  // bit, olive with 4, maroon when 0x100 is set too. For Ozn1 the mode chooses both the text and
  // the bit: mode 0 reads 8, while modes 1 and 3 read 0x10, so 0x10 in mode 0 leaves the cell
  // silver.
  const struct {
    int field;
    int32_t wersja;
    int32_t bits;
    const char* text;
    sheets::Rgb source;
  } cases[] = {
      {rf::RC1, 0, 1, "101.23", colour::Olive},
      {rf::RC1, 0, 0, "101.23", colour::Silver},
      {rf::RC2, 0, 2, "99.50", colour::Olive},
      {rf::RC2, 0, 1, "99.50", colour::Silver},
      {rf::Dn, 0, 4, "600", colour::Olive},
      {rf::Dn, 0, 4 | 0x100, "600", colour::Maroon},
      {rf::Dn, 0, 0, "600", colour::Silver},
      {rf::Ozn1, 0, 8, "tekst", colour::Olive},
      {rf::Ozn1, 1, 0x10, "oznaczenie", colour::Teal},
      {rf::Ozn1, 3, 0x10 | 8, "opis", colour::Teal},
      {rf::Ozn1, 0, 0x10, "tekst", colour::Silver},
      {rf::Mat, 0, 0, "0", colour::Silver},
      {rf::Typ, 0, 0, "STUDNIA", colour::Silver},
      {rf::Dw, 0, 0, "TAK", colour::Silver},
      {rf::OK3, 0, 0, "60.0", colour::Silver},
      {rf::SK(1), 0, 0x100, "0.15", colour::Maroon},
      {rf::SK(1), 0, 0x200, "0.15", colour::Silver},
      {rf::SK(5), 0, 0xFF00, "2", colour::Silver},  // counts have no source bit
      {rf::SK(7), 0, 0, "2.5", colour::Silver},
  };
  for (const auto& c : cases) {
    r.ONr = c.bits;
    sheets::RouteCellFacts cell = Cell(c.field);
    cell.ProjectWersja = c.wersja;
    cell.ProjectTyp = "STUDNIA";
    const sheets::CellPaint paint = sheets::PaintRouteCell(r, cell);
    EXPECT_TRUE(paint.Hatched) << c.field;
    EXPECT_EQ(paint.Background, colour::White) << c.field;
    EXPECT_EQ(paint.Hatch, c.source) << c.field << " " << c.bits;
    EXPECT_EQ(paint.Text, c.text) << c.field;
    EXPECT_EQ(paint.Box, c.source) << c.field;
    // Black text goes on a silver box, white text on the darker source colours.
    EXPECT_EQ(paint.Font, c.source == colour::Silver ? colour::Black : colour::White) << c.field;
    // Switched off: still hatched, no text.
    cell.ShowAutoValues = false;
    // Only the text and its box disappear; the hatch must stay so the cell is still recognisable
    // as empty but applicable.
    const sheets::CellPaint hidden = sheets::PaintRouteCell(r, cell);
    EXPECT_TRUE(hidden.Hatched);
    EXPECT_EQ(hidden.Text, "");
    EXPECT_FALSE(hidden.TextBox);
  }
}

TEST_F(RouteSheetPaintTest, WellDimensionsNeedAStatusAndCountsDropFalseDecimals) {
  sheets::RouteRowFacts r = Node("STUDNIA", "", "");
  r.SKAuto[0] = 0.15;
  // Without a status the well columns do not apply at all.
  EXPECT_EQ(sheets::RouteAutoValue(r, Cell(rf::SK(1))), "");
  const struct {
    double count;
    const char* text;
  } counts[] = {{2, "2"}, {2.5, "2.5"}, {2.25, "2.25"}, {0, "0"}};
  // From here the column applies, so the loop tests only the number format: 2 drops its decimals,
  // while 2.5 and 2.25 keep just the digits they need.
  r.Stat = "Typowy";
  for (const auto& c : counts) {
    r.SKAuto[4] = c.count;
    EXPECT_EQ(sheets::RouteAutoValue(r, Cell(rf::SK(5))), c.text);
  }
  text::DecimalSeparator = ',';
  r.SKAuto[4] = 2.5;
  EXPECT_EQ(sheets::RouteAutoValue(r, Cell(rf::SK(5))), "2,5");
}

// With text height 3 and scale 1 the limit for Dw lies at 6, and 6 itself still gives "~ PZ" even
// with a mask hit. Only beyond it does the mask choose between "Auto" and "NIE".
TEST_F(RouteSheetPaintTest, TerrainPointsAutomaticValues) {
  const struct {
    double odl;
    bool maskHit;
    const char* dw;
  } cases[] = {{5.9, false, "~ PZ"}, {6, true, "~ PZ"}, {6.1, true, "Auto"}, {6.1, false, "NIE"}};
  for (const auto& c : cases) {
    sheets::RouteRowFacts r = Terrain(c.odl);
    sheets::RouteCellFacts cell = Cell(rf::Dw);
    cell.ProfileTextHeight3 = 3;
    cell.ProfileHorzScale = 1;
    cell.OptionWordsHitMask1 = c.maskHit;
    EXPECT_EQ(sheets::RouteAutoValue(r, cell), c.dw) << c.odl;
  }
  // The result is three tenths of the text height, taken from the terrain height for a terrain
  // point (2 gives 0.6) and from the node height for a node (3 gives 0.9).
  sheets::RouteCellFacts oaz = Cell(rf::OAz);
  oaz.PlanTextHeightNodes = 3;
  oaz.PlanTextHeightTerrain = 2;
  EXPECT_EQ(sheets::RouteAutoValue(Terrain(), oaz), "0.6");
  EXPECT_EQ(sheets::RouteAutoValue(Node("STUDNIA"), oaz), "0.9");
  oaz.PlanDrawingKind = 2;
  oaz.PlanBaseHorzScale = 0.5;
  sheets::RouteRowFacts well = Node("STUDNIA");
  well.dDn = 1.0;
  EXPECT_EQ(sheets::RouteAutoValue(well, oaz), "1.02");  // (0.6 * 1 / 0.5 + 3 * 3) / 10
  EXPECT_EQ(sheets::RouteAutoValue(Node("ZLACZKA"), oaz), "0.9");
}

TEST_F(RouteSheetPaintTest, FirstPointColours) {
  sheets::RouteRowFacts first = Node("STUDNIA");
  // Mb = 0 is what makes this row the first point; without it the Node default of 35 would bring
  // the ordinary rules.
  first.Mb = 0;
  first.MbText = "0.00";
  const struct {
    const char* name;
    RoutePage page;
    int branch;
    int field;
    bool focused, active;
    sheets::Rgb background;
    bool firstPointRule;
  } cases[] = {
      {"main Odl", RoutePage::Course, 0, rf::Odl, false, true, colour::Yellow, true},
      {"main Kt", RoutePage::Course, 0, rf::Kt, false, true, colour::Yellow, true},
      {"main PP", RoutePage::Course, 0, rf::OPZ, false, true, colour::Yellow, true},
      {"main Pkt", RoutePage::Course, 0, rf::Pkt, false, true, colour::White, true},
      {"main X", RoutePage::Course, 0, rf::X, false, true, colour::White, true},
      {"main Y", RoutePage::Course, 0, rf::Y, false, true, colour::White, true},
      {"main focused", RoutePage::Course, 0, rf::Pkt, true, true, colour::Navy, true},
      {"main focused, sheet inactive", RoutePage::Course, 0, rf::Pkt, true, false, colour::Gray, true},
      // Mb, Az and the terrain levels follow the ordinary rules.
      {"main Mb", RoutePage::Course, 0, rf::Mb, false, true, colour::White, false},
      {"main Az", RoutePage::Course, 0, rf::Az, false, true, colour::White, false},
      // Not on the other pages of the main profile.
      {"main nodes page", RoutePage::Nodes, 0, rf::Ozn1, false, true, colour::White, false},
      {"branch nodes page", RoutePage::Nodes, 2, rf::Ozn1, false, true, colour::Yellow, true},
      {"branch Mb", RoutePage::Course, 1, rf::Mb, false, true, colour::Yellow, true},
  };
  // The cell gets a value of its own so that it is not painted as an empty one. Where
  // firstPointRule is false, only Default is compared and the background in the table is not used.
  for (const auto& c : cases) {
    sheets::RouteCellFacts cell = Cell(c.field, c.page);
    cell.OwnText = "7";
    cell.OwnNumber = 7;
    cell.ProfileBranch = c.branch;
    cell.Focused = c.focused;
    cell.SheetActive = c.active;
    const sheets::CellPaint paint = sheets::PaintRouteCell(first, cell);
    if (c.firstPointRule) {
      EXPECT_EQ(paint.Background, c.background) << c.name;
      EXPECT_EQ(paint.Font, c.focused ? colour::White : colour::Black) << c.name;
      EXPECT_FALSE(paint.Default) << c.name;
    } else {
      EXPECT_TRUE(paint.Default) << c.name;
    }
  }
  // A branch's first tee with an empty size shows the automatic size hatched, olive by its bit.
  sheets::RouteRowFacts tee = first;
  tee.Typ = "TROJNIK";
  tee.dDn = 0.2;
  // Bit 4 is the source bit of Dn, so the colour changes while the text stays 200, from 0.2. The
  // hatch on white replaces the yellow that filled first-point cells of a branch get.
  for (int bits : {0, 4}) {
    tee.ONr = bits;
    sheets::RouteCellFacts cell = Cell(rf::Dn);
    cell.ProfileBranch = 1;
    const sheets::CellPaint paint = sheets::PaintRouteCell(tee, cell);
    EXPECT_TRUE(paint.Hatched);
    EXPECT_EQ(paint.Hatch, bits ? colour::Olive : colour::Silver);
    EXPECT_EQ(paint.Background, colour::White);
    EXPECT_EQ(paint.Text, "200");
  }
}

// Kt and X are yellow, even with an empty MbText. Odl is lime if MbText is filled or PointKind is
// 2, and white if neither holds. Focus overrides these and gives navy.
TEST_F(RouteSheetPaintTest, TerrainRowsAreYellowInGeometryAndLimeElsewhere) {
  const struct {
    int field;
    std::string mbText;
    int pointKind;
    bool focused;
    sheets::Rgb background;
  } cases[] = {
      {rf::Kt, "12.00", 1, false, colour::Yellow}, {rf::X, "", 1, false, colour::Yellow},
      {rf::Odl, "12.00", 1, false, colour::Lime},  {rf::Odl, "", 1, false, colour::White},
      {rf::Odl, "", 2, false, colour::Lime},       {rf::Odl, "12.00", 1, true, colour::Navy},
  };
  for (const auto& c : cases) {
    sheets::RouteRowFacts r = Terrain();
    r.MbText = c.mbText;
    sheets::RouteCellFacts cell = Cell(c.field, RoutePage::Course);
    cell.OwnText = "1";
    cell.OwnNumber = 1;
    cell.PointKind = c.pointKind;
    cell.Focused = c.focused;
    const sheets::CellPaint paint = sheets::PaintRouteCell(r, cell);
    EXPECT_EQ(paint.Background, c.background) << c.field << " " << c.mbText;
    EXPECT_EQ(paint.Font, c.focused ? colour::White : colour::Black);
  }
  // Empty automatic columns of a terrain row: black hatch; PP yellow, the levels lime.
  sheets::RouteRowFacts r = Terrain();
  // The level column ORTi takes its text from RTi of the row, so setting this alone is enough to
  // show 101.50.
  r.RTi = 101.5;
  const sheets::CellPaint level = sheets::PaintRouteCell(r, Cell(rf::ORTi, RoutePage::Course));
  EXPECT_EQ(level.Background, colour::Lime);
  EXPECT_EQ(level.Hatch, colour::Black);
  EXPECT_EQ(level.Text, "101.50");
  EXPECT_EQ(sheets::PaintRouteCell(r, Cell(rf::OPZ, RoutePage::Course)).Background, colour::Yellow);
}

// With automatic values on, the focus colour goes into the hatch and the background stays white.
// With them off, the background takes the focus colour and the hatch keeps its olive source
// colour, here from bit 1 of RC1. An inactive sheet turns navy into gray in both cases.
TEST_F(RouteSheetPaintTest, FocusedEmptyCellFollowsTheSheetAndTheAutoSwitch) {
  sheets::RouteRowFacts r = Node("STUDNIA");
  r.dRC1 = 100;
  r.ONr = 1;
  const struct {
    bool active, autoValues;
    sheets::Rgb background, hatch;
  } cases[] = {{true, true, colour::White, colour::Navy},
               {false, true, colour::White, colour::Gray},
               {true, false, colour::Navy, colour::Olive},
               {false, false, colour::Gray, colour::Olive}};
  for (const auto& c : cases) {
    sheets::RouteCellFacts cell = Cell(rf::RC1);
    cell.Focused = true;
    cell.SheetActive = c.active;
    cell.ShowAutoValues = c.autoValues;
    const sheets::CellPaint paint = sheets::PaintRouteCell(r, cell);
    EXPECT_EQ(paint.Background, c.background) << c.active << c.autoValues;
    EXPECT_EQ(paint.Hatch, c.hatch) << c.active << c.autoValues;
  }
}

// Precision adds to the decimals of Odl: 12.3456 gives 12.35 at 0 and 12.346 at 1. X and Y show
// three decimals at 0. ORTi ignores the cell's own number 1 and shows the row's RTi, 101.456, as
// 101.46.
TEST_F(RouteSheetPaintTest, OwnValuesTakeTheSheetsDecimals) {
  sheets::RouteRowFacts r = Node("STUDNIA");
  r.RTi = 101.456;
  const struct {
    int field;
    double value;
    int precision;
    const char* text;
  } cases[] = {{rf::Odl, 12.3456, 0, "12.35"}, {rf::Odl, 12.3456, 1, "12.346"}, {rf::Y, 12.34, 0, "12.340"},
               {rf::X, 5000123.45678, 0, "5000123.457"}, {rf::ORTi, 1, 0, "101.46"}, {rf::OK3, 45, 0, "45.00"}};
  for (const auto& c : cases) {
    sheets::RouteRowFacts terrain = Terrain();
    terrain.RTi = r.RTi;
    sheets::RouteCellFacts cell = Cell(c.field, RoutePage::Course);
    // Any non-empty text will do: it marks the cell as filled, while the displayed text is
    // formatted from OwnNumber.
    cell.OwnText = "x";
    cell.OwnNumber = c.value;
    cell.Precision = c.precision;
    EXPECT_EQ(sheets::PaintRouteCell(terrain, cell).Text, c.text) << c.field;
  }
}

// Field -1 means the column has no field and is recognised by its calc name. __Zgo shows RTp minus
// RN4, 105.5 - 102.25 = 3.25, and the label __LB6 changes with ProjectKt. In a selected row values
// turn navy and bold, but labels only turn black.
TEST_F(RouteSheetPaintTest, FixedCells) {
  sheets::RouteRowFacts r = Node("");
  r.RTp = 105.5;
  r.RN4 = 102.25;
  r.Mb = 35.456;
  const struct {
    int field;
    const char* calc;
    const char* own;
    int32_t projectKt;
    bool selected;
    const char* text;
    sheets::Rgb font;
    bool bold;
    sheets::TextAlign align;
  } cases[] = {
      {rf::Mb, "", "", 0, true, "35.46", colour::Navy, true, sheets::TextAlign::Right},
      {rf::Pkt, "", "S1", 0, false, "S1", colour::Gray, false, sheets::TextAlign::Centre},
      {rf::Typ, "", "", 0, false, "STUDNIA", colour::Gray, false, sheets::TextAlign::Left},
      {-1, "__LB1", "", 0, true, "RTp =", colour::Black, false, sheets::TextAlign::Right},
      {-1, "__LB6", "", 0, true, "Rz.d. =", colour::Black, false, sheets::TextAlign::Left},
      {-1, "__LB6", "", 1, false, "Rz.o. =", colour::Gray, false, sheets::TextAlign::Left},
      {-1, "__Zgo", "", 0, true, "3.25", colour::Navy, true, sheets::TextAlign::Left},
      {rf::RN4, "", "", 0, false, "102.25", colour::Gray, false, sheets::TextAlign::Right},
  };
  for (const auto& c : cases) {
    sheets::RouteCellFacts cell = Cell(c.field);
    // An empty string in the table means that OwnText is left untouched, not that it is assigned.
    if (*c.own) cell.OwnText = c.own;
    // The row has no type of its own, so the text expected for Typ comes from this project value.
    cell.ProjectTyp = "STUDNIA";
    cell.ProjectKt = c.projectKt;
    cell.Selected = c.selected;
    const sheets::CellPaint paint = sheets::PaintRouteFixedCell(r, cell, c.calc);
    EXPECT_EQ(paint.Background, colour::Silver);
    EXPECT_EQ(paint.Text, c.text) << c.field << c.calc;
    EXPECT_EQ(paint.Font, c.font) << c.field << c.calc;
    EXPECT_EQ(paint.Bold, c.bold) << c.field << c.calc;
    EXPECT_EQ(paint.Align, c.align) << c.field << c.calc;
  }
  EXPECT_EQ(sheets::PaintRouteFixedCell(Terrain(), Cell(rf::Typ)).Text, "terenu");
  sheets::RouteRowFacts noId = Terrain();
  // Without an ID the terrain word is not shown either, so the type cell stays blank.
  noId.ID = "";
  EXPECT_EQ(sheets::PaintRouteFixedCell(noId, Cell(rf::Typ)).Text, "");
}

}  // namespace
