#pragma once
// The generation command (F4, Ctrl+F4, the generator panel's "< F4 >"): writes the profile or the
// plan of the current project into a CAD file of the selected format, and the reader of profile
// numbers the drivers and the print dialogs use.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
class TDP;
struct TShownWindows;
}  // namespace data
namespace cad {
class TDrawingOutput;
}
namespace profile {
class TProfileSheet;
}

namespace drawing {

// kind 0 the plan, any other value the profile. Whatever way the run ends once it has begun, the
// file is closed (a failed run leaves no file and the previous drawing as it was), the auxiliary
// cursors stand on the current project and profile again, the project's drawing configuration is
// loaded again and the plan view has its screen scales back; errors go on to the caller.
// A run that ends whole says in the hint strip (a message, CONFIG P3) which file it wrote; a warning
// (P4) when entities with a number that is not finite were left out of it, naming the first row.
// The shell command hands in the program, the output written, the sheet the drivers draw with and
// what the windows show (the generator panel's switches, the plan window's range).
void GenerateDrawing(ui::Reporter& report, data::Program& p, cad::TDrawingOutput& out, profile::TProfileSheet& sheet,
                     const data::TShownWindows& shown, int kind);
// That hint: "Profil podłużny zapisano w pliku: " (or "Plan sytuacyjny ...") + the file's name, then
// its folder.
std::string WrittenDrawingHint(int kind, const std::filesystem::path& file);

// The generator settings of CONFIG.DB (R1, R2, R4..R6, C8, C9, G5..G10, Txt4), the output folders
// (Path4, Path5, Path10, Path6; a folder that does not exist gives its default under the data
// folder's "RYSUNEK") and the generator panel's plan switches ("Skala rysunku", the utilities, 3D),
// as a run starts. A field left empty keeps the setting's default.
void ReadGeneratorSettings(data::Program& p, cad::TDrawingOutput& out, const data::TShownWindows& shown);
// The extension of block drawings for the format chosen in the settings (CONFIG R1): ".dwg",
// ".dxf", ".prt", or none.
std::string SelectedBlockFileExtension(data::Program& p);

struct TProfileNumber {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  auto operator<=>(const TProfileNumber&) const = default;
};
// "k", "k.p" or "k.p.t" (missing parts 0). With flag 0 a plain number equal to the running
// number (Wersja) of a profile of the project (the profile list of `dp`) stands for that profile's
// full number.
TProfileNumber ParseProfileNumber(data::TDP& dp, std::string_view text, int flag);

}  // namespace drawing
