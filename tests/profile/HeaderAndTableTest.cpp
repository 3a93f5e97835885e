// The header column, the table lines and hectometres of a profile, and the values of one point
// written into the table rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "data/RowFields.h"
#include "profile/HeaderAndTable.h"
#include "profile/ProfileSheet.h"
#include "profile/TableLayout.h"

namespace profiletest {
namespace {

using cad::rec::Line3D;
using computetest::Str;
using cad::rec::Text;
namespace f = data::field;

// Draws the table, the hectometre marks and the header column of a small profile into a recorder,
// then compares the recorded texts, lines, circles and polylines with expected figures. This
// fixture supplies the project, profile and route rows, and the fixtures derived from it add the
// shown rows and the readers for marks, cell values or headers. The usual order is to show rows,
// call Layout, place the profile, call Record, draw and read back. Record starts a fresh
// recording, but LastTableValueX and HeaderDrawn carry over from one draw to the next, so loops
// set them again.
class HeaderAndTableTest : public TableFixture {
 protected:
  // A profile of three nodes 100 m apart (A, B, C at 0, 100, 200 m), a terrain point T at 150 with
  // its designed level entered and U at 170 without.
  void SetUp() override {
    TableFixture::SetUp();
    // 100.2 is deliberately not whole: the later-profile level test compares the profile's level
    // with this value rounded to 100.
    AddProject(1, {{"N18", 100.2}});
    // N4 is the 3 that comes out as "3. K1" when the profile marking is numbered.
    AddProfile(1, 1, 0, 0, {{"N9", Str("K1")}, {"N4", int64_t(3)}});
    // Later tests lean on these rows: B's N17, N18 and N22 feed the level and depth rows, C's N42
    // of 97 is the level named when the profile is drawn from its end, and only T has an N53.
    AddRouteAt(1, 1, 0, 0,
               {{"A", 0, 0},
                {"B", 100, 0, "PZ", {{"N17", 101.5}, {"N18", 102.0}, {"N22", 99.0}, {"N42", int64_t(100)}}},
                {"C", 200, 0, "PZ", {{"N42", int64_t(97)}}}},
               {{"T", 150, "punkt", {{"N15", 150.0}, {"N16", 7.0}, {"N53", 101.0}}},
                {"U", 170, "punkt", {{"N15", 170.0}}}});
    // Comes after the rows are added, because the auxiliary cursors read them when they are
    // positioned.
    Position(1);
  }
  // The table's top lies at y = 100, so a first row 10 high ends at 90. Call it again after
  // showing or hiding rows, or RowBottom keeps the former layout.
  void Layout() { profile::ComputeTableLayout(*sheet, 100, 20); }
  // TerenSpr on the row tagged `tag`.
  tables::Cursor& TerrainAt(const std::string& tag) {
    // This moves the shared cursor, so a test may ignore the result and pass DP().TerenSpr
    // afterwards. With an unknown tag the loop ends at Eof and the cursor stays there.
    tables::Cursor& t = DP().TerenSpr;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("N39").AsString() == tag) break;
    return t;
  }
  void SetProfileId(const std::string& id) {
    // Edits whatever row ProfilePom stands on, so SetUp's Position(1) must have run. The new ID
    // stays for the later draws of the same test.
    tables::Cursor& p = DP().ProfilePom;
    p.Edit();
    p.Fields(f::ID).SetString(id);
    p.Post();
  }
  void SetProjectField(int field, const tables::Value& v) {
    tables::Cursor& p = DP().ProjektyPom;
    p.Edit();
    p.Fields(field).SetValue(v);
    p.Post();
  }
};

// ---------------------------------------------------------------- rows and hectometres

TEST_F(HeaderAndTableTest, CountsShownRowsUpToN) {
  // Two rows on either side of the gap and the pair 27 and 28 let the limits 26, 27 and 28 each
  // give a different count.
  ShowRow(1, 5);
  ShowRow(2, 5);
  ShowRow(27, 5);
  ShowRow(28, 5);
  Config().TableRows[0].On = 1;  // the comparison row is no table row
  Config().TableRows[3].On = 2;  // only 1 means shown
  struct Case {
    int n, count;
  };
  // The limit n is inclusive: 26 finds rows 1 and 2, 27 adds row 27, and 28 makes four. A limit of
  // 40 lies past the last shown row and adds nothing.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{26, 2}, Case{27, 3}, Case{28, 4}, Case{40, 4}})
    EXPECT_EQ(profile::CountEnabledTableRows(*sheet, c.n), c.count) << c.n;
}

TEST(FirstHectometre, NumberAndDistanceFromTheStart) {
  struct Case {
    double s, number, distance;
  };
  // The number is s / 100 rounded up, also below zero, and the distance is number x 100 - s. So
  // 250 gives 3 and 300 - 250 = 50, while -250 gives -2 and -200 + 250 = 50. A start exactly on a
  // hectometre has distance 0.
  for (const Case& c : {Case{250, 3, 50}, Case{0, 0, 0}, Case{-250, -2, 50}, Case{30, 1, 70}, Case{-30, 0, 30},
                        Case{1999.5, 20, 0.5}}) {
    const auto h = profile::FirstHectometre(c.s);
    EXPECT_DOUBLE_EQ(h.Number, c.number) << c.s;
    EXPECT_NEAR(h.Distance, c.distance, 1e-9) << c.s;
  }
}

class TableGridTest : public HeaderAndTableTest {
 protected:
  struct Mark {
    double x;
    std::string number;
  };
  // The hectometre numbers and where their marks stand.
  std::vector<Mark> Marks() {
    std::vector<Mark> out;
    for (const auto& t : OnLayer<Text>(16))
      if (t.Style == 7) out.push_back({t.X - Config().TextStyles[7].Height, t.Value});
    return out;
  }
  static std::vector<std::string> Numbers(const std::vector<Mark>& marks) {
    std::vector<std::string> out;
    for (const auto& m : marks) out.push_back(m.number);
    return out;
  }
};

TEST_F(TableGridTest, HectometreSequences) {
  ShowRow(27, 6);
  ShowRow(28, 8);
  Layout();
  struct Case {
    double shownOffset;
    bool kilometres;
    double firstX;
    std::vector<std::string> numbers;
  };
  // A 500 m profile from x = 50 at 1 m per mm.
  for (const Case& c : {Case{250, false, 100, {"3", "4", "5", "6", "7"}},
                        Case{0, false, 50, {"0", "1", "2", "3", "4", "5"}},
                        Case{-250, false, 100, {"2", "1", "0", "1", "2"}},
                        Case{250, true, 100, {"0.3", "0.4", "0.5", "0.6", "0.7"}},
                        Case{0, true, 50, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
                        Case{-250, true, 100, {"0.2", "0.1", "0.0", "0.1", "0.2"}}}) {
    SCOPED_TRACE(testing::Message() << c.shownOffset << (c.kilometres ? " km" : ""));
    PlaceProfile(0, 500);
    State().ShownChainageOffset = c.shownOffset;
    // Bit 0x2 switches the numbers to kilometres with one decimal, so hectometre 3 reads 0.3; the
    // marks stay where they were.
    Word(1) = c.kilometres ? 0x2 : 0;
    Record(1);
    profile::DrawTableGrid(*sheet, 1, 0, 1);
    const auto marks = Marks();
    EXPECT_EQ(Numbers(marks), c.numbers);
    ASSERT_FALSE(marks.empty());
    EXPECT_NEAR(marks[0].x, c.firstX, 1e-9);
    for (size_t i = 1; i < marks.size(); ++i) EXPECT_NEAR(marks[i].x - marks[i - 1].x, 100, 1e-9);
    EXPECT_EQ(Recorded<cad::rec::Circle>().size(), marks.size());
    // Rows 27 and 28 are 6 and 8 high, so 100 - 6 - 8 = 86 is the bottom of row 28.
    EXPECT_EQ(Recorded<cad::rec::Circle>()[0].Y, 86) << "on row 28";
  }
}

TEST_F(TableGridTest, StartChainageOfAPartOfTheProfileAndOfOneDrawnFromItsEnd) {
  ShowRow(27, 6);
  Layout();
  struct Case {
    int scope, direction;
    double startMb, endMb, length, shownOffset, firstX;
    std::string first;
  };
  // S = StartMb, or ProfileLength - EndMb from the end; the shown offset for a whole profile or a
  // wider scope.
  for (const Case& c : {Case{0, 1, 120, 420, 500, 0, 130, "2"}, Case{0, -1, 20, 320, 500, 0, 70, "2"},
                        Case{1, 1, 120, 420, 500, 40, 110, "1"}, Case{0, -1, 0, 300, 300, 40, 110, "1"}}) {
    SCOPED_TRACE(testing::Message() << "scope " << c.scope << " direction " << c.direction);
    PlaceProfile(c.startMb, c.endMb, 50, 100, c.direction);
    State().ProfileLength = c.length;
    State().ShownChainageOffset = c.shownOffset;
    sheet->Options.Scope = c.scope;
    Record(1);
    profile::DrawTableGrid(*sheet, 1, 0, 1);
    const auto marks = Marks();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].number, c.first);
    EXPECT_NEAR(marks[0].x, c.firstX, 1e-9);
    EXPECT_EQ(Recorded<cad::rec::Circle>()[0].Y, 94) << "on row 27 when row 28 is hidden";
  }
}

