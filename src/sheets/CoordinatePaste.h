#pragma once
// A coordinate readout pasted from a CAD program ("X = 100.5  Y = 200.25  Z = 0.0") read into a
// point's X and Y. A missing value is empty, never 0: 0 is a coordinate like any other.
#include <optional>
#include <string>
#include <string_view>

namespace sheets {

struct PastedCoordinates {
  std::optional<double> X, Y;
  // Why nothing can be written, in the user's words; empty when both values were read.
  std::string Problem;
  bool Complete() const { return X && Y && Problem.empty(); }
};

inline constexpr const char* kPasteNoX = "Wklejony tekst nie zawiera współrzędnej X (oznaczenie \"X =\").";
inline constexpr const char* kPasteNoY = "Wklejony tekst nie zawiera współrzędnej Y (oznaczenie \"Y =\").";
inline constexpr const char* kPasteBadX = "Nieczytelna wartość współrzędnej X w wklejonym tekście.";
inline constexpr const char* kPasteBadY = "Nieczytelna wartość współrzędnej Y w wklejonym tekście.";

// The X marker is the first of "X =", "x =", "X=", "x=" found; the Y marker is searched after it,
// the Z marker after that; each value's text runs from right after its marker to the next marker
// (or the end). Z is read past, never used. A value is one number, its exponent included
// ("1.2345E+03"); a value that is not is unreadable.
PastedCoordinates ParsePastedCoordinates(std::string_view text);

}  // namespace sheets
