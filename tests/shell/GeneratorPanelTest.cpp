// The generator settings panel: the controls each format and sheet leave enabled, the settings it
// stores (each edit one action), the section mode put back for formats without hatching, the scale
// labels, the explicit profile list and its pick list, the file name kept to a bare name, and the
// settings reaching the next drawing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../drawing/DriverFixture.h"
#include "../drawing/PreviewSheets.h"
#include "cad/OutputFormat.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"
#include "shell/GeneratorPanel.h"

namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using shell::GeneratorDock;
using ui::ShellCall;

const auto& G = ctl::FormGDR;

// ---- rules of their inputs alone

TEST(GeneratorPanelRules, LinetypeScaleAndOsModeTexts) {
  // The scale is kept in hundredths: "2.5" and "2,5" both give 250. The sign is dropped and the
  // rest rounded, so "-1.234" gives 123 and "0.004" gives 0. Text that is no number, is not finite
  // or is too big for the result gives no value at all, which differs from a typed 0.
  const struct {
    const char* text;
    std::optional<int> g7;
  } scales[] = {
      {"2", 200},       {"2.5", 250},  {"2,5", 250},  {" 3 ", 300}, {"-1.234", 123}, {"0", 0},
      {"0.004", 0},     {"", {}},      {"abc", {}},   {"2x", {}},   {"1e20", {}},    {"nan", {}},
  };
  for (const auto& c : scales) EXPECT_EQ(shell::LinetypeScaleOf(c.text), c.g7) << '"' << c.text << '"';
  // Whole numbers only, with one sign at most, which is then dropped: "-37" gives 37, while "--3"
  // and "1.5" give nothing. Eleven nines don't fit an int and are refused, not cut.
  const struct {
    const char* text;
    std::optional<int> g8;
  } modes[] = {
      {"16383", 16383}, {"-37", 37}, {" 5 ", 5}, {"0", 0},       {"1.5", {}},
      {"--3", {}},      {"-", {}},   {"", {}},   {"99999999999", {}}, {"12a", {}},
  };
  for (const auto& c : modes) EXPECT_EQ(shell::OsModeOf(c.text), c.g8) << '"' << c.text << '"';
}

TEST(GeneratorPanelRules, ScaleLabelByScreenScaleAndOutputScale) {
  // The first number is an index into the screen scales, 0 for 1:100, 4 for 1:1000, 7 for 1:10000,
  // and an index out of range counts as 1:1000. Output 0 draws at 1:1000, 1 at 1:1, and the others
  // keep the screen scale. The note goes with the labels that show a conversion, so 1:1000 to
  // 1:1000 has none.
  const struct {
    int screen, output;
    const char* label;
    bool note;
  } cases[] = {
      {4, 0, "(zgodnie z DXF)", false},
      {-1, 0, "(zgodnie z DXF)", false},  // no choice counts as 1:1000
      {0, 0, "Skala 1 :  100  =>  1 :  1000", true},
      {7, 0, "Skala 1 :  10000  =>  1 :  1000", true},
      {2, 1, "Skala 1 :  250  =>  1 : 1", true},
      {4, 1, "Skala 1 :  1000  =>  1 : 1", true},
      {5, 2, "Skala 1 :  2000", false},
      {9, 2, "Skala 1 :  1000", false},
      {3, -1, "Skala 1 :  500", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::PlanScaleLabel(c.screen, c.output), c.label) << c.screen << " " << c.output;
    EXPECT_EQ(shell::PlanScaleNoteVisible(c.screen, c.output), c.note) << c.screen << " " << c.output;
  }
}

