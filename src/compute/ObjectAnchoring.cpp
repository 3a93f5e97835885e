/*
 * Ties rows to a route by chainage and works out how objects lie relative to the pipe. The Anchor
 * functions take the chainage or point name a user entered, find the node in TrasaSpr and write
 * its key into the row. PlaceItemOnRoute then turns the row's chainage into a name, coordinates
 * and pipe and terrain values. UpdateObjectDescription derives depth and clearance from those
 * values, so it needs a row that has already been placed. Placing and anchoring move the shared
 * TrasaSpr cursor, so its position on entry is lost.
 */
#include "compute/ObjectAnchoring.h"

#include <cmath>
#include <vector>

#include "compute/CrossingObjects.h"
#include "compute/ElementObjects.h"
#include "compute/NodeTypes.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace f = data::field;
namespace d = data::derived;

using tables::Cursor;

// ---- rules ------------------------------------------------------------------------------------

double AnchoredChainage(bool object, double pointMb, int32_t pointKey, double distance) {
  // Keys are chainages in hundredths, so an object 1.5 past key 12550 lands at 127.0. Other rows
  // add the distance to the point's own Mb instead.
  return object ? pointKey / 100.0 + distance : pointMb + distance;
}

// Gives the chainage at which levels are interpolated. For a surface crossing this is half its
// width past mb; everything else, tracks included, keeps mb.
double ReferenceChainage(std::string_view id, std::string_view surfaceClass, std::string_view type,
                         std::string_view size, double mb) {
  if (id != "uzbr" || (surfaceClass != "teren" && surfaceClass != "droga") || text::PolishUpper(type) == "TORY")
    return mb;
  // An entered size wins over the defaults. A "droga" at 100 without a size has width 5 and is
  // measured at 102.5, a "teren" at 101.
  const double width = !size.empty() ? ParseLeadingFloat(size) : surfaceClass == "droga" ? 5 : 2;
  return mb + width / 2;
}

namespace {

bool IsMarker(char c) { return c == '~' || c == '?'; }

}  // namespace

// A terrain point keeps its own name; other items take the name of the segment's start node, or of
// the node itself at or past the route's end. With prefix ' ' the item's own marker survives: own
// "~A" on node "?S1" gives "~S1". Another prefix replaces the marker, and an item without one gets
// the bare name.
std::string PlacedItemName(bool terrainPoint, std::string_view own, std::string_view segmentStartName,
                           std::string_view nodeName, bool onSegment, char prefix) {
  std::string_view name = terrainPoint ? own : onSegment ? segmentStartName : nodeName;
  if (!name.empty() && IsMarker(name.front())) name.remove_prefix(1);
  // The cut to 10 comes after the old marker is removed and before the new one is added, so a
  // marked name can be one longer.
  const std::string bare = text::Utf8Truncate(name, 10);
  if (prefix == ' ') return !own.empty() && IsMarker(own.front()) ? own.front() + bare : bare;
  return prefix + bare;
}

// Expects e to describe the node after mb, or the last node when none follows. With ODC 3000 and
// PZ 5000, mb 42.5 gives key 4250, which lies on the segment: Key 3000, Odl 12.5. At mb 52 the
// item hangs on the node itself: Key 5000, Odl 2.
RoutePlacement PlaceOnRoute(const SegmentEnd& e, double mb) {
  RoutePlacement r;
  const int32_t k = ChainageKeyOf(mb);
  r.OnSegment = k < e.PZ;
  double fromX, fromY;
  if (r.OnSegment) {
    r.Key = e.ODC;
    fromX = e.OX;
    fromY = e.OY;
    r.RN3 = e.RN3;
  } else {
    // At or beyond the last node: along the last direction.
    r.Key = e.PZ;
    fromX = e.X;
    fromY = e.Y;
    r.RN3 = 0;
  }
  r.Odl = mb - r.Key / 100.0;
  const double a = DegreesToRadians(e.Az);
  // X takes the cosine and Y the sine, so azimuth 0 runs along X.
  r.X = fromX + std::cos(a) * r.Odl;
  r.Y = fromY + std::sin(a) * r.Odl;
  return r;
}

