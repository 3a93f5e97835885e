#pragma once
// Values of the node at the start of the segment that ends at TrasaPom's current node, for the
// level computation: each reads the previous node and returns the cursor to the current one; on
// the profile's first point it gives the node's own value and the cursor does not move. Also the
// pipe-size label of a segment and the optional rounding of computed levels.
#include <optional>
#include <string>
#include <string_view>

namespace data {
class TDM;
class TDP;
}

namespace compute {

// ---- rules ----------------------------------------------------------------------------------

// What the accessors read of a route node.
struct RouteNodeValues {
  bool FirstPoint = false;  // Obiekt 0 or below
  double Mb = 0, DesignTerrain = 0, PipeLevel = 0;  // Mb, RTp, RN4
  std::string EndLevelEntry;                        // ORC4
  double SizeDx = 0;                                // _Dx
  double Size = 0;                                  // _ODn
  std::string Type, Kind;                           // _Typ, _Rodz
};

// The node whose values stand for the segment's start: the preceding node, or the node itself
// where none precedes.
const RouteNodeValues& SegmentStartNode(const RouteNodeValues& node, const std::optional<RouteNodeValues>& preceding);

struct SegmentPipe {
  double Size = 0;
  std::string Type, Kind;
};
// The pipe of the segment: the preceding node's, except where that is a collector's first point
// without a size (then the node's own). A branch's first point is the parent's node and gives
// its pipe even without a size.
SegmentPipe SegmentPipeOf(const RouteNodeValues& node, const std::optional<RouteNodeValues>& preceding,
                          bool connectedBranch);

// The size label of drawings: the entry, or the default size when it is empty; "¤" in front of a
// bare positive number; the decimal mark as ".".
std::string DiameterLabel(std::string_view entry, std::string_view defaultSize, char decimalMark);

// A level to 0.01 m (halves to even; what rounds to nothing is +0) when `rounding`; else unchanged.
double RoundLevel(double value, bool rounding);

// ---- on the cursors -------------------------------------------------------------------------

// TrasaPom's current node and the node before it (none on the first point, or when no row
// precedes in a damaged profile). The cursor steps back to read it and returns.
struct NodeAndPreceding {
  RouteNodeValues Node;
  std::optional<RouteNodeValues> Preceding;
};
NodeAndPreceding ReadNodeAndPreceding(data::TDP& dp);

double PrecedingNodeChainage(data::TDP& dp);            // Mb
double PrecedingNodeDesignTerrain(data::TDP& dp);       // RTp
double PrecedingNodePipeLevel(data::TDP& dp);           // RN4
std::string PrecedingNodeEndLevelEntry(data::TDP& dp);  // ORC4
double PrecedingNodeSizeDx(data::TDP& dp);              // _Dx

// The segment's pipe at TrasaPom's current node (SegmentPipeOf).
void PrecedingSegmentPipe(data::TDP& dp, double& size, std::string& type, std::string& kind);

// The segment's pipe-size label for drawings: the node's ODn, or the profile's (else the
// project's) default size.
std::string FormatDiameterLabel(data::TDP& dp);

// A computed level rounded when the project's rounding switch (Az of the main set's project row,
// 1 or more) is on.
double RoundLevel(data::TDM& dm, double value);

}  // namespace compute
