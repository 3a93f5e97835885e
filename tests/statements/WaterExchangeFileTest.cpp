// The ".pro" file for the water-network program: its columns byte for byte against a file made by
// hand, the lines and sizes it holds, what refuses it, its name, and the file written (or not) in
// the text output folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/NumberText.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/text/CodePage.h"
#include "statements/WaterExchangeFile.h"

namespace {

namespace fs = std::filesystem;
using statements::TExchangeInput;
using statements::TExchangeNode;
using statements::TExchangeProfile;

// Sets the program's decimal mark for a scope.
class Mark {
 public:
  // The separator is a global that the formatter reads. The old value is saved in the initialiser
  // list, before the body overwrites it, and the destructor puts it back even when a fatal check
  // leaves the test early.
  explicit Mark(char c) : was_(text::DecimalSeparator) { text::DecimalSeparator = c; }
  ~Mark() { text::DecimalSeparator = was_; }

 private:
  char was_;
};

// The arguments follow the field order of the aggregate below. Most are doubles, so a changed
// order would still compile and silently swap values. Lengths, diameters and walls are in metres;
// the file shows diameters and walls in millimetres.
TExchangeNode N(const char* name, const char* start, double length, double d, double outside, double wall, double sx,
                double sy, double x, double y, double terrain) {
  return {name, start, length, d, outside, wall, sx, sy, x, y, terrain};
}

// The input of tests/fixtures/statements/exchange.pro: segment numbers restarting in each profile,
// a Polish name, names cut to their columns, a segment without a pipe size, a profile of one node.
TExchangeInput GoldenInput() {
  // A node describes the segment that ends at it, so the first node of each profile carries zeros
  // and just supplies a start. The 200 mm pipe comes twice with different outside diameters, 0.225
  // and 0.25, and values such as 42.126 and 99.999 have more decimals than their columns.
  return {{{"1",
            {N("W1", "", 0, 0, 0, 0, 0, 0, 5500123.1234, 7400456.5678, 101.25),
             N("W2", "W1", 35.5, 0.2, 0.225, 0.0109, 5500123.1234, 7400456.5678, 5500150.0, 7400480.25, 100.8),
             N("Łąka1", "W2", 42.126, 0.16, 0.18, 0.0066, 5500150.0, 7400480.25, 5500190.4567, 7400470.0, 99.999)}},
           {"1.1",
            {N("KLMNOPQRS", "", 0, 0, 0, 0, 0, 0, 10, -12.5, 50.0),
             N("ABCDEFGHIJ", "KLMNOPQRS", 8.0, 0.2, 0.25, 0.02, 10, -12.5, 18, -12.5, 49.5),
             N("A3", "ABCDEFGHIJ", 3.333, 0, 0, 0, 18, -12.5, 21.333, -12.5, 49.0)}},
           {"2", {N("Z1", "", 0, 0, 0, 0, 0, 0, 1, 2, 3)}}}};
}

TEST(WaterExchangeFileRule, TheFileMatchesTheOneMadeByHandByteForByte) {
  Mark mark('.');
  const statements::TExchangeText out = statements::FormatWaterExchangeFile(GoldenInput());
  // A refusal comes with an empty text, so stopping here shows the reason instead of a long
  // mismatch.
  ASSERT_EQ(out.Refusal, "");
  const std::string golden = files::ReadFile(fs::path(FIXTURES_DIR) / "statements" / "exchange.pro");
  // The comparison is made in code page 1250, where the five letters of "Łąka1" take five bytes;
  // in UTF-8 they take seven. Padding counted in UTF-8 bytes would shift the columns.
  EXPECT_EQ(text::Utf8ToCp1250(out.Text), golden);
}

TEST(WaterExchangeFileRule, LinesAndSizes) {
  Mark mark('.');
  // This node serves as a start: its terrain of 10 becomes the start level of the segment ending
  // at the next one.
  const TExchangeNode a = N("A", "", 0, 0, 0, 0, 0, 0, 1, 2, 10);
  const TExchangeNode b = N("B", "A", 12, 0.1, 0.11, 0.005, 1, 2, 3, 4, 11);
  // The diameter of 0.1 m appears as 100, and the size line after the asterisk gives 0.11 and
  // 0.005 as 110.00 and 5.00.
  const std::string line =
      "   1               A-B        A        B      12.00  100          1.0000          2.0000      10.00"
      "          3.0000          4.0000      11.00\r\n";
  // At four decimals -0.00001 rounds to zero and would print a minus sign. The start coordinates
  // come from this row, not from the end of the node before it: the line shows 0 and 3, although B
  // ends at 3 and 4.
  TExchangeNode zero = N("C", "B", 5, 0.1, 0.11, 0.005, -0.00001, 3, 5, 6, 12);
  // The diameter of 100.4 mm rounds to 100, a size already listed, so its outside diameter of 0.3
  // adds no line. The segment's name takes its start from the node before, "C", while the start
  // column takes this row's own text, "C_".
  TExchangeNode broken = N("D\n1", "C\t", 5, 0.1004, 0.3, 0.01, 5, 6, 7, 8, 12);
  const struct {
    const char* what;
    TExchangeInput in;
    std::string text;
  } cases[] = {
      {"no profiles: \"*\" alone", {}, "*\r\n"},
      {"profiles of one node or none: \"*\" alone", {{{"1", {a}}, {"2", {}}}}, "*\r\n"},
      {"one segment and its size", {{{"1", {a, b}}}}, line + "*\r\n100 110.00 5.00\r\n"},
      {"a size is listed once, from its first segment", {{{"1", {a, b}}, {"2", {a, N("B", "A", 12, 0.1, 0.2, 0.01, 1, 2, 3, 4, 11)}}}},
       line + line + "*\r\n100 110.00 5.00\r\n"},
      {"no minus sign before a zero; control characters in names as \"_\"", {{{"1", {b, zero, broken}}}},
       "   1               B-C        B        C       5.00  100          0.0000          3.0000      11.00"
       "          5.0000          6.0000      12.00\r\n"
       "   2             C-D_1       C_      D_1       5.00  100          5.0000          6.0000      12.00"
       "          7.0000          8.0000      12.00\r\n*\r\n100 110.00 5.00\r\n"},
  };
  for (const auto& c : cases) {
    const statements::TExchangeText out = statements::FormatWaterExchangeFile(c.in);
    EXPECT_EQ(out.Text, c.text) << c.what;
    EXPECT_EQ(out.Refusal, "") << c.what;
  }
}

// The comma has to reach the segment lines and the size lines alike; the whole-number diameter has
// no mark.
TEST(WaterExchangeFileRule, TheProgramsDecimalMarkIsUsed) {
  Mark mark(',');
  const statements::TExchangeText out = statements::FormatWaterExchangeFile(
      {{{"1", {N("A", "", 0, 0, 0, 0, 0, 0, 1, 2, 10.5), N("B", "A", 12.25, 0.2, 0.225, 0.0109, 1.5, 2, 3, 4, 11)}}}});
  EXPECT_EQ(out.Text,
            "   1               A-B        A        B      12,25  200          1,5000          2,0000      10,50"
            "          3,0000          4,0000      11,00\r\n*\r\n200 225,00 10,90\r\n");
}

// A value that does not fit its column, or is no number, refuses the whole file; the box names
// the profile and the segment.
TEST(WaterExchangeFileRule, AValueThatDoesNotFitItsColumnRefusesTheFile) {
  Mark mark('.');
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The faulty segment sits in the second profile, so the message must name 1.2 and not the first
  // profile. Each case spoils one argument and leaves the others within their columns.
  auto segment = [](double length, double d, double sx, double y, double terrain, double outside = 0.2) {
    return TExchangeInput{{{"1", {N("A", "", 0, 0, 0, 0, 0, 0, 1, 2, 10)}},
                           {"1.2", {N("P1", "", 0, 0, 0, 0, 0, 0, 1, 2, 10),
                                    N("P2", "P1", length, d, outside, 0.01, sx, 2, 3, y, terrain)}}}};
  };
  const std::string where = "Profil 1.2, odcinek P1-P2: ";
  // The limits follow from the widths of the columns: 1e6 prints as 1000000.00, ten characters
  // where nine fit; 10 m is 10000 mm where four digits fit. A minus sign takes up a place too, so
  // -1e8 is too wide. Infinity is refused as no number, not as too wide.
  const struct {
    const char* what;
    TExchangeInput in;
    std::string refusal;
  } cases[] = {
      {"a length of 1000 km", segment(1e6, 0.2, 1, 4, 11), where + "długość nie mieści się w kolumnie pliku."},
      {"a length that is no number", segment(kNaN, 0.2, 1, 4, 11), where + "długość nie jest liczbą."},
      {"a diameter of 10 m", segment(12, 10, 1, 4, 11), where + "średnica nie mieści się w kolumnie pliku."},
      {"a diameter that is no number", segment(12, kInf, 1, 4, 11), where + "średnica nie jest liczbą."},
      {"a coordinate of 1e8", segment(12, 0.2, 1e8, 4, 11), where + "X początku nie mieści się w kolumnie pliku."},
      {"a negative coordinate wider than its column", segment(12, 0.2, 1, -1e8, 11),
       where + "Y końca nie mieści się w kolumnie pliku."},
      {"a terrain level of 1e6 m", segment(12, 0.2, 1, 4, 1e6), where + "teren końca nie mieści się w kolumnie pliku."},
      {"an outside diameter that is no number", segment(12, 0.2, 1, 4, 11, kNaN),
       where + "średnica zewnętrzna nie jest liczbą."},
  };
  for (const auto& c : cases) {
    const statements::TExchangeText out = statements::FormatWaterExchangeFile(c.in);
    // Nothing is returned of the lines that came before the faulty value, so a caller cannot write
    // half a file.
    EXPECT_EQ(out.Text, "") << c.what;
    EXPECT_EQ(out.Refusal, c.refusal) << c.what;
  }
  // The largest values that fit are written whole.
  const statements::TExchangeText big = statements::FormatWaterExchangeFile(segment(999999.99, 9.999, 99999999.9999, -9999999.9999, -99999.99));
  EXPECT_EQ(big.Refusal, "");
  // The number fills its column here, and a space still parts it from the diameter.
  EXPECT_NE(big.Text.find(" 999999.99 9999   99999999.9999"), std::string::npos) << big.Text;
  EXPECT_NE(big.Text.find("  -9999999.9999  -99999.99\r\n"), std::string::npos) << big.Text;

  // A 10,000th segment in one profile has no number that fits.
  TExchangeInput many{{{"3", {}}}};
  // The loop adds 10001 nodes, which make 10000 segments, one more than four digits can number.
  // Taking one node away leaves 9999, which fit.
  for (int i = 0; i <= 10000; ++i) many.Profiles[0].Nodes.push_back(N("S", "S", 1, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(statements::FormatWaterExchangeFile(many).Refusal,
            "Profil 3, odcinek S-S: numer odcinka nie mieści się w kolumnie pliku.");
  many.Profiles[0].Nodes.pop_back();
  EXPECT_EQ(statements::FormatWaterExchangeFile(many).Refusal, "");
}

// A blank ID falls back on the project's number. Separators and control characters become
// underscores, and ".." may not stay as it is, since it would name the parent folder.
TEST(WaterExchangeFileRule, TheFileNameIsOneSafeNameInTheFolder) {
  const struct {
    const char* id;
    int32_t number;
    const char* name;
  } cases[] = {
      {"P1", 1, "P1.pro"},     {"", 2, "Projekt2.pro"}, {"   ", 3, "Projekt3.pro"}, {"../x", 1, ".._x.pro"},
      {"a/b", 1, "a_b.pro"},   {"..", 1, "_.pro"},      {"Sieć 1", 4, "Sieć 1.pro"},  {"x\ny", 6, "x_y.pro"},
  };
  for (const auto& c : cases) {
    const std::string name = statements::WaterExchangeFileName(c.id, c.number);
    EXPECT_EQ(name, c.name) << c.id;
    // The name must equal its own last path component, which shows that no folder part is left in
    // it.
    EXPECT_EQ(fs::path(name).filename().string(), name) << c.id;
  }
}

// Over the fixture's projects: project 1 "P1" with profiles 1, 1.1, 1.1.2, 2 (nodes only counted),
// project 2 "P2" with profile 1; every node gets plan coordinates, a design terrain and a pipe.
class WaterExchangeExportTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      datatest::Busy busy(P());
      tables::Cursor route("fxNodes");
      route.SetTable(P().WorkDb(), "Baza3.db");
      route.Open();
      // The values are derived from the chainage so that the expected lines can be worked out: W2
      // at 20 m gets 5300 + 20 = 5320, 7100.5 - 20 = 7080.5 and a terrain of 100 + 2 = 102. The
      // length is the chainage itself, not the distance from the node before.
      for (route.First(); !route.Eof(); route.Next()) {
        const double mb = route.FieldByName("N8").AsFloat();
        route.Edit();
        route.FieldByName("N15").SetFloat(5300 + mb);
        route.FieldByName("N16").SetFloat(7100.5 - mb);
        route.FieldByName("N18").SetFloat(100 + mb / 10);
        route.FieldByName("N12").SetFloat(mb);
        route.Fields(data::derived::OtherEnd(data::derived::Dn)).SetFloat(0.2);
        route.Fields(data::derived::OtherEnd(data::derived::RC1)).SetFloat(0.225);
        route.Fields(data::derived::OtherEnd(data::derived::RC2)).SetFloat(0.0109);
        route.Post();
      }
    }
    P().DM->RefreshProjectTables();
    // The export takes the current project, so the selection decides which one is written.
    SelectMain(1, 1, 0, 0);
    out = folder / "DANE";
  }
  std::vector<ui::ShellCall> Boxes() {
    std::vector<ui::ShellCall> boxes;
    // Boxes are gathered from the shell's calls since they were last cleared, so a test that
    // counts them clears the calls before each export.
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) boxes.push_back(c);
    return boxes;
  }
  void SetId(const std::string& id) {
    tables::Cursor& project = P().DM->Projekty;
    datatest::Busy busy(P());
    project.Edit();
    project.Fields(data::field::ID).SetString(id);
    project.Post();
  }
  fs::path out;
  // As a member, the mark holds through SetUp and the whole test.
  Mark mark{'.'};
};

