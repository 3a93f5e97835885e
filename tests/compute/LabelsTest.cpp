// The project's dictionary in memory, the label texts in their three variants, the translation of
// terms and phrases, and the catalogue look-ups, on the shipped default sets and on small sets of
// our own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"

namespace computetest {
namespace {

using compute::LabelDictionary;
using compute::LabelTexts;
using compute::TLabelVariants;
using compute::TranslateLabel;
using compute::TranslatePhrase;

// ---- Buckets ----------------------------------------------------------------------------------

TEST(DictionaryBucketTest, FirstByteDecides) {
  // Bucket 0 to 25 is the offset of an ASCII letter from A in either case, so R in "Rz.o.=" gives
  // 17; other first bytes, and the empty term, share bucket 26. The characters @, [, ` and { sit
  // directly beside the two letter ranges and would expose a bound that is off by one. "\xff" is
  // negative where char is signed, so it would show an index computed without care for the sign.
  const struct {
    const char* term;
    int bucket;
  } cases[] = {
      {"Alfa", 0}, {"alfa", 0}, {"Z", 25},    {"żwir", 26}, {"Łuk", 26},    {"ąb", 26},
      {"7x", 26},  {"", 26},    {"[x", 26},   {"@a", 26},   {"`", 26},      {"{", 26},
      {" a", 26},  {"-", 26},   {"\x7f", 26}, {"\xff", 26}, {"Rz.o.=", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::DictionaryBucket(c.term), c.bucket) << '"' << c.term << '"';
}

// ---- Translation and label texts without tables ------------------------------------------------

TEST(TranslatorTest, TermsPhrasesAndTheFlag) {
  // Entries are given as ID, first description, second description. "Studnia" falls into bucket
  // 18, "typowa" into 19 and "Łuk" into 26, hence three used buckets. The keys kept beside the
  // entries are upper-cased with Polish capitals, which is how "łuk" can find "Łuk" later.
  compute::TLabelDictionary d;
  compute::AddDictionaryEntry(d, {"Studnia", "studnia", "manhole"});
  compute::AddDictionaryEntry(d, {"typowa", "Typowa", "standard"});
  compute::AddDictionaryEntry(d, {"Łuk", "łuk", "bend"});
  EXPECT_EQ(d.Buckets[18].size(), 1u);
  EXPECT_EQ(d.BucketKeys[26], (std::vector<std::string>{"ŁUK"}));
  EXPECT_EQ(d.UsedBuckets.count(), 3u);

  // The entries are already in the buckets here, but the count of dictionary rows is still zero.
  // The translator goes by that count and hands the text back even with brackets asked for, so a
  // project without a dictionary never shows bracketed labels.
  compute::TTranslator off{&d, true};
  EXPECT_EQ(off.Label("studnia", 2, true), "studnia") << "no dictionary rows counted: no translation";
  EXPECT_EQ(compute::TTranslator{}.Phrase("Studnia typowa", 2, true), "Studnia typowa") << "no dictionary";
  // Adding entries does not raise the count, so a dictionary built by hand must set it before a
  // translator will use the entries.
  d.CategoryCounts[compute::kDictionaryCategory] = 3;

  // Word by word, "studnia inna" in variant 2 is split at the blank: the first word hits and gives
  // "manhole", the second misses and gives "[inna]", joined as "manhole [inna]". One hit is enough
  // to set the flag, even where the description equals the word, as with "inna studnia" in variant
  // 1. Variant 0 returns the text before any look-up, so neither brackets nor flag apply, and a
  // lone "-" becomes empty.
  const struct {
    const char* text;
    int variant;
    bool brackets, wordByWord;
    const char* expected;
    bool replaced;
  } cases[] = {
      {"STUDNIA", 1, false, false, "studnia", true},
      {"łuk", 2, false, false, "bend", true},
      {"studnia typowa", 2, true, false, "[studnia typowa]", false},  // the whole text is one term
      {"studnia typowa", 2, true, true, "manhole standard", true},
      {"studnia inna", 2, true, true, "manhole [inna]", true},
      {"inna studnia", 1, false, true, "inna studnia", true},
      {"inna", 2, true, true, "[inna]", false},
      {"studnia", 0, true, true, "studnia", false},
      {"-", 2, true, true, "", false},
  };
  // A new translator for each case, because a hit sets Replaced and a miss does not clear it; a
  // shared one would carry true into the cases that expect false.
  for (const auto& c : cases) {
    compute::TTranslator t{&d, c.wordByWord};
    EXPECT_EQ(t.Phrase(c.text, c.variant, c.brackets), c.expected) << c.text;
    EXPECT_EQ(t.Replaced, c.replaced) << c.text;
  }
  // The hit has to come before the miss: in the other order the flag would end up true whether or
  // not a miss cleared it.
  compute::TTranslator t{&d};
  t.Label("studnia", 1, false);
  t.Label("inna", 1, false);
  EXPECT_TRUE(t.Replaced) << "a miss leaves the flag as it was";
}

// The translator has no dictionary, so the three variants of a label are equal and only the
// options decide the wording. That separates the choice of words from their translation, which the
// table tests below cover.
TEST(LabelTextsTest, OptionsChooseWordsCaseAndReference) {
  compute::TTranslator t;
  compute::TLabelOptions o;
  compute::TLabelTexts l = compute::BuildLabelTexts(t, o);
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"Proj.", "Proj.", "Proj."}));
  EXPECT_EQ(l.AngleLabel, (TLabelVariants{"Zał.= ", "Zał.= ", "Zał.= "}));
  EXPECT_EQ(l.WidthLabel, (TLabelVariants{"szer.=", "szer.=", "szer.="}));
  // The general level and connection labels have no wording of their own: they repeat one of the
  // specific labels. With default options these are the invert level and the two sewer inlet
  // labels; with the switches on they become the axis level and the pipe connection.
  EXPECT_EQ(l.LevelLabel, l.InvertLevelLabel);
  EXPECT_EQ(l.ConnectionLabel, l.SewerInletLabel);
  EXPECT_EQ(l.ConnectionToLabel, l.InletToSewerLabel);
  EXPECT_EQ(l.InletToSewerLabel[0], "włączenie do kanału");
  EXPECT_FALSE(t.Replaced);

