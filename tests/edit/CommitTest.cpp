// One edit, one notice: what an action changes for the windows is gathered and told once when the
// outermost action ends (at once outside one), and a committed cell carries its field's text before
// and after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "../support/ChangesHeard.h"
#include "data/MainCursorSet.h"
#include "data/RouteEditState.h"
#include "edit/FieldEdit.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
namespace field = data::field;

class CommitTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N18", 95.0}});
    auto node = [](double mb, const char* name) {
      return RouteRowSpec{mb, "PZ", {{"N11", Text(name)}, {"N15", mb}, {"N16", 0.0}, {"N17", 101.3}}};
    };
    AddRoute(1, 1, 0, 0, {node(0, "S1"), node(50, "S2"), node(100, "S3")});
    Select(1);
    OnRouteSheet();
    RecalculateWhole();
  }
};

TEST_F(CommitTest, ChangesAreToldOnceWhenTheOutermostActionEnds) {
  const data::TChanges captions{.Captions = true}, panels{.NodePanels = true};
  struct Case {
    const char* what;
    int depth;                             // actions open around the changes
    std::vector<data::TChanges> changes;   // made inside them
    std::vector<int> toldAfterEach;        // notices heard after each change
    int toldAtEnd;                         // notices heard when the actions have ended
  } cases[] = {
      {"no action: each change at once", 0, {captions, panels}, {1, 2}, 2},
      {"one action: once at its end", 1, {captions, panels, captions}, {0, 0, 0}, 1},
      {"nested actions: once at the outermost end", 3, {captions, panels}, {0, 0}, 1},
      {"an action that changed nothing tells nothing", 2, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ChangesHeard heard(P());
    {
      std::vector<std::unique_ptr<tables::Session::ActionScope>> actions;
      for (int i = 0; i < c.depth; ++i) actions.push_back(std::make_unique<tables::Session::ActionScope>(P().Session));
      for (size_t i = 0; i < c.changes.size(); ++i) {
        P().Changed(c.changes[i]);
        EXPECT_EQ(static_cast<int>(heard.Told.size()), c.toldAfterEach[i]);
      }
      while (!actions.empty()) actions.pop_back();
    }
    ASSERT_EQ(static_cast<int>(heard.Told.size()), c.toldAtEnd);
    if (c.depth > 0 && c.toldAtEnd == 1) {
      EXPECT_TRUE(heard.Told[0].Captions);
      EXPECT_TRUE(heard.Told[0].NodePanels) << "the notice names everything the action changed";
    }
  }
}

TEST_F(CommitTest, ATypedDistanceIsOneCommitAndOneNoticeAfterIt) {
  ASSERT_TRUE(RowNamed(Route(), "S2"));
  std::vector<std::string> heardDuring;  // what a window sees when it is told
  bool commitOpen = false;
  testsupport::ChangesHeard heard(P(), [&](const data::TChanges&) {
    heardDuring.push_back(commitOpen ? "inside the commit" : "after the commit");
  });
  {
    tables::Session::ActionScope grid(P().Session);  // the grid's command
    {
      edit::TCommit commit(P(), ui::Shell(), {field::Odl, 0, 1});
      commitOpen = true;
      edit::WriteInCommit(commit, Route(), [&](tables::Cursor& row) { row.Fields(field::Odl).SetString("60"); });
      EXPECT_EQ(commit.Route().Origin.ChangedField, field::Odl) << "the edit knows its field";
    }
    commitOpen = false;
    if (Route().State() != tables::DataSetState::Browse) Route().Post();
    EXPECT_TRUE(heard.Told.empty()) << "nothing is told while the grid's action is open";
  }
  ASSERT_EQ(heard.Told.size(), 1u) << "one edit, one notice";
  EXPECT_TRUE(heard.Told[0].NodePanels) << "the edit panels follow the edited node";
  EXPECT_TRUE(heard.Told[0].RouteReport) << "the route-change report was emptied";
  EXPECT_EQ(heardDuring, std::vector<std::string>{"after the commit"});
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_DOUBLE_EQ(Route().Fields(field::Mb).AsFloat(), 110.0) << "the edit was computed";
}

TEST_F(CommitTest, TheWritesEventsKnowWhatTheFieldHeld) {
  ASSERT_TRUE(RowNamed(Route(), "S2"));
  const std::string before = Route().Fields(field::Pkt).AsString();
  ASSERT_EQ(before, "S2");
  std::string oldValue;
  {
    edit::TCommit outer(P(), ui::Shell(), {field::Pkt, 0, 1});
    {
      edit::TCommit inner(outer, {field::Pkt, 0, 1});
      inner.SetOldValue(Route().Fields(field::Pkt).AsString());
      edit::WriteInCommit(inner, Route(), [&](tables::Cursor& row) { row.Fields(field::Pkt).SetString("S2a"); });
      // The inner commit works on the outer one's route edit.
      ASSERT_EQ(&inner.Route(), &outer.Route());
    }
    oldValue = outer.Route().Origin.Pkt;
    if (Route().State() != tables::DataSetState::Browse) Route().Post();
  }
  EXPECT_EQ(oldValue, "S2") << "the write's handlers know what the field held";
  ASSERT_TRUE(RowNamed(Route(), "S2a")) << "the name was taken";
}

// The route edit's own state (edited node, the profile's last key, flags) lives in the commit: the
// edit's steps read it while it runs, and it ends with the commit.
TEST_F(CommitTest, TheEditsOwnStateLivesInItsCommit) {
  struct Case {
    const char* node;
    const char* distance;
    int32_t editedKey;
    int32_t lastKey;  // before the edit moved it
  } cases[] = {
      {"S3", "60", 10000, 10000},  // the last node: 100 -> 110
      {"S2", "40", 5000, 11000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    ASSERT_TRUE(RowNamed(Route(), c.node));
    data::TRouteEdit during;
    {
      edit::TCommit commit(P(), ui::Shell(), {field::Odl, 0, 1});
      edit::WriteInCommit(commit, Route(), [&](tables::Cursor& row) {
        row.Fields(field::Odl).SetString(c.distance);  // the edit runs on the field's change
      });
      during = commit.Route();
    }
    if (Route().State() != tables::DataSetState::Browse) Route().Post();
    EXPECT_EQ(during.EditedNodeKey, c.editedKey);
    EXPECT_EQ(during.RouteLastKey, c.lastKey);
    edit::TCommit next(P(), ui::Shell(), {field::Odl, 0, 1});
    EXPECT_EQ(next.Route().EditedNodeKey, 0) << "the state went with the commit";
  }
}

// A commit's write reports to the shell its opener gave; a write with no commit (code writing the
// table) to the one the edit road was installed with. Either way a refused value is undone and a
// kept one recomputed.
TEST_F(CommitTest, AWriteReportsToItsCommitsShellOrWithoutOneToTheInstalledShell) {
  struct Case {
    const char* what;
    bool commit;
    const char* distance;
    bool refused;
    double s3;  // S3's chainage after the write
  } cases[] = {
      {"a cell's commit, refused", true, "-5", true, 100},
      {"no commit, refused", false, "-5", true, 100},
      {"no commit, kept", false, "60", false, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::HeadlessShell opener;  // the sheet's, other than the installed one
    shell.ClearCalls();
    ASSERT_TRUE(RowNamed(Route(), "S2"));
    auto write = [&](tables::Cursor& row) { row.Fields(field::Odl).SetString(c.distance); };
    bool refused = false;
    try {
      if (c.commit) {
        edit::EditRouteCell(P(), opener, {field::Odl, 0, 1}, write);
      } else {
        Route().Edit();
        write(Route());
      }
    } catch (const tables::SilentAbort&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused);
    if (refused) EXPECT_DOUBLE_EQ(Route().Fields(field::Odl).AsFloat(), 50.0) << "the refused value was undone";
    if (Route().State() != tables::DataSetState::Browse) refused ? Route().Cancel() : Route().Post();
    auto boxes = [](const ui::HeadlessShell& s) {
      int n = 0;
      for (const ui::ShellCall& call : s.Calls()) n += call.kind == ui::ShellCall::Kind::MessageBox ? 1 : 0;
      return n;
    };
    EXPECT_EQ(boxes(opener), c.refused && c.commit ? 1 : 0);
    EXPECT_EQ(boxes(shell), c.refused && !c.commit ? 1 : 0);
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    EXPECT_DOUBLE_EQ(Route().Fields(field::Mb).AsFloat(), c.s3);
  }
}

// Which state an edit keeps for a later command, and which ends with its commit. An inner commit
// (a key command's cell inside its commit) works on the outer one's; code that runs with no commit
// (a recalculation) has a state of its own.
TEST_F(CommitTest, WhatOutlivesTheCommit) {
  data::Program& p = P();
  struct Case {
    const char* what;
    std::function<void(data::TRouteEdit&)> set;
    std::function<bool(const data::TRouteEdit&)> isSet;
    bool survives;
  } cases[] = {
      {"edited node", [](data::TRouteEdit& e) { e.EditedNodeKey = 7; }, [](const data::TRouteEdit& e) { return e.EditedNodeKey == 7; },
       false},
      {"last key", [](data::TRouteEdit& e) { e.RouteLastKey = 7; }, [](const data::TRouteEdit& e) { return e.RouteLastKey == 7; },
       false},
      {"mismatched first segment", [](data::TRouteEdit& e) { e.FirstSegmentMismatch = 1; },
       [](const data::TRouteEdit& e) { return e.FirstSegmentMismatch == 1; }, false},
      {"relocated items", [](data::TRouteEdit& e) { e.RelocatedTerrainCount = 2; },
       [](const data::TRouteEdit& e) { return e.RelocatedTerrainCount == 2; }, false},
      {"recalculation flags", [](data::TRouteEdit& e) { e.Recalc.LevelChanged = 1; },
       [](const data::TRouteEdit& e) { return e.Recalc.LevelChanged == 1; }, false},
      {"inserted row at the end", [&](data::TRouteEdit&) { p.CarryOver.AppendAtEnd = 1; },
       [&](const data::TRouteEdit&) { return p.CarryOver.AppendAtEnd == 1; }, true},
      {"neighbours of an inserted row", [&](data::TRouteEdit&) { p.CarryOver.RouteSlots[0].Pkt = "X"; },
       [&](const data::TRouteEdit&) { return p.CarryOver.RouteSlots[0].Pkt == "X"; }, true},
      {"object anchor", [&](data::TRouteEdit&) { p.CarryOver.LastObjectAnchor = "P2"; },
       [&](const data::TRouteEdit&) { return p.CarryOver.LastObjectAnchor == "P2"; }, true},
      {"length change under way (for the error hook)", [&](data::TRouteEdit&) { p.CarryOver.RouteChangeInProgress = true; },
       [&](const data::TRouteEdit&) { return p.CarryOver.RouteChangeInProgress; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      edit::TCommit outer(p, ui::Shell(), {field::Odl, 0, 1});
      c.set(outer.Route());
      {
        edit::TCommit inner(outer, {field::Pkt, 0, 1});
        EXPECT_TRUE(c.isSet(inner.Route())) << "shared with the outer commit";
      }
      EXPECT_TRUE(c.isSet(outer.Route()));
      EXPECT_EQ(c.isSet(data::TRouteEdit{}), c.survives) << "a recalculation's own state";
    }
    {
      edit::TCommit next(p, ui::Shell(), {field::Odl, 0, 1});
      EXPECT_EQ(c.isSet(next.Route()), c.survives) << "the next edit";
    }
  }
  p.CarryOver = {};
}

}  // namespace
