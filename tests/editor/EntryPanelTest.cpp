// The editor's entry panel texts over a computed route, and the confirmations written through the
// sink: a refusal's hint goes back to the dispatcher, and the picks the write moved are kept for
// the window.
#include <gtest/gtest.h>

#include <string>

#include "../compute/RouteFixture.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EntryConfirmSink.h"
#include "editor/EntryPanel.h"
#include "editor/EntryWrites.h"
#include "platform/tables/Cursor.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/HeadlessShell.h"

namespace {

namespace f = data::field;
using editor::TEditOperation;
using editor::TEditTable;

class EntryPanelTest : public computetest::RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}}},
                {"P2", 30, 40, "PZ", {{"N17", 101.0}, {"N35", std::string("tab2")}, {"N37", std::string("opis")}}},
                {"P3", 90, 40, "PZ", {{"N17", 102.0}}}},
               {{"t1", 20, "punkt", {{"N17", 100.4}}}});
    Select(1);
    EndTestAction();
    shell.ClearCalls();
  }
  // The main route cursor on the node named `name`.
  void OnNode(const std::string& name) {
    tables::Cursor& t = P().DM->Trasa;
    for (t.First(); !t.Eof(); t.Next())
      if (t.Fields(f::Pkt).AsString() == name) return;
    FAIL() << name;
  }
  static editor::TEditorState Editor(bool plan, TEditTable table, bool adding, TEditOperation op, int field = 0) {
    editor::TEditorState s;
    s.Plan = plan;
    s.On = true;
    s.Table = table;
    s.Adding = adding;
    s.Operation = op;
    s.DataField = field;
    return s;
  }
};

TEST_F(EntryPanelTest, CaptionsValuesAndTextToEditFollowTableAndOperation) {
  text::DecimalSeparator = ',';
  OnNode("P2");
  {
    // The segment's slope in per cent with the program's decimal mark.
    data::BusyScope busy(P());
    tables::Session::ActionScope action(P().Session);
    tables::Cursor& t = P().DM->Trasa;
    t.Edit();
    t.Fields(f::RN3).SetFloat(0.0125);
    t.Post();
  }
  editor::TRouteGrid grid;
  grid.Values[0] = "12,00";
  grid.Values[1] = "5,00";
  const editor::TItemGrid items;
  editor::TPicks picks;
  struct Case {
    editor::TEditorState e;
    const char* caption;
    const char* value;
    const char* edit;  // nullptr: no text to edit
    bool wide;
  } cases[] = {
      {Editor(false, TEditTable::Route, false, TEditOperation::Adjust), "Sp. =", "1,25%", nullptr, false},
      {Editor(true, TEditTable::Route, true, TEditOperation::None), "Odl = ", "12,00", nullptr, false},
      {Editor(false, TEditTable::Route, true, TEditOperation::None), "Odl = ", "5,00", nullptr, false},
      {Editor(true, TEditTable::Route, false, TEditOperation::Location), "Odl. =", "50,00", nullptr, false},
      {Editor(false, TEditTable::Route, false, TEditOperation::Data, 1), "Tab :", "tab2", "tab2", false},
      {Editor(false, TEditTable::Route, false, TEditOperation::Data, 0), "Ozn :", "P2", "P2", false},
      {Editor(true, TEditTable::Route, false, TEditOperation::Data, 4), "Opis1 :", nullptr, "opis", true},
      {Editor(true, TEditTable::Terrain, false, TEditOperation::Data, 4), "Tab :", nullptr, nullptr, false},
      // No object in the project: the caption without a value.
      {Editor(true, TEditTable::Fittings, false, TEditOperation::Location), "Odl =", "", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.e.TableIndex()));
    const editor::TEntryPanel panel = editor::RefreshEntryPanel(P(), c.e, picks, grid, items);
    EXPECT_EQ(panel.Caption, c.caption);
    if (c.value) EXPECT_EQ(panel.Value, c.value);
    if (c.edit) {
      ASSERT_TRUE(panel.EditText.has_value());
      EXPECT_EQ(*panel.EditText, c.edit);
    } else if (c.e.Table == TEditTable::Route) {
      EXPECT_FALSE(panel.EditText.has_value());
    }
    EXPECT_EQ(panel.Wide, c.wide);
  }
  text::DecimalSeparator = '.';
}

TEST_F(EntryPanelTest, TheSinkWritesRefusesAndKeepsThePicksTheWriteMoved) {
  text::DecimalSeparator = '.';
  editor::TEntryConfirmSink sink(P());
  OnNode("P2");
  editor::TPicks picks;
  picks.PickedRouteNr = static_cast<int32_t>(P().DM->Trasa.Fields(f::Nr).AsInteger());
  const editor::TEditorState data = Editor(true, TEditTable::Route, false, TEditOperation::Data, 1);

  editor::TConfirmResult r = sink.ConfirmRoute(data, picks, {}, "nowy");
  EXPECT_TRUE(r.Written);
  EXPECT_FALSE(r.Refusal.has_value());
  OnNode("P2");
  EXPECT_EQ(P().DM->Trasa.Fields(f::Dw).AsString(), "nowy");
  editor::TEntryConfirmSink::TLast last = sink.Take();
  EXPECT_TRUE(last.Ran);
  EXPECT_TRUE(last.RouteGrid.has_value());
  EXPECT_FALSE(sink.Take().Ran) << "handed over once";

  // A distance that is no number: the hint goes back, nothing is written, no box.
  const editor::TEditorState add = Editor(true, TEditTable::Route, true, TEditOperation::None);
  editor::TRouteGrid grid;
  grid.Values[1] = "120";
  grid.Values[2] = "40";
  r = sink.ConfirmRoute(add, picks, grid, "12a");
  EXPECT_FALSE(r.Written);
  ASSERT_TRUE(r.Refusal.has_value());
  EXPECT_EQ(*r.Refusal, editor::NotANumberHint("12a"));
  // Added after the last node: the picks stand after it, as the write left them.
  picks.PickAfterLastRow = true;
  r = sink.ConfirmRoute(add, picks, grid, "");
  EXPECT_TRUE(r.Written);
  last = sink.Take();
  EXPECT_TRUE(last.Picks.PickAfterLastRow);
  EXPECT_NE(last.Picks.PickedRouteNr, picks.PickedRouteNr) << "the added node is the picked one now";
}

}  // namespace
