// Unit of TFormOpcje, the options window.
#include "shell/OptionsWindow.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Errors.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/DefaultOptions.h"

namespace shell {

namespace {

const auto& O = ctl::FormOpcje;
using R = TOptionRedraw;
// Ten metres of sheet: no frame is larger.
constexpr double kLongestFrameCm = 1000;

// The values after the control list are positional: group, number, frame row, States, Redraw, then
// the hint. So {O.Edit12}, 0, 12, 0, true stores option number 12 and applies the enable rules
// again. A row names a group, a number or a frame row, never two of them.
std::vector<TOptionHandler> MakeHandlers() {
  std::vector<TOptionHandler> t = {
      {{O.CB1201, O.CB1202, O.RG1203, O.RG1205, O.RG1207, O.CB1210, O.CB1212, O.RG1213, O.CB1215}, 12, 0, 0, true},
      {{O.CB1204, O.CB1214}, 12, 0, 0, true, R::Plain, ui::kHintWarning,
       "Schemat obejmuje do 4 włączeń w jednym punkcie (kolejne włączenia są pomijane)."},
      {{O.CB1206}, 12, 0, 0, true, R::Plain, ui::kHintAdvice,
       "Schemat oparty jest na przepływie skierowanym w stronę nagłówka tabeli."},
      {{O.CB1208, O.RG1209, O.RG1211, O.RG1212}, 12, 0, 0, true},
      {{O.CB1301, O.CB1302, O.CB1303, O.CB1305, O.CB1306, O.CB1307, O.CB1308, O.CB1309, O.CB1216}, 13, 0, 0, true},
      {{O.CB1304}, 13, 0, 0, true},
      {{O.CB1701, O.CB1702}, 17},
      {{O.CB1905}, 19},
      {{O.CB200.begin(), O.CB200.end()}, 20, 0, 0, false, R::Recalc},
      {{O.RG2201, O.RG2202}, 22},
      {{O.RG2203}, 22, 0, 0, false, R::Recalc},
      {{O.CB2301, O.CB2302, O.CB2303}, 23},
      {{O.CB2408, O.CB2409, O.CB2410}, 24},
      {{O.CB280[0], O.CB280[1], O.CB280[2], O.CB280[3], O.CB280[4], O.CB280[5]}, 28, 0, 0, false, R::Recalc},
      {{O.CB280[6]}, 28, 0, 0, false, R::Crossings},
      {{O.Edit12}, 0, 12, 0, true},
      {{O.Edit13}, 0, 13, 0, true},
      {{O.Edit18}, 0, 18, 0, true},
      {{O.Edit23}, 0, 23},
      {{O.ComboBox1}, 0, 1},
      {{O.ComboBox5}, 0, 5},
      {{O.ComboBox6}, 0, 6},
      {{O.RGDec}, 0, 25, 0, false, R::Precision},
      {{O.CBRamka10}, 0, 0, 10, false, R::Frame},
  };
  t.push_back({{O.CB240.begin(), O.CB240.end()}, 24});
  t.push_back({{O.CB270.begin(), O.CB270.end()}, 27, 0, 0, false, R::Recalc});
  // Frame rows count from 1 and EditR from 0, so row 1 belongs to EditR[0] and row 7 to EditR[6].
  for (int r = 1; r <= 7; ++r) t.push_back({{O.EditR[size_t(r - 1)]}, 0, 0, r, false, R::Frame});
  return t;
}

}  // namespace

// Works from the heads alone and touches no control. What no rule switches on stays disabled, the
// default of TOptionStates.
TOptionStates OptionStates(const TOptionHeads& h) {
  TOptionStates s;
  s.RG1203 = h.CB1202;
  s.RG1205 = s.RG1213 = s.CB1214 = h.CB1204;
  s.RG1207 = h.CB1206;
  s.RG1209 = s.RG1211 = h.CB1208;
  s.RG1212 = h.CB1214;
  s.CB1216 = h.CB1204 && h.CB1214;
  s.Edit18 = s.CB1309 = h.CB1308;
  // Needs both the tick and item index 1: with CB1202 ticked and RG1203 at 0, Edit12 stays
  // disabled.
  s.Edit12 = h.CB1202 && h.RG1203 == 1;
  s.Memo1 = h.CB1304;
  if (h.RG1205 == 1) {
    s.Label13Plus = "(+) pod ramką";
    s.Label13Minus = "(-) nad terenem";
  } else {
    s.Label13Plus = "(+) pod węzłem";
    s.Label13Minus = "(-) nad dolną ramką";
  }
  return s;
}

// The busy scope matters because Changed returns at once while the program is busy, so the
// captions set here are not taken for the user's edits.
void UpdateOptionControlStates(data::Program& p) {
  data::BusyScope busy(p);
  ui::Controls& ui = p.Controls;
  TOptionHeads h;
  h.CB1202 = ui.Checked(O.CB1202);
  h.CB1204 = ui.Checked(O.CB1204);
  h.CB1206 = ui.Checked(O.CB1206);
  h.CB1208 = ui.Checked(O.CB1208);
  h.CB1214 = ui.Checked(O.CB1214);
  h.CB1304 = ui.Checked(O.CB1304);
  h.CB1308 = ui.Checked(O.CB1308);
  h.RG1203 = ui.ItemIndex(O.RG1203);
  h.RG1205 = ui.ItemIndex(O.RG1205);
  const TOptionStates s = OptionStates(h);
  // The three Label12 controls have no rule of their own and share the state of Edit12.
  const std::pair<ui::ControlId, bool> states[] = {
      {O.RG1203, s.RG1203}, {O.RG1205, s.RG1205},     {O.RG1213, s.RG1213},       {O.CB1214, s.CB1214},
      {O.RG1207, s.RG1207}, {O.RG1209, s.RG1209},     {O.RG1211, s.RG1211},       {O.RG1212, s.RG1212},
      {O.CB1216, s.CB1216}, {O.Edit18, s.Edit18},     {O.CB1309, s.CB1309},       {O.Edit12, s.Edit12},
      {O.Memo1, s.Memo1},   {O.Label12Below, s.Edit12}, {O.Label12Above, s.Edit12}, {O.Label12Unit, s.Edit12},
  };
  for (const auto& [id, on] : states) ui.SetEnabled(id, on);
  ui.SetText(O.Label13Plus, s.Label13Plus);
  ui.SetText(O.Label13Minus, s.Label13Minus);
}

// Built on the first call and not altered afterwards, so the pointers OptionHandlerOf returns stay
// valid.
const std::vector<TOptionHandler>& OptionHandlers() {
  static const std::vector<TOptionHandler> table = MakeHandlers();
  return table;
}

// Linear search by name in which the first match wins; a control without a row gives nullptr, and
// Changed then does nothing.
const TOptionHandler* OptionHandlerOf(std::string_view control) {
  for (const TOptionHandler& h : OptionHandlers())
    for (const ui::ControlId& c : h.Controls)
      if (c.Name == control) return &h;
  return nullptr;
}

void TFormOpcje::Refresh() {
  data::ShowDrawingOptions(p_);
  data::ShowDrawingOptionValues(p_);
  // Must come last: the rules read the heads from the controls, which have to show the stored
  // options by then.
  UpdateOptionControlStates(p_);
}

void TFormOpcje::Changed(std::string_view control) {
  if (p_.BusyFlag) return;
  const TOptionHandler* h = OptionHandlerOf(control);
  if (!h) return;
  // StoreFrameValue stores and redraws by itself, so a frame row never reaches the switch below.
  if (h->Frame) {
    StoreFrameValue(h->Frame);
    return;
  }
  if (h->Redraw == R::Precision) {
    data::BusyScope busy(p_);
    p_.Controls.SetItemIndex(ctl::PlanView.RGDec, p_.Controls.ItemIndex(O.RGDec));
  }
  {
    data::BusyScope busy(p_);
    // A group row applies the rules before its store, a number row after it. As no row has both,
    // the rules run at most once per change.
    if (h->States && h->Group) UpdateOptionControlStates(p_);
    if (h->Group) data::StoreOptionGroup(p_, h->Group);
    if (h->Number) data::StoreOptionFloat(p_, h->Number);
    if (h->States && h->Number) UpdateOptionControlStates(p_);
  }
  // Redrawing starts after the busy scope above has closed.
  switch (h->Redraw) {
    case R::Recalc:
      edit::RecalculateAfterSettingChange(p_, ui::Shell());
      edit::RegenerateProfileView(p_, ui::Shell());
      break;
    case R::Crossings:
      edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true});
      break;
    case R::Precision:
      edit::RegeneratePlanView(p_, ui::Shell(), 0, false);
      edit::RegenerateProfileView(p_, ui::Shell());
      break;
    default:
      edit::RegenerateProfileView(p_, ui::Shell());
      break;
  }
  // The row's first control decides, so a change of CB1214 also shows the warning while CB1204 is
  // ticked.
  if (h->HintKind && p_.Controls.Checked(h->Controls.front()))
    ui::Shell().ShowHintStrip(h->HintKind, h->Hint);
}