  // With the five switches on together each choice above flips at once. Capitals reach the state
  // and inlet labels ("Istn." becomes "ISTN.") but not the angle label, which stays "Kąt = ".
  o = {true, true, true, true, true};
  l = compute::BuildLabelTexts(t, o);
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"ISTN.", "ISTN.", "ISTN."}));
  EXPECT_EQ(l.AngleLabel, (TLabelVariants{"Kąt = ", "Kąt = ", "Kąt = "}));
  EXPECT_EQ(l.LevelLabel, l.AxisLevelLabel);
  EXPECT_EQ(l.ConnectionLabel, l.PipeConnectionLabel);
  EXPECT_EQ(l.ConnectionToLabel, l.PipeConnectionLabel);
  EXPECT_EQ(l.PipeConnectionLabel[0], "POŁĄCZENIE Z PRZEWODEM");
  EXPECT_EQ(l.CrossingLabel[0], "Skrzyżowanie z") << "the crossing labels keep their case";
}

// ---- The index and the labels ---------------------------------------------------------------

class LabelsTest : public ComputeRowsFixture {
 protected:
  // Project 1 with the given settings and one profile; project 2 with a term of its own.
  void AddProjects(const Values& project1 = {}) {
    // Project 2 holds a translation of "Proj.", a term that the labels of project 1 also use. If
    // rows were read without regard to the project, "obcy" or "foreign" would turn up in the state
    // label of project 1.
    AddProject(1, project1);
    AddProfile(1, 1, 0, 0);
    AddProject(2);
    AddProfile(2, 1, 0, 0);
    AddTerm(2, "Proj.", "obcy", "foreign");
  }
  // Loading takes no project number; it works on the project the cursors stand on. Position
  // therefore has to come first, and after the rows were added, since it also refreshes the
  // cursors.
  void Load(int project = 1) {
    Position(project);
    compute::LoadLabelDictionary(P());
  }
};

// Category 1 gets a row with the same ID as a dictionary term. It must be counted under its own
// category and stay out of bucket 0, which gives counts of 4 and 1 and a single "Alfa" entry.
TEST_F(LabelsTest, IndexHoldsTheDictionaryRowsOfTheAuxiliaryProject) {
  AddProjects();
  AddTerm(1, "beta", "b1", "b2");
  AddTerm(1, "Alfa", "a1", "a2");
  AddTerm(1, "Łuk", "łuk", "bend");
  AddTerm(1, "7x", "siedem", "seven");
  AddTextRow(1, compute::kUtilityCategory, "Alfa", {{"N39", Str("not a term")}});
  Load();

  const auto& d = LabelDictionary(P());
  ASSERT_EQ(d.Buckets[0].size(), 1u);
  EXPECT_EQ(d.Buckets[0][0].ID, "Alfa");
  EXPECT_EQ(d.Buckets[0][0].Opis1, "a1");
  EXPECT_EQ(d.Buckets[0][0].Opis2, "a2");
  ASSERT_EQ(d.Buckets[1].size(), 1u);
  // Collected into a set because the order of the entries within bucket 26 is not part of what is
  // checked.
  std::set<std::string> other;
  for (const auto& e : d.Buckets[26]) other.insert(e.ID);
  EXPECT_EQ(other, (std::set<std::string>{"Łuk", "7x"}));
  EXPECT_EQ(d.UsedBuckets.count(), 3u);
  EXPECT_TRUE(d.Buckets[15].empty()) << "project 2's term stays out";
  EXPECT_EQ(d.CategoryCounts[0], 4);
  EXPECT_EQ(d.CategoryCounts[1], 1);
  EXPECT_EQ(d.CategoryCounts[5], 0);

  // Loading again for the other project replaces everything.
  Load(2);
  // The reference d was taken before the second load and shows the new contents, so the dictionary
  // is refilled in place and callers may keep the reference across loads. Entries read earlier are
  // gone, though: bucket 0 is now empty.
  EXPECT_TRUE(d.Buckets[0].empty());
  ASSERT_EQ(d.Buckets[15].size(), 1u);
  EXPECT_EQ(TranslateLabel(P(), "PROJ.", 2, false), "foreign");
}

