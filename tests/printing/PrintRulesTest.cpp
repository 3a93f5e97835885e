// The printable tables' rules: layouts, cell values, alignment, the text file's rows, the scope.
#include <gtest/gtest.h>

#include <map>

#include "data/NumberText.h"
#include "printing/CellValues.h"
#include "printing/PrintJob.h"
#include "printing/PrintLayouts.h"
#include "printing/TextExport.h"
#include "statements/StatementScope.h"

namespace {

using namespace printing;

class MapRow : public TRowValues {
 public:
  explicit MapRow(std::initializer_list<std::pair<const std::string, std::string>> v) : v_(v) {}
  std::string Text(std::string_view f) override {
    auto it = v_.find(std::string(f));
    return it == v_.end() ? std::string() : it->second;
  }
  double Number(std::string_view f) override { return ParseLeadingFloat(Text(f)); }

 private:
  std::map<std::string, std::string> v_;
};

class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override {
    was_ = DecimalSeparator;
    DecimalSeparator = ',';
  }
  void TearDown() override { DecimalSeparator = was_; }
  char was_ = '.';
};

TLayoutQuery Q(int kind, int bit, int mask) {
  TLayoutQuery q;
  q.Kind = kind;
  q.Bit = bit;
  q.Masks.Mask.fill(0);
  q.Masks.Mask[static_cast<size_t>(kind)] = mask;
  return q;
}

int TotalWidth(const TPrintTableLayout& l) {
  int w = 0;
  for (const auto& c : l.Columns) w += c.Width;
  return w;
}

TEST(PrintLayouts, TitlesColumnsAndMaskByKindAndBit) {
  struct Case {
    int kind, bit, mask;
    const char* title;  // nullptr: no table
    size_t columns;
  } cases[] = {
      {0, 2, 2, "WYLOTY PROFILI", 6},
      {0, 4, 7, "PARAMETRY PROFILI", 13},
      {0, 4, 3, nullptr, 0},
      {1, 1, 1, "TRASA SIECI", 10},
      {1, 16, 16, "UWAGI DO TRASY SIECI", 4},
      {2, 4, 4, "WYKOPY", 11},
      {3, 8, 8, "DODATKOWE ELEMENTY SIECI", 11},
      {5, 4, 4, "ZESTAWIENIE RUR OCHRONNYCH", 7},
      {6, 2, 2, "LISTA WŁĄCZEŃ", 20},
      {6, 4, 4, nullptr, 0},  // on paper the notes have no table
      {6, 8, 8, nullptr, 0},
      {8, 1, 0, "ZESTAWIENIE OPISÓW", 7},  // the descriptions' mask is always 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.bit));
    const auto l = GetPrintTableLayout(Q(c.kind, c.bit, c.mask));
    if (!c.title) {
      EXPECT_FALSE(l);
      continue;
    }
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Title, c.title);
    EXPECT_EQ(l->Columns.size(), c.columns);
  }
  // "WŁĄCZEŃ" is 127 units: 254 mm, wider than a portrait page.
  EXPECT_EQ(TotalWidth(*GetPrintTableLayout(Q(6, 2, 2))), 127);
}

TEST(PrintLayouts, TextFileCombinedTablesAndNotes) {
  TLayoutQuery q = Q(1, 1, 0);  // no box of the group checked
  q.TextOutput = true;
  q.Combined = true;
  auto l = GetPrintTableLayout(q);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Title, "TRASA SIECI, WĘZŁY, WYMIARY, WŁĄCZENIA");
  EXPECT_EQ(l->Columns.size(), 20u);
  // The objects have no combined table: one per checked box.
  q = Q(3, 2, 0);
  q.TextOutput = q.Combined = true;
  EXPECT_FALSE(GetPrintTableLayout(q));
  // The node list's notes and coordinates go to the text file.
  q = Q(6, 8, 8);
  q.TextOutput = true;
  l = GetPrintTableLayout(q);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Columns.size(), 2u);
  // The widths of the text file differ where the layout gives two.
  q = Q(1, 2, 2);
  l = GetPrintTableLayout(q);
  EXPECT_EQ(l->Columns.back().Width, 45);
  EXPECT_EQ(l->Columns.back().TextWidth, 100);
}

