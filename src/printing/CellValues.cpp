/*
 * Turns a field of a data row into the text its table cell shows. FormatPrintRowCells walks the
 * columns of a layout, FormatPrintCell picks the formatter of the table kind, and the formatter
 * picks a rule by the field's number or name, with a fallback of its own for the rest. Nothing is
 * kept between calls: the row is read through TRowValues and all else comes from TCellContext,
 * which the caller must keep in step with the row. PrintCellAlign and IsTextColumn are separate
 * lookups by kind and column.
 */
#include "printing/CellValues.h"

#include "compute/OneOf.h"
#include "data/NumberText.h"
#include "platform/text/ShownNumber.h"

namespace printing {

namespace {

// Rounded as the grids show the same value: paper and window agree to the last digit.
std::string F(double v, int decimals) { return text::ShownNumber(v, decimals, ::DecimalSeparator); }

// "N15" gives 15, the number the cases below are written in. A negative result means the name has
// no such number; NodeList relies on that for its SK fields.
int FieldNo(const std::string& field) { return FieldPosition(0, field); }

// The entered value E (a text, possibly empty) against the computed C.
std::string Pair(int valueKind, const std::string& entered, const std::string& computed) {
  // With 1.50 entered and 1.20 computed, kind 0 shows 1.20 and kinds 1 and 2 show 1.50. With
  // nothing entered, kinds 0 and 1 show 1.20 and kind 2 an empty cell.
  if (valueKind == 0) return computed;
  if (!entered.empty()) return entered;
  return valueKind == 1 ? computed : std::string();
}

// An empty text must stay empty: as "0.00" it would pass for an entered value in Pair and hide the
// computed one.
std::string EnteredF2(const std::string& text) {
  if (text.empty()) return text;
  return F(::ParseLeadingFloat(text), 2);
}

// Field a, b or c by the project's dictionary switches.
std::string D(const TCellContext& ctx, TRowValues& row, const char* a, const char* b, const char* c) {
  // Bit 1 counts only when bit 0 is set: 0 and 2 give a, 1 gives b, 3 gives c.
  const int s = ctx.DictionarySwitches;
  if ((s & 1) == 0) return row.Text(a);
  if ((s & 2) != 0) return row.Text(c);
  return row.Text(b);
}

// Small values keep more digits: 12.34 shows as 12.3 and 0.1234 as 0.123.
std::string W(double v) { return v >= 1 ? F(v, 1) : F(v, 3); }

std::string ProjectText(const TCellContext& ctx, int n) {
  // A number outside the project fields gives an empty text, so callers can pass a field number
  // unchecked.
  return n >= 0 && n < static_cast<int>(ctx.ProjectFields.size()) ? ctx.ProjectFields[static_cast<size_t>(n)]
                                                                    : std::string();
}

// The CAD file counts as Print too, so its texts are shortened like those on paper.
std::string Cut(const TCellContext& ctx, const std::string& s, size_t n) {
  return ctx.Purpose == TCellPurpose::Print ? CutText(s, n) : s;
}

std::string Network(const TCellContext& ctx, const std::string& f, TRowValues& row) {
  const int n = FieldNo(f);
  const int vk = ctx.ValueKind;
  const std::string text = row.Text(f);
  switch (n) {
    // The number comes from the context and not from the row, so whoever moves to another profile
    // must renew ctx.ProfileNumber first.
    case 2: return ctx.ProfileNumber;
    // A null field reads as the number 0 and would show as 0.00; the user's values leave the cell
    // empty instead.
    case 8: case 12: return vk == 2 && text.empty() ? std::string() : F(row.Number(f), 2);
    // CutText is called directly here, so this field is shortened in the text file as well.
    case 9: return CutText(text, 10);
    case 17: return Pair(vk, EnteredF2(text), F(row.Number("N18"), 2));
    case 21:
      if (!text.empty()) return F(row.Number(f), 2);
      return vk == 2 ? std::string() : "1";
    case 22:
      if (!text.empty()) return F(row.Number(f), 2);
      return vk == 2 ? std::string() : F(::ParseLeadingFloat(ProjectText(ctx, 22)), 2);
    case 27: case 28: case 29: case 30:
      // The project field of the same number stands in for an empty one, except among the user's
      // values.
      return text.empty() && vk != 2 ? ProjectText(ctx, n) : text;
    case 32: return vk == 2 ? text : ctx.CalcDirection;
    case 37: return Cut(ctx, Pair(vk, text, D(ctx, row, "N49", "N50", "N51")), 52);
    case 42: case 44: return F(row.Number(f), 2);
  }
  return text;
}

std::string Coordinate(const TCellContext& ctx, const std::string& f, TRowValues& row) {
  std::string use = f;
  // Only the source field is swapped; the column keeps its place and head. Callers pass N15 or N16
  // and nothing else.
  if (ctx.GeodeticXY) use = f == "N15" ? "N16" : "N15";
  return F(row.Number(use), ctx.CoordinateDecimals);
}

std::string Route(const TCellContext& ctx, const std::string& f, TRowValues& row) {
  const int n = FieldNo(f);
  const int vk = ctx.ValueKind;
  switch (n) {
    case 8: case 12: case 13: case 14: return F(row.Number(f), 2);
    case 15: case 16: return Coordinate(ctx, f, row);
    case 27: return Pair(vk, row.Text(f), F(row.Number("N78"), 2));
    case 28: return Pair(vk, row.Text(f), F(row.Number("N79"), 2));
    case 31: case 32: {
      const std::string t = row.Text(f);
      return t.empty() && vk != 2 ? ProjectText(ctx, n) : t;
    }
    case 34: return Pair(vk, row.Text(f), W(row.Number("N85")));
    case 37: return Cut(ctx, Pair(vk, row.Text(f), D(ctx, row, "N88", "N90", "N92")), 42);
    case 39: return Cut(ctx, D(ctx, row, "N126", "N130", "N134"), 37);
    case 40: return Cut(ctx, D(ctx, row, "N127", "N131", "N135"), 37);
    case 46: return row.Text(f) + "-" + row.Text("N11");
    case 52: return Pair(vk, EnteredF2(row.Text(f)), F(row.Number("N17"), 2));
    case 53: return Pair(vk, EnteredF2(row.Text(f)), F(row.Number("N18"), 2));
  }
  return row.Text(f);
}

// Pair does not fit here, because the fallback differs by value kind: kind 0 shows the computed
// N103, while kind 1 falls back to the profile's Dn when N69 is empty.
std::string SegmentDn(const TCellContext& ctx, TRowValues& row) {
  switch (ctx.ValueKind) {
    case 0: return F(row.Number("N103"), 3);
    case 1: {
      const std::string t = row.Text("N69");
      return t.empty() ? ctx.ProfileDn : t;
    }
  }
  return row.Text("N69");
}

std::string Segments(const TCellContext& ctx, const std::string& f, int rowNo, TRowValues& row) {
  const int n = FieldNo(f);
  const int vk = ctx.ValueKind;
  // Applies to the table of bit 1 only; in the others the first row is formatted like the rest.
  if (rowNo == 1 && ctx.Bit == 1) {
    // The first node starts the route: only its end level, size and description.
    switch (n) {
      case 65: return Pair(vk, row.Text(f), F(row.Number("N22"), 2));
      case 69: return SegmentDn(ctx, row);
      case 38: return row.Text(f);
    }
    return std::string();
  }
  switch (n) {
    // The cell shows a difference of two fields: N8 = 35.50 and N12 = 12.00 give 23.50.
    case 8: return F(row.Number("N8") - row.Number("N12"), 2);
    case 12: return F(row.Number(f), 2);
    case 38: return Cut(ctx, Pair(vk, row.Text(f), D(ctx, row, "N89", "N91", "N93")), 27);
    case 46: return row.Text(f) + "-" + row.Text("N11");
    case 62: return Pair(vk, row.Text(f), F(row.Number("N19"), 2));
    case 63: return Pair(vk, row.Text(f), F(row.Number("N20"), 2));
    case 65: return Pair(vk, row.Text(f), F(row.Number("N22"), 2));
    // The computed value is shown a hundredfold, 0.005 as 0.50; an entered text is shown as it
    // stands.
    case 64: return Pair(vk, row.Text(f), F(row.Number("N21") * 100, 2));
    case 69: return SegmentDn(ctx, row);
  }
  return row.Text(f);
}

std::string Objects(const TCellContext& ctx, const std::string& f, TRowValues& row) {
  const int n = FieldNo(f);
  const int vk = ctx.ValueKind;
  switch (n) {
    case 8: case 12: return F(row.Number(f), 2);
    case 27: return Pair(vk, row.Text(f), F(row.Number("N78"), 2));
    case 28: return Pair(vk, row.Text(f), F(row.Number("N79"), 2));
    case 34: return Pair(vk, row.Text(f), F(row.Number("N85"), 2));
    case 37: return Cut(ctx, Pair(vk, row.Text(f), D(ctx, row, "N88", "N90", "N92")), 22);
    case 38: return Cut(ctx, Pair(vk, row.Text(f), D(ctx, row, "N89", "N91", "N93")), 22);
  }
  return row.Text(f);
}

std::string Earthworks(const std::string& f, TRowValues& row) {
  if (f == "OID" || f == "Typ" || f == "Rodz" || f == "Opis1" || f == "Opis2" || f == "Lp") return row.Text(f);
  if (f == "NP") {
    const double v = row.Number(f);
    // Zero, a negative value and a null field, which reads as 0, all show "PION".
    return v > 0 ? F(v, 2) : "PION";
  }
  if (f == "Dzkan") return F(row.Number(f), 3);
  return F(row.Number(f), 2);
}

using compute::OneOf;

std::string NodeList(const TCellContext& ctx, const std::string& f, TRowValues& row) {
  const std::string text = row.Text(f);
  // On paper an empty field leaves an empty cell. The text file goes on to the number rules, where
  // it becomes a zero.
  if (ctx.Purpose == TCellPurpose::Print && text.empty()) return std::string();
  const int n = FieldNo(f);
  if (n < 0) {  // the SK family
    if (f == "SK30") return std::to_string(::WholeNumber(row.Number(f)));
    if (f == "SK15" || f == "SK17" || f == "SK24" || f == "SK26" || f == "SK27") return F(row.Number(f), 2);
    return F(row.Number(f), 1);
  }
  if (OneOf(n, {8, 12, 17, 18, 20, 22, 78, 79, 81, 112, 113, 114, 115, 116})) return F(row.Number(f), 2);
  if (OneOf(n, {9, 11, 32, 33, 39, 40, 46, 74, 75, 83})) return text;
  if (n == 15 || n == 16) return Coordinate(ctx, f, row);
  if (n == 86) return W(row.Number(f));
  if (OneOf(n, {103, 117, 118, 119, 120, 121})) return F(row.Number(f), 3);
  // Unlike the other formatters, a field without a rule is shown as a number here, so a new text
  // column has to join the list of texts above.
  return F(row.Number(f), 1);
}

}  // namespace

std::string CutText(std::string_view text, size_t n) {
  // Count UTF-8 characters: a byte that is not a continuation byte starts one.
  size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The loop stops at the first byte of character n + 1, so no character is split: "żółw" cut to
    // 2 gives "żó...". A text of exactly n characters runs to its end and gets no dots.
    if (chars == n) break;
    ++chars;
  }
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + "...";
}

