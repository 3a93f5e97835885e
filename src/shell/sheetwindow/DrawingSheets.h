#pragma once
// The two drawing sheet windows' cores (the plan and the profile) and the profile sheet state of
// the running program, made at start-up and installed as the program's sheet for its lifetime.
#include <memory>

#include "editor/Picks.h"
#include "platform/ui/WindowHooks.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace data {
class Program;
struct TDrawingConfig;
}
namespace ui {
class Reporter;
}

namespace shell {

class TDrawingSheets {
 public:
  explicit TDrawingSheets(data::Program& program);
  ~TDrawingSheets();
  TDrawingSheets(const TDrawingSheets&) = delete;
  TDrawingSheets& operator=(const TDrawingSheets&) = delete;

  view::TFormView PlanView{view::kPlanViewMode};
  view::TFormView ProfileView{view::kProfileViewMode};
  profile::TProfileSheet Sheet;
  // The pointer's, the measuring's and the editor's picks, one set for both windows.
  editor::TPicks Picks;

  // The project file's view fields (the program's hooks, filled while this object lives): the
  // sheets' pans and widths written, and taken back (`reset`: both sheets to their neutral view).
  void SaveViewState(ui::TFileViewState& out) const;
  void RestoreViewState(bool reset, const ui::TFileViewState& header, ui::Reporter& report);

 private:
  data::Program& program_;
  profile::ScopedSheet installed_;
  // The output's configuration before this program's was set on it, put back at the end.
  const data::TDrawingConfig* previousConfig_ = nullptr;
};

}  // namespace shell
