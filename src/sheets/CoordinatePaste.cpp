#include "sheets/CoordinatePaste.h"

#include <array>
#include <cctype>

#include "sheets/NumericRouteFilesPaste.h"

namespace sheets {

namespace {

struct Found {
  size_t at = std::string_view::npos, length = 0;
};

// The first marker of the list that occurs, in the list's order (not the text's).
Found FirstMarker(std::string_view text, const std::array<std::string_view, 4>& markers) {
  for (std::string_view m : markers) {
    const size_t at = text.find(m);
    if (at != std::string_view::npos) return {at, m.size()};
  }
  return {};
}

std::string_view Trimmed(std::string_view s) {
  // Blanks and the separators a readout puts between values ("X = 1.0, Y = 2.0").
  auto skip = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ','; };
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && skip(s.back())) s.remove_suffix(1);
  return s;
}

// A coordinate beyond this is no place on a plan (it fits neither the route files nor the
// chainage keys).
constexpr double kMaxCoordinate = 1e8;

// The value as one number ("1234.5", "12,5", "1.2345E+03"); anything else is unreadable rather
// than read loosely into another number.
std::optional<double> Value(std::string_view text) {
  double v = 0;
  if (numeric::ReadNumber(Trimmed(text), kMaxCoordinate, v) != numeric::NumberState::Ok) return std::nullopt;
  return v;
}

constexpr std::array<std::string_view, 4> kX{"X =", "x =", "X=", "x="};
constexpr std::array<std::string_view, 4> kY{"Y =", "y =", "Y=", "y="};
constexpr std::array<std::string_view, 4> kZ{"Z =", "z =", "Z=", "z="};

}  // namespace

PastedCoordinates ParsePastedCoordinates(std::string_view text) {
  PastedCoordinates out;
  const Found x = FirstMarker(text, kX);
  if (x.at == std::string_view::npos) {
    out.Problem = kPasteNoX;
    return out;
  }
  std::string_view rest = text.substr(x.at + x.length);
  const Found y = FirstMarker(rest, kY);
  // Without a Y marker the Z marker ends the X text (its digits are no part of X).
  const size_t xEnd = y.at != std::string_view::npos ? y.at : FirstMarker(rest, kZ).at;
  out.X = Value(rest.substr(0, xEnd));
  if (!out.X) {
    out.Problem = kPasteBadX;
    return out;
  }
  if (y.at == std::string_view::npos) {
    out.Problem = kPasteNoY;
    return out;
  }
  rest = rest.substr(y.at + y.length);
  const Found z = FirstMarker(rest, kZ);
  out.Y = Value(z.at == std::string_view::npos ? rest : rest.substr(0, z.at));
  if (!out.Y) out.Problem = kPasteBadY;
  return out;
}

}  // namespace sheets
