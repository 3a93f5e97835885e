// The network sheet's rules as functions of their inputs: structure texts and their painting,
// automatic values, the painting of empty automatic cells, keys, the page-change tip, rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>
#include <set>
#include <string>

#include "data/NumberText.h"
#include "sheets/NetworkSheetRules.h"

namespace {

using namespace sheets::network;

// Feeds tables of inputs to the network sheet's rule functions and compares what they return, so
// neither tables nor windows are needed. For the structure page, row numbers become an id and a
// parent id, these become a cell text, and that text then gets a colour and a position. Automatic
// values take a similar path, from project and profile settings to a shown and a written text,
// with the painting of empty cells checked apart. The decimal separator is global, so the fixture
// that changes it must put it back. The page-change counter keeps its count between calls, so the
// order and number of calls matter there.
constexpr double kDeg = std::numbers::pi / 180;

// The expected number texts, such as "2.0" and "315.0", are spelled with a dot, so tests that
// compare them run under this fixture instead of relying on the separator already set.
class DotDecimal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old separator has to be read before it is overwritten; the other way round, TearDown
    // would leave the dot in place for later tests.
    saved_ = DecimalSeparator;
    DecimalSeparator = '.';
  }
  // GoogleTest calls this even when an ASSERT ends the test body early, so the global is restored
  // on that path too.
  void TearDown() override { DecimalSeparator = saved_; }

 private:
  char saved_ = '.';
};

TEST(NetworkColumnsTest, EveryPageHasAFixedAndAnEditableGridAndOnlyFixedGridsAreReadOnly) {
  std::set<std::string> grids;
  for (const NetworkColumn& c : NetworkColumns()) {
    grids.insert(std::string(c.Grid));
    // The name's length tells the two kinds of grid apart: "DBGrid11" has eight characters and is
    // fixed, "DBGrid1" has seven and is editable. A grid name of another pattern would need a
    // different test here.
    const bool fixed = c.Grid.size() == std::string_view("DBGrid11").size();
    EXPECT_EQ(c.ReadOnly, fixed) << c.Grid << " " << c.Field;
    // The last digit of the grid's name gives the page: "DBGrid13" ends in '3', and '3' - '1' is
    // 2. This ties the values of the page enumeration to the grid names, counted from 0.
    const int page = c.Grid.back() - '1';
    EXPECT_EQ(static_cast<int>(c.Page), page) << c.Grid << " " << c.Field;
  }
  // Comparing whole sets catches both a missing grid and an unexpected one; the many columns of
  // one grid collapse into a single entry.
  EXPECT_EQ(grids, (std::set<std::string>{"DBGrid1", "DBGrid11", "DBGrid2", "DBGrid12", "DBGrid3", "DBGrid13"}));
}

TEST(NetworkColumnsTest, ParameterColumnsCarryTheirGroupAndTheDirectionsTheirPickList) {
  int parameters = 0;
  for (const NetworkColumn& c : NetworkColumns()) {
    if (c.Grid != "DBGrid3") continue;
    ++parameters;
    EXPECT_FALSE(c.Group.empty()) << c.Field;
    EXPECT_TRUE(c.Painted) << c.Field;
    // Both sides are booleans, so the check works in both directions: Rodz and Typ must have a
    // pick list, and every other column of this grid must have none.
    EXPECT_EQ(c.PickList.empty(), c.Field != "Rodz" && c.Field != "Typ") << c.Field;
  }
  // Without this count the loop would also pass if no column matched the grid name. A parameter
  // column added or removed has to be counted here.
  EXPECT_EQ(parameters, 12);
  // The begin and end iterators come from separate calls, so NetworkColumns() must hand out the
  // same storage each time; a fresh container per call would make the range invalid.
  const auto order = std::find_if(NetworkColumns().begin(), NetworkColumns().end(),
                                  [](const NetworkColumn& c) { return c.Field == "Stat"; });
  ASSERT_NE(order, NetworkColumns().end());
  EXPECT_EQ(order->Title, "kolejność");
  EXPECT_EQ(order->Width, 80);
}

// One cell to work out. The id and the parent's id are given as finished texts, so this table
// tests the wording alone, apart from how the ids are built.
struct StructureCase {
  int kind;
  int collector, branch;
  const char* id;
  const char* parent;
  const char* field;
  const char* expected;  // nullptr: the grid draws the cell
};

