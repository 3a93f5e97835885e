// The objects sheet's handlers over the data modules' objects cursor, each run once over the small
// sample with a few more objects on profile 1 of project 1, the table checked after every step.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "../drawing/PreviewSheets.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "sheets/ObjectTypePickers.h"
#include "platform/tables/Errors.h"
#include "sheets/ObjectsSheet.h"
#include "sheets/TypeShortcuts.h"

namespace {

using namespace sheets::objects;
namespace field = data::field;
namespace derived = data::derived;
using sheets::kCtrlState;

class ObjectsSheetTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    {
      datatest::Busy busy(P());
      tables::Cursor objects("fxObjects2");
      objects.SetTable(P().WorkDb(), "Baza4.db");
      objects.Open();
      // Four utilities after the sample's rows: a run of gas pipes of kind "a", "b", "b", then water.
      const struct {
        const char* tag;
        double mb;
        const char* typ;
        const char* rodz;
        const char* rc1;
      } rows[] = {{"o-g1", 11, "GAZ", "a", "1.5"}, {"o-g2", 12, "GAZ", "b", ""}, {"o-g3", 13, "GAZ", "b", ""},
                  {"o-w4", 14, "WODA", "b", ""}};
      int key = 900;
      for (const auto& r : rows)
        Put(objects, {{"N0", int64_t(1)},
                      {"N1", int64_t(1)},
                      {"N2", int64_t(0)},
                      {"N3", int64_t(0)},
                      {"N4", int64_t(0)},
                      {"N5", int64_t(1)},
                      {"N6", int64_t(key += 100)},
                      {"N8", r.mb},
                      {"N9", std::string("uzbr")},
                      {"N11", std::string("W1")},
                      {"N27", std::string(r.rc1)},
                      {"N28", std::string("2.0")},
                      {"N31", std::string("Proj.")},
                      {"N32", std::string(r.typ)},
                      {"N33", std::string(r.rodz)},
                      {"N39", std::string(r.tag)},
                      {"N78", 101.234},
                      {"N88", std::string("gaz, stal")}});
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    SelectMain(1, 1, 0, 0);
    P().Controls.SetChecked(ctl::FormObiekty.Showing, true);
    sheet = std::make_unique<ObjectsSheet>(P());
    sheet->Links.UpdateCrossings = [this] { ++crossingUpdates; };
    sheet->Links.ConfirmCopyDown = [this] { return ++questions, confirm; };
    sheet->Links.ConfirmCopyUp = [this] { return ++questions, confirm; };
    // The profile preview drawn for real; a regeneration counts when its repaint shows a drawing.
    previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
    previews->NoteRepaints([this](const std::string& s) {
      if (s == "profile") ++regenerations;
    });
    sheet->ApplyObjectKindFilter();
    shell.ClearCalls();
  }

  tables::Cursor& Objects() { return P().DM->Obiekty; }

