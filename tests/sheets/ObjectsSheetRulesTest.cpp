// The objects sheet's rules as functions of their inputs: columns, titles, filter, collision band,
// automatic values, cell painting, fixed texts, edit panel and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RowFields.h"
#include "sheets/ObjectsSheetRules.h"
#include "sheets/TypeShortcuts.h"

namespace {

using namespace sheets::objects;
namespace field = data::field;
using data::field::OtherEnd;

// Field numbers of the partner fields, worked out once through OtherEnd. Being constexpr, they
// need OtherEnd to stay usable at compile time. A partner field is not tied to one grid: DBGrid3
// shows OtherEnd(field::Odl) in the profile view, while DBGrid2 shows kORN1 in the plan view.
constexpr int kOTyp = OtherEnd(field::Typ), kORN1 = OtherEnd(field::RN1), kORN3 = OtherEnd(field::RN3),
              kORN4 = OtherEnd(field::RN4), kOK1 = OtherEnd(field::K1), kOK3 = OtherEnd(field::K3),
              kOK4 = OtherEnd(field::K4), kORC1 = OtherEnd(field::RC1), kODn = OtherEnd(field::Dn),
              kOOzn1 = OtherEnd(field::Ozn1), kOOzn2 = OtherEnd(field::Ozn2), kOMb = OtherEnd(field::Mb),
              kOID = OtherEnd(field::ID);

// Keeps the order in which ObjectColumns lists the columns, so comparing the result checks order
// and number as well as the words. A grid name that matches no column gives an empty list.
std::vector<std::string> Titles(const std::vector<ObjectColumn>& cols, std::string_view grid) {
  std::vector<std::string> out;
  for (const auto& c : cols)
    if (c.Grid == grid) out.push_back(c.Column.title);
  return out;
}

TEST(ObjectsSheetColumns, GridsInOrderWithFieldsWidthsAndPickLists) {
  const auto cols = ObjectColumns(PlacementView::Profile, KindChoice::Utilities);
  EXPECT_EQ(Titles(cols, "DBGrid12"), (std::vector<std::string>{"-", "Rz. t.", "Rz. s.", "Zagł.", "Dn", "Ods."}));
  EXPECT_EQ(Titles(cols, "DBGrid1"), (std::vector<std::string>{"[mb]", "PZ", "Odl.", "Status", "Typ", "Rodz.", "Ozn",
                                                               "[m]", "[m, cm]", "Dn"}));
  EXPECT_EQ(Titles(cols, "DBGrid2"),
            (std::vector<std::string>{"Tabela", "Opis 1", "Opis 2", "Odl.", "X", "Y"}));
  EXPECT_EQ(Titles(cols, "DBGrid3"), (std::vector<std::string>{"Element II", "Rodz.", "Ozn", "[m]", "[m, cm]",
                                                               "[mm, ° ]", "Opis 1", "Opis 2", "Odl.", "X", "Y"}));
  // widthOfOzn1 starts at 0 and takes the width of the last Ozn1 column met, so the final check
  // also fails if no such column exists.
  int fixed = 0, widthOfOzn1 = 0;
  for (const auto& c : cols) {
    // Only the columns of these two grids are read-only; a column in another grid must be
    // editable. The first titles check finds six columns in DBGrid12, so the total of 7 leaves
    // exactly one for DBGrid11.
    if (c.Grid == "DBGrid12" || c.Grid == "DBGrid11") {
      ++fixed;
      EXPECT_TRUE(c.Column.readOnly);
    } else {
      EXPECT_FALSE(c.Column.readOnly) << c.Column.title;
    }
    if (c.Column.field == field::Ozn1) widthOfOzn1 = c.Column.width;
    if (c.Column.field == field::Pkt) { EXPECT_EQ(c.Column.alignment, tables::Field::Align::Center); }
    // A pick list is one string with its entries separated by line feeds, so the comparison fixes
    // the order of the entries and allows no trailing line feed.
    if (c.Column.field == field::Stat) { EXPECT_EQ(c.PickList, "Istn.\nProj.\nLikw."); }
    // The level reference of the object and that of its partner field offer the same four words.
    // "Oś" is also the word that Ctrl+O sets in the key rules at the end.
    if (c.Column.field == field::RC1 || c.Column.field == kORC1) { EXPECT_EQ(c.PickList, "Dno\nOś\nStrop\nTeren"); }
    if (c.Column.field == field::Dw) { EXPECT_EQ(c.PickList, "Auto\nTAK\nNIE"); }
    if (c.Column.field == kOID) { EXPECT_TRUE(c.NavyText); }
  }
  EXPECT_EQ(fixed, 7);
  EXPECT_EQ(widthOfOzn1, 307);
}

TEST(ObjectsSheetColumns, PlacementColumnsFollowViewAndKindChoice) {
  // The view decides which fields the three placement columns show, the kind choice only how they
  // are titled in the plan: utilities and fittings read "L1" and "L2" where elements read "R" and
  // "L", over the same fields. One list of titles serves both grids.
  struct Case {
    PlacementView view;
    KindChoice kind;
    std::vector<int> grid2, grid3;
    std::vector<std::string> titles;
  } cases[] = {
      {PlacementView::Profile, KindChoice::Elements, {kOMb, field::RC3, field::RC4},
       {OtherEnd(field::Odl), OtherEnd(field::RC3), OtherEnd(field::RC4)}, {"Odl.", "X", "Y"}},
      {PlacementView::Plan, KindChoice::Utilities, {kORN1, kORN3, kORN4}, {kOK1, kOK3, kOK4}, {"Az.", "L1", "L2"}},
      {PlacementView::Plan, KindChoice::Fittings, {kORN1, kORN3, kORN4}, {kOK1, kOK3, kOK4}, {"Az.", "L1", "L2"}},
      {PlacementView::Plan, KindChoice::Elements, {kORN1, kORN3, kORN4}, {kOK1, kOK3, kOK4}, {"Az.", "R", "L"}},
  };
  for (const auto& c : cases) {
    const auto cols = ObjectColumns(c.view, c.kind);
    std::vector<int> g2, g3;
    std::vector<std::string> t2, t3;
    for (const auto& col : cols) {
      // Takes the first six columns of DBGrid2 and ignores further ones, so only the part ending
      // with the placement columns is compared. The comma joins both pushes into one statement;
      // split at a semicolon, the title would be added for every column.
      if (col.Grid == "DBGrid2" && g2.size() < 6) g2.push_back(col.Column.field), t2.push_back(col.Column.title);
      if (col.Grid == "DBGrid3") g3.push_back(col.Column.field), t3.push_back(col.Column.title);
    }
    // These have to stop the test on failure, because the iterator offsets below would run past
    // the end of a shorter list.
    ASSERT_EQ(g2.size(), 6u);
    ASSERT_EQ(g3.size(), 11u);
    // The first three columns of DBGrid2 are the table flag and two descriptions, the first eight
    // of DBGrid3 run from "Element II" to "Opis 2". What follows them is the placement part that
    // changes with the view.
    EXPECT_EQ(std::vector<int>(g2.begin() + 3, g2.end()), c.grid2);
    EXPECT_EQ(std::vector<int>(g3.begin() + 8, g3.end()), c.grid3);
    EXPECT_EQ(std::vector<std::string>(t2.begin() + 3, t2.end()), c.titles);
    EXPECT_EQ(std::vector<std::string>(t3.begin() + 8, t3.end()), c.titles);
  }
}

// The addition tab has the element labels whatever the filter, choice and row kind say. On the
// other tabs the filter decides which input counts: switched on, the kind choice picks the labels,
// so an "arm" row under Utilities still reads as a utility; switched off, the row's own kind picks
// them, and the same row reads as a fitting.
TEST(ObjectsSheetTitles, LevelLabelsByTabFilterChoiceAndRowKind) {
  const LevelTitles utilities{"Rz. osi", "Rz. dna", "Wymiar", "[m]", "[mm,m]"};
  const LevelTitles fittings{"Rz.g.", "Rz.d.", "Długość", "[m]", "[mm]"};
  const LevelTitles elements{"Rzędna", "Dług.", "Wymiar", "[mm, m]", "[mm, ° ]"};
  const LevelTitles blocks{"Rzędna", "Kąt", "Skala", "[ ° ]", "[X/Y]"};
  struct Case {
    ObjectPage page;
    bool filter;
    KindChoice choice;
    const char* kind;
    // An empty optional means that the rules offer no set of labels, as for the crossing kinds
    // "sk" and "ski" when the filter is off. An empty kind is different: it gets the utility
    // labels.
    std::optional<LevelTitles> want;
  } cases[] = {
      {ObjectPage::Object, true, KindChoice::Utilities, "arm", utilities},
      {ObjectPage::Object, true, KindChoice::Fittings, "uzbr", fittings},
      {ObjectPage::Description, true, KindChoice::Elements, "", elements},
      {ObjectPage::Object, true, KindChoice::Blocks, "", blocks},
      {ObjectPage::Addition, true, KindChoice::Fittings, "arm", elements},
      {ObjectPage::Addition, false, KindChoice::Utilities, "uzbr", elements},
      {ObjectPage::Object, false, KindChoice::Fittings, "uzbr", utilities},
      {ObjectPage::Object, false, KindChoice::Fittings, "", utilities},
      {ObjectPage::Object, false, KindChoice::Utilities, "arm", fittings},
      {ObjectPage::Description, false, KindChoice::Utilities, "elem", elements},
      {ObjectPage::Object, false, KindChoice::Utilities, "bloki", blocks},
      {ObjectPage::Object, false, KindChoice::Utilities, "sk", std::nullopt},
      {ObjectPage::Object, false, KindChoice::Utilities, "ski", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelTitlesFor(c.page, c.filter, c.choice, c.kind), c.want) << c.kind;
}

// With the filter on, the utilities choice also lets through rows without a kind and the crossing
// kinds "sk" and "ski". Blocks have no filter text of their own, which is an empty optional and
// not an empty string.
TEST(ObjectsSheetFilter, FilterTextsAndLibraryCaptions) {
  EXPECT_EQ(ObjectKindFilter(true, KindChoice::Utilities), "(N9 = 'uzbr') or (N9 = '') or (N9 = 'sk') or (N9 = 'ski')");
  EXPECT_EQ(ObjectKindFilter(true, KindChoice::Fittings), "N9 = 'arm'");
  EXPECT_EQ(ObjectKindFilter(true, KindChoice::Elements), "N9 = 'elem'");
  EXPECT_EQ(ObjectKindFilter(true, KindChoice::Blocks), std::nullopt);
  // With the filter off the choice must not matter, so two different choices are expected to give
  // the same text, which leaves out just two kinds.
  for (KindChoice k : {KindChoice::Utilities, KindChoice::Blocks})
    EXPECT_EQ(ObjectKindFilter(false, k), "(N9 <> 'odwiert') and (N9 <> 'warstwa')");

  // The tab is looked at before the kind choice: Blocks still gets a caption on the description
  // tab but none on the object tab, where the caption follows the choice.
  EXPECT_EQ(LibraryCaption(ObjectPage::Addition, KindChoice::Utilities), "&Biblioteka dodatków");
  EXPECT_EQ(LibraryCaption(ObjectPage::Description, KindChoice::Blocks), "&Biblioteka skrótów");
  EXPECT_EQ(LibraryCaption(ObjectPage::Object, KindChoice::Utilities), "&Biblioteka uzbrojenia");
  EXPECT_EQ(LibraryCaption(ObjectPage::Object, KindChoice::Fittings), "&Biblioteka armatury");
  EXPECT_EQ(LibraryCaption(ObjectPage::Object, KindChoice::Elements), "&Biblioteka elementów");
  EXPECT_EQ(LibraryCaption(ObjectPage::Object, KindChoice::Blocks), std::nullopt);
  EXPECT_EQ(ObjectsHelpSheet(ObjectPage::Description), 16);

  EXPECT_TRUE(LayoutFor(ObjectPage::Object).Grid1);
  EXPECT_EQ(LayoutFor(ObjectPage::Description).LabelFormat, "Położenie tekstu:");
  const TabLayout addition = LayoutFor(ObjectPage::Addition);
  // The addition tab swaps grids: its own grid and the labels are on while the second grid is off.
  // The label positions below are compared as one array, so a shift of a single label is enough to
  // fail.
  EXPECT_TRUE(addition.Grid3 && addition.Labels && !addition.Grid2);
  EXPECT_EQ(addition.LabelLefts, (std::array<int, 3>{214, 266, 320}));
  EXPECT_EQ(addition.LabelOdl, "[cm]");
}

// One hit in any of the words is enough. 6 is 4 + 2, so mask 4 hits and mask 8 does not. In two's
// complement -2 has every bit set but the lowest, so a bare bit test with mask 2 would hit; the
// sign has to be checked first.
TEST(ObjectsSheetOptions, MaskHitsOnlyPositiveWords) {
  struct Case {
    std::vector<int32_t> words;
    int32_t mask;
    bool want;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 2, false},
      {{0, 0, 6, 0, 0, 0, 0, 0}, 4, true},
      {{0, 0, 6, 0, 0, 0, 0, 0}, 8, false},
      {{0, 0, 0, 0, 0, 0, 0, 16}, 16, true},
      // A negative word counts for nothing, even with the bit set.
      {{-2, 0, 0, 0, 0, 0, 0, 0}, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskHitsOptionWords(c.words, c.mask), c.want) << c.mask;
}

// Label words are left out only on a whole, case-sensitive match: "L=" is dropped but "l=" stays,
// and "włączenie" is dropped while "włączenie kanału" stays. Spaces belong to the word, as in "Kąt
// = ". The flag is enough by itself to drop "stu", which is no label word.
TEST(ObjectsSheetLibrary, AbbreviationListLeavesOutTypesAndLabelWords) {
  struct Case {
    const char* id;
    bool typeAbbreviation, offered;
  } cases[] = {{"asfalt", false, true},  {"stu", true, false},         {"istn.", false, false},
               {"Rz.D.=", false, false}, {"L=", false, false},         {"l=", false, true},
               {"Kąt = ", false, false}, {"włączenie", false, false}, {"włączenie kanału", false, true}};
  for (const auto& c : cases) EXPECT_EQ(AbbreviationOffered(c.id, c.typeAbbreviation), c.offered) << c.id;
}

// ---- collision band

TEST(ObjectsSheetCollision, BandFromPipeWallAndClearance) {
  // First case: the wall is 0.2 / 20 = 0.01 and 500 mm of clearance are 0.5 m, so the band runs
  // from 99.49 to 100.71. Second case: the bottom is 100 - 0.1 = 99.9, the wall is half of 0.3 -
  // 0.2, that is 0.05, and there is no clearance, so it runs from 99.85 to 100.15.
  struct Case {
    BandInput in;
    double lo, hi;
  } cases[] = {
      // Levels at the bottom: P = L; the wall D/20 when the outer size is not larger.
      {{0.2, 100, 0.2, false, 500}, 100 - 0.01 - 0.5, 100 + 0.2 + 0.01 + 0.5},
      // Levels at the axis: P = L - D/2; wall from a larger outer size.
      {{0.2, 100, 0.3, true, 0}, 99.9 - 0.05, 99.9 + 0.2 + 0.05},
  };
  for (const auto& c : cases) {
    const Band b = ProtectionBand(c.in);
    // The bounds come from sums of decimals that binary floating point cannot hold exactly, so
    // they are compared with a tolerance.
    EXPECT_NEAR(b.Lo, c.lo, 1e-9);
    EXPECT_NEAR(b.Hi, c.hi, 1e-9);
  }
}

TEST(ObjectsSheetCollision, TypeAndLevelFlags) {
  const Band b{10, 11};
  struct Case {
    const char* what;
    double axis, width;
    bool t;
  } typeCases[] = {
      {"wholly inside", 10.5, 0.2, true},
      {"spans the band", 10.5, 4, true},
      {"spans touching both edges", 10.5, 1, true},
      {"top crosses Lo", 9.9, 0.4, true},
      {"touches Lo from below", 9.8, 0.4, false},
      {"touches Hi from above", 11.2, 0.4, false},
      {"far above", 20, 0.5, false},
  };
  for (const auto& c : typeCases) EXPECT_EQ(TypeCollision(b, UtilityExtent(c.axis, c.width)), c.t) << c.what;

  // RC1 is judged by the axis and RC2 by the bottom. A bottom under the band still counts when the
  // axis is above it: axis 12 with width 5 has its bottom at 9.5 and passes right through. With
  // axis 10.5 and width 2 the bottom is also 9.5, but the axis lies inside the band, so the RC1
  // cell flags it and RC2 stays clear.
  struct LevelCase {
    const char* what;
    int field;
    const char* kind;
    bool surface;
    double axis, width;
    bool s;
  } levelCases[] = {
      {"axis in band", field::RC1, "uzbr", false, 10.5, 0.2, true},
      {"axis below band", field::RC1, "uzbr", false, 9.5, 0.2, false},
      {"road below Hi, even under Lo", field::RC1, "uzbr", true, 9.0, 0, true},
      {"road's RC2 never", field::RC2, "uzbr", true, 10.5, 0.2, false},
      {"bottom in band", field::RC2, "sk", false, 11.05, 0.2, true},
      {"bottom below band, axis above Hi", field::RC2, "ski", false, 12, 5, true},
      {"bottom below band, axis inside", field::RC2, "uzbr", false, 10.5, 2, false},
      {"fitting never", field::RC1, "arm", false, 10.5, 0.2, false},
      {"empty kind counts with utilities", field::RC1, "", false, 10.5, 0.2, true},
  };
  for (const auto& c : levelCases)
    EXPECT_EQ(LevelCollision(c.field, c.kind, c.surface, b, UtilityExtent(c.axis, c.width)), c.s) << c.what;
}

// ---- automatic values

ObjectEnv Env() {
  // Only the values 2 and 8 stand in the option words, so masks 2 and 8 hit while 4 and 32 miss.
  // The cases for the table column rest on exactly this pattern.
  ObjectEnv env;
  env.ProfileStyle3Height = 0.25;
  env.HorzScale = 2;  // "~ PZ" up to 1 m from the node
  env.Style48Height = 0.5;
  env.RowPlanStyleHeight = 2;
  env.OptionWords3To10 = {0, 2, 0, 0, 0, 8, 0, 0};
  return env;
}

// The levels differ from one another, so a printed level tells which field it came from. Odl = 5
// keeps the row beyond the 1 m within which the table column reads "~ PZ". Fields not set here
// keep their defaults; OTyp must stay empty for the cases without an addition.
ObjectRowValues Row(const char* kind, const char* typ) {
  ObjectRowValues r;
  r.Kind = kind;
  r.Typ = typ;
  r.Odl = 5;
  r.RC1 = 101.234;
  r.RC2 = 100.5;
  r.RC4 = 99.25;
  r.Dn = 0.3;
  // 1.25 is an exact tie in binary. The fence case expects "1.3", so ties round away from zero,
  // where printf in its usual mode would give 1.2.
  r.Dw = 1.25;
  return r;
}

// Sizes are held in metres, and kind and type decide the unit shown: 0.3 reads "300" for a gas
// pipe but "0.3" for a pile, a road or a block. An empty OTyp means no addition. That silences
// kORC1 and kOK3, yet kOMb, kORN1, kORN3 and kORN4 still give values, since the second grid uses
// them for placement.
TEST(ObjectsSheetAutoValues, ShownValuesByColumnKindAndType) {
  const ObjectEnv env = Env();
  struct Case {
    const char* what;
    int field;
    ObjectRowValues row;
    std::optional<std::string> want;
  } cases[] = {
      {"axis", field::RC1, Row("uzbr", "GAZ"), "101.23"},
      {"bottom", field::RC2, Row("uzbr", "GAZ"), "100.50"},
      {"surface bottom is its axis", field::RC2, Row("uzbr", "DROGA"), "101.23"},
      {"element bottom from RC4", field::RC2, Row("elem", "RURA"), "99.25"},
      {"utility size in mm", field::Dn, Row("uzbr", "GAZ"), "300"},
      {"fence width", field::Dn, Row("uzbr", "OGRODZENIE"), "1.3"},
      {"pile in metres", field::Dn, Row("sk", "PLIK"), "0.3"},
      {"road in metres", field::Dn, Row("ski", "TORY"), "0.3"},
      {"fitting in mm", field::Dn, Row("arm", "ZASUWA"), "300"},
      {"fitting pile in m", field::Dn, Row("arm", "PLIK"), "0.3"},
      {"element pipe in mm", field::Dn, Row("elem", "RURA"), "300"},
      {"block in m", field::Dn, Row("bloki", "X"), "0.3"},
      {"table: description", field::Dw, Row("uzbr", "Opis"), "PZ"},
      {"table: inflow", field::Dw, Row("uzbr", "wl"), "PW"},
      {"offsets", kOMb, Row("uzbr", ""), "0"},
      {"plan angle", kORN1, Row("uzbr", ""), "90.0"},
      {"plan leader by style", kORN3, Row("uzbr", ""), "0.72"},
      {"plan leader second", kORN4, Row("uzbr", ""), "0.00"},
      {"no addition: no level", kORC1, Row("uzbr", ""), std::nullopt},
      {"no addition: no leader", kOK3, Row("uzbr", ""), std::nullopt},
      {"outside the table", field::Typ, Row("uzbr", ""), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownAutoValue(c.field, c.row, env), c.want) << c.what;
}

// Distance is tested first, then Stat read as a number picks the option mask. Stat 10 tests mask
// 2, which hits: shown "Auto", written "TAK". Stat 40 tests mask 4, which misses: "NIE" both
// times. From 64 on the type chooses the mask, 8 for "Kolizja" and 32 for "RURA". Zero or empty
// Stat shows "Auto" through mask 2, but what gets written depends on the type.
TEST(ObjectsSheetAutoValues, TableColumnByDistanceAndNumberClass) {
  ObjectEnv env = Env();
  struct Case {
    const char* what;
    double odl;
    const char* stat;
    const char* typ;
    // Two different kinds of nothing occur here: an empty optional shows no text at all, while an
    // accepted "" is a value, namely the empty text.
    std::optional<std::string> shown, accepted;
  } cases[] = {
      {"0.01 m from the node", 0.01, "10", "GAZ", "~ PZ", "~ PZ"},
      {"class below 32, word hits 2", 5, "10", "GAZ", "Auto", "TAK"},
      {"class 32..63, no word hits 4", 5, "40", "GAZ", "NIE", "NIE"},
      {"class 64 collision hits 8", 5, "70", "Kolizja", "Auto", "NIE"},
      {"class 64 pipe: 32 not hit", 5, "70", "RURA", "NIE", "NIE"},
      {"class 64 other type", 5, "70", "GAZ", std::nullopt, "NIE"},
      {"class 0: shown by word 2, written by type", 5, "0", "Kolizja", "Auto", "TAK"},
      {"class 0 other type", 5, "", "GAZ", "Auto", ""},
  };
  for (const auto& c : cases) {
    ObjectRowValues r = Row("uzbr", c.typ);
    r.Odl = c.odl;
    r.Stat = c.stat;
    EXPECT_EQ(ShownAutoValue(field::Dw, r, env), c.shown) << c.what;
    EXPECT_EQ(AcceptedAutoValue(field::Dw, r, env), c.accepted) << c.what;
  }
}

// The source is picked by bits: 1 takes Ozn1, 1 and 2 together take Opis1, and without bit 1 it is
// Text1, so 2 alone gives the same as 0. Accepting then cuts the object's text at the first comma,
// "ozn, dalej" to "ozn", while the shown text stays whole.
TEST(ObjectsSheetAutoValues, DescriptionsByDictionaryBitsAndAcceptedCut) {
  ObjectRowValues r = Row("uzbr", "GAZ");
  r.Opis1 = "opis, dalej";
  r.Ozn1 = "ozn, dalej";
  r.Text1 = "tekst, dalej";
  r.OTyp = "RURA";
  r.OOzn1 = "dodatek, x";
  ObjectEnv env = Env();
  struct Case {
    int32_t bits;
    const char* shown;
    const char* accepted;
  } cases[] = {{0, "tekst, dalej", "tekst"}, {1, "ozn, dalej", "ozn"}, {3, "opis, dalej", "opis"}, {2, "tekst, dalej", "tekst"}};
  for (const auto& c : cases) {
    // The loop leaves the last case's bits in env, so they have to be set again before the
    // addition is checked.
    env.DictionaryBits = c.bits;
    EXPECT_EQ(ShownAutoValue(field::Ozn1, r, env), c.shown);
    EXPECT_EQ(AcceptedAutoValue(field::Ozn1, r, env), c.accepted);
  }
  // The addition's descriptions keep their commas.
  env.DictionaryBits = 1;
  EXPECT_EQ(AcceptedAutoValue(kOOzn1, r, env), "dodatek, x");
}

// Showing and accepting follow separate rules, so neither can stand in for the other. A fitting of
// 0.3 m shows "300" but is written as "0.30"; a pile on a utility shows "0.3" but is written as
// "300". For an addition without a type nothing is shown, yet accepting still gives "0.00" or an
// empty text.
TEST(ObjectsSheetAutoValues, AcceptedDiffersFromShown) {
  const ObjectEnv env = Env();
  ObjectRowValues pipe = Row("elem", "RURA");
  // Azimuth 0 puts the whole leader into kORN4 and leaves kORN3 at zero. With e = 0.65 the shown
  // length is a tenth of it, 0.065, printed as "0.07".
  pipe.Az = 0;
  struct Case {
    const char* what;
    int field;
    ObjectRowValues row;
    std::optional<std::string> shown, accepted;
  } cases[] = {
      {"pile on a utility", field::Dn, Row("uzbr", "PLIK"), "0.3", "300"},
      {"block in m, 2 decimals", field::Dn, Row("bloki", "X"), "0.3", "0.30"},
      {"fitting", field::Dn, Row("arm", "ZASUWA"), "300", "0.30"},
      // e = 0.3 / 2 + 0.5; at azimuth 0 the leader runs along y.
      {"pipe leader", kORN4, pipe, "0.07", "0.00"},
      {"pipe leader across", kORN3, pipe, "0.00", "0.00"},
      {"addition level without a type", kORC1, Row("uzbr", ""), std::nullopt, "0.00"},
      {"addition size without a type", kODn, Row("uzbr", ""), std::nullopt, "0.00"},
      {"addition's descriptions without a type", kOOzn2, Row("uzbr", ""), std::nullopt, ""},
      {"outside", field::Stat, Row("uzbr", ""), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownAutoValue(c.field, c.row, env), c.shown) << c.what;
    EXPECT_EQ(AcceptedAutoValue(c.field, c.row, env), c.accepted) << c.what;
  }
}

// With e' = 1 the leader is 0.1 long. Azimuth 270 gives the same pair as 90. At 300 the parts are
// 0.1 times 0.866 and 0.1 times 0.5, printed as 0.09 and 0.05, both positive. A part that vanishes
// must read "0.00" without a minus sign, although the cosine of 90 degrees comes out as a tiny
// non-zero number.
TEST(ObjectsSheetAutoValues, CasingLeadersFollowFoldedAzimuth) {
  ObjectEnv env = Env();
  ObjectRowValues r = Row("uzbr", "");
  r.OTyp = "RURA";
  r.ODn = 1;  // e' = 0.5 + 0.5 = 1
  struct Case {
    double az;
    const char* ok3;
    const char* ok4;
  } cases[] = {{90, "-0.10", "0.00"}, {180, "0.00", "0.10"}, {300, "0.09", "0.05"}, {270, "-0.10", "0.00"}};
  for (const auto& c : cases) {
    r.Az = c.az;
    EXPECT_EQ(ShownAutoValue(kOK3, r, env), std::string(c.ok3)) << c.az;
    EXPECT_EQ(ShownAutoValue(kOK4, r, env), std::string(c.ok4)) << c.az;
  }
}

// ---- painting

TEST(ObjectsSheetPainting, WhichCellsThePainterTakes) {
  // Field and kind decide together: Typ is painted for a utility but not for a fitting, and Mb for
  // a crossing but not for a utility. A partner field need not follow its twin: kOTyp is left
  // alone on the same utility row where Typ is taken.
  struct Case {
    int field;
    const char* kind;
    bool want;
  } cases[] = {{field::Typ, "uzbr", true},  {field::Typ, "arm", false}, {field::Mb, "sk", true},
               {field::Mb, "uzbr", false},  {field::RC1, "arm", true},  {kORN3, "elem", true},
               {kOTyp, "uzbr", false},      {kOOzn2, "bloki", true},    {field::Stat, "uzbr", false}};
  for (const auto& c : cases) EXPECT_EQ(PaintsObjectCell(c.field, c.kind), c.want) << c.field << c.kind;
}

// Builds a cell that collides with nothing, so a case changes only what it is about. An empty own
// text stands for a cell without a value of its own, where the automatic value may be drawn.
ObjectCellInput Cell(int f, const char* kind, const char* own) {
  ObjectCellInput in;
  in.Field = f;
  in.OwnText = own;
  in.Row = Row(kind, "GAZ");
  // Band 100 ± about 0.5.
  in.Row.RN2 = 0.2;
  // Sets the band together with RN2 and K4. Under the 500 mm clearance of the colour test, RC1 =
  // 100.1 falls inside it.
  in.Row.RN4 = 100;
  in.Row.K4 = 0.2;
  in.Row.RC1 = 200;  // far above: no collision unless a case moves it
  in.Row.Dw = 0.1;
  return in;
}

// A filled cell shows its state through background and font and has no hatch. An empty one keeps a
// white background and shows its state through the hatch and the colour behind the text.
TEST(ObjectsSheetPainting, ColoursOfPaintedCells) {
  ObjectEnv env = Env();
  env.ClearanceMm = 500;
  env.DictionaryBits = 1;
  struct Case {
    const char* what;
    ObjectCellInput in;
    Rgb background, font, textBackground;
    HatchStyle hatch;
    Rgb hatchColour;
    bool bold;
  };
  // Takes the cell by value, so each case changes a copy of its own and no change leaks into the
  // next one.
  auto with = [](ObjectCellInput in, auto change) {
    change(in);
    return in;
  };
  const Case cases[] = {
      {"type collision", with(Cell(field::Typ, "uzbr", "GAZ"), [](auto& c) { c.Row.RC1 = 100.1; }), kRed, kBlack, kRed,
       HatchStyle::None, {}, false},
      {"level collision, filled", with(Cell(field::RC1, "uzbr", "100.1"), [](auto& c) { c.Row.RC1 = 100.1; }),
       kWhite, kRed, kWhite, HatchStyle::None, {}, true},
      {"level collision, empty", with(Cell(field::RC1, "uzbr", ""), [](auto& c) { c.Row.RC1 = 100.1; }), kWhite,
       kBlack, kRed, HatchStyle::DiagonalCross, kRed, false},
      {"level collision, selected", with(Cell(field::RC1, "uzbr", "1"), [](auto& c) {
         // The same collision unselected is red on white. Selecting the cell swaps the two
         // colours, and the text stays bold, so the alarm remains visible under the cursor.
         c.Row.RC1 = 100.1;
         c.Selected = true;
       }),
       kRed, kWhite, kRed, HatchStyle::None, {}, true},
      {"empty, automatic shown", Cell(field::RC2, "uzbr", ""), kWhite, kBlack, kSilver, HatchStyle::BackwardDiagonal,
       kSilver, false},
      {"empty, automatic off", with(Cell(field::RC2, "uzbr", ""), [](auto& c) { c.ShowAutoValues = false; }), kWhite,
       kBlack, kSilver, HatchStyle::BackwardDiagonal, kSilver, false},
      {"catalogue value, empty", with(Cell(field::Dn, "uzbr", ""), [](auto& c) { c.Row.ValueBits = 0x4; }), kWhite,
       kWhite, kOlive, HatchStyle::BackwardDiagonal, kOlive, false},
      {"catalogue value, filled", with(Cell(field::Dn, "uzbr", "300"), [](auto& c) { c.Row.ValueBits = 0x4; }),
       kWhite, kOlive, kWhite, HatchStyle::None, {}, false},
      {"dictionary value, empty", with(Cell(field::Ozn2, "uzbr", ""), [](auto& c) { c.Row.ValueBits = 0x20; }), kWhite,
       kWhite, kTeal, HatchStyle::BackwardDiagonal, kTeal, false},
      {"element description from the catalogue", with(Cell(field::Ozn2, "elem", ""), [](auto& c) { c.Row.ValueBits = 0x8; }),
       kWhite, kWhite, kOlive, HatchStyle::BackwardDiagonal, kOlive, false},
      {"selected in an inactive sheet", with(Cell(field::Dw, "uzbr", "TAK"), [](auto& c) {
         // An inactive sheet turns the selection grey. The empty selected cell in the next case
         // leaves SheetActive at its default and gets navy instead.
         c.Selected = true;
         c.SheetActive = false;
       }),
       kGray, kWhite, kGray, HatchStyle::None, {}, false},
      {"selected empty, automatic shown", with(Cell(field::Dw, "uzbr", ""), [](auto& c) { c.Selected = true; }),
       kWhite, kWhite, kNavy, HatchStyle::BackwardDiagonal, kNavy, false},
      {"crossing sk", Cell(field::Mb, "sk", "12.00"), kSilver, kPurple, kSilver, HatchStyle::None, {}, false},
      {"crossing ski, empty", Cell(field::Ozn1, "ski", ""), kWhite, kGreen, kSilver, HatchStyle::BackwardDiagonal,
       kGray, false},
      {"crossing level collision", with(Cell(field::RC1, "sk", "100.1"), [](auto& c) { c.Row.RC1 = 100.1; }), kSilver,
       kRed, kSilver, HatchStyle::None, {}, true},
  };
  for (const auto& c : cases) {
    const ObjectCellLook look = PaintObjectCell(c.in, env);
    EXPECT_EQ(look.Background, c.background) << c.what;
    EXPECT_EQ(look.Font, c.font) << c.what;
    EXPECT_EQ(look.TextBackground, c.textBackground) << c.what;
    EXPECT_EQ(look.Hatch, c.hatch) << c.what;
    // The hatch colour has a meaning only with a hatch; the cases without one leave it at {}, and
    // it is not compared.
    if (c.hatch != HatchStyle::None) { EXPECT_EQ(look.HatchColour, c.hatchColour) << c.what; }
    EXPECT_EQ(look.Bold, c.bold) << c.what;
  }
}

TEST(ObjectsSheetPainting, TextsAndPlaces) {
  const ObjectEnv env = Env();
  ObjectCellInput dn = Cell(field::Dn, "uzbr", "");
  // Both values have to be zero for the text to vanish. Switching only the kind choice to Elements
  // then brings back a plain "0" for the same row.
  dn.Row.Dn = 0;
  dn.Row.Dw = 0;
  EXPECT_EQ(PaintObjectCell(dn, env).Text, std::nullopt) << "no size and no width";
  dn.Choice = KindChoice::Elements;
  EXPECT_EQ(PaintObjectCell(dn, env).Text, "0") << "elements show it";

  ObjectCellInput noPlace = Cell(field::Ozn1, "uzbr", "opis");
  // A row without a place draws no text, even though this cell has one of its own.
  noPlace.Row.MbEmpty = true;
  EXPECT_EQ(PaintObjectCell(noPlace, env).Text, std::nullopt);

  ObjectCellInput hidden = Cell(field::RC1, "uzbr", "");
  hidden.ShowAutoValues = false;
  EXPECT_EQ(PaintObjectCell(hidden, env).Text, std::nullopt) << "hatch without a text";
  hidden.ShowAutoValues = true;
  // Same cell, with only the switch turned back on: the text is the RC1 of 200 set in Cell,
  // printed with two decimals.
  EXPECT_EQ(PaintObjectCell(hidden, env).Text, "200.00");

  // Numbers carry a right edge, 35 for size and distance and 45 for the levels and the crossing's
  // Mb; texts have none and start at X. The type of a crossing starts at 2 where that of a utility
  // starts at 5, so the kind matters as well as the field.
  struct Place {
    int field;
    const char* kind;
    std::optional<int> right;
    int x;
    bool centred;
  } places[] = {{field::Dn, "uzbr", 35, 5, false},  {field::Odl, "sk", 35, 5, false},
                {field::RC2, "uzbr", 45, 5, false}, {field::Mb, "ski", 45, 5, false},
                {field::Pkt, "sk", std::nullopt, 5, true}, {field::Typ, "sk", std::nullopt, 2, false},
                {field::Typ, "uzbr", std::nullopt, 5, false}, {field::Ozn1, "sk", std::nullopt, 5, false}};
  for (const auto& p : places) {
    const ObjectCellLook look = PaintObjectCell(Cell(p.field, p.kind, "1"), env);
    EXPECT_EQ(look.RightEdge, p.right) << p.field;
    EXPECT_EQ(look.X, p.x) << p.field;
    EXPECT_EQ(look.Centred50, p.centred) << p.field;
  }
  // Gets both the stored text and its number, and the field and kind decide which is used. A
  // crossing's Mb is printed from the number with two decimals, a utility's keeps the text as
  // typed. An empty text stays empty and never turns into a zero.
  EXPECT_EQ(OwnCellText(field::Mb, "sk", "12.5", 12.5), "12.50");
  EXPECT_EQ(OwnCellText(field::Mb, "uzbr", "12.5", 12.5), "12.5");
  EXPECT_EQ(OwnCellText(kORN1, "uzbr", "45", 45), "45.0");
  EXPECT_EQ(OwnCellText(kOK1, "uzbr", "", 0), "");
}

TEST(ObjectsSheetPainting, FixedGridTexts) {
  // RN1 is derived: 99.1 - 101.5 gives "-2.40". It starts from 101.5 although RTp shows 100.25 for
  // the same row, because only the RTp column changes with the status. RN2 turns 0.2 m into 200
  // mm, and kOID joins the first letters of "RURA" and "stal" with a dot.
  FixedRowValues r{"uzbr", "Istn.", "RURA", "stal", 101.5, 100.25, 99.1, 0.2, -0.35};
  struct Case {
    int field;
    const char* want;
  } cases[] = {{field::ID, "U"},        {field::RTp, "100.25"}, {field::RN4, "99.10"}, {field::RN1, "-2.40"},
               {field::RN2, "200"},     {field::K3, "-0.35"},   {kOID, "R.s"}};
  for (const auto& c : cases) EXPECT_EQ(FixedCellText(c.field, r), c.want) << c.field;
  // The one row is changed step by step, so the order of the checks matters: each expectation
  // below holds for the status and kind set just before it.
  r.Stat = "proj.";
  EXPECT_EQ(FixedCellText(field::RTp, r), "101.50");
  r.Stat = "niecz.";
  EXPECT_EQ(FixedCellText(field::RTp, r), "100.25");
  r.Kind = "";
  EXPECT_EQ(FixedCellText(field::ID, r), "");
  EXPECT_EQ(PaintObjectFixedCell(field::K3, r, true).Font, kNavy);
  EXPECT_EQ(PaintObjectFixedCell(field::K3, r, true).X, 2);
  EXPECT_EQ(PaintObjectFixedCell(field::RN4, r, false).Font, kGray);
  EXPECT_EQ(PaintObjectFixedCell(field::RN4, r, false).X, 5);
}

TEST(ObjectsSheetEditPanel, ColoursByValueBitsKindTabAndDictionary) {
  // Olive marks values from the catalogue and teal those from the dictionary, the same two font
  // colours the painted cells use for filled values.
  const PanelColours plain, catalogue{kOlive, kYellow}, dictionary{kTeal, kYellow};
  // Bit 0x2 colours the level on a utility but not on an element, and 0x4 the size. Bit 0x8 marks
  // the first description on a utility and the second on an element, and it wins over the
  // dictionary bit 0x10. Bits 0x10 and 0x20 count only while the dictionary is on. On the addition
  // tab 0x40 and 0x80 take their place and 0x8 has no effect.
  struct Case {
    const char* what;
    ObjectPage page;
    int32_t bits;
    const char* kind;
    bool dict;
    PanelColours rz, dn, opis1, opis2;
  } cases[] = {
      {"nothing automatic", ObjectPage::Object, 0, "uzbr", true, plain, plain, plain, plain},
      {"level bit 2 on a utility", ObjectPage::Object, 0x2, "uzbr", true, catalogue, plain, plain, plain},
      {"level bit 2 on an element", ObjectPage::Object, 0x2, "elem", true, plain, plain, plain, plain},
      {"size", ObjectPage::Object, 0x4, "arm", false, plain, catalogue, plain, plain},
      {"catalogue description on a utility", ObjectPage::Object, 0x8 | 0x10 | 0x20, "uzbr", true, plain, plain,
       catalogue, dictionary},
      {"catalogue description on an element", ObjectPage::Description, 0x8, "elem", true, plain, plain, plain,
       catalogue},
      {"dictionary off", ObjectPage::Object, 0x10 | 0x20, "uzbr", false, plain, plain, plain, plain},
      {"dictionary texts", ObjectPage::Object, 0x10, "uzbr", true, plain, plain, dictionary, plain},
      {"addition's dictionary", ObjectPage::Addition, 0x40 | 0x80 | 0x8, "uzbr", true, plain, plain, dictionary,
       dictionary},
  };
  for (const auto& c : cases) {
    const EditPanelLook look = EditPanelFor(c.page, c.bits, c.kind, c.dict, 0, 0);
    EXPECT_EQ(look.Rz, c.rz) << c.what;
    // RN1 always goes with Rz, and Dw with Dn, so one expected colour in the table covers two
    // fields.
    EXPECT_EQ(look.RN1, c.rz) << c.what;
    EXPECT_EQ(look.Dn, c.dn) << c.what;
    EXPECT_EQ(look.Dw, c.dn) << c.what;
    EXPECT_EQ(look.Opis1, c.opis1) << c.what;
    EXPECT_EQ(look.Opis2, c.opis2) << c.what;
  }
  // The alarm needs a value below zero and a kind that can have it: -0.1 raises it on a crossing
  // but not on a fitting, and zero does not raise it.
  EXPECT_TRUE(EditPanelFor(ObjectPage::Object, 0, "ski", false, -0.1, 0).K3Alarm);
  EXPECT_FALSE(EditPanelFor(ObjectPage::Object, 0, "arm", false, -0.1, 0).K3Alarm);
  EXPECT_FALSE(EditPanelFor(ObjectPage::Object, 0, "uzbr", false, 0, 0).K3Alarm);
  // The last argument picks the label, and any height other than the 0 of the next check is
  // represented by 0.5. The trailing space belongs to the expected text.
  EXPECT_EQ(EditPanelFor(ObjectPage::Object, 0, "uzbr", false, 0, 0.5).Label4, "Wys. ");
  EXPECT_EQ(EditPanelFor(ObjectPage::Object, 0, "uzbr", false, 0, 0).Label4, "Zagł.");
}

// ---- keys

TEST(ObjectsSheetKeys, KeyRulesByKeyModifiersTabColumnAndChoice) {
  using sheets::kAltState;
  using sheets::kCtrlState;
  using sheets::kShiftState;
  // The parts of a plan are independent: Ctrl+PgDn in Typ both copies and names a shortcut, and
  // Ctrl+Left in kOTyp both changes tab and names one. Enter and the letters need Ctrl without
  // Shift to act. Tabs change only from particular columns, such as Dn to the right or Dw to the
  // left, and not while a cell is being edited.
  struct Case {
    const char* what;
    ObjectKeyInput in;
    ObjectKeyAction action;
    std::string_view word;
    std::optional<ObjectPage> switchTo;
    TypeShortcutKind shortcut;
    // The guard follows the Down key on the description tab, with or without Ctrl. On the object
    // tab it must stay off, because there Down appends a row.
    bool guardDown, toggle;
  } cases[] = {
      {"Down on OBIEKT appends", {kKeyDown, 0, ObjectPage::Object, field::Mb}, ObjectKeyAction::None, {}, {},
       TypeShortcutKind::None, false, false},
      {"Down on OPIS guarded", {kKeyDown, 0, ObjectPage::Description, field::Ozn1}, ObjectKeyAction::None, {}, {},
       TypeShortcutKind::None, true, false},
      {"Ctrl+Enter in RC1", {kKeyEnter, kCtrlState, ObjectPage::Object, field::RC1}, ObjectKeyAction::AcceptAutoValue,
       {}, {}, TypeShortcutKind::None, false, false},
      {"Ctrl+Enter before RC1 nothing", {kKeyEnter, kCtrlState, ObjectPage::Object, field::Odl}, ObjectKeyAction::None,
       {}, {}, TypeShortcutKind::None, false, false},
      {"Ctrl+Shift+Enter nothing", {kKeyEnter, kCtrlState | kShiftState, ObjectPage::Object, field::RC1},
       ObjectKeyAction::None, {}, {}, TypeShortcutKind::None, false, false},
      {"Ctrl+W in Stat", {'W', kCtrlState, ObjectPage::Object, field::Stat}, ObjectKeyAction::SetStatus, "Włącz.", {},
       TypeShortcutKind::None, false, false},
      {"Ctrl+Y in Stat", {'Y', kCtrlState, ObjectPage::Object, field::Stat}, ObjectKeyAction::SetStatus, "Wylot", {},
       TypeShortcutKind::None, false, false},
      {"Ctrl+Q in Stat", {'Q', kCtrlState, ObjectPage::Object, field::Stat}, ObjectKeyAction::None, {}, {},
       TypeShortcutKind::None, false, false},
      {"Ctrl+O in RC2", {'O', kCtrlState, ObjectPage::Object, field::RC2}, ObjectKeyAction::SetLevelReference, "Oś",
       {}, TypeShortcutKind::None, false, false},
      {"Ctrl+T in ORC1 not a level key", {'T', kCtrlState, ObjectPage::Addition, kORC1}, ObjectKeyAction::None, {},
       {}, TypeShortcutKind::None, false, false},
      {"Ctrl+PgDn in Typ copies, utility shortcut", {kKeyPgDn, kCtrlState, ObjectPage::Object, field::Typ},
       ObjectKeyAction::CopyValue, {}, {}, TypeShortcutKind::UtilityOfRow, false, false},
      {"Ctrl+Down on OPIS copies and is guarded", {kKeyDown, kCtrlState, ObjectPage::Description, field::Ozn2},
       ObjectKeyAction::CopyValue, {}, {}, TypeShortcutKind::None, true, false},
      {"Ctrl+Right in Dn", {kKeyRight, kCtrlState, ObjectPage::Object, field::Dn}, ObjectKeyAction::None, {},
       ObjectPage::Description, TypeShortcutKind::None, false, false},
      {"Ctrl+Right in RC4", {kKeyRight, kCtrlState, ObjectPage::Description, field::RC4}, ObjectKeyAction::None, {},
       ObjectPage::Addition, TypeShortcutKind::None, false, false},
      {"Ctrl+Left in Dw", {kKeyLeft, kCtrlState, ObjectPage::Description, field::Dw}, ObjectKeyAction::None, {},
       ObjectPage::Object, TypeShortcutKind::None, false, false},
      {"Ctrl+Left in OTyp", {kKeyLeft, kCtrlState, ObjectPage::Addition, kOTyp}, ObjectKeyAction::None, {},
       ObjectPage::Description, TypeShortcutKind::ElementOfAddition, false, false},
      {"Ctrl+Right while editing", {kKeyRight, kCtrlState, ObjectPage::Object, field::Dn, false},
       ObjectKeyAction::None, {}, {}, TypeShortcutKind::None, false, false},
      {"fittings' kind column", {'S', kCtrlState, ObjectPage::Object, field::Rodz, true, KindChoice::Fittings},
       ObjectKeyAction::None, {}, {}, TypeShortcutKind::NodeOfRow, false, false},
      {"elements' type column", {'S', kCtrlState, ObjectPage::Object, field::Typ, true, KindChoice::Elements},
       ObjectKeyAction::None, {}, {}, TypeShortcutKind::ElementOfRow, false, false},
      {"blocks: no shortcut", {'S', kCtrlState, ObjectPage::Object, field::Typ, true, KindChoice::Blocks},
       ObjectKeyAction::None, {}, {}, TypeShortcutKind::None, false, false},
      {"Alt+Enter", {kKeyEnter, kAltState, ObjectPage::Object, field::Mb}, ObjectKeyAction::None, {}, {},
       TypeShortcutKind::None, false, true},
  };
  for (const auto& c : cases) {
    const ObjectKeyPlan plan = ObjectKeyRule(c.in);
    EXPECT_EQ(plan.Action, c.action) << c.what;
    EXPECT_EQ(plan.Word, c.word) << c.what;
    EXPECT_EQ(plan.SwitchTo, c.switchTo) << c.what;
    EXPECT_EQ(plan.Shortcut, c.shortcut) << c.what;
    EXPECT_EQ(plan.GuardDown, c.guardDown) << c.what;
    EXPECT_EQ(plan.ToggleSideways, c.toggle) << c.what;
    // These two are worked out from the input and not listed in the table: the flag is set for
    // Down alone, whatever the modifiers, and the panel is refreshed exactly when the grid is
    // browsing.
    EXPECT_EQ(plan.DownFlag, c.in.Key == kKeyDown) << c.what;
    EXPECT_EQ(plan.RefreshPanel, c.in.Browsing) << c.what;
  }
}

// The modifiers must equal Alt and not merely contain it: Alt+Shift+F does nothing, nor does
// Ctrl+U. Alt+L shows that a letter without a command gives None.
TEST(ObjectsSheetKeys, HiddenMenuItemsAnswerExactlyAlt) {
  struct Case {
    int key;
    uint8_t shift;
    ObjectMenuCommand want;
  } cases[] = {{'U', sheets::kAltState, ObjectMenuCommand::Utilities},
               {'A', sheets::kAltState, ObjectMenuCommand::Fittings},
               {'E', sheets::kAltState, ObjectMenuCommand::Elements},
               {'P', sheets::kAltState, ObjectMenuCommand::ToggleContinuation},
               {'F', sheets::kAltState, ObjectMenuCommand::ToggleFilter},
               {'X', sheets::kAltState, ObjectMenuCommand::CoordinateEntry},
               {'L', sheets::kAltState, ObjectMenuCommand::None},
               {'U', sheets::kCtrlState, ObjectMenuCommand::None},
               {'F', sheets::kAltState | sheets::kShiftState, ObjectMenuCommand::None}};
  // The casts make the message readable: the key code prints as its letter, and the uint8_t
  // modifiers as a number, since a stream would write them as a raw character.
  for (const auto& c : cases) EXPECT_EQ(ObjectMenuShortcut(c.key, c.shift), c.want) << char(c.key) << int(c.shift);
}

}  // namespace
