#pragma once
// The edit road installed in a program: the events of the main set's tables, through which every
// user edit reaches its recomputation and the redrawn previews. The start-up calls Install once per
// program; test fixtures that want the real computation call it too.
namespace data {
class Program;
}  // namespace data
namespace ui {
class ShellServices;
}  // namespace ui

namespace edit {

// The table events below. `shell` is where an event reports when no commit is under way (code
// writing a table); a commit brings its own.
void Install(data::Program& program, ui::ShellServices& shell);
// The events of the project, profile, route, segment, object and configuration tables; once per
// program (a second call changes nothing). Cursors already open get their field handlers at once.
void AttachTableEvents(data::Program& program, ui::ShellServices& shell);

}  // namespace edit
