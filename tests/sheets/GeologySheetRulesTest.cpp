// The boreholes and layers sheet's rules without cursors, as tables of cases.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/RowFields.h"
#include "sheets/GeologySheetRules.h"

namespace {

using namespace sheets::geology;
namespace field = data::field;

// ---- Joined fields

struct JoinCase {
  // Becomes the last part of the generated test's name, so googletest needs it unique within the
  // suite and made of letters, digits and underscores only.
  const char* name;
  JoinedGroup group;
  Pieces pieces;
  // Each of the seven pieces is followed by a separator, empty ones included, so a piece keeps its
  // position: "1.5", "", "7" gives "1.5||7|||||".
  std::string stored;
  // A warning does not mean that letters were lost: Names44LoseLastSeparator warns although all
  // its names read back whole.
  bool warn;
  // Kept apart from the pieces because a cut can take letters: what is read back is then shorter
  // than what was entered. Trailing empty pieces are left out of the lists.
  Pieces readBack;
};

class JoinedFieldTest : public ::testing::TestWithParam<JoinCase> {};

// Reads back from the text just stored rather than from the expected one, so each case is a full
// round trip through joining, cutting and splitting.
TEST_P(JoinedFieldTest, StoresAndReadsBack) {
  const JoinCase& c = GetParam();
  const JoinedEntry e = JoinedFieldEntry(c.group, c.pieces);
  EXPECT_EQ(e.stored, c.stored);
  EXPECT_EQ(e.warn, c.warn);
  EXPECT_EQ(SplitPieces(e.stored), c.readBack);
}

// Must stay above the lists that copy it: objects at namespace scope in one file are built from
// top to bottom.
const std::string k6 = "abcdef";
// 7 x 6 letters and 7 separators make 49 characters, which are stored whole and without a warning.
const Pieces kSixes = {k6, k6, k6, k6, k6, k6, k6};
// Seven names of 44 characters in all (6 x 6 + 8).
const Pieces k44 = {k6, k6, k6, k6, k6, k6, "ghijklmn"};
// 45 letters and 7 separators make 52 characters. The stored text ends at 50, so the last
// separator and the final "o" go and the pieces read back equal k44. With k44 itself the sum is 51
// and only the separator is lost.
const Pieces k45 = {k6, k6, k6, k6, k6, k6, "ghijklmno"};
// Polish letters count as one character each, not as their two bytes.
const Pieces k44Polish = {"żółćęś", k6, k6, k6, k6, k6, "ąąąąąąąą"};

// The cases around the limit belong together: 49 characters fit, 51 lose the separator, 52 also
// lose a letter. A change to the field's length moves all three.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinedFieldTest,
    ::testing::Values(
        JoinCase{"AllEmpty", JoinedGroup::ZO, {}, "|||||||", false, {}},
        JoinCase{"FirstAndThird", JoinedGroup::OP, {"1.5", "", "7"}, "1.5||7|||||", false, {"1.5", "", "7"}},
        JoinCase{"OnlyLast", JoinedGroup::LP, {"", "", "", "", "", "", "z"}, "||||||z|", false,
                 {"", "", "", "", "", "", "z"}},
        JoinCase{"SevenSixes", JoinedGroup::OO, kSixes, "abcdef|abcdef|abcdef|abcdef|abcdef|abcdef|abcdef|", false,
                 kSixes},
        JoinCase{"Names44LoseLastSeparator", JoinedGroup::OO, k44,
                 "abcdef|abcdef|abcdef|abcdef|abcdef|abcdef|ghijklmn", true, k44},
        JoinCase{"Names45LoseEndOfLastName", JoinedGroup::OO, k45,
                 "abcdef|abcdef|abcdef|abcdef|abcdef|abcdef|ghijklmn", true, k44},
        JoinCase{"PolishLettersCountAsCharacters", JoinedGroup::OO, k44Polish,
                 "żółćęś|abcdef|abcdef|abcdef|abcdef|abcdef|ąąąąąąąą", true, k44Polish},
        // Only the layer names warn; any other group is cut silently.
        JoinCase{"DepthsCutWithoutWarning", JoinedGroup::ZO, k45,
                 "abcdef|abcdef|abcdef|abcdef|abcdef|abcdef|ghijklmn", false, k44}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that the joining did not write must split too: an empty text gives no pieces, one without
// a separator is the first piece, a missing last separator does no harm, and pieces after the
// seventh are dropped.
TEST(JoinedFieldSplit, ForeignTextsKeepTheirFirstSevenPieces) {
  const struct {
    const char* stored;
    Pieces expected;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"a|b", {"a", "b"}},
      {"1|2|3|4|5|6|7|8|9|", {"1", "2", "3", "4", "5", "6", "7"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPieces(c.stored), c.expected) << c.stored;
}

// Opis1 and Opis2 each appear twice, once for either grid, so a field number identifies a group
// only together with its grid.
TEST(JoinedFieldSpecs, EachGroupWritesItsOwnFieldOfItsOwnGrid) {
  const struct {
    JoinedGroup group;
    GeologyGrid grid;
    int field;
    // Zero stands for a group without a fixed edit length; the fit check below skips it, and its
    // texts can be long enough to be cut.
    int editLength;
  } cases[] = {
      {JoinedGroup::ZO, GeologyGrid::Boreholes, field::Opis1, 6},
      {JoinedGroup::OO, GeologyGrid::Boreholes, field::Opis2, 0},
      {JoinedGroup::OP, GeologyGrid::Layers, field::Ozn2, 6},
      {JoinedGroup::RP, GeologyGrid::Layers, field::Opis1, 6},
      {JoinedGroup::LP, GeologyGrid::Layers, field::Opis2, 6},
  };
  for (const auto& c : cases) {
    const JoinedFieldSpec& s = JoinedField(c.group);
    EXPECT_EQ(s.grid, c.grid) << s.label;
    EXPECT_EQ(s.field, c.field) << s.label;
    EXPECT_EQ(s.editLength, c.editLength) << s.label;
    // Seven pieces of the edit length and seven separators always fit the field.
    if (s.editLength) {
      // For the length 6 this is 7 x 7 = 49. A length of 7 would need 56 characters, more than the
      // 50 that the cut cases above leave.
      EXPECT_LE(7 * (s.editLength + 1), int(kJoinedFieldChars)) << s.label;
    }
  }
}

// ---- Grid keys

TEST(GeologyGridKeys, CtrlAloneInTheLevelColumnsTogglesAndCopies) {
  // The flags are set by position, in the order Ctrl, Alt, Shift. Reordering the members of
  // KeyModifiers would still compile but change what these cases test.
  const KeyModifiers none{}, ctrl{true}, alt{false, true}, ctrlShift{true, false, true}, ctrlAlt{true, true};
  using A = GeologyKeyAction;
  using K = GeologyKey;
  const auto B = GeologyGrid::Boreholes, L = GeologyGrid::Layers;
  const struct {
    GeologyGrid grid;
    K key;
    KeyModifiers mods;
    // The field of the selected column; -1 matches no column and shows that Alt+Enter does not
    // depend on one.
    int field;
    // CopyValue is expected alike for Down, Up, PageDown and PageUp, so the action alone does not
    // tell the direction or how far the copy runs.
    A action;
    // Follows the key and not the action: it is true in every Down case, whether the key copies,
    // does nothing or comes with other modifiers, and false for the other keys.
    bool down;
  } cases[] = {
      {B, K::Enter, ctrl, field::RC1, A::ToggleAutoValue, false},
      {B, K::Down, ctrl, field::RC1, A::CopyValue, true},
      {B, K::Up, ctrl, field::RC1, A::CopyValue, false},
      {B, K::PageDown, ctrl, field::RC1, A::CopyValue, false},
      {B, K::PageUp, ctrl, field::RC1, A::CopyValue, false},
      {B, K::Left, ctrl, field::RC1, A::None, false},
      // A borehole has no layer level: its RC2 is not a level column.
      {B, K::Enter, ctrl, field::RC2, A::None, false},
      {B, K::Down, ctrl, field::Mat, A::None, true},
      {L, K::Enter, ctrl, field::RC2, A::ToggleAutoValue, false},
      {L, K::Enter, ctrl, field::RC1, A::ToggleAutoValue, false},
      {L, K::PageDown, ctrl, field::RC2, A::CopyValue, false},
      {L, K::Down, ctrl, field::Typ, A::None, true},
      // Ctrl must be alone.
      {B, K::Enter, ctrlShift, field::RC1, A::None, false},
      {L, K::Down, ctrlAlt, field::RC2, A::None, true},
      {B, K::Enter, none, field::RC1, A::None, false},
      // The plain Down arrow only marks the grid.
      {L, K::Down, none, field::RC1, A::None, true},
      {B, K::Enter, alt, field::Mb, A::ToggleSidewaysCursor, false},
      {L, K::Enter, alt, -1, A::ToggleSidewaysCursor, false},
      {B, K::Down, alt, field::RC1, A::None, true},
  };
  // Both results are checked in every case, since a key without an action can still have to set or
  // clear the Down mark.
  for (const auto& c : cases) {
    const GeologyKeyOutcome out = GeologyGridKeyRule(c.grid, c.key, c.mods, c.field);
    EXPECT_EQ(out.action, c.action) << int(c.grid) << " key " << int(c.key) << " field " << c.field;
    EXPECT_EQ(out.lastKeyWasDown, c.down) << int(c.grid) << " key " << int(c.key) << " field " << c.field;
  }
}

// ---- Panel navigation

TEST(GeologyPanelNavigation, CtrlArrowsMoveWithinEachPanelAndStopAtItsEdges) {
  using G = JoinedGroup;
  using K = GeologyKey;
  const KeyModifiers ctrl{true};
  const struct {
    // The index counts rows in the borehole panel but columns in the layer panel. Up and Down
    // therefore change the index in the first and the group in the second, and Left and Right the
    // other way round.
    PanelEdit from;
    K key;
    // Empty when there is no edit in that direction: the moves do not wrap round and do not cross
    // into the other panel.
    std::optional<PanelEdit> to;
  } cases[] = {
      // Borehole panel: seven rows of (depth, name).
      {{G::ZO, 0}, K::Down, PanelEdit{G::ZO, 1}},
      {{G::OO, 3}, K::Up, PanelEdit{G::OO, 2}},
      {{G::ZO, 6}, K::Down, std::nullopt},
      {{G::OO, 0}, K::Up, std::nullopt},
      {{G::ZO, 4}, K::Right, PanelEdit{G::OO, 4}},
      {{G::OO, 4}, K::Left, PanelEdit{G::ZO, 4}},
      {{G::OO, 4}, K::Right, std::nullopt},
      {{G::ZO, 4}, K::Left, std::nullopt},
      // Layer panel: rows OP, RP, LP of seven.
      {{G::OP, 0}, K::Right, PanelEdit{G::OP, 1}},
      {{G::LP, 6}, K::Right, std::nullopt},
      {{G::RP, 0}, K::Left, std::nullopt},
      {{G::RP, 5}, K::Left, PanelEdit{G::RP, 4}},
      {{G::OP, 2}, K::Down, PanelEdit{G::RP, 2}},
      {{G::RP, 2}, K::Down, PanelEdit{G::LP, 2}},
      {{G::LP, 2}, K::Down, std::nullopt},
      {{G::LP, 2}, K::Up, PanelEdit{G::RP, 2}},
      {{G::OP, 2}, K::Up, std::nullopt},
      {{G::OP, 2}, K::Enter, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanelNavigation(c.from, c.key, ctrl), c.to) << int(c.from.group) << c.from.index << " key " << int(c.key);
    // Each case runs again without modifiers and with Ctrl+Shift, where even a move that Ctrl
    // alone allows must give nothing.
    EXPECT_EQ(PanelNavigation(c.from, c.key, {}), std::nullopt);
    EXPECT_EQ(PanelNavigation(c.from, c.key, {true, false, true}), std::nullopt);
  }
}

// The second round shows that the click which brings the tip also sets the count back to zero, so
// the next tip takes eight clicks again.
TEST(GeologyPanelNavigation, TipComesOnEveryEighthClick) {
  PanelClickCount count;
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(count.Click()) << round << ":" << i;
    EXPECT_TRUE(count.Click());
    EXPECT_EQ(count.Count(), 0);
  }
  // Without the reset these five clicks would count on, and the third of the seven below would be
  // the eighth and return true.
  for (int i = 0; i < 5; ++i) count.Click();
  count.Reset();
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(count.Click());
}

// ---- Cell painting

TEST(GeologyCellPainting, OnlyEmptyLevelCellsArePaintedAndFocusColoursFollowTheWindow) {
  const auto B = GeologyGrid::Boreholes, L = GeologyGrid::Layers;
  struct Case {
    const char* name;
    GeologyCellInput in;
    // Empty means that the rule leaves the whole cell to the grid, which differs from a look with
    // an empty text.
    std::optional<GeologyCellLook> look;
  };
  // The terrain level is the same for all cases, 101.257, so an automatic text can only be
  // "101.26", rounded to two decimals.
  auto input = [](GeologyGrid g, int f, bool empty, bool autoOn, bool sel, bool foc, bool active) {
    GeologyCellInput in;
    in.grid = g;
    in.field = f;
    in.ownValueEmpty = empty;
    in.rti = 101.257;
    in.showAutoValues = autoOn;
    in.selected = sel;
    in.focused = foc;
    in.sheetActive = active;
    return in;
  };
  // The right margin is not a parameter because it is the same for every painted cell; the loop
  // below checks it against 5.
  auto look = [](Rgb bg, Rgb hatch, Rgb box, Rgb textColour, std::string text) {
    GeologyCellLook l;
    l.background = bg;
    l.hatch = hatch;
    l.box = box;
    l.textColour = textColour;
    l.text = std::move(text);
    return l;
  };
  // A cell counts as focused only when it is both selected and focused. The window's state then
  // picks navy or gray, and the automatic values decide where it goes: with them on it colours the
  // hatch and the box on a white background, with them off the background and the box, and the
  // hatch stays silver.
  const Case cases[] = {
      {"OwnValueLeftToTheGrid", input(B, field::RC1, false, true, false, false, true), std::nullopt},
      {"OtherColumnLeftToTheGrid", input(B, field::Mat, true, true, false, false, true), std::nullopt},
      {"BoreholeRC2LeftToTheGrid", input(B, field::RC2, true, true, false, false, true), std::nullopt},
      {"AutoTerrainLevel", input(B, field::RC1, true, true, false, false, true),
       look(kWhite, kSilver, kSilver, kBlack, "101.26")},
      {"AutoOffNoText", input(B, field::RC1, true, false, false, false, true),
       look(kWhite, kSilver, kSilver, kBlack, "")},
      {"LayerLevelHasNoAutoText", input(L, field::RC2, true, true, false, false, true),
       look(kWhite, kSilver, kSilver, kBlack, "")},
      {"LayerReferenceLevel", input(L, field::RC1, true, true, false, false, true),
       look(kWhite, kSilver, kSilver, kBlack, "101.26")},
      {"FocusedAutoOnActive", input(B, field::RC1, true, true, true, true, true),
       look(kWhite, kNavy, kNavy, kWhite, "101.26")},
      {"FocusedAutoOnInactive", input(L, field::RC1, true, true, true, true, false),
       look(kWhite, kGray, kGray, kWhite, "101.26")},
      {"FocusedAutoOffActive", input(L, field::RC2, true, false, true, true, true),
       look(kNavy, kSilver, kNavy, kWhite, "")},
      {"FocusedAutoOffInactive", input(B, field::RC1, true, false, true, true, false),
       look(kGray, kSilver, kGray, kWhite, "")},
      // Selected without the keyboard (or the reverse) is not focused.
      {"SelectedOnly", input(B, field::RC1, true, false, true, false, true),
       look(kWhite, kSilver, kSilver, kBlack, "")},
      {"FocusedOnly", input(B, field::RC1, true, true, false, true, true),
       look(kWhite, kSilver, kSilver, kBlack, "101.26")},
  };
  for (const Case& c : cases) {
    const auto got = PaintGeologyCell(c.in);
    // Has to be an ASSERT: the lines below read both optionals, and an empty one must not be
    // dereferenced. A mismatch ends the test, so later cases do not run.
    ASSERT_EQ(got.has_value(), c.look.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->background, c.look->background) << c.name;
    EXPECT_EQ(got->hatch, c.look->hatch) << c.name;
    EXPECT_EQ(got->box, c.look->box) << c.name;
    EXPECT_EQ(got->textColour, c.look->textColour) << c.name;
    EXPECT_EQ(got->text, c.look->text) << c.name;
    EXPECT_EQ(got->rightMargin, 5) << c.name;
  }
}

// What the grid draws: the terrain level's yellow, the level rules' hatch and text box, and the
// grid's own look everywhere else.
TEST(GeologyCellPainting, GridLookCarriesTheColumnColourAndTheLevelRules) {
  struct Case {
    const char* name;
    GeologyGrid grid;
    int field;
    bool empty, focused;
    // An empty value means that the cell look must stay unset there, so the grid's own colour
    // applies.
    std::optional<ui::Rgb> background, hatchColour, textBox, textColour;
    // The last case expects an empty text and not an unset one: the layer's RC2 has no automatic
    // value, but the rule still sets its text.
    std::optional<std::string> text;
  };
  const auto B = GeologyGrid::Boreholes, L = GeologyGrid::Layers;
  const Case cases[] = {
      {"TerrainLevelYellow", B, field::RTi, false, false, kYellow, {}, {}, {}, {}},
      {"LayerTerrainLevelYellowEvenFocused", L, field::RTi, true, true, kYellow, {}, {}, {}, {}},
      {"FilledLevelLeftToTheGrid", B, field::RC1, false, false, {}, {}, {}, {}, {}},
      {"OtherColumnLeftToTheGrid", L, field::Typ, true, false, {}, {}, {}, {}, {}},
      {"EmptyLevelHatchedWithItsBox", B, field::RC1, true, false, kWhite, kSilver, kSilver, kBlack, "101.26"},
      {"FocusedEmptyLevel", L, field::RC2, true, true, kWhite, kNavy, kNavy, kWhite, ""},
  };
  for (const Case& c : cases) {
    GeologyCellInput in;
    in.grid = c.grid;
    in.field = c.field;
    in.ownValueEmpty = c.empty;
    in.rti = 101.257;
    in.showAutoValues = true;
    // Both flags are set together because one alone does not count as focus.
    in.selected = in.focused = c.focused;
    in.sheetActive = true;
    // Starts fresh for every case, so a member that the painting does not touch is still unset
    // when it is compared.
    ui::CellLook look;
    PaintGeologyGridCell(in, look);
    EXPECT_EQ(look.background, c.background) << c.name;
    // The hatch flag has no column of its own in the table: it must be on exactly when a hatch
    // colour is expected.
    EXPECT_EQ(look.hatch, c.hatchColour.has_value()) << c.name;
    EXPECT_EQ(look.hatchColour, c.hatchColour) << c.name;
    EXPECT_EQ(look.textBackground, c.textBox) << c.name;
    EXPECT_EQ(look.textColour, c.textColour) << c.name;
    EXPECT_EQ(look.text, c.text) << c.name;
    // Alignment and margin are checked only with a text box, that is for the empty level cells;
    // the other cases make no claim about them.
    if (c.textBox) {
      EXPECT_EQ(look.alignment, tables::Field::Align::Right) << c.name;
      EXPECT_EQ(look.textMargin, 5) << c.name;
    }
  }
}

// The input's rti is left as constructed. The cell is still painted as an empty level, only
// without a text, although automatic values are on.
TEST(GeologyCellPainting, RowWithoutTerrainLevelShowsNoAutomaticText) {
  GeologyCellInput in;
  in.field = field::RC1;
  in.ownValueEmpty = true;
  in.showAutoValues = true;
  const auto look = PaintGeologyCell(in);
  ASSERT_TRUE(look);
  EXPECT_EQ(look->text, "");
  EXPECT_EQ(AutoLevelText(std::nullopt), std::nullopt);
  // Zero is a real level and gets a text; only a missing level gives none.
  EXPECT_EQ(AutoLevelText(0.0), "0.00");
  EXPECT_EQ(AutoLevelText(-2.004), "-2.00");
}

// ---- Row clipboard

TEST(GeologyRowClipboard, AnyOfTheDescriptiveFieldsMakesARowWorthPasting) {
  using F = std::string GeologyRowClipboard::*;
  // Pointers to members let one loop fill a single field at a time, so each field is shown to be
  // enough by itself.
  const F worth[] = {&GeologyRowClipboard::Typ,  &GeologyRowClipboard::Mat,   &GeologyRowClipboard::RC1,
                     &GeologyRowClipboard::RC2,  &GeologyRowClipboard::Ozn2,  &GeologyRowClipboard::Opis1,
                     &GeologyRowClipboard::Opis2};
  // These do not count even when filled, and neither does the position set below, so a row that
  // holds only them is not worth pasting.
  const F notWorth[] = {&GeologyRowClipboard::ID, &GeologyRowClipboard::Stat, &GeologyRowClipboard::Rodz,
                        &GeologyRowClipboard::Dn, &GeologyRowClipboard::Ozn1};
  GeologyRowClipboard empty;
  empty.Mb = 12.5;
  EXPECT_FALSE(RowWorthPasting(empty));
  for (F f : worth) {
    GeologyRowClipboard r;
    r.*f = "x";
    EXPECT_TRUE(RowWorthPasting(r));
  }
  for (F f : notWorth) {
    GeologyRowClipboard r;
    r.*f = "x";
    EXPECT_FALSE(RowWorthPasting(r));
  }
}

// The order is Mb with two decimals, then Stat, Typ, Rodz and Mat. Each of the four keeps its
// leading space when empty, which is why the hint of an empty clipboard ends in four spaces.
TEST(GeologyRowClipboard, HintNamesThePositionAndTheKindFields) {
  GeologyRowClipboard r;
  r.Mb = 12.345;
  r.Stat = "s";
  r.Typ = "T";
  r.Rodz = "R";
  r.Mat = "M";
  r.Opis1 = "ignored";
  EXPECT_EQ(ClipboardHint(r), "Aktualna zawartość schowka: Mb = 12.35 s T R M");
  EXPECT_EQ(ClipboardHint(GeologyRowClipboard{}), "Aktualna zawartość schowka: Mb = 0.00    ");
}

// ---- Stored options

TEST(GeologyOptions, BoxesAreBitsTwoToSixAndOtherBitsStay) {
  const struct {
    // Box i is bit i + 2, so the first box is worth 4, the last 64 and all five 124.
    std::array<bool, 5> boxes;
    // Clearing all boxes in 0xFF takes away 124 and leaves 0x83, that is bits 0, 1 and 7, which do
    // not belong to the boxes.
    int before, after;
  } cases[] = {
      {{false, false, false, false, false}, 0, 0},
      {{true, false, false, false, false}, 0, 4},
      {{false, false, false, false, true}, 0, 64},
      {{true, true, true, true, true}, 0, 124},
      {{false, false, false, false, false}, 0xFF, 0x83},
      {{false, true, false, true, false}, 1 | 128, 1 | 8 | 32 | 128},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GeologyBoxBits(c.boxes, c.before), c.after) << c.before;
    // Reading back must ignore the foreign bits: 0x83 gives five cleared boxes.
    EXPECT_EQ(GeologyBoxesOf(c.after), c.boxes) << c.after;
  }
}

TEST(GeologyOptions, ReferenceModesShareGroupSixteen) {
  const struct {
    // The first mode is worth 2 and the second 4, so both together give 6 and bit 0 stays clear.
    int rg2, rg3, group;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 1, 4}, {1, 1, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReferenceModeGroup(c.rg2, c.rg3), c.group);
    EXPECT_EQ(ReferenceModesOf(c.group), std::make_pair(c.rg2, c.rg3));
  }
}