// The wording follows the number of parts in the parent's id: empty for a collector, "1" for a
// collector as parent, "2.3" for a branch, "1.1.2" for a connection. The network kind changes only
// the words for a collector, as in "kol." against "mag.".
TEST(NetworkStructureTextTest, StatusLocationAndConnectionFollowTheDepthOfTheParent) {
  const StructureCase cases[] = {
      // collectors: the network kind's word, their own network
      {1, 1, 0, "1", "", "Kolektor", "magistrala 1"},
      {1, 1, 0, "1", "", "PZ", "sieć nr 1"},
      {0, 2, 0, "2", "", "Kolektor", "kolektor 2"},
      {0, 2, 0, "2", "", "PZ", "sieć nr 2"},
      {0, 2, 0, "2", "", "Ozn2", ""},
      // a branch into a collector
      {0, 1, 1, "1.1", "1", "Kolektor", "odgał. 1.1"},
      {0, 1, 1, "1.1", "1", "PZ", "włączenie do kol. nr 1"},
      {1, 1, 1, "1.1", "1", "PZ", "włączenie do mag. nr 1"},
      {0, 1, 1, "1.1", "1", "Ozn2", "profil 1 W2"},
      // a connection into a branch
      {0, 2, 3, "2.3.1", "2.3", "Kolektor", "przył. 2.3.1"},
      {0, 2, 3, "2.3.1", "2.3", "PZ", "włączenie do odgał. nr 2.3"},
      {0, 2, 3, "2.3.1", "2.3", "Ozn2", "odgał. 2.3 W2"},
      // a connection into a connection
      {0, 1, 1, "1.1.4", "1.1.2", "PZ", "włączenie do przył. nr 1.1.2"},
      {0, 1, 1, "1.1.4", "1.1.2", "Ozn2", "przył. 1.1.2 W2"},
      // plain columns
      {0, 1, 1, "1.1", "1", "Profil", "1.1"},
      {0, 1, 1, "1.1", "1", "ID", "own"},
      {0, 1, 1, "1.1", "1", "Pkt", "own"},
      {0, 1, 1, "1.1", "1", "Stat", nullptr},
      {0, 1, 1, "1.1", "1", "Wersja", nullptr},
  };
  for (const StructureCase& c : cases) {
    StructureCellInput in;
    in.NetworkKind = c.kind;
    in.Collector = c.collector;
    in.Branch = c.branch;
    in.Id = c.id;
    in.ParentId = c.parent;
    // A marker that no rule would compose, so finding it in the result proves that the column
    // passes the field's own text through.
    in.FieldText = "own";
    // Set for every case, so a collector's empty Ozn2 text shows that the value is dropped there,
    // while the other rows append it to the parent's name.
    in.Ozn2 = "W2";
    const auto text = StructureCellText(c.field, in);
    SCOPED_TRACE(std::string(c.id) + " " + c.field);
    // An empty expected text and nullptr mean different things: "" requires a value that is empty,
    // nullptr requires no value at all.
    if (c.expected) {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.expected);
    } else {
      EXPECT_FALSE(text.has_value());
    }
  }
}

// Only the id is filled in, so the test depends on the default collector number meaning "none".
// Even the ID column, which otherwise passes its own text through, must then give no value.
TEST(NetworkStructureTextTest, ARowWithoutCollectorIsLeftToTheGrid) {
  StructureCellInput in;
  in.Id = "1";
  for (const char* f : {"Kolektor", "PZ", "Profil", "ID", "Ozn2"}) EXPECT_FALSE(StructureCellText(f, in)) << f;
}