  // The objects' tags by their chainages: the data module rewrites the description field that
  // holds the sample's tags once a row is edited.
  static std::string TagOf(double mb) {
    static const std::pair<double, const char*> tags[] = {{1, "o-uzbr1"}, {2, "o-uzbr2"}, {3, "o-empty"},
                                                          {4, "o-arm"},   {11, "o-g1"},   {12, "o-g2"},
                                                          {13, "o-g3"},   {14, "o-w4"}};
    for (const auto& [m, tag] : tags)
      if (m == mb) return tag;
    return "?";
  }
  // A column of the objects the sheet lists, keyed by their tags.
  std::vector<std::pair<std::string, std::string>> ColumnOf(int n) {
    std::vector<std::pair<std::string, std::string>> out;
    tables::Cursor& o = Objects();
    for (o.First(); !o.Eof(); o.Next()) out.emplace_back(TagOf(o.Fields(field::Mb).AsFloat()), o.Fields(n).AsString());
    return out;
  }
  bool MoveTo(const std::string& tag) {
    tables::Cursor& o = Objects();
    for (o.First(); !o.Eof(); o.Next())
      if (TagOf(o.Fields(field::Mb).AsFloat()) == tag) return true;
    return false;
  }
  std::string ValueAt(const std::string& tag, int n) {
    for (const auto& [t, v] : ColumnOf(n))
      if (t == tag) return v;
    return "<none>";
  }
  void Select(ObjectPage page, int n) {
    P().Controls.SetItemIndex(ctl::FormObiekty.TabControl1, static_cast<int>(page));
    P().Controls.SetItemIndex(page == ObjectPage::Object        ? ctl::FormObiekty.DBGrid1
                              : page == ObjectPage::Description ? ctl::FormObiekty.DBGrid2
                                                                : ctl::FormObiekty.DBGrid3,
                              n);
  }
  std::string LastHint() {
    std::string last;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowHintStrip) last = c.line1;
    return last;
  }
  void At(const std::string& tag) { ASSERT_TRUE(MoveTo(tag)) << tag; }
  // A key that ends its event silently: true when it did.
  bool Key(int key, uint8_t shift) {
    try {
      sheet->KeyDown(key, shift);
    } catch (const tables::SilentAbort&) {
      return true;
    }
    return false;
  }

  std::unique_ptr<ObjectsSheet> sheet;
  int crossingUpdates = 0, questions = 0, regenerations = 0;
  std::unique_ptr<drawingtest::PreviewSheets> previews;
  bool confirm = true;
};

TEST_F(ObjectsSheetTest, KindChoiceAndFilterChooseTheListedRowsAndTitles) {
  EXPECT_EQ(Tags(Objects()), (std::vector<std::string>{"o-uzbr1", "o-uzbr2", "o-empty", "o-g1", "o-g2", "o-g3", "o-w4"}));
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.SBBiblioteka), "&Biblioteka uzbrojenia");
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.Label1), "Rz. osi");

  EXPECT_TRUE(sheet->MenuKey('A', sheets::kAltState));
  EXPECT_EQ(sheet->Choice(), KindChoice::Fittings);
  EXPECT_EQ(Tags(Objects()), (std::vector<std::string>{"o-arm"}));
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.Label3), "Długość");
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.ColumnDn), "[mm]");
  EXPECT_TRUE(P().Controls.Checked(ctl::FormObiekty.SBArmatura));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormObiekty.SBUzbrojenie));

  // Filter off: every object but boreholes and layers; the titles follow the row under the cursor.
  EXPECT_TRUE(sheet->MenuKey('F', sheets::kAltState));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormObiekty.CBObiektyAll));
  EXPECT_EQ(Tags(Objects()), (std::vector<std::string>{"o-uzbr1", "o-uzbr2", "o-empty", "o-arm", "o-g1", "o-g2",
                                                       "o-g3", "o-w4"}));
  At("o-arm");
  sheet->KeyUp();
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.Label1), "Rz.g.");
  At("o-g1");
  sheet->KeyUp();
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.Label1), "Rz. osi");
  // Shown: the route-sync box works only beside the route or segments sheet.
  sheet->Shown(false, false);
  EXPECT_FALSE(P().Controls.Enabled(ctl::FormObiekty.CBTrasa));
  sheet->Shown(false, true);
  EXPECT_TRUE(P().Controls.Enabled(ctl::FormObiekty.CBTrasa));
}

