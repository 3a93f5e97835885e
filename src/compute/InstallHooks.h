#pragma once
// The computation's part of the program's hooks: the route computation that the data modules call
// (project creation, file reading, copying) is set to the parts of it that exist. The start-up
// calls this once per program; test fixtures that want the real computation call it too.
namespace data {
struct ProgramHooks;
}

namespace compute {

void InstallHooks(data::ProgramHooks& hooks);

}  // namespace compute
