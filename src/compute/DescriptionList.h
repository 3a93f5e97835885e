#pragma once
// Vertical descriptions list (builder): the work table of the texts the profile drawing sets
// upright above the profile table, one profile's rows at a time, rebuilt from the profile's
// objects (utilities, surfaces, crossings, fittings) and route nodes (texts, angle notes,
// connections). The list window is a thin layer over this table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data {
class Program;
}

namespace compute {

// BAZA5 holds N0..N40, N43 (OMb), N45 (ONr) and N76..N93: the position of field Nn in its row.
constexpr int DescriptionRowPosition(int n) { return n <= 40 ? n : n == 43 ? 41 : n == 45 ? 42 : n - 33; }
inline constexpr int kDescriptionRowWidth = 61;

// The row kind of an object-derived description: "droga" for roads, pavements and tracks,
// "teren" for ditches and embankments, else the object's own kind.
std::string DescriptionKind(std::string_view objectKind, std::string_view computedType);
// Whether a utility of this computed type is described at its middle (Mb + width / 2) and at the
// route node before that point. Tracks are not shifted.
bool ShiftedToSurfaceMiddle(std::string_view computedType);

// The angle note of a node (option word 12: 0x400 "Kąt", 0x4000 rounded), without its prefix;
// none for the profile's first node, without 0x80, and for angles below 0.1° or of 180°.
std::optional<std::string> NodeAngleText(int32_t obiekt, double deflection, int32_t word12);

// The three description texts of a node with its angle note joined as the list carries them:
// each text followed by ", " + prefix + angle, or the prefix and angle alone for an empty text.
struct TNodeTexts {
  std::string T1, T2, T3;
};
TNodeTexts JoinAngleNote(TNodeTexts t, const std::string (&prefixes)[3], const std::string& angle);

// Empties BAZA5 (at once, not row by row) and fills it for the profile at the auxiliary cursors.
void RebuildDescriptionList(data::Program& p);

}  // namespace compute
