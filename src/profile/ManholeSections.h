#pragma once
// The vertical section of a node's construction at the node's sheet x: the manhole (base, rings,
// cone or slab, adjustment rings and cover frame, optionally a working chamber with a narrower
// shaft), the second outline of a start shaft, the gully pot and the small capped block of boxes
// and grates; with the rules they are sized by (the section's widths, the adjustment rings that
// make up a height, ring stacks and how many rings fit the well).
#include <cstdint>
#include <string_view>
#include <vector>

namespace compute {
struct TWellDrawRecord;
}

namespace profile {

class TProfileSheet;

// Widths of a manhole section in sheet millimetres. Diameters are unsigned; half-widths carry the
// profile direction s (the forward side is x + half-width).
struct TManholeDimensions {
  double ShaftDiameter = 0;  // DS
  double ShaftOuter = 0, SlabInner = 0, SlabOuter = 0, WellOuter = 0;
  double ShaftWall = 0, Inner = 0, StartOuter = 0, WellWall = 0;
  double BaseHalf = 0, FootHalf = 0, FootHalfTyp = 0, WallOuter = 0;
  double Frame = 0;  // F, the cover frame's half-width
};
// wideBase: a start shaft or a "Typowy" well; chamber: SK14 > 0. A well over 2 m wide adds fixed
// widths, a narrower one scales.
TManholeDimensions ManholeDimensionsOf(double diameter, int direction, double horzScale, bool chamber,
                                       bool wideBase);

// The standard adjustment rings (metres, first on top) that make up `height` metres at detail 3,
// and the height of the levelling ring left under them (0: none).
struct TAdjustmentRings {
  std::vector<double> Rings;
  double Levelling = 0;
};
TAdjustmentRings StandardAdjustmentRings(double height);

// The count a ring stack is drawn with. A count that is negative or not a number gives no ring; one
// whose rings reach more than `slack` above `room` (the height between the stack's bottom and the
// top of the well) is cut to what fits; a ring height that is not positive gives no ring. A stack
// so cut is marked as odd: its partial rings go to the bottom, as a "!" in the marker text puts them.
struct TRingStack {
  double Count = 0;
  bool PartialFirst = false;
  bool Capped = false;
};
// The most rings one stack draws, whatever room the well has.
inline constexpr double kMaxStackRings = 500;
TRingStack FitRingStack(double count, double ringHeight, double room, std::string_view marker, double slack = 0);

// One ring of a stack: its top, height and hatch sign.
struct TRingPiece {
  double Top = 0, Height = 0;
  int HatchSign = 0;
  bool operator==(const TRingPiece&) const = default;
};
std::vector<TRingPiece> RingStackPieces(double count, double ringHeight, double bottomY, bool partialFirst);

// The well values are those of `well` (LoadWellRecord of the node). Detail 0..3; start 1 draws the
// outline of a start shaft.
void DrawManholeSection(const TProfileSheet& s, uint8_t mode, int group, int column,
                        const compute::TWellDrawRecord& well, double x, double topY, double drop, double bottomY,
                        double baseY, double invertBack, double invertWallBack, double pipeBack, double invertFwd,
                        double invertWallFwd, double pipeFwd, double diameter, bool pressure, int levelStep,
                        uint8_t detail, uint8_t start);
// baseThickness in metres; detail from the profile window. Reads SK27 of `well`.
void DrawGullySection(const TProfileSheet& s, uint8_t mode, int group, int column, const compute::TWellDrawRecord& well,
                      double x, double topY, double bottomY, double diameter, double baseThickness, int levelStep);
// bodyWidth and capWidth in metres.
void DrawCappedBlock(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double bottomY,
                     double bodyWidth, double capWidth, double topY, int levelStep);

}  // namespace profile
