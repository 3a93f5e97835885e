#pragma once
// The generation command (F4, Ctrl+F4, the generator panel's "< F4 >"): writes the profile or the
// plan of the current project into a CAD file of the selected format, and the reader of profile
// numbers the drivers and the print dialogs use.
#include <cstdint>
#include <string_view>

namespace drawing {

// kind 0 the plan, any other value the profile.
void GenerateDrawing(int kind);

struct TProfileNumber {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  auto operator<=>(const TProfileNumber&) const = default;
};
// "k", "k.p" or "k.p.t" (missing parts 0). With flag 0 a plain number equal to the running
// number (Wersja) of a profile of the project stands for that profile's full number.
TProfileNumber ParseProfileNumber(std::string_view text, int flag);

}  // namespace drawing
