#include "compute/RouteGeometry.h"

#include <algorithm>
#include <cmath>

#include "data/RouteEditState.h"
#include "compute/RouteLengthChange.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace f = data::field;
namespace d = data::derived;

using tables::Cursor;

// ---- rules ------------------------------------------------------------------------------------

namespace {

// Into 0 to 360, 360 excluded.
double FullCircle(double az) {
  if (az < 0) az += 360;
  if (az >= 360) az -= 360;
  return az;
}

}  // namespace

double SegmentAzimuth(double dx, double dy, double length, double previousAz) {
  if (length < 0.001 || (dx == 0 && dy == 0)) return previousAz;
  double az;
  if (dy >= 0)
    az = RadiansToDegrees(ArcCosClamped(dx / length));
  else if (dx >= 0)
    az = RadiansToDegrees(ArcSinClamped(dy / length)) + 360;
  else
    az = RadiansToDegrees(std::atan(dy / dx)) + 180;
  // A direction a hair below 360 that rounds to it is 0.
  return az >= 360 ? az - 360 : az;
}

double DeflectionAngle(double az, double previousAz) {
  double kt = az - previousAz;
  if (kt > 180) kt -= 360;
  if (kt <= -180) kt += 360;
  return kt;
}

double AzimuthAfterDeflection(double previousAz, double deflection) { return FullCircle(previousAz + deflection); }

double SegmentLengthBetween(double x, double y, double ox, double oy) {
  const double length = std::hypot(x - ox, y - oy);
  return ScaledRoundKey(length * 1000) == 0 ? 0.0001 : length;
}

PlanPoint PlaceFromDirection(double ox, double oy, double az, double length) {
  const double a = DegreesToRadians(az);
  return {ox + std::cos(a) * length, oy + std::sin(a) * length};
}

SegmentLengthVerdict CheckSegmentLength(const SegmentLengthInput& in) {
  SegmentLengthVerdict v;
  // A new node inserted before another splits that node's segment and must lie inside it.
  const bool splits = !in.AppendAtEnd && !in.EditedIsLast && !in.ExistingNode && in.NextLength.has_value();
  v.Limit = splits ? *in.NextLength : 1000;
  v.Length = in.Length;
  // 1000 m itself is a length a node may have (the inserted rows' own check allows it); a point
  // that splits a segment must end before the segment does.
  if (in.Length >= 0.01 && (splits ? in.Length < v.Limit : in.Length <= v.Limit)) return v;
  v.Accepted = false;
  v.Line1 = v.Limit < 1000 ? "Nowy punkt trasy umieszczony został poza odcinkiem: " + in.SplitSegment
                           : "Podano niewłaściwą długość odcinka";
  if (in.ExistingNode) {
    v.Length = in.SnapshotMb - in.PreviousMb;
  } else {
    v.Length = v.Limit / 2;
    v.Mb = in.SnapshotMb - v.Limit / 2;
  }
  // The box names the length the node really gets.
  v.Line2 = in.Length < 0.01 ? "Odległość nie może być mniejsza od 0.01"
                             : "Odległość zostanie zmieniona na " + FormatFixed8(v.Length, 2) + "m";
  return v;
}

void LinkRows(LinkState& s, const std::vector<LinkRowInput>& rows, size_t from, std::vector<LinkRowValues>& out) {
  for (size_t i = from; i < rows.size(); ++i) {
    const LinkRowInput& r = rows[i];
    LinkRowValues v;
    v.Nr = r.Nr;
    // A rebuilt chainage counts from the node that starts the row's segment: a node's distance is
    // its segment's length, a terrain point's its distance from the segment's start.
    const double mb = s.Rebuild ? r.Odl + s.SegmentStart : r.Mb;
    if (s.Rebuild) v.Mb = mb;
    v.OMb = mb - s.Base;
    v.OPkt = s.PreviousNode;
    v.OID = s.PreviousRow + " - " + r.Pkt;
    v.OX = s.X;
    v.OY = s.Y;
    if (r.Node) {
      v.ODx = s.Dx;
      v.ODy = s.Dy;
    }
    out.push_back(std::move(v));
    if (mb > s.Base) s.Base = mb;
    s.PreviousRow = r.Pkt;
    if (r.Node) {
      s.SegmentStart = mb;
      s.PreviousNode = r.Pkt;
      s.Dx = r.Dx;
      s.Dy = r.ODn;
      s.X = r.X;
      s.Y = r.Y;
      RouteExtent& e = s.Extent;
      e.MinX = std::min(e.MinX, s.X);
      e.MinY = std::min(e.MinY, s.Y);
      e.MaxX = std::max(e.MaxX, s.X);
      e.MaxY = std::max(e.MaxY, s.Y);
    }
  }
}

