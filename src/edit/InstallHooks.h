#pragma once
// The edit road installed in a program: the events of the main set's tables, through which every
// user edit reaches its recomputation, and the hooks through which lower code reaches the
// computation and the drawings. The start-up calls Install once per program; test fixtures that
// want the real computation call it too.
namespace data {
class Program;
struct ProgramHooks;
}  // namespace data

namespace edit {

// The table events and the hooks below.
void Install(data::Program& program);
// The events of the project, profile, route, segment, object and configuration tables; once per
// program (a second call changes nothing). Cursors already open get their field handlers at once.
void AttachTableEvents(data::Program& program);
// The hooks the computation and the drawings fill.
void InstallHooks(data::ProgramHooks& hooks);

}  // namespace edit