TEST(GeneratorPanelRules, ExplicitListPicks) {
  using O = shell::ExplicitListPick::Outcome;
  // Both lists sit at the edge of the 50 characters: 48 plus ",4" is 50 and is stored, 48 plus
  // ",40" is 51 and is refused. The size checks below guard the rows against a miscounted edit.
  const std::string base = "1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,35";  // 48 characters
  const std::string fifty = "1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,3-36";
  ASSERT_EQ(base.size(), 48u);
  ASSERT_EQ(fifty.size(), 50u);
  // A number is joined with a comma, except after a trailing "-", where it closes the range: "3-"
  // and 7 give "3-7". Duplicates are found by comparing whole items between commas, so 1 is not
  // found in "12", nor 3 in the range "3-7". A refused pick returns the list unchanged.
  const struct {
    std::string list, number;
    O outcome;
    std::string result;
  } cases[] = {
      {"", "7", O::Stored, "7"},
      {"3", "7", O::Stored, "3,7"},
      {"3-", "7", O::Stored, "3-7"},
      {"12", "1", O::Stored, "12,1"},  // a number inside another is no duplicate
      {"3-7", "3", O::Stored, "3-7,3"},
      {"7,9", "7", O::Duplicate, "7,9"},      // first
      {"3,7,9", "7", O::Duplicate, "3,7,9"},  // middle
      {"3,9,7", "7", O::Duplicate, "3,9,7"},  // last
      {"1,12", "12", O::Duplicate, "1,12"},
      {base, "4", O::Stored, base + ",4"},  // exactly 50
      {base, "40", O::TooLong, base},
      {fifty, "4", O::TooLong, fifty},
  };
  for (const auto& c : cases) {
    const auto pick = shell::AddToExplicitList(c.list, c.number);
    EXPECT_EQ(pick.Result, c.outcome) << c.list << " + " << c.number;
    EXPECT_EQ(pick.List, c.result) << c.list << " + " << c.number;
  }
  // The number is padded to eight columns and the name follows, so "12" gets six spaces. A longer
  // number is not cut, and then no space is left before the name. PickedNumber reads the number
  // back from such an item.
  EXPECT_EQ(shell::ProfileListItem(12, "K1.2"), "12      K1.2");
  EXPECT_EQ(shell::ProfileListItem(123456789, "X"), "123456789X");
  EXPECT_EQ(shell::PickedNumber("12      K1.2"), "12");
}

TEST(GeneratorPanelRules, OnlyBareDrawingFileNames) {
  // Device names are refused in either case and also with an extension, as "NUL.txt", but only as
  // whole names: "com10" and "console" pass. A dot is fine inside a name and refused at its start
  // or end.
  const struct {
    const char* name;
    bool bare;
  } cases[] = {
      {"Rysunek", true}, {"Profil A", true}, {"sieć-2.v1", true}, {"Żółw_1", true},
      {"../x", false},   {"a/b", false},     {"/etc/x", false},   {"C:\\x", false},  {"C:x", false},
      {"x\ny", false},   {"x\ty", false},    {"..", false},       {".", false},      {".ukryty", false},
      {"x.", false},     {"x ", false},      {" x", false},       {"a*b", false},    {"a?b", false},
      {"a\"b", false},   {"a<b>", false},    {"a|b", false},      {"con", false},    {"NUL.txt", false},
      {"com1", false},   {"lpt9", false},    {"com10", true},     {"console", true}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cad::IsBareDrawingFileName(c.name), c.bare) << '"' << c.name << '"';
  EXPECT_FALSE(cad::IsBareDrawingFileName(std::string(241, 'a')));
}

// ---- the panel over the program's tables

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps the line ends as written. A file that can't be opened reads as empty text,
  // so callers check for that before they search it.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GeneratorPanelTest : public drawingtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    drawings = folder / "RYSUNEK";
    fs::create_directories(drawings / "BLOKI");
    MakeProject();
    // Profiles 1.0.0, 1.1.0, 1.1.1 and 2.0.0 get the numbers 1, 2, 3 and 7. The gap lets the tests
    // tell a profile's number from its position in the pick list.
    AddStraight(1, 0, 0, 1, 30);
    AddStraight(1, 1, 0, 2, 20);
    AddStraight(1, 1, 1, 3, 20);
    AddStraight(2, 0, 0, 7, 30);
    Select(1, 1, 1, 0);  // profile 1.1.0
    // Both previews shown and drawn for real: a regeneration counts when its repaint shows a drawing.
    ShowProfileView();
    UI().SetChecked(ctl::PlanView.Showing, true);
    // Each note adds one to the counter of its own sheet. The counters are never cleared by the
    // fixture later, so a test that wants the effect of one step sets them to zero itself.
    drawingtest::NoteRepaints(P().Controls, profileView, planView, [this](const std::string& s) {
      profileRegenerations += s == "profile";
      planRegenerations += s == "plan";
    });
    EndTestAction();  // each handler is an action of its own
    logic = std::make_unique<shell::TFormGDR>(P());
  }
  void TearDown() override {
    // The panel is built on the program, so it goes before the base fixture takes the program
    // down.
    logic.reset();
    std::error_code ec;
    // Leaves whatever folder is current before the base teardown. The error code form doesn't
    // throw, so a failure here can't skip that teardown.
    fs::current_path(fs::temp_directory_path(), ec);
    DriverFixture::TearDown();
  }
  int Config(const char* field) { return static_cast<int>(P().DMC->Config.FieldByName(field).AsInteger()); }
  std::string ConfigText(const char* field) { return P().DMC->Config.FieldByName(field).AsString(); }
  std::string ExplicitList() { return P().DM->Projekty.Fields(data::field::Ozn2).AsString(); }
  // Returns copies in a temporary vector, so a box taken from it with back() has to be copied; a
  // reference to it would dangle.
  std::vector<ShellCall> Boxes() const {
    std::vector<ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }
  // A running total. Tests take it before and after a step and compare the difference, which tells
  // how many actions stored something.
  uint64_t SettingsCommits() { return P().ConfigDb().Commits(); }

  std::unique_ptr<shell::TFormGDR> logic;
  shell::TFormGDR& panel() { return *logic; }
  fs::path drawings;
  int profileRegenerations = 0;
  int planRegenerations = 0;
};