TEST_F(WaterExchangeExportTest, TheCurrentProjectIsWrittenInCodePage1250) {
  SetId("Sieć");
  const auto path = statements::ExportWaterNetworkFile(P(), out);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, out / "Sieć.pro");
  const std::string bytes = files::ReadFile(*path);
  const std::string text = text::Cp1250ToUtf8(bytes);
  // Reading and formatting again must give the same bytes, so the export adds nothing to the text
  // but the change of code page.
  EXPECT_EQ(bytes, text::Utf8ToCp1250(statements::FormatWaterExchangeFile(statements::ReadWaterExchangeInput(P())).Text));
  // Profile 1: W1-W2, W2-W3; 1.1: A1-A2; 1.1.2: B1-B2; 2: C1-C2; then one size.
  std::vector<std::string> lines;
  // A last piece without a line end would be dropped here; the comparison of bytes above covers
  // it.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 7u) << text;
  EXPECT_EQ(lines[0],
            "   1             W1-W2                W2      20.00  200          0.0000"
            "          0.0000     100.00       5320.0000       7080.5000     102.00")
      << "the segment's start (OPkt, OX, OY) as its row holds it: not linked here";
  // The number goes on to 2 within a profile and restarts at 1 in the next, as the line below
  // shows.
  EXPECT_EQ(lines[1].substr(0, 42), "   2             W2-W3                W3  ");
  EXPECT_EQ(lines[2].substr(0, 23), "   1             A1-A2 ");
  EXPECT_EQ(lines[5], "*");
  EXPECT_EQ(lines[6], "200 225.00 10.90");
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(shell.HintStripText(), "Plik dla programu HYLO:   " + (out / "Sieć.pro").string());
  EXPECT_TRUE(Boxes().empty());
  // The busy flag must be released and the current project left where it was, or the window would
  // stay blocked or show another project.
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(P().DM->Projekty.Fields(data::field::Projekt).AsInteger(), 1);

  // An ID that is no safe name stays in the folder; a blank one names the project's number.
  for (const auto& [id, name] : {std::pair{"../x", ".._x.pro"}, std::pair{"", "Projekt1.pro"}}) {
    SetId(id);
    const auto written = statements::ExportWaterNetworkFile(P(), out);
    ASSERT_TRUE(written) << id;
    EXPECT_EQ(*written, out / name);
  }
  // Had the ID been used as a path, "../x" would have landed here, one level above the output
  // folder.
  EXPECT_FALSE(fs::exists(folder / "x.pro"));
}

