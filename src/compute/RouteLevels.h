#pragma once
// The pipe levels, drops and slopes of one profile. The walk goes forward from the first node or
// backward from the last one and, segment by segment, combines what the user entered (levels at
// either end, a slope, a drop or a joining code, run markers) with the terrain, the cover and
// depth limits and the slope corridor of the profile and its project.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/SlopeCorridor.h"
#include "platform/ui/Reporter.h"

namespace tables {
class Cursor;
}

namespace data {
class Program;
}

namespace compute {

// What the level computation sets at the start of every recalculation and other computations read
// afterwards: the limits it computed with, and where a pipe lies on its stored level (crown at
// L + top x D, axis at L + (0.5 - axis) x D, invert at L - axis x D).
struct TRouteLevelState {
  SlopeLimits Limits;
  float LevelTopFraction = 1.0f, LevelAxisFraction = 0.0f;
  int RecalculatedAgain = 0;  // open LevelsRecalculatedAgain scopes
  // Tests: every recalculation ends with its description pass, scopes or not.
  bool DescribeAfterEveryRecalculation = false;
  // Tests: a length change recomputes the levels before it moves the items, even where the same
  // edit's profile run recomputes them afterwards.
  bool RecalculateBeforeItemMoves = false;
  // Tests: the closing description pass starts where it did before it knew which rows changed,
  // and no pass passes over rows whose description would leave them as they are.
  bool WholeDescriptionPasses = false;
  // Tests: an appended point's levels walk the whole profile, not only the tail it can change.
  bool WholeLevelWalks = false;
  // While an edit watches the levels: what each node row the writes of the levels post held in
  // RN2, RN3 and RN4 before its first post, by the row's place in TrasaPom. Only those rows can
  // have changed their levels, so the edit compares them alone.
  bool WatchLevels = false;
  std::map<size_t, std::array<std::optional<double>, 3>> LevelsBeforePosts;
  // Tests: an appended point's edit reads every node's levels before and after, not only the rows
  // posted.
  bool WholeLevelReads = false;
  // Tests: the comparison level reads the rows, then walks them all again to post their levels.
  bool WholeComparisonWalks = false;
};
TRouteLevelState& RouteLevelState(data::Program& p);

// Opened by an edit around a step after which it recalculates the same profile's levels again
// before anything reads the node descriptions: a recalculation inside leaves out its closing
// description pass, since the later recalculation's opening pass describes every node again.
class LevelsRecalculatedAgain {
 public:
  explicit LevelsRecalculatedAgain(data::Program& p) : p_(p) { ++RouteLevelState(p_).RecalculatedAgain; }
  ~LevelsRecalculatedAgain() { --RouteLevelState(p_).RecalculatedAgain; }
  LevelsRecalculatedAgain(const LevelsRecalculatedAgain&) = delete;
  LevelsRecalculatedAgain& operator=(const LevelsRecalculatedAgain&) = delete;

