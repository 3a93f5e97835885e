// Numbers that come from outside (route files, the work sheet, pasted text, a pasted CAD readout)
// are read whole: an exponent is part of the number, and what is not one number is refused, never
// read loosely into another.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "data/NumberText.h"
#include "sheets/CoordinatePaste.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace {

using namespace sheets::numeric;

struct NumberCase {
  const char* text;
  NumberState state;
  double value = 0;
};

// Within the coordinate bound of the files (1e8).
const NumberCase kCases[] = {
    {"2.5E+3", NumberState::Ok, 2500},
    {"1e3", NumberState::Ok, 1000},
    {"2,5e3", NumberState::Ok, 2500},
    {"-1.5E-2", NumberState::Ok, -0.015},
    {"+4E0", NumberState::Ok, 4},
    {"1e007", NumberState::Ok, 1e7},
    {"12", NumberState::Ok, 12},
    {"-0", NumberState::Ok, 0},
    {".5", NumberState::Ok, 0.5},
    {"5.", NumberState::Ok, 5},
    {"", NumberState::Missing},
    // Junk: letters, a second mark, an exponent without digits or with more after it.
    {"1e", NumberState::Bad},
    {"1e+", NumberState::Bad},
    {"e5", NumberState::Bad},
    {"1e3x", NumberState::Bad},
    {"1e3.5", NumberState::Bad},
    {"1ee3", NumberState::Bad},
    {"1.2.3", NumberState::Bad},
    {"12a", NumberState::Bad},
    {"- 1", NumberState::Bad},
    {"0x10", NumberState::Bad},
    {"nan", NumberState::Bad},
    {"NaN", NumberState::Bad},
    {"inf", NumberState::Bad},
    {"-infinity", NumberState::Bad},
    // Beyond a double or beyond the bound.
    {"1e999", NumberState::OutOfRange},
    {"-1e999", NumberState::OutOfRange},
    {"1e-999", NumberState::OutOfRange},
    {"1e99999", NumberState::OutOfRange},
    {"1e8", NumberState::OutOfRange},
    {"123456789", NumberState::OutOfRange},
};

TEST(ExternalNumbers, ReadWholeWithTheirExponentOrRefused) {
  for (const NumberCase& c : kCases) {
    double v = -7;
    EXPECT_EQ(ReadNumber(c.text, 1e8, v), c.state) << c.text;
    if (c.state == NumberState::Ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
      if (c.value == 0) EXPECT_FALSE(std::signbit(v)) << c.text << " (no negative zero)";
    }
  }
  // The loose reader of typed text is left as it is: it drops letters ("1e3" gives 13).
  EXPECT_DOUBLE_EQ(ParseFloatLoose("1e3"), 13);
}

// The same table through each way numbers come in: a fixed-width route file, the work sheet,
// pasted lines and a pasted CAD readout.
TEST(ExternalNumbers, EveryWayInReadsTheSameNumber) {
  const Layout layout = LayoutFor({0, 0, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0}, false);
  auto pad = [](std::string s) { return std::string(12 - s.size(), ' ') + s; };
  for (const NumberCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string t = c.text;
    const bool ok = c.state == NumberState::Ok;

    // A route file: X holds the number.
    if (t.size() <= 12) {
      const ParsedFile f = ParseRouteFile(pad(t) + pad("1") + "\r\n", ReadRequest{layout, false, "", 0, 0}, {});
      ASSERT_EQ(f.Refusal.has_value(), !ok);
      if (ok) {
        ASSERT_EQ(f.Points.size(), 1u);
        EXPECT_DOUBLE_EQ(f.Points[0].X, c.value);
      }
    }

    // The work sheet: Y holds the number.
    const ParsedFile sheet = ParseWorkSheet({{"A1", "1", t, ""}});
    ASSERT_EQ(sheet.Refusal.has_value(), !ok);
    if (ok) EXPECT_DOUBLE_EQ(sheet.Points[0].Y, c.value);

    // A pasted labelled line and a separated one.
    for (const auto& [text, settings] :
         {std::pair<std::string, PasteSettings>{"X=" + t + " Y=1 Z=2", {}}, {t + ";1;2", {true, ";"}}}) {
      if (t.empty()) continue;
      const PastedSheet s = ReadPastedText(text, settings, NameSeed{1, "W1", "W1", false}, false);
      ASSERT_EQ(s.Rows.size(), ok ? 1u : 0u) << text;
      if (ok) EXPECT_EQ(s.Rows[0].X, FormatFixed12(c.value, 3)) << text;
    }

    // A CAD readout in the route and objects sheets' import box.
    const sheets::PastedCoordinates xy = sheets::ParsePastedCoordinates("X = " + t + "  Y = 1e3  Z = 0");
    EXPECT_EQ(xy.Complete(), ok);
    if (ok) {
      EXPECT_DOUBLE_EQ(*xy.X, c.value);
      EXPECT_DOUBLE_EQ(*xy.Y, 1000);
    } else {
      EXPECT_FALSE(xy.X.has_value());
    }
  }
}

}  // namespace