TEST_F(TableGridTest, MarksStayOnTheProfilesStretchOfTheSheet) {
  ShowRow(28, 8);
  Layout();
  PlaceProfile(0, 1e12);  // a chainage no sheet holds
  // The cursor at x = 400 bounds the marks here, not the end chainage: they stand at 50, 150, 250
  // and 350, and the next would be at 450.
  profileView.SheetCursorX = 50 + 350;
  Record(1);
  profile::DrawTableGrid(*sheet, 1, 0, 1);
  EXPECT_EQ(Numbers(Marks()), (std::vector<std::string>{"0", "1", "2", "3"}));

  // A negative scale would step the marks to the left, away from the end, and a zero scale gives
  // no usable step, so a loop waiting to pass the end must not be entered.
  for (double scale : {-1.0, 0.0}) {
    SCOPED_TRACE(scale);
    PlaceProfile(0, 500);
    profileView.HorzScale = scale;  // no forward step: no marks rather than no end
    Record(1);
    profile::DrawTableGrid(*sheet, 1, 0, 1);
    EXPECT_TRUE(Marks().empty());
  }
}

// The marks are as many as the sheet holds, not as the route's data say: a node typed 5,000 km
// away leaves the table its sheet's marks, and a profile placed far left of the sheet starts its
// marks at the sheet's edge with the numbers they have there.
TEST_F(TableGridTest, MarksStopAtTheSheetsEnds) {
  ShowRow(28, 8);
  Layout();
  const double sheetEnd = profile::kSheetLengthMm;
  struct Case {
    const char* what;
    double startX, length;
    std::string first;
    double firstX;
  };
  // In the second case the profile starts 1e9 - 30 mm left of the sheet's edge at x = 0. At 1 m
  // per mm the mark at x = 30 is chainage 1e9 m, hence number 10000000; the mark before it would
  // be at -70, off the sheet.
  for (const Case& c : {Case{"a route of 5,000 km", 50, 5e6, "0", 50},
                        Case{"a profile from far left of the sheet", -1e9 + 30, 2e9, "10000000", 30}}) {
    SCOPED_TRACE(c.what);
    PlaceProfile(0, c.length, c.startX);
    Record(1);
    profile::DrawTableGrid(*sheet, 1, 0, 1);
    const auto marks = Marks();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front().number, c.first);
    // The tolerance is wider than elsewhere because doubles near 1e9 lie about 1e-7 apart, so 1e-9
    // could not be relied on.
    EXPECT_NEAR(marks.front().x, c.firstX, 1e-6);
    EXPECT_LE(marks.back().x, sheetEnd);
    EXPECT_GT(marks.back().x, sheetEnd - 100);
    // Marks from the first x in steps of 100 up to the sheet's end: the whole steps that fit, plus
    // one for the first mark itself.
    EXPECT_EQ(marks.size(), static_cast<size_t>(std::floor((sheetEnd - c.firstX) / 100)) + 1);
  }
}

