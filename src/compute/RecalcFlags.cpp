#include "compute/RecalcFlags.h"

#include "data/Program.h"

namespace compute {

TRecalcFlags& RecalcFlags() { return data::App().LayerState<TRecalcFlags>(); }

void ClearRecalcFlags() { RecalcFlags() = TRecalcFlags{}; }

}  // namespace compute
