// The reader of the editor's picks: the auxiliary set's current profile into plain rows.
#include "editor/PickSnapshot.h"

#include <cmath>
#include <string>
#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "plan/PlanObjects.h"
#include "platform/tables/Cursor.h"
#include "profile/ProfileSheet.h"

namespace editor {

namespace {

namespace f = data::field;
namespace d = data::derived;
using tables::Cursor;
using tables::Field;

// A NaN compares false with everything, so letting one through would make a nearest-row search
// such as d < best silently skip its row. Turning it into 0 keeps the row comparable but hides
// whether the field was filled, which is why the readers keep separate Has flags.
double Number(Field& field) {
  const double v = field.AsFloat();
  return std::isfinite(v) ? v : 0;
}

// The match is exact, case included. On the plan at detail level 2 and above, a match lengthens
// the node's description leader by half of Dn divided by the horizontal scale.
bool WellKind(std::string_view type) {
  for (const char* kind : {"BS", "WAVIN", "STUDNIA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST"})
    if (type == kind) return true;
  return false;
}

// PickObject searches for a Utility, a Fitting or an Element, so a row that ends up as Other is
// stored but never picked.
TObjectKind KindOf(std::string_view id) {
  if (id == "uzbr") return TObjectKind::Utility;
  if (id == "arm") return TObjectKind::Fitting;
  if (id == "elem") return TObjectKind::Element;
  return TObjectKind::Other;
}

// The dot in "KAN." is part of the match. On the profile the shape decides the anchor: a sewer
// sits at RC2 instead of RC1, and a described pipe is measured from its middle.
TObjectShape ShapeOf(std::string_view type) {
  if (type == "KAN.") return TObjectShape::Sewer;
  if (type == "RURA") return TObjectShape::Pipe;
  if (type == "WYMIAR") return TObjectShape::Dimension;
  return TObjectShape::Other;
}

// Rows keep the cursor's order, and PickSegment relies on it: the segment that starts at row i
// ends at row i + 1. An inactive cursor leaves the list empty, which the picks treat as a route
// without nodes.
void ReadNodes(Cursor& c, std::vector<TPickNode>& out) {
  if (!c.Active()) return;
  // The fields are looked up once; each reference then reads whichever record the cursor stands
  // on.
  Field &nr = c.Fields(f::Nr), &pz = c.Fields(f::PZ), &odc = c.Fields(f::ODC), &mb = c.Fields(f::Mb),
        &odl = c.Fields(f::Odl), &az = c.Fields(f::Az), &x = c.Fields(f::X), &y = c.Fields(f::Y),
        &ox = c.Fields(f::OtherEnd(f::X)), &oy = c.Fields(f::OtherEnd(f::Y)), &rti = c.Fields(f::RTi),
        &rn2 = c.Fields(f::RN2), &rn4 = c.Fields(f::RN4), &rc1 = c.Fields(d::RC1), &rc2 = c.Fields(d::RC2),
        &dn = c.Fields(d::Dn), &odn = c.Fields(d::OtherEnd(d::Dn)), &oaz = c.Fields(f::OtherEnd(f::Az)),
        &ok4 = c.Fields(f::OtherEnd(f::K4)), &type = c.Fields(d::Typ), &rn3 = c.Fields(f::RN3),
        &orti = c.Fields(f::OtherEnd(f::RTi)), &ortp = c.Fields(f::OtherEnd(f::RTp)), &opkt = c.Fields(f::OtherEnd(f::Pkt));
  out.reserve(static_cast<size_t>(c.RecordCount()));
  for (c.First(); !c.Eof(); c.Next()) {
    TPickNode& n = out.emplace_back();
    n.Nr = nr.AsInteger();
    n.PZ = pz.AsInteger();
    n.ODC = odc.AsInteger();
    // Mb has to be set before Odl, whose fallback subtracts the previous row's Mb: rows at 12.5
    // and 20 with Odl null give 7.5. The first row has no predecessor, and a stored 0 is kept.
    n.Mb = Number(mb);
    // A route kept as coordinates only stores no lengths: the chainage step is the segment's.
    n.Odl = odl.IsNull() && out.size() > 1 ? n.Mb - out[out.size() - 2].Mb : Number(odl);
    n.Az = Number(az);
    n.X = Number(x);
    n.Y = Number(y);
    // Taken from the null state because 0 is also a possible coordinate; RouteWithoutCoordinates
    // depends on the difference.
    n.HasXY = !x.IsNull() && !y.IsNull();
    n.OX = Number(ox);
    n.OY = Number(oy);
    n.RTi = Number(rti);
    n.RN2 = Number(rn2);
    n.RN4 = Number(rn4);
    n.RC1 = Number(rc1);
    n.RC2 = Number(rc2);
    n.Dn = Number(dn);
    n.ODn = Number(odn);
    // A filled distance, even 0, replaces the default leader: OAz 1.5 gives 15 on the sheet, while
    // an unfilled one with label height 2 and levels shown gives 6.
    n.HasOAz = !oaz.IsNull();
    n.OAz = Number(oaz);
    n.OK4 = Number(ok4);
    n.Well = WellKind(type.AsString());
    n.RN3 = Number(rn3);
    n.HasORTi = !orti.IsNull();
    n.HasORTp = !ortp.IsNull();
    n.OPkt = opkt.AsString();
  }
}

// Nodes and terrain points both stay, because the profile's terrain pick measures against both
// unless a point is being moved.
void ReadRows(Cursor& c, std::vector<TPickRouteRow>& out) {
  if (!c.Active()) return;
  Field &nr = c.Fields(f::Nr), &id = c.Fields(f::ID), &mb = c.Fields(f::Mb), &rti = c.Fields(f::RTi),
        &rtp = c.Fields(f::RTp);
  out.reserve(static_cast<size_t>(c.RecordCount()));
  for (c.First(); !c.Eof(); c.Next())
    out.push_back({nr.AsInteger(), id.AsString() == "punkt", Number(mb), Number(rti), Number(rtp)});
}

void ReadTerrain(Cursor& c, std::vector<TPickTerrainPoint>& out) {
  if (!c.Active()) return;
  Field &nr = c.Fields(f::Nr), &id = c.Fields(f::ID), &x = c.Fields(f::X), &y = c.Fields(f::Y);
  // An upper bound, since rows other than "punkt" are dropped below.
  out.reserve(static_cast<size_t>(c.RecordCount()));
  for (c.First(); !c.Eof(); c.Next())
    if (id.AsString() == "punkt") out.push_back({nr.AsInteger(), Number(x), Number(y)});
}

// Every row is kept whatever its kind, so an index in this list, such as ObjectRow, matches the
// record's place in the cursor.
void ReadObjects(Cursor& c, std::vector<TPickObject>& out) {
  if (!c.Active()) return;
  // A pipe element's description point comes from the plan's own label geometry, which reads the
  // drawing's text styles and scale: only with the sheet there.
  const bool labels = profile::HasSheet();
  const int pipeStyle = plan::GetObjectTextStyle("elem", "RURA");
  Field &nr = c.Fields(f::Nr), &id = c.Fields(f::ID), &mb = c.Fields(f::Mb), &x = c.Fields(f::X),
        &y = c.Fields(f::Y), &az = c.Fields(f::Az), &rn3 = c.Fields(f::RN3), &odl = c.Fields(f::Odl), &orn1 = c.Fields(f::OtherEnd(f::RN1)),
        &type = c.Fields(d::Typ), &dx = c.Fields(d::Dx), &dy = c.Fields(d::Dy), &rc1 = c.Fields(d::RC1),
        &rc2 = c.Fields(d::RC2), &rc4 = c.Fields(d::RC4), &dn = c.Fields(d::Dn);
  out.reserve(static_cast<size_t>(c.RecordCount()));
  for (c.First(); !c.Eof(); c.Next()) {
    TPickObject& o = out.emplace_back();
    o.Nr = nr.AsInteger();
    o.Kind = KindOf(id.AsString());
    o.Shape = ShapeOf(type.AsString());
    o.Mb = Number(mb);
    o.X = Number(x);
    o.Y = Number(y);
    o.RN3 = Number(rn3);
    o.Odl = Number(odl);
    o.Dx = Number(dx);
    o.Dy = Number(dy);
    o.RC1 = Number(rc1);
    o.RC2 = Number(rc2);
    o.RC4 = Number(rc4);
    o.Dn = Number(dn);
    if (labels && o.Kind == TObjectKind::Element && o.Shape == TObjectShape::Pipe) {
      // An empty ORN1 means a label at right angles: azimuth 30 gives 120. A stored 0 gives 30,
      // and 45 gives 75.
      const double a = Number(az) + Number(orn1) + (orn1.IsNull() ? 90 : 0);
      // Both plan calls take the cursor itself, so they must run while it stands on this object's
      // record.
      const plan::TPlanOffset half = plan::ComputeHalfSizeOffset(profile::Sheet(), c, 0, Number(az));
      const plan::TPlanOffset label =
          plan::ComputeLabelOffset(profile::Sheet(), c, 0, "", f::OtherEnd(f::RN3), pipeStyle, a);
      const double lx = half.X + label.X, ly = half.Y + label.Y;
      // These sums bypass Number, so they are checked here. Both offsets are set or neither; left
      // at 0, the description point falls on the element's own position.
      if (std::isfinite(lx) && std::isfinite(ly)) {
        o.LabelDx = lx;
        o.LabelDy = ly;
      }
    }
  }
}

}  // namespace

TPickSnapshot ReadPickSnapshot(data::Program& p) {
  TPickSnapshot s;
  data::TDP& dp = *p.DP;
  // Without a current profile the four keys stay 0, yet the rows below are still read.
  if (dp.ProfilePom.Active() && !dp.ProfilePom.IsEmpty()) {
    s.Projekt = dp.ProfilePom.Fields(f::Projekt).AsInteger();
    s.Kolektor = dp.ProfilePom.Fields(f::Kolektor).AsInteger();
    s.Profil = dp.ProfilePom.Fields(f::Profil).AsInteger();
    s.Trasa = dp.ProfilePom.Fields(f::Trasa).AsInteger();
  }
  ReadNodes(dp.TrasaSpr, s.Nodes);
  ReadRows(dp.TrasaAll, s.Rows);
  ReadTerrain(dp.TerenPom, s.Terrain);
  ReadObjects(dp.ObiektyPom, s.Objects);
  // Without a configuration the height stays 0, so a node with no distance of its own gets a
  // leader of length 0, apart from any well allowance.
  if (p.DrawingConfig) {
    const double h = p.DrawingConfig->TextStyles[44].Height;
    s.NodeLabelHeight = std::isfinite(h) ? h : 0;
    s.NodeLevelsShown = p.DrawingConfig->Option(25, 1);
  }
  return s;
}

}  // namespace editor