// Only the index is built here, without the label texts, to see where the walk leaves the shared
// cursor. The filter keeps out the segment row "200", and at the end of the walk the last
// dictionary row is still the current one, so its ID can be read although Eof is true.
TEST_F(LabelsTest, BuildingTheIndexLeavesTheTextCursorOnTheDictionary) {
  AddProjects();
  AddTerm(1, "Alfa", "a1", "a2");
  AddTextRow(1, compute::kSegmentCategory, "200");
  Position(1);
  compute::BuildDictionaryIndex(P());
  EXPECT_TRUE(Texts().Filtered());
  EXPECT_EQ(Texts().FilterText(), "(N1 = 0)");
  EXPECT_TRUE(Texts().Eof());
  EXPECT_EQ(Texts().FieldByName("ID").AsString(), "Alfa");
}

// Brackets are asked for and still do not appear, because a project with no dictionary rows is not
// translated at all. A dictionary that has rows but lacks the term behaves differently: there the
// miss is bracketed in variant 2.
TEST_F(LabelsTest, WithoutDictionaryRowsEveryTermStaysAsItIs) {
  AddProjects();
  Load();
  EXPECT_EQ(TranslateLabel(P(), "Istn.", 1, true), "Istn.");
  EXPECT_EQ(TranslateLabel(P(), "Istn.", 2, true), "Istn.");
  EXPECT_EQ(TranslatePhrase(P(), "Studnia Typowa", 2, true), "Studnia Typowa");
  EXPECT_FALSE(LabelDictionary(P()).DictionaryReplaced);

  const auto& l = LabelTexts(P());
  EXPECT_EQ(l.AxisLevelLabel, (TLabelVariants{"Rz.o.=", "Rz.o.=", "Rz.o.="}));
  EXPECT_EQ(l.LengthLabel, (TLabelVariants{"L=", "L=", "L="}));
  EXPECT_EQ(l.AngleLabel, (TLabelVariants{"Zał.= ", "Zał.= ", "Zał.= "}));
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"Proj.", "Proj.", "Proj."}));
  EXPECT_EQ(l.InletToSewerLabel, (TLabelVariants{"włączenie do kanału", "włączenie do kanału", "włączenie do kanału"}));
  EXPECT_EQ(l.CrossingShortLabel, (TLabelVariants{"skrzyż.", "skrzyż.", "skrzyż."}));
}