LinkState LinkStateAfter(const LinkRowInput& node, double omb, bool firstRow, const RouteExtent& extent) {
  LinkState s;
  // The base before the node was its chainage less its relative chainage; after it, the larger.
  const double before = firstRow ? node.Mb : node.Mb - omb;
  s.Base = std::max(before, node.Mb);
  s.SegmentStart = node.Mb;
  s.PreviousNode = node.Pkt;
  s.PreviousRow = node.Pkt;
  s.X = node.X;
  s.Y = node.Y;
  s.Dx = node.Dx;
  s.Dy = node.ODn;
  s.Extent = extent;
  return s;
}

LinkedRoute LinkRoute(double firstX, double firstY, double firstDx, double firstDy,
                      const std::vector<LinkRowInput>& rows) {
  LinkedRoute out;
  LinkState s;
  s.X = firstX;
  s.Y = firstY;
  s.Dx = firstDx;
  s.Dy = firstDy;
  s.Extent = {firstX, firstY, firstX, firstY};
  if (rows.empty()) {
    out.Extent = s.Extent;
    return out;
  }
  out.Rows.reserve(rows.size());
  const LinkRowInput& first = rows.front();
  s.Rebuild = first.Mb > 1000000;
  s.Base = s.Rebuild ? 0 : first.Mb;
  s.PreviousNode = first.Node ? first.Pkt : std::string();
  s.PreviousRow = first.Pkt;
  LinkRowValues v;
  v.Nr = first.Nr;
  v.OX = s.X;
  v.OY = s.Y;
  if (s.Rebuild) {
    v.Mb = 0.0;
    v.OMb = 0.0;
  }
  out.Rows.push_back(std::move(v));
  LinkRows(s, rows, 1, out.Rows);
  out.Extent = s.Extent;
  return out;
}

// ---- on TrasaPom's current node -----------------------------------------------------------------

namespace {

double Value(Cursor& c, int field) { return c.Fields(field).AsFloat(); }

// The direction of the node before the current one; the node's own on the profile's first point.
// The cursor steps back and returns.
double PreviousNodeAz(Cursor& c) {
  c.Prior();
  if (c.Bof()) return Value(c, f::Az);
  const double az = Value(c, f::Az);
  c.Next();
  return az;
}

void PostPosition(Cursor& c, PlanPoint at) { WriteRow(c, {{f::X, at.X}, {f::Y, at.Y}}); }

}  // namespace

void ComputeSegmentAzimuth(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  const double previous = PreviousNodeAz(c);
  const double az = SegmentAzimuth(Value(c, f::X) - Value(c, f::OtherEnd(f::X)),
                                   Value(c, f::Y) - Value(c, f::OtherEnd(f::Y)), Value(c, f::Odl), previous);
  WriteRow(c, {{f::Az, az}});
}

void ComputeDeflectionAngle(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  const double previous = PreviousNodeAz(c);
  WriteRow(c, {{f::Kt, DeflectionAngle(Value(c, f::Az), previous)}});
}

NodeDirection DirectionOfNodeAt(data::TDP& dp, PlanPoint at, PlanPoint start) {
  Cursor& c = dp.TrasaPom;
  // The profile's first point is its own previous node (see PreviousNodeAz): its deflection is
  // taken from the direction it gets here.
  c.Prior();
  const bool first = c.Bof();
  const double previous = Value(c, f::Az);
  if (!first) c.Next();
  NodeDirection d;
  d.Az = SegmentAzimuth(at.X - start.X, at.Y - start.Y, Value(c, f::Odl), previous);
  d.Kt = DeflectionAngle(d.Az, first ? d.Az : previous);
  return d;
}

void ComputeSegmentFromCoordinates(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  WriteRow(c, {{f::Odl, SegmentLengthBetween(Value(c, f::X), Value(c, f::Y), Value(c, f::OtherEnd(f::X)),
                                               Value(c, f::OtherEnd(f::Y)))}});
  ComputeSegmentAzimuth(dp);
  ComputeDeflectionAngle(dp);
}

void PlaceNodeFromDirection(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  PostPosition(c, PlaceFromDirection(Value(c, f::OtherEnd(f::X)), Value(c, f::OtherEnd(f::Y)), Value(c, f::Az),
                                     Value(c, f::Odl)));
}

void ApplyDeflectionAngleEdit(data::TDP& dp) {
  Cursor& c = dp.TrasaPom;
  const double az = AzimuthAfterDeflection(PreviousNodeAz(c), Value(c, f::Kt));
  const PlanPoint at = PlaceFromDirection(Value(c, f::OtherEnd(f::X)), Value(c, f::OtherEnd(f::Y)), az, Value(c, f::Odl));
  WriteRow(c, {{f::Az, az}, {f::X, at.X}, {f::Y, at.Y}});
}