std::string FormatPrintCell(const TCellContext& ctx, const std::string& f, int rowNo, TRowValues& row) {
  switch (ctx.Kind) {
    case 0: return Network(ctx, f, row);
    case 1: return Route(ctx, f, row);
    case 2: return Segments(ctx, f, rowNo, row);
    case 3: return Objects(ctx, f, row);
    case 4: return Earthworks(f, row);
    case 5: return f == "Dl" ? F(row.Number(f), 2) : row.Text(f);
    case 6: return NodeList(ctx, f, row);
    case 8: {
      const int n = FieldNo(f);
      const std::string s = (n == 8 || n == 12 || n == 25) ? F(row.Number(f), 2) : row.Text(f);
      return Cut(ctx, s, 47);
    }
  }
  // Kinds without a case of their own show the stored text.
  return row.Text(f);
}

std::vector<TPrintCell> FormatPrintRowCells(const TCellContext& ctx, const TPrintTableLayout& layout, int rowNo,
                                            TRowValues& row) {
  std::vector<TPrintCell> cells;
  cells.reserve(layout.Columns.size());
  const bool print = ctx.Purpose == TCellPurpose::Print;
  // One cell is made for each column, in the layout's order, so the outputs can match cells and
  // columns by position.
  for (const TPrintColumn& c : layout.Columns)
    cells.push_back({FormatPrintCell(ctx, c.Field, rowNo, row), print ? c.Width : c.TextWidth});
  return cells;
}

