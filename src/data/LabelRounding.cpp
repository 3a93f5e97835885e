#include "data/LabelRounding.h"

#include <cmath>

#include "data/NumberText.h"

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
  // Nothing that is not a number is rounded into one.
  if (!std::isfinite(value)) return {value, decimals};
  const long double product = static_cast<long double>(value) * multiplier;
  // llrintl rounds in the current mode, which the program never changes from to-nearest-even;
  // a product beyond 64 bits is left as it is.
  if (std::fabs(product) >= 9.2e18L) return {value, decimals};
  return {static_cast<long double>(std::llrintl(product)) / multiplier, decimals};
}

TRoundedValue RoundChainageFolded(bool round, int32_t stepIndex, bool fold, double value, double metresPerMm) {
  if (fold) value = WrapToStep(value, 100);
  return RoundToStep(round, stepIndex, value, metresPerMm);
}

}  // namespace data
