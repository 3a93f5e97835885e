#pragma once
// Unit DataDBF: the events of the profile cursor Profile as the network sheet edits it: a new
// profile numbered after the project's last one, the limit on the number of profiles, a deletion
// with its questions and the branches below it, and each field's recalculation (attachment to an
// outlet, levels, directions, the main profile's values copied into the project).
#include <optional>

#include "edit/ProjectEvents.h"

namespace data {
class Program;
class TDM;
}
namespace ui {
class ShellServices;
}  // namespace data

namespace edit {

// The most profiles one project takes from the network sheet.
inline constexpr int kMaxProfilesPerProject = 2000;

void AttachProfileEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);

// The N-number of the selected column of the network sheet's grid on its active page (DBGrid1,
// DBGrid2, DBGrid3 for pages 0..2); 0 on any other.
int NetworkSheetSelectedField(data::Program& p);
// The field that takes the focus after an entry into field n (-1: none).
int NextNetworkColumn(int n);
// Moves the focus there, unless the demonstration runs, the grid's last key was Down or the column
// advance (CONFIG K2) is off.
void AdvanceNetworkColumn(data::Program& p, int n);

// Profile 1.0's values of one kind copied into its project row: 22 the pipe level RN4; 27 the
// levels RC1..RC4 (an empty RC3 or RC4 takes the network kind's default).
void CopyMainProfileValuesToProject(data::Program& p, int kind);

}  // namespace edit
