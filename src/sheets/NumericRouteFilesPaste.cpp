// Unit GeoXY (the text page): labelled coordinates.
#include "sheets/NumericRouteFilesPaste.h"

#include <algorithm>
#include <cctype>

namespace sheets::numeric {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool Letter(char c, char upper) { return std::toupper(static_cast<unsigned char>(c)) == upper; }

// The first label "<letter>=" at or after `from`; with `notAfterP` one that ends "PZ=" does not
// count.
size_t FindLabel(std::string_view s, size_t from, char upper, bool notAfterP) {
  for (size_t i = from; i + 1 < s.size(); ++i) {
    if (s[i + 1] != '=' || !Letter(s[i], upper)) continue;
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

std::string Part(std::string_view s, size_t from, size_t to) {
  if (from == kNone || from > s.size()) return {};
  std::string_view t = s.substr(from, to == kNone ? kNone : to - from);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

LabelledPoint ParseCoordinateLabels(std::string_view s) {
  LabelledPoint p;
  const size_t x = FindLabel(s, 0, 'X', false);
  if (x == kNone) return p;
  const size_t y = FindLabel(s, x + 2, 'Y', false);
  const size_t z = y == kNone ? kNone : FindLabel(s, y + 2, 'Z', true);
  const size_t name = FindNameLabel(s, (z != kNone ? z : y != kNone ? y : x) + 2);
  const size_t afterY = z != kNone ? z : name;
  p.X = Part(s, x + 2, y != kNone ? y : afterY);
  if (y != kNone) p.Y = Part(s, y + 2, afterY);
  if (z != kNone) p.Z = Part(s, z + 2, name);
  if (name != kNone) p.Name = Part(s, name + 3, kNone);
  return p;
}

}  // namespace sheets::numeric
