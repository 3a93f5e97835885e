// The drawing and text configuration cursors as their windows drive them: names without blanks and
// unique within the project (row 0 not compared), empty names refused but for hatches, the
// configuration reloaded after every accepted change, a row height of 0, a copy down a grid's column
// drawn once like one typed value, and the category, look-up index and change flags of text rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../data/DataFixture.h"
#include "../drawing/PreviewSheets.h"
#include "edit/ConfigEvents.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "shell/DrawingConfigWindow.h"

namespace {

using tables::Cursor;
using tables::Value;
namespace field = data::field;
namespace row = data::drawingrow;

// What the program tells its listeners, handed to a test while it lives.
struct ProgramNotices : data::TProgramListener {
  // Held by reference and used again when the listener is removed, so the program must outlive
  // this object.
  data::Program& p;
  std::function<void(const data::TChanges&)> heard;
  ProgramNotices(data::Program& program, std::function<void(const data::TChanges&)> f)
      : p(program), heard(std::move(f)) {
    // Registered for exactly the object's lifetime. A test declares one after its setup edits, so
    // notices from those edits are not counted.
    p.AddListener(this);
  }
  ~ProgramNotices() override { p.RemoveListener(this); }
  void ProgramChanged(const data::TChanges& changes) override { heard(changes); }
};

// Each test gets one project with 29 configuration rows, the drawing window marked as present and
// two preview sheets. A test types into a grid cursor, then checks the stored row, the boxes
// shown, the reload of the configuration and the number of redraws.
class ConfigEventsTest : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Cursor projects("fxProjects"), rows("fxRows");
    projects.SetTable(P().WorkDb(), "Baza1.db");
    rows.SetTable(P().WorkDb(), "Baza11.db");
    projects.Open();
    rows.Open();
    {
      datatest::Busy busy(P());
      // The last value lands in Wersja. Its lowest bit is the dictionary switch, so the project
      // starts with that switch on.
      projects.AppendRecord({int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1)});  // Wersja 1
      for (int r = 0; r < 29; ++r) {
        std::vector<Value> v(41);
        const std::string n = std::to_string(r);
        v[row::Project] = int64_t(1);
        v[row::RowNo] = int64_t(r);
        // The page splits the rows between the two grids: row 0 has a page of its own, rows 1 to
        // 14 get -1 and rows 15 to 28 get -2. GridOf uses the same boundary at 15, so the two must
        // change together.
        v[row::Page] = int64_t(r == 0 ? 0 : r < 15 ? -1 : -2);
        v[row::TableRowHeight] = 1.5;
        // Each name carries its row number, so names start out unique and a test can tell from the
        // stored text which row it came from: "L12" is the layer of row 12.
        v[row::LayerName] = "L" + n;
        v[row::Colour] = int64_t(r + 1);
        v[row::ProfileStyleName] = "P" + n;
        v[row::HatchName] = "H" + n;
        v[row::PlanStyleName] = "S" + n;
        rows.AppendRecord(v);
      }
    }
    projects.Close();
    rows.Close();
    data::TDM& dm = *P().DM;
    dm.Projekty.Refresh();
    // Leaves the project as the current row. Later tests edit and read Projekty without looking it
    // up again.
    ASSERT_TRUE(dm.Projekty.FindKey({int64_t(1)}));
    P().DP->ProjektyPom.Refresh();
    P().Controls.SetChecked(ctl::FormDwg.exists, true);
    P().Controls.SetVisible(ctl::FormDwg.TabControl1, true);
    // The rows were written through separate cursors, so the grids have to be refreshed to show
    // them.
    for (Cursor* c : {&dm.CfgDwg1, &dm.CfgDwg2, &dm.CfgDwgAll}) c->Refresh();
    // The previews regenerated for real (the project has no profile: they stay empty); a
    // regeneration counts by the repaint that ends it.
    previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
    // rfind at position 0 is a prefix test. No label can start with both words, so one repaint
    // raises one counter at most.
    previews->NoteRepaints([this](const std::string& s) {
      if (s.rfind("profile", 0) == 0) ++profileRegenerations;
      if (s.rfind("plan", 0) == 0) ++planRegenerations;
    });
    // Drops the shell calls made during setup, so Boxes reports only what the test itself caused.
    shell.ClearCalls();
  }

  // The grid of the drawing-configuration window that holds the row: an entry typed and posted.
  Cursor& GridOf(int r) { return r < 15 ? P().DM->CfgDwg1 : P().DM->CfgDwg2; }
  // Types a value as the window would and swallows a refusal, so the caller judges the outcome by
  // Stored and Boxes. The assertion for a missing row leaves only this helper, not the calling
  // test.
  void Type(int r, int n, const Value& v) {
    Cursor& c = GridOf(r);
    c.Refresh();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(row::RowNo).AsInteger() == r) break;
    ASSERT_FALSE(c.Eof()) << "no row " << r;
    try {
      c.Edit();
      c.Fields(n).SetValue(v);
      // Writing the field may already have posted the row through its events, so Post runs only if
      // the cursor is still editing.
      if (c.State() != tables::DataSetState::Browse) c.Post();
    } catch (const tables::SilentAbort&) {
      // A refused edit can leave the cursor editing. Cancelling puts it back in Browse for the
      // next case.
      if (c.State() != tables::DataSetState::Browse) c.Cancel();
    }
  }
  // Reads through a cursor of its own, so the result is what the table holds and not a grid's edit
  // buffer. Only the row number is compared, which is enough with a single project, and a missing
  // row gives an empty value.
  Value Stored(int r, int n) {
    Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza11.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(row::RowNo).AsInteger() == r) return c.Fields(n).AsValue();
    return {};
  }
  // A box becomes caption|line1|line2. With an empty first line two bars stand together, as in the
  // expected texts for empty names.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c.caption + "|" + c.line1 + "|" + c.line2);
    return out;
  }

  int profileRegenerations = 0, planRegenerations = 0;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
  // The drawing configuration in memory marked, so that a reload from the rows shows.
  static constexpr int32_t kMark = -12345;
  // Overwrites one word of the configuration in memory with a value the rows do not supply. Once
  // the mark is gone, the configuration was loaded again.
  void MarkConfig() {
    if (!P().DrawingConfig) P().DrawingConfig = std::make_unique<data::TDrawingConfig>();
    P().DrawingConfig->OptionWords[1] = kMark;
  }
  bool Reloaded() { return P().DrawingConfig && P().DrawingConfig->OptionWords[1] != kMark; }
};

