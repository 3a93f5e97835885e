// The option words of groups 11..28: each control gives its own bits, storing rebuilds the whole
// word, and what a word shows reads back as the same word.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/OptionWords.h"
#include "platform/ui/Controls.h"

namespace {

using data::ComposeOptionWord;
using data::ShowOptionWord;

// The windows that hold option controls.
constexpr std::string_view kWindows[] = {"FormMain", "ProfileView", "PlanView", "FormOpcje", "FormGeologia",
                                         "FormOdcinki"};

// One control switched on alone, and the bits it changes in its group's word. `item` 0 ticks a box;
// otherwise it is the item index chosen.
struct ControlCase {
  std::string_view window, control;
  int item;
  int group;
  int32_t mask;
};

// Written from the tables of the groups, not from the code's table.
const ControlCase kControls[] = {
    {"ProfileView", "CB1101", 0, 11, 1 << 0},
    {"FormMain", "CmBoxZg", 1, 11, 1 << 1},
    {"FormMain", "CB1103", 0, 11, 1 << 2},
    {"FormMain", "RG1104", 1, 11, 1 << 3},
    {"ProfileView", "CBKolizje", 0, 11, 1 << 4},
    {"FormMain", "CB1106", 0, 11, 1 << 5},
    {"FormMain", "CB1107", 0, 11, 1 << 6},
    {"FormMain", "CmBoxTeren", 1, 11, 1 << 7},
    {"FormMain", "CmBoxSp", 1, 11, 1 << 8},
    {"FormMain", "CB1120Sp", 0, 11, 1 << 11},
    {"FormOpcje", "CB1201", 0, 12, 1 << 0},
    {"FormOpcje", "CB1202", 0, 12, 1 << 1},
    {"FormOpcje", "RG1203", 1, 12, 1 << 2},
    {"FormOpcje", "CB1204", 0, 12, 1 << 3},
    {"FormOpcje", "RG1205", 1, 12, 1 << 4},
    {"FormOpcje", "CB1206", 0, 12, 1 << 5},
    {"FormOpcje", "RG1207", 1, 12, 1 << 6},
    {"FormOpcje", "CB1208", 0, 12, 1 << 7},
    {"FormOpcje", "RG1209", 1, 12, 1 << 8},
    {"FormOpcje", "CB1210", 0, 12, 1 << 9},
    {"FormOpcje", "RG1211", 1, 12, 1 << 10},
    {"FormOpcje", "CB1212", 0, 12, 1 << 11},
    {"FormOpcje", "RG1213", 1, 12, 1 << 12},
    {"FormOpcje", "CB1214", 0, 12, 1 << 13},
    {"FormOpcje", "CB1215", 0, 12, 1 << 14},
    {"FormOpcje", "RG1212", 1, 12, 1 << 15},
    {"FormOpcje", "CB1301", 0, 13, 1 << 0},
    {"FormOpcje", "CB1302", 0, 13, 1 << 1},
    {"FormOpcje", "CB1303", 0, 13, 1 << 2},
    {"FormOpcje", "CB1304", 0, 13, 1 << 3},
    {"FormOpcje", "CB1305", 0, 13, 1 << 4},
    {"FormOpcje", "CB1306", 0, 13, 1 << 5},
    {"FormOpcje", "CB1307", 0, 13, 1 << 6},
    {"FormOpcje", "CB1308", 0, 13, 1 << 7},
    {"FormOpcje", "CB1309", 0, 13, 1 << 8},
    {"FormOpcje", "CB1216", 0, 13, 1 << 14},
    {"FormMain", "RG1401", 1, 14, 1 << 0},
    {"FormOdcinki", "RG15", 2, 15, 2},
    {"FormGeologia", "RG2", 1, 16, 1 << 1},
    {"FormGeologia", "RG3", 1, 16, 1 << 2},
    {"FormOpcje", "CB1701", 0, 17, 1 << 0},
    {"FormOpcje", "CB1702", 0, 17, 1 << 1},
    {"FormGeologia", "CB1703", 0, 17, 1 << 2},
    {"FormGeologia", "CB1704", 0, 17, 1 << 3},
    {"FormGeologia", "CB1705", 0, 17, 1 << 4},
    {"FormGeologia", "CB1706", 0, 17, 1 << 5},
    {"FormGeologia", "CB1707", 0, 17, 1 << 6},
    {"PlanView", "RGKatOdn", 3, 18, 3},
    {"FormOpcje", "CB1905", 0, 19, 1 << 4},
    {"FormOpcje", "CB2001", 0, 20, 1 << 0},
    {"FormOpcje", "CB2004", 0, 20, 1 << 3},
    {"FormOpcje", "CB2007", 0, 20, 1 << 6},
    {"FormOdcinki", "CB2101", 0, 21, 1 << 0},
    {"FormOdcinki", "CB2102", 0, 21, 1 << 1},
    {"FormOdcinki", "CB2103", 0, 21, 1 << 2},
    {"FormOdcinki", "CB2104", 0, 21, 1 << 3},
    {"FormOpcje", "RG2201", 1, 22, 1 << 0},
    {"FormOpcje", "RG2202", 1, 22, 1 << 1},
    {"FormOpcje", "RG2203", 1, 22, 1 << 2},
    {"FormOpcje", "CB2301", 0, 23, 1 << 0},  // ticked clears the bit
    {"FormOpcje", "CB2302", 0, 23, 1 << 1},
    {"FormOpcje", "CB2303", 0, 23, 1 << 2},
    {"FormOpcje", "CB2401", 0, 24, 1 << 0},
    {"FormOpcje", "CB2407", 0, 24, 1 << 6},
    {"FormOpcje", "CB2408", 0, 24, 1 << 7},
    {"FormOpcje", "CB2409", 0, 24, 1 << 8},
    {"FormOpcje", "CB2410", 0, 24, 1 << 9},
    {"PlanView", "CBoxPZ1", 0, 25, 1 << 0},
    {"PlanView", "CBoxPZ2", 0, 25, 1 << 1},
    {"PlanView", "CBoxPZ3", 0, 25, 1 << 2},
    {"PlanView", "CBoxPZ4", 0, 25, 1 << 3},
    {"PlanView", "CBoxOpisRz", 0, 25, 1 << 4},
    {"PlanView", "RGTeren", 1, 25, 1 << 6},
    {"PlanView", "RGOdc", 1, 25, 1 << 7},
    {"PlanView", "RGWymiar", 1, 25, 1 << 8},
    {"PlanView", "RGShortL", 1, 25, 1 << 9},
    {"PlanView", "RGShortL", 2, 25, 1 << 10},
    {"PlanView", "RGShortSp", 1, 25, 1 << 11},
    {"PlanView", "RGShortDn", 1, 25, 1 << 12},
    {"PlanView", "CBL", 0, 25, 1 << 13},
    {"PlanView", "CBOpisUpperPZ", 0, 25, 1 << 14},
    {"PlanView", "CBZg", 0, 25, 1 << 15},
    {"PlanView", "CBoxObiekt1", 0, 26, 1 << 0},
    {"PlanView", "CBoxObiekt2", 0, 26, 1 << 1},
    {"PlanView", "CBoxObiekt3", 0, 26, 1 << 2},
    {"PlanView", "CBoxStrzalka", 0, 26, 1 << 3},
    {"PlanView", "CBoxOdwierty", 0, 26, 1 << 4},
    {"PlanView", "CBoxWarstwy", 0, 26, 1 << 5},
    {"PlanView", "CBPrzylacze", 0, 26, 1 << 6},
    {"PlanView", "CBoxTeren", 0, 26, 1 << 7},
    {"PlanView", "CBoxOpisTeren", 0, 26, 1 << 8},
    {"PlanView", "RGOznUzbr", 1, 26, 1 << 9},
    {"PlanView", "RGOznArm", 1, 26, 1 << 10},
    {"PlanView", "RGOznRury", 1, 26, 1 << 11},
    {"PlanView", "CBRzednaDna", 0, 26, 1 << 12},
    {"PlanView", "RGKatOpisuRury", 1, 26, 1 << 13},
    {"PlanView", "CBOznProf", 0, 26, 1 << 14},
    {"PlanView", "CBKsztaltki", 0, 26, 1 << 15},
    {"PlanView", "CBWlacz", 0, 26, 1 << 16},
    {"PlanView", "CBSzerRur", 0, 26, 1 << 17},
    {"FormOpcje", "CB2701", 0, 27, 1 << 0},
    {"FormOpcje", "CB2707", 0, 27, 1 << 6},
    {"FormOpcje", "CB2801", 0, 28, 1 << 0},
    {"FormOpcje", "CB2807", 0, 28, 1 << 6},
};

// The options window open, so that group 17 reads all its boxes.
ui::Controls OpenOptionsWindow() {
  ui::Controls ui;
  ui.SetChecked(ctl::FormOpcje.exists, true);
  return ui;
}

TEST(OptionWords, EachControlGivesExactlyItsBits) {
  for (const ControlCase& c : kControls) {
    ui::Controls ui = OpenOptionsWindow();
    const int32_t none = ComposeOptionWord(ui, c.group, 0);
    const ui::ControlId id{c.window, c.control};
    if (c.item == 0) ui.SetChecked(id, true);
    else ui.SetItemIndex(id, c.item);
    EXPECT_EQ(ComposeOptionWord(ui, c.group, 0) ^ none, c.mask) << c.window << "." << c.control;
  }
  // The only bit set with every control off is CB2301's, which holds its bit inverted.
  ui::Controls ui = OpenOptionsWindow();
  for (int g = 11; g <= 28; ++g) EXPECT_EQ(ComposeOptionWord(ui, g, -1), g == 23 ? 1 : 0) << g;
}

TEST(OptionWords, EveryControlOfTheTableIsInTheCases) {
  std::set<std::pair<std::string_view, std::string_view>> cased;
  for (const ControlCase& c : kControls) cased.emplace(c.window, c.control);
  int missing = 0;
  for (const data::TOptionControl& c : data::OptionControls()) {
    const bool seven = c.Group == 20 || c.Group == 24 || c.Group == 27 || c.Group == 28;
    // Groups 1..10 have their table in the table-configuration window's test.
    if (!cased.contains({c.Control.Window, c.Control.Name}) && !seven && c.Group > 10) {
      ++missing;
      ADD_FAILURE() << c.Control.Window << "." << c.Control.Name << " has no case";
    }
  }
  EXPECT_EQ(missing, 0);
  // Groups 20, 24, 27 and 28 hold seven boxes in a row each (24 three more).
  std::map<int, int> counts;
  for (const data::TOptionControl& c : data::OptionControls()) ++counts[c.Group];
  EXPECT_EQ(counts[20], 7);
  EXPECT_EQ(counts[24], 10);
  EXPECT_EQ(counts[27], 7);
  EXPECT_EQ(counts[28], 7);
}

// What a word shows reads back as the same word, for words made only of bits that have a control.
TEST(OptionWords, StoreThenShowIsTheIdentityForEveryGroup) {
  std::mt19937 rng(45);
  for (int g = 11; g <= 28; ++g) {
    int32_t controlled = 0;
    int items = 0;
    ui::Controls probe = OpenOptionsWindow();
    for (const data::TOptionControl& c : data::OptionControls()) {
      if (c.Group != g) continue;
      if (c.Binding == data::TOptionBinding::WholeIndex) items = c.Items;
      else if (c.Binding == data::TOptionBinding::IndexBits) controlled |= ((1 << c.Width) - 1) << c.Bit;
      else controlled |= 1 << c.Bit;
    }
    for (int round = 0; round < 50; ++round) {
      int32_t word = items ? static_cast<int32_t>(rng() % items) : static_cast<int32_t>(rng()) & controlled;
      if (g == 25 && ((word >> 9) & 3) == 3) word &= ~(1 << 10);  // "krótki odcinek" has three items
      ui::Controls ui = OpenOptionsWindow();
      // CBKolizje is set from the file header, not from the word: the user's state stands.
      ui.SetChecked(ctl::ProfileView.CBKolizje, (word >> 4) & 1);
      for (std::string_view w : kWindows) ShowOptionWord(ui, g, word, w);
      EXPECT_EQ(ComposeOptionWord(ui, g, 0), word) << "group " << g << " word " << word;
    }
  }
}

TEST(OptionWords, EdgesOfStoringAndShowing) {
  // Ticking CB1905 leaves group 19 with bit 4 alone, whatever else the word had.
  ui::Controls ui = OpenOptionsWindow();
  ShowOptionWord(ui, 19, 0x7fff, "FormOpcje");
  EXPECT_EQ(ComposeOptionWord(ui, 19, 0x7fff), 1 << 4);
  // A word with bit 0 set shows CB2301 unticked.
  ShowOptionWord(ui, 23, 1, "FormOpcje");
  EXPECT_FALSE(ui.Checked(ctl::FormOpcje.CB2301));
  ShowOptionWord(ui, 23, 0, "FormOpcje");
  EXPECT_TRUE(ui.Checked(ctl::FormOpcje.CB2301));
  // A stored group-15 word of 3 or more leaves RG15 showing its previous choice; a plan angle of 4
  // or more does the same.
  ui.SetItemIndex(ctl::FormOdcinki.RG15, 1);
  ShowOptionWord(ui, 15, 3, "FormOdcinki");
  EXPECT_EQ(ui.ItemIndex(ctl::FormOdcinki.RG15), 1);
  ShowOptionWord(ui, 15, 0, "FormOdcinki");
  EXPECT_EQ(ui.ItemIndex(ctl::FormOdcinki.RG15), 0);
  ui.SetItemIndex(ctl::PlanView.RGKatOdn, 2);
  ShowOptionWord(ui, 18, 7, "PlanView");
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.RGKatOdn), 2);
  // "krótki odcinek" has three items: both of its bits set (a damaged word) show no fourth.
  ui.SetItemIndex(ctl::PlanView.RGShortL, 1);
  ShowOptionWord(ui, 25, 3 << 9, "PlanView");
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.RGShortL), 1);
  ShowOptionWord(ui, 25, 2 << 9, "PlanView");
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.RGShortL), 2);
  // Showing one window leaves another window's controls of the group as they are.
  ui.SetChecked(ctl::FormOpcje.CB1701, true);
  ShowOptionWord(ui, 17, 0, "FormGeologia");
  EXPECT_TRUE(ui.Checked(ctl::FormOpcje.CB1701));
  // CBKolizje is not set from the word.
  ui.SetChecked(ctl::ProfileView.CBKolizje, false);
  ShowOptionWord(ui, 11, 1 << 4, "ProfileView");
  EXPECT_FALSE(ui.Checked(ctl::ProfileView.CBKolizje));
}