TEST_F(GeneratorPanelTest, ControlStatesPerFormatAndSheet) {
  using F = TOutputFormat;
  using D = GeneratorDock;
  // The section mode needs a script format and a sheet other than the plan. Hatch layer and
  // density need Scr1 as well, which is also the one format with a third section item. The script
  // options follow the format alone, whatever the dock, and Cdl leaves all five off.
  const struct {
    F format;
    D dock;
    bool sections, hatchLayer, density, variant, script;
    int sectionItems;
  } cases[] = {
      {F::Scr1, D::Profile, true, true, true, true, true, 3},
      {F::Scr2, D::Profile, true, false, false, true, true, 2},
      {F::Scr3, D::Profile, true, false, false, true, true, 2},
      {F::Mst, D::Profile, false, false, false, true, false, 2},
      {F::Dxf, D::Profile, false, false, false, true, false, 2},
      {F::Cdl, D::Profile, false, false, false, false, false, 2},
      {F::Scr1, D::Plan, false, false, false, true, true, 3},
      {F::Cdl, D::Plan, false, false, false, false, false, 2},
      {F::Scr1, D::Undocked, true, true, true, true, true, 3},
      {F::Dxf, D::Undocked, false, false, false, true, false, 2},
  };
  ui::Controls& ui = UI();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << int(c.format) << " dock " << int(c.dock));
    panel().Dock(c.dock);
    panel().DBFormatChange(static_cast<int>(c.format));
    // The format is stored as its number in the enumeration, the same value the control hands
    // over.
    EXPECT_EQ(Config("R1"), static_cast<int>(c.format));
    EXPECT_EQ(ui.Enabled(G.DBRodzKresk), c.sections);
    EXPECT_EQ(ui.Enabled(G.DBWarstwyKresk), c.hatchLayer);
    EXPECT_EQ(ui.Enabled(G.DBSkalaKresk), c.density);
    EXPECT_EQ(ui.Enabled(G.RGWersja), c.variant);
    for (const ui::ControlId& id : {G.CBErase, G.CBUCSWorld, G.EditLTscale, G.EditOSMOde, G.Label2, G.Label7})
      EXPECT_EQ(ui.Enabled(id), c.script) << id.Name;
    EXPECT_EQ(shell::SectionModeItems(c.sectionItems == 3).size(), size_t(c.sectionItems));
    const std::string items = ui.Text(G.DBRodzKresk);
    // The item "kreskowane" is the third one, so finding it in the control's text shows that the
    // list was really refilled for the format and not merely computed.
    EXPECT_EQ(items.find("kreskowane") != std::string::npos, c.sectionItems == 3) << items;
    EXPECT_EQ(ui.Visible(G.PanelPlan), c.dock == D::Plan);
    EXPECT_TRUE(ui.Visible(G.PanelGenerator));
    // The rule function is asked directly too, so the panel's controls and the rule can't drift
    // apart unnoticed.
    const auto s = shell::GeneratorControlStatesFor(c.format, c.dock);
    EXPECT_EQ(s.SectionMode, c.sections);
    EXPECT_EQ(s.ScriptOptions, c.script);
  }
  // The sheet's "Generator" button follows the panel: docking elsewhere releases the first sheet's.
  panel().Dock(D::Profile);
  EXPECT_TRUE(ui.Checked(ctl::ProfileView.SBGenerator));
  panel().Dock(D::Plan);
  EXPECT_FALSE(ui.Checked(ctl::ProfileView.SBGenerator));
  EXPECT_TRUE(ui.Checked(ctl::PlanView.SBGenerator));
  panel().FormClose();
  EXPECT_FALSE(ui.Checked(ctl::PlanView.SBGenerator));
  EXPECT_FALSE(ui.Visible(G.PanelGenerator));
}

