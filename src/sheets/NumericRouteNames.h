#pragma once
// The names an import of route points gives to nodes, checked as the route table will keep them:
// cut to the name field's 8 characters first, then unique among themselves and against every node
// of the project. The file reader and the work sheet's name check and insert share these rules,
// so that no way into the route brings a name twice.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace sheets::numeric {

// The name as the route table keeps it (code page 1250, 8 characters).
std::string StoredNodeName(std::string_view name);

// The route an import goes into, as far as names go.
struct RouteStart {
  int64_t Nodes = 0;       // the profile's route nodes
  bool Connected = false;  // the profile has a connection point: its first node stays as it is
  std::string LastName;    // the last node's name (the route of two nodes or more goes on from it)
};

// The node names of an import's points, in order and as stored. The first point of a route of
// fewer than two nodes is the route's first node: on a profile that is not connected it renames
// that node when it has a name, else (and always on a connected profile) nullopt: the node keeps
// its name. Every other point is a new node. `named` false (a file without a name column): each
// name follows the one before (StepLabel; on a connected profile the second node of the route is
// the first one's name + ".1"), starting at `firstName`, the first node's name.
std::vector<std::optional<std::string>> PlannedNodeNames(const RouteStart& route, std::string_view firstName,
                                                         const std::vector<std::string>& names, bool named);

// Whether the first point renames the profile's first node (which then does not count as taken).
bool RenamesFirstNode(const RouteStart& route, const std::vector<std::optional<std::string>>& planned);

// The project's node names, as stored, with the profile holding each ("1", "1.2", "1.2.3").
using TakenNames = std::map<std::string, std::string, std::less<>>;
// Every route node of the current project but the row numbered `exceptNr` (0: none).
TakenNames ProjectNodeNames(data::Program& p, int32_t exceptNr);

enum class NameFault { None, Empty, Repeated, Taken };
struct NameVerdict {
  NameFault Fault = NameFault::None;
  std::string Name;     // as stored
  size_t Earlier = 0;   // Repeated: the index of the point whose name it repeats
  std::string Profile;  // Taken: the profile holding the name
};
// A verdict for each planned name; nullopt names nothing and passes.
std::vector<NameVerdict> CheckNodeNames(const std::vector<std::optional<std::string>>& planned,
                                        const TakenNames& taken);

// The names of an import into the current profile planned and checked against the project.
struct ImportNames {
  std::vector<std::optional<std::string>> Planned;
  std::vector<NameVerdict> Verdicts;
  // The first refused name's index, nullopt when all passed.
  std::optional<size_t> FirstFault() const;
};
ImportNames CheckImportNames(data::Program& p, const std::vector<std::string>& names, bool named);

// The box that refuses a name: its caption, first and second line. `row` and `earlierRow` are the
// rows the user sees (file rows, or work-sheet rows from 1).
struct NameBox {
  std::string Caption, Line1, Line2;
};
NameBox NameRefusal(const NameVerdict& v, int64_t row, int64_t earlierRow);

}  // namespace sheets::numeric