 private:
  data::Program& p_;
};
// 1.0 and 0.0 for invert levels, 0.5 and 0.5 for axis levels.
void SetLevelFractions(data::Program& p, bool axisLevels);

// ---- rules ------------------------------------------------------------------------------------

struct JoinSettings {
  bool AxisLevels = false;  // the project's levels refer to the pipe axis (Kt above 0)
  std::string DefaultJoin;  // the segments sheet's default joining: "D", "O", "S" or "L"
};

// The height of a segment's pipe start above the arriving pipe at its start node. `code` is the
// trimmed drop entry: a number (metres) or a joining code ("p..." second letter: crown to crown as
// the arriving pipe, "o..." axis, "...t" crown, "d..." invert); an empty code takes the default
// joining, a lift's height (as a negative drop) or, with axis levels, nothing.
double ComputePipeJoinOffset(const JoinSettings& settings, std::string_view code, std::string_view startType,
                             double arrivingPipe, double ownPipe, std::string_view liftHeightText);

// One route node (a TrasaPom row) and the segment that ends at it.
struct LevelNode {
  bool FirstPoint = false;   // Obiekt 0 or below
  int32_t PZ = 0;
  double Mb = 0, Odl = 0, Kt = 0;
  double RTp = 0;            // design terrain
  std::string RC2;           // entered bottom level of the node's well
  std::string Dn;            // size text (a lift's height, walking forward)
  std::array<std::string, 4> Entries;  // ORC1 drop, ORC2 start level, ORC3 slope, ORC4 end level; trimmed
  std::optional<double> RN1, RN2, RN3, RN4;  // as stored
  double Dx = 0;             // _Dx, the node's plan size
  double Pipe = 0;           // _ODn, the segment's pipe diameter
  std::string Type, Kind;    // _Typ, _Rodz (a lift's height, walking backward)
  std::string SizeLabel;     // the segment's size label
  std::array<std::string, 3> Texts;  // _Text2, _Ozn2, _Opis2
};

struct RouteLevelInput {
  bool Backward = false;          // computed from the end ("K")
  bool Branch = false;            // Profil above 0
  bool ConnectedBranch = false;   // a branch with a connection point: its first node keeps its level
  SlopeSettings Slopes;
  JoinSettings Joins;
  bool RoundLevels = false;       // the project's rounding switch: levels to 0.01 m
  bool RelativeOnlyWithAt = false;  // option word 11, bit 0x2
  int LoadedMinorVersion = 30;    // of the file read last
  int32_t Project = 0, ProfileNumber = 0;  // for the old-version warning: N0 and Wersja of the profile
  std::string ProfileId;
  std::vector<LevelNode> Nodes;
  // The profile index of Nodes[0]. Above 0 the input is a forward walk's tail: Nodes[0] is the
  // node before it, whose levels stand as stored and are not written, and the walk goes on from
  // there as the whole walk would (no run is open when it reaches Nodes[1]).
  size_t FirstIndex = 0;
  // Nodes from this one on had their pipe dimensions resolved just before the walk, from entries
  // the walk does not change: storing their segments need not resolve them again.
  size_t PipesResolvedFrom = static_cast<size_t>(-1);
};

// What one node row gets; fields left empty are not written.
struct LevelNodeResult {
  std::optional<double> RN1, RN2, RN3, RN4;
  std::optional<double> FreeLength;  // OOdl
  bool ClearSlopeEntry = false;      // an entered end level overrides an entered slope
  bool ResolvePipe = false;          // the segment was stored: its pipe dimensions follow (unless
                                     // they are up to date already)
};

// The profile row's data of its first segment.
struct FirstSegmentValues {
  double StartLevel = 0, Pipe = 0, Deflection = 0;  // _RW2, _D2, _Kt2
  std::string SizeLabel;                            // _Rodz2
  std::array<std::string, 3> Texts;                 // _Mat, _Mat1, _Mat2
};

struct LevelWarning {
  std::string Caption, Line1, Line2;
};

struct RouteLevelResult {
  std::vector<LevelNodeResult> Nodes;
  std::optional<FirstSegmentValues> FirstSegment;
  std::vector<LevelWarning> Warnings;  // logged boxes, in order
};

// The walk of the whole profile, as the rows would be posted one after the other.
RouteLevelResult ComputeRouteLevels(const RouteLevelInput& in);

// ---- on the cursors -------------------------------------------------------------------------

// The project row of the auxiliary profile: the main set's current project when it is that
// project, else ProjektyPom.
tables::Cursor& ProfileProjectRow(data::Program& p);
// The limits in force for the profile at ProfilePom.
SlopeLimits ReadSlopeLimits(data::Program& p);

// The program's limits, as the last recalculation set them.
double MinSlopeLimit(data::Program& p);
double MaxSlopeLimit(data::Program& p);
double MinCoverLimit(data::Program& p);
double MaxDepthLimit(data::Program& p);

// The rules with the program's settings: the limits of the last recalculation, the project's
// flow and level reference, the drawing options.
double ComputeSegmentSlope(data::Program& p, char decimalSeparator, std::string_view entry, int dir, double length, double pipeDiameter,
                           double nearTerrain, double farTerrain, double startLevel);
double ComputePipeJoinOffset(data::Program& p, std::string_view code, std::string_view startType, double arrivingPipe, double ownPipe,
                             std::string_view liftHeightText);

// The nodes of TrasaPom (after their descriptions are up to date) and the settings of the
// profile, its project and the program. `tailRows` above 0 reads only the last that many nodes
// (a tail input, see FirstIndex; `nodeCount` is TrasaPom's count then).
RouteLevelInput ReadRouteLevelInput(data::Program& p, size_t tailRows = 0, size_t nodeCount = 0);
// Edits and posts the node rows from `firstIndex` on (the result's node 0 is that row), the
// profile row's first segment and shows the warnings.
size_t WriteRouteLevels(data::Program& p, ui::Reporter& report, const RouteLevelResult& result,
                        size_t firstIndex = 0);  // the first node row written, or -1

// The levels and slopes of the profile at ProfilePom. The tag names the caller in the guard's log
// text. Leaves TrasaPom on its first node and refreshes TrasaSpr.
void RecalculateRouteLevels(data::Program& p, ui::Reporter& report, int callerTag);

}  // namespace compute