TEST_F(TableGridTest, TableLinesOnlyWithAShownRowAboveTheHectometres) {
  ShowRow(28, 8);
  Layout();
  PlaceProfile(0, 300);
  Record(1);
  profile::DrawTableGrid(*sheet, 1, 0, 1);
  // Row 28 alone gets its marks but no table lines; those need a shown row above it.
  EXPECT_TRUE(OnLayer<Line3D>(15).empty());
  EXPECT_FALSE(Marks().empty());

  ShowRow(1, 10);
  ShowRow(5, 7);
  ShowRow(27, 6);
  Layout();
  for (int32_t word1 : {0, 0x400}) {
    Word(1) = word1;
    Record(1);
    profile::DrawTableGrid(*sheet, 1, 0, 1);
    const auto lines = OnLayer<Line3D>(15);
    // One top line, the bottoms of rows 1, 5 and 27 at 90, 83 and 77, and the two sides. Row 28 is
    // still shown below them, yet it adds no line and the sides stop at 77.
    ASSERT_EQ(lines.size(), 1u + 3 + 2);
    const double pp = word1 ? 99.75 : 100;
    EXPECT_EQ(lines[0], (Line3D{50, pp, 0, 350, pp, 0, word1 ? 0.6 : 0.0, 0}));
    EXPECT_EQ(lines[1].Y1, 90);
    EXPECT_EQ(lines[2].Y1, 83);
    EXPECT_EQ(lines[3].Y1, 77);
    EXPECT_EQ(lines[4], (Line3D{50, 100, 0, 50, 77, 0, 0, 0}));
    EXPECT_EQ(lines[5], (Line3D{350, 100, 0, 350, 77, 0, 0, 0}));
  }
}

// ---------------------------------------------------------------- table values

class TableValueTest : public HeaderAndTableTest {
 protected:
  void SetUp() override {
    HeaderAndTableTest::SetUp();
    // Row 28 stays hidden and the numbers have gaps, so the tests also cover rows whose neighbours
    // take no height.
    for (int r : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 14, 24, 25, 27}) ShowRow(r, 10);
    Layout();
    // 0x3F sets the six lowest bits in each of these words, so kinds 0x1 to 0x20 are accepted by
    // every row group until a test narrows one of them.
    for (int g = 3; g <= 10; ++g) Word(g) = 0x3F;
    PlaceProfile(0, 200);  // x = 50 .. 250
    AtNode("B");
  }
  // Writes node B's values at sheet x.
  void Write(double x, int kind = 2, const char* force = "", bool depths = true) {
    // The point is whatever row TrasaPom stands on, B after SetUp. The x given here only places
    // the texts and does not change the chainage or the levels written.
    profile::WriteTableValue(*sheet, 1, 0, 1, kind, force, x, 0.3, 0.34, 0.1, DP().TrasaPom, depths);
  }
  // The values written, by the row whose top they hang from.
  std::vector<std::pair<int, std::string>> Values() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& t : OnLayer<Text>(16)) {
      int row = -1;
      // A value hangs 1 mm below its row's top, which is the bottom of the row before. A hidden
      // row has no height and so shares its top with the next shown row, which is why On is tested
      // too. A text that fits no row keeps -1.
      for (int r = 1; r <= 28; ++r)
        if (std::abs(sheet->RowBottom[r - 1] - 1 - t.Y) < 1e-9 && Config().TableRows[r].On == 1) row = r;
      out.emplace_back(row, t.Value);
    }
    return out;
  }
  using RowValues = std::vector<std::pair<int, std::string>>;
};