TEST(NetworkStructureTextTest, ARowsNumbersGiveItsIdAndItsParentsId) {
  // The five numbers go into the row in the order of the assignments below. For {1, 1, 4, 1, 2}
  // the id is 1.1.4 and the parent is collector 1, branch 1, connection 2, so 1.1.2. A collector
  // such as 3 gets itself as parent, yet its location must still read as its own network.
  struct Case {
    int k, b, t, pz, odc;
    const char* id;
    const char* parent;
    const char* location;
  } cases[] = {
      {3, 0, 0, 0, 0, "3", "3", "sieć nr 3"},
      {1, 4, 0, 0, 0, "1.4", "1", "włączenie do kol. nr 1"},
      {2, 3, 1, 3, 0, "2.3.1", "2.3", "włączenie do odgał. nr 2.3"},
      {1, 1, 4, 1, 2, "1.1.4", "1.1.2", "włączenie do przył. nr 1.1.2"},
  };
  for (const Case& c : cases) {
    ProfileRowValues row;
    row.Collector = c.k;
    row.Branch = c.b;
    row.Connection = c.t;
    row.ParentBranch = c.pz;
    row.ParentConnection = c.odc;
    row.Pkt = "W9";
    row.ID = "K";
    EXPECT_EQ(ProfileIdOf(row), c.id);
    EXPECT_EQ(ParentIdOf(row), c.parent) << c.id;
    // The result is an optional compared directly with a text; one without a value is unequal to
    // any text, so no separate check is needed.
    EXPECT_EQ(StructureCellText("PZ", StructureInputOf(row, 0, "PZ")), c.location) << c.id;
    EXPECT_EQ(StructureCellText("Pkt", StructureInputOf(row, 0, "Pkt")), "W9");
    EXPECT_EQ(StructureCellText("ID", StructureInputOf(row, 0, "ID")), "K");
  }
  EXPECT_FALSE(StructureCellText("PZ", StructureInputOf(ProfileRowValues{}, 0, "PZ")));  // not yet placed
}

TEST(NetworkStructurePaintTest, SelectedRowsAreBoldNavyOthersGreyAllOnSilver) {
  // The four numbers are left edge, top edge, cell width and text width, as the placement test
  // below uses them.
  const CellBox box{10, 20, 100, 40};
  const auto sel = PaintStructureCell("Kolektor", "kolektor 1", true, box);
  const auto other = PaintStructureCell("Kolektor", "kolektor 1", false, box);
  ASSERT_TRUE(sel && other);
  EXPECT_EQ(sel->Background, kSilver);
  EXPECT_EQ(other->Background, kSilver);
  EXPECT_EQ(sel->Colour, kNavy);
  EXPECT_TRUE(sel->Bold);
  EXPECT_EQ(other->Colour, kGrey);
  EXPECT_FALSE(other->Bold);
  // An empty text yields no painting at all, even in a selected row.
  EXPECT_FALSE(PaintStructureCell("Kolektor", "", true, box));
}

TEST(NetworkStructurePaintTest, CentredColumnsAndTheConnectionColumnPlaceTheirText) {
  // Centred columns start at left + (width - textWidth + 2) / 2 with halves rounded to the even
  // number: 30.5 gives 30 but 31.5 gives 32, so rounding halves upwards would fail the PZ case.
  // The result may be negative, as (30 - 50 + 2) / 2 = -9 shows. Ozn2 starts 5 from the left
  // whatever its width.
  struct Case {
    const char* field;
    int width, textWidth;
    int x;
  } cases[] = {
      {"Kolektor", 100, 40, 10 + 31},  // (100 - 40 + 2) / 2
      {"PZ", 100, 41, 10 + 30},        // 30.5 rounds to even
      {"Profil", 100, 39, 10 + 32},    // 31.5 rounds to even
      {"Pkt", 30, 50, 10 - 9},         // wider than the cell: starts left of it
      {"Ozn2", 100, 40, 15},
  };
  for (const Case& c : cases) {
    const auto t = PaintStructureCell(c.field, "x", false, {10, 20, c.width, c.textWidth});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->X, c.x) << c.field << " " << c.textWidth;
    EXPECT_EQ(t->Y, 22) << c.field;
  }
}

// ---- automatic values

AutoValueInput SampleProject() {
  // The values are picked so that the shown and the written text differ: 123.75 is written as 123,
  // and 150.8 is shown as 151 but written as 150. Changing a number here changes the expectations
  // of the case table.
  AutoValueInput in;
  in.ProfileRTp = 123.75;
  in.ProfileRTpText = "123.75";
  in.ProfileD2 = 315;
  in.ProjectScaleX = 500;
  in.ProjectRC1 = "0";
  in.ProjectRC2 = "0";
  in.ProjectRC3 = "1.2";
  in.ProjectRC4 = "6";
  in.ProjectRN4 = 150.8;
  // The first and third descriptions contain a comma and the second does not, which covers both
  // the cutting and the leaving whole of a written value.
  in.OutletDescriptions[0] = "wylot, opis";
  in.OutletDescriptions[1] = "znaczeniowy";
  in.OutletDescriptions[2] = "tłumaczony,ang";
  in.ProfilePkt = "W2";
  return in;
}

