// The print settings window's rules: what each output and content choice offers, the preset from
// the window printed from, the masks a job gets and the settings kept in CONFIG.DB.
#include <gtest/gtest.h>

#include <string>

#include "../data/DataFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "printing/PrintSettings.h"

namespace {

using namespace printing;
using O = TPrintOpener;

TEST(PrintSettingsRules, OutputsOfferTheirOwnOptions) {
  const struct {
    int output;
    TOutputControls shown;
    // The expected value is a plain number, so renumbering the output constants without adapting
    // OutputOnActivate shows up here.
    int onActivate;
  } cases[] = {
      {kOutputPrinter, {true, true, false, false}, 0},
      {kOutputCad, {true, true, false, false}, 1},
      {kOutputText, {false, false, true, true}, 2},
      // A request the window does not know comes up as the printer.
      {-1, {true, true, false, false}, 0},
      {3, {true, true, false, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(PrintOutputControls(c.output), c.shown);
    EXPECT_EQ(OutputOnActivate(c.output), c.onActivate);
  }
  EXPECT_TRUE(DelimiterEnabled(true));
  EXPECT_FALSE(DelimiterEnabled(false));
}

// Item -1 means that no group is chosen, and 7 lies past the seven groups, so without "all" both
// leave every box disabled. The radio depends on "all" alone, whatever the item.
TEST(PrintSettingsRules, ContentBoxesFollowTheGroupOrEverythingWithAll) {
  using A = std::array<bool, kContentGroups>;
  const struct {
    int item;
    bool all;
    A enabled;
    bool radio;
  } cases[] = {
      {-1, true, {1, 1, 1, 1, 1, 1, 1}, false},
      {-1, false, {0, 0, 0, 0, 0, 0, 0}, true},
      {1, false, {0, 1, 0, 0, 0, 0, 0}, true},
      {6, false, {0, 0, 0, 0, 0, 0, 1}, true},
      // A group chosen before "Całość" was ticked keeps its boxes alone (the radio is then cleared).
      {3, true, {0, 0, 0, 1, 0, 0, 0}, false},
      {7, false, {0, 0, 0, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + (c.all ? " all" : ""));
    EXPECT_EQ(ContentBoxesEnabled(c.item, c.all), c.enabled);
    EXPECT_EQ(ContentRadioEnabled(c.all), c.radio);
  }
}

// Flags go by position in the group: for group 1 the boxes 0, 3 and 4 are ticked, which gives 1 +
// 8 + 16 = 25. Boxes without a flag count as unticked, and a group outside the list gives 0 even
// with a ticked flag.
TEST(PrintSettingsRules, GroupMasksAddTheBitsOfTheirTickedBoxes) {
  EXPECT_EQ(GroupMask(1, {true, false, false, true, true}), 1 + 8 + 16);
  EXPECT_EQ(GroupMask(0, {false, true, true}), 6);
  EXPECT_EQ(GroupMask(3, {true, true, true, true}), 15);
  EXPECT_EQ(GroupMask(5, {}), 0);
  EXPECT_EQ(GroupMask(7, {true}), 0);
  // Every group's boxes are the bits 1, 2, 4, ... in order, and "Uwagi" is bit 16 of D2.
  for (const TContentGroup& g : ContentGroups())
    for (size_t i = 0; i < g.Boxes.size(); ++i) EXPECT_EQ(g.Boxes[i].Bit, 1 << i) << g.Boxes[i].Name;
  // EXPECT_STREQ compares the characters, where EXPECT_EQ on two C strings would compare their
  // addresses.
  EXPECT_STREQ(ContentGroups()[1].Boxes[4].Caption, "Uwagi");
  EXPECT_STREQ(ContentGroups()[1].Field, "D2");
}

TEST(PrintSettingsRules, PresetFollowsTheWindowPrintedFrom) {
  // Starts from default windows and applies one change, so a case names only the fields that
  // differ from a bare desktop.
  auto with = [](auto change) {
    TPrintWindows w;
    change(w);
    return w;
  };
  using Check = std::vector<std::pair<int, int>>;
  // Check holds pairs of group and bit. A window's three values are whether it exists, whether it
  // is shown, and its page counted from 0; page p ticks bit 1 << p.
  const struct {
    const char* name;
    TPrintWindows windows;
    TContentPreset preset;
  } cases[] = {
      {"desktop", {}, {std::nullopt, -1, true, {}}},
      {"route, fourth page",
       with([](TPrintWindows& w) {
         // Page index 3 gives 1 << 3 = 8 in group 1.
         w.Active = O::Route;
         w.Route = {true, true, 3};
       }),
       {"Drukowanie danych z grupy TRASA", 1, false, Check{{1, 8}}}},
      {"network, a page without a table",
       with([](TPrintWindows& w) {
         // The caption and the group are still preset; only the list of ticks stays empty.
         w.Active = O::Network;
         w.Network = {true, true, 4};
       }),
       {"Drukowanie danych z grupy SIEC", 0, false, {}}},
      {"segments", with([](TPrintWindows& w) {
         w.Active = O::Segments;
         w.Segments = {true, true, 2};
       }),
       {"Drukowanie danych z grupy ODCINKI", 2, false, Check{{2, 4}}}},
      {"objects, one kind shown", with([](TPrintWindows& w) {
         // With ObjectsAllKinds off the kind plays no part: kind 2 still ticks bit 1.
         w.Active = O::Objects;
         w.ObjectsAllKinds = false;
         w.ObjectsKind = 2;
       }),
       {"Drukowanie danych z grupy OBIEKTY", 3, false, Check{{3, 1}}}},
      {"objects, fittings", with([](TPrintWindows& w) {
         // With all kinds on, which is the default, kind k stands for bit 2 << k, so kind 1 ticks
         // 4.
         w.Active = O::Objects;
         w.ObjectsKind = 1;
       }),
       {"Drukowanie danych z grupy OBIEKTY", 3, false, Check{{3, 4}}}},
      {"objects, blocks have no table", with([](TPrintWindows& w) {
         // Kind 3 would be bit 16, but the group's four boxes end at 8, so there is nothing to
         // tick. The job mask further down does carry the 16.
         w.Active = O::Objects;
         w.ObjectsKind = 3;
       }),
       {"Drukowanie danych z grupy OBIEKTY", 3, false, {}}},
      // A sheet shown but not active presets nothing.
      {"route behind the desktop", with([](TPrintWindows& w) { w.Route = {true, true, 2}; }),
       {std::nullopt, -1, true, {}}},
      // The statement windows tick their page whenever they exist, shown or not; the node list
      // only for its first two pages.
      {"earthworks active, balance hidden, node list on its third page", with([](TPrintWindows& w) {
         // Three rules meet here: the active window sets the caption and group, the hidden balance
         // still ticks 1 << 3 = 8, and page index 2 of the node list ticks nothing. The ticks are
         // compared in order, group 4 before group 5.
         w.Active = O::Earthworks;
         w.Earthworks = {true, true, 1};
         w.Balance = {true, false, 3};
         w.NodeList = {true, false, 2};
       }),
       {"Drukowanie: Roboty ziemne", 4, false, Check{{4, 2}, {5, 8}}}},
      {"node list", with([](TPrintWindows& w) {
         w.Active = O::NodeList;
         w.NodeList = {true, true, 1};
       }),
       {"Drukowanie: Zestawienie węzłów", 6, false, Check{{6, 2}}}},
      {"balance", with([](TPrintWindows& w) {
         w.Active = O::Balance;
         w.Balance = {true, true, 0};
       }),
       {"Drukowanie: Bilans ilościowy", 5, false, Check{{5, 1}}}},
      {"descriptions", with([](TPrintWindows& w) {
         // The preset equals the desktop's, content panel included; it is ContentShown that keeps
         // the panel away when the descriptions are active.
         w.Active = O::Descriptions;
         w.DescriptionsExists = true;
       }),
       {std::nullopt, -1, true, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TContentPreset got = PresetPrintContent(c.windows);
    EXPECT_EQ(got.Caption, c.preset.Caption);
    EXPECT_EQ(got.Item, c.preset.Item);
    EXPECT_EQ(got.ContentPanel, c.preset.ContentPanel);
    EXPECT_EQ(got.Check, c.preset.Check);
  }
}

TEST(PrintSettingsRules, JobMasksTakeTheOpenWindowsPages) {
  // Every box of every group is ticked, so a mask taken from a window's page stands out as a
  // single bit.
  const std::array<int, kContentGroups> stored = {7, 31, 7, 15, 7, 15, 15};
  // The result has nine masks: the seven stored ones, changed where a window decides, then two
  // that are 1 in every case.
  auto masks = [&](int item, auto change) {
    TPrintWindows w;
    change(w);
    return FillPrintMasks(stored, item, w).Mask;
  };
  using M = std::array<int, 9>;
  const struct {
    const char* name;
    M got, want;
  } cases[] = {
      {"nothing open", masks(-1, [](TPrintWindows&) {}), M{7, 31, 7, 15, 7, 15, 15, 1, 1}},
      {"route shown, its group chosen", masks(1, [](TPrintWindows& w) { w.Route = {true, true, 4}; }),
       M{7, 16, 7, 15, 7, 15, 15, 1, 1}},
      {"route shown, another group", masks(0, [](TPrintWindows& w) { w.Route = {true, true, 4}; }),
       M{7, 31, 7, 15, 7, 15, 15, 1, 1}},
      {"network shown", masks(0, [](TPrintWindows& w) { w.Network = {true, true, 1}; }),
       M{2, 31, 7, 15, 7, 15, 15, 1, 1}},
      {"segments hidden", masks(2, [](TPrintWindows& w) { w.Segments = {true, false, 1}; }),
       M{7, 31, 7, 15, 7, 15, 15, 1, 1}},
      {"objects, whole list", masks(3, [](TPrintWindows& w) {
         // As in the preset, ObjectsAllKinds off gives bit 1 and the stored 15 is dropped.
         w.Objects = {true, true, 0};
         w.ObjectsAllKinds = false;
       }),
       M{7, 31, 7, 1, 7, 15, 15, 1, 1}},
      {"objects, blocks", masks(3, [](TPrintWindows& w) {
         // 2 << 3 = 16 is a bit that no stored mask of this group can hold, so it reaches the job
         // only through the open window.
         w.Objects = {true, true, 0};
         w.ObjectsKind = 3;
       }),
       M{7, 31, 7, 16, 7, 15, 15, 1, 1}},
      // The statement windows decide whatever group is chosen, when shown.
      {"statements shown", masks(-1, [](TPrintWindows& w) {
         // Page indexes 2, 3 and 2 become 4, 8 and 4 although no group is chosen (-1). The node
         // list's third page counts here, while the preset gives it no tick.
         w.Earthworks = {true, true, 2};
         w.Balance = {true, true, 3};
         w.NodeList = {true, true, 2};
       }),
       M{7, 31, 7, 15, 4, 8, 4, 1, 1}},
      {"statements hidden", masks(-1, [](TPrintWindows& w) {
         // Existing is not enough for a job mask: a hidden window leaves the stored mask alone,
         // whereas the preset would tick its page.
         w.Earthworks = {true, false, 2};
         w.NodeList = {true, false, 0};
       }),
       M{7, 31, 7, 15, 7, 15, 15, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

// The order of precedence: open descriptions win over a chosen group (item 3 still gives 8), a
// chosen group wins over "all", and "all" alone gives -1 for everything. With none of them there
// is no kind, which differs from -1.
TEST(PrintSettingsRules, TheJobsContentKindAndWhatTheWindowShows) {
  const struct {
    bool descriptions;
    int item;
    bool all;
    std::optional<int> kind;
  } cases[] = {
      {false, 2, false, 2}, {false, 6, true, 6},           {false, -1, true, -1},
      {false, -1, false, std::nullopt}, {true, -1, false, 8}, {true, 3, false, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + (c.all ? " all" : "") + (c.descriptions ? " descriptions" : ""));
    EXPECT_EQ(JobContentKind(c.descriptions, c.item, c.all), c.kind);
  }
  TPrintWindows w;
  EXPECT_TRUE(ScopeShown(w));
  w.Earthworks = {true, false, 0};
  EXPECT_TRUE(ScopeShown(w)) << "a hidden statement window holds no scope";
  w.NodeList = {true, true, 0};
  EXPECT_FALSE(ScopeShown(w));
  // No statement window is open here, so it is the active descriptions alone that hide the scope.
  TPrintWindows d;
  d.Active = O::Descriptions;
  EXPECT_FALSE(ScopeShown(d));
  // The content panel: from the desktop, whether or not a statement window holds the scope.
  EXPECT_TRUE(ContentShown(w, PresetPrintContent(w))) << "the desktop with the node list shown";
  EXPECT_FALSE(ContentShown(d, PresetPrintContent(d)));
  // The copy keeps the shown node list and changes only the active window, so the result turns on
  // Active.
  TPrintWindows route = w;
  route.Active = O::Route;
  EXPECT_FALSE(ContentShown(route, PresetPrintContent(route)));
}

// Adds nothing to the fixture; it only gives the suite its own name.
class PrintSettingsStore : public datatest::DataFixture {};

TEST_F(PrintSettingsStore, SettingsAreWrittenToConfigAndReadBack) {
  data::Program& p = P();
  const TPrintSettings fresh = ReadPrintSettings(p);
  EXPECT_EQ(fresh.A7, 1) << "a fresh installation prints the values as shown";
  const struct {
    const char* field;
    int value;
    // A pointer to member ties each field name to the struct member it must be read into, so
    // swapped fields would fail.
    int TPrintSettings::*member;
  } cases[] = {
      {"A1", 1, &TPrintSettings::A1}, {"A2", 1, &TPrintSettings::A2}, {"A3", 1, &TPrintSettings::A3},
      {"A4", 1, &TPrintSettings::A4}, {"A7", 2, &TPrintSettings::A7}, {"B1", 1, &TPrintSettings::B1},
      {"B2", 1, &TPrintSettings::B2}, {"B3", 1, &TPrintSettings::B3}, {"B4", 0, &TPrintSettings::B4},
      {"B5", 1, &TPrintSettings::B5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    WritePrintSetting(p, c.field, c.value);
    // Browse state shows that the edit was finished: a record left in edit mode would hold the
    // value without having stored it.
    EXPECT_EQ(p.DMC->Config.State(), tables::DataSetState::Browse) << "posted";
    EXPECT_EQ(p.DMC->Config.FieldByName(c.field).AsInteger(), c.value);
    // Reads through the public reader as well, since the check above sees only the table's field.
    // The dot binds tighter than .* so no parentheses are needed.
    EXPECT_EQ(ReadPrintSettings(p).*c.member, c.value);
  }
  // Group 1 is kept in D2: the field's number is one ahead of the group's index.
  StoreGroupMask(p, 1, 16);
  EXPECT_EQ(p.DMC->Config.FieldByName("D2").AsInteger(), 16);
  EXPECT_EQ(ReadPrintSettings(p).D[1], 16);
  StoreGroupMask(p, 9, 3);  // no such group: nothing written
  // Comparing the whole array also shows that neither call touched another group, as the rest keep
  // their fresh 1. The outer parentheses keep the macro from splitting the braced list at its
  // commas.
  EXPECT_EQ(ReadPrintSettings(p).D, (std::array<int, kContentGroups>{1, 16, 1, 1, 1, 1, 1}));

  // With CONFIG closed nothing is written and the defaults come back.
  p.DMC->Config.Close();
  WritePrintSetting(p, "A1", 0);
  EXPECT_EQ(ReadPrintSettings(p).A1, 0);
  // The loop above left A7 at 2, so a 1 can only come from the defaults and not from the stored
  // row.
  EXPECT_EQ(ReadPrintSettings(p).A7, 1);
  p.DMC->Config.Open();
}

}  // namespace
