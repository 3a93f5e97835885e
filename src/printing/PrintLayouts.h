#pragma once
// The printable tables: for a content kind and a bit of its mask, the table's title and columns
// (head, field, width), and the row filter its cursor takes. A rule over plain inputs; the job
// supplies the windows' state.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace printing {

// 0 network, 1 route, 2 segments/trenches, 3 objects, 4 earthworks, 5 balance, 6 node list,
// 8 descriptions.
using TPrintTableKind = int;

struct TPrintColumn {
  std::string Head;
  std::string Field;  // the cursor's field name: "N8", "SK24", "Mb"
  int Width = 0;      // width units on paper and in the CAD file (2 mm)
  int TextWidth = 0;  // characters in the text file
  friend bool operator==(const TPrintColumn&, const TPrintColumn&) = default;
};

// Which cursor the rows come from.
enum class TPrintRows { Profiles, Route, Trenches, Objects, Earthworks, Balance, NodeList, Descriptions };

struct TPrintTableLayout {
  std::string Title;
  std::vector<TPrintColumn> Columns;
  TPrintRows Rows = TPrintRows::Profiles;
  // The cursor's row filter: none leaves it as it is; "" switches filtering off.
  std::optional<std::string> Filter;
};

// The content masks of a job: one per table kind 0..8, the sum of the bits of the tables asked for
// (kind 7 is never asked for; kinds 7 and 8 are always 1).
struct TPrintMasks {
  std::array<int32_t, 9> Mask{};
  int32_t operator[](int kind) const { return kind >= 0 && kind < 9 ? Mask[static_cast<size_t>(kind)] : 0; }
  bool operator==(const TPrintMasks&) const = default;
};

struct TLayoutQuery {
  TPrintTableKind Kind = 0;
  int Bit = 1;
  TPrintMasks Masks;
  bool TextOutput = false;  // the text file
  bool Combined = false;    // B5, with the text file only
  int Scope = 0;            // D8
  bool EarthworksVisible = false, BalanceVisible = false, NodeListVisible = false;
  int NodeListPage = 1;           // the node-list window's page from 1
  bool NodeListPrintFields = false;  // its CBPrintCB
  std::array<bool, 9> NodeListFields{};  // CBMb, CBPZ, CBXY, CBRTi, CBRTp, CBTypRodz, CBDn, CBRz1, CBRz2
  int NodeListScope = 0;          // 0 nodes, 1 wells, 2 gullies
};

// The combined layout of the text file covers the whole group: the job asks only for bit 1.
bool HasCombinedLayout(TPrintTableKind kind);

// The table, or none when the bit is not in the kind's mask (or the kind prints no such table).
std::optional<TPrintTableLayout> GetPrintTableLayout(const TLayoutQuery& q);

// The node-list columns of the window's checked field boxes.
std::vector<TPrintColumn> BuildNodeListFieldColumns(const std::array<bool, 9>& boxes);

// The position of a field in its cursor's row: N<k> is k in the project tables and the node list;
// the statements' tables by their order; -1 for others (the SK family).
int FieldPosition(TPrintTableKind kind, const std::string& field);

}  // namespace printing
