/*
 * Holds the values of an input dialog while it is open and keeps its project and collector numbers
 * within what the tables contain. The request seeds one working answer, the setters correct it,
 * and Accept or Cancel returns a copy, leaving the state as it was. Limits are asked for again on
 * every such change; the program's version finds each by scanning a table.
 */
#include "sheets/NetworkDialog.h"

#include <algorithm>
#include <utility>

#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace sheets::network {

NetworkDialogState::NetworkDialogState(const NetworkDialogRequest& request, Limits& limits)
    : request_(request), limits_(limits) {
  // The text edit starts empty on every show.
  answer_.Text.clear();
  answer_.Project = request.Project;
  answer_.Collector = request.Collector;
  answer_.Branch = request.Branch;
  answer_.Connection = request.Connection;
}

NetworkDialogFocus NetworkDialogState::InitialFocus() const {
  if (request_.ShowText) return NetworkDialogFocus::Text;
  if (request_.ShowNumbers) return NetworkDialogFocus::Collector;
  return NetworkDialogFocus::None;
}

std::pair<int, int> NetworkDialogState::Placement(int sheetLeft, int sheetTop, int sheetWidth, int width) {
  return {sheetLeft + sheetWidth - width, sheetTop + 50};
}

int32_t NetworkDialogState::SetProject(int32_t value) {
  // The lower bound is applied last, so a limit of 0 from an empty table still gives 1. The
  // numbers below the project start again, since they belonged to the old one.
  answer_.Project = std::max(1, std::min(value, limits_.LastProject()));
  answer_.Collector = 1;
  answer_.Branch = 0;
  answer_.Connection = 0;
  return answer_.Project;
}

int32_t NetworkDialogState::SetCollector(int32_t value) {
  // The limit depends on the project, so the project has to be set first: with a highest collector
  // of 4, 9 becomes 4 and -2 becomes 1.
  answer_.Collector = std::max(1, std::min(value, limits_.HighestCollector(answer_.Project)));
  return answer_.Collector;
}

int32_t NetworkDialogState::SetBranch(int32_t value) { return answer_.Branch = std::max(0, value); }
int32_t NetworkDialogState::SetConnection(int32_t value) { return answer_.Connection = std::max(0, value); }

NetworkDialogAnswer NetworkDialogState::Accept() const {
  NetworkDialogAnswer a = answer_;
  a.Cancelled = false;
  return a;
}

NetworkDialogAnswer NetworkDialogState::Cancel() const {
  NetworkDialogAnswer a = answer_;
  a.Cancelled = true;
  a.Text.clear();
  return a;
}

namespace {

// The largest value of a field over the rows that pass `keep`, read through a cursor of its own so
// that no cursor the sheets show moves.
template <class Keep>
int32_t Highest(data::Program& p, const char* table, int field, Keep keep) {
  tables::Cursor c("NetworkDialogLimits");
  c.SetTable(p.WorkDb(), table);
  c.Open();
  // Starting at 0 makes 0 the result when no row passes.
  int32_t best = 0;
  for (c.First(); !c.Eof(); c.Next())
    if (keep(c)) best = std::max(best, c.Fields(field).AsInteger());
  return best;
}

}  // namespace

int32_t ProgramDialogLimits::LastProject() {
  return Highest(p_, "Baza1.db", data::field::Projekt, [](tables::Cursor&) { return true; });
}

int32_t ProgramDialogLimits::HighestCollector(int32_t project) {
  return Highest(p_, "Baza2.db", data::field::Kolektor, [project](tables::Cursor& c) {
    return c.Fields(data::field::Projekt).AsInteger() == project;
  });
}

}  // namespace sheets::network
