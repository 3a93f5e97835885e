#pragma once
// Pipe segments on the profile: the pipe between the walls of its two nodes, its casing, the
// on-screen guide lines, and the segment values of the table (slopes and lengths, diameters and
// materials, angles, segment lengths), written per run of equal slopes and descriptions.
#include <cstdint>
#include <string>

namespace profile {

class TProfileSheet;

// What the set-back of a pipe at a node depends on (the node's route row).
struct TSetBackNode {
  std::string Typ;       // _Typ
  std::string NodeKind;  // _Rodz
  std::string Kind;      // Rodz
  std::string Dn;        // Dn, as entered
  std::string Index;     // Index
  std::string Stat;      // Stat
  double Inner = 0;      // _Dn (m)
  double Outer = 0;      // _Dw (m)
};
enum class TSetBackRole {
  FirstStart,  // the start of the profile's first segment
  End,         // the end of a segment at its own node
  LaterStart,  // the start of a later segment at the previous segment's end node
};
// How far from the node's chainage the pipe stops (m). branch: the profile is a branch;
// pressure: the project's flow is under pressure.
double NodeSetBack(const TSetBackNode& node, TSetBackRole role, bool branch, bool pressure);

// An angle's table text: `decimals`, one more below 1, and "°".
std::string FormatTableAngle(double degrees, int decimals);

void DrawPipeSegments(TProfileSheet& s, uint8_t mode, int group, int column);

}  // namespace profile