// Depth is a level minus the design terrain, so it is negative below ground. A negative clearance
// means that the object and the pipe overlap in height.
ObjectLevels ComputeObjectLevels(const ObjectLevelsInput& in) {
  const double D = in.PipeSize, P = in.PipeLevel, W = in.OuterSize;
  // The margin is what the outer size adds on each side of the pipe. With D 0.2, W 0.3, P 100 and
  // AxisFraction 0 it is 0.05, which puts top at 100.25, axis at 100.1 and bottom at 99.95. An
  // object with its axis at 100.6 and bottom at 100.5 then clears the pipe by 0.25.
  const double margin = D < W ? (W - D) / 2 : 0;
  const double top = P + D * in.TopFraction + margin;
  const double axis = P + D * (0.5 - in.AxisFraction);
  const double bottom = P - D * in.AxisFraction - margin;
  // Above the pipe: from the object's bottom to the pipe's top; else from the object's top down.
  auto clearance = [&] { return in.Axis > axis ? in.Bottom - top : bottom - (in.Bottom + in.Height); };
  ObjectLevels out;
  if (in.Id == "uzbr") {
    // These types are measured to their bottom, other crossings to their axis.
    const bool fromBottom =
        in.Type == "KAN." || in.Type == "FUNDAMENT" || (in.Type == "OBUDOWA" && in.Kind != "OKR.");
    out.Depth = (fromBottom ? in.Bottom : in.Axis) - in.DesignTerrain;
    out.Clearance = clearance();
  } else if (in.Id == "sk" || in.Id == "ski") {
    out.Depth = (in.BottomEntry ? in.Bottom : in.Axis) - in.DesignTerrain;
    out.Clearance = clearance();
  } else if (in.Id == "arm") {
    out.Depth = in.Axis - in.DesignTerrain;
    // A fitting is compared with the pipe's level itself, without diameter or margin.
    out.Clearance = in.Bottom - P;
  } else {
    out.Depth = in.Axis - in.DesignTerrain;
    out.Clearance = in.Axis - axis;
  }
  return out;
}

// ---- on the cursors ---------------------------------------------------------------------------

namespace {

// The shared steps of the three anchorings on a main cursor's row in edit state.
bool Anchor(data::Program& p, ui::Reporter& report, Cursor& c, int field, bool object, const char* kind) {
  // Returns true once the row is posted. On false the row has not been written.
  data::TDP& dp = *p.DP;
  Cursor& route = dp.TrasaSpr;
  // Cancelling drops the whole pending edit, not just the rejected field, and discards a row that
  // was being inserted.
  auto refuse = [&] {
    if (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert) c.Cancel();
    return false;
  };
  if (field == f::Mb) {
    dp.SeekTrasaSprAtOrBefore(ChainageKeyOf(c.Fields(f::Mb).AsFloat()));
  } else {
    const std::string name = c.Fields(f::Pkt).AsString();
    // The locator takes an empty name for the first node; here it places nothing.
    if (name.empty() || (name.size() == 1 && IsMarker(name.front()))) {
      report.Show(ui::Message::Box("Nieodpowiednia wartość!", "Brak danych o lokalizacji",
                                   "Wymagany jest mb lub nazwa punktu z bieżącej trasy.", false));
      return refuse();
    }
    if (!dp.LocateRoutePointByName(name, true)) return refuse();
  }
  // The row's own change handlers stay out of what the anchoring writes.
  data::BusyScope busy(p);
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
  // An entered chainage stays as typed; only anchoring by name computes it, from the node found
  // and the row's Odl.
  if (field != f::Mb)
    c.Fields(f::Mb).SetFloat(AnchoredChainage(object, route.Fields(f::Mb).AsFloat(), route.Fields(f::PZ).AsInteger(),
                                              c.Fields(f::Odl).AsFloat()));
  c.Fields(f::Wersja).SetInteger(1);
  c.Fields(f::Obiekt).SetInteger(1);
  // Replaces the typed name with the route's own spelling.
  c.Fields(f::Pkt).SetString(route.Fields(f::Pkt).AsString());
  c.Fields(f::PZ).SetInteger(route.Fields(f::PZ).AsInteger());
  c.Fields(f::ODC).SetInteger(route.Fields(f::PZ).AsInteger());
  // An ID already present is kept, and a null kind leaves an empty one empty.
  if (c.Fields(f::ID).AsString().empty() && kind) c.Fields(f::ID).SetString(kind);
  // Posting happens while busy is still in scope, so handlers that run on the post are held back
  // too.
  c.Post();
  return true;
}

}  // namespace

bool AnchorLayerToRoute(data::Program& p, ui::Reporter& report, int field) {
  return Anchor(p, report, p.DM->Warstwy, field, false, "warstwa");
}

bool AnchorBoreholeToRoute(data::Program& p, ui::Reporter& report, int field) {
  return Anchor(p, report, p.DM->Odwierty, field, false, "odwiert");
}

bool AnchorObjectToRoute(data::Program& p, ui::Reporter& report, int field, int kind) {
  static constexpr const char* kKinds[] = {"uzbr", "arm", "elem"};
  // A kind outside 0 to 2 still anchors the object but gives it no ID.
  return Anchor(p, report, p.DM->Obiekty, field, true, kind >= 0 && kind < 3 ? kKinds[kind] : nullptr);
}

