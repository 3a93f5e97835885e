#pragma once
// Random profiles and random edit sequences for the route property tests. Everything comes from
// one seed through a generator of our own arithmetic (no standard distribution, whose results
// differ between libraries), so that a seed printed by a failing test gives the same profile
// and the same edits again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace computetest {

class Rng {
 public:
  explicit Rng(uint64_t seed) : g_(seed) {}
  // In [0, 1).
  double Unit() { return static_cast<double>(g_() >> 11) * (1.0 / 9007199254740992.0); }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // In [0, n).
  int Below(int n) { return static_cast<int>(Unit() * n); }
  bool Chance(double p) { return Unit() < p; }
  // A value as a user types it: `decimals` places, "." or "," as the mark.
  std::string Typed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (Chance(0.3))
      for (char& ch : s)
        if (ch == '.') ch = ',';
    return s;
  }

 private:
  std::mt19937_64 g_;  // its sequence is fixed by the standard
};

// How the profile is set up: the route model, the calculation direction, the level reference,
// the level rounding, the flow, and the limits of the project and the profile.
struct RouteSettings {
  bool Spatial = false;     // nodes entered by their coordinates, the others keep their places
  bool FromEnd = false;     // profile Typ "K"
  bool AxisLevels = false;  // project Kt 1
  bool Rounded = false;     // project Az 1
  bool Pressure = false;    // project ODC 1
  bool RoundSlopes = false;  // option word 11, bit 0x800
  std::string ProjectLimits[4];  // RC1..RC4 of the project
  std::string ProfileLimits[4];  // RC1..RC4 of the profile
  std::string Pipe = "200";      // the project's pipe size (Dn)

  std::string Name() const {
    return std::string(Spatial ? "spatial" : "linear") + (FromEnd ? "-K" : "-P") + (AxisLevels ? "-axis" : "-invert") +
           (Rounded ? "-rounded" : "-exact");
  }
};

struct NodeRecipe {
  std::string Name;
  double Distance = 0, Angle = 0;  // linear model: the segment's length and the deflection
  double X = 0, Y = 0;             // spatial model: the node's position
  std::string ExistingTerrain;     // ORTi, or empty: from the other entries
  std::string DesignTerrain;       // ORTp, or empty: from the terrain points
  std::string Entries[4];          // ORC1..ORC4
  std::string Type;                // Typ
};

struct ItemRecipe {
  double Mb = 0;
  double Terrain = 0;   // a terrain point's design terrain
  bool Object = false;  // an object of the object table, else a terrain point
};

struct ProfileRecipe {
  uint64_t Seed = 0;
  RouteSettings Settings;
  double StartX = 0, StartY = 0, StartTerrain = 100;
  std::vector<NodeRecipe> Nodes;  // after the first
  std::vector<ItemRecipe> Items;

  std::string Describe() const {
    std::ostringstream o;
    o << "seed " << Seed << " " << Settings.Name() << (Settings.Pressure ? " pressure" : " gravity")
      << (Settings.RoundSlopes ? " slopes-rounded" : "") << " limits project [";
    for (const auto& s : Settings.ProjectLimits) o << s << ";";
    o << "] profile [";
    for (const auto& s : Settings.ProfileLimits) o << s << ";";
    o << "] start (" << StartX << "," << StartY << ") terrain " << StartTerrain << "\n";
    for (const NodeRecipe& n : Nodes) {
      o << "  " << n.Name << " odl " << n.Distance << " kt " << n.Angle << " xy (" << n.X << "," << n.Y << ") tp '"
        << n.DesignTerrain << "' ti '" << n.ExistingTerrain << "' typ '" << n.Type << "' orc '" << n.Entries[0] << "|" << n.Entries[1] << "|"
        << n.Entries[2] << "|" << n.Entries[3] << "'\n";
    }
    for (const ItemRecipe& i : Items) o << "  " << (i.Object ? "object" : "terrain point") << " at " << i.Mb << "\n";
    return o.str();
  }
};