TEST_F(LabelsTest, ShippedDictionaryGivesTheThreeVariantsOfEveryLabel) {
  AddProjects();
  // The copy returns 0 when no row carries the set name. Stopping here keeps that from showing up
  // as a long list of untranslated labels below.
  ASSERT_GT(CopyShippedDictionary(1), 100);
  Load();
  const auto& l = LabelTexts(P());
  // Index 0 is the built-in text, 1 and 2 come from the two descriptions. Longer labels are put
  // together from separately translated parts, for example "włączenie do" and "kanału" giving
  // "connection to" and "sewer". Where the dictionary writes "=" itself, as in "Axis=", no blank
  // is added before the value.
  const struct {
    const char* name;
    const TLabelVariants& label;
    TLabelVariants expected;
  } cases[] = {
      {"state", l.StateLabel, {"Proj.", "Planowany", "Proposed"}},
      {"inlet to sewer", l.InletToSewerLabel, {"włączenie do kanału", "włączenie do kanału", "connection to sewer"}},
      {"sewer inlet", l.SewerInletLabel, {"włączenie kanału", "włączenie kanału", "connection sewer"}},
      {"pipe connection",
       l.PipeConnectionLabel,
       {"połączenie z przewodem", "połączenie z przewodem", "connection with main"}},
      {"connection (gravity)", l.ConnectionLabel, {"włączenie kanału", "włączenie kanału", "connection sewer"}},
      {"connection to (gravity)",
       l.ConnectionToLabel,
       {"włączenie do kanału", "włączenie do kanału", "connection to sewer"}},
      {"crossing", l.CrossingLabel, {"Skrzyżowanie z", "Skrzyżowanie z", "Crossing with"}},
      {"crossing short", l.CrossingShortLabel, {"skrzyż.", "skrzyżowanie", "crossing"}},
      {"axis level", l.AxisLevelLabel, {"Rz.o.=", "Rz.osi=", "Axis="}},
      {"invert level", l.InvertLevelLabel, {"Rz.d.=", "Rz.dna=", "IL="}},
      {"level (invert levels)", l.LevelLabel, {"Rz.d.=", "Rz.dna=", "IL="}},
      {"width", l.WidthLabel, {"szer.=", "szer.=", "W="}},
      {"length", l.LengthLabel, {"L=", "L=", "L="}},
      {"angle", l.AngleLabel, {"Zał.= ", "Zał.= ", "Defl.= "}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.label, c.expected) << c.name;
}

TEST_F(LabelsTest, OptionsAndProjectSettingsChooseTheLabels) {
  // Pressure flow and axis levels.
  AddProjects({{"N7", int64_t(1)}, {"N13", 1.0}});
  CopyShippedDictionary(1);
  // Both options are set before Load, as the labels are chosen while loading. Position runs inside
  // Load and keeps the drawing configuration, so the bits set here are still in force when the
  // texts are built.
  SetOption(11, 2, true);   // as-built drawing: "Istn."
  SetOption(12, 10, true);  // "Kąt" instead of "Zał."
  Load();
  // A reference to the program's own label texts: the checks after the second load read the
  // rebuilt texts through it without fetching them again.
  const auto& l = LabelTexts(P());
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"Istn.", "Istniejący", "Existing"}));
  EXPECT_EQ(l.AngleLabel, (TLabelVariants{"Kąt = ", "Kąt = ", "Angle = "}));
  EXPECT_EQ(l.LevelLabel, l.AxisLevelLabel);
  EXPECT_EQ(l.ConnectionLabel, l.PipeConnectionLabel);
  EXPECT_EQ(l.ConnectionToLabel, l.PipeConnectionLabel);

  SetOption(27, 2, true);  // capital letters for the inlet labels
  // No new Position is needed, as the project stays the same and only an option changed. Capitals
  // are applied after translation, so the descriptions change too: "Istniejący" becomes
  // "ISTNIEJĄCY", while the crossing label keeps its case.
  compute::LoadLabelDictionary(P());
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"ISTN.", "ISTNIEJĄCY", "EXISTING"}));
  EXPECT_EQ(l.InletToSewerLabel, (TLabelVariants{"WŁĄCZENIE DO KANAŁU", "WŁĄCZENIE DO KANAŁU", "CONNECTION TO SEWER"}));
  EXPECT_EQ(l.ConnectionLabel,
            (TLabelVariants{"POŁĄCZENIE Z PRZEWODEM", "POŁĄCZENIE Z PRZEWODEM", "CONNECTION WITH MAIN"}));
  EXPECT_EQ(l.CrossingLabel, (TLabelVariants{"Skrzyżowanie z", "Skrzyżowanie z", "Crossing with"}));
}

TEST_F(LabelsTest, OwnTranslationsFollowTheBlankAndLengthRules) {
  AddProjects();
  // Traced for the state label: "B" plus the ten characters "ardzo dług" gives "Bardzo dług", and
  // "Ż" plus "ółty stan " gives "Żółty stan " with its closing blank. Characters are counted, not
  // bytes, or the Polish letters would shorten the result.
  AddTerm(1, "Proj.", "bardzo długi opis stanu", "ŻÓŁTY STAN projektowany");
  AddTerm(1, "Rz.o.=", "Oś", "Axis");
  AddTerm(1, "Włączenie do", "WPIĘCIE DO", "");
  // The term is stored without the blank that the finished label carries. The builder translates
  // "Zał.=" and then appends the blank, so an empty first description leaves just " ".
  AddTerm(1, "Zał.=", "", "Defl");
  Load();
  const auto& l = LabelTexts(P());
  // The first character upper-cased, the next ten lower-cased, the rest dropped.
  EXPECT_EQ(l.StateLabel, (TLabelVariants{"Proj.", "Bardzo dług", "Żółty stan "}));
  // A translation without "=" gets a blank before the value.
  EXPECT_EQ(l.AxisLevelLabel, (TLabelVariants{"Rz.o.=", "Oś ", "Axis "}));
  // A term the dictionary lacks: unchanged in variant 1, bracketed in variant 2.
  EXPECT_EQ(l.WidthLabel, (TLabelVariants{"szer.=", "szer.=", "[szer.=]"}));
  // Two parts joined by a blank. "Włączenie do" is found despite its capital, and "WPIĘCIE DO" is
  // lower-cased; "kanału" has no row. Variant 2 therefore joins the empty description, the blank
  // and the bracketed miss into " [kanału]". An empty description counts as a translation and is
  // not replaced by the term.
  EXPECT_EQ(l.InletToSewerLabel, (TLabelVariants{"włączenie do kanału", "wpięcie do kanału", " [kanału]"}));
  // The angle label always gets its blank, also after an empty translation.
  EXPECT_EQ(l.AngleLabel, (TLabelVariants{"Zał.= ", " ", "Defl "}));
}

