// The text page's pasted lines: each form read alone, which form a line takes, and the whole text
// into work-sheet rows with generated names and refused lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/NumberText.h"
#include "sheets/NumericRouteFilesForm.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace {

using namespace sheets::numeric;

// One pasted line and the four texts expected from it, in the order name, X, Y, Z. The wanted
// values are text, not numbers, so a parser that rounds or reformats a value fails the comparison.
struct PointCase {
  const char* line;
  PastedPoint want;
};

// Runs one parser over a table of lines. The std::function parameter takes both a plain parser
// such as ParseFixedColumns and a lambda that binds a separator. EXPECT rather than ASSERT lets
// the remaining fields and lines be checked after a mismatch, and the quotes in the message make
// leading and trailing blanks visible.
void ExpectPoints(const std::vector<PointCase>& cases, const std::function<PastedPoint(std::string_view)>& parse) {
  for (const PointCase& c : cases) {
    const PastedPoint p = parse(c.line);
    EXPECT_EQ(p.Name, c.want.Name) << '"' << c.line << '"';
    EXPECT_EQ(p.X, c.want.X) << '"' << c.line << '"';
    EXPECT_EQ(p.Y, c.want.Y) << '"' << c.line << '"';
    EXPECT_EQ(p.Z, c.want.Z) << '"' << c.line << '"';
  }
}

TEST(PastedSeparatedValues, PartsBetweenSeparatorsTrimmed) {
  ExpectPoints({{"100.5;200.25;12.3", {"", "100.5", "200.25", "12.3"}},
                {" 100.5 ; 200.25;  12.3 ", {"", "100.5", "200.25", "12.3"}},
                {"1;2", {"", "1", "2", ""}},           // fewer values: the rest stays empty
                {"1;2;3;4;5", {"", "1", "2", "3"}},    // a fourth part is no level
                {";2;3", {"", "", "2", "3"}},          // an empty X stays empty
                {"0;0;0", {"", "0", "0", "0"}}},
               [](std::string_view l) { return ParseSeparatedValues(l, ";"); });
  ExpectPoints({{"1\t2\t3", {"", "1", "2", "3"}}},
               [](std::string_view l) { return ParseSeparatedValues(l, "\t"); });
  // A blank separator: runs of blanks separate once.
  ExpectPoints({{"100.5 200.25 12.3", {"", "100.5", "200.25", "12.3"}}, {"1  2  3", {"", "1", "2", "3"}}},
               [](std::string_view l) { return ParseSeparatedValues(l, ""); });
}

// The name column and the values overlap: the name is cut by position, while the values are read
// from the first blank on. In "A   1 2 3" the first eight characters, "A   1 2 ", become the name,
// yet X, Y and Z are still 1, 2 and 3. "W2   100" is exactly eight characters long, so the whole
// line is the name and 100 is also X. In "STUDNIA123" the first blank is character 11, past the
// column, so the name is not cut at eight.
TEST(PastedFixedColumns, NameColumnKeepsItsBlanks) {
  ExpectPoints({// first blank among characters 2 to 8: the fixed 8-character name column
                {"W1      100.0   200.0   12.5", {"W1      ", "100.0", "200.0", "12.5"}},
                {"A   1 2 3", {"A   1 2 ", "1", "2", "3"}},
                // a longer name ends at its first blank
                {"STUDNIA123   100   200   3", {"STUDNIA123", "100", "200", "3"}},
                // a blank first: no name
                {"   100   200   3", {"", "100", "200", "3"}},
                {"W2   100", {"W2   100", "100", "", ""}},
                {"W3   0   0   0", {"W3   0  ", "0", "0", "0"}}},
               ParseFixedColumns);
}

// Text ahead of "(m)", the vertex number included, never reaches the values, and a colon after the
// mark is tolerated. A missing third value leaves Z empty instead of turning it into 0.
TEST(PastedVertexLines, ValuesAfterTheUnitMark) {
  ExpectPoints({{"Vertex #1 (m) (1234.567, 2345.678, 12.34)", {"", "1234.567", "2345.678", "12.34"}},
                {"  at point  Vertex #2 (m): (1.5, 2.5, 0.0)", {"", "1.5", "2.5", "0.0"}},
                {"Vertex #3 (m) (1.5, 2.5)", {"", "1.5", "2.5", ""}},
                {"Vertex #4 (1.5, 2.5, 3.5)", {"", "", "", ""}},  // without "(m)" nothing is read
                {"Vertex #5 (m)", {"", "", "", ""}},
                {"Vertex #6 (m) (0, 0, 0)", {"", "0", "0", "0"}}},
               ParseVertexLine);
}