TEST_F(TableValueTest, WritesEachShownRowOfTheKindWithItsTick) {
  State().ShownChainageOffset = 1000;
  Record(1);
  // From B's N22 of 99.00 and the sizes 0.3, 0.34 and 0.1 in Write: row 4 is 99.00 + 0.30, row 3
  // adds half of 0.34 - 0.30 to give 99.32, and row 7 is 99.00 - 0.02 - 0.10 = 98.88. Rows 10 to
  // 12 are 102.00 less rows 4 to 6, row 14 is 101.50 - 98.88, and row 27 is chainage 100 plus the
  // offset 1000.
  Write(150);
  // A = RN4 + 0.5 x 0.3 = 99.15 for levels that are inverts.
  EXPECT_EQ(Values(), (RowValues{{1, "102.00"},
                                 {2, "101.50"},
                                 {3, "99.32"},
                                 {4, "99.30"},
                                 {5, "99.15"},
                                 {6, "99.00"},
                                 {7, "98.88"},
                                 {10, "2.70"},
                                 {11, "2.85"},
                                 {12, "3.00"},
                                 {14, "2.62"},
                                 {24, "100.00"},
                                 {25, "0.00"},
                                 {27, "1100.00"}}));
  const auto texts = OnLayer<Text>(16);
  // The text stands 0.5 left of its tick at 150 and hangs 1 below the table's top, turned by 90
  // degrees.
  EXPECT_EQ(texts[0], (Text{0, "102.00", 149.5, 99, 0, 0, 90, 2, 3}));
  const auto ticks = OnLayer<Line3D>(15);
  ASSERT_EQ(ticks.size(), texts.size() - 1) << "every row but the distances gets a tick";
  EXPECT_EQ(ticks[0], (Line3D{150, 100, 0, 150, 90, 0, 0, 0}));
  // The written x is remembered on the sheet; with the readability option the next value is
  // measured against it.
  EXPECT_EQ(sheet->LastTableValueX, 150);
}

TEST_F(TableValueTest, AxisLevelsFollowTheLevelReference) {
  State().LevelRefBelow = 0.5;  // levels are pipe axes
  Record(1);
  Write(150);
  // Entry 4 is the fifth value, row 5. It now prints N22 unchanged as 99.00, where the invert
  // reading gave 99.15.
  EXPECT_EQ(Values().at(4), (std::pair<int, std::string>{5, "99.00"}));
}

TEST_F(TableValueTest, StrictlyInsideTheProfile) {
  // Both ends of the stretch, 50 and 250, are refused just like points outside it; 50.001 is
  // already inside.
  for (double x : {50.0, 250.0, 49.0, 251.0}) {
    Record(1);
    Write(x);
    EXPECT_TRUE(recorder.Calls().empty()) << x;
  }
  Record(1);
  Write(50.001);
  EXPECT_FALSE(recorder.Calls().empty());
}

TEST_F(TableValueTest, DepthRowsOnlyWhenAskedAndTheDistanceRowWithoutTick) {
  Record(1);
  Write(150, 2, "", false);
  // Without depths, rows 10, 11, 12 and 14 disappear although they are shown and their kinds are
  // selected.
  for (const auto& [row, value] : Values()) EXPECT_TRUE(row < 8 || row > 14) << row;
  const auto texts = OnLayer<Text>(16);
  const auto ticks = OnLayer<Line3D>(15);
  EXPECT_EQ(ticks.size(), texts.size() - 1);
  for (const auto& t : ticks) EXPECT_GT(t.Y2, sheet->RowBottom[27]) << "no tick in the distance row";
}

TEST_F(TableValueTest, KindsSelectRowsAndNegativeKindsWriteOnlyWhenForced) {
  Word(4) = 0x8;  // existing terrain only for crossings
  Word(9) = 0;    // no coordinates at all
  struct Case {
    int kind;
    const char* force;
    bool terrain, anything;
  };
  // The kind is a bit looked up in each row group's word. 0x2 misses the terrain word 0x8 but
  // still writes other rows, and 0 matches nothing. -0x8 writes nothing until "TAK" forces it, and
  // then selects rows as 0x8 does, so coordinates stay off even when forced.
  for (const Case& c : {Case{0x8, "", true, true}, Case{0x2, "", false, true}, Case{-0x8, "", false, false},
                        Case{-0x8, "TAK", true, true}, Case{0, "", false, false}}) {
    SCOPED_TRACE(testing::Message() << c.kind << c.force);
    Record(1);
    Write(150, c.kind, c.force);
    bool terrain = false, coordinates = false;
    for (const auto& [row, value] : Values()) {
      terrain |= row == 2;
      coordinates |= row == 24 || row == 25;
    }
    EXPECT_EQ(terrain, c.terrain);
    EXPECT_FALSE(coordinates);
    EXPECT_EQ(!recorder.Calls().empty(), c.anything);
  }
}