// The setup is a plain function pointer, so a case may use only a lambda without captures.
struct AutoCase {
  const char* field;
  void (*setup)(AutoValueInput&);
  const char* shown;
  const char* written;  // nullptr: Ctrl+Enter leaves the column alone
};

using NetworkAutoValueTest = DotDecimal;

TEST_F(NetworkAutoValueTest, EachColumnShowsItsDefaultAndWritesItsOverride) {
  // Gives cases without changes something to call, so the loop needs no test for a null setup.
  auto none = [](AutoValueInput&) {};
  // The written text does not simply repeat the shown one: a slope of "0" shows the rule "1/D[mm]"
  // but writes "0", and Dw shows "DWG" but writes the diameter. An empty project slope writes "",
  // which is still a value, unlike nullptr. Of the dictionary bits, 1 picks the second description
  // and 3 the third, while 2 alone stays with the first.
  const AutoCase cases[] = {
      {"Mb", none, "z trasy", nullptr},
      {"Odl", none, "2.0", nullptr},
      {"RTi", none, "123.75", "123"},
      {"RN3", none, "500", "1"},
      {"Rodz", none, "Początek", "Początek"},
      {"Typ", none, "Początek", "Początek"},
      {"Typ", [](AutoValueInput& i) { i.CalcFromEnd = true; }, "Koniec", "Koniec"},
      // slopes: the project's value unless it is 0, else the flow kind's rule
      {"RC1", none, "1/D[mm]", "0"},
      {"RC2", none, "1/D[cm]", "0"},
      {"RC1", [](AutoValueInput& i) { i.PressureFlow = true; }, "brak", "0"},
      {"RC2", [](AutoValueInput& i) { i.PressureFlow = true; }, "brak", "0"},
      {"RC1", [](AutoValueInput& i) { i.ProjectRC1 = "0.5"; }, "0.5", "0.5"},
      {"RC1", [](AutoValueInput& i) { i.ProjectRC1 = ""; }, "1/D[mm]", ""},
      {"RC3", none, "1.20", "1.2"},
      {"RC4", none, "6.00", "6"},
      {"RN4", none, "151", "150"},
      {"Dw", none, "DWG", "315.0"},
      {"Dw", [](AutoValueInput& i) { i.PlanDetailed = true; }, "315.0", "315.0"},
      // the outlet description of the dictionary mode, cut before its first comma
      {"Ozn1", none, "wylot, opis", "wylot"},
      {"Ozn1", [](AutoValueInput& i) { i.DictionaryBits = 1; }, "znaczeniowy", "znaczeniowy"},
      {"Ozn1", [](AutoValueInput& i) { i.DictionaryBits = 3; }, "tłumaczony,ang", "tłumaczony"},
      {"Ozn1", [](AutoValueInput& i) { i.DictionaryBits = 2; }, "wylot, opis", "wylot"},
      {"Opis2", none, "Automatyczny", nullptr},
      {"Opis2", [](AutoValueInput& i) { i.ProfilePkt.clear(); }, "", nullptr},
  };
  for (const AutoCase& c : cases) {
    // Each case starts from a fresh sample, so one setup cannot influence the next.
    AutoValueInput in = SampleProject();
    c.setup(in);
    const auto v = AutoValueFor(c.field, in);
    ASSERT_TRUE(v) << c.field;
    EXPECT_EQ(v->Shown, c.shown) << c.field;
    if (c.written) {
      ASSERT_TRUE(v->Written) << c.field;
      EXPECT_EQ(*v->Written, c.written) << c.field;
    } else {
      EXPECT_FALSE(v->Written) << c.field;
    }
  }
  // Columns without an automatic value give an empty optional, not an empty text.
  for (const char* other : {"Pkt", "ID", "Opis1", "Wersja"}) EXPECT_FALSE(AutoValueFor(other, SampleProject())) << other;
}

