// Unit GeoXY (the file page): numeric route files, terrain files and batch templates.
#include "sheets/NumericRouteFiles.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "data/NumberText.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace sheets::numeric {

namespace {

// Indexed by the Column enum, so the order here must follow the order of the columns in a line:
// kTitles[kX] is "X". The refusal messages quote these titles, so a swapped pair would blame the
// wrong field.
constexpr std::array<std::string_view, kColumnCount> kTitles = {"ID",  "Pkt",  "X",  "Y",  "RTi",   "RTp",
                                                                 "Typ", "Rodz", "Dn", "Dk", "Rz.p.", "Rz.k."};
// Coordinates keep 4 decimals in at most 12 significant digits when written; levels 2 decimals.
constexpr double kMaxCoordinate = 1e8;
constexpr double kMaxLevel = 1e5;
constexpr const char* kFormatLine1 = "Nieodpowiedni format danych:";

// Strips spaces alone, not tabs. The result is a view into the argument and must not outlive the
// text it was cut from; a text of nothing but spaces gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// Bytes a code page 1250 text line never holds: controls and the five codes the page leaves
// undefined. A file in another encoding (UTF-16, a stray binary) shows itself by them.
bool ForeignByte(unsigned char c) {
  // The parameter has to be unsigned: as a signed char a byte from 0x80 up would be negative, and
  // the first test would then refuse the accented letters of the code page. A tab (0x09) counts as
  // foreign too.
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

ReadRefusal LineRefusal(int64_t row, const std::string& what) {
  return {row, kFormatLine1, "Wiersz nr " + std::to_string(row) + ", " + what};
}

std::string Quoted(std::string_view title) { return "\"" + std::string(title) + "\""; }

// A field's number, or the line's first refusal naming the field (a missing value refused only
// where the field is required).
std::optional<double> FieldNumber(std::string_view t, double limit, bool required, int64_t row,
                                  std::string_view fieldTitle, std::optional<ReadRefusal>& refusal) {
  double v = 0;
  const std::string title = Quoted(fieldTitle);
  // Only the first refusal is kept, so a caller can read several fields and test the refusal once
  // at the end. A nullopt alone is no failure: an optional field that is missing returns it
  // without setting a refusal.
  switch (ReadNumber(t, limit, v)) {
    case NumberState::Ok: return v;
    case NumberState::Missing:
      if (required && !refusal) refusal = LineRefusal(row, "brak wartości w polu " + title + ".");
      return std::nullopt;
    case NumberState::Bad:
      if (!refusal) refusal = LineRefusal(row, "błędna liczba w polu " + title + ": \"" + std::string(t) + "\".");
      return std::nullopt;
    case NumberState::OutOfRange:
      if (!refusal)
        refusal = LineRefusal(row, "liczba poza zakresem w polu " + title + ": \"" + std::string(t) + "\".");
      return std::nullopt;
  }
  return std::nullopt;
}

// The file's lines without their CR LF; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  // The views point into the caller's bytes, which must outlive them.
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After a last line without an end this steps past the size and stops the loop. "a\r\nb" gives
    // "a" and "b"; "a\r\n" gives just "a", with no empty line after it.
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string_view ColumnTitle(int column) {
  return column >= 0 && column < kColumnCount ? kTitles[static_cast<size_t>(column)] : std::string_view{};
}

std::optional<std::string> WidthRefusal(const std::array<int64_t, kColumnCount>& widths) {
  for (int c = 0; c < kColumnCount; ++c) {
    const int64_t w = widths[static_cast<size_t>(c)];
    // Has to be asked before LayoutFor, which clamps without a word: a width of 300 would become
    // 255 there and shift the columns after it.
    if (w > kMaxColumnWidth || w < -kMaxColumnWidth)
      return "Szerokość pola " + Quoted(kTitles[static_cast<size_t>(c)]) + " przekracza " +
             std::to_string(kMaxColumnWidth) + " znaków.";
  }
  return std::nullopt;
}

Layout LayoutFor(const std::array<int64_t, kColumnCount>& widths, bool terrain) {
  Layout l;
  const int columns = terrain ? kRTp + 1 : kColumnCount;
  int at = 0;
  for (int c = 0; c < columns; ++c) {
    // The lower clamp comes before llabs because the smallest int64_t has no absolute value. A
    // width of -12 counts as 12; widths 4, 8 and 12 give the starts 0, 4 and 12 and a running
    // length of 24.
    const int64_t w = std::min<int64_t>(std::llabs(std::max<int64_t>(widths[static_cast<size_t>(c)], -kMaxColumnWidth)),
                                        kMaxColumnWidth);
    l.Start[static_cast<size_t>(c)] = at;
    l.Width[static_cast<size_t>(c)] = static_cast<int>(w);
    at += static_cast<int>(w);
  }
  // The columns a terrain file lacks keep width 0, so Has is false for them and both reader and
  // writer pass them by.
  for (int c = columns; c < kColumnCount; ++c) l.Start[static_cast<size_t>(c)] = at;
  l.LineLength = at;
  return l;
}

std::optional<std::string> PadField(std::string_view cp1250, int width) {
  // In code page 1250 a byte is a character, so the size can be compared with the width directly.
  // "PZ1" in a column of 8 gets five spaces before it; in a column of 2 it is refused.
  if (static_cast<int64_t>(cp1250.size()) > width) return std::nullopt;
  std::string out(static_cast<size_t>(width) - cp1250.size(), ' ');
  out += cp1250;
  return out;
}

double RouteStep(double x0, double y0, double x1, double y1) {
  const double step = std::hypot(x1 - x0, y1 - y0);
  // A step below 0.00000005 rounds to zero at seven decimals and is replaced by 0.0001. Without it
  // two points at one place would get the same chainage.
  return std::llround(step * 10000000) == 0 ? 0.0001 : step;
}

ParsedFile ParseRouteFile(std::string_view bytes, const ReadRequest& request,
                          const std::function<bool(int64_t row)>& skipWrongLength) {
  ParsedFile out;
  const Layout& f = request.Format;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  size_t at = 0;
  const bool sectioned = !request.Section.empty();
  if (sectioned) {
    // The lines are still raw bytes, so the section text is converted to their code page and not
    // the other way round.
    const std::string section = text::Utf8ToCp1250(request.Section);
    while (at < lines.size() && lines[at].find(section) == std::string_view::npos) ++at;
    if (at == lines.size()) {
      out.Refusal = ReadRefusal{0, "Brak sekcji: " + request.Section, ""};
      return out;
    }
    // The title line itself is passed over, so row 1 is the line after it. FirstRow and LastRow
    // count from there, not from the top of the file.
    ++at;
  }
  const int64_t first = request.FirstRow, last = request.LastRow;
  auto text = [&](std::string_view line, int column) -> std::string {
    if (!f.Has(column)) return {};
    const auto c = static_cast<size_t>(column);
    // substr cannot run past the line, since the caller has already compared its length with
    // LineLength.
    return text::Cp1250ToUtf8(Trim(line.substr(static_cast<size_t>(f.Start[c]), static_cast<size_t>(f.Width[c]))));
  };
  for (int64_t row = 1; at < lines.size() && (last == 0 || row <= last); ++row, ++at) {
    // Rows before the first wanted one are counted but not checked, so a heading of another length
    // there raises no question.
    if (row < first) continue;
    const std::string_view line = lines[at];
    // The length is tested before any field is cut, because the fixed starts and widths only hold
    // for a line of exactly this length.
    if (static_cast<int64_t>(line.size()) != f.LineLength) {
      if (sectioned) break;  // the end of the section
      if (skipWrongLength && skipWrongLength(row)) continue;
      out.Cancelled = true;
      out.Points.clear();
      return out;
    }
    for (unsigned char ch : line)
      if (ForeignByte(ch)) {
        out.Refusal = LineRefusal(row, "znak spoza strony kodowej 1250.");
        out.Points.clear();
        return out;
      }
    FilePoint p;
    p.Row = row;
    p.Name = text(line, kPkt);
    // One refusal shared by all fields of the line: the number lambda captures it, and it is
    // tested once after the last field has been read.
    std::optional<ReadRefusal> refusal;
    auto number = [&](int column, double limit, bool required) {
      const std::string t = f.Has(column) ? text(line, column) : std::string();
      return FieldNumber(t, limit, required, row, kTitles[static_cast<size_t>(column)], refusal);
    };
    const auto x = number(kX, kMaxCoordinate, true);
    const auto y = number(kY, kMaxCoordinate, true);
    p.Level1 = number(kRTi, kMaxLevel, false);
    if (f.Has(kRTp)) {
      p.Level2 = number(kRTp, kMaxLevel, false);
      if (p.Level2) p.Level2Text = FormatFixed8(*p.Level2, 2);
    } else {
      // Without an RTp column the second level repeats the first as a number, but Level2Text stays
      // empty.
      p.Level2 = p.Level1;
    }
    if (p.Level1) p.Level1Text = FormatFixed8(*p.Level1, 2);
    if (refusal) {
      out.Refusal = std::move(refusal);
      out.Points.clear();
      return out;
    }
    // Both optionals hold a value here: a missing or bad X or Y has set the refusal and returned
    // above.
    p.X = *x;
    p.Y = *y;
    if (!request.Terrain) {
      p.Typ = text(line, kTyp);
      p.Rodz = text(line, kRodz);
      p.Dn = text(line, kDn);
      p.Dk = text(line, kDk);
      p.StartLevel = text(line, kStartLevel);
      p.EndLevel = text(line, kEndLevel);
    }
    out.Points.push_back(std::move(p));
  }
  return out;
}

ParsedFile ParseWorkSheet(const std::vector<SheetCells>& rows) {
  static constexpr std::array<std::string_view, 4> kSheetTitles = {"PZ", "X", "Y", "Z"};
  ParsedFile out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto row = static_cast<int64_t>(i + 1);
    FilePoint p;
    p.Row = row;
    // The names here are already UTF-8, as typed, so they need no conversion, unlike those of a
    // file.
    p.Name = std::string(Trim(rows[i][0]));
    std::optional<ReadRefusal> refusal;
    auto number = [&](size_t column, double limit, bool required) {
      return FieldNumber(Trim(rows[i][column]), limit, required, row, kSheetTitles[column], refusal);
    };
    const auto x = number(1, kMaxCoordinate, true);
    const auto y = number(2, kMaxCoordinate, true);
    p.Level1 = number(3, kMaxLevel, false);
    if (refusal) {
      out.Points.clear();
      out.Refusal = std::move(refusal);
      return out;
    }
    p.X = *x;
    p.Y = *y;
    // Only the number is copied to the second level. InsertPastedPoints swaps the texts later when
    // the level is meant as RTp.
    p.Level2 = p.Level1;
    // A level of 0 is a level (only an empty cell is none), as in the files.
    if (p.Level1) p.Level1Text = FormatFixed8(*p.Level1, 2);
    out.Points.push_back(std::move(p));
  }
  return out;
}

ComposedFile ComposeRouteFile(const Layout& format, const std::vector<LineTexts>& lines) {
  ComposedFile out;
  out.Bytes.reserve(lines.size() * (static_cast<size_t>(format.LineLength) + 2));
  for (size_t i = 0; i < lines.size(); ++i) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (!format.Has(c)) continue;
      const std::string& value = lines[i][static_cast<size_t>(c)];
      // The width is measured after the conversion: "ł" takes two bytes in UTF-8 but one in the
      // file.
      const auto padded = PadField(text::Utf8ToCp1250(value), format.Width[static_cast<size_t>(c)]);
      if (!padded) {
        const auto row = static_cast<int64_t>(i + 1);
        out.Refusal = ReadRefusal{row, "Nieodpowiedni format danych:",
                                  "Wiersz nr " + std::to_string(row) + ", wartość \"" + value +
                                      "\" nie mieści się w polu " + Quoted(kTitles[static_cast<size_t>(c)]) + " (" +
                                      std::to_string(format.Width[static_cast<size_t>(c)]) + " znaków)."};
        out.Bytes.clear();
        return out;
      }
      out.Bytes += *padded;
    }
    out.Bytes += "\r\n";
  }
  return out;
}