TEST(PrintLayouts, StatementPrefixesFollowTheWindowAndScope) {
  struct Case {
    bool visible;
    int scope;
    const char* title;
  } cases[] = {{true, 0, "CAŁKOWITY BILANS : ROBOTY ZIEMNE - OPIS"},
               {true, 2, "CZĘŚCIOWY BILANS : ROBOTY ZIEMNE - OPIS"},
               {true, 3, "ZESTAWIENIE : ROBOTY ZIEMNE - OPIS"},
               {false, 0, "ZESTAWIENIE : ROBOTY ZIEMNE - OPIS"}};
  for (const Case& c : cases) {
    TLayoutQuery q = Q(4, 1, 1);
    q.EarthworksVisible = c.visible;
    q.Scope = c.scope;
    EXPECT_EQ(GetPrintTableLayout(q)->Title, c.title);
  }
}

TEST(PrintLayouts, ObjectFiltersAndNodeListFields) {
  EXPECT_EQ(*GetPrintTableLayout(Q(3, 1, 1))->Filter, "");  // bit 1 switches the filter off
  EXPECT_EQ(*GetPrintTableLayout(Q(3, 4, 4))->Filter, "N9 = 'arm'");
  EXPECT_EQ(*GetPrintTableLayout(Q(5, 8, 8))->Filter, "(N1 = 4)");
  std::array<bool, 9> boxes{};
  boxes[2] = boxes[5] = true;
  const auto cols = BuildNodeListFieldColumns(boxes);
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].Head, "X");
  EXPECT_EQ(cols[3].Head, "Rodz");
  TLayoutQuery q = Q(6, 1, 1);
  q.NodeListVisible = q.NodeListPrintFields = true;
  q.NodeListFields = boxes;
  EXPECT_EQ(GetPrintTableLayout(q)->Columns, cols);
}

TEST_F(DecimalComma, CellValuesByValueKind) {
  // A typed terrain level and a computed one; an untyped one.
  MapRow typed({{"N52", "101.5"}, {"N17", "100.25"}});
  MapRow untyped({{"N17", "100.25"}});
  struct Case {
    int valueKind;
    TRowValues* row;
    const char* cell;
  } cases[] = {{0, &typed, "100,25"}, {1, &typed, "101,50"}, {2, &typed, "101,50"},
               {0, &untyped, "100,25"}, {1, &untyped, "100,25"}, {2, &untyped, ""}};
  for (const Case& c : cases) {
    TCellContext ctx;
    ctx.Kind = 1;
    ctx.ValueKind = c.valueKind;
    EXPECT_EQ(FormatPrintCell(ctx, "N52", 2, *c.row), c.cell) << c.valueKind;
  }
}

TEST_F(DecimalComma, SegmentsFirstRowAndStartChainage) {
  MapRow row({{"N8", "125"}, {"N12", "25"}, {"N22", "98.4"}, {"N38", "PVC"}, {"N11", "S2"}, {"N46", "S1"},
              {"N21", "0.005"}});
  TCellContext ctx;
  ctx.Kind = 2;
  ctx.Bit = 1;
  EXPECT_EQ(FormatPrintCell(ctx, "N8", 1, row), "");  // the first row: only end level, size, text
  EXPECT_EQ(FormatPrintCell(ctx, "N65", 1, row), "98,40");
  EXPECT_EQ(FormatPrintCell(ctx, "N38", 1, row), "PVC");
  EXPECT_EQ(FormatPrintCell(ctx, "N8", 2, row), "100,00");
  EXPECT_EQ(FormatPrintCell(ctx, "N46", 2, row), "S1-S2");
  EXPECT_EQ(FormatPrintCell(ctx, "N64", 2, row), "0,50");
}

TEST_F(DecimalComma, CuttingCountsCharactersOnPaperOnly) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "ł";
  MapRow row({{"N37", sixty}});
  TCellContext ctx;
  ctx.Kind = 0;
  ctx.ValueKind = 1;
  const std::string paper = FormatPrintCell(ctx, "N37", 1, row);
  std::string expected;
  for (int i = 0; i < 52; ++i) expected += "ł";
  EXPECT_EQ(paper, expected + "...");
  ctx.Purpose = TCellPurpose::File;
  EXPECT_EQ(FormatPrintCell(ctx, "N37", 1, row), sixty);
  EXPECT_EQ(CutText("abc", 3), "abc");
  EXPECT_EQ(CutText("abcd", 3), "abc...");
}