TEST_F(GeneratorPanelTest, CadProgramLabelFollowsFormatAndVariant) {
  // The variant changes the label within one format: Scr1 is AutoCAD or ZWCAD, Dxf is DXF 2000 or
  // DXF R12.
  const struct {
    TOutputFormat format;
    int variant;
    const char* label;
  } cases[] = {
      {TOutputFormat::Scr1, 0, "AutoCAD"}, {TOutputFormat::Scr1, 1, "ZWCAD"},
      {TOutputFormat::Scr2, 1, "BricsCAD"}, {TOutputFormat::Scr3, 0, "(w przygotowaniu)"},
      {TOutputFormat::Mst, 1, "MicroStation (Brovik)"}, {TOutputFormat::Dxf, 1, "DXF R12"},
      {TOutputFormat::Dxf, 0, "DXF 2000"}, {TOutputFormat::Cdl, 0, "MegaCAD"},
  };
  panel().Dock(GeneratorDock::Profile);
  for (const auto& c : cases) {
    panel().DBFormatChange(static_cast<int>(c.format));
    panel().RGWersjaClick(c.variant);
    EXPECT_EQ(UI().Text(G.LabelCAD), c.label);
    EXPECT_EQ(Config("R2"), c.variant);
  }
  // The folder shown by format.
  SetConfig("Path4", computetest::Str("/mst"));
  SetConfig("Path5", computetest::Str("/scr"));
  SetConfig("Path10", computetest::Str(""));
  // Mst shows the folder of Path4, the script formats and Dxf share Path5, and Cdl has Path10. The
  // label is refreshed by the format change, so the fields have to be set before it.
  for (const auto& [format, folderText] : {std::pair{TOutputFormat::Mst, "/mst"}, {TOutputFormat::Dxf, "/scr"},
                                           {TOutputFormat::Scr2, "/scr"}, {TOutputFormat::Cdl, "---"}}) {
    panel().DBFormatChange(static_cast<int>(format));
    EXPECT_EQ(UI().Text(G.LblPath), folderText);
  }
}

TEST_F(GeneratorPanelTest, HatchedSectionsFallBackToFilledForOtherFormats) {
  const struct {
    TOutputFormat to;
    int before, after;
  } cases[] = {
      {TOutputFormat::Dxf, 2, 1},  {TOutputFormat::Scr2, 2, 1}, {TOutputFormat::Mst, 2, 1},
      {TOutputFormat::Cdl, 2, 1},  {TOutputFormat::Scr1, 2, 2}, {TOutputFormat::Dxf, 0, 0},
  };
  panel().Dock(GeneratorDock::Profile);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.to));
    // Format 0 is Scr1, the one that offers mode 2. Without going back to it, the next row could
    // not store its starting mode after a row that ended in another format.
    panel().DBFormatChange(0);
    panel().DBRodzKreskChange(c.before);
    ASSERT_EQ(Config("R4"), c.before);
    const uint64_t commits = SettingsCommits();
    panel().DBFormatChange(static_cast<int>(c.to));
    EXPECT_EQ(Config("R4"), c.after);
    EXPECT_EQ(UI().ItemIndex(G.DBRodzKresk), c.after);
    // Changing the format and putting the section mode back must land in one commit, so that no
    // state with a hatched mode and a format without hatching is ever stored between them.
    // Choosing Scr1 again changes nothing and commits nothing.
    EXPECT_EQ(SettingsCommits() - commits, c.to == TOutputFormat::Scr1 ? 0u : 1u) << "format and sections: one action";
  }
  // Without the third item it cannot be picked.
  panel().DBFormatChange(static_cast<int>(TOutputFormat::Dxf));
  panel().DBRodzKreskChange(2);
  // The last row of the table left the mode at 0, and a pick of the missing third item leaves it
  // there.
  EXPECT_EQ(Config("R4"), 0);
}