ParsedTemplate ParseBatchTemplate(std::string_view bytes) {
  ParsedTemplate out;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  auto window = [](std::string_view line, size_t from, size_t length) {
    return from >= line.size() ? std::string_view{} : line.substr(from, length);
  };
  // Starts at the second line, while the reported row keeps the template's own count, so the first
  // profile line is row 2.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const auto row = static_cast<int64_t>(i + 1);
    if (Trim(line).empty()) continue;  // a blank line (the end of a hand-edited file) names no profile
    TemplateLine t;
    t.Row = row;
    t.Pkt = text::Cp1250ToUtf8(Trim(window(line, 0, 8)));
    t.Id = text::Cp1250ToUtf8(Trim(window(line, 8, 16)));
    int64_t* numbers[] = {&t.RouteFirst, &t.RouteLast, &t.TerrainFirst, &t.TerrainLast};
    for (size_t n = 0; n < 4; ++n) {
      int64_t v = 0;
      int digits = 0;
      // The windows start at 24, 46, 68 and 90, counted from 0. Characters other than digits are
      // skipped, and a window without digits, or past the end of a short line, gives 0, which
      // means no limit.
      for (char c : window(line, 24 + 22 * n, 24)) {
        if (c < '0' || c > '9') continue;
        // Fifteen digits, leading zeros included, stay far below the int64_t limit, so the sum
        // below cannot overflow.
        if (++digits > 15) {
          out.Refusal = ReadRefusal{row, "Nieodpowiedni format szablonu:",
                                    "Wiersz nr " + std::to_string(row) + ", numer wiersza poza zakresem."};
          out.Lines.clear();
          return out;
        }
        v = v * 10 + (c - '0');
      }
      *numbers[n] = v;
    }
    out.Lines.push_back(std::move(t));
  }
  return out;
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
  // A space at either end is refused, as the trimmed name would then be shorter than the name
  // given.
  return Trim(name).size() == name.size();
}

// ---- the notice ---------------------------------------------------------------------------------

namespace {
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void NoticeThrottle::Now(std::string_view line1, std::string_view line2) {
  // Now also restarts the interval, so a Row right after it stays silent. The count tells the
  // commands whether there is a notice to hide.
  last_ = links_.Clock ? links_.Clock() : SteadyMs();
  ++updates_;
  ui::Shell().ShowWaitNotice(line1, line2, "-");
}

void NoticeThrottle::Row(std::string_view line1, int64_t row) {
  const int64_t now = links_.Clock ? links_.Clock() : SteadyMs();
  // The first call passes because last_ is still empty. With the default interval, a notice at 0
  // ms silences rows up to 99 ms and the one at 100 ms is shown again.
  if (last_ && now - *last_ < interval_) return;
  Now(line1, "wiersz nr " + std::to_string(row));
}

}  // namespace sheets::numeric
