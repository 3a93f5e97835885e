// A trench's derived values: the width in force, the kind words, and the description texts in
// their three variants.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LabelsFixture.h"
#include "compute/SegmentValues.h"
#include "compute/TrenchRow.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"

namespace {

using computetest::RouteRow;
using computetest::Str;

// Gives each test a fresh project 1 with a profile and a single dictionary term. Only "wykop" is
// added here, so "umocniony" serves as the word without a translation.
class TrenchRowTest : public computetest::ComputeRowsFixture {
 protected:
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    AddProject(1);
    // The three words answer to text variants 0, 1 and 2: "wykop" reads "trench" in variant 1 and
    // "Graben" in variant 2.
    AddTerm(1, "wykop", "trench", "Graben");
    AddProfile(1, 1, 0, 0);
  }
};

// An empty entry or "auto" in either case composes the text from type and kind in small letters, a
// leading "+" appends the rest of the entry, "-" empties the text, and other words stand as typed.
// Capitals reach the words but not the width: "WYKOP UMOCNIONY szer.=1.2m". A composed variant 2
// starts with "graben", while the entry "wykop" gives the term as stored, "Graben".
TEST_F(TrenchRowTest, DescriptionTextsFromEntriesKindWordsAndWidth) {
  Position(1);
  compute::LoadLabelDictionary(P());
  struct Case {
    const char* entry;
    int variant;
    bool upper, withWidth;
    const char* kind;
    const char* text;
  } cases[] = {
      {"", 0, false, true, "Umocniony", "wykop umocniony szer.=1.2m"},
      {"", 0, true, true, "Umocniony", "WYKOP UMOCNIONY szer.=1.2m"},
      {"AUTO", 0, false, false, "umocniony", "wykop umocniony"},
      {"auto", 0, false, false, "", "wykop"},  // no blank without a second word
      {"+z odwodnieniem", 0, false, true, "umocniony", "wykop umocniony z odwodnieniem"},
      {"-", 0, false, true, "umocniony", ""},
      {"Wykop własny", 0, false, true, "umocniony", "Wykop własny"},
      // Through the dictionary: the type's term, the kind's without one (bracketed in variant 2).
      {"", 1, false, false, "umocniony", "trench umocniony"},
      {"", 2, false, false, "umocniony", "graben [umocniony]"},
      {"wykop", 2, false, false, "umocniony", "Graben"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " v" + std::to_string(c.variant));
    compute::TrenchTextInput in;
    in.Entry = c.entry;
    in.Variant = c.variant;
    in.UpperCase = c.upper;
    in.WithWidth = c.withWidth;
    in.Type = "Wykop";
    // Variant 0 keeps the capitalised type, so its expected "wykop" also shows the change to small
    // letters.
    if (c.variant > 0) in.Type = "wykop";
    in.Kind = c.kind;
    in.WidthLabel = "szer.=";
    in.Width = 1.2;
    EXPECT_EQ(compute::BuildTrenchText(P(), in), c.text);
  }
}

