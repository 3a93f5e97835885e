#pragma once
// The project desktop's commands: adding, deleting and copying a project (the buttons "Dodaj",
// "Usuń" and "Kopiuj"), stepping through the profiles (F5 to F8) and the projects (Ctrl+F5 to
// Ctrl+F8) and the two navigators that do the same, the click on the status text and the two scope
// switches. Each command is one action of the journal, opened here where it is dispatched.
#include <string>

namespace data {
class Program;
}

namespace shell {

class TFormMain;

enum class Step { First, Prior, Next, Last };

// "Dodaj": a new project after the last one, from the chosen network kind's set, made current.
void AddProjectClick(TFormMain& form);
// "Usuń": the current project with its profiles and configuration, after one question, or two
// when its current profile has a route; the projects after it move up. The last project deleted,
// a new one takes its place. False when nothing was deleted.
bool DeleteProjectClick(TFormMain& form);
// "Kopiuj": the current project copied after the last one, computed again and made current.
void CopyProjectClick(TFormMain& form);

// F5 to F8: the first, previous, next or last profile of the project, after the pending
// recalculation; nothing at the end the step leads away from. The reached profile is remembered
// by its project and made current.
void StepProfile(TFormMain& form, Step step);
// Ctrl+F5 to Ctrl+F8: the same over the projects; the projects table's change handler applies the
// reached project.
void StepProject(TFormMain& form, Step step);
// The navigators' buttons: as the keys, except that the profiles' navigator makes the reached
// profile current whatever its running number.
void ProjectNavigatorClick(TFormMain& form, Step step);
void ProfileNavigatorClick(TFormMain& form, Step step);

// A cell of the project row typed by the user (the desktop's "Nazwa projektu" and "Rodzaj", the
// options window's title block): a text the field would cut or the file cannot hold is refused
// with a box; otherwise it is written and the field's handler posts it and does its work (a title
// block that is not in the blocks folder is refused there). A refusal ends with a silent abort.
void CommitProjectCell(data::Program& p, int field, const std::string& text);

// The status text clicked: the pending recalculation, unless it reads "wykonane".
void StatusTextClick(TFormMain& form);
// The scope switches "wszystkie" and "bieżące" clicked (the registry holds the new choice).
void ScopeAllClick(TFormMain& form);
void ScopeLocalClick(TFormMain& form);

}  // namespace shell
