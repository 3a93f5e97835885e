// Numeric route and terrain files: the fixed-width rules as case tables, and the commands over the
// sample network (a route written and read back, malformed files that change nothing, a reading
// that stops half way).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NumericRouteFilesFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/text/CodePage.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;
using Widths = std::array<int64_t, kColumnCount>;
using numerictest::CommaMark;
using numerictest::Cp;
using numerictest::DefaultLine;

// ---- rules ----------------------------------------------------------------------------------------

TEST(NumericFileLayout, WriterAndReaderAgreeOnEveryWidthSet) {
  // The texts below carry a decimal comma, both in what is written and in the level texts expected
  // back, so this stays in place for the whole test.
  CommaMark comma;
  // Each width set writes three points and reads them back unchanged: negative widths, left-out
  // columns, columns wider than 15 and the terrain file's six columns included.
  const std::vector<LineTexts> lines = {
      {"1", "S1", "5500000,1234", "7400000,5", "101,25", "", "S", "K", "200", "300", "100,00", "99,50"},
      {"2", "Łąka", "0,0000", "-12,0001", "0,00", "0,00", "", "", "", "", "", ""},
      {"3", "S3", "12,5", "13", "", "98,10", "Tr", "Z", "1000", "", "", "1,00"}};
  // The terrain flag goes both to LayoutFor and to the ReadRequest: writer and reader have to
  // agree on it, since the same widths give another line in a terrain file.
  struct Case {
    const char* what;
    Widths widths;
    bool terrain;
  };
  const Case cases[] = {
      {"defaults", {5, 10, 14, 14, 9, 9, 0, 0, 0, 0, 0, 0}, false},
      {"every column", {3, 8, 14, 14, 8, 8, 4, 3, 5, 5, 8, 8}, false},
      {"negative widths", {-3, -8, 14, -14, 8, -8, -4, 3, -5, 5, 8, -8}, false},
      {"coordinates only", {0, 0, 13, 13, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"wider than 15", {20, 30, 40, 16, 17, 18, 19, 20, 21, 22, 23, 24}, false},
      {"terrain, route columns set", {5, 10, 14, 14, 9, 30, 6, 6, 6, 6, 9, 9}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout l = LayoutFor(c.widths, c.terrain);
    // Nothing touches the disk here. The composed bytes go straight to the parser with the same
    // layout, so a difference found below comes from the two functions alone.
    const ComposedFile file = ComposeRouteFile(l, lines);
    ASSERT_FALSE(file.Refusal) << file.Refusal->Line2;
    // An empty section and the row range 0, 0 ask for the whole file.
    ReadRequest rq{l, c.terrain, "", 0, 0};
    const ParsedFile back = ParseRouteFile(file.Bytes, rq, {});
    ASSERT_FALSE(back.Refusal) << back.Refusal->Line2;
    ASSERT_FALSE(back.Cancelled);
    ASSERT_EQ(back.Points.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const FilePoint& p = back.Points[i];
      const LineTexts& t = lines[i];
      EXPECT_EQ(p.Name, l.Has(kPkt) ? t[kPkt] : "");
      // X is compared as text rounded to 4 decimals, the precision the file carries, and not as a
      // raw double. std::stod is given a decimal point in place of the comma.
      EXPECT_EQ(FormatFixed12(p.X, 4), FormatFixed12(std::stod(UseDecimalPoint(t[kX])), 4));
      EXPECT_EQ(p.Level1Text, l.Has(kRTi) ? t[kRTi] : "");
      EXPECT_EQ(p.Level2Text, l.Has(kRTp) ? t[kRTp] : "");
      // A terrain file never gives back a type or an end level, even when their widths are set to
      // 6 as in the last case, so the expected text is empty there.
      EXPECT_EQ(p.Typ, !c.terrain && l.Has(kTyp) ? t[kTyp] : "");
      EXPECT_EQ(p.EndLevel, !c.terrain && l.Has(kEndLevel) ? t[kEndLevel] : "");
    }
    // Every line is as long as the layout says, whatever the widths' signs.
    const size_t end = file.Bytes.find("\r\n");
    // The position of the first CRLF is the length of the first line without its end. With the
    // default widths that is 5 + 10 + 14 + 14 + 9 + 9 = 61; the absolute widths of "every column"
    // and "negative widths" both add up to 88.
    EXPECT_EQ(static_cast<int>(end), l.LineLength);
  }
}

// The same twelve widths give 72 characters for terrain and 114 for a route: the six columns after
// the levels add 6 * 4 + 9 + 9 = 42 only when the file is a route.
TEST(NumericFileLayout, TerrainFileHasOnlyItsSixColumns) {
  const Widths w{5, 10, 14, 14, 9, 20, 6, 6, 6, 6, 9, 9};
  EXPECT_EQ(LayoutFor(w, true).LineLength, 5 + 10 + 14 + 14 + 9 + 20);
  EXPECT_EQ(LayoutFor(w, false).LineLength, 5 + 10 + 14 + 14 + 9 + 20 + 6 * 4 + 18);
  EXPECT_FALSE(WidthRefusal(w));
  Widths huge = w;
  // 2^40 would become 0 if it were narrowed to 32 bits and would then look like a column left out.
  // The width is therefore judged as a 64-bit value, and the negative twin below shows that its
  // size counts, not its sign.
  huge[kX] = int64_t(1) << 40;
  EXPECT_TRUE(WidthRefusal(huge));
  huge[kX] = -(int64_t(1) << 40);
  EXPECT_TRUE(WidthRefusal(huge));
}

TEST(NumericFileLayout, ValueWiderThanItsColumnIsRefusedWithItsLine) {
  const Layout l = LayoutFor({0, 4, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0}, false);
  // Only the first four texts are given, the rest stay empty and their columns have width 0. Texts
  // are set to the right: "Ab" gets 2 blanks in a column of 4, "1,5" gets 5 in a column of 8.
  const ComposedFile ok = ComposeRouteFile(l, {{"", "Ab", "1,5", "2,5"}});
  EXPECT_EQ(ok.Bytes, "  Ab     1,5     2,5\r\n");
  struct Case {
    LineTexts second;
    const char* field;
  };
  // "123456,78" has 9 characters for a column of 8, and "ŁĄKA1" has 5 for a column of 4, so both
  // miss by a single character.
  const Case cases[] = {{{"", "S2", "123456,78", "1"}, "\"X\""},  // a number: never cut
                        {{"", "ŁĄKA1", "1", "1"}, "\"Pkt\""}};   // a name: cut, it would read back another
  for (const Case& c : cases) {
    const ComposedFile f = ComposeRouteFile(l, {{"", "S1", "1", "1"}, c.second});
    ASSERT_TRUE(f.Refusal);
    // Rows count from 1 with no header line, so the second line of texts is row 2.
    EXPECT_EQ(f.Refusal->Row, 2);
    EXPECT_NE(f.Refusal->Line2.find("Wiersz nr 2"), std::string::npos) << f.Refusal->Line2;
    EXPECT_NE(f.Refusal->Line2.find(c.field), std::string::npos) << f.Refusal->Line2;
    // The first line did fit, yet no bytes are handed out: a refusal leaves no partial file that a
    // caller could write.
    EXPECT_TRUE(f.Bytes.empty());
  }
}

TEST(NumericFileParse, MalformedLinesAreNamed) {
  CommaMark comma;
  // The columns add up to 4 + 8 + 8 + 7 = 27 characters. Each malformed row below keeps that
  // length, so the fault can only be in what a column holds.
  const Layout l = LayoutFor({0, 4, 8, 8, 7, 0, 0, 0, 0, 0, 0, 0}, false);
  const std::string good = "  S1   100,5   200,5  10,00\r\n";
  struct Case {
    const char* what;
    std::string line2;  // the second row
    const char* message;
  };
  // The expected message depends on what is wrong: text that is not a number, a number that is too
  // large, and a blank coordinate are told apart. "1e999" is well formed but overflows a double,
  // so it belongs with the range errors, like the level 999999.
  const Case cases[] = {
      {"letters in a number", "  S2   1O0,5   200,5  10,00", "błędna liczba w polu \"X\""},
      {"two decimal marks", "  S2   100,5  200.5.  10,00", "błędna liczba w polu \"Y\""},
      {"exponent with letters after it", "  S2   100,5   200,5   1e2x", "błędna liczba w polu \"RTi\""},
      {"exponent beyond a double", "  S2   100,5   200,5  1e999", "liczba poza zakresem w polu \"RTi\""},
      {"huge level", "  S2   100,5   200,5 999999", "liczba poza zakresem w polu \"RTi\""},
      {"missing X", "  S2" + std::string(8, ' ') + "   200,5  10,00", "brak wartości w polu \"X\""},
      {"missing Y", "  S2   100,5" + std::string(8, ' ') + "  10,00", "brak wartości w polu \"Y\""},
      {"undefined code", "  S\x98   100,5   200,5  10,00", "znak spoza strony kodowej 1250"},
      {"a tab", "  S2\t  100,5   200,5  10,00", "znak spoza strony kodowej 1250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the table itself. A row of another length would lead to the question about wrong
    // lengths and never reach the check its case is meant for.
    ASSERT_EQ(c.line2.size(), good.size() - 2);
    // The bad row stands between two good ones, so its number has to come from counting lines, and
    // the good row before it must not survive as a point.
    const ParsedFile f = ParseRouteFile(good + c.line2 + "\r\n" + good, ReadRequest{l, false, "", 0, 0}, {});
    ASSERT_TRUE(f.Refusal);
    EXPECT_EQ(f.Refusal->Row, 2);
    EXPECT_NE(f.Refusal->Line2.find("Wiersz nr 2, " + std::string(c.message)), std::string::npos) << f.Refusal->Line2;
    EXPECT_TRUE(f.Points.empty());
  }
  // An empty level is a missing level, a zero level and zero coordinates are values.
  const ParsedFile z = ParseRouteFile("  S1    0,00       0       \r\n  S2       0    -0,0   0,00\r\n",
                                      ReadRequest{l, false, "", 0, 0}, {});
  ASSERT_FALSE(z.Refusal);
  ASSERT_EQ(z.Points.size(), 2u);
  // The level column of S1 holds 7 blanks. It has to stay without a value, because a 0 here could
  // not be told from the real zero level of S2 below.
  EXPECT_FALSE(z.Points[0].Level1);
  EXPECT_EQ(z.Points[0].Level1Text, "");
  ASSERT_TRUE(z.Points[1].Level1);
  EXPECT_EQ(*z.Points[1].Level1, 0.0);
  EXPECT_EQ(z.Points[1].Level1Text, FormatFixed8(0, 2));
  EXPECT_EQ(z.Points[1].Y, 0.0);
  // The file says "-0,0". Since -0.0 == 0.0 holds, the comparison above cannot see the sign, and
  // only signbit shows that it was dropped.
  EXPECT_FALSE(std::signbit(z.Points[1].Y));
}

TEST(NumericFileParse, RowsSectionsAndWrongLengths) {
  // Lines are 2 + 4 + 4 = 10 characters long; the wrong lengths further down are measured against
  // that.
  const Layout l = LayoutFor({0, 2, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}, false);
  const std::string body = "A1   1   1\r\nA2   2   2\r\nA3   3   3\r\nA4   4   4\r\n";
  // Gives each point as name@row, so a check covers both which rows were taken and the number they
  // carry.
  auto names = [](const ParsedFile& f) {
    std::string s;
    for (const auto& p : f.Points) s += p.Name + "@" + std::to_string(p.Row) + " ";
    return s;
  };
  // The last two values of the request are the first and last row, both included. Points keep
  // their row in the file, so the first one read here is row 2, not 1. A last row of 0, as in the
  // next check, reads to the end.
  EXPECT_EQ(names(ParseRouteFile(body, {l, false, "", 2, 3}, {})), "A2@2 A3@3 ");
  EXPECT_EQ(names(ParseRouteFile(body, {l, false, "", 3, 0}, {})), "A3@3 A4@4 ");
  // A last line without its end is a line.
  EXPECT_EQ(names(ParseRouteFile("A1   1   1", {l, false, "", 0, 0}, {})), "A1@1 ");
  // With a section: row 1 follows the line holding the text, a line of another length ends it
  // without a question.
  const std::string sectioned = "naglowek\r\n[ODCINEK 2]\r\nB1   1   1\r\nB2   2   2\r\n\r\nC1   9   9\r\n";
  // The blank line after B2 closes the section, so C1 is not read although its own length is
  // right. The callback throws, which turns any question asked on the way into a test failure.
  EXPECT_EQ(names(ParseRouteFile(sectioned, {l, false, "[ODCINEK 2]", 0, 0},
                                 [](int64_t) -> bool { throw std::logic_error("asked"); })),
            "B1@1 B2@2 ");
  const ParsedFile missing = ParseRouteFile(sectioned, {l, false, "[ODCINEK 9]", 0, 0}, {});
  ASSERT_TRUE(missing.Refusal);
  EXPECT_EQ(missing.Refusal->Line1, "Brak sekcji: [ODCINEK 9]");
  // Without a section a wrong length is a question about its row: yes skips, no cancels.
  const std::string bad = "A1   1   1\r\nA2  2   2\r\nA3   3   3\r\n";
  // The second line of the file has 9 characters instead of 10. The rows asked about are
  // collected, to show that the question comes once and for row 2 only.
  std::vector<int64_t> asked;
  EXPECT_EQ(names(ParseRouteFile(bad, {l, false, "", 0, 0}, [&](int64_t r) { asked.push_back(r); return true; })),
            "A1@1 A3@3 ");
  EXPECT_EQ(asked, std::vector<int64_t>{2});
  // Saying no is kept apart from a refusal: Cancelled is set, and A1, which was already read, is
  // dropped as well.
  const ParsedFile no = ParseRouteFile(bad, {l, false, "", 0, 0}, [](int64_t) { return false; });
  EXPECT_TRUE(no.Cancelled);
  EXPECT_TRUE(no.Points.empty());
}

TEST(NumericFileRules, StepsNamesAndThrottle) {
  // The step is the straight distance between two points: 3 along X and 4 along Y give 5.
  EXPECT_DOUBLE_EQ(RouteStep(1, 1, 4, 5), 5);
  EXPECT_DOUBLE_EQ(RouteStep(7, 7, 7, 7), 0.0001);  // two points at one place keep their order

  struct NameCase {
    const char* name;
    bool ok;
  };
  // Blanks and dots inside a name are accepted, while a leading blank, a control character and
  // both kinds of slash are not. The backslash is refused on every platform, not only where it
  // separates folders. The first element spells out NameCase so that the type of the list can be
  // deduced.
  for (const NameCase& c : {NameCase{"trasa1", true}, {"Łąka 2", true}, {"a.b", true}, {"", false}, {".", false},
                            {"..", false}, {"../trasa", false}, {"sub/trasa", false}, {"/etc/passwd", false},
                            {"C:\\trasa", false}, {"..\\trasa", false}, {" trasa", false}, {"a\nb", false}})
    EXPECT_EQ(IsBareFileName(c.name), c.ok) << c.name;

  // 300 rows 7 ms apart take 2.1 s: the shell's notice moves at most once per 100 ms (rows 1, 16,
  // ..., 286).
  int64_t now = 0;
  ui::HeadlessShell shell;
  ui::ScopedShell scoped(shell);
  FileLinks links;
  // The clock reads now by reference, so the loop below moves time by 7 ms for each row and the
  // test never has to wait.
  links.Clock = [&] { return now; };
  NoticeThrottle t(links);
  for (int row = 1; row <= 300; ++row, now += 7) t.Row("x", row);
  int shown = 0;
  for (const ui::ShellCall& c : shell.Calls()) shown += c.kind == ui::ShellCall::Kind::ShowWaitNotice;
  EXPECT_EQ(shown, t.Updates());
  // The notice moves after 15 rows, as 15 * 7 = 105 ms is the first step of at least 100. Row 286
  // comes at 285 * 7 = 1995 ms; the next update would fall on row 301, past the end.
  EXPECT_EQ(shell.WaitNoticeLines()[1], "wiersz nr 286");
  // Rows 1 to 286 in steps of 15 make 20 updates. The upper bound of 22 leaves room for a notice
  // at either end but fails if the throttle lets much more through.
  EXPECT_GE(shown, 20);
  EXPECT_LE(shown, 22);
}

TEST(NumericWorkSheet, RowsReadOrTheFirstBadOneIsNamed) {
  CommaMark comma;
  struct Case {
    std::vector<SheetCells> rows;
    std::string refusal;  // "" when the sheet reads
    std::vector<std::string> points;  // name|X|Y|level text per point
  } cases[] = {
      // Zero is a coordinate and a level; an empty Z is no level; either decimal mark.
      {{{"A1", "0", "0", "0"}, {" A2 ", "12.5", "-3,25", ""}}, "", {"A1|0|0|0,00", "A2|12.5|-3.25|"}},
      {{{"A1", "1", "", "5"}}, "Wiersz nr 1, brak wartości w polu \"Y\".", {}},
      {{{"A1", "1", "2", "5"}, {"A2", "", "2", "5"}}, "Wiersz nr 2, brak wartości w polu \"X\".", {}},
      {{{"A1", "1", "2", "5"}, {"A2", "1", "2", "5m"}}, "Wiersz nr 2, błędna liczba w polu \"Z\": \"5m\".", {}},
      {{{"A1", "1e9", "2", ""}}, "Wiersz nr 1, liczba poza zakresem w polu \"X\": \"1e9\".", {}},
      {{{"A1", "2,5E+3", "1e3", "1e2x"}}, "Wiersz nr 1, błędna liczba w polu \"Z\": \"1e2x\".", {}},
      {{{"A1", "2,5E+3", "1e3", ""}}, "", {"A1|2500|1000|"}},
      {{{"A1", "1", "123456789", ""}}, "Wiersz nr 1, liczba poza zakresem w polu \"Y\": \"123456789\".", {}},
  };
  for (const Case& c : cases) {
    // A sheet has no row range and no question to ask: it gives either all its points or the
    // refusal of its first bad row.
    const ParsedFile got = ParseWorkSheet(c.rows);
    if (!c.refusal.empty()) {
      ASSERT_TRUE(got.Refusal) << c.refusal;
      EXPECT_EQ(got.Refusal->Line2, c.refusal);
      // In the cases where row 2 is bad, row 1 was good and is still not returned.
      EXPECT_TRUE(got.Points.empty());
      continue;
    }
    ASSERT_FALSE(got.Refusal) << got.Refusal->Line2;
    std::vector<std::string> points;
    for (const FilePoint& p : got.Points) {
      // X and Y pass through the stream as numbers and show a point, whereas the level is the text
      // made by the parser and keeps its comma. That is why "-3,25" is expected as -3.25 but the
      // level 0 as 0,00.
      std::ostringstream s;
      s << p.Name << "|" << p.X << "|" << p.Y << "|" << p.Level1Text;
      // The sheet has one Z column, which fills both levels; when Z is empty, both have to be
      // without a value.
      EXPECT_EQ(p.Level1, p.Level2);
      points.push_back(s.str());
    }
    EXPECT_EQ(points, c.points);
  }
}

TEST(NumericFileTemplate, WindowsOverlapAndRowsAreNotSixteenBits) {
  // Columns: name 1-8, identifier 9-24, windows of 24 at 25, 47, 69, 91.
  auto line = [](std::string name, std::string id, std::string a, std::string b, std::string c, std::string d) {
    // The text must not be longer than w: the subtraction is unsigned and would wrap to a huge
    // count of blanks.
    auto pad = [](std::string s, size_t w) { return std::string(w - s.size(), ' ') + s; };
    name.resize(8, ' ');
    id.resize(16, ' ');
    // The first three numbers are padded to 22, not 24, because each window starts 22 characters
    // after the one before. Their digits end just before the shared pair of columns, and the whole
    // line has 8 + 16 + 3 * 22 + 24 = 114 characters.
    return name + id + pad(a, 22) + pad(b, 22) + pad(c, 22) + pad(d, 24);
  };
  const std::string file = "naglowek\r\n" + line("W2", "Przylacze 1", "1", "70000", "3", "4000000000") + "\r\n" +
                           line("", "P2", "12", "20", "0", "0") + "\r\n\r\n";
  const ParsedTemplate t = ParseBatchTemplate(file);
  ASSERT_FALSE(t.Refusal);
  // The header and the blank line at the end give no entry.
  ASSERT_EQ(t.Lines.size(), 2u);
  EXPECT_EQ(t.Lines[0].Pkt, "W2");
  EXPECT_EQ(t.Lines[0].Id, "Przylacze 1");
  EXPECT_EQ(t.Lines[0].RouteFirst, 1);
  // 70000 is past 65535, and the 4000000000 below is past the signed 32-bit limit of 2147483647,
  // so a narrower row number would show up here as another value.
  EXPECT_EQ(t.Lines[0].RouteLast, 70000);
  EXPECT_EQ(t.Lines[0].TerrainFirst, 3);
  EXPECT_EQ(t.Lines[0].TerrainLast, 4000000000);
  EXPECT_EQ(t.Lines[1].Id, "P2");
  // The header counts as row 1, so the second entry is row 3 of the file.
  EXPECT_EQ(t.Lines[1].Row, 3);

  // A digit in a window's last two characters counts for that window and the next; other
  // characters inside a window are dropped.
  std::string shared(114, ' ');
  shared.replace(24, 3, "1x2");  // first row "12"
  // Index 46 is column 47. Window 1 covers indexes 24 to 47 and window 2 starts at 46, so the 7 is
  // appended to "12", giving 127, and is also the whole number of window 2.
  shared[46] = '7';              // last but one of window 1 = first of window 2
  // The lines are parted by a bare line feed here, and the last one has no end at all; both are
  // accepted.
  const ParsedTemplate s = ParseBatchTemplate("h\n" + shared);
  ASSERT_EQ(s.Lines.size(), 1u);
  EXPECT_EQ(s.Lines[0].RouteFirst, 127);
  EXPECT_EQ(s.Lines[0].RouteLast, 7);

  std::string tooLong(114, ' ');
  // Twenty digits exceed the largest signed 64-bit value, 9223372036854775807. The row has to be
  // refused rather than read as a wrapped number.
  tooLong.replace(24, 20, "12345678901234567890");
  const ParsedTemplate r = ParseBatchTemplate("h\r\n" + tooLong);
  ASSERT_TRUE(r.Refusal);
  EXPECT_EQ(r.Refusal->Row, 2);
}

// ---- the commands over the sample network ---------------------------------------------------------

class NumericRouteFilesTest : public numerictest::NumericRouteFilesFixture {};

// The route goes from file to profile 3, out to a second file, into a profile of another project
// and out to a third. The table rows and the file bytes must each come back the same, so a loss in
// either direction shows.
TEST_F(NumericRouteFilesTest, RouteWrittenAndReadBackGivesEqualTables) {
  const std::string source = DefaultLine("1", "Łąka1", "5500000,1234", "0,0000", "101,25", "100,00", "S", "K") +
                             DefaultLine("2", "Łąka2", "5500010,1234", "0,0000", "100,50", "100,50", "", "") +
                             DefaultLine("3", "Łąka3", "5500010,1234", "-20,5", "0,00", "99,75", "Z", "") +
                             DefaultLine("4", "Łąka4", "5500010,1234", "-20,5", "98,00", "0,00", "", "");
  WriteFile("zrodlo.xyz", source);
  Select(3);
  request.RouteName = "zrodlo";
  std::string info;
  links.SetInfo = [&](std::string_view t) { info = t; };
  RunFileCommand(P(), request, false, links);
  EXPECT_EQ(info, "Odczytano: " + (routes / "zrodlo.xyz").string());
  const auto first = ProfileRows(3);
  ASSERT_EQ(first.size(), 4u);
  // A zero coordinate is read as one; two points at one place are 0.1 mm apart.
  tables::Cursor& all = P().DP->TrasaAll;
  // Mb adds up along the route, so the last row holds the sum of all the steps: 10 along X, 20.5
  // along Y and the 0.0001 between the two equal points. The tolerance of 1e-6 is small enough to
  // notice if that last step is missing.
  all.Last();
  EXPECT_NEAR(all.Fields(field::Mb).AsFloat(), 10 + 20.5 + 0.0001, 1e-6);
  // Directions and deflections: east, then south (a right turn), then the same place (no turn).
  std::vector<std::pair<double, double>> angles;
  for (all.First(); !all.Eof(); all.Next())
    angles.emplace_back(all.Fields(field::Az).AsFloat(), all.Fields(field::Kt).AsFloat());
  ASSERT_EQ(angles.size(), 4u);
  // Directions are counted counter-clockwise from the X axis, so east is 0 and south is 270, and a
  // right turn is negative. The fourth point has no direction of its own and keeps the 270 before
  // it, hence its deflection of 0.
  EXPECT_EQ(angles[1], std::make_pair(0.0, 0.0));
  EXPECT_NEAR(angles[2].first, 270, 1e-9);
  EXPECT_NEAR(angles[2].second, -90, 1e-9);
  EXPECT_NEAR(angles[3].first, 270, 1e-9);
  EXPECT_NEAR(angles[3].second, 0, 1e-9);

  Select(3);
  request.RouteName = "kopia";
  RunFileCommand(P(), request, true, links);
  EXPECT_EQ(info, "Zapisano: " + (routes / "kopia.xyz").string());
  // Not into another profile of the project, where the names are taken; into one of another.
  Select(4);
  // The whole table is kept, not just profile 4, so a row added or changed anywhere by the failed
  // reading would be seen.
  const auto before = RouteTable();
  RunFileCommand(P(), request, false, links);
  EXPECT_EQ(RouteTable(), before);
  Select(3, 0, 0, 2);
  RunFileCommand(P(), request, false, links);
  // The name check works within one project, so the same four names go into project 2, and every
  // row must equal the first reading.
  EXPECT_EQ(ProfileRows(3, 2), first);

  Select(3, 0, 0, 2);
  request.RouteName = "kopia2";
  RunFileCommand(P(), request, true, links);
  EXPECT_EQ(ReadFile("kopia2.xyz"), ReadFile("kopia.xyz"));
  // The first 15 bytes are the number column of 5 and the name column of 10. The letters Ł and ą
  // must take one byte each; as UTF-8 they would take two and push the columns apart.
  EXPECT_EQ(ReadFile("kopia.xyz").substr(0, 5 + 10), Cp("    1     Łąka1"));
}

// Each case runs the real command on a file with one fault and compares the complete table before
// and after, so a file has to be checked to its end before anything is stored or deleted.
TEST_F(NumericRouteFilesTest, MalformedFilesChangeNothingAndNameTheirLine) {
  const std::string l1 = DefaultLine("1", "P1", "100,0000", "200,0000", "10,00", "10,00");
  const std::string l3 = DefaultLine("3", "P3", "120,0000", "200,0000", "10,00", "10,00");
  auto with2 = [&](const std::string& second) { return l1 + second + l3; };
  std::string utf16;
  for (char c : DefaultLine("2", "P2", "110,0000", "200,0000", "10,00", "10,00")) {
    // A zero after each byte makes valid little-endian UTF-16 only because this line is plain
    // ASCII. It doubles the length, which is how the file is noticed.
    utf16 += c;
    utf16 += '\0';
  }
  struct Case {
    const char* what;
    bool terrain;
    std::string bytes;
    const char* said;  // what the box or the question says about the line
  };
  // Most cases fail on a line's length or on a column. The last is different: its coordinates
  // pass, but the step from P1 to P2 is about 141 million long, and it is the summed chainage that
  // is refused.
  const Case cases[] = {
      {"truncated", false, l1 + DefaultLine("2", "P2", "110,0000", "200,0000", "10,00", "10,00").substr(0, 30),
       "Wiersz nr 2, błędna suma znaków"},
      {"wrong widths", false, "    1        P1    100,0000    200,0000    10,00    10,00\r\n",
       "Wiersz nr 1, błędna suma znaków"},
      {"letters in numbers", true, with2(DefaultLine("2", "P2", "11O,0000", "200,0000", "10,00", "10,00")),
       "Wiersz nr 2, błędna liczba w polu \"X\""},
      {"huge numbers", false, with2(DefaultLine("2", "P2", "110,0000", "9999999999999", "10,00", "10,00")),
       "Wiersz nr 2, liczba poza zakresem w polu \"Y\""},
      {"missing values", true, with2(DefaultLine("2", "P2", "", "200,0000", "10,00", "10,00")),
       "Wiersz nr 2, brak wartości w polu \"X\""},
      {"another encoding (UTF-8)", false, with2("    2    Łąka2      110,0000      200,0000    10,00    10,00        \r\n"),
       "Wiersz nr 2, błędna suma znaków"},
      {"another encoding (UTF-16)", false, utf16, "Wiersz nr 1, błędna suma znaków"},
      {"chainage out of range", false,
       l1 + DefaultLine("2", "P2", "99999999,0000", "99999999,0000", "", "") +
           DefaultLine("3", "P3", "-99999999,0000", "-99999999,0000", "", ""),
       "Wiersz nr 2, kilometraż trasy poza zakresem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(1);  // existing nodes and terrain points; terrain imports would delete the points first
    WriteFile("zla.xyz", c.bytes);
    // Just one of the two names is set, so the command has a single file to read and the message
    // can only come from that one.
    request.RouteName = c.terrain ? "" : "zla";
    request.TerrainName = c.terrain ? "zla" : "";
    // With this set, an unchanged table also proves that the old terrain points are not deleted
    // ahead of a file that turns out to be bad.
    request.DeleteTerrain = true;
    // Terrain lines carry the six terrain columns: cut the route columns off for them.
    if (c.terrain) {
      std::string t;
      std::istringstream in(c.bytes);
      // getline leaves the carriage return on the line, so a full line has 69 + 1 = 70 characters
      // and is cut to the 61 of the first six columns. A shorter line only loses its carriage
      // return and stays as malformed as it was.
      for (std::string line; std::getline(in, line);) t += line.substr(0, line.size() >= 70 ? 61 : line.size() - 1) + "\r\n";
      WriteFile("zla.txt", t);
    }
    const auto before = RouteTable();
    shell.ClearCalls();
    shell.QueueAnswer(ui::TModalAnswer::No);  // a question about the line: stop
    RunFileCommand(P(), request, false, links);
    EXPECT_EQ(RouteTable(), before);
    const ui::ShellCall* box = LastBox();
    ASSERT_NE(box, nullptr);
    // The text on the row may stand in either line of the box, depending on whether it is a
    // refusal or a question, so both are joined before the search.
    EXPECT_NE((box->line1 + " " + box->line2).find(c.said), std::string::npos) << box->line1 << " / " << box->line2;
  }
}

TEST_F(NumericRouteFilesTest, TerrainReadAddsPointsAndReplacesTheOldOnes) {
  Select(1);  // W1 (0) - W2 (20) - W3 (45) along X from 0; terrain t1 t2 t3
  {
    datatest::Busy busy(P());
    tables::Cursor& n = P().DP->TrasaAll;
    LocateAux(1, 1, 0, 0);
    double prevX = 0;
    for (n.First(); !n.Eof(); n.Next()) {
      // Terrain points share the table with the nodes and are marked by this ID. Moving them as
      // well would spoil prevX for the next node.
      if (n.Fields(field::ID).AsString() == "punkt") continue;
      n.Edit();
      n.Fields(field::X).SetFloat(n.Fields(field::Mb).AsFloat());
      n.Fields(field::Y).SetFloat(0);
      // Each row also stores where its segment begins, which is the node before it. For W3 that
      // gives X 45, other end 20 and length 25; the three must fit together for a terrain point to
      // be placed on the right segment.
      n.Fields(field::OtherEnd(field::X)).SetFloat(prevX);
      n.Fields(field::OtherEnd(field::Y)).SetFloat(0);
      n.Fields(field::Odl).SetFloat(n.Fields(field::Mb).AsFloat() - prevX);
      prevX = n.Fields(field::Mb).AsFloat();
      n.Post();
    }
  }
  SetWidths({5, 10, 14, 14, 9, 9, 0, 0, 0, 0, 0, 0});
  // The cut at 61 leaves the number, name, X, Y and both levels, matching the widths set above.
  // One text serves for both levels.
  auto t = [](const char* x, const char* l) { return DefaultLine("1", ".", x, "0,0000", l, l).substr(0, 61) + "\r\n"; };
  WriteFile("teren.txt", t("5,0000", "50,00") + t("20,0000", "52,00") + t("30,0000", "0,00"));
  request.TerrainName = "teren";
  Select(1);
  RunFileCommand(P(), request, false, links);
  LocateAux(1, 1, 0, 0);
  // The chainages are rounded to hundredths before they become keys, so that looking up 5.0 or
  // 30.0 does not fail on the last bits of a computed double.
  std::map<double, std::string> terrain;
  tables::Cursor& all = P().DP->TrasaAll;
  all.Refresh();
  for (all.First(); !all.Eof(); all.Next())
    if (all.Fields(field::ID).AsString() == "punkt")
      terrain[std::round(all.Fields(field::Mb).AsFloat() * 100) / 100] = all.Fields(field::RTi).AsString();
  // t1 t2 t3 are gone; the point at 20 m lies on W2 and gives W2 its levels.
  ASSERT_EQ(terrain.size(), 2u) << ::testing::PrintToString(terrain);
  EXPECT_EQ(terrain.count(5.0), 1u);
  EXPECT_EQ(terrain.at(30.0), "0");  // a zero level is a level
  ASSERT_TRUE(MoveToTag(all, "W2"));
  EXPECT_EQ(all.Fields(field::OtherEnd(field::RTi)).AsString(), "52");
  ASSERT_TRUE(MoveToTag(all, "W1"));
  // No terrain point lies at 0, so W1 must stay without a level instead of taking one from the
  // point at 5.
  EXPECT_EQ(all.Fields(field::OtherEnd(field::RTi)).AsString(), "");
}

TEST_F(NumericRouteFilesTest, ReadingThatStopsHalfWayIsStillRecomputedOnceAsOneAction) {
  std::string file;
  for (int i = 1; i <= 6; ++i)
    file += DefaultLine(std::to_string(i), "N" + std::to_string(i), std::to_string(i * 10) + ",0000", "0,0000", "", "");
  WriteFile("szesc.xyz", file);
  request.RouteName = "szesc";

  // Whole: one recomputation inside the one action of the command.
  Select(3);
  const uint64_t commits = P().WorkDb().Commits();
  RunFileCommand(P(), request, false, links);
  // Six rows and the recomputation together add one commit. A commit per row would give more, and
  // an action left open would show in the depth checked next.
  EXPECT_EQ(P().WorkDb().Commits() - commits, 1u);
  EXPECT_EQ(P().Session.ActionDepth(), 0);
  // The read nodes linked into segments: each starts at the node before it.
  const std::vector<std::string> linked = {
      "PZ|N1|0|0|10|0|0|0|<>|<>|<>|<>|<>|",     "PZ|N2|10|10|20|0|0|0|<>|<>|<>|<>|N1|",
      "PZ|N3|20|10|30|0|0|0|<>|<>|<>|<>|N2|",   "PZ|N4|30|10|40|0|0|0|<>|<>|<>|<>|N3|",
      "PZ|N5|40|10|50|0|0|0|<>|<>|<>|<>|N4|",   "PZ|N6|50|10|60|0|0|0|<>|<>|<>|<>|N5|"};
  // Chainage starts at 0 on the first node whatever its X is: N1 lies at X 10 with chainage 0, and
  // N3 reads 20, 10, 30 for chainage, length and X. The last part names the node before, empty for
  // N1.
  EXPECT_EQ(ProfileRows(3), linked);

  // Stopped at row 4 (the wait notice throws): rows 1-3 stay, and the profile is recomputed.
  struct StoppingShell : ui::HeadlessShell {
    // The exception comes from inside the reading loop, through a call the command makes anyway,
    // so no special hook is needed to stop it at a chosen row.
    void ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) override {
      if (line2 == "wiersz nr 4") throw std::runtime_error("przerwano");
      HeadlessShell::ShowWaitNotice(line1, line2, line3);
    }
  } stopping;
  stopping.SetDataFolder(folder);
  stopping.SetDefaultExit(ui::BoxExit::Button1);
  ui::ScopedShell scoped(stopping);
  int64_t now = 0;
  // Each look at the clock moves it by a second, well over the 100 ms of the throttle. Otherwise
  // the notice for row 4 could be held back and the reading would run to its end.
  links.Clock = [&] { return now += 1000; };
  // Project 2 is used because the names N1 to N6 were taken in the first project by the reading
  // above.
  Select(3, 0, 0, 2);
  EXPECT_THROW(RunFileCommand(P(), request, false, links), std::runtime_error);
  // The rows must equal the first three of the complete reading, links and chainages included: the
  // exception reaches the caller, but only after the stored part has been made consistent.
  EXPECT_EQ(ProfileRows(3, 2), std::vector<std::string>(linked.begin(), linked.begin() + 3));
}

TEST_F(NumericRouteFilesTest, NamesOutsideTheRoutesFolderAreRefused) {
  std::filesystem::create_directories(folder / "inny");
  // The file really exists and is well formed, so a command that followed the path would succeed
  // and change the table. The refusal therefore cannot be mistaken for a missing file.
  WriteFile("../inny/obca.xyz", DefaultLine("1", "X1", "1,0000", "1,0000", "", ""));
  Select(3);
  const auto before = RouteTable();
  for (const char* name : {"../inny/obca", "/etc/passwd", "..", "a\\b"}) {
    SCOPED_TRACE(name);
    shell.ClearCalls();
    request.RouteName = name;
    RunFileCommand(P(), request, false, links);  // reading
    RunFileCommand(P(), request, true, links);   // writing
    EXPECT_EQ(RouteTable(), before);
    int hints = 0;
    for (const auto& c : shell.Calls()) hints += c.kind == ui::ShellCall::Kind::ShowHintStrip;
    // One hint for the reading and one for the writing: both directions have to check the name.
    EXPECT_EQ(hints, 2);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "inny" / "obca.xyz.tmp"));
  // The size is that of the single line written at the start: 61 characters for the first six
  // columns, 8 more and the line end. A write that got through would have replaced it.
  EXPECT_EQ(std::filesystem::file_size(folder / "inny" / "obca.xyz"), 61u + 8u + 2u);
}

TEST_F(NumericRouteFilesTest, AppendingToALongerRouteAsksFirstAndStepsNames) {
  // The file has just X and Y, 10 characters each, so the points arrive without names and the
  // command has to make them up.
  SetWidths({0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0});
  WriteFile("dalej.xyz", "     100,0       0,0\r\n     110,0       0,0\r\n");
  request.RouteName = "dalej";
  Select(2);  // C1 (0) - C2 (12), terrain c1
  const auto before = RouteTable();
  shell.QueueAnswer(ui::TModalAnswer::No);
  RunFileCommand(P(), request, false, links);
  // Declining the question leaves the table as it was; the two points are not stored first and
  // taken back later.
  EXPECT_EQ(RouteTable(), before);
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->line1, "Dostawienie kolejnych punktów do istniejącej trasy");

  shell.QueueAnswer(ui::TModalAnswer::Yes);
  Select(2);
  RunFileCommand(P(), request, false, links);
  std::vector<std::string> names;
  LocateAux(1, 2, 0, 0);
  for (P().DP->TrasaPom.First(); !P().DP->TrasaPom.Eof(); P().DP->TrasaPom.Next())
    names.push_back(P().DP->TrasaPom.Fields(field::Pkt).AsString());
  // The new names go on from the last node of the route: C2 is stepped to C3 and then to C4.
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
}

TEST_F(NumericRouteFilesTest, TemplateReadsEachProfilesRowRange) {
  std::string file;
  for (int i = 1; i <= 5; ++i)
    file += DefaultLine(std::to_string(i), "T" + std::to_string(i), std::to_string(i * 10) + ",0000", "0,0000",
                        "50,00", "50,00");
  WriteFile("szablon.xyz", file);
  auto window = [](int64_t n, size_t w) { return std::string(w - std::to_string(n).size(), ' ') + std::to_string(n); };
  // The entry asks for route rows 2 to 4 and has 0 for both terrain rows. Its widths follow the
  // template's columns: 8 for the name, 16 for the identifier, then 22, 22, 22 and 24 for the
  // numbers.
  WriteFile("szablon.str", "PKT     ID              OD  DO\r\n" + std::string("W2      Nowy            ") +
                               window(2, 22) + window(4, 22) + window(0, 22) + window(0, 24) + "\r\n");
  std::vector<std::string> appended;
  // Takes the place of the sheet that adds profiles. The rows go into whatever profile is current
  // afterwards, so it has to select one before it returns true.
  links.AppendProfile = [&](std::string_view id, std::string_view pkt) {
    appended.push_back(std::string(id) + "@" + std::string(pkt));
    Select(3);  // the network sheet's new profile, made current
    return true;
  };
  request.RouteName = "szablon";
  Select(1);
  RunBatchTemplate(P(), request, links);
  EXPECT_EQ(appended, std::vector<std::string>{"Nowy@W2"});
  std::vector<std::string> names;
  LocateAux(1, 3, 0, 0);
  for (P().DP->TrasaPom.First(); !P().DP->TrasaPom.Eof(); P().DP->TrasaPom.Next())
    names.push_back(P().DP->TrasaPom.Fields(field::Pkt).AsString());
  // Both ends of the range are included, so three of the five rows are stored. The same request
  // name served for the template and for the route file, which differ only in their extension.
  EXPECT_EQ(names, (std::vector<std::string>{"T2", "T3", "T4"}));

  // A template that is missing is named.
  request.RouteName = "brak";
  shell.ClearCalls();
  RunBatchTemplate(P(), request, links);
  ASSERT_FALSE(shell.Calls().empty());
  EXPECT_EQ(shell.Calls().back().line1, "Brak pliku \"brak.str\" w katalogu roboczym.");
}

}  // namespace

