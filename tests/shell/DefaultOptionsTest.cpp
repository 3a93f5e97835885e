// The option groups of a page moved between a project's drawing rows and its network kind's
// default rows: which rows and fields each page's buttons carry, and what the project shows after.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../data/DataModulesFixture.h"
#include "data/NewProject.h"
#include "shell/DefaultOptions.h"

namespace {

namespace row = data::drawingrow;
using shell::TDefaultOptionFields;

TEST(DefaultOptionsRule, EachRowCarriesTheFieldsOfItsPageAndRange) {
  const struct {
    const char* what;
    int first, last, row;
    TDefaultOptionFields fields;
  } cases[] = {
      // "PARAMETRY": the ten frame values whatever the range, number 5 with them.
      {"PARAMETRY", 11, 11, 1, {true, false, false}},
      {"PARAMETRY", 11, 11, 5, {true, false, true}},
      {"PARAMETRY", 13, 19, 6, {true, false, false}},
      {"PARAMETRY", 13, 19, 10, {true, false, false}},
      {"PARAMETRY", 11, 11, 11, {false, true, true}},
      {"PARAMETRY", 11, 11, 12, {false, false, false}},
      {"PARAMETRY", 11, 12, 12, {false, true, true}},
      {"PARAMETRY", 13, 19, 19, {false, true, true}},
      {"PARAMETRY", 13, 19, 20, {false, false, false}},
      // "OPISY": no frames; number 6 with it.
      {"OPISY", 12, 12, 1, {false, false, false}},
      {"OPISY", 12, 12, 5, {false, false, false}},
      {"OPISY", 12, 12, 6, {false, false, true}},
      {"OPISY", 12, 12, 12, {false, true, true}},
      {"OPISY", 20, 24, 24, {false, true, true}},
      {"OPISY", 20, 24, 25, {false, false, false}},
      {"OPISY", 27, 28, 28, {false, true, true}},
      // "PLAN": its two groups only.
      {"PLAN", 25, 26, 5, {false, false, false}},
      {"PLAN", 25, 26, 10, {false, false, false}},
      {"PLAN", 25, 26, 25, {false, true, true}},
      {"PLAN", 25, 26, 26, {false, true, true}},
      {"PLAN", 25, 26, 27, {false, false, false}},
      // Rows 1..10 hold no word even inside a range.
      {"PARAMETRY", 1, 28, 3, {true, false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell::DefaultOptionFields(c.what, c.first, c.last, c.row), c.fields)
        << c.what << " " << c.first << ".." << c.last << " row " << c.row;

  using R = std::vector<std::pair<int, int>>;
  EXPECT_EQ(shell::DefaultOptionRanges("PARAMETRY", true), (R{{11, 11}, {13, 19}}));
  EXPECT_EQ(shell::DefaultOptionRanges("PARAMETRY", false), (R{{11, 12}, {13, 19}}));
  for (bool restore : {true, false}) {
    EXPECT_EQ(shell::DefaultOptionRanges("OPISY", restore), (R{{12, 12}, {20, 24}, {27, 28}}));
    EXPECT_EQ(shell::DefaultOptionRanges("PLAN", restore), (R{{25, 26}}));
  }
}

// Project 1 (a sewer) over its kind's default rows: row i of the defaults holds word 1000 + i,
// frame 100 + i and number 0.5 + i; the project's row i holds -i in all three.
class DefaultOptionsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
    P().Controls.SetItemIndex(ctl::FormMain.CmBoxConfig, 0);
    SetWarnings(0);
    datatest::Busy busy(P());
    tables::Cursor& defaults = data::ConfigSetOfKind(0);
    for (defaults.First(); !defaults.Eof(); defaults.Next()) {
      const int i = defaults.Fields(row::RowNo).AsInteger();
      defaults.Edit();
      defaults.Fields(row::OptionWord).SetInteger(1000 + i);
      defaults.Fields(row::FrameValue).SetFloat(100 + i);
      defaults.Fields(row::OptionFloat).SetFloat(0.5 + i);
      defaults.Post();
    }
    tables::Cursor& own = P().DM->CfgDwgAll;
    for (own.First(); !own.Eof(); own.Next()) {
      const int i = own.Fields(row::RowNo).AsInteger();
      own.Edit();
      own.Fields(row::OptionWord).SetInteger(-i);
      own.Fields(row::FrameValue).SetFloat(-i);
      own.Fields(row::OptionFloat).SetFloat(-i);
      own.Post();
    }
    data::LoadProjectDrawingConfig();
    P().SetDataModified(false);
  }
  void SetWarnings(int p4) {
    tables::Cursor& c = P().DMC->Config;
    c.First();
    c.Edit();
    c.FieldByName("P4").SetInteger(p4);
    c.Post();
  }
  // The rows whose field now holds the other side's value: the defaults' (restore) or the
  // project's (save), as "<row>" per field.
  struct Taken {
    std::set<int> frames, words, numbers;
  };
  Taken Restored() {
    Taken t;
    tables::Cursor& own = P().DM->CfgDwgAll;
    for (own.First(); !own.Eof(); own.Next()) {
      const int i = own.Fields(row::RowNo).AsInteger();
      if (own.Fields(row::FrameValue).AsFloat() == 100 + i) t.frames.insert(i);
      if (own.Fields(row::OptionWord).AsInteger() == 1000 + i) t.words.insert(i);
      if (own.Fields(row::OptionFloat).AsFloat() == 0.5 + i) t.numbers.insert(i);
    }
    return t;
  }
  Taken Saved() {
    Taken t;
    tables::Cursor& defaults = data::ConfigSetOfKind(0);
    for (defaults.First(); !defaults.Eof(); defaults.Next()) {
      const int i = defaults.Fields(row::RowNo).AsInteger();
      if (defaults.Fields(row::FrameValue).AsFloat() == -i) t.frames.insert(i);
      if (defaults.Fields(row::OptionWord).AsInteger() == -i) t.words.insert(i);
      if (defaults.Fields(row::OptionFloat).AsFloat() == -i) t.numbers.insert(i);
    }
    return t;
  }
  static std::set<int> Rows(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> out;
    for (const auto& [a, b] : ranges)
      for (int i = a; i <= b; ++i) out.insert(i);
    return out;
  }
};

TEST_F(DefaultOptionsTest, EachPagesButtonsCarryTheirRowsAndNoOthers) {
  const struct {
    const char* what;
    bool restore;
    std::set<int> frames, words, numbers;
  } cases[] = {
      // Restoring leaves group 12 to its own page; saving from the parameters page writes it.
      {"PARAMETRY", true, Rows({{1, 10}}), Rows({{11, 11}, {13, 19}}), Rows({{5, 5}, {11, 11}, {13, 19}})},
      {"PARAMETRY", false, Rows({{1, 10}}), Rows({{11, 19}}), Rows({{5, 5}, {11, 19}})},
      {"OPISY", true, {}, Rows({{12, 12}, {20, 24}, {27, 28}}), Rows({{6, 6}, {12, 12}, {20, 24}, {27, 28}})},
      {"OPISY", false, {}, Rows({{12, 12}, {20, 24}, {27, 28}}), Rows({{6, 6}, {12, 12}, {20, 24}, {27, 28}})},
      {"PLAN", true, {}, Rows({{25, 26}}), Rows({{25, 26}})},
      {"PLAN", false, {}, Rows({{25, 26}}), Rows({{25, 26}})},
  };
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {  // a fresh start for each page
      TearDown();
      SetUp();
    }
    first = false;
    EXPECT_TRUE(shell::TransferDefaultOptions(P(), c.what, c.restore));
    const Taken t = c.restore ? Restored() : Saved();
    const std::string what = std::string(c.what) + (c.restore ? " restored" : " saved");
    EXPECT_EQ(t.frames, c.frames) << what;
    EXPECT_EQ(t.words, c.words) << what;
    EXPECT_EQ(t.numbers, c.numbers) << what;
    // The other side stays as it was.
    const Taken other = c.restore ? Saved() : Restored();
    EXPECT_TRUE(other.frames.empty() && other.words.empty() && other.numbers.empty()) << what;
    EXPECT_EQ(shell.HintStripText(), "Wartości konfiguracyjne: " + std::string(c.what) +
                                         (c.restore ? " pobrane zostały z zestawu dla " : " zapisane zostały w zestawie dla ") +
                                         "sieci grawitacyjnej.");
    EXPECT_EQ(P().File.DataModified, c.restore) << what;
    EXPECT_FALSE(P().BusyFlag);
  }
}

