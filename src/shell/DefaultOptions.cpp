/*
 * Moves option values between the current project's drawing rows and the default rows of the
 * selected network kind. TransferDefaultOptions asks the user and then runs a restore or a save
 * for each range of the page. Both go through Walk, which lets DefaultOptionFields decide what a
 * row carries and copies in the direction asked for.
 */
#include "shell/DefaultOptions.h"

#include <cstdint>
#include <string>

#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NewProject.h"
#include "data/OptionWords.h"
#include "data/ProjectOptions.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace shell {

namespace {

namespace row = data::drawingrow;

// Copies the row's carried fields from one cursor's row into the other's.
void CopyRow(tables::Cursor& from, tables::Cursor& to, const TDefaultOptionFields& f) {
  to.Edit();
  try {
    if (f.Frame) to.Fields(row::FrameValue).SetValue(from.Fields(row::FrameValue).AsValue());
    if (f.Word) to.Fields(row::OptionWord).SetValue(from.Fields(row::OptionWord).AsValue());
    if (f.Number) to.Fields(row::OptionFloat).SetValue(from.Fields(row::OptionFloat).AsValue());
    to.Post();
  } catch (...) {
    // Leaves the target out of edit state before the exception goes on to the caller.
    if (to.State() != tables::DataSetState::Browse) to.Cancel();
    throw;
  }
}

// Rows 1..28 paired by their numbers, so that a set short of a row shifts nothing.
void Walk(data::Program& p, std::string_view what, int first, int last, bool restore) {
  tables::Cursor& project = p.DM->Projekty;
  tables::Cursor& own = p.DM->CfgDwgAll;
  if (!project.Active() || project.IsEmpty() || !own.Active()) return;
  const int kind = data::SelectedNetworkKind();
  tables::Cursor& defaults = data::ConfigSetOfKind(kind);
  if (!defaults.Active()) return;
  const int64_t number = project.Fields(data::field::Projekt).AsInteger();
  // Starts at 1 because row 0 holds the route colour, which is no option.
  for (int i = 1; i < data::kDrawingConfigRows; ++i) {
    const TDefaultOptionFields f = DefaultOptionFields(what, first, last, i);
    // Rows that carry nothing are skipped before the key searches, so neither cursor moves for
    // them.
    if (!f.Frame && !f.Word && !f.Number) continue;
    if (!defaults.FindKey({int64_t(kind + 1), int64_t(i)}) || !own.FindKey({number, int64_t(i)})) continue;
    if (restore) CopyRow(defaults, own, f);
    else CopyRow(own, defaults, f);
  }
}

}  // namespace

// For "PARAMETRY" over 13..19, row 5 carries frame and number, row 15 word and number, row 12
// nothing. "OPISY" adds the number of row 6 whatever the range. Rows up to 10 never carry a word.
TDefaultOptionFields DefaultOptionFields(std::string_view what, int first, int last, int row) {
  TDefaultOptionFields f;
  const bool parameters = what == "PARAMETRY", descriptions = what == "OPISY";
  f.Frame = parameters && row >= 1 && row <= 10;
  const bool inRange = row >= first && row <= last;
  f.Word = inRange && row > 10;
  f.Number = (inRange && row > 10) || (parameters && row == 5) || (descriptions && row == 6);
  return f;
}

std::vector<std::pair<int, int>> DefaultOptionRanges(std::string_view what, bool restore) {
  if (what == "PARAMETRY") return restore ? std::vector<std::pair<int, int>>{{11, 11}, {13, 19}}
                                          : std::vector<std::pair<int, int>>{{11, 12}, {13, 19}};
  if (what == "OPISY") return {{12, 12}, {20, 24}, {27, 28}};
  if (what == "PLAN") return {{25, 26}};
  return {};
}

void RestoreDefaultOptions(data::Program& p, std::string_view what, int first, int last) {
  {
    // The busy scope ends before the controls are shown and the view is redrawn, but covers the
    // reload of the configuration, which must follow the copied rows.
    data::BusyScope busy(p);
    Walk(p, what, first, last, true);
    data::LoadProjectDrawingConfig();
  }
  if (what == "PLAN") {
    data::ShowPlanViewOptions(p);
  } else {
    data::ShowDrawingOptions(p);
    data::ShowDrawingOptionValues(p);
    data::ShowMainFormOptions(p);
    data::ShowGeologyOptions(p);
    data::ShowSegmentOptions(p);
  }
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = true});
  data::ReportDefaultsTransfer(p, true, what);
}

void SaveDefaultOptions(data::Program& p, std::string_view what, int first, int last) {
  {
    data::BusyScope busy(p);
    Walk(p, what, first, last, false);
  }
  data::ReportDefaultsTransfer(p, false, what);
}

bool TransferDefaultOptions(data::Program& p, std::string_view what, bool restore) {
  if (!data::ConfirmDefaultsTransfer(p, restore, what)) return false;
  // Each range is a complete run with its own report. Restoring "PARAMETRY" does 11..11 and then
  // 13..19, and the frame rows 1..10 are copied in both.
  for (const auto& [first, last] : DefaultOptionRanges(what, restore)) {
    if (restore) RestoreDefaultOptions(p, what, first, last);
    else SaveDefaultOptions(p, what, first, last);
  }
  // The plan is redrawn once, after its ranges are restored; saving changes nothing that is drawn.
  if (restore && what == "PLAN") edit::RegeneratePlanView(p, ui::Shell(), 0, false);
  return true;
}

}  // namespace shell