TEST(NetworkAutoCellPaintTest, FillHatchAndTextColoursFollowSelectionAndTheAutoSwitch) {
  // With automatic values shown, the fill stays white and the hatch carries the selection colour,
  // which the text background repeats. With them hidden, the fill carries the selection colour,
  // the hatch stays silver and there is no text. A selection is navy when active and grey when
  // not.
  struct Case {
    bool show, selected, active;
    Rgb fill, hatch;
    bool text;
    Rgb background, colour;
  } cases[] = {
      {true, false, true, kWhite, kSilver, true, kSilver, kBlack},
      {true, true, true, kWhite, kNavy, true, kNavy, kWhite},
      {true, true, false, kWhite, kGrey, true, kGrey, kWhite},
      {false, false, true, kWhite, kSilver, false, {}, {}},
      {false, true, true, kNavy, kSilver, false, {}, {}},
      {false, true, false, kGrey, kSilver, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.show) + std::to_string(c.selected) + std::to_string(c.active));
    const AutoCellPaint p = PaintAutoCell("RN3", {c.show, c.selected, c.active, "500"}, {0, 0, 60, 20});
    EXPECT_EQ(p.Fill, c.fill);
    EXPECT_EQ(p.Hatch, c.hatch);
    // This has to be an ASSERT, because the lines below dereference the text when one is expected.
    ASSERT_EQ(p.Text.has_value(), c.text);
    if (c.text) {
      EXPECT_EQ(p.Text->Background, c.background);
      EXPECT_EQ(p.Text->Colour, c.colour);
      EXPECT_EQ(p.Text->Text, "500");
    }
  }
}

TEST(NetworkAutoCellPaintTest, TextPlacementByColumn) {
  // The box starts at 100, is 61 wide and holds a text 20 wide. The odd width makes centring show
  // its rounding: 41 / 2 is cut to 20, so Rodz starts at 120. Right-aligned columns end 2 or 5
  // before the edge, as in 100 + 61 - 20 - 5 = 136.
  struct Case {
    const char* field;
    int x;
  } cases[] = {
      {"Ozn1", 105}, {"Opis2", 105},             // left + 5
      {"RC1", 100 + 61 - 20 - 2}, {"RC2", 139},  // 2 from the right edge
      {"Rodz", 100 + 20}, {"Typ", 120},          // (61 - 20) div 2
      {"RN3", 100 + 61 - 20 - 5}, {"Mb", 136}, {"Dw", 136},
  };
  for (const Case& c : cases) {
    const AutoCellPaint p = PaintAutoCell(c.field, {true, false, true, "t"}, {100, 40, 61, 20});
    ASSERT_TRUE(p.Text) << c.field;
    EXPECT_EQ(p.Text->X, c.x) << c.field;
    EXPECT_EQ(p.Text->Y, 41) << c.field;
  }
}

// ---- keys