// Reads everything it needs before writing to c. The row's Mb decides the position and is not
// changed.
void PlaceItemOnRoute(data::Program& p, int terrainRows, Cursor& c, char prefix) {
  data::TDP& dp = *p.DP;
  Cursor& route = dp.TrasaSpr;

  const std::string id = c.Fields(f::ID).AsString();
  const bool terrainPoint = id == "punkt";
  const double mb = c.Fields(f::Mb).AsFloat();
  const double b = ReferenceChainage(id, c.Fields(f::OtherEnd(f::ID)).AsString(), c.Fields(f::Typ).AsString(),
                                     c.Fields(f::Dn).AsString(), mb);

  dp.SeekTrasaSprAfter(ChainageKeyOf(mb));
  SegmentEnd e;
  e.PZ = route.Fields(f::PZ).AsInteger();
  e.ODC = route.Fields(f::ODC).AsInteger();
  e.Az = route.Fields(f::Az).AsFloat();
  e.X = route.Fields(f::X).AsFloat();
  e.Y = route.Fields(f::Y).AsFloat();
  e.OX = route.Fields(f::OtherEnd(f::X)).AsFloat();
  e.OY = route.Fields(f::OtherEnd(f::Y)).AsFloat();
  e.RN3 = route.Fields(f::RN3).AsFloat();
  const RoutePlacement at = PlaceOnRoute(e, mb);

  // These values must be collected before the second seek below, which moves route to another
  // reference chainage.
  std::vector<FieldValue> values{
      {f::Pkt, PlacedItemName(terrainPoint, c.Fields(f::Pkt).AsString(), route.Fields(f::OtherEnd(f::Pkt)).AsString(),
                              route.Fields(f::Pkt).AsString(), at.OnSegment, prefix)},
      {f::Az, e.Az},
      {f::PZ, int64_t(at.Key)},
      {f::ODC, int64_t(at.Key)},
      {f::Odl, at.Odl},
      {f::X, at.X},
      {f::Y, at.Y},
      {f::RN3, at.RN3},
      {f::RN2, route.Fields(d::OtherEnd(d::Dn)).AsValue()},
  };
  // Terrain points get no interpolated terrain levels and no K1 or K4.
  if (!terrainPoint) {
    Add(values, f::RTi, dp.InterpolateTerrainLevel(terrainRows, "TI", b));
    Add(values, f::RTp, dp.InterpolateTerrainLevel(terrainRows, "TP", b));
    tables::Field& k1 = route.Fields(f::K1);
    // A segment without its own K1 takes the value of the profile or project.
    Add(values, f::K1, k1.IsNull() ? tables::Value(dp.AuxProfileOrProjectValue(f::K1)) : k1.AsValue());
    Add(values, f::K4, route.Fields(d::OtherEnd(d::RC4)).AsValue());
  }
  // A wide surface crossing may have its reference chainage on a later segment than mb, so the
  // network level needs its own seek.
  dp.SeekTrasaSprAfter(ChainageKeyOf(b));
  Add(values, f::RN4, dp.InterpolateNetworkLevel(b));

  const bool secondPart = (id == "uzbr" || id == "arm" || id == "elem" || id == "bloki") &&
                          !c.Fields(f::OtherEnd(f::Typ)).AsString().empty();
  if (!secondPart) {
    WriteRow(c, values);
    return;
  }
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
  // The row must hold the new position before ResolveElementLevels runs. Keeping it in edit state
  // lets one post cover both.
  for (const FieldValue& v : values) c.Fields(v.field).SetValue(v.value);
  ResolveElementLevels(p, terrainRows, 1);
  c.Post();
}

// Relies on RN2, RN4, K4 and RTp as PlaceItemOnRoute writes them: pipe size, pipe level, outer
// size and design terrain.
void UpdateObjectDescription(data::Program& p, int terrainRows) {
  Cursor& c = p.DP->ObiektyPom;
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
  const std::string id = c.Fields(f::ID).AsString();
  if (id == "uzbr") {
    DescribeCrossing(p, terrainRows);
  } else if (id == "arm") {
    UpdateFittingDescription(p);
  } else if (id == "elem") {
    DescribeElement(p, terrainRows);
  }
  // Runs for every ID, and before the derived fields are read below.
  DescribeElementSecondPart(p, terrainRows);

  ObjectLevelsInput in;
  in.Id = id;
  in.Type = c.Fields(d::Typ).AsString();
  in.Kind = c.Fields(d::Rodz).AsString();
  // Tests the entered RC2, not the derived one, because only a bottom given by the user switches
  // the depth to the bottom level.
  in.BottomEntry = !c.Fields(f::RC2).AsString().empty();
  in.Axis = c.Fields(d::RC1).AsFloat();
  in.Bottom = c.Fields(d::RC2).AsFloat();
  in.Height = c.Fields(d::Dw).AsFloat();
  in.DesignTerrain = c.Fields(f::RTp).AsFloat();
  in.PipeSize = c.Fields(f::RN2).AsFloat();
  in.PipeLevel = c.Fields(f::RN4).AsFloat();
  in.OuterSize = c.Fields(f::K4).AsFloat();
  in.AxisFraction = RouteLevelState(p).LevelAxisFraction;
  // The two fractions must add up to 1, so that top and bottom lie exactly one pipe size apart
  // before the margin.
  in.TopFraction = 1 - in.AxisFraction;
  const ObjectLevels out = ComputeObjectLevels(in);
  c.Fields(f::RN1).SetFloat(out.Depth);
  c.Fields(f::K3).SetFloat(out.Clearance);
  c.Post();
}

}  // namespace compute