TEST_F(GeneratorPanelTest, StartupFillAndTypedScriptSettings) {
  // The values are written straight to the settings, behind the panel's back, so what the controls
  // show afterwards comes from FillAtStartup. G8 is null and must show the default 16383, and the
  // 3 in G10 must count as checked like any value other than 0.
  SetConfig("G7", int64_t(250));
  SetConfig("G8", tables::Value());
  SetConfig("R2", int64_t(1));
  SetConfig("G5", int64_t(0));
  SetConfig("G10", int64_t(3));
  panel().FillAtStartup();
  EXPECT_EQ(UI().Text(G.EditLTscale), "2.50");
  EXPECT_EQ(UI().Text(G.EditOSMOde), "16383");
  EXPECT_EQ(UI().ItemIndex(G.RGWersja), 1);
  EXPECT_FALSE(UI().Checked(G.CBErase));
  EXPECT_TRUE(UI().Checked(G.CBNazwaProjektu));
  EXPECT_EQ(UI().Text(G.LblPath), "---");
  EXPECT_FALSE(UI().Visible(G.PanelGenerator));

  uint64_t commits = SettingsCommits();
  // The comma is read as a decimal point, the sign is dropped and 345.6 hundredths are rounded to
  // 346. Cutting the fraction off would give 345.
  panel().EditLTscaleChange("-3,456");
  EXPECT_EQ(Config("G7"), 346);
  panel().EditOSMOdeChange("-512");
  EXPECT_EQ(Config("G8"), 512);
  EXPECT_EQ(SettingsCommits() - commits, 2u) << "each edit is an action of its own";
  commits = SettingsCommits();
  panel().EditLTscaleChange(",");  // half typed: nothing stored
  panel().EditOSMOdeChange("-");
  EXPECT_EQ(Config("G7"), 346);
  EXPECT_EQ(Config("G8"), 512);
  EXPECT_EQ(SettingsCommits(), commits);
  EXPECT_EQ(UI().Text(G.EditLTscale), ",") << "the edit keeps what was typed";

  panel().CBEraseClick(true);
  EXPECT_EQ(Config("G5"), 1);
  panel().CBEraseClick(false);
  EXPECT_EQ(Config("G5"), 0);
  const auto& calls = shell.Calls();
  ASSERT_FALSE(calls.empty());
  // The warning belongs to switching the option off, and it has to be the last call recorded, so
  // the check stands right after that click.
  EXPECT_EQ(calls.back().kind, ShellCall::Kind::ShowHintStrip);
  EXPECT_EQ(calls.back().hintKind, ui::kHintWarning);
  EXPECT_NE(calls.back().line1.find("Wyłączenie tej opcji"), std::string::npos);
  panel().CBUCSWorldClick(false);
  panel().CBWersjaPLClick(true);
  EXPECT_EQ(Config("G6"), 0);
  EXPECT_EQ(Config("G9"), 1);
  panel().CBNazwaProjektuClick(false);
  EXPECT_EQ(Config("G10"), 0);
  // The counter has been running since SetUp, so all the edits above together redraw the profile
  // preview just once. The linetype scale, the OSMODE value and the other script switches must not
  // cost a redraw.
  EXPECT_EQ(profileRegenerations, 1);
}

TEST_F(GeneratorPanelTest, ATypedPathIsRefusedAndTheNameKept) {
  ASSERT_TRUE(panel().Edit1Change("Sieć A"));
  EXPECT_EQ(ConfigText("Txt4"), "Sieć A");
  // The last name has nothing wrong but its 51 letters; the others break the rules for characters
  // and reserved names.
  const std::vector<std::string> refused{"../x", "a/b", "/etc/x", "C:\\x", "x\ny", "..", "NUL", std::string(51, 'a')};
  for (const std::string& bad : refused) {
    SCOPED_TRACE(bad);
    const size_t boxes = Boxes().size();
    // The handler runs when the control already holds the new text. Setting it here makes the
    // check below prove that the old name is really put back on screen.
    UI().SetText(G.Edit1, bad);  // as the window leaves it
    EXPECT_FALSE(panel().Edit1Change(bad));
    EXPECT_EQ(ConfigText("Txt4"), "Sieć A");
    EXPECT_EQ(UI().Text(G.Edit1), "Sieć A");
    ASSERT_EQ(Boxes().size(), boxes + 1);
    const ShellCall box = Boxes().back();
    EXPECT_EQ(box.caption, "Uwaga!");
    EXPECT_NE(box.line1.find("Niedozwolona nazwa pliku rysunku"), std::string::npos);
    EXPECT_EQ(box.line1.find('\n'), std::string::npos) << "a line break is shown, not kept";
  }
  EXPECT_TRUE(panel().Edit1Change(""));
  EXPECT_EQ(ConfigText("Txt4"), "") << "empty stands for the default name";
}

