// The route polylines of a project as text: the numbers and lines, the file's name, what is read
// from the project's tables, and the file written (or not) in the text output folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "../data/CommaLocale.h"
#include "../data/DataModulesFixture.h"
#include "data/NumberText.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "shell/RoutePolylineExport.h"

namespace {

namespace fs = std::filesystem;
using shell::TPolylineInput;
using shell::TPolylineNode;
using shell::TPolylineProfile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RoutePolylineRule, DecimalsFollowThePrecisionChoiceHeldToItsItems) {
  const std::pair<double, int> cases[] = {
      {0, 2}, {1, 3}, {2, 4}, {0.4, 2}, {1.6, 4}, {7, 4}, {-3, 2}, {kNaN, 2}, {kInf, 2}, {-kInf, 2}, {1e300, 4},
  };
  for (const auto& [precision, decimals] : cases)
    EXPECT_EQ(shell::PolylineDecimals(precision), decimals) << precision;
}

TEST(RoutePolylineRule, NumbersAreWrittenExactlyWithAPointWhateverTheLocale) {
  // Three separate settings could put a comma into a number: the C locale, the global C++ locale
  // and the program's own separator. All three are switched here, so a formatter that consults any
  // of them fails the cases below.
  datatest::CommaLocale comma;  // LC_NUMERIC with "," where the system has such a locale
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet and deletes it, so there is no delete here. The call returns the
  // previous global locale, which is kept for the restore at the end.
  const std::locale was = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const char wasMark = text::DecimalSeparator;
  text::DecimalSeparator = ',';
  // The sign is decided after rounding: -0.001 rounds to zero and loses its minus, while -0.006
  // becomes -0.01 and keeps it. The eleven digits of 5612345.6789 would not survive a stream's
  // default precision of six.
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {5300, 2, "5300.00"},
      {7100.5, 2, "7100.50"},
      {5612345.6789, 4, "5612345.6789"},  // a national grid's coordinate keeps every digit
      {-12.345, 3, "-12.345"},
      {0.126, 2, "0.13"},
      {-0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},  // no minus sign before a zero
      {-0.006, 2, "-0.01"},
      {123456789012.0, 2, "123456789012.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::PolylineNumber(c.value, c.decimals), c.text) << c.value;

  // A node is its name, chainage, X and Y; after the profiles come the precision choice and the
  // flag for geodetic axes. A comma would be ambiguous in the whole line too, since it also parts
  // X from Y.
  const TPolylineInput in{{{"1", {{"A", 0, 5300, 7100.5}}}}, 0, false};
  EXPECT_EQ(shell::FormatRoutePolylines(in).Text, "1 5300.00,7100.50;\r\n");
  // Both settings are process-wide, so tests run later would inherit the comma without these
  // restores.
  text::DecimalSeparator = wasMark;
  std::locale::global(was);
}

TEST(RoutePolylineRule, LinesHoldTheCountAndThePairsInChainageOrder) {
  const TPolylineProfile three{"1", {{"W1", 0, 5300, 7100.5}, {"W2", 20, 5320, 7080.25}, {"W3", 45, 5345.126, 7055}}};
  const TPolylineProfile two{"2", {{"C2", 12, 5312, 7088.5}, {"C1", 0, 5300, 7100.5}}};  // out of order in the table
  const TPolylineProfile none{"3", {}};
  // T0 at chainage 0 must move to the front while T1 and T2, both at 5, stay in table order, so
  // the sort by chainage has to be stable.
  const TPolylineProfile tie{"4", {{"T1", 5, 1, 2}, {"T2", 5, 3, 4}, {"T0", 0, 5, 6}}};
  const struct {
    const char* what;
    TPolylineInput in;
    const char* text;
  } cases[] = {
      {"two profiles, precision 2", {{three, two}, 0, false},
       "3 5300.00,7100.50 5320.00,7080.25 5345.13,7055.00;\r\n2 5300.00,7100.50 5312.00,7088.50;\r\n"},
      {"geodetic axes: Y first", {{two}, 0, true}, "2 7100.50,5300.00 7088.50,5312.00;\r\n"},
      {"precision 3", {{two}, 1, false}, "2 5300.000,7100.500 5312.000,7088.500;\r\n"},
      {"precision 4, geodetic", {{three}, 2, true},
       "3 7100.5000,5300.0000 7080.2500,5320.0000 7055.0000,5345.1260;\r\n"},
      {"a damaged precision", {{two}, 99, false}, "2 5300.0000,7100.5000 5312.0000,7088.5000;\r\n"},
      {"a profile without nodes", {{none, two}, 0, false}, "0;\r\n2 5300.00,7100.50 5312.00,7088.50;\r\n"},
      {"equal chainages keep the table's order", {{tie}, 0, false}, "3 5.00,6.00 1.00,2.00 3.00,4.00;\r\n"},
      {"no profiles", {{}, 0, false}, ""},
  };
  // A line is the node count, a space before each pair, then a semicolon and CRLF. X 5345.126
  // shows the rounding: 5345.13 with two decimals, 5345.1260 with four. A profile without nodes
  // still gets its line, "0;", whereas no profiles at all give an empty text and no refusal.
  for (const auto& c : cases) {
    const shell::TPolylineText out = shell::FormatRoutePolylines(c.in);
    EXPECT_EQ(out.Text, c.text) << c.what;
    EXPECT_EQ(out.Refusal, "") << c.what;
  }
}

TEST(RoutePolylineRule, ANodeWhoseValuesAreNoNumbersRefusesTheWholeFile) {
  const TPolylineProfile good{"1", {{"A1", 0, 1, 2}}};
  // One bad value in each of X, Y and chainage. The chainage is never printed, but it orders the
  // nodes, and NaN has no place in an order.
  const std::vector<TPolylineNode> bad = {{"X1", 0, kNaN, 2}, {"Y1", 0, 1, kInf}, {"M1", kNaN, 1, 2}};
  for (const TPolylineNode& node : bad) {
    // A good profile and a good node B0 come before the bad node, so the empty text shows that
    // nothing already formatted is handed out with a refusal.
    const shell::TPolylineText out = shell::FormatRoutePolylines({{good, {"1.2", {{"B0", 0, 0, 0}, node}}}, 0, false});
    EXPECT_EQ(out.Text, "") << node.Name;
    EXPECT_EQ(out.Refusal, "Profil 1.2, punkt " + node.Name + ": położenie nie jest liczbą.");
  }
}

// Slash, backslash, colon and newline each become an underscore, and a blank id gives way to the
// project's number. Dots may stay inside a longer name, so "../x" becomes ".._x", but ".." alone
// is replaced as a whole.
TEST(RoutePolylineRule, TheFileNameIsOneSafeNameInTheFolder) {
  const struct {
    const char* id;
    int32_t number;
    const char* name;
  } cases[] = {
      {"P1", 1, "P1.txt"},   {"", 2, "2.txt"},         {"   ", 3, "3.txt"},        {"../x", 1, ".._x.txt"},
      {"a/b", 1, "a_b.txt"}, {"..", 1, "_.txt"},       {"a\\b:c", 1, "a_b_c.txt"}, {"Sieć 1", 4, "Sieć 1.txt"},
      {"/", 5, "_.txt"},     {"x\ny", 6, "x_y.txt"},
  };
  for (const auto& c : cases) {
    const std::string name = shell::PolylineFileName(c.id, c.number);
    EXPECT_EQ(name, c.name) << c.id;
    EXPECT_EQ(fs::path(name).filename().string(), name) << c.id;
  }
}

// Over the fixture's projects: project 1 with profiles 1, 1.1, 1.1.2, 2 (and a profile 3 without a
// route added here); every node lies at X = 5300 + chainage, Y = 7100.5 - chainage.
class RoutePolylineExportTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      // The block closes both local cursors and ends the busy state before the program's own
      // tables are refreshed below.
      datatest::Busy busy(P());
      tables::Cursor route("fxNodes"), profiles("fxMore");
      route.SetTable(P().WorkDb(), "Baza3.db");
      profiles.SetTable(P().WorkDb(), "Baza2.db");
      route.Open();
      profiles.Open();
      // N8 is the chainage; N15 and N16 receive X and Y derived from it, so a chainage of 20 gives
      // 5320 and 7080.50 and expected lines can be worked out by hand.
      for (route.First(); !route.Eof(); route.Next()) {
        const double mb = route.FieldByName("N8").AsFloat();
        route.Edit();
        route.FieldByName("N15").SetFloat(5300 + mb);
        route.FieldByName("N16").SetFloat(7100.5 - mb);
        route.Post();
      }
      Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(3)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}});
    }
    P().DM->RefreshProjectTables();
    SelectMain(1, 1, 0, 0);
    out = folder / "DANE";
  }
  void SetProject(int field, const tables::Value& v) {
    tables::Cursor& project = P().DM->Projekty;
    datatest::Busy busy(P());
    project.Edit();
    project.Fields(field).SetValue(v);
    project.Post();
  }
  // The recorded calls pile up over a test, so a test that counts boxes clears them just before
  // the export it examines.
  std::vector<ui::ShellCall> Boxes() {
    std::vector<ui::ShellCall> boxes;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) boxes.push_back(c);
    return boxes;
  }
  fs::path out;
};