// One entry of a segment: a drop (a number or a joining code), a level at either end near the
// terrain, or a slope in per cent or a run marker.
inline std::string RandomEntry(Rng& r, int which, double terrain) {
  switch (which) {
    case 0: {
      static const char* codes[] = {"o", "d", "dt", "op"};
      return r.Chance(0.3) ? codes[r.Below(4)] : r.Typed(r.Uniform(0, 0.3), 2);
    }
    case 1:
    case 3:
      return r.Typed(terrain - r.Uniform(1.2, 3.5), 2);
    default:
      return r.Chance(0.3) ? (r.Chance(0.5) ? "->" : "<-") : r.Typed(r.Uniform(0.2, 3), 1);
  }
}

inline std::string RandomLimit(Rng& r, int which) {
  if (r.Chance(0.4)) return "";
  switch (which) {
    case 0: return r.Chance(0.2) ? "/" : r.Typed(r.Uniform(0.2, 0.6), 2);
    case 1: return r.Chance(0.2) ? "/" : r.Typed(r.Uniform(1, 5), 1);
    case 2: return r.Typed(r.Uniform(0.8, 1.5), 2);
    default: return r.Typed(r.Uniform(2.5, 5), 2);
  }
}

// A profile of 4 to 12 nodes over gently varying terrain, some terrain points and objects.
inline ProfileRecipe RandomProfile(uint64_t seed, const RouteSettings& base) {
  Rng r(seed);
  ProfileRecipe p;
  p.Seed = seed;
  p.Settings = base;
  RouteSettings& s = p.Settings;
  s.Pressure = r.Chance(0.25);
  s.RoundSlopes = r.Chance(0.2);
  for (int i = 0; i < 4; ++i) s.ProjectLimits[i] = RandomLimit(r, i);
  for (int i = 0; i < 4; ++i) s.ProfileLimits[i] = r.Chance(0.3) ? RandomLimit(r, i) : "";
  static const char* pipes[] = {"200", "300", "160"};
  s.Pipe = pipes[r.Below(3)];

  p.StartX = std::round(r.Uniform(-500, 500));
  p.StartY = std::round(r.Uniform(-500, 500));
  p.StartTerrain = std::round(r.Uniform(95, 105) * 100) / 100;
  const int n = 3 + r.Below(9);
  double az = r.Uniform(0, 2 * M_PI), x = p.StartX, y = p.StartY, mb = 0, terrain = p.StartTerrain;
  for (int i = 0; i < n; ++i) {
    NodeRecipe node;
    node.Name = "S" + std::to_string(i + 2);
    node.Distance = std::round(r.Uniform(8, 70) * 100) / 100;
    node.Angle = i == 0 ? 0 : std::round(r.Uniform(-60, 60) * 10) / 10;
    az += node.Angle * M_PI / 180;
    x += node.Distance * std::cos(az);
    y += node.Distance * std::sin(az);
    node.X = std::round(x * 100) / 100;
    node.Y = std::round(y * 100) / 100;
    x = node.X;
    y = node.Y;
    mb += node.Distance;
    terrain += r.Uniform(-0.6, 0.6);
    if (r.Chance(0.4)) node.ExistingTerrain = r.Typed(terrain + r.Uniform(-0.3, 0.3), 2);
    if (r.Chance(0.6)) node.DesignTerrain = r.Typed(terrain, 2);
    for (int k = 0; k < 4; ++k)
      if (r.Chance(0.12)) node.Entries[k] = RandomEntry(r, k, terrain);
    if (r.Chance(0.25)) node.Type = "STUDNIA";
    p.Nodes.push_back(node);
  }
  const int items = r.Below(5);
  for (int i = 0; i < items; ++i) {
    ItemRecipe it;
    it.Mb = std::round(r.Uniform(1, mb - 1) * 100) / 100;
    it.Terrain = std::round(r.Uniform(96, 104) * 100) / 100;
    it.Object = r.Chance(0.4);
    p.Items.push_back(it);
  }
  return p;
}

}  // namespace computetest
