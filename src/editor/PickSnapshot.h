#pragma once
// The current profile's rows as the on-sheet editor's picks read them, taken once after each
// regeneration of the views, so that a pointer move walks plain rows instead of four cursors:
// its route nodes in chainage order, all its route-table rows, its terrain points and its objects,
// with what of the drawing configuration the picks measure with. Empty numbers read as 0, and a
// number that is not finite as 0 too, so that nothing the picks compute from a row can reach a
// drawing as a non-number.
#include <cstdint>
#include <string>
#include <vector>

namespace data {
class Program;
}

namespace editor {

// A route node of the profile (a "PZ" or "PW" row), the segment that ends at it included.
struct TPickNode {
  int32_t Nr = 0, PZ = 0, ODC = 0;
  double Mb = 0, Odl = 0, Az = 0;  // chainage; length and azimuth of the segment ending here
  double X = 0, Y = 0, OX = 0, OY = 0;  // the node, and the segment's start node
  double RTi = 0, RN2 = 0, RN4 = 0;
  double RC1 = 0, RC2 = 0;  // the node's two levels (_RC1, _RC2)
  double Dn = 0, ODn = 0;   // the well's diameter (_Dn), the pipe's outside diameter (_ODn)
  bool HasOAz = false;      // the plan description distance is filled
  double OAz = 0, OK4 = 0;  // plan description distance (cm of paper) and angle (degrees)
  bool Well = false;        // _Typ is a well kind that grows its description point by its size
  bool HasXY = false;       // X and Y are both filled
  // What the placements read of the node: the segment's slope (a fraction), the entered terrain
  // levels being filled (ORTi, ORTp) and the segment's start node's name.
  double RN3 = 0;
  bool HasORTi = false, HasORTp = false;
  std::string OPkt;
};

// A row of the profile's route table of any kind (nodes and terrain points).
struct TPickRouteRow {
  int32_t Nr = 0;
  bool Point = false;  // ID "punkt"
  double Mb = 0, RTi = 0, RTp = 0;
};

// A terrain point ("punkt") with its plan position.
struct TPickTerrainPoint {
  int32_t Nr = 0;
  double X = 0, Y = 0;
};

enum class TObjectKind : uint8_t { Other, Utility, Fitting, Element };  // "uzbr", "arm", "elem"
enum class TObjectShape : uint8_t { Other, Sewer, Pipe, Dimension };     // _Typ "KAN.", "RURA", "WYMIAR"

struct TPickObject {
  int32_t Nr = 0;
  TObjectKind Kind = TObjectKind::Other;
  TObjectShape Shape = TObjectShape::Other;
  double Mb = 0, X = 0, Y = 0, RN3 = 0, Odl = 0;
  double Dx = 0, Dy = 0, RC1 = 0, RC2 = 0, RC4 = 0, Dn = 0;  // _Dx, _Dy, _RC1, _RC2, _RC4, _Dn
  // A pipe element's description point on the plan, from its position: half its length along its
  // direction and its label distance along the label's direction (world metres).
  double LabelDx = 0, LabelDy = 0;
};

struct TPickSnapshot {
  // Whose rows these are.
  int32_t Projekt = 0, Kolektor = 0, Profil = 0, Trasa = 0;
  std::vector<TPickNode> Nodes;
  std::vector<TPickRouteRow> Rows;
  std::vector<TPickTerrainPoint> Terrain;
  std::vector<TPickObject> Objects;
  // The drawing configuration's plan node label height (text style 44) and whether the plan shows
  // the nodes' levels (option word 25 bit 1): the default length of a node's description leader.
  double NodeLabelHeight = 0;
  bool NodeLevelsShown = false;

  // The route has no node with both coordinates yet: at most one node, without X or Y.
  bool RouteWithoutCoordinates() const { return Nodes.size() <= 1 && (Nodes.empty() || !Nodes[0].HasXY); }
};

// The auxiliary set's current profile (where the edits and the regenerations leave it), read from
// its route nodes, route rows, terrain points and objects. The four cursors are left after their
// last rows.
TPickSnapshot ReadPickSnapshot(data::Program& p);

}  // namespace editor
