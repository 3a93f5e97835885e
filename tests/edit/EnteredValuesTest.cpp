// The bounds of values typed into route rows: levels, distances and slopes out of range, and entry
// texts whose number the program's readers would take as another number, are refused with the
// lines of their box; what the program reads as it stands passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "data/NumberText.h"
#include "edit/EnteredValues.h"

namespace {

using edit::CheckEnteredNumber;
using edit::CheckEnteredText;
using edit::EntryRule;
using edit::ValueRefusal;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(EnteredValues, FieldsAndTheirRules) {
  const struct {
    int field;
    EntryRule rule;
  } cases[] = {
      {12, EntryRule::Distance},  {52, EntryRule::Level},      {53, EntryRule::Level},
      {41, EntryRule::Level},     {27, EntryRule::LevelText},  {28, EntryRule::LevelText},
      {62, EntryRule::LevelText}, {63, EntryRule::LevelText},  {65, EntryRule::LevelText},
      {64, EntryRule::SlopeText}, {8, EntryRule::None},        {15, EntryRule::None},
      {16, EntryRule::None},      {69, EntryRule::None},       {139, EntryRule::None},
  };
  for (const auto& c : cases) EXPECT_EQ(edit::EntryRuleOf(c.field), c.rule) << c.field;
}

TEST(EnteredValues, NumbersOutOfRangeAreRefusedWithTheirBox) {
  const ValueRefusal levelHigh{"Podano niewłaściwą rzędną", "Rzędna nie może być większa od 9999.99"};
  const ValueRefusal levelLow{"Podano niewłaściwą rzędną", "Rzędna nie może być mniejsza od -9999.99"};
  const ValueRefusal levelNaN{"Podano niewłaściwą rzędną",
                              "Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45"};
  const ValueRefusal longer{"Podano niewłaściwą długość odcinka", "Długość odcinka nie może być większa od 1000"};
  const ValueRefusal shorter{"Podano niewłaściwą długość odcinka", "Długość odcinka nie może być mniejsza od 0.01"};
  const struct {
    EntryRule rule;
    double value;
    std::optional<ValueRefusal> refusal;
  } cases[] = {
      {EntryRule::Level, 123.45, std::nullopt},
      {EntryRule::Level, 0, std::nullopt},
      {EntryRule::Level, -430.5, std::nullopt},  // below the sea
      {EntryRule::Level, 9999.99, std::nullopt},
      {EntryRule::Level, -9999.99, std::nullopt},
      {EntryRule::Level, 10000, levelHigh},
      {EntryRule::Level, 100000, levelHigh},
      {EntryRule::Level, 1e9, levelHigh},
      {EntryRule::Level, -1e9, levelLow},
      {EntryRule::Level, NAN, levelNaN},
      {EntryRule::Level, kInf, levelNaN},
      {EntryRule::Distance, 50, std::nullopt},
      {EntryRule::Distance, 1000, std::nullopt},  // the segment's limit itself
      {EntryRule::Distance, 0.005, std::nullopt},  // the computation's own answer
      {EntryRule::Distance, 0, std::nullopt},
      {EntryRule::Distance, 1000.001, longer},
      {EntryRule::Distance, 1e7, longer},
      {EntryRule::Distance, -5, shorter},
      {EntryRule::Distance, -kInf, std::optional<ValueRefusal>{{"Podano niewłaściwą długość odcinka", levelNaN.Line2}}},
      {EntryRule::None, 1e300, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.rule)) + " " + std::to_string(c.value));
    EXPECT_EQ(CheckEnteredNumber(c.rule, c.value), c.refusal);
  }
}

