#pragma once
// Fitting outlines where two pipes meet at a node of the profile: the reducer between two pipe
// sizes and levels, the offset piece of two opposite bends that the reducer becomes when the
// offset is large, the double-bend wall line the offset piece is built of, and the branch bend
// that leads a branch pipe out of the main pipe at a branch's first node. Sizes and levels are
// metres, positions sheet millimetres; side 2 is the backward side, side 1 the forward side.
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

class TProfileSheet;

struct TReducerSpec {
  std::string Typ;        // fitting type (not read)
  int32_t LevelStep = 0;  // comparison-level step in whole metres
  int32_t Kind = 0;       // network kind (not read)
  double MidLevel = 0;    // level of the middle when Offset is 0 and the sizes are equal
  double Offset = 0;      // vertical offset between the two pipes
  double Outer1 = 0, Wall1 = 0, Ref1 = 0, D1 = 0, Level1 = 0;  // forward pipe
  double Outer2 = 0, Wall2 = 0, Ref2 = 0, D2 = 0, Level2 = 0;  // backward pipe
  double Length = 0;      // the node size
  double X = 0;           // sheet x of the middle
  // The node's size text (its well record's Dn): decides how the offset piece's bends turn.
  std::string NodeSizeText;
};

void DrawReducerSection(const TProfileSheet& s, uint8_t mode, int group, int column, TReducerSpec spec);
// level2 and level1 are the pipe bottoms; nodeSizeText is the node's Dn text.
void DrawOffsetPiece(const TProfileSheet& s, uint8_t mode, int group, int column, double length, double xl, double xr,
                     double level2, double level1, double offset, double d2, double ref2, double wall2, double outer2,
                     double d1, double ref1, double wall1, double outer1, int levelStep, std::string_view nodeSizeText);
// One open polyline of 21 points: 11 on the side-2 arc, then 10 on the side-1 arc back to its start.
// A degenerate arc (sense 0, no side-2 step, values that are not numbers) draws nothing.
void DrawDoubleBendArc(const TProfileSheet& s, uint8_t mode, int group, int column, double startAngle, double xl,
                       double y2, double xr, double y1, double r2, double off2, double sweep2, double r1, double off1,
                       double sweep1, double sense, double factor, int n, int m, int levelStep);
// Angle in degrees; at angle 0 the bend turns through nothing and only its straight piece is drawn.
void DrawBranchBend(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double nodeSize,
                    double inLevel, double inSize, double outLevel, double outSize, double drop, double angle,
                    int kind);

// The rounded sweeps of a double bend: A2 the smallest whole multiple of |sense| above sweep2, A1
// the smallest whole multiple of A2 / 10 above sweep1 (each 0 for a negative sweep). Degenerate:
// no side-2 step, or a value that is not a number.
struct TDoubleBendSweeps {
  double A2 = 0, A1 = 0;
  bool Degenerate = true;
};
TDoubleBendSweeps RoundDoubleBendSweeps(double sense, double sweep2, double sweep1);

// A reducer whose offset is larger than twice the size difference is drawn as an offset piece.
bool ReducerNeedsOffsetPiece(double offset, double d2, double d1);

// The offset piece's bend sweeps in degrees: both the slope angle of the offset over the length
// when the node's size text names a fitting other than a "K" one, else each side's own turn (90 when
// its bend radius 1.5 D does not reach half the offset).
struct TOffsetSweeps {
  double Side2 = 90, Side1 = 90;
};
TOffsetSweeps OffsetPieceSweeps(double length, double offset, double d2, double d1, std::string_view nodeSizeText);

// Half the chord of a circle of radius r at distance x from its centre; 0 outside 0 <= x < r.
double HalfChord(double x, double r);

}  // namespace profile