TEST(NetworkKeyRuleTest, KeysByPageColumnAndModifiers) {
  using K = NetworkKey;
  using Act = NetworkKeyAction;
  // The flags stand in the order Shift, Ctrl, Alt.
  const KeyModifiers none{}, ctrl{false, true, false}, alt{false, false, true}, ctrlShift{true, true, false};
  const auto S = NetworkPage::Structure, O = NetworkPage::Outlets, R = NetworkPage::Parameters;
  struct Case {
    const char* what;
    // After the column name come, in order: on the last profile, being edited, and placed. Cases
    // that leave them out rely on the defaults, so a profile must count as placed unless stated
    // otherwise; otherwise the plain Ctrl+Enter cases would give no action.
    NetworkKeyInput in;
    Act action;
    NetworkPage page;
  } cases[] = {
      // the Down guard: no row appended below the last profile on WYLOTY and PARAMETRY
      {"down last outlets", {K::Down, none, O, "Ozn1", true}, Act::SwallowDown, O},
      {"down last parameters", {K::Down, none, R, "RN3", true}, Act::SwallowDown, R},
      {"ctrl down last parameters", {K::Down, ctrl, R, "RN3", true}, Act::SwallowDown, R},
      {"down last structure", {K::Down, none, S, "Pkt", true}, Act::None, S},
      {"down not last", {K::Down, none, O, "Ozn1", false}, Act::None, O},
      // Alt+Enter exactly
      {"alt enter", {K::Enter, alt, S, "Pkt"}, Act::ToggleSidewaysCursor, S},
      {"enter", {K::Enter, none, R, "RN3"}, Act::None, R},
      // page moves from the edge columns, not while editing, Ctrl alone
      {"ctrl right comment", {K::Right, ctrl, S, "Opis1"}, Act::ChangePage, O},
      {"ctrl right connection", {K::Right, ctrl, O, "Opis2"}, Act::ChangePage, R},
      {"ctrl left outlet", {K::Left, ctrl, O, "Ozn1"}, Act::ChangePage, S},
      {"ctrl left chainage", {K::Left, ctrl, R, "Mb"}, Act::ChangePage, O},
      {"ctrl right middle column", {K::Right, ctrl, S, "ID"}, Act::None, S},
      {"ctrl left comment", {K::Left, ctrl, S, "Opis1"}, Act::None, S},
      {"ctrl right while editing", {K::Right, ctrl, S, "Opis1", false, true}, Act::None, S},
      {"ctrl shift right", {K::Right, ctrlShift, S, "Opis1"}, Act::None, S},
      // overrides and copies on WYLOTY and PARAMETRY for a placed profile
      {"ctrl enter parameters", {K::Enter, ctrl, R, "RC1"}, Act::ToggleOverride, R},
      {"ctrl enter outlets", {K::Enter, ctrl, O, "Ozn1"}, Act::ToggleOverride, O},
      {"ctrl enter structure", {K::Enter, ctrl, S, "Pkt"}, Act::None, S},
      {"ctrl enter unplaced", {K::Enter, ctrl, R, "RC1", false, false, false}, Act::None, R},
      {"ctrl up", {K::Up, ctrl, R, "RN3"}, Act::CopyValue, R},
      {"ctrl down", {K::Down, ctrl, R, "RN3"}, Act::CopyValue, R},
      {"ctrl pgup", {K::PageUp, ctrl, O, "Opis2"}, Act::CopyValue, O},
      {"ctrl pgdn", {K::PageDown, ctrl, R, "RN3"}, Act::CopyValue, R},
      {"ctrl shift pgdn", {K::PageDown, ctrlShift, R, "RN3"}, Act::None, R},
      {"pgdn", {K::PageDown, none, R, "RN3"}, Act::None, R},
  };
  for (const Case& c : cases) {
    const NetworkKeyOutcome out = NetworkKeyRule(c.in);
    EXPECT_EQ(out.Action, c.action) << c.what;
    // The outcome names the page to be on afterwards, which is the current page for every action
    // except a page change.
    EXPECT_EQ(out.Page, c.page) << c.what;
    // The flag depends on the key alone, so it is set even when the Down key is swallowed.
    EXPECT_EQ(out.DownFlag, c.in.Key == K::Down) << c.what;
  }
}

TEST(NetworkPageTipTest, TheTipComesOnThe101stChangeAndAgainAfter101More) {
  PageChangeCounter counter;
  std::vector<int> tips;
  // Each tip starts the count again, so 303 changes give exactly three tips.
  for (int change = 1; change <= 303; ++change)
    if (counter.Count()) tips.push_back(change);
  EXPECT_EQ(tips, (std::vector<int>{101, 202, 303}));
  counter.Reset();
  // Count() advances the counter even inside an expectation, so these 100 calls and the one after
  // them make up the 101. An extra check added here would shift the result.
  for (int change = 1; change <= 100; ++change) EXPECT_FALSE(counter.Count());
  EXPECT_TRUE(counter.Count());
}

// ---- rotation