TEST_F(DecimalComma, CoordinatesSwapAndNodeListEmptiness) {
  MapRow row({{"N15", "5000.5"}, {"N16", "7000.25"}, {"N22", ""}});
  TCellContext ctx;
  ctx.Kind = 1;
  ctx.CoordinateDecimals = 2;
  EXPECT_EQ(FormatPrintCell(ctx, "N15", 1, row), "5000,50");
  ctx.GeodeticXY = true;
  EXPECT_EQ(FormatPrintCell(ctx, "N15", 1, row), "7000,25");
  EXPECT_EQ(FormatPrintCell(ctx, "N16", 1, row), "5000,50");
  ctx = {};
  ctx.Kind = 6;
  EXPECT_EQ(FormatPrintCell(ctx, "N22", 1, row), "");  // on paper an empty number stays empty
  ctx.Purpose = TCellPurpose::File;
  EXPECT_EQ(FormatPrintCell(ctx, "N22", 1, row), "0,00");
}

TEST_F(DecimalComma, DescriptionVariantsAndEarthworks) {
  MapRow row({{"N88", "a"}, {"N90", "b"}, {"N92", "c"}, {"NP", "0"}, {"Dzkan", "0.2"}});
  TCellContext ctx;
  ctx.Kind = 1;
  const char* expected[] = {"a", "b", "a", "c"};
  for (int s = 0; s < 4; ++s) {
    ctx.DictionarySwitches = s;
    EXPECT_EQ(FormatPrintCell(ctx, "N37", 1, row), expected[s]) << s;
  }
  ctx = {};
  ctx.Kind = 4;
  EXPECT_EQ(FormatPrintCell(ctx, "NP", 1, row), "PION");
  EXPECT_EQ(FormatPrintCell(ctx, "Dzkan", 1, row), "0,200");
}

TEST(PrintCells, AlignmentAndTextColumns) {
  EXPECT_EQ(PrintCellAlign(1, "N8"), TTextAlign::Right);
  EXPECT_EQ(PrintCellAlign(1, "N11"), TTextAlign::Center);
  EXPECT_EQ(PrintCellAlign(1, "N37"), TTextAlign::Left);
  EXPECT_EQ(PrintCellAlign(4, "OID"), TTextAlign::Center);  // position 3
  EXPECT_EQ(PrintCellAlign(4, "Mb"), TTextAlign::Right);
  EXPECT_EQ(PrintCellAlign(6, "N11"), TTextAlign::Center);
  EXPECT_TRUE(IsTextColumn(1, "N11"));
  EXPECT_FALSE(IsTextColumn(1, "N8"));
  EXPECT_TRUE(IsTextColumn(5, "N38"));
  EXPECT_TRUE(IsTextColumn(8, "N39"));
}

TEST(PrintTextRows, ColumnsBlanksAndDelimiters) {
  const std::vector<TPrintColumn> cols = {{"Mb", "N8", 7, 7}, {"Pkt", "N11", 8, 8}};
  const std::vector<TPrintCell> cells = {{"12,50", 7}, {"S1", 8}};
  struct Case {
    TTextOptions o;
    const char* line;
  } cases[] = {
      {{false, false, '\''}, "   12,50       S1\r\n"},
      {{true, false, '\''}, "12,50 S1\r\n"},
      {{false, true, '"'}, "   12,50       \"S1\"\r\n"},  // the text column is 11 wide
  };
  for (const Case& c : cases) {
    TextExportWriter w(c.o);
    w.Row(true, cells, cols, 1);
    EXPECT_EQ(w.Text(), c.line);
  }
  // A delimiter inside a text is doubled; a line break does not split the row.
  TextExportWriter w({true, true, '"'});
  w.Row(true, {{"12", 7}, {"a\"b\r\nc", 8}}, cols, 1);
  EXPECT_EQ(w.Text(), "12 \"a\"\"b c\"\r\n");
}

TEST(PrintTextRows, SafeFileNames) {
  struct Case {
    const char* typed;
    const char* name;
  } cases[] = {{"Osiedle", "Osiedle"},  {"../../etc/passwd", "passwd"}, {"", "Dane"},
               {"a\\b\\c.txt", "c"},     {"..", "Dane"},              {"x:y*z", "x_y_z"}};
  for (const Case& c : cases) EXPECT_EQ(SafeTextFileName(c.typed), c.name) << c.typed;
}

