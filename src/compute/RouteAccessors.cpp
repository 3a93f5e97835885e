/*
 * Fetches the current route node and the one before it in a single step back, then lets rules that
 * touch no cursor choose which of the two supplies a value. ReadNodeAndPreceding is the one place
 * that moves TrasaPom, and it puts the cursor back. Each accessor call reads the rows afresh, so
 * TrasaPom must already stand on the wanted node.
 */
#include "compute/RouteAccessors.h"

#include <cmath>
#include <utility>

#include "compute/PipeSizes.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

namespace field = data::field;

using tables::Cursor;

const RouteNodeValues& SegmentStartNode(const RouteNodeValues& node, const std::optional<RouteNodeValues>& preceding) {
  return preceding ? *preceding : node;
}

SegmentPipe SegmentPipeOf(const RouteNodeValues& node, const std::optional<RouteNodeValues>& preceding,
                          bool connectedBranch) {
  // Size 0 counts as missing only on a first point outside a connected branch; a later preceding
  // node with size 0 still supplies the pipe.
  const bool sizelessStart = preceding && preceding->FirstPoint && preceding->Size == 0 && !connectedBranch;
  const RouteNodeValues& from = preceding && !sizelessStart ? *preceding : node;
  return {from.Size, from.Type, from.Kind};
}

std::string DiameterLabel(std::string_view entry, std::string_view defaultSize, char decimalMark) {
  return CharToDot(PipeSizeLabel(entry.empty() ? defaultSize : entry), decimalMark);
}

double RoundLevel(double value, bool rounding) {
  if (!rounding) return value;
  // Halves go to the even neighbour in the default rounding mode: 1.125 becomes 112.5, then 112,
  // then 1.12. A value of -0.004 becomes -0.4, then -0, which the return turns into 0.
  const double r = std::nearbyint(value * 100) / 100;
  // A level that rounds to nothing is stored as 0, not -0: the engine takes the two for the same
  // value and would keep whichever sign the first computation left, so the bytes on disk would
  // depend on the order of the edits.
  return r == 0 ? 0.0 : r;
}

// ---- on the cursors ----

namespace {

RouteNodeValues ReadRouteNode(Cursor& c) {
  RouteNodeValues v;
  v.FirstPoint = c.FieldByName("Obiekt").AsInteger() <= 0;
  v.Mb = c.FieldByName("Mb").AsFloat();
  v.DesignTerrain = c.FieldByName("RTp").AsFloat();
  v.PipeLevel = c.FieldByName("RN4").AsFloat();
  v.EndLevelEntry = c.FieldByName("ORC4").AsString();
  v.SizeDx = c.FieldByName("_Dx").AsFloat();
  v.Size = c.FieldByName("_ODn").AsFloat();
  v.Type = c.FieldByName("_Typ").AsString();
  v.Kind = c.FieldByName("_Rodz").AsString();
  return v;
}

// The order of the tests matters: the fields are read only once the cursor is known to be open and
// to have a row.
bool ConnectedBranch(data::TDP& dp) {
  Cursor& profile = dp.ProfilePom;
  return profile.Active() && !profile.IsEmpty() && !profile.FieldByName("Pkt").AsString().empty() &&
         profile.FieldByName("Profil").AsInteger() != 0;
}

// Returned by value, because SegmentStartNode hands back a reference into the local n.
RouteNodeValues SegmentStart(data::TDP& dp) {
  const NodeAndPreceding n = ReadNodeAndPreceding(dp);
  return SegmentStartNode(n.Node, n.Preceding);
}

}  // namespace

NodeAndPreceding ReadNodeAndPreceding(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  NodeAndPreceding n{ReadRouteNode(c), std::nullopt};
  // A first point returns before the cursor moves, so a row ahead of it is never taken as its
  // segment's start.
  if (n.Node.FirstPoint) return n;
  // The previous node is read where it stands; the cursor comes back, as the level computation
  // goes on from the current node.
  c.Prior();
  // With no row before this one the cursor has stayed in place, so a Next here would move it off
  // the node.
  if (c.Bof()) return n;  // did not move
  n.Preceding = ReadRouteNode(c);
  c.Next();
  return n;
}

double PrecedingNodeChainage(data::TDP& dp) { return SegmentStart(dp).Mb; }
double PrecedingNodeDesignTerrain(data::TDP& dp) { return SegmentStart(dp).DesignTerrain; }
double PrecedingNodePipeLevel(data::TDP& dp) { return SegmentStart(dp).PipeLevel; }
std::string PrecedingNodeEndLevelEntry(data::TDP& dp) { return SegmentStart(dp).EndLevelEntry; }
double PrecedingNodeSizeDx(data::TDP& dp) { return SegmentStart(dp).SizeDx; }

void PrecedingSegmentPipe(data::TDP& dp, double& size, std::string& type, std::string& kind) {
  const NodeAndPreceding n = ReadNodeAndPreceding(dp);
  SegmentPipe pipe = SegmentPipeOf(n.Node, n.Preceding, n.Preceding && ConnectedBranch(dp));
  size = pipe.Size;
  type = std::move(pipe.Type);
  kind = std::move(pipe.Kind);
}

std::string FormatDiameterLabel(data::TDP& dp) {
  const std::string entry = dp.TrasaPom.FieldByName("ODn").AsString();
  const std::string defaultSize = entry.empty() ? dp.AuxProfileOrProjectText(field::Dn, field::Dn) : std::string();
  return DiameterLabel(entry, defaultSize, DecimalSeparator);
}

double RoundLevel(data::TDM& dm, double value) {
  Cursor& projects = dm.Projekty;
  // Without an open project row there is no rounding, and the level passes unchanged.
  const bool rounding = projects.Active() && !projects.IsEmpty() && projects.FieldByName("Az").AsInteger() >= 1;
  return RoundLevel(value, rounding);
}

}  // namespace compute