// The rule from its input alone: the width in force, the kind words and the six texts, through a
// dictionary of its own (or none).
TEST(TrenchRowRuleTest, WidthKindWordsAndTexts) {
  compute::TLabelDictionary dictionary;
  dictionary.CategoryCounts[compute::kDictionaryCategory] = 1;
  compute::AddDictionaryEntry(dictionary, {"wykop", "trench", "Graben"});
  // The returned input holds a pointer to the local dictionary, so the dictionary must outlive
  // every input built here. The width goes in as typed text: "1,5" with a decimal comma has to
  // come out as 1.5.
  auto input = [&](const char* width, const char* second) {
    compute::TrenchRowInput in;
    in.Type = "Wykop";
    in.Kind = "umocniony";
    in.WidthEntry = width;
    in.PipeSize = 0.3;
    in.WallSlope = 1;
    in.SecondEntry = second;
    in.WidthLabels = {"szer.=", "width=", "Breite="};
    in.Translator.Dictionary = &dictionary;
    return in;
  };
  struct Case {
    const char* what;
    compute::TrenchRowInput in;
    double width;  // < 0: the default for the pipe
    bool noTrench;
    std::array<std::string, 3> first, second;
    bool replaced;
  } cases[] = {
      {"an entered width goes into the texts", input("1,5", "K-2"), 1.5, false,
       {"wykop umocniony szer.=1.5m", "trench umocniony width=1.5m", "graben [umocniony] Breite=1.5m"},
       {"K-2", "K-2", "K-2"}, true},
      {"the default width does not", input("", ""), -1, false,
       {"wykop umocniony", "trench umocniony", "graben [umocniony]"}, {"", "", ""}, true},
      {"no width: no trench, the texts keep the entered words", input("0", "wykop"), 0, true,
       {"wykop umocniony", "trench umocniony", "graben [umocniony]"}, {"wykop", "trench", "Graben"}, true},
      {"a width below nothing is none", input("-1", ""), -1.0, true,
       {"wykop umocniony", "trench umocniony", "graben [umocniony]"}, {"", "", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const compute::TrenchRowResult r = compute::ComputeTrenchRow(c.in);
    // A negative expectation stands for the default only when nothing was entered. For the entry
    // "-1" it is meant literally: the result keeps -1.0 as its width and still reports no trench.
    const double width = c.width < 0 && c.in.WidthEntry.empty()
                             ? compute::DefaultTrenchWidth("umocniony", 0.3, 1, "")
                             : c.width;
    EXPECT_NEAR(r.Width, width, 1e-12);
    EXPECT_EQ(r.NoTrench, c.noTrench);
    // Without a trench only these two words change; the texts are still built from the entered
    // type and kind.
    EXPECT_EQ(r.TypeWord, c.noTrench ? "-" : "Wykop");
    EXPECT_EQ(r.KindWord, c.noTrench ? "brak wykopu" : "umocniony");
    EXPECT_EQ(r.FirstTexts, c.first);
    EXPECT_EQ(r.SecondTexts, c.second);
    EXPECT_EQ(r.DictionaryReplaced, c.replaced);
  }
  // Without a dictionary every variant keeps the words, in capitals when the option says so.
  compute::TrenchRowInput in = input("", "wykop");
  in.Translator.Dictionary = nullptr;
  // Capitals apply to the composed first text alone; the typed second entry stays "wykop".
  in.UpperCase = true;
  const compute::TrenchRowResult r = compute::ComputeTrenchRow(in);
  // The outer parentheses keep the commas of the array type from splitting the macro's arguments.
  // Variant 2 has no brackets around the kind when there is no dictionary.
  EXPECT_EQ(r.FirstTexts, (std::array<std::string, 3>{"WYKOP UMOCNIONY", "WYKOP UMOCNIONY", "WYKOP UMOCNIONY"}));
  EXPECT_EQ(r.SecondTexts, (std::array<std::string, 3>{"wykop", "wykop", "wykop"}));
  EXPECT_FALSE(r.DictionaryReplaced);
}

TEST_F(TrenchRowTest, TheRowTakesItsWidthAndTexts) {
  struct Case {
    const char* widthEntry;
    double pipe;
    double width;  // < 0: the default width for the pipe
    const char* type;
    const char* text0;
  } cases[] = {
      {"", 0.3, -1, "wykop", "wykop umocniony"},
      {"1,5", 0.3, 1.5, "wykop", "wykop umocniony szer.=1.5m"},
      {"0", 0.3, 0, "-", "wykop umocniony"},  // the texts keep the entered kind words
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widthEntry);
    // Every case gets its own row, at 10, 20 and 30, because rows of earlier cases stay in the
    // route.
    const double mb = 10.0 * ++n;
    AddRoute(1, 1, 0, 0,
             {{mb, "PZ",
               {{"N11", Str("S" + std::to_string(n))},
                {"N67", Str("wykop")},
                {"N68", Str("umocniony")},
                {"N70", Str(c.widthEntry)},
                {"N72", Str("")},
                {"N73", Str("K-2")},
                {"N103", c.pipe},
                {"N25", 45.0},
                {"N26", 1.0}}}});
    Position(1);
    compute::LoadLabelDictionary(P());
    ASSERT_TRUE(RowAt(mb));
    // Has to follow the RowAt call, since the auxiliary cursor is synchronised with the row cursor
    // passed here.
    P().DP->SyncAuxCursor(P().DP->WykopyPom, AllRows());
    compute::UpdateTrenchRow(P());
    EXPECT_TRUE(P().BusyFlag);  // left to the caller
    // Cleared so that the next case's check sees the flag set by its own update, not one left from
    // this case.
    P().BusyFlag = false;
    // Sought again so that the checks read this case's row wherever the update left the cursor.
    ASSERT_TRUE(RowAt(mb));
    tables::Cursor& row = AllRows();
    // The default is computed by the same function the rule offers, so the check covers what
    // reaches it from the row, not the default's own value.
    const double width = c.width < 0 ? compute::DefaultTrenchWidth("umocniony", c.pipe, 1.0, P().OfficeName) : c.width;
    EXPECT_NEAR(row.FieldByName("_ODw").AsFloat(), width, 1e-9);
    EXPECT_EQ(row.FieldByName("_OTyp").AsString(), c.type);
    EXPECT_EQ(row.FieldByName("_OText1").AsString(), c.text0);
    EXPECT_EQ(row.FieldByName("_OText2").AsString(), "K-2");
    // Only the entered 1.5 is above zero; the default (-1) and the entered 0 both expect a text
    // without width.
    EXPECT_EQ(row.FieldByName("_OOzn1").AsString(), c.width > 0 ? "trench umocniony szer.=1.5m" : "trench umocniony");
    EXPECT_EQ(row.FieldByName("_OOpis1").AsString(),
              c.width > 0 ? "graben [umocniony] [szer.=]1.5m" : "graben [umocniony]");
    EXPECT_EQ(row.FieldByName("_OOzn2").AsString(), "K-2");
    EXPECT_EQ(row.FieldByName("_OOpis2").AsString(), "K-2");
    // An entered zero also has to leave K3 and K4 null, not zero.
    if (c.width == 0) {
      EXPECT_EQ(row.FieldByName("_ORodz").AsString(), "brak wykopu");
      EXPECT_TRUE(row.FieldByName("K3").IsNull());
      EXPECT_TRUE(row.FieldByName("K4").IsNull());
    }
  }
}

}  // namespace