TEST(NetworkRotationTest, DirectionCoversEveryQuadrantAndTheAxes) {
  // The angle runs counter-clockwise from the positive x axis and is signed: below the axis it is
  // negative, and straight left is 180, not -180. A zero vector has no direction and is expected
  // to give 0.
  struct Case {
    double dx, dy, degrees;
  } cases[] = {
      {1, 0, 0},    {1, 1, 45},     {0, 2, 90},     {-1, 1, 135}, {-3, 0, 180},
      {-1, -1, -135}, {0, -2, -90}, {1, -1, -45},   {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(DirectionDegrees(c.dx, c.dy), c.degrees, 1e-12) << c.dx << "," << c.dy;
}

TEST(NetworkRotationTest, PointsInEveryQuadrantTurnAboutThePivot) {
  // Lies away from the origin, so forgetting to subtract or add back the pivot would show.
  const PlanPoint pivot{100, 200};
  // Both pairs are offsets from the pivot. A turn by 90 takes (x, y) to (-y, x), so (3, 4) becomes
  // (-4, 3). In the last case the point stands at 135 degrees and sqrt(2) away; adding 170 gives
  // 305, which is the same as -55, hence cos 55 and -sin 55.
  struct Case {
    double dx, dy, angle, ex, ey;
  } cases[] = {
      {3, 4, 90, -4, 3},      // quadrant I
      {-3, 4, 90, -4, -3},    // quadrant II: the arc tangent of dy/dx alone would turn it the wrong way
      {-3, -4, 90, 4, -3},    // quadrant III
      {3, -4, 90, 4, 3},      // quadrant IV
      {0, 5, 90, -5, 0},      // on the axis, dx = 0
      {0, -5, -90, -5, 0},    // dx = 0 below the pivot
      {-5, 0, 180, 5, 0},
      {2, 0, -180, -2, 0},
      {0, 0, 45, 0, 0},       // the pivot itself stays
      {-1, 1, 170, std::sqrt(2.0) * std::cos(55 * kDeg), -std::sqrt(2.0) * std::sin(55 * kDeg)},  // past 180
  };
  for (const Case& c : cases) {
    const PlanPoint to = RotateAbout({pivot.X + c.dx, pivot.Y + c.dy}, pivot, c.angle);
    EXPECT_NEAR(to.X, pivot.X + c.ex, 1e-9) << c.dx << "," << c.dy << " by " << c.angle;
    EXPECT_NEAR(to.Y, pivot.Y + c.ey, 1e-9) << c.dx << "," << c.dy << " by " << c.angle;
  }
}

TEST(NetworkRotationTest, TurnsAddUpAndAFullCircleReturns) {
  PlanPoint p{-7, 2};
  const PlanPoint start = p;
  // Eight turns of 135 make three full circles. Each turn works on the rounded result of the one
  // before, so the comparison below needs a tolerance.
  for (int i = 0; i < 8; ++i) p = RotateAbout(p, {1, 1}, 135);  // 1080 degrees
  EXPECT_NEAR(p.X, start.X, 1e-9);
  EXPECT_NEAR(p.Y, start.Y, 1e-9);
}

// A turned azimuth stays in [0, 360), as the computation writes every azimuth: the plan then reads
// one direction alike however the route was turned.
TEST(NetworkRotationTest, TurnedAzimuthsStayInAFullCircle) {
  // A sum outside the circle is wrapped: 10 - 90 = -80 becomes 280, and 359.5 + 0.5 = 360 becomes
  // 0, since 360 itself is excluded.
  struct Case {
    double azimuth, angle, turned;
  } cases[] = {
      {10, -90, 280},   {350, 20, 10},   {180, 180, 0},     {0, -180, 180}, {90, 90, 180},
      {359.5, 0.5, 0},  {0.25, -0.5, 359.75}, {200, -180, 20}, {10, 170, 180},
      {-80, 10, 290},   // a value left outside by an older turn comes back into the circle
  };
  for (const Case& c : cases) {
    const double a = TurnedAzimuth(c.azimuth, c.angle);
    EXPECT_NEAR(a, c.turned, 1e-9) << c.azimuth << " by " << c.angle;
    // The tolerance above would accept a tiny negative value where 0 is expected; this check does
    // not.
    EXPECT_TRUE(a >= 0 && a < 360) << c.azimuth << " by " << c.angle;
  }
  // A remainder just below zero does not come out as 360.
  EXPECT_LT(TurnedAzimuth(-1e-18, 0), 360);
}

TEST(NetworkRotationTest, OnlyNonZeroAnglesUpToAHalfTurnAreUsable) {
  // Both ends, 180 and -180, are allowed, while zero is refused however it is spelled. A comma and
  // a dot must both work as decimal mark, and this test does not set the global separator.
  struct Case {
    const char* typed;
    std::optional<double> angle;
  } cases[] = {
      {"180", 180}, {"-180", -180}, {"12,5", 12.5}, {"12.5", 12.5}, {"-0.1", -0.1},
      {"180.5", std::nullopt}, {"-181", std::nullopt}, {"0", std::nullopt}, {"0,0", std::nullopt},
      {"", std::nullopt}, {"abc", std::nullopt},
  };
  // Optionals compare exactly, with no tolerance, so the parsed number must be the same double as
  // the literal.
  for (const Case& c : cases) EXPECT_EQ(UsableRotationAngle(c.typed), c.angle) << c.typed;
}

}  // namespace