// ---- Terms and phrases ------------------------------------------------------------------------

TEST_F(LabelsTest, TranslateLabelFindsTermsWhateverTheirCase) {
  AddProjects();
  CopyShippedDictionary(1);
  // A row whose first description is empty tells a hit with an empty result from a miss: the text
  // returned is "", yet the flag must be set.
  AddTerm(1, "Pusty", "", "empty");
  Load();
  const std::string longTerm(200, 'q');
  // A label is looked up as one whole text, so a leading or trailing blank makes it a different
  // term. "-" and "AUTO" are ordinary words here and get brackets when missing, whereas a phrase
  // turns "-" into nothing. The empty text gets no brackets, and variants below 1 return the text
  // without a look-up.
  const struct {
    std::string term;
    int variant;
    bool brackets;
    std::string expected;
    bool found;
  } cases[] = {
      {"Istn.", 1, false, "istniejący", true},
      {"ISTN.", 2, false, "existing", true},
      {"istn.", 3, false, "existing", true},  // any variant above 1 is the second description
      {"łuk", 2, false, "bend", true},        // bucket 26, Polish capitals compared
      {"ŁUK", 1, true, "łuk", true},
      {"żel.", 2, true, "cast iron", true},
      {"Pusty", 1, true, "", true},  // an empty description is returned empty
      {"Pusty", 2, true, "empty", true},
      {"nieznane", 2, true, "[nieznane]", false},
      {"nieznane", 2, false, "nieznane", false},
      {"nieznane", 1, false, "nieznane", false},
      {" Istn.", 2, true, "[ Istn.]", false},  // whole text, no trimming
      {"Istn. ", 2, true, "[Istn. ]", false},
      {"Istn.", 0, true, "Istn.", false},
      {"Istn.", -1, true, "Istn.", false},
      {"", 2, true, "", false},
      {"AUTO", 2, true, "[AUTO]", false},
      {"-", 2, true, "[-]", false},
      {longTerm, 2, true, "[" + longTerm + "]", false},
      {"\xff\xfe", 2, true, "[\xff\xfe]", false},  // not UTF-8 at all
  };
  for (const auto& c : cases) {
    // Cleared by hand before each call, since a miss leaves the flag as the previous case set it.
    LabelDictionary(P()).DictionaryReplaced = false;
    EXPECT_EQ(TranslateLabel(P(), c.term, c.variant, c.brackets), c.expected) << c.term << " / " << c.variant;
    EXPECT_EQ(LabelDictionary(P()).DictionaryReplaced, c.found) << c.term;
  }
}

class PhraseTest : public LabelsTest {
 protected:
  // The value goes into the project row, from which the switches are read on loading. The two
  // tests pass 0x01 and 0x11, which differ only in bit 0x10; that bit turns on translation word by
  // word.
  void LoadWithSwitches(int32_t wersja) {
    AddProjects({{"N4", int64_t(wersja)}});
    CopyShippedDictionary(1);
    Load();
  }
};

