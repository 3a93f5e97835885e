#pragma once
// The option groups of a page taken from, or given to, the network kind's default rows
// (CONFIG1.DB, N0 = kind + 1) and the project's own rows (Baza11.db), row by row 1..28: the
// frame values (N12 of rows 1..10, only with "PARAMETRY"), the option words (N7) and numbers (N17)
// of the groups asked for.
#include <string_view>
#include <utility>
#include <vector>

namespace data {
class Program;
}

namespace shell {

// What one row carries.
struct TDefaultOptionFields {
  bool Frame = false;   // N12
  bool Word = false;    // N7
  bool Number = false;  // N17
  bool operator==(const TDefaultOptionFields&) const = default;
};
// The fields of row `row` that a transfer of `what` ("PARAMETRY", "OPISY", "PLAN") over groups
// first..last carries.
TDefaultOptionFields DefaultOptionFields(std::string_view what, int first, int last, int row);
// The ranges a page's button runs, in order: "PARAMETRY" restores 11 and 13..19 (group 12 belongs
// to "OPISY") but saves 11..19; "OPISY" 12, 20..24, 27..28; "PLAN" 25..26.
std::vector<std::pair<int, int>> DefaultOptionRanges(std::string_view what, bool restore);

// The project's rows take the defaults' values; the configuration is loaded again, the windows'
// option controls show it, the profile view is redrawn and the transfer reported (the data are
// then modified). A row missing on either side is passed over.
void RestoreDefaultOptions(data::Program& p, std::string_view what, int first, int last);
// The defaults' rows take the project's values, and the transfer is reported.
void SaveDefaultOptions(data::Program& p, std::string_view what, int first, int last);
// A page's "Przywróć ustawienia domyślne" (restore) or "Zapisz jako domyślne": asked first while
// the warnings are on, then once per range. False when declined.
bool TransferDefaultOptions(data::Program& p, std::string_view what, bool restore);

}  // namespace shell
