#pragma once
// What the sheet windows show over their drawings from the program's switches: the plan's
// coordinate origin marker and its labels, and the profile's dashed frame around the current
// profile among several on one sheet.
#include <string_view>

namespace data {
class Program;
}
namespace view {
class TFormView;
struct TPaintSettings;
}  // namespace view

namespace shell {

// The plan's marker: on with "Układ współrzędnych", its labels from the origin edits and the
// geodetic axes.
void FillOriginMarker(data::Program& p, bool shown, std::string_view editWX, std::string_view editWY,
                      view::TPaintSettings& s);

// The profile's entry framed dashed; none when the profile table cannot be read.
void FillProfileFrame(data::Program& p, const view::TFormView& profile, view::TPaintSettings& s);

}  // namespace shell
