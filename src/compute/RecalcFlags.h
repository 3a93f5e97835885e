#pragma once
// What one node edit found it must recompute (data::TRecalcFlags): the edit's own, held with its
// route state (data::TRouteEdit::Recalc) and handed to the steps that set or read it; cleared at the
// start and at the end of every node edit.
#include <string_view>

#include "data/RouteEditState.h"

namespace compute {

// The status words of the main window's STxtObliczenia.
inline constexpr std::string_view kStatusPending = "oczekiwane";
inline constexpr std::string_view kStatusRunning = "realizacja";
inline constexpr std::string_view kStatusForced = "obowiązkowe";
inline constexpr std::string_view kStatusDone = "wykonane";

using data::TRecalcFlags;

}  // namespace compute
