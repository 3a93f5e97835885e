#pragma once
// The project check ("Kontrola tematu"): every route node of every profile of every project of the
// open file, tested for point names used more than once, segment slopes outside the slope
// corridor and pipe depths outside the depth limits. A reader takes the file's values into a
// plain input, the rule finds the entries, and the report turns them into the rows of the three
// grids; TFormRaport keeps the report and knows when it is stale.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/SlopeCorridor.h"

namespace data {
class Program;
}

namespace statements {

// ---- What the check reads

struct TCheckNode {
  std::string Name;  // Pkt
  int32_t Nr = 0;    // the row's own number, by which the sheets find it again
  double Slope = 0;  // RN3: the slope of the segment the node ends, a signed fraction
  double Terrain = 0, Level = 0;  // RTp design terrain, RN4 pipe level at the node
  double PipeDiameter = 0;        // _ODn: inside diameter of the segment, metres
};

struct TCheckProfile {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t Wersja = 0;      // the profile's sequence number, as the report names it
  std::string OutletName;  // Pkt: the parent's node this profile leaves from ("" for a collector)
  compute::LimitTexts Limits;
  std::vector<TCheckNode> Nodes;  // route nodes ("PZ", "PW") in chainage order
};

struct TCheckProject {
  int32_t Number = 0;
  std::string Id;
  bool Gravity = true;  // the flow switch ODC below 1
  compute::LimitTexts Limits;
  std::vector<TCheckProfile> Profiles;
};

struct TCheckInput {
  std::vector<TCheckProject> Projects;  // the projects that exist, in number order
};

// ---- What the rule finds

// Where a finding lies: the project, the profile and the route row of the node.
struct TCheckLocation {
  int32_t Project = 0;  // 0: nowhere
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t Nr = 0;
};

// One listed route node.
struct TCheckEntry {
  int32_t FirstProject = 0, FirstProfile = 0, FirstPoint = 0;  // the first earlier node of this name
  int32_t Project = 0;
  int32_t Profile = 0;  // Wersja
  int32_t Point = 0;    // position in the route, 1 for the profile's first node
  int32_t Count = 0;    // occurrences of the name so far, this node included
  std::string Name;
  std::string Segment;  // previous listed name + " - " + this name
  std::string SlopeText, DepthText;  // the offending value, empty within the limits
  std::string MinDepthText, MaxDepthText;
  std::string MinSlopeText, MaxSlopeText;
  std::string ProjectId;
  TCheckLocation At;
  int32_t First = -1;  // index of the first entry of this name when Count > 1
};

// Every listed node of the input in the order of the walk: a profile that leaves from a parent's
// node does not list its first node (it is the parent's). Names are compared exactly; an empty
// name never matches.
std::vector<TCheckEntry> AnalyseEntries(const TCheckInput& in);

// ---- What the window shows

inline constexpr const char* kProjectCheckCaption = "Kontrola tematu";
inline constexpr std::array<const char*, 3> kCheckTabs = {"Punkty trasy", "Spadki", "Zagłębienie"};
enum class CheckGrid { Names = 0, Slopes = 1, Depths = 2 };

struct TCheckGridLayout {
  int Columns;
  std::array<int, 5> Widths;
  std::array<const char*, 5> Headers;
  const char* NoFinding;  // column 2 of row 1 when the grid received no finding
};
const std::array<TCheckGridLayout, 3>& CheckGridLayouts();

struct TCheckRow {
  std::array<std::string, 5> Cells;
  TCheckLocation At;     // the node of the finding (Project 0 on the no-finding row)
  TCheckLocation First;  // names: the first occurrence of the name
};

struct TCheckReport {
  std::array<std::vector<TCheckRow>, 3> Grids;  // the rows under the header, never empty
};

TCheckReport FormatCheckReport(const std::vector<TCheckEntry>& entries);

// Reads every project of the open file through cursors of its own (no cursor of the program
// moves), telling each project on the wait notice; the notice is closed however the read ends.
TCheckInput ReadCheckInput(data::Program& p);

// Reads, analyses and formats.
TCheckReport AnalyseProject(data::Program& p);

// The window's state: the report, and whether the data changed since it was made.
class TFormRaport {
 public:
  explicit TFormRaport(data::Program& p) : p_(p) {}
  // Analyses when the report is stale; true when it did.
  bool FormActivate();
  // The data changed: the next activation analyses again.
  void MarkStale() { pending_ = true; }
  bool Pending() const { return pending_; }
  const TCheckReport& Report() const { return report_; }

 private:
  data::Program& p_;
  bool pending_ = true;
  TCheckReport report_;
};

}  // namespace statements
