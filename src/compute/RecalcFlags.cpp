#include "compute/RecalcFlags.h"

#include "data/Program.h"

namespace compute {

RecalcFlags& Recalc() { return data::App().LayerState<RecalcFlags>(); }

void ClearRecalcFlags() { Recalc() = RecalcFlags{}; }

}  // namespace compute