TEST_F(PhraseTest, WithoutWordSwitchTheWholeTextIsOneTerm) {
  LoadWithSwitches(0x01);
  // Both words of "Studnia Typowa" are terms, but the pair is not, so without the switch the
  // phrase misses as a whole. "włączenie do" is stored as one term and hits. With the switch on,
  // these two results are reversed.
  const struct {
    const char* text;
    int variant;
    bool brackets;
    const char* expected;
  } cases[] = {
      {"-", 0, false, ""},
      {"-", 2, true, ""},
      {"", 2, true, ""},
      {"Studnia Typowa", 0, true, "Studnia Typowa"},
      {"Studnia Typowa", 2, false, "Studnia Typowa"},
      {"Studnia Typowa", 2, true, "[Studnia Typowa]"},
      {"włączenie do", 2, false, "connection to"},
      {"Studnia", 1, false, "studnia"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslatePhrase(P(), c.text, c.variant, c.brackets), c.expected) << c.text << " / " << c.variant;
}

TEST_F(PhraseTest, WithWordSwitchEveryWordIsTranslatedAndBlanksStay) {
  LoadWithSwitches(0x11);
  // Ten characters longer than the part that is kept after a blank, so 60 go in and 50 must come
  // out.
  const std::string tail(60, 'x');
  // Blanks are copied as they stand: a double blank encloses an empty word, which translates to
  // nothing and gets no brackets. A description may itself contain a blank, as "cast iron" does,
  // and is not split again. "włączenie do" becomes "connection do" because "włączenie" has a row
  // of its own and "do" has none.
  const struct {
    std::string text;
    int variant;
    bool brackets;
    std::string expected;
  } cases[] = {
      {"Studnia Typowa", 2, false, "manhole standard"},
      {"studnia  typowa", 2, false, "manhole  standard"},  // an empty word between two blanks
      {"Studnia nieznana", 2, false, "manhole nieznana"},
      {"Studnia nieznana", 2, true, "manhole [nieznana]"},
      {"Studnia ", 1, false, "studnia "},
      {" Studnia", 2, false, " manhole"},
      {"włączenie do", 2, false, "connection do"},  // the two-word term is never met whole
      {"Studnia Typowa", 0, false, "Studnia Typowa"},
      {"-", 2, false, ""},
      // After each blank the rest is cut to 50 characters.
      {"Studnia " + tail, 2, false, "manhole " + std::string(50, 'x')},
      {"Łuk Żel.", 2, false, "bend cast iron"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslatePhrase(P(), c.text, c.variant, c.brackets), c.expected) << c.text << " / " << c.variant;
}

// ---- Catalogue look-ups -----------------------------------------------------------------------

class CatalogueTest : public LabelsTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, as the rows below are written through the fixture's program.
    LabelsTest::SetUp();
    AddProjects();
    CopyShippedSet(1, "Config32.db", "+Ogólny");  // fittings
    CopyShippedSet(1, "Config31.db", "+Ogólny");  // utilities
    CopyShippedPipes(1);
    CopyShippedSet(1, "Config36.db", "+Kanalizacja");  // wells
    // A fitting row filed under the wrong letter bucket, and one with Polish letters.
    AddTextRow(1, compute::kFittingCategory, "Bramka", {{"N2", int64_t(5)}, {"N34", Str("B1")}});
    AddTextRow(1, compute::kFittingCategory, "Łącznik", {{"N34", Str("L1")}, {"N39", Str("łącznik")}});
    AddTextRow(1, compute::kElementCategory, "Kolano", {{"N27", Str("1")}, {"N34", Str("K90")}});
    AddTextRow(1, compute::kElementCategory, "Trójnik", {{"N27", Str("2")}, {"N34", Str("T")}});
    // Loaded last, so that the cursors and the counts per category take in the rows added above.
    Load();
  }
  const compute::TFittingCatalogueValues& Fitting() { return LabelDictionary(P()).FittingCatalogueValues; }
};

TEST_F(CatalogueTest, FittingKindIsTriedBeforeType) {
  const std::string longKey(300, 'Z');
  // An empty type ends the look-up before the kind is tried; otherwise a kind with a row wins over
  // the type. Rows are sought within the letter bucket stored in N2: "Bramka" is filed under 5
  // although B is 1, and so is not met. Only ASCII letters are capitalised for the comparison, so
  // the stored "Łącznik" becomes "ŁąCZNIK", which equals neither "łąCZNIK" nor "ŁĄCZNIK".
  const struct {
    const char* what;
    std::string type, kind;
    std::string dn;  // "" = nothing matched
  } cases[] = {
      {"kind found", "Studnia", "zasuw", "1500"},
      {"kind first although the type has a row", "Wpust", "Pomp", "2000"},
      {"type when the kind has no row", "Studnia", "nieznany", "A"},
      {"type in small letters", "wodomierzowa", "", "1200"},
      {"no type: nothing, even with a kind", "", "Zasuw", ""},
      {"neither", "Brak", "Brak", ""},
      {"kind AUTO is just a word", "Studnia", "AUTO", "A"},
      {"kind auto", "Studnia", "auto", "A"},
      {"kind -", "Studnia", "-", "A"},
      {"wrong letter bucket is never found", "Bramka", "", ""},
      {"Polish letters keep their case", "łącznik", "", ""},
      {"Polish letters as stored", "Łącznik", "", "L1"},
      {"kind in Polish capitals misses, the type as stored hits", "Łącznik", "ŁĄCZNIK", "L1"},
      {"over-long type", longKey, longKey, ""},
      {"digits", "1200", "", ""},
  };
  for (const auto& c : cases) {
    compute::LookUpFittingCatalogue(P(), "Studnia", "");  // a hit first: a miss must empty it again
    ASSERT_EQ(Fitting().Dn, "A");
    compute::LookUpFittingCatalogue(P(), c.type, c.kind);
    EXPECT_EQ(Fitting().Dn, c.dn) << c.what;
    // A miss has to empty the whole value set, not just Dn, or the descriptions of the previous
    // fitting would be drawn with the next one.
    if (c.dn.empty()) {
      EXPECT_TRUE(Fitting().RC1.empty() && Fitting().RC2.empty() && Fitting().Opis1.empty()) << c.what;
    }
  }
  // The last case above was a miss, so a fresh hit is needed before the place of the cursor can be
  // checked.
  compute::LookUpFittingCatalogue(P(), "Łącznik", "");
  EXPECT_EQ(Fitting().Opis1, "łącznik");
  EXPECT_EQ(Texts().FieldByName("ID").AsString(), "Łącznik") << "the cursor stays on the row found";
  EXPECT_TRUE(Texts().Filtered());
}

