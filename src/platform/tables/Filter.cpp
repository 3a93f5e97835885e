/*
 * Turns a filter text into a tree of nodes and tests stored records against it. The parser
 * descends from or through and and not to single comparisons, adding children before their parent,
 * and the index of the last node becomes the root. Each comparison carries its field's offset,
 * size and type and a constant already converted, so Eval works on raw record bytes without the
 * schema. A text that does not parse throws a DatabaseError of kind InvalidOperation.
 */
#include "platform/tables/Filter.h"

#include <cmath>

#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/text/CodePage.h"

namespace tables {

// Lives only for one Parse call: it holds a view of the text and references to the schema and to
// the expression it fills.
class FilterParser {
 public:
  FilterParser(std::string_view s, const TableSchema& schema, uint16_t codePage, FilterExpr& out)
      : s_(s), schema_(schema), codePage_(codePage), out_(out), offsets_(schema.Offsets()) {}

  void Run() {
    Skip();
    if (pos_ >= s_.size()) return;  // empty filter
    out_.root_ = ParseOr();
    Skip();
    // Text left after a complete expression is an error, so "A = 1 B" is refused rather than cut
    // short.
    if (pos_ != s_.size()) Fail("nieoczekiwany tekst");
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw DatabaseError(DbErrorKind::InvalidOperation,
                        "Błąd w wyrażeniu filtru \"" + std::string(s_) + "\": " + what);
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Steps past the word only when all of it matches; kw must be lower case, since only the filter
  // text is lowered.
  bool Keyword(std::string_view kw) {
    Skip();
    if (s_.size() - pos_ < kw.size()) return false;
    for (size_t i = 0; i < kw.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(s_[pos_ + i])) != kw[i]) return false;
    size_t end = pos_ + kw.size();
    // The word must end here, so a name such as "order" is not taken for "or" with a rest.
    if (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_'))
      return false;
    pos_ = end;
    return true;
  }
  // Nodes refer to each other by index because the vector may move them as it grows.
  int Add(FilterExpr::Node n) {
    out_.nodes_.push_back(std::move(n));
    return static_cast<int>(out_.nodes_.size() - 1);
  }
  // Operands come from ParseAnd, so and binds tighter: "a or b and c" becomes a or (b and c).
  // Repeated operators group from the left.
  int ParseOr() {
    int l = ParseAnd();
    while (Keyword("or")) {
      int r = ParseAnd();
      FilterExpr::Node n;
      n.kind = FilterExpr::Node::Or;
      n.left = l;
      n.right = r;
      l = Add(n);
    }
    return l;
  }
  int ParseAnd() {
    int l = ParseUnary();
    while (Keyword("and")) {
      int r = ParseUnary();
      FilterExpr::Node n;
      n.kind = FilterExpr::Node::And;
      n.left = l;
      n.right = r;
      l = Add(n);
    }
    return l;
  }
  // Not takes just the next unary term: "not a and b" means (not a) and b. Parentheses add no
  // node; they only restart at ParseOr.
  int ParseUnary() {
    if (Keyword("not")) {
      int c = ParseUnary();
      FilterExpr::Node n;
      n.kind = FilterExpr::Node::Not;
      n.left = c;
      return Add(n);
    }
    Skip();
    if (pos_ < s_.size() && s_[pos_] == '(') {
      ++pos_;
      int e = ParseOr();
      Skip();
      if (pos_ >= s_.size() || s_[pos_] != ')') Fail("brak nawiasu zamykającego");
      ++pos_;
      return e;
    }
    return ParseCompare();
  }
  int ParseCompare() {
    Skip();
    size_t start = pos_;
    // Brackets allow names with spaces or other signs, and names that would read as a keyword.
    if (pos_ < s_.size() && s_[pos_] == '[') {  // [Field Name]
      size_t close = s_.find(']', pos_);
      if (close == std::string_view::npos) Fail("brak nawiasu ]");
      start = pos_ + 1;
      pos_ = close + 1;
      return FinishCompare(s_.substr(start, close - start));
    }
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    if (pos_ == start) Fail("oczekiwano nazwy pola");
    return FinishCompare(s_.substr(start, pos_ - start));
  }
  int FinishCompare(std::string_view fieldName) {
    int fi = schema_.FieldIndex(fieldName);
    if (fi < 0) Fail("nieznane pole");
    const FieldDef& f = schema_.fields[fi];
    FilterExpr::Node n;
      n.kind = FilterExpr::Node::Compare;
    n.type = f.type;
    n.offset = offsets_[fi];
    n.size = f.size;
    Skip();
    auto two = s_.substr(pos_, 2);
    // Two-character operators are tried first; otherwise "<=" would be taken as "<" and leave "="
    // where the constant should start.
    if (two == "<>") n.op = FilterExpr::Op::Ne, pos_ += 2;
    else if (two == "<=") n.op = FilterExpr::Op::Le, pos_ += 2;
    else if (two == ">=") n.op = FilterExpr::Op::Ge, pos_ += 2;
    else if (two.substr(0, 1) == "=") n.op = FilterExpr::Op::Eq, pos_ += 1;
    else if (two.substr(0, 1) == "<") n.op = FilterExpr::Op::Lt, pos_ += 1;
    else if (two.substr(0, 1) == ">") n.op = FilterExpr::Op::Gt, pos_ += 1;
    else Fail("oczekiwano operatora porównania");
    Skip();
    if (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '"')) {
      char q = s_[pos_++];
      std::string lit;
      for (;;) {
        if (pos_ >= s_.size()) Fail("niezamknięty tekst");
        char c = s_[pos_++];
        // A doubled quote stands for one quote inside the text: 'it''s' gives it's. A single one
        // ends it.
        if (c == q) {
          if (pos_ < s_.size() && s_[pos_] == q) {
            lit += q;
            ++pos_;
            continue;
          }
          break;
        }
        lit += c;
      }
      // Converted once here, so that Eval can compare with the stored code page bytes directly.
      n.text = text::Utf8ToCodePage(codePage_, lit);
      n.numericConst = false;
      if (f.type != FieldType::Alpha) {
        // A quoted number against a numeric field compares as a number.
        double d = 0;
        auto r = std::from_chars(n.text.data(), n.text.data() + n.text.size(), d);
        if (r.ec != std::errc() || r.ptr != n.text.data() + n.text.size())
          Fail("tekst porównywany z polem liczbowym");
        n.number = d;
        n.numericConst = true;
      }
    } else if (Keyword("null")) {
      n.isNullConst = true;
    } else {
      size_t st = pos_;
      if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
      while (pos_ < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' ||
              s_[pos_] == 'e' || s_[pos_] == 'E'))
        ++pos_;
      std::string num(s_.substr(st, pos_ - st));
      // std::from_chars accepts a leading minus but no plus.
      if (!num.empty() && num[0] == '+') num.erase(0, 1);
      double d = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), d);
      // The loop above gathers characters loosely, so the number must use them all: "1.2.3" stops
      // after 1.2 and fails.
      if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size())
        Fail("oczekiwano liczby lub tekstu");
      n.number = d;
      n.numericConst = true;
      // Against an alpha field the digits compare as text, as written: 007 matches "007" but not
      // "7".
      if (f.type == FieldType::Alpha) n.text = num;
    }
    return Add(std::move(n));
  }

  std::string_view s_;
  const TableSchema& schema_;
  uint16_t codePage_;
  FilterExpr& out_;
  std::vector<uint32_t> offsets_;
  // Never passes the end of s_; the subtraction in Keyword and the substr calls depend on it.
  size_t pos_ = 0;
};

