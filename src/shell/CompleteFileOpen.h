#pragma once
// The step that follows the reading of a project file (open and append): a diagnosis of every
// newly read project (missing drawing configuration, a first segment whose chainage disagrees
// with its length, the values a file does not store), a recalculation of every read profile, the
// remembered project and profile selected again, the lock file, a fresh header of the work copy
// and the plan's background maps.
#include <cstdint>
#include <string_view>

namespace shell {

// k: the number of projects before the read (0 when a file was opened); only the projects after
// them are diagnosed and recalculated.
void CompleteFileOpen(int32_t projectsBefore, std::string_view version);
void RunFileDiagnostics(int32_t projectsToSkip);
// The texts SK1..SK10 of the current TrasaPom row, rebuilt from Opis1 and Opis2 ("|" parts).
void RestoreRouteSkTexts();

}  // namespace shell