TEST_F(ObjectsSheetTest, CtrlEnterEmptiesThenWritesTheAutomaticValue) {
  At("o-g1");
  Select(ObjectPage::Object, field::RC1);
  EXPECT_TRUE(Key(kKeyEnter, kCtrlState));
  EXPECT_EQ(ValueAt("o-g1", field::RC1), "");
  EXPECT_EQ(ValueAt("o-g1", field::RC2), "2.0");

  At("o-g1");
  const std::string axis = FormatFixed8(Objects().Fields(derived::RC1).AsFloat(), 2);
  EXPECT_TRUE(Key(kKeyEnter, kCtrlState));
  EXPECT_EQ(ValueAt("o-g1", field::RC1), axis);
  // A utility keeps a level or a depth, not both: the data module cleared the other.
  EXPECT_EQ(ValueAt("o-g1", field::RC2), "");

  // A description takes the text before the first comma.
  At("o-g2");
  Select(ObjectPage::Description, field::Ozn1);
  EXPECT_TRUE(Key(kKeyEnter, kCtrlState));
  EXPECT_EQ(ValueAt("o-g2", field::Ozn1), "gaz");
  EXPECT_EQ(ValueAt("o-g3", field::Ozn1), "");
}

TEST_F(ObjectsSheetTest, StatusAndLevelWordsByCtrlLetters) {
  // A depth written with no computation: the status word's change describes the object again.
  At("o-g2");
  {
    datatest::Busy busy(P());
    Objects().Edit();
    Objects().Fields(field::RN1).SetFloat(999);
    Objects().Post();
  }
  At("o-g2");
  Select(ObjectPage::Object, field::Stat);
  EXPECT_TRUE(Key('W', kCtrlState));
  EXPECT_EQ(ValueAt("o-g2", field::Stat), "Włącz.");
  EXPECT_NE(ValueAt("o-g2", field::RN1), "999");
  EXPECT_EQ(regenerations, 1);
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);

  At("o-g3");
  Select(ObjectPage::Object, field::RC2);
  EXPECT_TRUE(Key('S', kCtrlState));
  Objects().CheckBrowseMode();
  EXPECT_EQ(ValueAt("o-g3", field::RC2), "Strop");
  EXPECT_EQ(ValueAt("o-g2", field::RC2), "2.0");

  // A letter that means nothing there leaves the row alone.
  At("o-g3");
  Select(ObjectPage::Object, field::Stat);
  EXPECT_FALSE(Key('Q', kCtrlState));
  EXPECT_EQ(ValueAt("o-g3", field::Stat), "Proj.");
}

TEST_F(ObjectsSheetTest, TypeShortcutsChooseByTheKindChoice) {
  At("o-g2");
  Select(ObjectPage::Object, field::Typ);
  sheets::Pickers().PickerContext.clear();
  Key('G', kCtrlState);
  Objects().CheckBrowseMode();
  EXPECT_EQ(sheets::Pickers().PickerContext, "Obiekty");
  EXPECT_EQ(ValueAt("o-g2", field::Typ), "Gaz.");
  EXPECT_EQ(ValueAt("o-g3", field::Typ), "GAZ");

  // The same key in the addition's type column picks from the elements.
  At("o-g3");
  Select(ObjectPage::Addition, data::field::OtherEnd(field::Typ));
  Key('W', kCtrlState);
  Objects().CheckBrowseMode();
  EXPECT_EQ(sheets::Pickers().PickerContext, "Elementy");
  EXPECT_EQ(ValueAt("o-g3", data::field::OtherEnd(field::Typ)), "Wymiar");
  EXPECT_EQ(ValueAt("o-g3", field::Typ), "GAZ");
}

TEST_F(ObjectsSheetTest, PaintingReadsTheRowWhereItLies) {
  At("o-g1");
  const int recNo = Objects().RecNo();
  int events = 0;
  const int listener = Objects().AddListener([&](tables::Cursor&, tables::CursorEvent) { ++events; });
  const ObjectRowReader reader = CursorRowReader(Objects());
  const ObjectRowValues row = ReadObjectRow(reader);
  const ObjectEnv env = sheet->ReadEnv(row.Kind, row.Typ);

  ObjectCellInput own{field::RC1, "1.5", row};
  EXPECT_EQ(PaintObjectCell(own, env).Text, "1.5");
  ObjectCellInput automatic{field::Ozn1, "", row};
  const ObjectCellLook look = PaintObjectCell(automatic, env);
  EXPECT_EQ(look.Text, "gaz, stal");
  EXPECT_EQ(look.Hatch, HatchStyle::BackwardDiagonal);
  EXPECT_EQ(FixedCellText(field::ID, ReadFixedRow(reader)), "U");

  EXPECT_EQ(Objects().RecNo(), recNo);
  EXPECT_EQ(events, 0);
  Objects().RemoveListener(listener);
}