TEST(OptionWords, GroupSeventeenKeepsTheOptionsWindowsBitsWhileItIsClosed) {
  ui::Controls ui;  // the options window not open: its boxes read as they happen to stand
  ui.SetChecked(ctl::FormOpcje.CB1701, false);
  ui.SetChecked(ctl::FormOpcje.CB1702, true);
  ui.SetChecked(ctl::FormGeologia.CB1705, true);
  EXPECT_EQ(ComposeOptionWord(ui, 17, 0b01), 0b01 | 1 << 4);
  EXPECT_EQ(ComposeOptionWord(ui, 17, 0b10 | 1 << 6), 0b10 | 1 << 4);
  ui.SetChecked(ctl::FormOpcje.exists, true);
  EXPECT_EQ(ComposeOptionWord(ui, 17, 0b01), 0b10 | 1 << 4);
}

TEST(OptionWords, NumbersReadAndShow) {
  struct Case {
    int number;
    std::string text;  // typed (edits)
    int item;          // chosen (combo boxes, RGDec)
    std::optional<double> want;  // none: refused
  } cases[] = {
      {12, "2.5", 0, 2.5},     {13, "-1,5", 0, -1.5},      {18, "12.3 cm", 0, 12.3}, {23, "x", 0, 0},
      {22, "", 0, 0},          {21, "100000", 0, 100000},  {21, "100001", 0, {}},    {22, "-250000", 0, {}},
      {1, "", 3, 3},           {25, "", 2, 2},             {2, "", -1, 0},
      {4, "7", 0, {}},  // number 4 has no control
  };
  for (const Case& c : cases) {
    ui::Controls ui;
    for (const data::TOptionNumber& n : data::OptionNumbers())
      if (n.Number == c.number) {
        ui.SetText(n.Control, c.text);
        ui.SetItemIndex(n.Control, c.item);
      }
    EXPECT_EQ(data::ReadOptionNumber(ui, c.number), c.want) << c.number << " " << c.text;
  }
  EXPECT_EQ(data::OptionNumberText(12, 0), "");
  EXPECT_EQ(data::OptionNumberText(23, 0), "0.0");
  EXPECT_EQ(data::OptionNumberText(21, -1.5), "-1.5");
  EXPECT_EQ(data::OptionNumberText(22, 250), "250.0");
  EXPECT_EQ(data::OptionNumberItem(2.6, 4), 3);
  EXPECT_EQ(data::OptionNumberItem(4, 4), 0);
  EXPECT_EQ(data::OptionNumberItem(-1, 4), 0);
  EXPECT_EQ(data::OptionNumberItem(std::numeric_limits<double>::quiet_NaN(), 3), 0);
}

