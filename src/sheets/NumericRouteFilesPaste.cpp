// Unit GeoXY (the text page): pasted coordinates.
#include "sheets/NumericRouteFilesPaste.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "data/NumberText.h"

namespace sheets::numeric {

namespace {

// Turns pasted text into named work-sheet rows. ReadPastedText goes through the text line by line,
// FormOf picks the form of a line, and ParsePastedLine hands it to the matching parser, which only
// cuts out texts. The coordinate texts then go through ReadNumber and are formatted again for the
// sheet. A line with a fault ends as a message instead of a row, and a row without a name gets one
// from the seed or from the row before it.
constexpr size_t kNone = std::string_view::npos;

// `upper` must be a capital. The cast is needed because toupper is undefined for negative values,
// which bytes of non-ASCII letters have where char is signed.
bool Letter(char c, char upper) { return std::toupper(static_cast<unsigned char>(c)) == upper; }

// The first label "<letter>=" at or after `from`; with `notAfterP` one that ends "PZ=" does not
// count.
size_t FindLabel(std::string_view s, size_t from, char upper, bool notAfterP) {
  for (size_t i = from; i + 1 < s.size(); ++i) {
    if (s[i + 1] != '=' || !Letter(s[i], upper)) continue;
    // In "X=1 Y=2 PZ=A" the "Z=" at index 9 follows a P and is passed over, so the line counts as
    // having no level.
    if (notAfterP && i > 0 && Letter(s[i - 1], 'P')) continue;
    return i;
  }
  return kNone;
}
size_t FindNameLabel(std::string_view s, size_t from) {
  for (size_t i = from; i + 2 < s.size(); ++i)
    if (Letter(s[i], 'P') && Letter(s[i + 1], 'Z') && s[i + 2] == '=') return i;
  return kNone;
}

// Cuts out [from, to) and trims blanks at both ends; `to` may be kNone for the rest of the text,
// but otherwise must not be below `from`. The check on `from` also keeps substr from throwing.
std::string Part(std::string_view s, size_t from, size_t to) {
  if (from == kNone || from > s.size()) return {};
  std::string_view t = s.substr(from, to == kNone ? kNone : to - from);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

PastedPoint ParseCoordinateLabels(std::string_view s) {
  PastedPoint p;
  const size_t x = FindLabel(s, 0, 'X', false);
  if (x == kNone) return p;
  // Each search starts behind the label found before it, so labels count only in the order X, Y,
  // Z, PZ.
  const size_t y = FindLabel(s, x + 2, 'Y', false);
  const size_t z = y == kNone ? kNone : FindLabel(s, y + 2, 'Z', true);
  const size_t name = FindNameLabel(s, (z != kNone ? z : y != kNone ? y : x) + 2);
  // The end of Y is the next label present. In "X=1 Y=2 PZ=A" z is kNone and name is 8, so Y is
  // cut from 6 to 8 and gives "2".
  const size_t afterY = z != kNone ? z : name;
  p.X = Part(s, x + 2, y != kNone ? y : afterY);
  if (y != kNone) p.Y = Part(s, y + 2, afterY);
  if (z != kNone) p.Z = Part(s, z + 2, name);
  if (name != kNone) p.Name = Part(s, name + 3, kNone);
  return p;
}

namespace {

std::string_view LeftTrimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

// The part of `s` up to `end` (all of it without one); `s` moves past the part and its end.
std::string TakeUpTo(std::string_view& s, std::string_view end) {
  const size_t at = s.find(end);
  std::string part = Part(s, 0, at);
  // When the end mark is not found, `s` becomes empty, so the calls that follow return "" for the
  // missing values.
  s = at == kNone ? std::string_view{} : s.substr(at + end.size());
  return part;
}

// The next blank-separated word.
std::string NextWord(std::string_view& s) {
  s = LeftTrimmed(s);
  size_t n = 0;
  while (n < s.size() && !std::isspace(static_cast<unsigned char>(s[n]))) ++n;
  std::string word(s.substr(0, n));
  s.remove_prefix(n);
  return word;
}

}  // namespace

PastedPoint ParseSeparatedValues(std::string_view line, std::string_view separator) {
  const std::string_view sep = separator.empty() ? std::string_view(" ") : separator;
  PastedPoint p;
  std::string_view rest = line;
  p.X = TakeUpTo(rest, sep);
  // Repeated blanks between values are one separator.
  if (sep == " ") rest = LeftTrimmed(rest);
  p.Y = TakeUpTo(rest, sep);
  if (sep == " ") rest = LeftTrimmed(rest);
  p.Z = TakeUpTo(rest, sep);
  return p;
}

PastedPoint ParseFixedColumns(std::string_view line) {
  PastedPoint p;
  size_t blank = 0;
  while (blank < line.size() && line[blank] != ' ') ++blank;
  if (blank >= 1 && blank <= 7)
    p.Name = std::string(line.substr(0, 8));
  else if (blank > 7)
    p.Name = std::string(line.substr(0, blank));
  std::string_view rest = line.substr(std::min(blank, line.size()));
  p.X = NextWord(rest);
  p.Y = NextWord(rest);
  p.Z = NextWord(rest);
  return p;
}

PastedPoint ParseVertexLine(std::string_view line) {
  PastedPoint p;
  const size_t m = line.find("(m)");
  if (m == kNone) return p;
  // The skip covers the blank and the bracket: in "(m) (10.5, 20, 3)" five characters on from
  // "(m)" stands the "1". The min keeps substr from throwing on a line that stops right after
  // "(m)".
  std::string_view rest = line.substr(std::min(m + 5, line.size()));
  // The listing may open the triple right where the skip ends.
  rest = LeftTrimmed(rest);
  if (!rest.empty() && rest.front() == '(') rest.remove_prefix(1);
  // The closing bracket ends the triple, also after two values.
  rest = rest.substr(0, rest.find(')'));
  // The mark is a comma with a blank, so a decimal comma inside a value, as in "10,5, 20,5", does
  // not split it.
  p.X = TakeUpTo(rest, ", ");
  p.Y = TakeUpTo(rest, ", ");
  p.Z = Part(rest, 0, kNone);
  return p;
}

PasteForm FormOf(std::string_view line, const PasteSettings& settings) {
  if (settings.SeparatorMode) {
    const std::string_view sep = settings.Separator.empty() ? std::string_view(" ") : settings.Separator;
    if (line.find(sep) == kNone) return PasteForm::Skipped;
    // Three blanks in a row mean a listing with columns, whatever the separator is, once the line
    // holds the separator at all.
    return line.find("   ") != kNone ? PasteForm::FixedColumns : PasteForm::Separated;
  }
  // Tested before the labels, so a vertex line that also contains "X=" is still read as a vertex
  // line.
  if (line.find("Vertex #") != kNone) return PasteForm::Vertex;
  if (line.find("X=") != kNone || line.find("x=") != kNone) return PasteForm::Labels;
  return PasteForm::Skipped;
}

PastedPoint ParsePastedLine(std::string_view line, const PasteSettings& settings) {
  switch (FormOf(line, settings)) {
    case PasteForm::Separated: return ParseSeparatedValues(line, settings.Separator);
    case PasteForm::FixedColumns: return ParseFixedColumns(line);
    case PasteForm::Vertex: return ParseVertexLine(line);
    case PasteForm::Labels: return ParseCoordinateLabels(line);
    case PasteForm::Skipped: break;
  }
  return {};
}

namespace {

// A coordinate this far out does not fit the file columns nor the chainage key.
constexpr double kMaxCoordinate = 1e8;
constexpr double kMaxLevel = 1e5;

// A number or why not ("błędna liczba", "liczba poza zakresem").
std::optional<double> Number(std::string_view t, double limit, std::string& why) {
  double v = 0;
  switch (ReadNumber(t, limit, v)) {
    case NumberState::Ok: return v;
    case NumberState::OutOfRange: why = "liczba poza zakresem"; return std::nullopt;
    default: why = "błędna liczba"; return std::nullopt;
  }
}

}  // namespace

// Builds a normalized copy in `norm` and lets from_chars convert that, independent of the locale.
// "-1,5E+3" becomes "-1.5e+3" and gives -1500. `out` is written only when the result is Ok.
NumberState ReadNumber(std::string_view t, double limit, double& out) {
  if (t.empty()) return NumberState::Missing;
  std::string norm;
  size_t i = 0;
  if (t[0] == '-' || t[0] == '+') {
    // A leading plus is dropped because from_chars does not accept one.
    if (t[0] == '-') norm += '-';
    i = 1;
  }
  int digits = 0, marks = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      norm += c;
    } else if ((c == '.' || c == ',') && marks == 0) {
      ++marks;
      norm += '.';
    } else {
      // A second decimal mark also stops here, and the exponent check below then refuses it:
      // "1.2.3" is Bad.
      break;
    }
  }
  if (digits == 0) return NumberState::Bad;
  // An exponent ("2.5E+3", "1e3") is part of the number, never letters to drop: an optional sign
  // and digits, nothing after them.
  if (i < t.size()) {
    if (t[i] != 'e' && t[i] != 'E') return NumberState::Bad;
    norm += 'e';
    if (++i < t.size() && (t[i] == '-' || t[i] == '+')) norm += t[i++];
    std::string_view exponent = t.substr(i);
    if (exponent.empty()) return NumberState::Bad;
    for (char c : exponent)
      if (c < '0' || c > '9') return NumberState::Bad;
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    // Leading zeros are already gone, so "1e0005" passes as an exponent of 5, while five
    // significant digits are refused without a conversion.
    if (exponent.size() > 4) return NumberState::OutOfRange;
    norm += exponent;
  }
  // Counts digits on both sides of the mark, leading zeros included.
  if (digits > 30) return NumberState::OutOfRange;
  double v = 0;
  const auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (r.ec == std::errc::result_out_of_range) return NumberState::OutOfRange;
  if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) return NumberState::Bad;
  if (!std::isfinite(v) || std::fabs(v) >= limit) return NumberState::OutOfRange;
  out = v == 0 ? 0.0 : v;  // no negative zero
  return NumberState::Ok;
}

