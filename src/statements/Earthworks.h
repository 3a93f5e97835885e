#pragma once
// Earthworks statement (ComputeEarthworksProfile, RefreshEarthworks): the trench of every profile in
// scope, length by length, with its bottom width, wall slope, bedding and cover, top widths and
// depths at both ends, the trench volume by the prismoidal formula, the pipe and bedding volumes
// and their running totals. A reader fills a plain profile from the auxiliary cursors, the rule
// turns it into rows, and the whole statement is written into ZESTAW3 at once when every profile
// is done, so that a failure leaves the previous statement.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {
class Program;
}

namespace statements {

// A row of the profile's route table, for the terrain along the route.
struct TTerrainSample {
  double Mb = 0, Existing = 0, Design = 0;  // Mb, RTi, RTp
};
// A route node, for the pipe level along the route.
struct TNetworkNode {
  int32_t PZ = 0;       // its chainage key (cm)
  double Mb = 0;
  double StartLevel = 0, EndLevel = 0;  // RN2 (the segment's start, kept at its end node), RN4
  bool Chamber = false;  // its size is a rectangular chamber's ("B..."): half of it is off the pipe
  double Size = 0;       // _Dn
};

// One length of trench: the trench row that ends it.
struct TTrenchLength {
  double Mb = 0;                 // chainage of its end
  double Existing = 0, Design = 0;  // RTi, RTp at its end
  double Slope = 0;              // RN3, fraction
  double PipeLevel = 0;          // RN4 at its end
  double Bedding = 0, Cover = 0, WallSlope = 0;  // K1, K2, K4 (the profile's or project's when empty)
  double Length = 0;             // OMb
  std::string Id;                // OID
  double OuterSize = 0;          // _ORC4, the pipe's outer size Dz
  std::string Type, Kind;        // _OTyp, _ORodz
  double InnerSize = 0;          // _ODn, the inside diameter
  double Width = 0;              // _ODw, the bottom width b
  std::string Text1, Text2;      // the description pair of the project's bits
};

struct TEarthworksProfile {
  std::string Number;  // the profile's structural number
  double StartMb = 0, StartExisting = 0, StartDesign = 0;  // the first route node
  std::vector<TTrenchLength> Lengths;
  std::vector<TTerrainSample> Terrain;  // every route-table row of the profile, in order
  std::vector<TNetworkNode> Nodes;      // the route nodes, in order
};

struct TEarthworksChoice {
  int Range = 0;        // 0 every trench, 1 vertical walls only, 2 sloped walls only
  bool Design = false;  // the design terrain instead of the existing one
  bool AxisLevels = false;  // the project's pipe levels are axes (Kt not 0), else inverts
};

// A row of ZESTAW3; a length without a trench leaves the values after Obs empty.
struct TEarthworksRow {
  std::string Lp;
  double Mb = 0, LR = 0;
  std::string OID, Typ, Rodz;
  double DR = 0, NP = 0, Pods = 0, Obs = 0;
  bool NoTrench = false;
  double S1 = 0, S2 = 0, Z1 = 0, Z2 = 0, Vr = 0, Vc = 0, Dzkan = 0, Vk = 0, Vck = 0, Hp = 0, Vp = 0, Vcp = 0;
  std::string Opis1, Opis2;
};

struct TEarthworksTotals {
  long double Trench = 0, Pipe = 0, Bedding = 0;
};

// The terrain level at x (existing or design): linear between the rows around it, the end row's
// level beyond either end. A level beyond the program's range (data/LevelRange.h) is NaN.
double TerrainLevelAt(const std::vector<TTerrainSample>& terrain, bool design, double x);
// The pipe level at x: linear from the previous node's end to the level at the node after x's key;
// NaN where a level it uses is beyond the program's range.
double NetworkLevelAt(const std::vector<TNetworkNode>& nodes, double x);

// The trench's cross-section area at depth h: a trapezium of bottom b and walls of slope w
// (tan of the wall's angle to the horizontal; 0 vertical). Nothing at or above the bottom; a depth
// that is not finite (a damaged level) gives no number, so that what it feeds shows empty.
double TrenchArea(double b, double w, double h);

// The rows of one profile, the totals carried on. A length whose depth at either end is not finite
// (a level or terrain at that end not finite or beyond the program's range) has no depths, top
// widths or trench volume, and adds nothing to the trench total.
std::vector<TEarthworksRow> ComputeEarthworksProfile(const TEarthworksProfile& profile, const TEarthworksChoice& choice,
                                                     TEarthworksTotals& totals);

// The profile at the auxiliary cursors.
TEarthworksProfile ReadEarthworksProfile(data::Program& p);
// The choices in force: the window's radio groups while it exists, the project's level reference.
TEarthworksChoice ReadEarthworksChoice(data::Program& p);
// Replaces every row of ZESTAW3 by these (non-finite numbers stay empty); the statement's cursors
// read them again and stand on the first row.
void WriteEarthworksRows(data::Program& p, const std::vector<TEarthworksRow>& rows);

// Clears the statement (totals and rows).
void ClearEarthworks(data::Program& p);
// Computes the statement for the scope and installs it, with the window's caption (or the wait
// notice) while it runs and the scope in the caption afterwards.
void RefreshEarthworks(data::Program& p);

inline constexpr const char* kEarthworksBusyTitle = "ROBOTY ZIEMNE";
inline constexpr const char* kEarthworksWaitText = "Zestawienie robót ziemnych";
inline constexpr const char* kEarthworksTitle = "BILANS ROBÓT ZIEMNYCH";

}  // namespace statements
