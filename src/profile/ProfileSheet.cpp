#include "profile/ProfileSheet.h"

#include <algorithm>
#include <stdexcept>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"

namespace profile {

namespace {
TProfileSheet* current = nullptr;
}

TProfileSheet::TProfileSheet(data::Program& program, view::TFormView& profileView, view::TFormView& planView)
    : P(program), View(profileView), PlanView(planView) {}

const data::TDrawingConfig& TProfileSheet::Config() const { return cad::Output().Config(); }

data::TDP& TProfileSheet::DP() const { return *P.DP; }

void TProfileSheet::ReadOptions() {
  ui::Controls& ui = P.Controls;
  const auto& v = ctl::ProfileView;
  Options.Scope = std::max(0, ui.ItemIndex(v.RGTrasa));
  Options.Boundary = std::max(0, ui.ItemIndex(v.RGGranica));
  Options.ExactRange = ui.Checked(v.CBPZ);
  Options.FromPoint = ui.Text(v.CmBoxPZ1);
  Options.ToPoint = ui.Text(v.CmBoxPZ2);
  Options.ContinueRoute = ui.Checked(v.CBTrasa);
  Options.ContinueRouteEnabled = ui.Enabled(v.CBTrasa);
  Options.FromCurrent = ui.Checked(v.CBBiezacy);
  Options.FrameLengthInfo = ui.Checked(v.CBInfo);
  Options.Columns = std::max(0, static_cast<int>(ParseLeadingFloat(ui.Text(v.SNrKol))));
  Options.Rows = std::clamp(static_cast<int>(ParseLeadingFloat(ui.Text(v.SNrRow))), 1, 3);
  Options.ExplicitList = ui.Checked(ctl::FormGDR.CBLpProfil1);
  Options.ProjectDataLine = ui.Checked(ctl::FormGDR.CBNazwaProjektu);
  Options.GeoXY = ui.Checked(ctl::FormMain.CBGeoXY);
  // "Rysunek:" 0 "Schematowy" .. 3 "Rzeczywisty"; the window's default stands until one is chosen.
  const int detail = ui.ItemIndex(v.CmBoxRysunek);
  if (detail >= 0) View.DetailLevel = std::min(detail, 3);
}

TProfileSheet& Sheet() {
  if (!current) throw std::logic_error("no profile sheet installed");
  return *current;
}

bool HasSheet() { return current != nullptr; }

ScopedSheet::ScopedSheet(TProfileSheet& sheet) : previous_(current) { current = &sheet; }
ScopedSheet::~ScopedSheet() { current = previous_; }

}  // namespace profile
