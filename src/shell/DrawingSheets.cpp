#include "shell/DrawingSheets.h"

namespace shell {

TDrawingSheets::TDrawingSheets(data::Program& program) : Sheet(program, ProfileView, PlanView), installed_(Sheet) {
  // The profile sheet draws into group 0; the plan's groups follow the projects as they are drawn.
  ProfileView.SetGroupCount(0);
  PlanView.SetGroupCount(0);
  ProfileView.Points = PlanView.Points = &Picks.Points;
}

TDrawingSheets::~TDrawingSheets() = default;

}  // namespace shell
