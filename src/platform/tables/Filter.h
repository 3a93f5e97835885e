#pragma once
// Record filter expressions: field comparisons with numbers or quoted texts, joined by "and",
// "or", "not" and parentheses, e.g. "(N9 = 'PZ') or (N9 = 'PW')", "N8 > 0". Parsed once against a
// table layout; evaluated on record bytes without decoding text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Schema.h"

namespace tables {

class FilterExpr {
 public:
  // Throws DatabaseError(InvalidOperation) on a syntax error or an unknown field. Quoted texts are
  // compared as bytes of `codePage`, the page of the records the filter looks at.
  static FilterExpr Parse(std::string_view expr, const TableSchema& schema, uint16_t codePage = 1250);
  bool Matches(const uint8_t* record) const;
  const std::string& Text() const { return text_; }
  bool Empty() const { return nodes_.empty(); }
  // The whole number that a term joined by "and" at the top of the expression requires of the
  // integer field at `offset`: 3 for N1 in "(N1 = 3) and (N2 = 7)"; nullopt when none does.
  std::optional<int64_t> RequiredInteger(uint32_t offset) const;

  enum class Op : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };
  struct Node {
    enum Kind : uint8_t { Compare, And, Or, Not } kind = Compare;
    int left = -1, right = -1;  // child nodes
    // Compare:
    Op op = Op::Eq;
    FieldType type = FieldType::Alpha;
    uint32_t offset = 0;
    uint16_t size = 0;
    bool isNullConst = false;
    bool numericConst = false;
    double number = 0;
    std::string text;  // in the records' code page
  };

 private:
  bool Eval(int node, const uint8_t* rec) const;
  std::string text_;
  std::vector<Node> nodes_;
  int root_ = -1;
  friend class FilterParser;
};

}  // namespace tables