// The edits hold centimetres, FrameValues ten times that, and the table row centimetres again:
// 29.7 typed becomes 297 in memory and 29.7 in the row. The tick of row 10 goes through the same
// scaling, 1 in memory and 0.1 in the row.
void TFormOpcje::StoreFrameValue(int row) {
  if (p_.BusyFlag || !p_.DrawingConfig || !((row >= 1 && row <= 7) || row == 10)) return;
  ui::Controls& ui = p_.Controls;
  double v = 0;
  if (row == 10) {
    v = ui.Checked(O.CBRamka10) ? 1 : 0;
  } else {
    // A frame beyond ten metres of sheet is no frame: the edit shows the stored value again.
    const std::string typed = ui.Text(O.EditR[size_t(row - 1)]);
    const double cm = ParseLeadingFloat(typed);
    // The finite test is needed beside the limit, since NaN compares false with everything and
    // would pass. Exactly 1000 is accepted.
    if (!std::isfinite(cm) || std::fabs(cm) > kLongestFrameCm) {
      {
        data::BusyScope busy(p_);
        // Dividing by 10 turns the stored value back into centimetres. The box below still quotes
        // the refused text, because it was read before the edit is overwritten here.
        ui.SetText(O.EditR[size_t(row - 1)], FormatFixed8(p_.DrawingConfig->FrameValues[size_t(row)] / 10, 1));
      }
      ui::Shell().ShowMessageBox("Uwaga !", "Niepoprawna wartość: " + typed,
                                 "Dopuszczalny wymiar ramki: do 1000 cm.", false);
      return;
    }
    v = cm * 10;
  }
  // Memory is updated first and unconditionally, so the redraw shows the new frame even when no
  // table row is found.
  p_.DrawingConfig->FrameValues[size_t(row)] = static_cast<float>(v);
  {
    data::BusyScope busy(p_);
    tables::Cursor& rows = p_.DM->CfgDwgAll;
    tables::Cursor& projects = p_.DM->Projekty;
    // The emptiness test comes before the project number is read for the key, which is project
    // number, then frame row. Without a match nothing is posted and the project is not marked as
    // modified.
    if (rows.Active() && projects.Active() && !projects.IsEmpty() &&
        rows.FindKey({int64_t(projects.Fields(data::field::Projekt).AsInteger()), int64_t(row)})) {
      rows.Edit();
      rows.Fields(data::drawingrow::FrameValue).SetFloat(v / 10);
      rows.Post();
      p_.SetDataModified(true);
    }
  }
  edit::RegenerateProfileView(p_, ui::Shell(), {.FitX = true, .FitY = true});
}

bool TFormOpcje::TransferDefaults(int page, bool restore) {
  const bool done = TransferDefaultOptions(p_, page == 1 ? "OPISY" : "PARAMETRY", restore);
  // Only a completed restore needs the rules again; saving as defaults, or a declined question,
  // skips them.
  if (done && restore) UpdateOptionControlStates(p_);
  return done;
}

// Uses no project data, so it can be static. Other returns normally, while the two arrow keys
// leave by the exception, which callers must let through.
void TFormOpcje::DBGridPktKeyDown(TPktGridKey key) {
  if (key != TPktGridKey::Other) throw tables::SilentAbort();
}

}  // namespace shell