TEST_F(ConfigEventsTest, NamesAreStoredWithoutBlanksAndUniqueButForRowZero) {
  const std::string refused = "Nieodpowiednia wartość!";
  struct Case {
    const char* what;
    int row, field;
    std::string typed, stored, box;
  } cases[] = {
      {"blanks removed", 5, row::LayerName, " Moja warstwa ", "Mojawarstwa", ""},
      {"another row's layer: the row keeps its name", 5, row::LayerName, "L12", "Mojawarstwa",
       refused + "|Istnieje już warstwa o podanej nazwie.|Nazwa warstwy nie może być powtórzona."},
      {"row 0's layer is not compared", 5, row::LayerName, "L0", "L0", ""},
      {"the row's own name again", 5, row::LayerName, "L5", "L5", ""},
      {"an empty layer name", 5, row::LayerName, "  ", "L5", refused + "||Nazwa warstwy nie może być pusta."},
      {"a profile style of the second grid", 20, row::ProfileStyleName, "P3", "P20",
       refused + "|Istnieje już styl o podanej nazwie.|Nazwa stylu nie może być powtórzona."},
      {"names are case-sensitive", 20, row::ProfileStyleName, "p3", "p3", ""},
      {"an empty plan style", 3, row::PlanStyleName, "", "S3", refused + "||Nazwa stylu nie może być pusta."},
      {"a hatch name taken", 3, row::HatchName, "H4",
       "H3", refused + "|Istnieje już kreskowanie o podanej nazwie.|Nazwa kreskowania nie może być powtórzona."},
      {"an empty hatch name is accepted", 3, row::HatchName, "", "", ""},
  };
  // In turn, on the same rows.
  for (const Case& c : cases) {
    // The order of the cases matters: the first leaves "Mojawarstwa" in row 5, which is what the
    // refused "L12" must keep, and the fourth puts "L5" back for the empty name to fall back on.
    // The "P3" case types in row 20 of the second grid against row 3 of the first, so uniqueness
    // spans both grids.
    SCOPED_TRACE(c.what);
    shell.ClearCalls();
    MarkConfig();
    Type(c.row, c.field, c.typed);
    EXPECT_EQ(datatest::Str(Stored(c.row, c.field)), c.stored);
    EXPECT_EQ(Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_TRUE(Reloaded());  // reloaded whether the name was taken or refused
    // A refusal unwinds by exception, so these checks show that the busy flag, the edit and the
    // action were closed on that path too.
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(GridOf(c.row).State(), tables::DataSetState::Browse);
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }
}

TEST_F(ConfigEventsTest, DrawingValuesArePostedReloadedAndDrawnAgain) {
  MarkConfig();
  // The row was seeded with 1.5, so the 1.0 expected below is neither the old height nor the typed
  // 0: a zero height is replaced by 1.
  Type(7, row::TableRowHeight, 0.0);
  EXPECT_EQ(datatest::Num(Stored(7, row::TableRowHeight)), 1.0);
  EXPECT_TRUE(Reloaded());
  EXPECT_EQ(profileRegenerations, 1);

  // A size: both views drawn again, and they take the new extents from their drawings.
  Type(20, row::ProfileHeight, 3.5);
  EXPECT_EQ(datatest::Num(Stored(20, row::ProfileHeight)), 3.5);
  // The counters run on from the first edit. One plan redraw against two of the profile means the
  // row height redrew the profile alone, and the size redrew both.
  EXPECT_EQ(planRegenerations, 1);
  EXPECT_EQ(profileRegenerations, 2);

  // A colour: the swatches are told once, when the configuration in memory holds the new colour.
  std::vector<int> swatches;
  ProgramNotices notices(P(), [&](const data::TChanges& c) {
    if (c.LayerColours) swatches.push_back(P().DrawingConfig->LayerTable[4].Colour);
  });
  // Row 4 was seeded with colour 5. The listener reads the configuration at the moment of the
  // notice, so a notice sent before the reload would record 5, and a second notice would add
  // another entry.
  Type(4, row::Colour, int64_t(9));
  EXPECT_EQ(swatches, std::vector<int>{9});
  EXPECT_EQ(datatest::Num(Stored(4, row::Colour)), 9);
  EXPECT_FALSE(P().BusyFlag);
}

// Ctrl+PgDn and Ctrl+Down in the drawing-configuration window: however many rows the copy writes,
// each view shown is drawn once after it, as after one typed value; declined or on a name column,
// nothing is drawn.
TEST_F(ConfigEventsTest, ACopyDownTheGridIsDrawnOnce) {
  using shell::TCopyDirection;
  struct Case {
    const char* what;
    int field;
    TCopyDirection direction;
    ui::TModalAnswer answer;
    int written, profile, plan;
  } cases[] = {
      {"colour to the grid's end", row::Colour, TCopyDirection::AllDown, ui::TModalAnswer::Yes, 13, 1, 1},
      {"line weight to the grid's end", row::Weight, TCopyDirection::AllDown, ui::TModalAnswer::Yes, 13, 1, 1},
      {"line weight to the next row", row::Weight, TCopyDirection::Down, ui::TModalAnswer::Yes, 1, 1, 1},
      {"declined", row::Colour, TCopyDirection::AllDown, ui::TModalAnswer::No, 0, 0, 0},
      {"a name column steps only", row::LayerName, TCopyDirection::AllDown, ui::TModalAnswer::Yes, 13, 0, 0},
  };
  P().Controls.SetChecked(ctl::FormDwg.exists, true);
  shell::TFormDwg window(P());
  window.FormShow();
  Cursor& grid = P().DM->CfgDwg1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy starts at row 1 of a grid that ends at row 14, so copying to the end writes rows 2
    // to 14, which is 13 rows.
    ASSERT_TRUE(grid.FindKey({int64_t(1), int64_t(1)}));
    {
      datatest::Busy busy(P());
      grid.Edit();
      // 77 lies outside the seeded colours 1 to 29, so finding it further down proves the copy.
      if (c.field == row::Colour) grid.Fields(c.field).SetInteger(77);
      else if (c.field == row::Weight) grid.Fields(c.field).SetFloat(0.35);
      grid.Post();
    }
    // Cleared after the source cell is prepared, so only redraws caused by the copy are counted.
    profileRegenerations = planRegenerations = 0;
    // Only the copy to the grid's end asks for confirmation. An answer queued for a single step
    // would stay in the queue for a later case.
    if (c.direction == TCopyDirection::AllDown) shell.QueueAnswer(c.answer);
    EXPECT_EQ(window.CopyCell(grid, c.field, c.direction), c.written);
    EXPECT_EQ(profileRegenerations, c.profile);
    EXPECT_EQ(planRegenerations, c.plan);
    // Compares the last row written with the source: row 14 after 13 rows, row 2 after one. The
    // name column is left out because its count is of rows stepped over, and their names stay
    // different.
    if (c.written && c.field != row::LayerName)
      EXPECT_EQ(datatest::Num(Stored(1 + c.written, c.field)), datatest::Num(Stored(1, c.field)));
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(shell.PendingExits(), 0u);
  }
}

