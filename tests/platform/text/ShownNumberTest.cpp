// The rounding of every number a user reads: ties of the stored value to the even neighbour, values
// stored just off a tie by their stored digits, no significant-digit cut, no "-0", nothing for a
// value that is not finite or too large to be anything but damage; the quick path against the
// exact decimal expansion.
#include "platform/text/ShownNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(ShownNumber, TiesStoredDigitsAndSigns) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int decimals;
    const char* shown;
  } cases[] = {
      {0.125, 2, "0.12"},                 // an exact tie goes to the even digit
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.12"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {12345678901.5, 0, "12345678902"},
      {2.675, 2, "2.67"},                 // stored a little below the tie
      {-0.005, 2, "-0.01"},               // stored a little beyond it
      {1234567.891, 2, "1234567.89"},     // every integer digit and both decimals, no cut to 8
      {5500000.125, 3, "5500000.125"},    // a national-grid coordinate
      {5500000.125, 2, "5500000.12"},
      {0.0625, 3, "0.062"},
      {1e-9, 2, "0.00"},
      {-1e-9, 2, "0.00"},                 // no "-0.00"
      {-0.4, 0, "0"},
      {0.015625, 5, "0.01562"},           // past the quick path: a tie still goes to even
      {1.000005, 5, "1.00001"},           // stored a little beyond the tie
      {2.000005, 5, "2.00000"},           // stored a little below it
      {-1e-9, 6, "0.000000"},
      {999999999999999.0, 0, "999999999999999"},  // the largest whole value shown
      {-999999999999999.0, 2, "-999999999999999.00"},
      {123456789012345.67, 15, "123456789012345.671875000000000"},  // the longest text
      {1e15, 0, ""},                      // beyond any quantity of the program: damage
      {-1e20, 0, ""},
      {1e300, 2, ""},
      {-std::numeric_limits<double>::max(), 15, ""},
      {1.5, -3, "2"},                     // decimals held to 0..15
      {0.1, 20, "0.100000000000000"},
      {std::nan(""), 2, ""},              // a damaged value shows nothing
      {inf, 2, ""},
      {-inf, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
    EXPECT_EQ(text::ShownNumber(c.value, c.decimals, '.'), c.shown);
  }
  EXPECT_EQ(text::ShownNumber(-2.675, 2, ','), "-2,67");
  EXPECT_EQ(text::ShownNumber(1234567.891, 3, ','), "1234567,891");
}

// The quick path (the product in extended precision) gives the digits of the exact decimal
// expansion, ties and all, for every count of decimals it serves.
TEST(ShownNumber, QuickPathAgreesWithTheExactExpansion) {
  auto exact = [](double v, int d) {
    char b[400];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, d);
    std::string s(b, r.ptr);
    if (s.front() == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
    return s;
  };
  int checked = 0;
  for (int k = -40000; k <= 40000; k += 7) {
    // Multiples of 1/1024 hold every tie of up to four decimals that a double can hold exactly;
    // the others are values stored off their ties.
    for (double v : {k / 1024.0, k / 1000.0, k * 1.005, k * 123456.789}) {
      for (int d = 0; d <= 4; ++d) {
        ASSERT_EQ(text::ShownNumber(v, d, '.'), exact(v, d)) << v << " with " << d;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200000);
}

TEST(ShownNumber, NearestMultiple) {
  EXPECT_EQ(text::NearestMultiple(0.125, 100), 12);
  EXPECT_EQ(text::NearestMultiple(-0.125, 100), -12);
  EXPECT_EQ(text::NearestMultiple(0.35, 10), 3);  // 3.4999... in extended precision
  EXPECT_EQ(text::NearestMultiple(1e18, 10), std::nullopt);
  EXPECT_EQ(text::NearestMultiple(std::nan(""), 1), std::nullopt);
}

}  // namespace