TEST(PastedLines, FormChosenBySettingsAndMarkers) {
  // Default settings select the forms recognised by markers; a true first value switches to
  // separator mode, where an empty separator stands for blanks.
  const PasteSettings labels{};
  const PasteSettings semicolon{true, ";"};
  const PasteSettings blank{true, ""};
  struct Case {
    const char* line;
    PasteSettings settings;
    PasteForm form;
  };
  // A blank among characters 2 to 8 is not enough for the fixed-column form: "1 2 3" has one at
  // character 2 and is still read as separated values, while "W1   100   200   3" takes the name
  // column.
  const Case cases[] = {
      {"X=1 Y=2", labels, PasteForm::Labels},
      {"x=1 y=2", labels, PasteForm::Labels},
      {"Vertex #1 (m) (1, 2, 3)", labels, PasteForm::Vertex},
      {"Punkt 1 2 3", labels, PasteForm::Skipped},
      {"1;2;3", labels, PasteForm::Skipped},
      {"X=1 Y=2", semicolon, PasteForm::Skipped},  // separator mode ignores labels
      {"1;2;3", semicolon, PasteForm::Separated},
      {"W1   1;2;3", semicolon, PasteForm::FixedColumns},
      {"1 2 3", blank, PasteForm::Separated},
      {"W1   100   200   3", blank, PasteForm::FixedColumns},
      {"W1", blank, PasteForm::Skipped},
      {"", blank, PasteForm::Skipped},
  };
  for (const Case& c : cases) EXPECT_EQ(FormOf(c.line, c.settings), c.form) << '"' << c.line << '"';
}

// The work sheet: names are generated where the text has none, every number is checked, and a
// line that cannot become a point is left out with its line number and the reason.
TEST(PastedText, RowsNamesAndRefusedLines) {
  // Generated names start from the third value. The fresh seed uses it unchanged, so the first row
  // is W1; the connected seed steps past it, so S5 gives S6, and later rows become branch points
  // S6.1 and S6.2.
  const NameSeed fresh{1, "W1", "W1", false};
  const NameSeed connected{3, "S1", "S5", true};
  struct Case {
    const char* what;
    const char* text;
    PasteSettings settings;
    NameSeed seed;
    // Divides X and Y by 1000 but leaves Z alone: X=12345 becomes 12.345, Y=500,6 becomes 0.5006
    // and rounds to 0.501, and Z=1000 stays 1000.00.
    bool millimetres;
    std::vector<std::vector<std::string>> rows;  // name, X, Y, Z
    // Messages in line order, counted from 1. A line of no known form, such as "not a point", is
    // passed over without a message; one is due when a recognised line has a missing or bad value.
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"a fresh route starts at its first node",
       "X=1 Y=2 Z=3\r\nX=4 Y=5\r\nnot a point\r\nX=7 Y=8 PZ=K1\r\nX=9 Y=10",
       {},
       fresh,
       false,
       {{"W1", "1.000", "2.000", "3.00"}, {"W2", "4.000", "5.000", ""}, {"K1", "7.000", "8.000", ""},
        {"K2", "9.000", "10.000", ""}},
       {}},
      {"a connected profile continues after its last node with a branch point",
       "1;2;3\n4;5;6\n7;8;9",
       {true, ";"},
       connected,
       false,
       {{"S6", "1.000", "2.000", "3.00"}, {"S6.1", "4.000", "5.000", "6.00"}, {"S6.2", "7.000", "8.000", "9.00"}},
       {}},
      {"zero is a coordinate",
       "Vertex #1 (m) (0, 0, 0)\nVertex #2 (m) (0.0, -0, 0)",
       {},
       fresh,
       false,
       {{"W1", "0.000", "0.000", "0.00"}, {"W2", "0.000", "0.000", "0.00"}},
       {}},
      {"drawing millimetres", "X=12345 Y=500,6 Z=1000", {}, fresh, true, {{"W1", "12.345", "0.501", "1000.00"}}, {}},
      {"lines without X or Y, or with letters or huge numbers, are left out and named",
       "X=1 Y=2\nX=3\nX=1a Y=2\nX= Y=2\nX=1 Y=123456789012\nX=1 Y=2 Z=1e5\nX=5 Y=6",
       {},
       fresh,
       false,
       {{"W1", "1.000", "2.000", ""}, {"W2", "5.000", "6.000", ""}},
       {"Wiersz nr 2, brak wartości w polu \"Y\".", "Wiersz nr 3, błędna liczba w polu \"X\": \"1a\".",
        "Wiersz nr 4, brak wartości w polu \"X\".",
        "Wiersz nr 5, liczba poza zakresem w polu \"Y\": \"123456789012\".",
        "Wiersz nr 6, liczba poza zakresem w polu \"Z\": \"1e5\"."}},
      {"a separated line with one value is named, not placed at 0, 0",
       "100;\n;7",
       {true, ";"},
       fresh,
       false,
       {},
       {"Wiersz nr 1, brak wartości w polu \"Y\".", "Wiersz nr 2, brak wartości w polu \"X\"."}},
      {"a blank separator with a fixed name column",
       "W1      100.0   200.0   12.5",
       {true, ""},
       fresh,
       false,
       {{"W1      ", "100.000", "200.000", "12.50"}},
       {}},
  };
  // Rows are reduced to the four texts under test, so a difference in any other member of WorkRow
  // would not show here.
  for (const Case& c : cases) {
    const PastedSheet s = ReadPastedText(c.text, c.settings, c.seed, c.millimetres);
    std::vector<std::vector<std::string>> rows;
    for (const WorkRow& r : s.Rows) rows.push_back({r.Name, r.X, r.Y, r.Z});
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(s.Problems, c.problems) << c.what;
  }
}

