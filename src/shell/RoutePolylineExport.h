#pragma once
// The routes of the current project as plain text polylines for other programs: one line per
// profile (key order) with the number of its route nodes and their coordinate pairs in chainage
// order, ended by ";". The file, in the text output folder, is named after the project's ID (its
// number when the ID is empty).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace shell {

struct TPolylineNode {
  std::string Name;  // the point's name, for a refusal
  double Mb = 0, X = 0, Y = 0;
};
struct TPolylineProfile {
  std::string Id;  // "k", "k.b", "k.b.c"
  std::vector<TPolylineNode> Nodes;  // route nodes ("PZ", "PW") in the table's order
};
struct TPolylineInput {
  std::vector<TPolylineProfile> Profiles;
  double Precision = 0;  // option number 25: the plan's precision choice 0 "2", 1 "3", 2 "4"
  bool Geodetic = false;  // "Wsp. geodezyjne": Y before X
};
struct TPolylineText {
  std::string Text;  // empty with a refusal
  std::string Refusal;  // the box's line when a node's values are no numbers
};

// Decimals of the coordinates: the precision choice, rounded and held to its three items, + 2
// (a value that is no number is the first item).
int PolylineDecimals(double precision);
// The number with exactly `decimals` decimals and "." whatever the locale ("-0.00" written as 0).
std::string PolylineNumber(double value, int decimals);
// The file's text; nodes of a profile go in chainage order (equal chainages keep the table's).
TPolylineText FormatRoutePolylines(const TPolylineInput& in);
// The file's name: the project's ID as one safe name in the folder, its number when the ID is
// blank, with ".txt".
std::string PolylineFileName(std::string_view projectId, int32_t projectNumber);

// The current project's profiles and nodes, the precision and the axis order.
TPolylineInput ReadRoutePolylines(data::Program& p);
// Writes the file into `textFolder` (replaced whole, never left half written) and tells its full
// name in the hint strip; a refusal or a failed write is told in a box and writes nothing. The
// program is busy meanwhile and idle after it, whatever happened. The path written, or none.
std::optional<std::filesystem::path> ExportRoutePolylines(data::Program& p, const std::filesystem::path& textFolder);

}  // namespace shell
