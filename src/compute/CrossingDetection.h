#pragma once
// Crossings of the current profile's pipe with the pipes of other profiles: those of the other
// projects of the open file (external) and the other profiles of its own project (internal). Each
// crossing becomes an object row of kind "sk" on the current profile, with its chainage, plan
// position, terrain levels, the levels of both pipes, the clearance between their outer surfaces
// and a description in the three text variants. The rows are derived data: every run deletes the
// profile's "sk" rows and writes them again.
//
// The search reads every project through its own cursors (data::TDTK), so that walking all projects
// moves neither the main nor the auxiliary set.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/tables/Cursor.h"
#include "platform/ui/Reporter.h"

namespace data {
class Program;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

using TTextVariants = std::array<std::string, 3>;

// One route node after a profile's first: the segment that ends at it.
struct CrossingSegment {
  double X = 0, Y = 0, OX = 0, OY = 0;  // end and start
  double Mb = 0, Odl = 0, Az = 0, Kt = 0;
  int32_t ODC = 0;            // key of the start node
  std::string Pkt, OPkt;      // names of the end and the start node
  double RN2 = 0, RN3 = 0;    // pipe level at the start, slope
  std::string ODn;            // size text
  double PipeSize = 0;        // _ODn
  double ORC1 = 0, ORC3 = 0, ORC4 = 0;  // _ORC1, _ORC3, _ORC4
  TTextVariants Texts;        // _Text2, _Ozn2, _Opis2
  std::optional<double> K1, K2;  // the current profile's: what the crossing row takes over
};
// The outer size of a segment's pipe: _ORC3 when _ORC1 - _ORC4 is 0.0001 or less, else _ORC4.
double OuterPipeSize(const CrossingSegment& s);

struct CrossingProfile {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  std::string Label;   // OtherProfileLabel
  std::string Dn;      // the profile's size text
  std::string FirstPkt;  // the name of its first node
  std::vector<CrossingSegment> Segments;  // its nodes after the first, in chainage order
};

struct CrossingProject {
  int32_t Projekt = 0;
  bool Current = false;     // the current profile's project: coordinates rounded to 1 mm
  bool AxisLevels = false;  // Kt not 0
  std::string Dn;           // the project's size text
  TTextVariants State, CrossingWords, Partner, Connection, LevelLabel;
  std::vector<CrossingProfile> Profiles;
};

struct CrossingTextOptions {
  bool ProfileLabel = false;  // option 11 bit 5
  bool SegmentName = false;   // option 11 bit 6
  bool SizeOnly = false;      // option 11 bit 3
  bool NoLevel = false;       // option 20 bit 6
};

// One crossing found: S is segment `S` of the current profile, T segment `T` of profile
// `Profile` of project `Project` (indices into the inputs).
struct CrossingHit {
  size_t Project = 0, Profile = 0, S = 0, T = 0;
  double dS = 0, dT = 0;
  double Chainage = 0, X = 0, Y = 0;
  bool AtNodes = false;
  // T's pipe at the crossing: invert E, axis F, crown G, outer bottom H, outer top I.
  double Invert = 0, Axis = 0, Crown = 0, OuterBottom = 0, OuterTop = 0;
  std::string RC1, RC2;  // T's level in the program's decimal mark: axis levels in RC1, else RC2
  TTextVariants Description;
};

// Every crossing of the current profile's segments with the segments of the given profiles, in the
// order of projects, profiles, the current profile's segments and the other's segments. A crossing
// that two segments of the other route (or of the current one) meeting at a node both give is kept
// once. `allPairs` tests every pair of segments; otherwise a grid over the current profile's
// segments leaves out the pairs whose boxes cannot meet, with the same result.
std::vector<CrossingHit> FindCrossings(const std::vector<CrossingSegment>& current,
                                       const std::vector<CrossingProject>& projects,
                                       const CrossingTextOptions& options, bool allPairs = false);

// The same search in two steps: the grid over the current profile's segments is built once, and a
// reader may ask of each segment of another route, from its two ends alone, whether it can cross
// the current route at all before it reads the rest of its row.
class CrossingSearch {
 public:
  explicit CrossingSearch(const std::vector<CrossingSegment>& current);
  ~CrossingSearch();
  CrossingSearch(const CrossingSearch&) = delete;
  CrossingSearch& operator=(const CrossingSearch&) = delete;
  bool MayCross(const CrossingSegment& other);
  std::vector<CrossingHit> Find(const std::vector<CrossingProject>& projects, const CrossingTextOptions& options,
                                bool allPairs = false);

 private:
  struct Grid;
  const std::vector<CrossingSegment>& current_;
  std::unique_ptr<Grid> grid_;
};

// The vertical clearance between the outer surfaces of the two pipes: T's outer bottom over the
// current pipe's outer top when T's axis is above the current axis, else the current outer bottom
// over T's outer top (negative when they overlap).
struct CurrentPipe {
  double Level = 0, Size = 0, Outer = 0;  // network level at the crossing, _ODn, outer size
  double TopFraction = 1, AxisFraction = 0;
};
double CrossingClearance(const CrossingHit& hit, const CurrentPipe& pipe);

// The label of a profile: its ID without a leading "|", else "Profil: " + k(.b)(.c).
std::string OtherProfileLabel(std::string_view id, int32_t kolektor, int32_t profil, int32_t trasa);
// The size text of T's pipe: its own, else the profile's, else the project's; a number above 0
// becomes "¤" + the text with "." as its decimal mark.
std::string CrossingSizeText(std::string_view segment, std::string_view profile, std::string_view project);

// ---- on the cursors ---------------------------------------------------------------------------

// Deletes the "sk" rows of the auxiliary set's current profile and, when a crossing switch of the
// profile sheet is ticked, finds and writes them again. Leaves TrasaPom at its end and ObiektyPom on
// the last row appended.
void UpdateCrossings(data::Program& p, ui::Reporter& report, bool quiet);
void FindCrossingsInAllProjects(data::Program& p, ui::Reporter& report);

}  // namespace compute
