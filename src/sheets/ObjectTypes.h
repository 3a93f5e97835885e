#pragma once
// The object-type catalogue: the fixed vocabularies of terrain-utility, node and element types with
// their kinds. The words are stored data (the computation recognises types by their key forms), so
// they are written once here, exactly, and never change at run time. A menu item or a shortcut
// names a type by its row number and a kind by its slot, never by its word: the same word stands
// in several rows.
#include <array>
#include <string_view>

namespace sheets {

enum class TypeFamily { Utility, Node, Element };

struct TObjectTypeRow {
  std::string_view Typ;                   // at most 15 characters
  std::array<std::string_view, 10> Kinds;  // slot k is kind number k; empty slots hold no kind
  std::string_view Dn;                    // a size written with the type (node rows 24 to 27 only)
};

// Rows 1..RowCount; row 0 is the empty row.
int ObjectTypeRowCount(TypeFamily family);
// Kind slots per row: 8 for utilities and elements, 10 for nodes.
int ObjectTypeKindSlots(TypeFamily family);
// The row of that number; the empty row for 0 or a number outside the table.
const TObjectTypeRow& ObjectTypeRow(TypeFamily family, int row);
// The kind word of slot `kind` of the row; empty for an empty slot or a slot outside the row.
std::string_view ObjectTypeKind(TypeFamily family, int row, int kind);

// The rows whose kind goes into another field than Rodz: cable kinds 2 to 4 into Mat, lift kinds
// into Dn.
inline constexpr int kCableRow = 7;
inline constexpr int kLiftRow = 30;
inline bool IsCableKindToMaterial(int row, int kind) { return row == kCableRow && kind >= 2 && kind <= 4; }

}  // namespace sheets