TTextAlign PrintCellAlign(TPrintTableKind kind, const std::string& field) {
  const int n = FieldPosition(kind, field);
  if (kind >= 0 && kind <= 3) {
    if (OneOf(n, {2, 3, 9, 11, 31, 34, 41, 42, 46, 64, 69})) return TTextAlign::Center;
    if (n == 8 || (n >= 12 && n <= 22)) return TTextAlign::Right;
    return TTextAlign::Left;
  }
  // Field 11 of kind 6 also lies in the range 6 to 21 below, so centring must be tested before
  // right alignment.
  if (n == 3 || (kind == 6 && n == 11)) return TTextAlign::Center;
  if (n == 1 || n == 2 || (n >= 6 && n <= 21)) return TTextAlign::Right;
  return TTextAlign::Left;
}

bool IsTextColumn(TPrintTableKind kind, const std::string& field) {
  if (kind == -1) kind = 0;
  // A name without a position gives a negative number, which matches none of the tests below, so
  // such a column is not text.
  const int n = FieldPosition(kind, field);
  if ((kind >= 0 && kind <= 3) || kind == 6)
    return n == 2 || n == 9 || n == 11 || (n >= 27 && n <= 40) || n == 44 || n == 46 || (n >= 62 && n <= 75);
  if (kind == 4) return n == 3;
  if (kind == 5) return (n >= 4 && n <= 7) || n == 9;
  if (kind == 8) return n == 11 || n == 32 || n == 39 || n == 40;
  return false;
}

}  // namespace printing