TEST_F(ConfigEventsTest, GridsRefuseInsertAndDeleteButForTheProgram) {
  Cursor& c = P().DM->CfgDwg1;
  c.First();
  EXPECT_THROW(c.Insert(), tables::SilentAbort);
  EXPECT_THROW(c.Delete(), tables::SilentAbort);
  // Counted on the cursor that spans both grids and row 0, so 29 means neither refused call
  // changed the table.
  EXPECT_EQ(P().DM->CfgDwgAll.RecordCount(), 29);
}

TEST(TextRows, CategoryAndIndexByTab) {
  struct Case {
    int tab;
    const char* id;
    int32_t category, index;
  } cases[] = {
      {0, "Rura", 0, 17},     {0, "rura", 0, 17},  {0, "5 m", 0, -1},   {1, "Kabel", 1, 10},
      {2, "Zasuwa", 2, 25},   {3, "Blok", 4, 1},   {4, "DN200", 3, 200}, {4, "fi 160", 3, 160},
      {5, "Studnia", 5, 18},  {6, "A", -1, 0},
  };
  // Tabs 3 and 4 map crosswise, to categories 4 and 3. On tab 4 the index is the number in the
  // text, so "fi 160" gives 160, while on tab 0 names are looked up without regard to case and "5
  // m" gives -1, not 5.
  for (const Case& c : cases) {
    EXPECT_EQ(edit::TextCategoryOfTab(c.tab), c.category) << c.tab;
    EXPECT_EQ(edit::TextRowIndex(c.tab, c.id), c.index) << c.tab << " " << c.id;
  }
}

