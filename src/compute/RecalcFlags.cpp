#include "compute/RecalcFlags.h"

#include "data/Program.h"

namespace compute {

TRecalcFlags& RecalcFlags(data::Program& p) { return p.LayerState<TRecalcFlags>(); }

void ClearRecalcFlags(data::Program& p) { RecalcFlags(p) = TRecalcFlags{}; }

}  // namespace compute