PastedSheet ReadPastedText(std::string_view text, const PasteSettings& settings, const NameSeed& seed,
                           bool millimetres) {
  PastedSheet out;
  int lineNo = 0;
  std::string previous;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == kNone ? std::string_view{} : text.substr(end + 1);
    // Counted before skipped lines are dropped, so messages and WorkRow::Line give the position in
    // the pasted text.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (FormOf(line, settings) == PasteForm::Skipped) continue;
    const PastedPoint pt = ParsePastedLine(line, settings);

    std::string problem;
    auto coordinate = [&](const std::string& t, const char* title) -> std::optional<double> {
      std::string why;
      if (t.empty()) {
        // Only the first fault of a line is kept; with both X and Y unreadable the message is
        // about X.
        if (problem.empty()) problem = std::string("brak wartości w polu \"") + title + "\".";
        return std::nullopt;
      }
      auto v = Number(t, kMaxCoordinate, why);
      if (!v && problem.empty()) problem = why + " w polu \"" + title + "\": \"" + t + "\".";
      return v;
    };
    const auto x = coordinate(pt.X, "X");
    const auto y = coordinate(pt.Y, "Y");
    std::optional<double> z;
    // A missing level is accepted and leaves Z empty, but one that is present and unreadable
    // rejects the whole line.
    if (!pt.Z.empty()) {
      std::string why;
      z = Number(pt.Z, kMaxLevel, why);
      if (!z && problem.empty()) problem = why + " w polu \"Z\": \"" + pt.Z + "\".";
    }
    // Leaving before `previous` and Rows change means a rejected line does not use up a generated
    // name.
    if (!problem.empty()) {
      out.Problems.push_back("Wiersz nr " + std::to_string(lineNo) + ", " + problem);
      continue;
    }

    WorkRow row;
    row.Line = lineNo;
    // Applies to X and Y only: 123456 becomes 123.456, while Z is taken as it was pasted.
    const double scale = millimetres ? 1000.0 : 1.0;
    row.X = ::FormatFixed12(*x / scale, 3);
    row.Y = ::FormatFixed12(*y / scale, 3);
    if (z) row.Z = ::FormatFixed8(*z, 2);
    row.Name = pt.Name;
    if (row.Name.empty()) {
      const size_t n = out.Rows.size() + 1;
      // With fewer than two route nodes the first row stands for the route's first node and takes
      // its name; otherwise it continues from the last node.
      if (n == 1)
        row.Name = seed.RouteNodes < 2 ? seed.FirstNode : ::StepLabel(seed.LastNode, 9, true);
      else if (n == 2 && seed.Connected)
        row.Name = previous + ".1";
      else
        row.Name = ::StepLabel(previous, 9, true);
    }
    // Names given in the text are remembered too, so an unnamed row after a named one is stepped
    // from that name.
    previous = row.Name;
    out.Rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace sheets::numeric
