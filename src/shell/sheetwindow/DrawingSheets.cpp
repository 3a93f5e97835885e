#include "shell/sheetwindow/DrawingSheets.h"

#include "cad/DrawingOutput.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "platform/ui/Reporter.h"

namespace shell {

TDrawingSheets::TDrawingSheets(data::Program& program)
    : Sheet(program, ProfileView, PlanView), program_(program), installed_(Sheet) {
  // Both sheets draw for the program's output; a drawing run binds them to its own while it runs.
  ProfileView.BindOutput(&cad::Output());
  PlanView.BindOutput(&cad::Output());
  // The output draws with this program's configuration: the object lives as long as the program.
  previousConfig_ = cad::Output().ConfigSet();
  cad::Output().SetConfig(program.DrawingConfig.get());
  // The profile sheet draws into group 0; the plan's groups follow the projects as they are drawn.
  ProfileView.SetGroupCount(0);
  PlanView.SetGroupCount(0);
  ProfileView.Points = PlanView.Points = &Picks.Points;
  // The views a project file keeps: the sheets hold them whether their windows are open or not.
  program.Hooks.SaveViewState = [this](ui::TFileViewState& out) { SaveViewState(out); };
  program.Hooks.RestoreViewState = [this](int reset, const ui::TFileViewState& header, ui::Reporter& report) {
    RestoreViewState(reset != 0, header, report);
  };
}

TDrawingSheets::~TDrawingSheets() {
  cad::Output().SetConfig(previousConfig_);
  program_.Hooks.SaveViewState = nullptr;
  program_.Hooks.RestoreViewState = nullptr;
}

void TDrawingSheets::SaveViewState(ui::TFileViewState& out) const {
  const view::TStoredView plan = PlanView.KeptView(), profile = ProfileView.KeptView();
  out.PlanPanX = plan.PanX;
  out.PlanPanY = plan.PanY;
  out.PlanWidth = plan.WidthPx;
  out.ProfilePanX = view::StoredViewText(profile.PanX, 2);
  out.ProfilePanY = view::StoredViewText(profile.PanY, 2);
  out.ProfileWidth = view::StoredViewText(profile.WidthPx, 0);
}

void TDrawingSheets::RestoreViewState(bool reset, const ui::TFileViewState& header, ui::Reporter& report) {
  data::Program& p = program_;
  if (p.DM && p.DM->Projekty.Active() && !p.DM->Projekty.IsEmpty())
    report.ShowWaitNotice("", "Ustalenie danych rysunku", "");
  if (reset) {
    for (view::TFormView* v : {&PlanView, &ProfileView}) {
      v->ComputeDrawingExtents(true, true);
      v->RestoreView({}, true);
    }
    return;
  }
  PlanView.RestoreView(view::ClampStoredView(header.PlanPanX, header.PlanPanY, header.PlanWidth), false);
  ProfileView.RestoreView(
      view::ReadStoredViewTexts(header.ProfilePanX, header.ProfilePanY, header.ProfileWidth), false);
}

}  // namespace shell