TEST_F(ObjectsSheetTest, ClearanceComesFromTheProfileElseTheProject) {
  auto set = [&](tables::Cursor& c, int f, double v) {
    datatest::Busy busy(P());
    c.Edit();
    c.Fields(f).SetFloat(v);
    c.Post();
  };
  set(P().DM->Projekty, field::RN4, 300);
  set(P().DM->Projekty, field::Kt, 1);
  ObjectEnv env = sheet->ReadEnv("uzbr", "GAZ");
  EXPECT_DOUBLE_EQ(env.ClearanceMm, 300);
  EXPECT_TRUE(env.LevelsAtAxis);
  set(P().DM->Profile, field::RN4, 200);
  env = sheet->ReadEnv("uzbr", "GAZ");
  EXPECT_DOUBLE_EQ(env.ClearanceMm, 200);
}

TEST_F(ObjectsSheetTest, DescriptionEditClickOpensItsColumnOnOpis) {
  std::vector<int> focused;
  sheet->Links.FocusColumn = [&](int f) { focused.push_back(f); };
  sheet->DescriptionEditClicked(field::Ozn2);
  EXPECT_EQ(sheet->Page(), ObjectPage::Description);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormObiekty.DBGrid2), field::Ozn2);
  EXPECT_TRUE(P().Controls.Visible(ctl::FormObiekty.DBGrid2));
  EXPECT_FALSE(P().Controls.Visible(ctl::FormObiekty.DBGrid1));
  EXPECT_EQ(focused, std::vector<int>{field::Ozn2});

  // From DODATEK the tab stays.
  Select(ObjectPage::Addition, -1);
  sheet->DescriptionEditClicked(field::Ozn1);
  EXPECT_EQ(sheet->Page(), ObjectPage::Addition);
}

TEST_F(ObjectsSheetTest, CopiesDownAndUpAndOverRuns) {
  // Ctrl+Down on Typ: the next row takes type, kind and the row kind.
  At("o-g1");
  Select(ObjectPage::Object, field::Typ);
  EXPECT_TRUE(Key(kKeyDown, kCtrlState));
  EXPECT_EQ(ValueAt("o-g2", field::Rodz), "a");
  EXPECT_EQ(ValueAt("o-g3", field::Rodz), "b");

  // Ctrl+PgDn on Rodz from o-g2 ("a" now): over the run of "b" rows of the same type; it stops at
  // the first row of another type.
  At("o-g2");
  Select(ObjectPage::Object, field::Rodz);
  EXPECT_TRUE(Key(kKeyPgDn, kCtrlState));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(ColumnOf(field::Rodz),
            (std::vector<std::pair<std::string, std::string>>{{"o-uzbr1", ""}, {"o-uzbr2", ""}, {"o-empty", ""},
                                                              {"o-g1", "a"}, {"o-g2", "a"}, {"o-g3", "a"},
                                                              {"o-w4", "b"}}));

  // Answered no: nothing changes.
  confirm = false;
  At("o-w4");
  Select(ObjectPage::Object, field::Stat);
  EXPECT_TRUE(Key(kKeyPgUp, kCtrlState));
  EXPECT_EQ(ValueAt("o-g3", field::Stat), "Proj.");

  // Ctrl+Up on the first row stops there.
  At("o-uzbr1");
  EXPECT_TRUE(Key(kKeyUp, kCtrlState));
  EXPECT_EQ(ValueAt("o-uzbr1", field::Stat), "");
  EXPECT_EQ(ValueAt("o-uzbr2", field::Stat), "");
}

