#pragma once
// Which cursor of which data module sits on which table, in which order, linked to which master
// cursor, filtered how, and seeing which fields. The data modules build their cursors from this
// table, so a cursor's set-up is stated once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Schema.h"

namespace data {

// A cursor's record filter. The parts combine: a cursor may have a fixed expression and a routine.
struct CursorFilter {
  // An expression that is always on ("" = none), in the filter grammar of the table engine.
  std::string expression;
  // Expressions the module or a window switches between at run time (besides no filter at all).
  std::vector<std::string> choices;
  // An expression the module builds at run time: this text followed by a number.
  std::string builtPrefix;
  // A record-filter routine supplied by the module, or a filter a window sets without a quotable
  // text; says what the routine lets through ("" = none).
  std::string routine;

  bool None() const {
    return expression.empty() && choices.empty() && builtPrefix.empty() && routine.empty();
  }
};

struct CursorDef {
  std::string module;  // "DM", "DP", "DMC", "DMT", "DTK", "DZ"
  std::string name;
  std::string table;  // file name, as in TableLayouts
  // Index fields the cursor is ordered by; empty = the table's stored order (unkeyed tables).
  std::vector<std::string> orderBy;
  std::string master;                     // master cursor of the same module; "" = none
  std::vector<std::string> masterFields;  // detail fields of the link; the master's have the same names
  std::string linkNote;                   // how the link changes at run time, if it does
  CursorFilter filter;
  bool allFields = true;
  std::vector<int> fields;  // positions in the table, ascending, when !allFields
  // Calculated fields, after the stored ones, in this order.
  std::vector<tables::FieldDef> calculated;
  std::string note;
};

const std::vector<CursorDef>& AllCursors();
// Raises tables::DatabaseError(NotFound) for an unknown cursor.
const CursorDef& CursorOf(std::string_view module, std::string_view name);
const CursorDef* FindCursor(std::string_view module, std::string_view name);

}  // namespace data
