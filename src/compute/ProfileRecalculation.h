#pragma once
// The recalculations that follow edits whose recomputation was held back (a copy along a column
// writes every row first): the current profile computed again as a whole, with or without the
// profiles connected to it.
namespace compute {

// Terrain levels, datum, levels and slopes, the connection data and the point descriptions of the
// current profile, then both views drawn again; the connected profiles are not traced and the
// status word stays as it is. Nothing while the project has no profiles.
void RecalculateCurrentProfileAndRedraw();

// The pending recalculation: when the status word is not "wykonane", the current profile computed
// as above and the profiles connected to it traced after it, the status word "wykonane" at the
// end. The views are not drawn again here.
void RunPendingRecalculation();

}  // namespace compute
