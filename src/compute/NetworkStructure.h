#pragma once
// Network structure analysis ("Analiza struktury sieci"): the numbers k.b.c of every profile of
// the current project derived from the connection points. Independent profiles become collectors
// 1..n in table order, profiles connected to a collector's points its branches k.1, k.2, ... in
// the order of the points, profiles below a branch its connections k.b.1, k.b.2, ...; every
// profile gets its sequence number (Wersja) and the mark of having connections (Obiekt).
#include <cstdint>
#include <vector>

namespace compute {

// ---- rules

// The first of `count` consecutive collector numbers that the renumbering can park profiles on:
// above 1..count (the final numbers) and clear of every number in `used` (the numbers the
// profiles hold now, however large or negative a damaged file made them), inside int32.
int32_t TemporaryCollectorBase(std::vector<int32_t> used, int32_t count);

// ---- on the auxiliary cursors

void AnalyseNetworkStructure(bool allPoints);

// Internal steps, on the current rows of ProfilePom and TrasaPom.
void ConvertProfile(bool allPoints);
bool ConvertPointBranches(int32_t& collector, int32_t& branch, int32_t& connection, bool allPoints);
void RenumberSubBranches(int32_t& collector, int32_t& branch, int32_t& connection, bool allPoints);

// Whether another profile of ProfileSpr's scope than (k, b, c) starts at TrasaPom's point.
// ProfileSpr is left on its first row.
bool IsPointUsedByOtherProfile(int32_t collector, int32_t branch, int32_t connection);
// From TrasaPom's row to the end: whether a named point is another profile's connection point.
// TrasaPom is left on the row after the one found, or past the last row.
bool HasBranchPointsFromHere();

}  // namespace compute
