#pragma once
// The started data modules of DataFixture with a project whose profiles are written row by row,
// and the main cursors driven as the sheets drive them: a cell committed with its field, page and
// point kind handed to the edit road (as edit::EditRouteCell, edit::EditSegmentCell commit it), the row
// put in edit, the value set, the row posted; a guard's silent abort swallowed as the event loop
// swallows it. Hooks can record what an edit calls, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataFixture.h"
#include "RouteRowKeys.h"
#include "../drawing/PreviewSheets.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/ProfileReaders.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/FieldEdit.h"
#include "edit/ProfileRecalculation.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/ui/ShellServices.h"

namespace datatest {

using tables::Cursor;
using tables::Value;
using Values = std::vector<std::pair<std::string, Value>>;

inline Value Text(std::string_view s) { return std::string(s); }

// One route row: a node ("PZ", "PW") or a terrain point ("punkt") at chainage mb.
struct RouteRowSpec {
  double mb;
  std::string kind = "PZ";
  Values values = {};
};

class RouteEditFixture : public DataFixture {
 protected:
  // A case table may set up again inside one test: the sheets installed over the old program go
  // before it, or moving to a project would regenerate through them.
  void SetUp() override {
    previews.reset();
    DataFixture::SetUp();
  }

  void Append(const char* table, const Values& values) {
    Cursor c("fxAppend");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    Busy busy(P());
    c.Append();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    c.Post();
    c.Close();
  }
  void AddProject(int project, const Values& extra = {}) {
    Values v{{"N0", int64_t(project)}, {"N9", "P" + std::to_string(project)}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza1.db", v);
  }
  void AddProfile(int project, int k, int b, int t, const Values& extra = {}) {
    Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(t)}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza2.db", v);
  }
  // Nodes keyed by their chainage and the previous node's; a terrain point by the node that ends
  // its segment (by its own chainage beyond the last node). Odl: a node's segment length, a
  // terrain point's distance from its segment's start.
  void AddRoute(int project, int k, int b, int t, const std::vector<RouteRowSpec>& rows) {
    const std::vector<RouteRowKey> keys = KeyRouteRows(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      const RouteRowSpec& r = rows[i];
      const RouteRowKey& key = keys[i];
      const int64_t segment = key.FirstNode ? 0 : 1;
      Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)},  {"N3", int64_t(t)},
               {"N4", segment},          {"N5", segment},    {"N6", key.PZ},      {"N7", key.ODC},
               {"N8", r.mb},             {"N9", r.kind},     {"N12", key.Odl(r.mb)}};
      v.insert(v.end(), r.values.begin(), r.values.end());
      Append("Baza3.db", v);
    }
  }

  // Both cursor sets on a project and profile, as the user selects them.
  void Select(int project, int k = 1, int b = 0, int t = 0) {
    KeepDrawingConfig();
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->SelectProject(project);
    data::SelectProfile(k, b, t);
    P().DP->LocateProject(project);
    P().DP->LocateProfile(k, b, t);
    // What moving there showed and redrew is the selection's, not the test's.
    shell.ClearCalls();
    calls.clear();
  }

  // The route sheet shown and active on a page, its grids' selected column given later.
  void OnRouteSheet(int page = 0) {
    ui::Controls& ui = P().Controls;
    ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
    ui.SetChecked(ctl::FormTrasa.Showing, true);
    ui.SetItemIndex(ctl::FormTrasa.PageControl1, page);
  }
  void SelectColumn(ui::ControlId grid, int n) { P().Controls.SetItemIndex(grid, n); }

  // What a sheet hands on for a cell of field n of the main cursor c: the page of the sheet that is
  // active (none while another window is) and the route sheet's point kind.
  edit::TFieldEdit SheetEdit(Cursor& c, int n) {
    ui::Controls& ui = P().Controls;
    const std::string active = ui.Text(ctl::Screen.ActiveForm);
    int page = -1;
    if (&c == &Route() && active == "FormTrasa") page = std::max(0, ui.ItemIndex(ctl::FormTrasa.PageControl1));
    if (&c == &Segments() && active == "FormOdcinki") page = std::max(0, ui.ItemIndex(ctl::FormOdcinki.PageControl1));
    const int kind = ui.ItemIndex(ctl::FormTrasa.RGPunkt);
    return {n, page, kind < 0 ? 1 : kind};
  }

  Cursor& Route() { return P().DM->Trasa; }
  Cursor& Segments() { return P().DM->Wykopy; }

  // The cursor on its row at that chainage (with the given kind when given).
  static bool RowAt(Cursor& c, double mb, std::string_view kind = {}) {
    for (c.First(); !c.Eof(); c.Next())
      if (std::fabs(c.Fields(data::field::Mb).AsFloat() - mb) < 1e-6 &&
          (kind.empty() || c.Fields(data::field::ID).AsString() == kind))
        return true;
    return false;
  }
  static bool RowNamed(Cursor& c, std::string_view name) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Pkt).AsString() == name) return true;
    return false;
  }

  // What a grid does with an entry: the cell selected, edit, the value, post; a route or segment
  // cell as one commit, opened as edit::EditRouteCell and edit::EditSegmentCell open it. A guard's
  // silent abort ends it quietly, as the event loop swallows it; true when none came.
  bool Enter(Cursor& c, int n, const Value& v) {
    try {
      auto write = [&](Cursor& row) { row.Fields(n).SetValue(v); };
      if (&c == &Route() || &c == &Segments()) {
        edit::TCommit commit(P(), ui::Shell(), SheetEdit(c, n));
        commit.SetOldValue(c.Active() && n >= 0 && n < c.FieldCount() ? c.Fields(n).AsString() : std::string());
        const Entering entering(*this, commit.Route());
        edit::WriteInCommit(commit, c, write);
      } else {
        c.Edit();
        write(c);
      }
      if (c.State() != tables::DataSetState::Browse) c.Post();
      return true;
    } catch (const tables::SilentAbort&) {
      if (c.State() != tables::DataSetState::Browse) c.Cancel();
      return false;
    }
  }
  bool EnterNamed(Cursor& c, const std::string& name, int n, const Value& v) {
    if (!RowNamed(c, name)) {
      ADD_FAILURE() << "no row " << name;
      return false;
    }
    return Enter(c, n, v);
  }
  // A grid's delete key: false when a guard refused it.
  static bool Remove(Cursor& c) {
    try {
      c.Delete();
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  }
  static bool StartInsert(Cursor& c) {
    try {
      c.Insert();
      return true;
    } catch (const tables::SilentAbort&) {
      return false;
    }
  }

  // Values of a row of the whole route table found by its point name (and kind).
  Value RouteValue(const std::string& name, int n) {
    Cursor c("fxProbe");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Pkt).AsString() == name) return c.Fields(n).AsValue();
    ADD_FAILURE() << "no route row " << name;
    return {};
  }
  std::string RouteText(const std::string& name, int n) { return Str(RouteValue(name, n)); }
  double RouteNumber(const std::string& name, int n) { return Num(RouteValue(name, n)); }

  // ---- what an edit shows

  std::vector<const ui::ShellCall*> CallsOf(ui::ShellCall::Kind kind) const {
    std::vector<const ui::ShellCall*> out;
    for (const auto& c : shell.Calls())
      if (c.kind == kind) out.push_back(&c);
    return out;
  }
  // Hints shown, as "kind:text".
  std::vector<std::string> Hints() const {
    std::vector<std::string> out;
    for (const auto* c : CallsOf(ui::ShellCall::Kind::ShowHintStrip))
      out.push_back(std::to_string(c->hintKind) + ":" + c->line1);
    return out;
  }
  // Boxes shown, as "caption|line1|line2".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo ||
          c.kind == ui::ShellCall::Kind::AskYesNoCancel)
        out.push_back(c.caption + "|" + c.line1 + "|" + c.line2);
    return out;
  }

  // ---- hooks that record their calls, in order
  std::vector<std::string> calls;
  void Note(std::string s) { calls.push_back(std::move(s)); }

  // The previews, drawn for real on the drawing sheets installed here: each repaint that ends a
  // regeneration is noted ("profile", "plan"; see PreviewSheets).
  std::unique_ptr<drawingtest::PreviewSheets> previews;
  void RecordViews() {
    previews.reset();  // the sheet installed before goes first
    previews = std::make_unique<drawingtest::PreviewSheets>(P(), std::initializer_list<int32_t>{1});
    previews->NoteRepaints([this](std::string s) { Note(std::move(s)); });
  }
  // The sheets' focus: "focus(cursor,field)".
  void RecordFocus() {
    P().Hooks.FocusField = [this](std::string_view cursor, int n) {
      Note("focus(" + std::string(cursor) + "," + std::to_string(n) + ")");
    };
  }

  // The computed values of every route row of a project, by profile and point name.
  using Levels = std::map<std::string, std::vector<std::string>>;
  Levels ReadLevels(int project) {
    namespace f = data::field;
    Cursor c("fxLevels");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    Levels out;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(f::Projekt).AsInteger() != project) continue;
      std::vector<std::string>& v = out[data::TDP::ProfileIdOfRow(c) + " " + c.Fields(f::ID).AsString() + " " +
                                        c.Fields(f::Pkt).AsString()];
      for (int n : {int(f::Mb), int(f::Odl), int(f::X), int(f::Y), int(f::Az), int(f::RTi), int(f::RTp), int(f::RN1),
                    int(f::RN2), int(f::RN3), int(f::RN4), f::OtherEnd(f::RN1), f::OtherEnd(f::RN2),
                    f::OtherEnd(f::RN3), f::OtherEnd(f::RN4)})
        v.push_back(c.Fields(n).IsNull() ? "-" : std::to_string(std::llround(c.Fields(n).AsFloat() * 1e6)));
    }
    return out;
  }
  // Every profile of the current project computed again, the previews' notes left as they were.
  void RecalculateWhole() {
    const std::vector<std::string> noted = calls;
    tables::Session::ActionScope action(P().Session);
    edit::RecalculateAllProfiles(P(), ui::Shell(), 0);
    calls = noted;
  }
  // What an edit left of the project's route is what every profile computed again gives.
  void ExpectAsWholeRecalculation(int project = 1) {
    const Levels left = ReadLevels(project);
    ASSERT_FALSE(left.empty());
    RecalculateWhole();
    const Levels whole = ReadLevels(project);
    ASSERT_EQ(left.size(), whole.size());
    for (const auto& [row, values] : whole) EXPECT_EQ(left.at(row), values) << row;
  }

  // A route row's field written as a file or a deferred run leaves it, with no recomputation: what
  // a later recalculation must pick up.
  void WriteUncomputed(const std::string& name, int n, const Value& value) {
    Cursor c("fxUncomputed");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    Busy busy(P());
    bool found = false;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Pkt).AsString() == name) {
        c.Edit();
        c.Fields(n).SetValue(value);
        c.Post();
        found = true;
      }
    ASSERT_TRUE(found) << name;
    for (Cursor* r : {&P().DM->Trasa, &P().DM->Wykopy, &P().DP->TrasaPom, &P().DP->TrasaAll}) RefreshWhenOpen(*r);
  }
  static void RefreshWhenOpen(Cursor& c) {
    if (c.Active()) c.Refresh();
  }

  // The route edit state of the entry's commit while it runs (null outside an entry), and the
  // state the last entry's commit ended with.
  const data::TRouteEdit* EntryEdit() const { return entering_; }
  const data::TRouteEdit& LastEntryEdit() const { return lastEntry_; }

  // No guard is left set after an edit, whatever way it ended.
  void ExpectNoGuardLeft() {
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }

 private:
  // Marks an entry's commit as the one running, and keeps its state when it ends, however.
  class Entering {
   public:
    Entering(RouteEditFixture& f, const data::TRouteEdit& edit) : f_(f), edit_(edit) { f_.entering_ = &edit; }
    ~Entering() {
      f_.lastEntry_ = edit_;
      f_.entering_ = nullptr;
    }
    Entering(const Entering&) = delete;
    Entering& operator=(const Entering&) = delete;

   private:
    RouteEditFixture& f_;
    const data::TRouteEdit& edit_;
  };
  const data::TRouteEdit* entering_ = nullptr;
  data::TRouteEdit lastEntry_;
};

}  // namespace datatest
