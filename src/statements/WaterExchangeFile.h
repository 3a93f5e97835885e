#pragma once
// The ".pro" exchange file for the water-network calculation program HYLO: one fixed-width line
// per pipe segment of every profile of the current project, a line "*", then one line per pipe
// size with its outside diameter and wall thickness. Text in code page 1250, lines ended by CR LF.
// A number that does not fit its column, or is no number, refuses the whole file: the other
// program reads columns, and a cut number would be another number.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace statements {

struct TExchangeNode {
  std::string Name;       // Pkt
  std::string StartName;  // OPkt: the segment's start node
  double Length = 0;      // Odl
  double InsideDiameter = 0, OutsideDiameter = 0, WallThickness = 0;  // _ODn, _ORC1, _ORC2 (metres)
  double StartX = 0, StartY = 0;  // OX, OY
  double X = 0, Y = 0;
  double Terrain = 0;  // RTp: design terrain
};

struct TExchangeProfile {
  std::string Id;  // "k", "k.b", "k.b.c", for a refusal
  std::vector<TExchangeNode> Nodes;  // route nodes ("PZ", "PW") in chainage order
};

struct TExchangeInput {
  std::vector<TExchangeProfile> Profiles;  // the current project's, in key order
};

struct TExchangeText {
  std::string Text;     // UTF-8; empty with a refusal
  std::string Refusal;  // the box's line when a value does not fit its column
};

// Column widths of a segment line, fields 1 to 12.
inline constexpr int kSegmentWidths[12] = {4, 17, 8, 8, 10, 4, 15, 15, 10, 15, 15, 10};

// The file's text, numbers with the program's decimal mark.
TExchangeText FormatWaterExchangeFile(const TExchangeInput& in);
// The file's name: the project's ID as one safe name, or "Projekt" + its number when the ID is
// blank, with ".pro".
std::string WaterExchangeFileName(std::string_view projectId, int32_t projectNumber);

// The current project's profiles and nodes, through cursors of its own.
TExchangeInput ReadWaterExchangeInput(data::Program& p);
// ExportWaterNetworkFile: writes the file into `textFolder` (replaced whole, never left half
// written) in code page 1250 and tells its full name in the hint strip; a refusal or a failed
// write is told in a box and leaves what was there. The path written, or none.
std::optional<std::filesystem::path> ExportWaterNetworkFile(data::Program& p, const std::filesystem::path& textFolder);

}  // namespace statements
