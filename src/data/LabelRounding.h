#pragma once
// The rounding of every chainage, distance and angle shown as a label or a pointer read-out: to
// one of six fixed steps or to a step chosen from the drawing scale, with the decimals to print.
// The product with the step's multiplier is rounded as every shown number is (text::NearestMultiple),
// so that labels agree with the read-outs, the grids and the paper whatever the value's binary form.
#include <cstdint>

namespace data {

struct TRoundedValue {
  long double Value = 0;
  int32_t Decimals = 2;
};

// The multiplier of a step index: 1 -> 20, 2 -> 10, 3 -> 5, 4 -> 4, 5 -> 2, any other -> 1.
int32_t StepDivisor(int32_t stepIndex);

// Off: the value unchanged with 2 decimals. Index 0 or below: the step is 0.5 from 0.5 metres per
// sheet millimetre up, else 0.1 (1 decimal); indexes 1..6: 0.05, 0.1, 0.2, 0.25, 0.5 and 1 m
// (2 decimals for 0.05 and 0.25, else 1); above 6: 1 m. Angles are passed divided by 10.
TRoundedValue RoundToStep(bool round, int32_t stepIndex, double value, double metresPerMm);

// A chainage for a label: folded into its hectometre first when `fold` (a value beyond +-100 keeps
// its place within its hectometre, its sign kept; 100 itself stays), then rounded as above.
TRoundedValue RoundChainageFolded(bool round, int32_t stepIndex, bool fold, double value, double metresPerMm);

}  // namespace data