TEST_F(DefaultOptionsTest, ARestoreReloadsTheConfigurationAndShowsIt) {
  EXPECT_TRUE(shell::TransferDefaultOptions(P(), "PARAMETRY", true));
  const data::TDrawingConfig& c = *P().DrawingConfig;
  EXPECT_EQ(c.OptionWords[11], 1011);
  EXPECT_EQ(c.OptionWords[12], -12);
  EXPECT_EQ(c.FrameValues[3], 1030);  // centimetres in the row, millimetres in memory
  EXPECT_FLOAT_EQ(c.OptionFloats[17], 17.5);
  // 1011 has bit 1 (depths only with "@") and bit 8 (slope computed) but not bit 2.
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormMain.CmBoxZg), 1);
  EXPECT_EQ(P().Controls.ItemIndex(ctl::FormMain.CmBoxSp), 1);
  EXPECT_FALSE(P().Controls.Checked(ctl::FormMain.CB1103));
  EXPECT_EQ(P().Controls.Text(ctl::FormOpcje.EditR[0]), "101.0");  // frame 1 in centimetres
}

TEST_F(DefaultOptionsTest, ASetShortOfARowShiftsNothingAndADeclinedQuestionChangesNothing) {
  {
    datatest::Busy busy(P());
    tables::Cursor& defaults = data::ConfigSetOfKind(0);
    ASSERT_TRUE(defaults.FindKey({int64_t(1), int64_t(15)}));
    defaults.Delete();
  }
  EXPECT_TRUE(shell::TransferDefaultOptions(P(), "PARAMETRY", true));
  const Taken t = Restored();
  EXPECT_EQ(t.words, Rows({{11, 11}, {13, 14}, {16, 19}}));
  tables::Cursor& own = P().DM->CfgDwgAll;
  ASSERT_TRUE(own.FindKey({int64_t(1), int64_t(15)}));
  EXPECT_EQ(own.Fields(row::OptionWord).AsInteger(), -15);

  // With the warnings on, a "no" leaves both sides alone.
  SetWarnings(1);
  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(shell::TransferDefaultOptions(P(), "OPISY", true));
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].line1, "Czy zastąpić bieżące ustawienia: OPISY wartościami domyślnymi?");
  EXPECT_TRUE(Restored().words.count(20) == 0);
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(shell::TransferDefaultOptions(P(), "PLAN", false));
  EXPECT_TRUE(Saved().words.empty());
}

}  // namespace