TEST(EnteredValues, EntryTextsMustReadAsTheyWereWritten) {
  const std::string notANumber = "Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45";
  const std::string tooLong = "Wartość może mieć najwyżej 10 znaków, np. 123.45";
  const struct {
    EntryRule rule;
    const char* text;
    const char* line2;  // nullptr: accepted
  } cases[] = {
      // Levels and drops: numbers, their marks and side letters, the joining words.
      {EntryRule::LevelText, "", nullptr},
      {EntryRule::LevelText, "  ", nullptr},
      {EntryRule::LevelText, "118.45", nullptr},
      {EntryRule::LevelText, "118,45", nullptr},
      {EntryRule::LevelText, "-0.5", nullptr},
      {EntryRule::LevelText, "0.3", nullptr},
      {EntryRule::LevelText, "@0.25", nullptr},
      {EntryRule::LevelText, "$120", nullptr},
      {EntryRule::LevelText, "#2.5", nullptr},
      {EntryRule::LevelText, "~117.5", nullptr},
      {EntryRule::LevelText, "L118.2", nullptr},
      {EntryRule::LevelText, "P", nullptr},
      {EntryRule::LevelText, "Dno", nullptr},
      {EntryRule::LevelText, "Strop", nullptr},
      {EntryRule::LevelText, "OŚ", nullptr},
      {EntryRule::LevelText, "9999.99", nullptr},
      {EntryRule::LevelText, "120.5 m", nullptr},  // the readers stop at the blank: the same number
      // Exponents are read as their mantissa ("1e9" as 1), and other numbers come apart.
      {EntryRule::LevelText, "1e9", notANumber.c_str()},
      {EntryRule::LevelText, "1E9", notANumber.c_str()},
      {EntryRule::LevelText, "2.5e-3", notANumber.c_str()},
      {EntryRule::LevelText, "@1e3", notANumber.c_str()},
      {EntryRule::LevelText, "nan", notANumber.c_str()},
      {EntryRule::LevelText, "-inf", notANumber.c_str()},
      {EntryRule::LevelText, "Infinity", notANumber.c_str()},
      {EntryRule::LevelText, "+5", notANumber.c_str()},
      {EntryRule::LevelText, "12-5", notANumber.c_str()},   // read as 125
      {EntryRule::LevelText, "1.2.3", notANumber.c_str()},  // read as 1.23
      {EntryRule::LevelText, "1,5.2", notANumber.c_str()},
      {EntryRule::LevelText, "-", notANumber.c_str()},
      {EntryRule::LevelText, "100000", "Rzędna nie może być większa od 9999.99"},
      // The readers take ten characters of the number: a longer one would be read as another.
      {EntryRule::LevelText, "0000000000123.5", tooLong.c_str()},
      {EntryRule::LevelText, "$118.4500001", tooLong.c_str()},
      {EntryRule::SlopeText, "0.500000001", tooLong.c_str()},
      {EntryRule::LevelText, "$-12000", "Rzędna nie może być mniejsza od -9999.99"},
      // Slopes: per cent or a run marker.
      {EntryRule::SlopeText, "0.5", nullptr},
      {EntryRule::SlopeText, "-1,2", nullptr},
      {EntryRule::SlopeText, "->", nullptr},
      {EntryRule::SlopeText, "<-", nullptr},
      {EntryRule::SlopeText, "1e9", notANumber.c_str()},
      {EntryRule::SlopeText, "inf", notANumber.c_str()},
      {EntryRule::SlopeText, "5000", "Spadek nie może być większy od 1000 %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const std::optional<ValueRefusal> r = CheckEnteredText(c.rule, c.text);
    if (!c.line2) {
      EXPECT_FALSE(r.has_value()) << r->Line2;
      continue;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Line1, c.rule == EntryRule::SlopeText ? "Podano niewłaściwy spadek" : "Podano niewłaściwą rzędną");
    EXPECT_EQ(r->Line2, c.line2);
  }
}

// What the rule lets through is what the program's own reader of entry texts takes: the number the
// user wrote, never another one.
TEST(EnteredValues, AcceptedNumbersReadAsWritten) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"118.45", 118.45}, {"-0.5", -0.5}, {"9999.99", 9999.99}, {"120.5 m", 120.5}, {"7", 7},
               {"0000118.45", 118.45}};
  for (const auto& c : cases) {
    ASSERT_FALSE(CheckEnteredText(EntryRule::LevelText, c.text).has_value()) << c.text;
    EXPECT_DOUBLE_EQ(ParseLeadingFloat(c.text), c.value) << c.text;
  }
}

// A typed text is stored as typed or refused: never cut to the field's width, never with a
// character the file's code page turns into "?".
TEST(EnteredValues, StoredTextsAreWhatWasTyped) {
  const std::string tooLong = "Tekst jest dłuższy niż pole";
  const struct {
    const char* text;
    size_t chars;
    const char* line1;  // "" when accepted
  } cases[] = {
      {"", 10, ""},
      {"Osiedle Zielone", 15, ""},                  // exactly the width
      {"Łódź, ul. Żółkiewskiego", 30, ""},          // Polish letters count one each
      {"Osiedle Zielone", 14, "Tekst jest dłuższy niż pole"},
      {"Kanał – etap II €", 20, ""},                 // the dash and the euro sign are in the page
      {"Kanał 水", 20, "Tekst zawiera znak, którego nie można zapisać w pliku projektu: 水"},
      {"a\xff" "b", 20, "Tekst zawiera znak, którego nie można zapisać w pliku projektu: \xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ValueRefusal> r = edit::CheckStoredText(c.text, c.chars, 1250);
    EXPECT_EQ(r ? r->Line1 : std::string(), c.line1);
    if (r && r->Line1 == tooLong) {
      EXPECT_EQ(r->Line2, "Pole mieści najwyżej " + std::to_string(c.chars) + " znaków");
    }
  }
}

}  // namespace