TEST_F(RoutePolylineExportTest, TheCurrentProjectsProfilesAreWrittenAsOneLineEach) {
  const char* expected =
      "3 5300.00,7100.50 5320.00,7080.50 5345.00,7055.50;\r\n"
      "2 5300.00,7100.50 5315.00,7085.50;\r\n"
      "2 5300.00,7100.50 5308.00,7092.50;\r\n"
      "2 5300.00,7100.50 5312.00,7088.50;\r\n"
      "0;\r\n";
  // Taken before the export, which has to read through all profiles, so the comparison further
  // down can tell whether the program's own cursor was left where it stood.
  const int32_t profileWas = P().DM->Profile.Fields(data::field::Kolektor).AsInteger();
  const auto path = shell::ExportRoutePolylines(P(), out);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, out / "P1.txt");
  EXPECT_EQ(files::ReadFile(out / "P1.txt"), expected);
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(shell.HintStripText(), "Dane zostały zapisane w pliku: " + (out / "P1.txt").string());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(Boxes().empty());
  // No cursor of the program moved.
  EXPECT_EQ(P().DM->Projekty.Fields(data::field::Projekt).AsInteger(), 1);
  EXPECT_EQ(P().DM->Profile.Fields(data::field::Kolektor).AsInteger(), profileWas);

  // The geodetic axes and the plan's precision "3" change the pairs; the file is replaced.
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  P().DrawingConfig->OptionFloats[25] = 1;
  ASSERT_TRUE(shell::ExportRoutePolylines(P(), out));
  const std::string text = files::ReadFile(out / "P1.txt");
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "3 7100.500,5300.000 7080.500,5320.000 7055.500,5345.000;");

  // The other project's one profile: only its own rows.
  SelectMain(2, 1, 0, 0);
  // The precision is set again after the change of project, while the geodetic box is still
  // checked from the step above, hence Y first and three decimals.
  P().DrawingConfig->OptionFloats[25] = 1;
  ASSERT_TRUE(shell::ExportRoutePolylines(P(), out));
  EXPECT_EQ(files::ReadFile(out / "P2.txt"), "3 7100.500,5300.000 7075.500,5325.000 7060.500,5340.000;\r\n");
}