// The arrows beside the file-name boxes.
TEST(NumericImportRules, StepFileName) {
  // The number is stepped by value, not digit by digit: 9 carries to 10, and 007 becomes 8 without
  // its leading zeros. The eleven characters of "abcdefghij1" are cut to "abcdefghi" first, which
  // has no digits left, so a 1 is appended.
  struct Case {
    const char* text;
    bool up;
    const char* want;
  };
  const Case cases[] = {
      {"trasa1", true, "trasa2"},       {"trasa9", true, "trasa10"},     {"trasa10", false, "trasa9"},
      {"trasa007", true, "trasa8"},     {"trasa0", false, "trasa0"},     // no number below 0
      {"trasa", true, "trasa1"},        {"trasa", false, "trasa"},       // without digits
      {"tr1a", true, "tr1b"},           {"tr1b", false, "tr1a"},         // one character after the number
      {"tr12ab", true, "tr12ac"},       {"tr12abcd", true, "tr12ac"},    // two: the second moves, the rest goes
      {"tr1-", true, "tr2-"},           {"tr1.", false, "tr0."},         // a separator stays, the number moves
      {"abcdefghij1", true, "abcdefghi1"},                                // nine characters examined
      {"", true, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(StepFileName(c.text, c.up), c.want) << c.text << (c.up ? " up" : " down");
}

// With item 0 the points must be checked before they can be inserted: two points enable Check, and
// once checked, Insert takes its place. A single point enables neither. Items 1 and 2 allow Insert
// without a check, even with no points at all.
TEST(NumericImportRules, PasteButtons) {
  struct Case {
    size_t points;
    int item;
    bool checked;
    bool check, insert;
  };
  const Case cases[] = {
      {0, 0, false, false, false}, {1, 0, false, false, false}, {2, 0, false, true, false},
      {2, 0, true, false, true},   {1, 1, false, false, true},  {3, 2, false, false, true},
      {0, 2, false, false, true},
  };
  // The message repeats the three inputs, since the rows of this table have no names to tell them
  // apart.
  for (const Case& c : cases) {
    const PasteButtons b = PasteButtonsFor(c.points, c.item, c.checked);
    EXPECT_EQ(b.Check, c.check) << c.points << " " << c.item << " " << c.checked;
    EXPECT_EQ(b.Insert, c.insert) << c.points << " " << c.item << " " << c.checked;
  }
}

}  // namespace
