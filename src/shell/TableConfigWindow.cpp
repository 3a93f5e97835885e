// Unit of TFormTab, the table-configuration window.
#include "shell/TableConfigWindow.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/OptionWords.h"
#include "data/ProjectOptions.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/ConfigWindows.h"

namespace shell {

namespace {

namespace row = data::drawingrow;
const auto& T = ctl::FormTab;

// Entry 0 belongs to row 1, so the last of the 28 entries is row 28. TableRowCaption indexes up to
// 27 without looking at the array's size, so the number of entries and its clamp must change
// together.
constexpr TTableRowCaption kRows[] = {
    {"Rzędne", "Teren projektowany"},
    {"Rzędne", "Teren Istniejący"},
    {"Rzędne", "Powierzchnia sieci"},
    {"Rzędne", "Strop sieci"},
    {"Rzędne", "Oś sieci"},
    {"Rzędne", "Dno sieci"},
    {"Rzędne", "Dno wykopu"},
    {"Zagłębienia", "Naziom"},
    {"Zagłębienia", "Obsypka"},
    {"Zagłębienia", "Strop sieci"},
    {"Zagłębienia", "Oś sieci"},
    {"Zagłębienia", "Dno sieci"},
    {"Zagłębienia", "Podsypka"},
    {"Zagłębienia", "Dno wykopu"},
    {"Sieć, trasa", "Spadki, długości"},
    {"Sieć, trasa", "Średnica, materiał"},
    {"Sieć, trasa", "Kąty poziome"},
    {"Sieć, trasa", "Kąty pionowe"},
    {"Sieć, trasa", "---"},
    {"Sieć, trasa", "---"},
    {"Sieć, trasa", "Opis wykopu"},
    {"Współrzędne, odległości", "Podpory przesuwne"},
    {"Współrzędne, odległości", "Podpory stałe"},
    {"Współrzędne, odległości", "Współrzędna X"},
    {"Współrzędne, odległości", "Współrzędna Y"},
    {"Współrzędne, odległości", "Odcinki"},
    {"Współrzędne, odległości", "Odległości"},
    {"Współrzędne, odległości", "Hektometry"},
};

// The project's row of the table row `n`, found by its key; null when it does not exist.
tables::Cursor* ProjectRow(data::Program& p, int n) {
  // On success the result is the shared CfgDwgAll cursor itself, moved to the row found by project
  // number and row number. Another FindKey on that cursor moves the row from under the caller, so
  // finish the edit and post first.
  tables::Cursor& rows = p.DM->CfgDwgAll;
  tables::Cursor& projects = p.DM->Projekty;
  if (!rows.Active() || !projects.Active() || projects.IsEmpty()) return nullptr;
  return rows.FindKey({int64_t(projects.Fields(data::field::Projekt).AsInteger()), int64_t(n)}) ? &rows : nullptr;
}

// Projekty is read without an emptiness test. CheckBoxClick calls this only after ProjectRow has
// returned a row, which proves the cursor open and not empty.
int64_t CurrentProject(data::Program& p) { return p.DM->Projekty.Fields(data::field::Projekt).AsInteger(); }

void RedrawProfile(data::Program& p) { edit::RegenerateProfileView(p, ui::Shell()); }

// Only the parity of the rounded RTi counts: 1 gives two lines, 0 and 2 give one, and 0.6 rounds
// to 1 and gives two. The finite test comes first because lround has no defined result for NaN or
// infinity.
bool TwoLineCaptions(data::Program& p) {
  tables::Cursor& projects = p.DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return false;
  const double v = projects.Fields(data::field::RTi).AsFloat();
  return std::isfinite(v) && (std::lround(v) & 1) != 0;
}

const char* PageWhat(int page) { return page == 1 ? "ZAWARTOŚĆ" : "TABELA"; }

}  // namespace

// The number is clamped, not refused: 0 gives row 1 and 40 gives row 28, so the index stays inside
// kRows.
const TTableRowCaption& TableRowCaption(int n) {
  return kRows[static_cast<size_t>(std::clamp(n, 1, 28) - 1)];
}

// The result is an index into kRoundingItems, whose entry 0 is "Auto". So 3.0 selects "do 20 cm",
// 2.4 rounds to 2 and selects "do 10 cm", and 6.6 rounds to 7 and falls back to 0.
int RoundingItem(double number) {
  if (!std::isfinite(number)) return 0;
  const long r = std::lround(number);
  return r >= 1 && r <= 6 ? static_cast<int>(r) : 0;
}

// CBox2 needs both ticks. With cb104 off and cb106 on all three are disabled, although the tick of
// CB106 itself stays as it was.
TTableEnableStates TableEnableStates(bool cb104, bool cb106) {
  return {.CBox1 = cb104, .CBox2 = cb104 && cb106, .CB106 = cb104};
}

// The CB10 array counts from zero, so index 3 is CB104 and index 5 is CB106. The ticks are read at
// call time, so they must already hold their new values.
void ApplyTableEnableStates(ui::Controls& ui) {
  const TTableEnableStates s = TableEnableStates(ui.Checked(T.CB10[3]), ui.Checked(T.CB10[5]));
  ui.SetEnabled(T.CBox1, s.CBox1);
  ui.SetEnabled(T.CBox2, s.CBox2);
  ui.SetEnabled(T.CB10[5], s.CB106);
}

TTableCaptionLayout TableCaptionLayout(bool twoLines) {
  return twoLines ? TTableCaptionLayout{204, true} : TTableCaptionLayout{408, false};
}

// The filters go on first, then the caption layout, then the controls. Moving the grid to its
// first row comes last, so it lands on a row that passes the filter.
void TFormTab::FormShow() {
  data::TDM& dm = *p_.DM;
  for (tables::Cursor* c : {&dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active()) c->SetFiltered(true);
  {
    // Filling: the layout follows the project's switch, nothing is stored.
    data::BusyScope busy(p_);
    // CBTabGridClick reads the tick back from the control, so the tick is set first. While the
    // program is busy that handler skips its store and redraw and only shows or hides Edit2.
    p_.Controls.SetChecked(T.CBTabGrid, TwoLineCaptions(p_));
    CBTabGridClick();
  }
  Refresh();
  if (dm.CfgDwg1.Active()) dm.CfgDwg1.First();
}

// Values come from the configuration in memory, not from the tables, so a caller that changed the
// tables must reload it first, as RestoreDefaults does. The busy scope makes change handlers fired
// by these assignments return without storing anything.
void TFormTab::Refresh() {
  if (!p_.DrawingConfig) return;
  data::BusyScope busy(p_);
  ui::Controls& ui = p_.Controls;
  const data::TDrawingConfig& c = *p_.DrawingConfig;
  ui.SetText(T.Edit1, c.TableRows[0].Caption1);
  ui.SetText(T.Edit2, c.TableRows[0].Caption2);
  ui.SetChecked(T.CBPoziom, c.TableRows[0].On == 1);
  ui.SetItemIndex(T.CBox1, RoundingItem(c.OptionFloats[11]));
  ui.SetItemIndex(T.CBox2, RoundingItem(c.OptionFloats[15]));
  // TableRows keeps the comparison line at index 0, so row i sits at index i there, but at i - 1
  // in the CheckBox array.
  for (int i = 1; i <= 28; ++i) ui.SetChecked(T.CheckBox[size_t(i - 1)], c.TableRows[size_t(i)].On == 1);
  for (int g = 1; g <= 10; ++g) data::ShowOptionWord(ui, g, c.OptionWords[size_t(g)], T.Name);
  // This reads ticks back from the controls, so it has to follow the loop that sets the option
  // boxes.
  ApplyTableEnableStates(ui);
  // The current profile's comparison level beside "Dodatkowy opis PP".
  tables::Cursor& profile = p_.DM->Profile;
  // The text stays empty when there is no profile or its level is not finite, which clears a level
  // left from another profile.
  std::string level;
  if (profile.Active() && !profile.IsEmpty()) {
    const double v = profile.Fields(data::field::RTp).AsFloat();
    if (std::isfinite(v)) level = FormatFixed8(v, 2);
  }
  ui.SetText(T.LabelPoziom, level);
}

// The switch goes into the configuration in memory first, then into the project's row. Without
// such a row the drawing still follows the tick, but nothing is stored and the project is not
// marked as modified.
void TFormTab::CheckBoxClick(int n) {
  if (p_.BusyFlag || n < 1 || n > 28 || !p_.DrawingConfig) return;
  const bool on = p_.Controls.Checked(T.CheckBox[size_t(n - 1)]);
  p_.DrawingConfig->TableRows[size_t(n)].On = on ? 1 : 0;
  tables::Cursor& grid = p_.DM->CfgDwg1;
  {
    data::BusyScope busy(p_);
    // The grid shows only the rows drawn: a row switched on is not in it, so the switch goes
    // through the project's rows.
    if (tables::Cursor* r = ProjectRow(p_, n)) {
      // A row being switched off can be found only now, while the grid still contains it. One
      // being switched on is looked up after the refresh below, because the filter admits it only
      // then.
      if (!on && grid.Active()) grid.FindKey({CurrentProject(p_), int64_t(n)});
      r->Edit();
      r->Fields(row::TableRowOn).SetInteger(on ? 1 : 0);
      r->Post();
      p_.SetDataModified(true);
      if (grid.Active()) {
        grid.Refresh();
        if (on) grid.FindKey({CurrentProject(p_), int64_t(n)});
      }
    }
  }
  RedrawProfile(p_);
}

void TFormTab::OptionBoxClick(int group) {
  if (p_.BusyFlag || group < 1 || group > 10) return;
  {
    data::BusyScope busy(p_);
    data::StoreOptionGroup(p_, group);
    // Only group 1 holds the ticks that the rounding lists depend on.
    if (group == 1) ApplyTableEnableStates(p_.Controls);
  }
  edit::RegeneratePlanView(p_, ui::Shell(), 0, false);
  RedrawProfile(p_);
}

void TFormTab::CBox1Change() {
  if (p_.BusyFlag) return;
  {
    data::BusyScope busy(p_);
    data::StoreOptionFloat(p_, 11);
  }
  edit::RegeneratePlanView(p_, ui::Shell(), 0, false);
  RedrawProfile(p_);
}

// Unlike CBox1, this number calls for a new profile only; the plan view is not regenerated.
void TFormTab::CBox2Change() {
  if (p_.BusyFlag) return;
  {
    data::BusyScope busy(p_);
    data::StoreOptionFloat(p_, 15);
  }
  RedrawProfile(p_);
}

// Being busy does not end this handler early, as it does the others: only the store and the redraw
// are skipped, and the last line still adapts the layout. FormShow depends on that.
void TFormTab::CBTabGridClick() {
  const bool twoLines = p_.Controls.Checked(T.CBTabGrid);
  if (!p_.BusyFlag) {
    tables::Cursor& projects = p_.DM->Projekty;
    if (projects.Active() && !projects.IsEmpty()) {
      data::BusyScope busy(p_);
      // Edit is called only from Browse, so an edit already under way is carried on, and the Post
      // below stores its other pending changes too.
      if (projects.State() == tables::DataSetState::Browse) projects.Edit();
      projects.Fields(data::field::RTi).SetFloat(twoLines ? 1 : 0);
      projects.Post();
      p_.SetDataModified(true);
      if (p_.DP && p_.DP->ProjektyPom.Active()) p_.DP->ProjektyPom.Refresh();
    }
    RedrawProfile(p_);
  }
  p_.Controls.SetVisible(T.Edit2, TableCaptionLayout(twoLines).TwoColumns);
}

// The comparison line is row 0 of both the configuration and the project's rows. The grid is
// refreshed even when the project has no such row.
void TFormTab::CBPoziomClick() {
  if (p_.BusyFlag || !p_.DrawingConfig) return;
  const bool on = p_.Controls.Checked(T.CBPoziom);
  {
    data::BusyScope busy(p_);
    p_.DrawingConfig->TableRows[0].On = on ? 1 : 0;
    if (tables::Cursor* r = ProjectRow(p_, 0)) {
      r->Edit();
      r->Fields(row::TableRowOn).SetInteger(on ? 1 : 0);
      r->Post();
      p_.SetDataModified(true);
    }
    if (p_.DM->CfgDwg1.Active()) p_.DM->CfgDwg1.Refresh();
  }
  RedrawProfile(p_);
}

namespace {
void StoreComparisonCaption(data::Program& p, bool first) {
  if (p.BusyFlag || !p.DrawingConfig) return;
  const std::string text = p.Controls.Text(first ? T.Edit1 : T.Edit2);
  data::BusyScope busy(p);
  tables::Cursor* r = ProjectRow(p, 0);
  // Without a row there is no field width to cut the text to, so memory takes it exactly as typed
  // and the project is not marked as modified.
  if (!r) {
    (first ? p.DrawingConfig->TableRows[0].Caption1 : p.DrawingConfig->TableRows[0].Caption2) = text;
    return;
  }
  r->Edit();
  tables::Field& f = r->Fields(first ? row::Caption1 : row::Caption2);
  f.SetString(text);
  r->Post();
  // What the row holds, cut to its width.
  (first ? p.DrawingConfig->TableRows[0].Caption1 : p.DrawingConfig->TableRows[0].Caption2) = f.AsString();
  p.SetDataModified(true);
}
}  // namespace

void TFormTab::Edit1Change() { StoreComparisonCaption(p_, true); }
void TFormTab::Edit2Change() { StoreComparisonCaption(p_, false); }

bool TFormTab::RestoreDefaults(int page) {
  const char* what = PageWhat(page);
  if (!data::ConfirmDefaultsTransfer(p_, true, what)) return false;
  if (page == 1) {
    TransferDrawingRows(p_, true, 1, 10, [](int, tables::Cursor& from, tables::Cursor& to) {
      CopyFields(from, to, {row::OptionWord});
    });
  } else {
    // The defaults keep the comparison line's switch in N7 of row 0, a project in N6.
    TransferDrawingRows(p_, true, 0, 0, [](int, tables::Cursor& from, tables::Cursor& to) {
      // Swapping the two fields here is undone in SaveDefaults, which writes TableRowOn back into
      // OptionWord. Change both or neither.
      to.Fields(row::TableRowOn).SetValue(from.Fields(row::OptionWord).AsValue());
      CopyFields(from, to, {row::Caption1, row::Caption2});
    });
    TransferDrawingRows(p_, true, 1, 28, [](int, tables::Cursor& from, tables::Cursor& to) {
      CopyFields(from, to, {row::TableRowOn, row::Caption1, row::Caption2});
      const double h = from.Fields(row::TableRowHeight).AsFloat();
      // A height that is zero, negative or not finite becomes 1.0, so -2 gives 1.0 while 0.8 stays
      // 0.8.
      to.Fields(row::TableRowHeight).SetFloat(std::isfinite(h) && h > 0 ? h : 1.0);
    });
  }
  {
    data::BusyScope busy(p_);
    if (p_.DM->CfgDwg1.Active()) p_.DM->CfgDwg1.Refresh();
    // Refresh and the redraw below work from memory, so the reload must come before them.
    data::LoadProjectDrawingConfig();
  }
  Refresh();
  RedrawProfile(p_);
  data::ReportDefaultsTransfer(p_, true, what);
  return true;
}

// Nothing is reloaded or redrawn here, because only the default rows change and the project keeps
// its own.
bool TFormTab::SaveDefaults(int page) {
  const char* what = PageWhat(page);
  if (!data::ConfirmDefaultsTransfer(p_, false, what)) return false;
  if (page == 1) {
    // The words of groups 11..28 go with the content options.
    TransferDrawingRows(p_, false, 1, 28, [](int, tables::Cursor& from, tables::Cursor& to) {
      CopyFields(from, to, {row::OptionWord});
    });
  } else {
    TransferDrawingRows(p_, false, 0, 0, [](int, tables::Cursor& from, tables::Cursor& to) {
      to.Fields(row::OptionWord).SetValue(from.Fields(row::TableRowOn).AsValue());
      CopyFields(from, to, {row::Caption1, row::Caption2});
    });
    TransferDrawingRows(p_, false, 1, 28, [](int, tables::Cursor& from, tables::Cursor& to) {
      // Heights are saved unchecked; the replacement of unusable ones happens when RestoreDefaults
      // reads them back.
      CopyFields(from, to, {row::TableRowOn, row::TableRowHeight, row::Caption1, row::Caption2});
    });
  }
  data::ReportDefaultsTransfer(p_, false, what);
  return true;
}

void TFormTab::FormClose() {
  data::BusyScope busy(p_);
  data::LoadProjectDrawingConfig();
}

}  // namespace shell