TEST_F(CatalogueTest, ElementPartsAndUtilitiesHaveTheirOwnValues) {
  compute::LookUpElementCatalogue(P(), 0, "Kolano", "");
  // Only ASCII letters are capitalised: "Trójnik" is compared as "TRóJNIK".
  compute::LookUpElementCatalogue(P(), 1, "x", "TRÓJNIK");
  // One value set for each part, held by reference, so the later look-up for part 1 shows through
  // e while part 0 must stay untouched.
  const auto& e = LabelDictionary(P()).ElementCatalogueValues;
  EXPECT_EQ(e[0].Dn, "K90");
  EXPECT_EQ(e[0].RC1, "1");
  EXPECT_EQ(e[1].Dn, "");
  compute::LookUpElementCatalogue(P(), 1, "x", "trójnik");
  EXPECT_EQ(e[1].Dn, "T");
  EXPECT_EQ(e[0].Dn, "K90") << "the other part keeps its values";

  // Utilities: keys from the current object row.
  Append("Baza4.db", {{"N0", int64_t(1)},
                      {"N1", int64_t(1)},
                      {"N2", int64_t(0)},
                      {"N3", int64_t(0)},
                      {"N5", int64_t(1)},
                      {"N6", int64_t(500)},
                      {"N8", 5.0},
                      {"N9", Str("uzbr")},
                      {"N32", Str("Kan.")},
                      {"N33", Str("san.")}});
  // The object row was added after the last load. Position refreshes the cursors so that First can
  // reach it; the look-up takes its type and kind from this current row and not from arguments.
  Position(1);
  P().DP->ObiektyPom.First();
  compute::LookUpUtilityCatalogue(P());
  EXPECT_EQ(LabelDictionary(P()).UtilityCatalogueValues.Dn, "200") << "the kind San. before the type Kan.";
}

// The fitting keys used here do find a row in project 1. In project 2 the categories are empty, so
// a value would mean that rows or counts of the project loaded before were still in use.
TEST_F(CatalogueTest, EmptyCategoryFindsNothing) {
  Position(2);  // project 2 has only a dictionary term
  compute::LoadLabelDictionary(P());
  compute::LookUpFittingCatalogue(P(), "Studnia", "Zasuw");
  EXPECT_TRUE(Fitting().Dn.empty());
  compute::LookUpSegmentCatalogue(P(), "200");
  EXPECT_TRUE(LabelDictionary(P()).SegmentCatalogueValues.RC1.empty());
  compute::LookUpWellCatalogue(P(), "A");
  EXPECT_TRUE(LabelDictionary(P()).WellCatalogueValues.Dn.empty());
}

TEST_F(CatalogueTest, PipeAndWellKeysAreComparedAsGiven) {
  const auto& pipe = LabelDictionary(P()).SegmentCatalogueValues;
  compute::LookUpSegmentCatalogue(P(), "PP 200");
  EXPECT_EQ(pipe.RC1, "200");
  EXPECT_EQ(pipe.RC2, "12");
  EXPECT_EQ(pipe.Opis1, "PP SN8 ¤200/176");
  // The look-up narrows the shared text cursor to category 3, the pipes, and leaves it so. Code
  // that uses this cursor afterwards has to set its own filter.
  EXPECT_EQ(Texts().FilterText(), "(N1 = 3)");
  compute::LookUpSegmentCatalogue(P(), "pp 200");  // the caller upper-cases the key
  EXPECT_TRUE(pipe.RC1.empty());
  EXPECT_TRUE(pipe.Opis1.empty());
  // Each of these must end as a plain miss. "200MM" starts with a size that exists but is no ID,
  // and the twenty nines exceed the range of a 64-bit integer, so a numeric key of that length
  // must not upset the look-up.
  for (const char* key : {"", "-", "AUTO", "200MM", "ĄĘ", "99999999999999999999"}) {
    compute::LookUpSegmentCatalogue(P(), key);
    EXPECT_TRUE(pipe.RC1.empty()) << key;
  }

  const auto& well = LabelDictionary(P()).WellCatalogueValues;
  compute::LookUpWellCatalogue(P(), "1500");
  EXPECT_EQ(well.RC1, "150");
  EXPECT_EQ(well.RC4, "500");
  EXPECT_EQ(well.Typ, "1000");
  EXPECT_EQ(well.Rodz, "250");
  EXPECT_EQ(well.Dn, "100");
  // Follows a hit on purpose: Typ was "1000" a moment ago and must be empty after the miss.
  compute::LookUpWellCatalogue(P(), "a");
  EXPECT_TRUE(well.Typ.empty());
}