FilterExpr FilterExpr::Parse(std::string_view expr, const TableSchema& schema, uint16_t codePage) {
  FilterExpr e;
  e.text_ = std::string(expr);
  FilterParser(expr, schema, codePage, e).Run();
  return e;
}

// Finds an integer that the field at this offset must equal in every matching record. Only And
// branches are followed, since a side of an Or or a Not forces nothing: "A = 5 and B > 2" gives 5
// for A, "A = 5 or B > 2" gives nullopt. No result means only that no such value was found, not
// that nothing matches.
std::optional<int64_t> FilterExpr::RequiredInteger(uint32_t offset) const {
  std::vector<int> open;
  if (root_ >= 0) open.push_back(root_);
  while (!open.empty()) {
    const Node& n = nodes_[open.back()];
    open.pop_back();
    if (n.kind == Node::And) {
      open.push_back(n.left);
      open.push_back(n.right);
      continue;
    }
    const bool integer = n.type == FieldType::Long || n.type == FieldType::AutoInc || n.type == FieldType::Short;
    // Fractions and values beyond the 32-bit range are passed over, which also keeps the cast
    // below defined.
    if (n.kind != Node::Compare || n.op != Op::Eq || n.offset != offset || !integer || n.isNullConst ||
        !n.numericConst || n.number != std::floor(n.number) || std::fabs(n.number) > 2147483647.0)
      continue;
    return static_cast<int64_t>(n.number);
  }
  return std::nullopt;
}

// The record must have the layout of the schema the filter was parsed with, as the offsets come
// from there.
bool FilterExpr::Matches(const uint8_t* record) const {
  if (root_ < 0) return true;
  return Eval(root_, record);
}

namespace {
template <typename T>
bool Cmp(FilterExpr::Op op, const T& a, const T& b) {
  switch (op) {
    case FilterExpr::Op::Eq: return a == b;
    case FilterExpr::Op::Ne: return a != b;
    case FilterExpr::Op::Lt: return a < b;
    case FilterExpr::Op::Le: return a <= b;
    case FilterExpr::Op::Gt: return a > b;
    case FilterExpr::Op::Ge: return a >= b;
  }
  return false;
}
}  // namespace

bool FilterExpr::Eval(int i, const uint8_t* rec) const {
  const Node& n = nodes_[i];
  switch (n.kind) {
    case Node::And: return Eval(n.left, rec) && Eval(n.right, rec);
    case Node::Or: return Eval(n.left, rec) || Eval(n.right, rec);
    case Node::Not: return !Eval(n.left, rec);
    case Node::Compare: break;
  }
  const uint8_t* p = rec + n.offset;
  // Tested before the types because a null constant carries no number or text. Only = and <> have
  // a meaning here; the ordering operators give false.
  if (n.isNullConst) {
    const bool isNull = IsNullField(p, n.size);
    if (n.op == Op::Eq) return isNull;
    if (n.op == Op::Ne) return !isNull;
    return false;
  }
  if (n.type == FieldType::Alpha) {
    // An empty alpha field is null on disk; it compares as the empty text.
    std::string_view v = DecodeAlphaRaw(p, n.size);
    // The order is that of the raw bytes, so case counts and "Z" comes before "a".
    return Cmp<std::string_view>(n.op, v, n.text);
  }
  if (IsNullField(p, n.size)) return false;  // a blank number satisfies no comparison
  // Integers of up to 32 bits fit a double exactly, so one comparison serves all these types.
  double v;
  switch (n.type) {
    case FieldType::Short: v = DecodeShort(p); break;
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: v = DecodeLong(p); break;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: v = DecodeNumber(p); break;
    // Lets a filter test a logical field against 1 or 0.
    case FieldType::Logical: v = DecodeLogical(p) ? 1 : 0; break;
    default: return false;
  }
  return Cmp<double>(n.op, v, n.number);
}

}  // namespace tables