// Through the project's drawing rows: a group stored from its controls reads back into memory
// as the same word, and the words of groups 1..10 (whose controls live elsewhere) come back as
// stored; a stored number reads back as itself.
class OptionRowsTest : public datatest::DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    SelectMain(1, 1, 0, 0);
  }
};

TEST_F(OptionRowsTest, StoredGroupsAndNumbersReadBackFromTheRowsForAllGroups) {
  data::Program& p = P();
  p.Controls.SetChecked(ctl::FormOpcje.exists, true);
  data::TDrawingConfig& c = *p.DrawingConfig;
  std::map<int, int32_t> words;
  for (int g = 1; g <= 28; ++g) {
    int32_t controlled = 0;
    int items = 0;
    for (const data::TOptionControl& o : data::OptionControls()) {
      if (o.Group != g) continue;
      if (o.Binding == data::TOptionBinding::WholeIndex) items = o.Items;
      else if (o.Binding == data::TOptionBinding::IndexBits) controlled |= ((1 << o.Width) - 1) << o.Bit;
      else controlled |= 1 << o.Bit;
    }
    if (g <= 10) {
      // No control here: the row's word is written as the table window would.
      words[g] = 37 * g;
      tables::Cursor& rows = p.DM->CfgDwgAll;
      ASSERT_TRUE(rows.FindKey({int64_t(1), int64_t(g)}));
      datatest::Busy busy(p);
      rows.Edit();
      rows.Fields(data::drawingrow::OptionWord).SetInteger(words[g]);
      rows.Post();
      continue;
    }
    int32_t word = items ? (g % items) : (static_cast<int32_t>(0x5a5a5a5a) >> (g % 5)) & controlled;
    if (g == 25 && ((word >> 9) & 3) == 3) word &= ~(1 << 10);
    p.Controls.SetChecked(ctl::ProfileView.CBKolizje, (word >> 4) & 1);
    for (std::string_view w : kWindows) ShowOptionWord(p.Controls, g, word, w);
    data::StoreOptionGroup(p, g);
    words[g] = word;
  }
  c.OptionWords.fill(0);
  data::ShowDrawingOptions(p);
  for (int g = 1; g <= 28; ++g) EXPECT_EQ(c.OptionWords[size_t(g)], words[g]) << "group " << g;

  for (const data::TOptionNumber& n : data::OptionNumbers()) {
    p.Controls.SetText(n.Control, "12.5");
    p.Controls.SetItemIndex(n.Control, 2);
    data::StoreOptionFloat(p, n.Number);
  }
  c.OptionFloats.fill(0);
  data::ShowDrawingOptionValues(p);
  for (const data::TOptionNumber& n : data::OptionNumbers()) {
    const bool length = n.Kind == data::TOptionNumberControl::Length || n.Kind == data::TOptionNumberControl::Typed;
    EXPECT_EQ(c.OptionFloats[size_t(n.Number)], length ? 12.5f : 2.0f) << "number " << n.Number;
  }
  p.SetDataModified(false);
}

}  // namespace