void CheckSegmentLengthEdit(data::Program& p, const data::TRouteEdit& edit, ui::Reporter& report) {
  Cursor& c = p.DP->TrasaPom;
  SegmentLengthInput in;
  // The edit is posted by now: the node's own row holds the new length, whichever sheet's cursor
  // (the route's or the segments') it came through.
  in.Length = Value(c, f::Odl);
  in.AppendAtEnd = p.CarryOver.AppendAtEnd != 0;
  in.EditedIsLast = edit.EditedIsLast != 0;
  in.ExistingNode = !c.Fields(f::OtherEnd(f::ODC)).IsNull();
  // The box names the segment the new node would split by its two nodes: the new row's own
  // segment name (slot 1's OID) is not linked yet.
  std::string nextName;
  c.Next();
  if (!c.Eof()) {
    in.NextLength = Value(c, f::Odl);
    nextName = c.Fields(f::Pkt).AsString();
    c.Prior();
  }
  const data::TRouteSlot& slot = p.CarryOver.RouteSlots[1];
  in.SnapshotMb = static_cast<double>(slot.Mb);
  c.Prior();
  in.PreviousMb = Value(c, f::Mb);
  const std::string previousName = c.Fields(f::Pkt).AsString();
  if (!c.Bof()) c.Next();
  in.SplitSegment = previousName + " - " + nextName;

  const SegmentLengthVerdict v = CheckSegmentLength(in);
  if (!v.Accepted) {
    report.HideWaitNotice();
    report.Show(ui::Message::Box("Nieodpowiednia wartość!", v.Line1, v.Line2, false));
    if (v.Mb)
      WriteRow(c, {{f::Odl, v.Length}, {f::Mb, *v.Mb}});
    else
      WriteRow(c, {{f::Odl, v.Length}});
    p.DM->Trasa.Refresh();
    c.Refresh();
  }
  PlaceNodeFromDirection(*p.DP);
}

void ApplyCoordinateEdit(data::TDP& dp) {
  if (dp.TrasaPom.Fields(f::Obiekt).AsInteger() > 0) ComputeSegmentFromCoordinates(dp);
}

void PropagateNodeMove(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report) {
  Cursor& c = p.DP->TrasaPom;
  edit.Recalc.RegenerateAll = 1;
  long double dx = 0, dy = 0;
  if (!p.CarryOver.AppendAtEnd && !edit.EditedIsLast) {
    const double x = Value(c, f::X), y = Value(c, f::Y);
    c.Next();
    if (!c.Eof()) {
      const data::TRouteSlot& slot = p.CarryOver.RouteSlots[1];
      dx = x - slot.X;
      dy = y - slot.Y;
      WriteRow(c, {{f::OtherEnd(f::X), x}, {f::OtherEnd(f::Y), y}});
      c.Prior();
    }
  }
  const bool alone = c.Fields(f::Obiekt).AsInteger() == 0 && c.Fields(f::PZ).AsInteger() == edit.RouteLastKey;
  if (!alone)
    ApplyRouteLengthChange(p, edit, report, 0, edit.EditedNodeKey, edit.RouteLastKey, static_cast<double>(dx),
                           static_cast<double>(dy));
}

// ---- the whole profile ------------------------------------------------------------------------

