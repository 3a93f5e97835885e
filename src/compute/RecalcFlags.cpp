/*
 * Reaches the flags through the program's route edit state and clears them by assigning a fresh
 * value.
 */
#include "compute/RecalcFlags.h"

#include "data/Program.h"

namespace compute {

TRecalcFlags& RecalcFlags(data::Program& p) { return data::RouteEdit(p).Recalc; }

void ClearRecalcFlags(data::Program& p) { RecalcFlags(p) = TRecalcFlags{}; }

}  // namespace compute
