#pragma once
// The restore-point commands of the "Edycja" menu, the main window's keys and both views'
// buttons: save a point (Ctrl+Tab), undo (Alt+Backspace) and redo (Shift+Alt+Backspace). Each
// runs as one command; none runs while the program is busy.
namespace data {
class Program;
}

namespace shell {

// The history emptied, and the points' files removed with it (those a run that ended without it
// left too): at start-up, by the new, open and append file commands and at the program's end.
void ResetRestorePoints(data::Program& p);
// Saves the work tables as the next point; false when it could not (the history stays as it was
// and a box says why) or when the command is not available now.
bool SaveRestorePoint(data::Program& p);
// Goes back to the previous point (first keeping unsaved changes as the newest point) or forward
// to the next; false when nothing was restored. A failed restore leaves the tables and the
// history as they were and says why.
bool UndoRestorePoint(data::Program& p);
bool RedoRestorePoint(data::Program& p);

}  // namespace shell
