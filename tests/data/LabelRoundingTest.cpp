// The rounding of labels and read-outs: the steps, their decimals, ties to the even multiple in
// extended precision, the automatic step at the scale's edge, the hectometre fold and angles.
#include "data/LabelRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/ShownNumber.h"

namespace {

TEST(LabelRounding, StepDivisors) {
  const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 20}, {2, 10}, {3, 5}, {4, 4}, {5, 2}, {6, 1}, {7, 1}, {99, 1}};
  for (const auto& [index, divisor] : cases) EXPECT_EQ(data::StepDivisor(index), divisor) << index;
}

TEST(LabelRounding, StepsDecimalsAndTies) {
  struct Case {
    bool round;
    int index;
    double value, metresPerMm;
    long double rounded;
    int decimals;
  } cases[] = {
      {false, 3, 12.3456, 1, 12.3456, 2},
      {false, 0, 12.3456, 0.2, 12.3456, 2},
      // The automatic step: 0.5 from 0.5 m per mm (1 : 500) up, else 0.1.
      {true, 0, 12.26, 0.5, 12.5, 1},
      {true, 0, 12.26, 0.2, 12.3, 1},
      {true, -1, 12.8, 2, 13, 1},
      // Ties go to the even multiple, on both sides of zero.
      {true, 1, 0.125, 1, 0.10L, 2},
      {true, 1, 0.375, 1, 0.40L, 2},
      {true, 1, -0.125, 1, -0.10L, 2},
      {true, 2, 0.25, 1, 0.2L, 1},
      // 0.35 is stored a little below itself; its product in extended precision stays below the
      // tie (a product in double would round up to the tie and on to 0.4).
      {true, 2, 0.35, 1, 0.3L, 1},
      {true, 5, 0.75, 1, 1.0L, 1},
      {true, 6, 2.5, 1, 2, 1},
      {true, 6, 3.5, 1, 4, 1},
      {true, 1, 12.34, 1, 12.35L, 2},
      {true, 3, 12.34, 1, 12.4L, 1},
      {true, 4, 1.13, 1, 1.25L, 2},
      {true, 9, 12.4, 1, 12, 1},
      {true, 2, -3.46, 1, -3.5L, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.round << " " << c.index << " " << c.value);
    const data::TRoundedValue r = data::RoundToStep(c.round, c.index, c.value, c.metresPerMm);
    EXPECT_NEAR(static_cast<double>(r.Value), static_cast<double>(c.rounded), 1e-12);
    EXPECT_EQ(r.Decimals, c.decimals);
  }
}

TEST(LabelRounding, AnglesRoundAsTenthsOfTheirValue) {
  // "co 2.5 °" is index 4 applied to the angle divided by 10.
  const std::pair<double, double> cases[] = {{33.6, 32.5}, {33.8, 35}, {-33.8, -35}};
  for (const auto& [angle, shown] : cases)
    EXPECT_NEAR(static_cast<double>(data::RoundToStep(true, 4, angle / 10, 1).Value * 10), shown, 1e-9) << angle;
}

TEST(LabelRounding, TheHectometreFold) {
  struct Case {
    bool fold;
    double value;
    long double rounded;
  } cases[] = {
      {true, 250.37, 50.35L}, {true, -250.37, -50.35L}, {true, 100.00, 100.00L},
      {true, 200.00, 0.00L},  {false, 250.37, 250.35L},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(static_cast<double>(data::RoundChainageFolded(true, 1, c.fold, c.value, 1).Value),
                static_cast<double>(c.rounded), 1e-9)
        << c.fold << " " << c.value;
}

// A label at the step of 0.1 m reads as a one-decimal grid cell and printed cell of the same value.
TEST(LabelRounding, LabelsReadAsTheGridsAndThePaper) {
  for (double v : {0.25, -0.25, 0.35, 0.05, 0.15, 12.45, 2.675, -0.005, 1e-9, 1234567.891, 5500000.25}) {
    const data::TRoundedValue r = data::RoundToStep(true, 2, v, 1);
    EXPECT_EQ(text::ShownNumber(static_cast<double>(r.Value), r.Decimals, '.'), text::ShownNumber(v, 1, '.')) << v;
  }
}

TEST(LabelRounding, NoNumberBecomesANumber) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    const data::TRoundedValue r = data::RoundToStep(true, 1, v, 1);
    EXPECT_TRUE(std::isnan(v) ? std::isnan(r.Value) : r.Value == v) << v;
  }
}

}  // namespace
