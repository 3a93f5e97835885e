#include "data/ControlNames.h"
#include "data/RouteEditState.h"

#include "data/Program.h"

namespace data {

namespace {

struct TRouteEditSlot {
  TRouteEdit* Current = nullptr;
  TRouteEdit Idle;  // what RouteEdit gives outside an edit, emptied at every call
};

TRouteEditSlot& Slot(Program& p) { return p.LayerState<TRouteEditSlot>(); }

}  // namespace

TRouteEditScope::TRouteEditScope(Program& p) : p_(p), state_(Slot(p).Current) {
  if (state_) return;
  own_ = std::make_unique<TRouteEdit>();
  state_ = own_.get();
  Slot(p_).Current = state_;
}

TRouteEditScope::~TRouteEditScope() {
  if (own_) Slot(p_).Current = nullptr;
}

TRouteEdit* RouteEditUnderWay(Program& p) { return Slot(p).Current; }

TRouteEdit& RouteEdit(Program& p) {
  TRouteEditSlot& s = Slot(p);
  if (s.Current) return *s.Current;
  s.Idle = TRouteEdit{};
  return s.Idle;
}

void ApplyRouteModel() {
  Program& p = App();
  p.CarryOver.AppendAtEnd = 0;
  RouteEdit(p).EditedIsLast = 0;
  ui::Controls& ui = p.Controls;
  ui.SetEnabled(ctl::FormTrasa.CBProjektPZ, true);
  ui.Repaint(ctl::FormTrasa.Window);
  // Item 0 (and no choice) is the linear model, "stałe odległości i kąty".
  const bool spatial = ui.ItemIndex(ctl::FormMain.RGModel) > 0;
  p.CarryOver.RouteModelSpatial = spatial ? 1 : 0;
  ui.SetChecked(ctl::FormTrasa.CBProjektPZ, spatial);
}

}  // namespace data
