#pragma once
// The drawing drivers' part of the program's hooks, installed in one place by the start-up: the
// profile view's regeneration, the plan's driver and regeneration, and the plan sheet's scale that
// plan text heights follow.
namespace data {
struct ProgramHooks;
}

namespace drawing {

void InstallHooks(data::ProgramHooks& hooks);

}  // namespace drawing
