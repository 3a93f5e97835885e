#include "sheets/CoordinatePaste.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CoordinatePasteTest, ReadsTheReadoutsOfCadPrograms) {
  const struct {
    const char* text;
    std::optional<double> x, y;
    const char* problem;
  } cases[] = {
      // The first digit after each marker belongs to the value.
      {"X=100.5Y=200.25", 100.5, 200.25, ""},
      {"X = 1234.5678     Y = 567.8901     Z = 0.0000", 1234.5678, 567.8901, ""},
      {"  Punkt  x= 5  y= 6  z= 7", 5, 6, ""},
      {"X=-12.5 Y=-3", -12.5, -3, ""},
      {"X = 12,5 Y = 3,25", 12.5, 3.25, ""},
      {"X = 1.5, Y = 2.5, Z = 0", 1.5, 2.5, ""},
      // A coordinate of 0 is a coordinate.
      {"X = 0 Y = 7", 0, 7, ""},
      {"X = 4 Y = 0.000 Z = 1", 4, 0, ""},
      // Malformed: nothing to write, and the reason.
      {"", std::nullopt, std::nullopt, sheets::kPasteNoX},
      {"100.5 200.25", std::nullopt, std::nullopt, sheets::kPasteNoX},
      {"Y = 5 Z = 6", std::nullopt, std::nullopt, sheets::kPasteNoX},
      {"X = abc Y = 5", std::nullopt, std::nullopt, sheets::kPasteBadX},
      {"X = Y = 5", std::nullopt, std::nullopt, sheets::kPasteBadX},
      {"X = 5", 5, std::nullopt, sheets::kPasteNoY},
      // Without Y the Z marker still ends the X value.
      {"X = 5  Z = 1", 5, std::nullopt, sheets::kPasteNoY},
      {"X = 5 Y = ", 5, std::nullopt, sheets::kPasteBadY},
      {"X = 5 Y = Z = 3", 5, std::nullopt, sheets::kPasteBadY},
  };
  for (const auto& c : cases) {
    const sheets::PastedCoordinates p = sheets::ParsePastedCoordinates(c.text);
    EXPECT_EQ(p.X, c.x) << c.text;
    EXPECT_EQ(p.Y, c.y) << c.text;
    EXPECT_EQ(p.Problem, c.problem) << c.text;
    EXPECT_EQ(p.Complete(), std::string(c.problem).empty()) << c.text;
  }
}

}  // namespace
