#pragma once
// Network structure analysis ("Analiza struktury sieci"): the numbers k.b.c of every profile of
// the current project derived from the connection points. Independent profiles become collectors
// 1..n in table order, profiles connected to a collector's points its branches k.1, k.2, ... in
// the order of the points, profiles below a branch its connections k.b.1, k.b.2, ...; every
// profile gets its sequence number (Wersja) and the mark of having connections (Obiekt).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// ---- rules

// The first of `count` consecutive collector numbers that the renumbering can park profiles on:
// above 1..count (the final numbers) and clear of every number in `used` (the numbers the
// profiles hold now, however large or negative a damaged file made them), inside int32.
int32_t TemporaryCollectorBase(std::vector<int32_t> used, int32_t count);

// The analysis as a rule: the profiles of the project in table order, each with its connection
// point and its route nodes, numbered as the walk over the connection points numbers them.
struct NetworkProfile {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  std::string Pkt, ID;
  struct Point {
    std::string Name;
    bool BranchPoint = false;  // "PW"
  };
  std::vector<Point> Points;  // in route order, the first row first
};
struct NetworkNumbers {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  bool Connected = false;  // numbered below a parent: PZ, ODC and Ozn2 are set
  int32_t PZ = 0, ODC = 0;
  std::string Ozn2;
  int32_t Obiekt = 0;
  int32_t Wersja = 0;  // the sequence number in the final key order
};
std::vector<NetworkNumbers> NumberNetwork(const std::vector<NetworkProfile>& profiles, bool allPoints);

// ---- on the auxiliary cursors

// Reads the project's profiles and their nodes, numbers them, and writes the numbers: profiles
// whose numbers change are parked on temporary collector numbers first, so that no intermediate
// key meets another; the others are not re-keyed at all. It ends the edit's mismatched first
// segment and its last-node mark (`edit`).
void AnalyseNetworkStructure(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints);

// Whether another profile of ProfileSpr's scope than (k, b, c) starts at TrasaPom's point.
// ProfileSpr is left on its first row.
bool IsPointUsedByOtherProfile(data::Program& p, int32_t collector, int32_t branch, int32_t connection);
// From TrasaPom's row to the end: whether a named point is another profile's connection point.
// TrasaPom is left on the row after the one found, or past the last row.
bool HasBranchPointsFromHere(data::Program& p);

}  // namespace compute