TEST_F(WaterExchangeExportTest, AFailedWriteOrARefusalKeepsThePreviousFileAndSaysSo) {
  fs::create_directories(out);
  // The earlier content is the yardstick for both halves of the test: neither a failed write nor a
  // refusal may touch it.
  files::AtomicWriteFile(out / "P1.pro", "old");
  shell.ClearCalls();
  {
    files::StepProbe probe;
    // The failure is set at the rename, after the new content has been written beside the old
    // file. This is the latest point at which the previous file can still survive, and the one
    // that could leave a temporary file behind.
    probe.FailAt(files::Step::Rename, 1, ENOSPC);
    EXPECT_FALSE(statements::ExportWaterNetworkFile(P(), out));
    // Confirms that the export got as far as the rename, and did not fail earlier for another
    // reason.
    EXPECT_TRUE(probe.Fired());
  }
  EXPECT_EQ(files::ReadFile(out / "P1.pro"), "old");
  for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(e.path().filename(), "P1.pro") << "nothing left beside";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Błąd zapisu pliku!");
  EXPECT_EQ(Boxes()[0].line1, "Dane nie zostały zapisane do pliku: " + (out / "P1.pro").string());
  EXPECT_EQ(Boxes()[0].line2, "Przyczyna: brak miejsca na dysku.");
  // The hint that reports success must not appear after a failure; rfind from position 0 tests
  // just the start of the text.
  EXPECT_NE(shell.HintStripText().rfind("Plik dla programu HYLO", 0), 0u);
  EXPECT_FALSE(P().BusyFlag);

  {
    datatest::Busy busy(P());
    tables::Cursor route("fxBad");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    ASSERT_TRUE(MoveToTag(route, "W3"));
    route.Edit();
    // The length at W3 belongs to the segment W2-W3, which is the one the box names.
    route.FieldByName("N12").SetFloat(std::numeric_limits<double>::infinity());
    route.Post();
  }
  shell.ClearCalls();
  EXPECT_FALSE(statements::ExportWaterNetworkFile(P(), out));
  EXPECT_EQ(files::ReadFile(out / "P1.pro"), "old");
  ASSERT_EQ(Boxes().size(), 1u);
  // A refusal has its own caption and names the segment, where a failed write names the file and
  // the cause.
  EXPECT_EQ(Boxes()[0].caption, "Uwaga !");
  EXPECT_EQ(Boxes()[0].line1, "Profil 1, odcinek W2-W3: długość nie jest liczbą.");
  EXPECT_EQ(Boxes()[0].line2, "Plik dla programu HYLO nie został zapisany.");
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
