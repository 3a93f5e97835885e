#pragma once
// Unit DataDBF: the events of the project's drawing configuration (CfgDwg1, CfgDwg2: the two grids
// of the drawing-configuration window) and text configuration (CfgTxt): unique layer, style and
// hatch names, the configuration in memory reloaded after every change, and the category and
// look-up index of text rows.
#include <cstdint>
#include <string>
#include <string_view>

namespace data {
class Program;
class TDM;
}
namespace ui {
class ShellServices;
}  // namespace data

namespace edit {

void AttachConfigEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);

// Whether another drawing-configuration row of the current project than `row` uses the name:
// kind 1 compares the layer name, 2 the profile text style, 3 the hatch, 4 the plan text style
// (any other kind an empty text). Row 0 is never compared.
bool DrawingConfigNameExists(data::Program& p, int kind, int32_t row, std::string_view name);

// Layer, style and hatch names go into DXF tables and script commands: these characters would end
// an argument or break a table there (blanks are removed before). What refuses a name: a line
// for the box, or empty when the name is acceptable.
inline constexpr const char* kCadNameForbidden = "<>/\\\":;?*|=`,";
inline constexpr const char* kCadNameRule = "Nazwa nie może zawierać znaków:  < > / \\ \" : ; ? * | = ` ,";
std::string CadNameFault(std::string_view name);

// The category a text row gets on each tab of the text-configuration window (tab 3 "ELEMENTY"
// holds category 4, tab 4 "ODCINKI" category 3); -1 for no tab.
int32_t TextCategoryOfTab(int tab);
// The look-up index of a text row: on the pipe tab the pipe size read from its name, elsewhere
// the index of its first letter (-1 when that is no letter A..Z).
int32_t TextRowIndex(int tab, std::string_view id);

// A row went into the project's dictionary: the project's dictionary switch goes on (the other
// switches kept), and the windows showing the switches are told.
void SwitchProjectDictionaryOn(data::Program& p);

}  // namespace edit