namespace {

LinkRowInput ReadLinkRow(Cursor& all) {
  LinkRowInput r;
  r.Nr = all.Fields(f::Nr).AsInteger();
  const tables::Field& kind = all.Fields(f::ID);
  r.Node = kind.TextEquals("PZ") || kind.TextEquals("PW");
  r.Mb = Value(all, f::Mb);
  r.Odl = Value(all, f::Odl);
  r.Pkt = all.Fields(f::Pkt).AsString();
  if (r.Node) {
    r.X = Value(all, f::X);
    r.Y = Value(all, f::Y);
    r.Dx = Value(all, d::Dx);
    r.ODn = Value(all, d::OtherEnd(d::Dn));
  }
  return r;
}

// Writes the rows from TrasaAll's current one on. Rebuilt chainages move rows within the key
// order: a row not found where the walk expects it is sought by its number.
void WriteLinkRows(data::TDP& dp, const std::vector<LinkRowValues>& rows, const RouteExtent& e) {
  Cursor& all = dp.TrasaAll;
  std::vector<FieldValue> values;
  for (const LinkRowValues& v : rows) {
    if (all.Eof() || all.Fields(f::Nr).AsInteger() != v.Nr) dp.LocateTrasaAllByNr(v.Nr);
    values.clear();
    if (v.Mb) Add(values, f::Mb, *v.Mb);
    if (v.OMb) Add(values, f::OtherEnd(f::Mb), *v.OMb);
    if (v.OPkt) Add(values, f::OtherEnd(f::Pkt), *v.OPkt);
    if (v.OID) Add(values, f::OtherEnd(f::ID), *v.OID);
    Add(values, f::OtherEnd(f::X), v.OX);
    Add(values, f::OtherEnd(f::Y), v.OY);
    if (v.ODx) Add(values, d::OtherEnd(d::Dx), *v.ODx);
    if (v.ODy) Add(values, d::OtherEnd(d::Dy), *v.ODy);
    WriteRow(all, values);
    all.Next();
  }
  if (dp.ProfilePom.Active() && !dp.ProfilePom.IsEmpty())
    WriteRow(dp.ProfilePom, {{f::Kt, e.MinX}, {f::Az, e.MinY}, {f::X, e.MaxX}, {f::Y, e.MaxY}});
  dp.TrasaPom.Refresh();
  dp.TrasaSpr.Refresh();
}

// The pass over the rows after the last node that precedes the route's last row, from the state
// an earlier pass left in that node and in the profile. False (nothing written) where that state
// is not there to take: no such node, rebuilt chainages, no extent stored.
bool LinkRouteTail(data::TDP& dp) {
  Cursor& all = dp.TrasaAll;
  Cursor& profile = dp.ProfilePom;
  if (!profile.Active() || profile.IsEmpty()) return false;
  for (int k : {int(f::Kt), int(f::Az), int(f::X), int(f::Y)})
    if (profile.Fields(k).IsNull()) return false;
  all.Refresh();
  all.First();
  if (all.IsEmpty() || Value(all, f::Mb) > 1000000) return false;
  const size_t firstRow = all.RowIndex();

  std::vector<LinkRowInput> rows;  // the node, then the rows after it
  all.Last();
  rows.push_back(ReadLinkRow(all));
  for (;;) {
    all.Prior();
    if (all.Bof()) return false;  // no node before the last row
    LinkRowInput r = ReadLinkRow(all);
    const bool node = r.Node;
    rows.push_back(std::move(r));
    if (node) break;
  }
  std::reverse(rows.begin(), rows.end());
  const bool startsRoute = all.RowIndex() == firstRow;
  LinkState s = LinkStateAfter(rows.front(), Value(all, f::OtherEnd(f::Mb)), startsRoute,
                               {Value(profile, f::Kt), Value(profile, f::Az), Value(profile, f::X), Value(profile, f::Y)});
  std::vector<LinkRowValues> out;
  LinkRows(s, rows, 1, out);
  all.Next();
  WriteLinkRows(dp, out, s.Extent);
  return true;
}

}  // namespace

void LinkRouteSegments(data::Program& p) {
  data::TDP& dp = *p.DP;
  Cursor& nodes = dp.TrasaPom;
  Cursor& all = dp.TrasaAll;
  if (p.CarryOver.AppendAtEnd && LinkRouteTail(dp)) return;

  double firstX = 0, firstY = 0, firstDx = 0, firstDy = 0;
  nodes.First();
  if (!nodes.IsEmpty()) {
    firstDx = Value(nodes, d::Dx);
    firstDy = Value(nodes, d::Dy);
    tables::Field& x = nodes.Fields(f::X);
    tables::Field& y = nodes.Fields(f::Y);
    if (x.IsNull() && y.IsNull())
      WriteRow(nodes, {{f::X, 0.0}, {f::Y, 0.0}});
    else if (x.IsNull())
      WriteRow(nodes, {{f::X, 0.0}});
    else if (y.IsNull())
      WriteRow(nodes, {{f::Y, 0.0}});
    firstX = x.AsFloat();
    firstY = y.AsFloat();
  }

  all.Refresh();
  std::vector<LinkRowInput> rows;
  for (all.First(); !all.Eof(); all.Next()) rows.push_back(ReadLinkRow(all));
  const LinkedRoute linked = LinkRoute(firstX, firstY, firstDx, firstDy, rows);
  all.First();
  WriteLinkRows(dp, linked.Rows, linked.Extent);
}

bool IsFirstSegmentConsistent(data::TDP& dp) {
  tables::Cursor& route = dp.TrasaPom;
  if (route.RecordCount() <= 1) return true;
  route.First();
  route.Next();
  ComputeSegmentFromCoordinates(dp);
  return ScaledRoundKey(route.Fields(data::field::Mb).AsFloat()) ==
         ScaledRoundKey(route.Fields(data::field::Odl).AsFloat());
}

}  // namespace compute
