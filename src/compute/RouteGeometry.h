#pragma once
// The plan geometry of a profile's route: a polyline of nodes ("PZ", "PW") with terrain points
// lying on its segments. Each node holds the length Odl of the segment that ends at it, the
// segment's direction Az (degrees from +X towards +Y, 0 to 360), the deflection Kt at the node
// and its coordinates X, Y; the segment's start is held in the same row (OX, OY). These
// operations keep those values consistent after an edit of a node's distance, angle or
// coordinates, and the linking pass copies each segment's start into its end row, rebuilds the
// relative chainages and segment names and stores the route's extent in the profile row.
//
// The node operations work on the current row of the auxiliary cursor TrasaPom (the nodes of the
// auxiliary profile) and edit and post the row they change; the linking pass on every row of
// TrasaAll.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
class TDP;
struct TRouteEdit;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// The direction of a segment from its coordinate differences, with `length` (the stored Odl) as
// the hypotenuse: a segment shorter than 0.001 m or without any difference keeps the previous
// segment's direction. In 0 to 360, 360 excluded.
double SegmentAzimuth(double dx, double dy, double length, double previousAz);
// The deflection from the previous segment's direction to this one's, above -180 up to 180.
double DeflectionAngle(double az, double previousAz);
// The direction after an entered deflection, in 0 to 360.
double AzimuthAfterDeflection(double previousAz, double deflection);
// The distance between two points; a length that rounds to nothing at 0.0000001 m is 0.0001 m,
// so that nothing divides by it later.
double SegmentLengthBetween(double x, double y, double ox, double oy);

struct PlanPoint {
  double X = 0, Y = 0;
};
// The end of a segment of `length` in direction `az` from (ox, oy).
PlanPoint PlaceFromDirection(double ox, double oy, double az, double length);

// An entered node distance against the segment it may have.
struct SegmentLengthInput {
  double Length = 0;           // the entered Odl
  bool AppendAtEnd = false;    // the row is being appended after the last node
  bool EditedIsLast = false;   // the edited node is the last one
  bool ExistingNode = false;   // the node has a comparison level (OODC): not a new one
  std::optional<double> NextLength;  // Odl of the node after it, when one exists
  double PreviousMb = 0;       // the previous node's chainage
  double SnapshotMb = 0;       // slot 1: the node before the edit, or the new node as initialised
  std::string SplitSegment;    // the segment a new node would split: "previous - next"
};
struct SegmentLengthVerdict {
  bool Accepted = true;
  double Limit = 1000;
  // The refusal's box.
  std::string Line1, Line2;
  // The corrected node: its length, and for a new node its chainage.
  double Length = 0;
  std::optional<double> Mb;
};
// Any node may be up to 1000 m long; a new node inserted into a segment must lie inside it. A
// refused existing node gets its old length back, a refused new node half of the segment.
SegmentLengthVerdict CheckSegmentLength(const SegmentLengthInput& in);

// One row of the profile as the linking pass reads it (TrasaAll, key order).
struct LinkRowInput {
  int32_t Nr = 0;
  bool Node = false;  // "PZ" or "PW"
  double Mb = 0, Odl = 0;
  std::string Pkt;
  double X = 0, Y = 0;
  double Dx = 0, ODn = 0;  // _Dx, _ODn: the size values a node hands to the next segment
};
// What the linking pass writes into a row.
struct LinkRowValues {
  int32_t Nr = 0;
  std::optional<double> Mb;    // only when the chainages are rebuilt
  std::optional<double> OMb;   // every row after the first, and the first when rebuilt
  std::optional<std::string> OPkt, OID;  // every row after the first
  double OX = 0, OY = 0;
  std::optional<double> ODx, ODy;  // nodes after the first
};
struct RouteExtent {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};
struct LinkedRoute {
  std::vector<LinkRowValues> Rows;
  RouteExtent Extent;
};
// The pass: the first node's position (its null coordinates read as 0) and size values (_Dx,
// _Dy), then the rows in key order. A first row beyond 1000000 m rebuilds the chainages from the
// distances, from 0: a row's chainage is that of the node starting its segment plus its distance.
LinkedRoute LinkRoute(double firstX, double firstY, double firstDx, double firstDy,
                      const std::vector<LinkRowInput>& rows);

// What the pass carries from row to row.
struct LinkState {
  bool Rebuild = false;
  double Base = 0;          // the largest chainage so far: relative chainages count from it
  double SegmentStart = 0;  // the chainage of the last node (rebuilt chainages count from it)
  std::string PreviousNode, PreviousRow;  // names
  double X = 0, Y = 0;      // the last node's position: the next segment's start
  double Dx = 0, Dy = 0;    // its size values for the next node
  RouteExtent Extent;
};
// The pass from rows[from] on, appending to `out`.
void LinkRows(LinkState& s, const std::vector<LinkRowInput>& rows, size_t from, std::vector<LinkRowValues>& out);
// The state after a node that an earlier pass linked, from what that pass left in it (its relative
// chainage `omb`) and in the profile (the extent): a pass over the rows after it then writes what
// a pass over the whole profile would.
LinkState LinkStateAfter(const LinkRowInput& node, double omb, bool firstRow, const RouteExtent& extent);

// ---- on TrasaPom's current node -----------------------------------------------------------------

void ComputeSegmentAzimuth(data::TDP& dp);
void ComputeDeflectionAngle(data::TDP& dp);
// What the two above would write were the node's ends at `at` and `start` (its row may still hold
// others): a node moved with its segment takes its position and direction in one post.
struct NodeDirection {
  double Az = 0, Kt = 0;
};
NodeDirection DirectionOfNodeAt(data::TDP& dp, PlanPoint at, PlanPoint start);
// Odl from the coordinates, then the direction and the deflection.
void ComputeSegmentFromCoordinates(data::TDP& dp);
// X, Y from OX, OY, Az and Odl.
void PlaceNodeFromDirection(data::TDP& dp);
// After an edit of Kt: the direction from the previous one, then the position.
void ApplyDeflectionAngleEdit(data::TDP& dp);
// After an edit of Odl (posted, so read from the node's row): the box and the correction of a
// length out of range, then the position. The edit tells whether the edited node is the last.
void CheckSegmentLengthEdit(data::Program& p, const data::TRouteEdit& edit, ui::Reporter& report);
// After an edit of X or Y: the segment from the coordinates (not on the profile's first point).
void ApplyCoordinateEdit(data::TDP& dp);
// After any of the three edits: the next node's segment start follows the node, and the length
// change moves the following nodes (from the edit's node and last key; it marks the edit to
// regenerate both views).
void PropagateNodeMove(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report);

// ---- the whole profile ------------------------------------------------------------------------

// The linking pass over every row of the auxiliary profile; the extent goes to ProfilePom. While
// a row is appended after the last node, the rows up to the last node before it are linked
// already: the pass goes on from that node, so that appending costs the same on a long route.
void LinkRouteSegments(data::Program& p);

// Whether the second route node of the auxiliary profile lies at the chainage its segment's
// length gives, the segment computed from the coordinates (true for a route of at most one node).
// The route cursor stays on the second row.
bool IsFirstSegmentConsistent(data::TDP& dp);

}  // namespace compute