// A pass remembers its look-ups: each gives what the walk gives, a value set the caller changed
// (a description that replaced the catalogue's) comes back whole, and the cursor ends where the
// last look-up that reaches it would have left it, a remembered one included.
TEST_F(CatalogueTest, RememberedLookUpsGiveWhatTheWalkGives) {
  struct Call {
    int category;
    std::string type, kind;  // one key: in `type`
  };
  const Call fitting{compute::kFittingCategory, "Studnia", "zasuw"}, pipe{compute::kSegmentCategory, "PP 200", ""},
      well{compute::kWellCategory, "1500", ""}, wellMiss{compute::kWellCategory, "a", ""},
      noType{compute::kFittingCategory, "", "Zasuw"}, typeOnly{compute::kFittingCategory, "wodomierzowa", ""};
  // In the first case the last new walk is typeOnly, on the fittings, while the final pipe and
  // well are remembered. The cursor must still end on the well row "1500", as it would after real
  // walks. noType has an empty type and reaches no row, so it must leave the cursor where the
  // look-up before it put it.
  const struct {
    const char* what;
    std::vector<Call> calls;
  } cases[] = {
      {"repeats end on a remembered well", {fitting, pipe, well, fitting, typeOnly, pipe, well}},
      {"a look-up that reaches no row keeps the remembered one's place", {well, pipe, fitting, pipe, well, noType}},
      {"a walk after the remembered ones", {well, pipe, well, wellMiss}},
      {"a remembered miss", {wellMiss, fitting, pipe, wellMiss, noType}},
      {"all new", {fitting, pipe, well}},
  };
  struct State {
    std::string fittingDn, fittingOpis, pipeRC1, wellDn;
    bool operator==(const State&) const = default;
    operator std::string() const { return fittingDn + "/" + fittingOpis + "/" + pipeRC1 + "/" + wellDn; }
  };
  // Runs the calls from empty value sets, so that the walked and the remembered run start alike,
  // and records the values after each call. An answer that is wrong midway is thus seen even if a
  // later call covers it.
  auto run = [&](const std::vector<Call>& calls) {
    std::vector<State> states;
    auto& labels = LabelDictionary(P());
    labels.FittingCatalogueValues = {};
    labels.SegmentCatalogueValues = {};
    labels.WellCatalogueValues = {};
    for (const Call& c : calls) {
      labels.FittingCatalogueValues.Opis1.clear();  // as an own description does
      if (c.category == compute::kFittingCategory) compute::LookUpFittingCatalogue(P(), c.type, c.kind);
      if (c.category == compute::kSegmentCategory) compute::LookUpSegmentCatalogue(P(), c.type);
      if (c.category == compute::kWellCategory) compute::LookUpWellCatalogue(P(), c.type);
      states.push_back({labels.FittingCatalogueValues.Dn, labels.FittingCatalogueValues.Opis1,
                        labels.SegmentCatalogueValues.RC1, labels.WellCatalogueValues.Dn});
    }
    return states;
  };
  // The filter and the row together describe the place. Eof gets its own word because the last row
  // can still be read there and would look like a cursor standing on it.
  auto cursor = [&] {
    return Texts().FilterText() + "|" + (Texts().Eof() ? "eof" : Texts().FieldByName("ID").AsString());
  };
  for (const auto& c : cases) {
    // Both runs start from the dictionary filter, so a cursor that a remembered look-up failed to
    // move shows up as a difference.
    Texts().SetFilter("(N1 = 0)");  // somewhere else first
    const std::vector<State> walked = run(c.calls);
    const std::string walkedCursor = cursor();
    Texts().SetFilter("(N1 = 0)");
    std::vector<State> remembered;
    {
      // The memo works for as long as it is in scope; the run before had none and really walked.
      // The cursor is compared only after the block is left, so its place has to be right once the
      // pass has ended.
      compute::CatalogueLookUpMemo memo(P());
      remembered = run(c.calls);
      {
        // The inner run's values are not kept. It is there to show that a nested pass, and its
        // end, leave the outer results and the final cursor place as they should be.
        compute::CatalogueLookUpMemo inner(P());  // an inner pass shares the answers
        run(c.calls);
      }
    }
    EXPECT_EQ(remembered, walked) << c.what;
    EXPECT_EQ(cursor(), walkedCursor) << c.what;
  }
}

}  // namespace
}  // namespace computetest