TEST_F(ObjectsSheetTest, DownOnTheLastRowAppendsOnlyOnTheObjectTab) {
  Objects().Last();
  Select(ObjectPage::Description, field::Ozn1);
  EXPECT_TRUE(Key(kKeyDown, 0));
  EXPECT_TRUE(P().Controls.Checked(ctl::FormObiekty.MovedDown));
  Objects().First();
  EXPECT_FALSE(Key(kKeyDown, 0)) << "a row below: the grid moves on";

  Objects().Last();
  Select(ObjectPage::Object, field::Mb);
  EXPECT_FALSE(Key(kKeyDown, 0));
  EXPECT_FALSE(Key(kKeyRight, 0));
  EXPECT_FALSE(P().Controls.Checked(ctl::FormObiekty.MovedDown));

  // Ctrl+Right in Dn goes to OPIS.
  Select(ObjectPage::Object, field::Dn);
  Key(kKeyRight, kCtrlState);
  EXPECT_EQ(sheet->Page(), ObjectPage::Description);
  EXPECT_TRUE(P().Controls.Visible(ctl::FormObiekty.DBGrid2));
  EXPECT_FALSE(P().Controls.Visible(ctl::FormObiekty.DBGrid1));
  EXPECT_EQ(P().Controls.Text(ctl::FormObiekty.SBBiblioteka), "&Biblioteka skrótów");
}

TEST_F(ObjectsSheetTest, RefreshTimerFindsTheRememberedRowForward) {
  At("o-g2");
  sheet->CellClicked();
  const int32_t nr = sheet->ObjectRowNr;
  ASSERT_GT(nr, 0);
  Objects().First();
  sheet->RefreshTimer();
  EXPECT_EQ(Objects().Fields(field::Opis1).AsString(), "o-g2");
  EXPECT_EQ(crossingUpdates, 1);
  EXPECT_TRUE(sheet->ShowAutoValues());

  // Searched forward only: from a row after it the search ends and falls back to the first row.
  At("o-w4");
  sheet->RefreshTimer();
  EXPECT_EQ(Objects().Fields(field::Opis1).AsString(), "o-uzbr1");

  // While the descriptions window exists it recomputes the crossings itself.
  P().Controls.SetChecked(ctl::FormOpisy.exists, true);
  sheet->RefreshTimer();
  EXPECT_EQ(crossingUpdates, 2);
}

TEST_F(ObjectsSheetTest, RecordClipboardCopiesAndPastesARow) {
  // A copy of a row without any type leaves pasting off.
  At("o-empty");
  sheet->CopyObjectRecord();
  EXPECT_FALSE(sheet->PasteEnabled());

  At("o-g3");
  sheet->CopyObjectRecord();
  EXPECT_TRUE(sheet->PasteEnabled());
  sheet->ClipboardPopup();
  EXPECT_EQ(LastHint(), "Aktualna zawartość schowka: Mb = 13.00 Proj. GAZ b ");

  const int before = Objects().RecordCount();
  sheet->PasteObjectRecord();
  Objects().CheckBrowseMode();
  EXPECT_EQ(Objects().RecordCount(), before + 1);
  int copies = 0;
  for (Objects().First(); !Objects().Eof(); Objects().Next())
    if (Objects().Fields(field::Mb).AsFloat() == 13 && Objects().Fields(field::Typ).AsString() == "GAZ" &&
        Objects().Fields(field::Stat).AsString() == "Proj.")
      ++copies;
  EXPECT_EQ(copies, 2);

  // Another kind: pasting off again, the clipboard kept.
  sheet->ChooseKind(KindChoice::Elements);
  EXPECT_FALSE(sheet->PasteEnabled());
  EXPECT_EQ(sheet->Clipboard.Typ, "GAZ");
}