// One table for the statement windows and the print: every list names the same profiles, in the
// same order, in both.
TEST(PrintScope, ExactListsReadAlikeByTheWindowsAndThePrint) {
  // Eight profiles in key order, numbered 1..8 in network order.
  const std::vector<statements::TScopeProfile> network = {{1, 0, 0, 1}, {1, 1, 0, 2}, {1, 1, 1, 3}, {1, 2, 0, 4},
                                                           {2, 0, 0, 5}, {2, 1, 0, 6}, {3, 0, 0, 7}, {4, 0, 0, 8}};
  struct Case {
    const char* list;
    std::vector<std::string> profiles;
  } cases[] = {
      {"5-3", {"1.1.1", "1.2", "2"}},       // the ends are put in order
      {"6-", {"2.1", "3", "4"}},            // to the last profile
      {"-2", {"1", "1.1"}},                 // from the first one
      {"4", {"1.2"}},                       // running number 4
      {"1-3,2", {"1", "1.1", "1.1.1", "1.1"}},  // named twice, listed twice
      {"2,2", {"1.1", "1.1"}},
      {"7,1-2", {"3", "1", "1.1"}},         // in the list's order
      {"1,abc", {"1"}},                     // an entry that is no profile number names nothing
      {"abc,1", {"1"}},
      {"1-x,3", {"1.1.1"}},
      {",2", {"1.1"}},                      // empty entries name nothing
      {"5,,7", {"2", "3"}},
      {" 6 ,\t8\t", {"2.1", "4"}},
      {"1.1", {"1.1"}},                     // a structural number, not running number 1
      {"2.1-1.2", {"1.2", "2", "2.1"}},
      {"1.1-1.1.1", {"1.1", "1.1.1"}},
      {"9", {}},                            // collector 9, which does not exist
      {"1.2.3.4", {}},
      {"1--3", {}},
      {"99999999999", {}},
      {"", {}},
      // 25 entries: twenty ones, then 2 to 6, past the twentieth and not read.
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2,3,4,5,6", std::vector<std::string>(20, "1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    TPrintScope print;
    print.Exact = true;
    print.List = c.list;
    for (const auto& p : network) print.Profiles.push_back({p.Kolektor, p.Profil, p.Trasa, p.Wersja});
    bool once = true;
    std::vector<std::string> printed;
    for (size_t i : PlanPrintProfiles(print, 1, false, once)) printed.push_back(statements::ProfileNumberText(network[i]));
    EXPECT_FALSE(once);
    statements::TScopeInput window;
    window.Exact = true;
    window.List = c.list;
    window.Profiles = network;
    std::vector<std::string> computed;
    for (size_t i : statements::PlanStatementScope(window).Visit)
      computed.push_back(statements::ProfileNumberText(network[i]));
    EXPECT_EQ(printed, c.profiles);
    EXPECT_EQ(computed, c.profiles);
  }
}

TEST(PrintScope, ScopesAroundTheCurrentProfile) {
  TPrintScope in;
  for (int i = 1; i <= 14; ++i) in.Profiles.push_back({i, 0, 0, i});
  in.Current = {2, 0, 0};
  // The current profile alone; the network table once; a statement from its open window once.
  in.Exact = false;
  in.Scope = 3;
  bool once = false;
  EXPECT_EQ(PlanPrintProfiles(in, 1, false, once), std::vector<size_t>{1});
  EXPECT_TRUE(once);
  in.Scope = 0;
  EXPECT_EQ(PlanPrintProfiles(in, 1, false, once).size(), 14u);
  EXPECT_EQ(PlanPrintProfiles(in, 4, true, once).size(), 1u);
  EXPECT_TRUE(once);
}

TEST(PrintMasks, OpenWindowsDecide) {
  const std::array<int, kContentGroups> stored{1, 3, 0, 0, 0, 0, 0};
  TPrintWindows w;
  w.Active = TPrintOpener::Route;
  w.Route = {true, true, 3};
  w.Balance = {true, true, 1};
  const TPrintMasks m = FillPrintMasks(stored, 1, w);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[1], 8);
  EXPECT_EQ(m[5], 2);
  EXPECT_EQ(m[8], 1);
  w = {};
  w.Active = TPrintOpener::Objects;
  w.Objects = {true, true, 0};
  w.ObjectsAllKinds = true;
  w.ObjectsKind = 2;
  EXPECT_EQ(FillPrintMasks(stored, 3, w)[3], 8);
}

}  // namespace