// ---- Window switching

TEST(GeologyWindowSwitching, FirstVisibleWindowInEachDirection) {
  using W = SheetWindow;
  const struct {
    // Only says which windows are open. The order of preference comes from SwitchWindow: with the
    // same three windows open it picks the plan view forwards and the objects sheet backwards.
    std::set<W> visible;
    bool backwards;
    std::optional<W> focus;
    bool openObjects;
  } cases[] = {
      {{W::ObjectsSheet, W::RouteSheet, W::PlanView}, false, W::PlanView, false},
      {{W::ObjectsSheet, W::RouteSheet, W::PlanView}, true, W::ObjectsSheet, false},
      {{W::RouteSheet, W::ProfileView, W::SegmentsSheet}, false, W::ProfileView, false},
      {{W::RouteSheet, W::ProfileView, W::NetworkSheet}, true, W::RouteSheet, false},
      {{W::NetworkSheet}, true, W::NetworkSheet, false},
      // Nothing else open: the sheet closes; backwards it then opens the objects sheet.
      {{}, false, std::nullopt, false},
      {{}, true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Visibility comes in as a function, so the rule is tested here without any real window.
    const WindowSwitch s = SwitchWindow(c.backwards, [&](W w) { return c.visible.count(w) > 0; });
    EXPECT_EQ(s.focus, c.focus) << c.backwards << " " << c.visible.size();
    EXPECT_EQ(s.openObjects, c.openObjects) << c.backwards << " " << c.visible.size();
  }
}

}  // namespace