TEST_F(ObjectsSheetTest, CoordinateEntrySetsTheDistanceFromTheBasePoint) {
  // The route sheet's readout parser reads the clipboard (no window parser set).
  sheet->Links.ObjectBasePoint = [] { return std::optional<std::pair<double, double>>{{97.0, 196.0}}; };
  std::string clipboard = "X = 100 Y =";
  sheet->Links.ClipboardText = [&] { return clipboard; };

  At("o-g2");
  Objects().Edit();
  sheet->CoordinateEntry();
  EXPECT_FALSE(P().Controls.Visible(ctl::FormObiekty.EditXY));
  EXPECT_TRUE(Objects().Fields(field::Odl).IsNull()) << "a missing Y changes nothing";


  // The distance from W1 places the object 5 m after it.
  clipboard = "X = 100 Y = 200 Z = 0";
  sheet->CoordinateEntry();
  Objects().CheckBrowseMode();
  EXPECT_DOUBLE_EQ(Objects().Fields(field::Odl).AsFloat(), 5.0);
  EXPECT_DOUBLE_EQ(Objects().Fields(field::Mb).AsFloat(), 5.0);
  EXPECT_FALSE(P().Controls.Visible(ctl::FormObiekty.EditXY));
}

TEST_F(ObjectsSheetTest, CoordinateEntryTakesAZeroAsACoordinate) {
  sheet->Links.ObjectBasePoint = [] { return std::optional<std::pair<double, double>>{{0.0, 4.0}}; };
  sheet->Links.ClipboardText = [] { return std::string("X = 0 Y = 0"); };
  At("o-g2");
  Objects().Edit();
  sheet->CoordinateEntry();
  Objects().CheckBrowseMode();
  EXPECT_DOUBLE_EQ(Objects().Fields(field::Odl).AsFloat(), 4.0);
}

TEST_F(ObjectsSheetTest, LibraryNeedsAPlacedRowAndOpensTheKindsPicker) {
  std::vector<std::string> menus;
  sheet->Links.PopupPicker = [&](std::string_view m) { menus.emplace_back(m); };
  sheet->ChooseKind(KindChoice::Fittings);
  sheet->Library();
  EXPECT_EQ(menus, (std::vector<std::string>{"WezlyMenu"}));
  EXPECT_FALSE(sheets::Pickers().NodeOnlyItemsEnabled);
  EXPECT_EQ(sheets::Pickers().PickerContext, "Obiekty");

  // A row without a chainage: the hint and nothing more.
  {
    datatest::Busy busy(P());
    Objects().Append();
    Objects().Fields(field::ID).SetString("arm");
    Objects().Post();
  }
  ASSERT_TRUE(Objects().Fields(field::Mb).IsNull());
  sheet->Library();
  EXPECT_EQ(LastHint(), "Polecenie wydane w nieodpowiedni sposób: brak lokalizacji obiektu");
  EXPECT_EQ(menus.size(), 1u);
  sheets::Pickers().NodeOnlyItemsEnabled = true;
}

TEST_F(ObjectsSheetTest, AbbreviationListOffersDictionaryWordsAndWritesTheChosenOne) {
  auto& buckets = compute::LabelDictionary(P()).Buckets;
  for (const char* id : {"stal", "stu", "Istn.", "Żwir", "asfalt", "L=", "Ściek", "Łata", "Zasuwa", "ściana", "beton"})
    buckets[compute::DictionaryBucket(id)].push_back({id, "", ""});
  std::vector<std::string> shown;
  sheet->Links.ShowAbbreviationList = [&](const std::vector<std::string>& items) { shown = items; };
  At("o-g2");
  P().Controls.SetItemIndex(ctl::FormObiekty.TabControl1, static_cast<int>(ObjectPage::Description));
  sheet->Library();
  // In the alphabet's order, the words with Polish first letters in their places.
  EXPECT_EQ(shown, (std::vector<std::string>{"asfalt", "beton", "Łata", "stal", "ściana", "Ściek", "Zasuwa", "Żwir"}));

  sheet->AbbreviationChosen("asfalt");
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  EXPECT_EQ(ValueAt("o-g2", field::Ozn1), "asfalt");
  EXPECT_EQ(ValueAt("o-g3", field::Ozn1), "");
}

}  // namespace