TEST_F(RoutePolylineExportTest, AnIdThatIsNoSafeNameStaysInTheFolder) {
  const std::pair<const char*, const char*> cases[] = {{"", "1.txt"}, {"../x", ".._x.txt"}, {"a/b", "a_b.txt"}};
  for (const auto& [id, name] : cases) {
    SetProject(data::field::ID, tables::Value(std::string(id)));
    const auto path = shell::ExportRoutePolylines(P(), out);
    ASSERT_TRUE(path) << id;
    EXPECT_EQ(*path, out / name) << id;
    EXPECT_TRUE(fs::is_regular_file(out / name)) << id;
  }
  // From the output folder "../x" would land here, one level up, and "a/b" would need a subfolder
  // "a".
  EXPECT_FALSE(fs::exists(folder / "x.txt"));
  EXPECT_FALSE(fs::exists(out / "a"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(RoutePolylineExportTest, AFailedWriteKeepsThePreviousFileAndSaysSo) {
  fs::create_directories(out);
  // An earlier file with known content makes a lost or half-replaced file visible.
  files::AtomicWriteFile(out / "P1.txt", "old");
  shell.ClearCalls();
  {
    files::StepProbe probe;
    // The first rename fails as if the disk were full. By then the new content may already stand
    // in a temporary file, which is why the folder is listed below: only P1.txt may remain.
    probe.FailAt(files::Step::Rename, 1, ENOSPC);
    EXPECT_FALSE(shell::ExportRoutePolylines(P(), out));
    EXPECT_TRUE(probe.Fired());
  }
  EXPECT_EQ(files::ReadFile(out / "P1.txt"), "old");
  for (const auto& e : fs::directory_iterator(out)) EXPECT_EQ(e.path().filename(), "P1.txt") << "nothing left beside";
  const std::vector<ui::ShellCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Błąd zapisu pliku!");
  EXPECT_EQ(boxes[0].line1, "Dane nie zostały zapisane do pliku: " + (out / "P1.txt").string());
  EXPECT_EQ(boxes[0].line2, "Przyczyna: brak miejsca na dysku.");
  // Searching backwards from position 0 can match only at the start, so this says the hint does
  // not begin with the success message.
  EXPECT_NE(shell.HintStripText().rfind("Dane zostały zapisane", 0), 0u);
  EXPECT_FALSE(P().BusyFlag);

  // A node whose coordinate is no number: nothing is written, and the box names it.
  {
    // The probe's scope has ended, so the refusal below comes from the data alone. The cursor is
    // closed again before the export reads the table.
    datatest::Busy busy(P());
    tables::Cursor route("fxBad");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    ASSERT_TRUE(MoveToTag(route, "W2"));
    route.Edit();
    route.FieldByName("N16").SetFloat(std::numeric_limits<double>::infinity());
    route.Post();
  }
  shell.ClearCalls();
  EXPECT_FALSE(shell::ExportRoutePolylines(P(), out));
  EXPECT_EQ(files::ReadFile(out / "P1.txt"), "old");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].line1, "Profil 1, punkt W2: położenie nie jest liczbą.");
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