TEST_F(GeneratorPanelTest, AStoredBadNameIsRefusedWhereItIsJoined) {
  // Written straight to the settings, past the check in Edit1Change. The name is therefore checked
  // again where the path is built, and the run ends with SilentAbort after telling the user.
  SetConfig("Txt4", computetest::Str("../poza"));
  EXPECT_THROW(drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2),
               tables::SilentAbort);
  // Joined to RYSUNEK, the ".." would climb to the data folder, which is where a file would turn
  // up if the name were used.
  EXPECT_FALSE(fs::exists(folder / "poza.dxf"));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().line1.find("../poza"), std::string::npos);
  // The abort has to leave nothing half done: the wait notice is taken down and the output is
  // closed.
  EXPECT_FALSE(shell.WaitNoticeShown());
  EXPECT_FALSE(output.IsOpen());
}

TEST_F(GeneratorPanelTest, SettingsReachTheNextRun) {
  panel().Dock(GeneratorDock::Profile);
  panel().DBFormatChange(static_cast<int>(TOutputFormat::Scr2));
  panel().RGWersjaClick(1);
  panel().EditLTscaleChange("3.5");
  panel().EditOSMOdeChange("-33");
  ASSERT_TRUE(panel().Edit1Change("Sieć A"));
  panel().CBUCSWorldClick(true);
  int runs = 0;
  // The panel doesn't draw by itself. Its button calls whichever run function the program has set,
  // so the test supplies one that draws.
  panel().RunF4 = [&] {
    ++runs;
    drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  };
  panel().SBRysujClick();
  EXPECT_EQ(runs, 1);
  const std::string scr = ReadAll(drawings / "Sieć A.scr");
  ASSERT_FALSE(scr.empty());
  // The scale is stored as 350 and written with two decimals, and "-33" arrives as 33, so the
  // script shows the stored values and not the typed text.
  EXPECT_NE(scr.find("_ltscale 3.50 "), std::string::npos);
  EXPECT_NE(scr.find("_osmode 33"), std::string::npos);
  // Index 1 of the variant radio group becomes variant B in the settings of the run.
  EXPECT_EQ(output.Settings.Variant, cad::TOutputVariant::B);

  // MST B: another extension, the same name.
  panel().DBFormatChange(static_cast<int>(TOutputFormat::Mst));
  // The variant stays stored when the format changes, so this run is still variant B and Mst gives
  // the file the extension skm.
  drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  EXPECT_TRUE(fs::exists(drawings / "Sieć A.skm"));
}

TEST_F(GeneratorPanelTest, TheButtonRunsTheDrawingOfTheSheetItIsDockedIn) {
  std::vector<std::string> ran;
  panel().RunF4 = [&] { ran.push_back("F4"); };
  panel().RunCtrlF4 = [&] { ran.push_back("Ctrl+F4"); };
  for (GeneratorDock d : {GeneratorDock::Profile, GeneratorDock::Plan, GeneratorDock::Undocked}) {
    panel().Dock(d);
    panel().SBRysujClick();
  }
  // An undocked panel belongs to no sheet, and its button draws the profile, as F4 does.
  EXPECT_EQ(ran, (std::vector<std::string>{"F4", "Ctrl+F4", "F4"}));
}

TEST_F(GeneratorPanelTest, PlanScaleLabelFollowsTheControls) {
  // Index 1 of the plan's scale box is 1:200. It is set on the control directly, so the label
  // below is worked out from what the control holds when RGSkalaChange runs.
  UI().SetItemIndex(ctl::PlanView.CmBoxSkalaX, 1);
  panel().Dock(GeneratorDock::Plan);
  panel().RGSkalaChange(0);
  EXPECT_EQ(UI().Text(G.LabelSkala), "Skala 1 :  200  =>  1 :  1000");
  EXPECT_TRUE(UI().Visible(G.LabelOpis));
  panel().RGSkalaChange(2);
  EXPECT_EQ(UI().Text(G.LabelSkala), "Skala 1 :  200");
  EXPECT_FALSE(UI().Visible(G.LabelOpis));
  EXPECT_EQ(UI().ItemIndex(G.RGSkala), 2);
}