class TextConfigEventsTest : public ConfigEventsTest {
 protected:
  void SetUp() override {
    ConfigEventsTest::SetUp();
    Cursor rows("fxText");
    rows.SetTable(P().WorkDb(), "Baza12.db");
    rows.Open();
    {
      datatest::Busy busy(P());
      // "---" in Opis2 locks a row: edits of Zasuwa and DN300 are refused, while Rura and DN400,
      // left blank, accept them. Profil is not seeded, so an index found there later was written
      // by the edit.
      auto add = [&](int32_t category, const char* id, const char* opis2) {
        std::vector<Value> v(41);
        v[field::Projekt] = int64_t(1);
        v[field::Kolektor] = int64_t(category);
        v[field::ID] = std::string(id);
        v[field::Opis2] = std::string(opis2);
        rows.AppendRecord(v);
      };
      add(0, "Rura", "");
      add(2, "Zasuwa", "---");
      add(3, "DN300", "---");
      add(3, "DN400", "");
    }
    rows.Close();
    P().Controls.SetChecked(ctl::FormTxt.exists, true);
    Texts().Refresh();
  }
  Cursor& Texts() { return P().DM->CfgTxt; }
  // Leaves the cursor on the row it finds, and callers read fields from that position straight
  // afterwards.
  bool OnRow(const char* id) {
    for (Texts().First(); !Texts().Eof(); Texts().Next())
      if (Texts().Fields(field::ID).AsString() == id) return true;
    return false;
  }
  bool Edit(const char* id, int tab, int n, const std::string& v) {
    // The tab has to be set before the edit, because the category and index written to the row are
    // derived from it.
    P().Controls.SetItemIndex(ctl::FormTxt.TabControl1, tab);
    EXPECT_TRUE(OnRow(id)) << id;
    try {
      Texts().Edit();
      Texts().Fields(n).SetString(v);
      if (Texts().State() != tables::DataSetState::Browse) Texts().Post();
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  }
};

TEST_F(TextConfigEventsTest, AnEditWritesCategoryAndIndexAndMarksItsTab) {
  // The project's dictionary switch off, another switch on.
  Cursor& project = P().DM->Projekty;
  {
    datatest::Busy busy(P());
    project.Edit();
    // 4 has the dictionary bit clear and another bit set. The catalogue edit must leave it at 4,
    // and the dictionary edit must make it 4 + 1 = 5.
    project.Fields(field::Wersja).SetInteger(4);
    project.Post();
  }
  int dictionaries = 0;
  // The flag adds 0 or 1, so this counts the notices that report a change of the dictionary
  // switch.
  ProgramNotices notices(P(), [&](const data::TChanges& c) { dictionaries += c.DictionarySwitches; });
  ASSERT_TRUE(Edit("DN400", 4, field::ID, "DN250"));
  ASSERT_TRUE(OnRow("DN250"));
  EXPECT_EQ(Texts().Fields(field::Kolektor).AsInteger(), 3);
  EXPECT_EQ(Texts().Fields(field::Profil).AsInteger(), 250);
  EXPECT_TRUE(P().CatalogueTextsChanged);
  EXPECT_FALSE(P().DictionaryChanged);
  EXPECT_EQ(project.Fields(field::Wersja).AsInteger(), 4);
  EXPECT_EQ(dictionaries, 0);

  // Only the description is typed, yet the index 17 is expected: it is worked out from the row's
  // name whichever field was edited.
  ASSERT_TRUE(Edit("Rura", 0, field::Opis1, "przewód"));
  ASSERT_TRUE(OnRow("Rura"));
  EXPECT_EQ(Texts().Fields(field::Profil).AsInteger(), 17);
  EXPECT_TRUE(P().DictionaryChanged);
  // A dictionary row switches the project's dictionary on, the other switches kept.
  EXPECT_EQ(project.Fields(field::Wersja).AsInteger(), 5);
  EXPECT_EQ(dictionaries, 1);
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(TextConfigEventsTest, LockedCatalogueRowsRefuseEditsWhateverTheWindow) {
  EXPECT_FALSE(Edit("Zasuwa", 2, field::Opis1, "x"));
  EXPECT_FALSE(Edit("DN300", 4, field::ID, "DN310"));
  EXPECT_TRUE(OnRow("DN300"));
  EXPECT_TRUE(Edit("DN400", 4, field::Opis1, "x"));
}

TEST_F(TextConfigEventsTest, WithoutItsWindowAnEditIsOnlyPosted) {
  P().Controls.SetChecked(ctl::FormTxt.exists, false);
  ASSERT_TRUE(Edit("DN400", 4, field::ID, "DN250"));
  ASSERT_TRUE(OnRow("DN250"));
  // With the window present the same edit gives 250. Here the new name is stored but no index is
  // derived and no change flag is raised.
  EXPECT_EQ(Texts().Fields(field::Profil).AsInteger(), 0);
  EXPECT_FALSE(P().CatalogueTextsChanged);
}

TEST_F(TextConfigEventsTest, DeletingTheLastDictionaryRowSwitchesTheDictionaryOff) {
  P().Controls.SetItemIndex(ctl::FormTxt.TabControl1, 0);
  // Narrows the cursor to category 0, which leaves only Rura. The three catalogue rows stay in the
  // table, so the switch follows the last dictionary row and not an empty table.
  Texts().SetFilter("(N1 = 0)");
  Texts().SetFiltered(true);
  Texts().First();
  ASSERT_EQ(Texts().RecordCount(), 1);
  Texts().Delete();
  EXPECT_TRUE(P().DictionaryChanged);
  // Setup stored 1, so clearing the dictionary bit leaves 0. Both project cursors are read because
  // each must show the new value.
  EXPECT_EQ(P().DM->Projekty.Fields(field::Wersja).AsInteger(), 0);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Wersja).AsInteger(), 0);
  EXPECT_FALSE(P().BusyFlag);
}

}  // namespace