TEST_F(TableValueTest, DesignedTerrainOfAnExtraPointOnlyWhereItWasEntered) {
  for (bool entered : {true, false}) {
    SCOPED_TRACE(entered);
    // T has an N53 and U has none, which is the only difference that matters for row 1.
    tables::Cursor& point = TerrainAt(entered ? "T" : "U");
    Record(1);
    profile::WriteTableValue(*sheet, 1, 0, 1, 1, "", 200, 0, 0, 0, point, false);
    bool designed = false;
    for (const auto& [row, value] : Values()) designed |= row == 1;
    EXPECT_EQ(designed, entered);
  }
}

TEST_F(TableValueTest, CoordinatesExchangeAndRoundAsAsked) {
  TerrainAt("T");  // X 150, Y 7
  struct Case {
    bool geo;
    int32_t word1;
    float step;
    std::string first, second;
  };
  for (const Case& c : {Case{false, 0, 0, "150.00", "7.00"}, Case{true, 0, 0, "7.00", "150.00"},
                        Case{false, 0x20, 6, "150.00", "7.00"},  // rounding needs 0x8 as well
                        Case{false, 0x8 | 0x20, 6, "150.0", "7.0"}}) {
    SCOPED_TRACE(testing::Message() << c.geo << " " << c.word1);
    sheet->Options.GeoXY = c.geo;
    // 0x20 asks for rounding of the coordinates but works only together with 0x8. The exchange
    // under GeoXY needs neither bit.
    Word(1) = c.word1;
    Config().OptionFloats[15] = c.step;
    Record(1);
    profile::WriteTableValue(*sheet, 1, 0, 1, 1, "", 200, 0, 0, 0, DP().TerenSpr, false);
    std::string first, second;
    for (const auto& [row, value] : Values()) {
      if (row == 24) first = value;
      if (row == 25) second = value;
    }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

TEST_F(TableValueTest, DistanceCountedFromTheEndForAProfileDrawnFromItsEnd) {
  TerrainAt("T");  // Mb 150
  struct Case {
    int direction;
    int32_t word1;
    std::string distance;
  };
  // Chainage 150 plus offset 20 gives 170. Drawn from the end it is 200 - 150 + 20 = 70. Bit 0x4
  // counts from the end in the same way while the drawing direction stays forward, and 0x8 with
  // the option below cuts it to one decimal.
  for (const Case& c : {Case{1, 0, "170.00"}, Case{-1, 0, "70.00"}, Case{1, 0x4 | 0x8, "70.0"}}) {
    SCOPED_TRACE(c.direction);
    PlaceProfile(0, 200, 50, 100, c.direction);
    State().ShownChainageOffset = 20;
    Word(1) = c.word1;
    Config().OptionFloats[11] = 2;
    sheet->LastTableValueX = c.direction == 1 ? 0 : 250;
    Record(1);
    profile::WriteTableValue(*sheet, 1, 0, 1, 1, "", 200, 0, 0, 0, DP().TerenSpr, false);
    EXPECT_EQ(Values().back(), (std::pair<int, std::string>{27, c.distance}));
  }
}

TEST_F(TableValueTest, ReadabilityKeepsValuesApartAndClearOfTheSegmentEnds) {
  Word(1) = 0x40;  // style 3 is 2.5 high: 3.75 mm from the last value, 6.25 / 3.75 mm from the ends
  struct Point {
    double x;
    const char* force;
    bool written;
  };
  struct Case {
    const char* name;
    int direction, kind;
    double last;
    std::vector<Point> points;
  };
  // Traced for B at x = 150 and C at x = 250: 152 is only 2 past the start where 6.25 is needed,
  // and 156.5 is 6.5 past it; 247 is 3 before the end where 3.75 is needed, and 246 is 4. After a
  // value at 200, 201 is too close unless forced, while 204.5 clears 3.75.
  const std::vector<Case> cases{
      {"1 mm apart", 1, 2, 0, {{200, "", true}, {201, "", false}, {201, "TAK", true}}},
      {"clear of the last value", 1, 2, 0, {{200, "", true}, {204.5, "", true}}},
      {"near the segment's start", 1, 2, 0, {{152, "", false}, {156.5, "", true}}},
      {"near the segment's end", 1, 2, 0, {{247, "", false}, {246, "", true}}},
      // d counted from the end x; the values then run leftwards, except the kinds placed in chainage order
      {"from the end, leftwards", -1, 0x20, 250, {{200, "", true}, {199, "", false}, {195, "", true}}},
      {"from the end, a crossing", -1, 8, 0, {{200, "", true}, {199, "", false}, {205, "", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceProfile(0, 200, 50, 100, c.direction);
    // Set once per case and not per point, because the points of a case are judged against the
    // values written before them. Leftward values start from the right end, 250.
    sheet->LastTableValueX = c.last;
    for (const Point& p : c.points) {
      SCOPED_TRACE(p.x);
      Record(1);
      Write(p.x, c.kind, p.force);
      EXPECT_EQ(!recorder.Calls().empty(), p.written);
      // A forced value moves the remembered position too, so it pushes away the values that follow
      // it.
      if (p.written) EXPECT_EQ(sheet->LastTableValueX, p.x);
    }
  }
}

// ---------------------------------------------------------------- header

class ProfileHeaderTest : public HeaderAndTableTest {
 protected:
  void SetUp() override {
    HeaderAndTableTest::SetUp();
    ShowRow(1, 10, "Teren projektowany", "(m n.p.m.)");
    ShowRow(28, 8, "Hektometry");
    auto& row0 = Config().TableRows[0];
    row0.Caption1 = "Poziom por.";
    // Caption2 is used only by headers with two-line captions; the one-line headers print Caption1
    // alone.
    row0.Caption2 = "PP";
    Style(9, 2, 1);
    Style(10, 3, 1);
    Style(15, 2, 1);
    Style(17, 4, 1);
    Layout();
    PlaceProfile(0, 200, 100);  // Xn = 100 - 4 - 2 = 94
    // The three parts are printed as one line, joined by three spaces.
    sheet->OfficeData = {"Biuro", "Pracownia", "Gdańsk"};
  }
  void Header(double startOffset = 20, double captionWidth = 40) {
    profile::DrawProfileHeader(*sheet, 1, 0, 1, startOffset, captionWidth);
  }
};

TEST_F(ProfileHeaderTest, FullHeaderOfTheFirstProfile) {
  SetProfileId("K1");
  Record(1);
  Header();
  EXPECT_TRUE(State().HeaderDrawn);
  ASSERT_EQ(OnLayer<cad::rec::Polyline>(28).size(), 2u) << "the scale symbol";
  // The left edge of the caption texts, here 42: the start of the profile less the offset and 95 %
  // of the caption width.
  const double X = 100 - 20 - 0.95 * 40;
  std::vector<Text> levelTexts;
  std::vector<std::string> values;
  for (const auto& t : OnLayer<Text>(16))
    if (t.Style != 7) {  // not the hectometres
      levelTexts.push_back(t);
      values.push_back(t.Value);
    }
  EXPECT_EQ(values, (std::vector<std::string>{"OZNACZENIE PROFILU:", "Poziom por.",
                                              "Biuro   Pracownia   Gdańsk",
                                              "Generator rysunkowy 7.33c (profile-plany.example)"}));
  EXPECT_EQ(levelTexts[0], (Text{0, "OZNACZENIE PROFILU:", X, 108, 0, 0, 0, 0, 9}));
  EXPECT_EQ(levelTexts[1], (Text{1, "Poziom por.", X, 103, 0, 0, 0, 0, 10}));
  EXPECT_EQ(levelTexts[2].Y, 100.3);
  EXPECT_EQ(levelTexts[2].Height, 1.2);
  // The table ends at 100 - 10 - 8 = 82, and the credit line stands 1.5 below it.
  EXPECT_EQ(levelTexts[3].Y, 82 - 1.5);
  // The frame, the row captions on the table layer, then the marking and level beside the profile.
  EXPECT_EQ(OnLayer<cad::rec::Polyline>(15).size(), 1u);
  const auto captions = OnLayer<Text>(15);
  ASSERT_GE(captions.size(), 4u);
  // Row 1 runs from 90 to 100; its caption is centred by going half the 2.5 text height below the
  // middle.
  EXPECT_EQ(captions[0], (Text{1, "Teren projektowany", X, 90 + 5 - 1.25, 2.5, 0, 0, 0, 1}));
  EXPECT_EQ(captions[1].Value, "Hektometry");
  EXPECT_EQ(captions[2], (Text{1, "K1", 94, 108, 0, 0, 0, 2, 9}));
  EXPECT_EQ(captions[3], (Text{0, "100.00 m n.p.m.", 94, 103, 0, 0, 0, 2, 10}));
}

TEST_F(ProfileHeaderTest, TwoLineCaptions) {
  // This project field turns on the two-line form: the heading loses its colon and gains a second
  // line, and the rows print both captions.
  SetProjectField(f::RTi, 1.0);
  SetProfileId("K1");
  Config().TableRows[28].On = 0;
  ShowRow(2, 4, "Teren istniejący");
  Layout();
  Record(1);
  Header();
  const auto texts = OnLayer<Text>(16);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].Value, "OZNACZENIE PROFILU");
  EXPECT_EQ(texts[0].Y, 100 + 9 + 9);
  EXPECT_EQ(texts[1].Value, "PROFIL MARKING");
  EXPECT_EQ(texts[1].Y, 100 + 7 + 6);
  EXPECT_EQ(texts[2].Value, "Poziom por.");
  EXPECT_EQ(texts[2].Y, 108);
  EXPECT_EQ(texts[3].Value, "PP");
  EXPECT_EQ(texts[3].Y, 103);
  const auto captions = OnLayer<Text>(15);
  // Row 1 (10 high) has two lines of at most 4 mm; row 2 (4 high) one line of at most 3.2 mm.
  EXPECT_EQ(captions[0].Value, "Teren projektowany");
  // Two lines are centred at three quarters and one quarter of the row, 97.5 and 92.5, each
  // lowered by half the text height.
  EXPECT_EQ(captions[0].Y, 90 + 7.5 - 1.25);
  EXPECT_EQ(captions[1].Value, "(m n.p.m.)");
  EXPECT_EQ(captions[1].Y, 90 + 2.5 - 1.25);
  EXPECT_EQ(captions[2].Value, "Teren istniejący");
  EXPECT_FLOAT_EQ(captions[2].Height, 2.5);
  Style(1, 4, 1);
  Record(1);
  // Needed for a second full header in one test; with the flag still set the caption column would
  // be left out.
  State().HeaderDrawn = false;
  Header();
  EXPECT_FLOAT_EQ(OnLayer<Text>(15)[0].Height, 4);
  // Style 1 now asks for 4: a line in row 1 may have 0.8 x 10 / 2 = 4, but row 2 allows just 0.8 x
  // 4 = 3.2, so its caption shrinks.
  EXPECT_FLOAT_EQ(OnLayer<Text>(15)[2].Height, 3.2f);
}

TEST_F(ProfileHeaderTest, CreditAndProjectLinesByFormat) {
  sheet->Options.ProjectDataLine = true;
  P().File.FileTitle = "Sieć (etap 1)";
  // An empty ID makes the project line fall back to the project's number, 1.
  SetProjectField(f::ID, Str(""));
  struct Case {
    cad::TOutputFormat format;
    cad::TOutputVariant variant;
    const char* credit;
    const char* file;
  };
  using F = cad::TOutputFormat;
  using V = cad::TOutputVariant;
  // Round brackets in the file title become square ones for Scr1 with variant B, Scr2 and Scr3,
  // and stay for the other cases here.
  for (const Case& c :
       {Case{F::Dxf, V::A, "Generator rysunkowy 7.33c (profile-plany.example)", "Sieć (etap 1)"},
        Case{F::Mst, V::B, "Generator rysunkowy 7.33c Vorlamek / Brovik (profile-plany.example)", "Sieć (etap 1)"},
        Case{F::Mst, V::A, "Generator rysunkowy 7.33c Vorlamek / KAVOR S.A. (profile-plany.example)", "Sieć (etap 1)"},
        Case{F::Scr1, V::A, "Generator rysunkowy 7.33c (profile-plany.example)", "Sieć (etap 1)"},
        Case{F::Scr1, V::B, "Generator rysunkowy 7.33c (profile-plany.example)", "Sieć [etap 1]"},
        Case{F::Scr2, V::A, "Generator rysunkowy 7.33c (profile-plany.example)", "Sieć [etap 1]"},
        Case{F::Scr3, V::B, "Generator rysunkowy 7.33c (profile-plany.example)", "Sieć [etap 1]"}}) {
    SCOPED_TRACE(c.credit);
    output.Settings.Format = c.format;
    output.Settings.Variant = c.variant;
    State().HeaderDrawn = false;
    Record(1);
    Header();
    const Text* credit = FindText(c.credit);
    ASSERT_NE(credit, nullptr);
    const Text* project = FindText(std::string("Nazwa pliku: ") + c.file + " Projekt: 1");
    ASSERT_NE(project, nullptr) << "the project's number when it has no ID";
    EXPECT_EQ(project->Y, credit->Y - 2);
  }
  SetProjectField(f::ID, Str("Osiedle"));
  State().HeaderDrawn = false;
  Record(1);
  Header();
  // The output is still Scr3 from the last case of the loop, hence the square brackets.
  EXPECT_NE(FindText("Nazwa pliku: Sieć [etap 1] Projekt: Osiedle"), nullptr);
}

TEST_F(ProfileHeaderTest, StackedTablesOfAContinuedRoute) {
  sheet->Options.Scope = 2;
  sheet->Options.ContinueRoute = true;
  sheet->Options.ProjectDataLine = true;
  Record(1);
  Header();
  for (const auto& t : Texts()) {
    EXPECT_EQ(t.find("Generator rysunkowy"), std::string::npos) << "the next table stands below";
    EXPECT_EQ(t.find("Nazwa pliku"), std::string::npos);
  }
  EXPECT_NE(FindText("100.00 m n.p.m."), nullptr);
  // A later profile gets its own caption column, without level texts.
  Record(1);
  // HeaderDrawn is already set by the first call, yet the caption column comes again because the
  // tables are stacked.
  Header();
  EXPECT_EQ(OnLayer<cad::rec::Polyline>(15).size(), 1u);
  EXPECT_NE(FindText("Teren projektowany"), nullptr);
  // Row 1's second caption also contains "n.p.m.", so this search holds only while the captions
  // are in one-line form.
  for (const auto& t : Texts()) EXPECT_EQ(t.find("n.p.m."), std::string::npos) << t;
}

TEST_F(ProfileHeaderTest, LaterProfileLevelText) {
  // Project comparison level 100.2 rounds to 100.
  struct Case {
    bool row0;
    int32_t datum;
    double startOffset;
    std::vector<std::string> levels;
  };
  // The level is written when row 0 is shown or when the profile's level differs from the
  // project's 100. With a gap of 1.5 the second line "n.p.m." is dropped.
  for (const Case& c : {Case{false, 100, 20, {}}, Case{true, 100, 20, {"100.00m", "n.p.m."}},
                        Case{false, 98, 20, {"98.00m", "n.p.m."}}, Case{false, 98, 1.5, {"98.00m"}}}) {
    SCOPED_TRACE(testing::Message() << c.row0 << " " << c.datum << " " << c.startOffset);
    Config().TableRows[0].On = c.row0 ? 1 : 0;
    State().HeaderDrawn = true;
    State().CurrentDatum = c.datum;
    Record(1);
    Header(c.startOffset);
    std::vector<std::string> levels;
    for (const auto& t : OnLayer<Text>(16))
      if (t.Style == 10) levels.push_back(t.Value);
    EXPECT_EQ(levels, c.levels);
    EXPECT_TRUE(OnLayer<cad::rec::Polyline>(15).empty()) << "no caption column";
    for (const auto& t : OnLayer<Text>(16))
      if (t.Style == 10) EXPECT_EQ(t, (Text{0, t.Value, 94, t.Value == "n.p.m." ? 98.0 : 103.0, 0, 0, 0, 2, 10}));
  }
}

TEST_F(ProfileHeaderTest, ProfileDrawnFromItsEndNamesTheLevelOfItsLastPoint) {
  // Drawn from the end, the last point is C, whose N42 is 97.
  State().Direction = -1;
  Record(1);
  Header();
  EXPECT_NE(FindText("97.00 m n.p.m."), nullptr);
}

TEST_F(ProfileHeaderTest, ProfileMarkingHorizontalOrVertical) {
  State().HeaderDrawn = true;
  struct Case {
    const char* id;
    int32_t word1;
    double startOffset;
    std::string text;
    int angle;
  };
  // Style 9 is 2 mm high: a marking fits horizontally while its length x 2 is within the gap.
  for (const Case& c : {Case{"K1", 0, 20, "K1", 0}, Case{"|K1", 0, 20, "K1", 90},
                        Case{"KANAL GLOWNY", 0, 20, "KANAL GLOWNY", 90}, Case{"KANAL GLOWNY", 0, 24, "KANAL GLOWNY", 0},
                        Case{"|0123456789abcd", 0, 20, "0123456789abcd", 90}, Case{"K1", 0x4000, 20, "3. K1", 0},
                        Case{"", 0x4000, 20, "3.", 0}, Case{"KANAL GLOWN", 0x4000, 24, "3. KANAL GLOWN", 90}}) {
    SCOPED_TRACE(c.id);
    SetProfileId(c.id);
    Word(1) = c.word1;
    Record(1);
    Header(c.startOffset);
    std::vector<Text> markings;
    for (const auto& t : Recorded<Text>())
      if (t.Style == 9) markings.push_back(t);
    ASSERT_EQ(markings.size(), 1u);
    EXPECT_EQ(markings[0].Value, c.text);
    EXPECT_EQ(markings[0].Angle, c.angle);
    EXPECT_EQ(markings[0].Convert, 1);
    EXPECT_EQ(markings[0].X, c.angle ? 92 : 94);
    EXPECT_EQ(markings[0].Justification, c.angle ? 0 : 2);
    EXPECT_EQ(markings[0].Y, 108);
  }
  SetProfileId("");
  Word(1) = 0;
  Record(1);
  Header();
  for (const auto& t : Recorded<Text>()) EXPECT_NE(t.Style, 9) << "no marking";
}

TEST_F(ProfileHeaderTest, EachProfileAtItsOwnScaleOnASheetOfSeveral) {
  State().HeaderDrawn = true;
  profileView.HorzScale = 0.5;
  struct Case {
    int scope;
    double startOffset;
    size_t arrows;
    double axisX, axisLength;
    const char* text;
  };
  // Only a sheet of several profiles shows its own scale, and the gap decides how: 50 holds axes
  // 30 long, 30 holds axes 15 long, 15 has room for the text alone, and 8 for nothing. A scale of
  // 0.5 m per mm reads 1:500.
  for (const Case& c : {Case{0, 50, 0, 0, 0, nullptr}, Case{1, 8, 0, 0, 0, nullptr}, Case{1, 50, 2, 62, 30, nullptr},
                        Case{1, 30, 2, 81, 15, nullptr}, Case{1, 15, 0, 0, 0, "1:500"}}) {
    SCOPED_TRACE(testing::Message() << c.scope << " " << c.startOffset);
    sheet->Options.Scope = c.scope;
    Record(1);
    Header(c.startOffset);
    const auto axes = OnLayer<Line3D>(28);
    EXPECT_EQ(OnLayer<cad::rec::Polyline>(28).size(), c.arrows);
    if (c.arrows) {
      ASSERT_EQ(axes.size(), 2u);
      EXPECT_EQ(axes[0].X1, c.axisX);
      EXPECT_EQ(axes[0].Y1, 120);
      EXPECT_EQ(axes[0].Y2 - axes[0].Y1, c.axisLength);
    }
    const Text* t = c.text ? FindText(c.text) : nullptr;
    if (c.text) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(*t, (Text{0, "1:500", 97, 100 + 10 + 2.5 + 3, 0, 0, 0, 2, 8}));
    }
  }
}

}  // namespace
}  // namespace profiletest