namespace {

TEST(PastedCoordinateLabels, ZIsNeverTheEndOfPZ) {
  using sheets::numeric::ParseCoordinateLabels;
  struct Case {
    const char* line;
    const char* name;
    const char* x;
    const char* y;
    const char* z;
  };
  // A plain search for "Z=" would also hit the end of "PZ=", and the second case would then return
  // W12 as a level. The last case has no blanks at all, so a value has to end where the next label
  // starts.
  const Case cases[] = {
      {"X=100.5 Y=200.25 Z=12.3 PZ=W12", "W12", "100.5", "200.25", "12.3"},
      {"X=100.5 Y=200.25 PZ=W12", "W12", "100.5", "200.25", ""},  // no level: the name stays a name
      {"x=1 y=2 z=3", "", "1", "2", "3"},                          // lower case labels
      {"X=1 Y=2 Z=3 pz=A1", "A1", "1", "2", "3"},
      {"punkt X=7", "", "7", "", ""},  // a missing label leaves it and what follows empty
      {"Y=2 Z=3", "", "", "", ""},
      {"X=1Y=2Z=3PZ=", "", "1", "2", "3"},
  };
  for (const Case& c : cases) {
    const auto p = ParseCoordinateLabels(c.line);
    EXPECT_EQ(p.Name, c.name) << c.line;
    EXPECT_EQ(p.X, c.x) << c.line;
    EXPECT_EQ(p.Y, c.y) << c.line;
    EXPECT_EQ(p.Z, c.z) << c.line;
  }
}

}  // namespace
