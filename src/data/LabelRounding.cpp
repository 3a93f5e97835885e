/*
 * Rounds a number to a step by multiplying it by the steps per unit, taking the nearest integer
 * and dividing back, and returns the decimals to print with it.
 */
#include "data/LabelRounding.h"

#include <optional>

#include "data/NumberText.h"
#include "platform/text/ShownNumber.h"

namespace data {

int32_t StepDivisor(int32_t stepIndex) {
  switch (stepIndex) {
    case 1: return 20;
    case 2: return 10;
    case 3: return 5;
    case 4: return 4;
    case 5: return 2;
    default: return 1;
  }
}

TRoundedValue RoundToStep(bool round, int32_t stepIndex, double value, double metresPerMm) {
  if (!round) return {value, 2};
  int32_t multiplier;
  int32_t decimals = 1;
  if (stepIndex <= 0) {
    multiplier = metresPerMm >= 0.5 ? 2 : 10;
  } else {
    multiplier = StepDivisor(stepIndex);
    if (stepIndex == 1 || stepIndex == 4) decimals = 2;
  }
  // Nothing that is not a number is rounded into one; a product beyond 64 bits stays as it is.
  const std::optional<int64_t> steps = text::NearestMultiple(value, multiplier);
  if (!steps) return {value, decimals};
  // For index 4 and value 12.30 the multiplier is 4: the product 49.2 gives 49 steps, and 49 / 4
  // returns 12.25 with 2 decimals.
  return {static_cast<long double>(*steps) / multiplier, decimals};
}

TRoundedValue RoundChainageFolded(bool round, int32_t stepIndex, bool fold, double value, double metresPerMm) {
  if (fold) value = WrapToStep(value, 100);
  return RoundToStep(round, stepIndex, value, metresPerMm);
}

}  // namespace data
