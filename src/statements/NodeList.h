#pragma once
// Node list (ComputeNodeListProfile, RefreshNodeList): the route nodes of every profile in scope,
// each a copy of its route row with a few fields replaced (the profile's identifier, the type
// inherited from the project, the connection angles measured from the outlet, the well's parts
// by its system, the inlet's slope), for all nodes, the wells or the inlets. A reader fills plain
// rows from the auxiliary route cursor, the rule turns them into the list's rows, and the whole
// list is written into ZESTAW6 at once when every profile is done, so that a failure leaves the
// previous one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Schema.h"

namespace data {
class Program;
}

namespace statements {

// The fields a listed node takes from its route row: N0..N138, then SK1..SK30, in the route
// table's order (ZESTAW6 has the route table's layout; the fields after these stay empty).
inline constexpr int kNodeListFields = 169;
// Position of SKk among them.
constexpr int SkField(int k) { return 138 + k; }

// A route row as its table stores it; the list copies it value for value.
struct TRouteRecord {
  tables::RecordPtr Bytes;  // null: a row with no stored values (a test's node)
};
// The layout of the stored route rows: their fields, where each lies, their text's code page.
struct TRouteLayout {
  tables::TableSchema Schema;
  std::vector<uint32_t> Offsets;
  uint16_t CodePage = 1250;
};

// A route node: the fields the rule reads, and its row.
struct TNodeListNode {
  std::string Stat, Typ, DerivedType;  // Stat, Typ, _Typ
  std::optional<double> OutletAngle;   // OKt (N48)
  std::array<std::optional<double>, 4> ConnectionAngles;  // _Kt1.._Kt4 (N122..N125)
  double Slope = 0;                    // RN3
  TRouteRecord Row;
};

// A listed node: its route row with these fields replaced.
struct TNodeListRow {
  TRouteRecord Row;
  std::string Profile;                    // N9
  std::string Typ;                        // N32
  tables::Value OutletAngle;              // N48: 180 - OKt
  std::array<tables::Value, 4> ConnectionAngles;  // N122..N125: 180 - _Kt
  std::optional<std::string> DerivedType;  // N83 when replaced: the inlet's slope label
  bool CatalogueParts = false;            // SK15, SK17, SK27 kept
  bool TypicalParts = false;              // SK24, SK26, SK30 kept
};

// What is listed: 0 every node, 1 the wells and tanks (nodes with a well system), 2 the inlets.
enum class TNodeListScope : int { All = 0, Wells = 1, Inlets = 2 };

struct TNodeListProfile {
  std::string Id;          // the profile's identifier, or its structural number when it has none
  std::string ProjectTyp;  // for a node without a type
  bool HasOutlet = false;  // the profile's outlet point name (Pkt) is not empty
  std::vector<TNodeListNode> Nodes;  // the route nodes in chainage order
};

struct TNodeListOptions {
  TNodeListScope Scope = TNodeListScope::All;
  // The statement's scope is wider than the current profile (CONFIG D8 below 3): a profile's first
  // node is its parent's connection node, listed there.
  bool SkipConnectionNode = true;
  bool WholeAngles = false;  // the drawing's "Zaokrąglenie wartości kąta": angles without decimals
  bool SlopeRounded = false, SlopePerMille = false;  // the slope label's options (option word 1)
};

// The rows of one profile, in order; the nodes' rows move into them.
std::vector<TNodeListRow> ComputeNodeListProfile(TNodeListProfile profile, const TNodeListOptions& options);
// An angle measured the other way round: 180 - angle, rounded as its one-decimal (or whole) text
// reads (a value of a billion or more kept as it is); none for a value that is not finite.
tables::Value ReversedAngle(double angle, bool whole);

TNodeListProfile ReadNodeListProfile(data::Program& p);
TNodeListOptions ReadNodeListOptions(data::Program& p);
// The stored layout of the rows ReadNodeListProfile copies.
TRouteLayout ReadRouteLayout(data::Program& p);
// Replaces every row of ZESTAW6 by these, numbered from 1 (non-finite numbers stay empty); the
// window's cursor reads them again and stands on the first row.
void WriteNodeListRows(data::Program& p, std::vector<TNodeListRow> rows, const TRouteLayout& source);

// The node list's state for the program's run: the window's choice of nodes (NodeListScope).
struct TNodeListState {
  TNodeListScope Scope = TNodeListScope::All;
};
TNodeListState& NodeListState(data::Program& p);

// The window's title for a choice of nodes.
std::string NodeListTitle(TNodeListScope scope);

void ClearNodeList(data::Program& p);
// Computes the list for the scope and installs it, with the window's caption (or the wait notice)
// while it runs and the scope in the caption afterwards.
void RefreshNodeList(data::Program& p);

// The choice of fields for a print of selected fields, CONFIG A9: [0] "Drukowanie wybranych pól",
// then "Mb", "PZ", "X, Y", "RTi", "RTp", "Typ, Rodz", "Dn", "Rz. 1", "Rz. 2".
using TNodeListPrintFields = std::array<bool, 10>;
TNodeListPrintFields LoadNodeListPrintFields(data::Program& p);
// Writes the choice as the bits of A9, one user action; nothing while the program is busy (the
// window's boxes being loaded).
void SaveNodeListPrintFields(data::Program& p, const TNodeListPrintFields& fields);

inline constexpr const char* kNodeListBusyTitle = "ZESTAWIENIA";
inline constexpr const char* kNodeListWaitText = "Zestawienia";

}  // namespace statements