TEST_F(GeneratorPanelTest, PickListOfTheScopeAndTheExplicitList) {
  panel().Dock(GeneratorDock::Profile);
  panel().CBLpProfil1Click(true);
  EXPECT_TRUE(UI().Enabled(G.DBEdit1));
  EXPECT_TRUE(UI().Enabled(G.SBLBox1));
  // The selected profile is 1.1.0. Scope 0 lists the profiles that share 1.1 with it, scope 1
  // those that share the first number, and scope 2 all four. Items show the number padded to eight
  // columns and then the first two parts of the name.
  const struct {
    int scope;
    const char* items;
  } scopes[] = {
      {0, "2       1.1\n3       1.1"},
      {1, "1       1.0\n2       1.1\n3       1.1"},
      {2, "1       1.0\n2       1.1\n3       1.1\n7       2.0"},
  };
  for (const auto& s : scopes) {
    Scope(s.scope);
    panel().SBLBox1Click(true);
    EXPECT_EQ(UI().Text(G.LBoxProfil), s.items) << s.scope;
  }
  EXPECT_TRUE(UI().Visible(G.LBoxProfil));
  EXPECT_EQ(UI().Text(G.LabelLista), "Lista profili:");
  bool tip = false;
  // Looks through all the calls, because the list is opened three times above and the hint need
  // not be the last thing shown.
  for (const auto& c : shell.Calls())
    tip = tip || (c.kind == ShellCall::Kind::ShowHintStrip && c.hintKind == ui::kHintTip &&
                  c.line1 == "Możliwe jest stosowanie znaku  \"-\"  do określenia zakresu profili  (np. 37-42,54-58,67-91).");
  EXPECT_TRUE(tip);

  // Picks build the list; each stored pick regenerates both previews.
  planRegenerations = 0;
  profileRegenerations = 0;
  // Positions count from zero in the list of scope 2, which is still filled: position 1 is profile
  // 2 and position 3 is profile 7. The result "2,7" shows that the number is stored and not the
  // position.
  panel().LBoxProfilClick(1);
  panel().LBoxProfilClick(3);
  EXPECT_EQ(ExplicitList(), "2,7");
  EXPECT_EQ(UI().Text(G.DBEdit1), "2,7");
  EXPECT_EQ(DP().ProjektyPom.Fields(data::field::Ozn2).AsString(), "2,7") << "the auxiliary cursor sees it";
  EXPECT_EQ(planRegenerations, 2);
  EXPECT_EQ(profileRegenerations, 2);

  // A duplicate (first, middle, last) leaves the list and names the number.
  const struct {
    const char* list;
    int pick;
    const char* number;
  } dups[] = {{"2,3,7", 1, "2"}, {"1,2,7", 1, "2"}, {"1,3,2", 1, "2"}};
  for (const auto& d : dups) {
    panel().DBEdit1Change(d.list);
    panel().LBoxProfilClick(d.pick);
    EXPECT_EQ(ExplicitList(), d.list);
    const ShellCall box = Boxes().back();
    EXPECT_EQ(box.caption, "Uwaga !");
    EXPECT_EQ(box.line1, std::string("Wybrany numer: ") + d.number);
    // A duplicate is a plain notice to the user and isn't logged, unlike the box for a list that
    // is too long.
    EXPECT_FALSE(box.logged);
  }
  // Past 50 characters: the logged box, nothing stored.
  const std::string full = "1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,355";  // + ",2" is 51
  panel().DBEdit1Change(full);
  panel().LBoxProfilClick(1);
  EXPECT_EQ(ExplicitList(), full);
  EXPECT_EQ(Boxes().back().line1, "Pole numerów profili jest łańcuchem tekstu");
  EXPECT_TRUE(Boxes().back().logged);

  // Unchecking closes the pick list; so does closing the panel().
  panel().CBLpProfil1Click(false);
  EXPECT_FALSE(UI().Visible(G.LBoxProfil));
  EXPECT_FALSE(UI().Checked(G.SBLBox1));
  EXPECT_FALSE(UI().Enabled(G.DBEdit1));
  // Checked again first, so that closing the panel has something to uncheck.
  panel().CBLpProfil1Click(true);
  panel().FormClose();
  EXPECT_FALSE(UI().Checked(G.CBLpProfil1));
}

}  // namespace
