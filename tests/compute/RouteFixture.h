#pragma once
// A profile whose route is given as plan coordinates: its rows carry consistent chainages, keys,
// lengths, directions, deflections and segment starts, as the computation leaves them; terrain
// points and objects lie on it keyed to their segments. Both cursor sets stand on the profile, and
// helpers drive a node edit the way the route table and the dispatcher hand it over (the snapshot,
// the post through the main cursor, the edit state), so that the geometry operations are called as
// in the program. Every row carries a tag in Opis1 (N39) by which the tests find it; an object's
// tag is in OOpis2 (N75) as well, since a crossing's description empties its Opis1.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/TableLayouts.h"
#include "data/RouteEditState.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

namespace computetest {

class RouteFixture : public ComputeRowsFixture {
 protected:
  // A test is one user action and one route edit, as an edit is in the program: its changes
  // commit together at the end instead of one flush per post, and the edit's state (edited node,
  // flags: Edit()) lives until then.
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    action_ = std::make_unique<tables::Session::ActionScope>(P().Session);
  }
  void TearDown() override {
    action_.reset();
    ComputeRowsFixture::TearDown();
  }
  // A test that drives the user's own edits ends the fixture's action first: each edit is an
  // action of its own.
  void EndTestAction() {
    edit_ = {};
    action_.reset();
  }

  struct Node {
    std::string name;
    double x, y;
    std::string kind = "PZ";
    Values extra = {};
  };
  struct Item {
    std::string tag;
    double mb;
    std::string kind = "punkt";  // a terrain point; any other kind goes to the object table
    Values extra = {};
  };

  static int64_t Key(double mb) { return std::llround(mb * 100); }
  static double Direction(double dx, double dy) {
    double az = std::atan2(dy, dx) * 180 / M_PI;
    return az < 0 ? az + 360 : az;
  }

  // The route of a profile from its nodes' coordinates; items keyed to the segment their chainage
  // falls in (PZ = ODC = the key of the segment's start; beyond the last node, the last node's).
  void AddRouteAt(int project, int k, int b, int t, const std::vector<Node>& nodes, const std::vector<Item>& items = {}) {
    std::vector<double> mbs;
    double mb = 0, prevAz = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = nodes[i];
      double odl = 0, az = 0, kt = 0, ox = n.x, oy = n.y;
      if (i > 0) {
        ox = nodes[i - 1].x;
        oy = nodes[i - 1].y;
        odl = std::hypot(n.x - ox, n.y - oy);
        az = Direction(n.x - ox, n.y - oy);
        kt = i > 1 ? az - prevAz : 0;
        if (kt > 180) kt -= 360;
        if (kt <= -180) kt += 360;
        mb += odl;
      } else if (nodes.size() > 1) {
        az = Direction(nodes[1].x - n.x, nodes[1].y - n.y);
      }
      mbs.push_back(mb);
      prevAz = az;
      Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(t)},
               {"N4", int64_t(i == 0 ? 0 : 1)}, {"N5", int64_t(i == 0 ? 0 : 1)}, {"N6", Key(mb)},
               {"N7", i == 0 ? int64_t(0) : Key(mbs[i - 1])}, {"N8", mb}, {"N9", n.kind}, {"N11", n.name},
               {"N12", odl}, {"N13", kt}, {"N14", az}, {"N15", n.x}, {"N16", n.y}, {"N50", ox}, {"N51", oy},
               {"N42", int64_t(0)}, {"N39", n.name}};
      if (i > 0) v.push_back({"N46", nodes[i - 1].name});
      v.insert(v.end(), n.extra.begin(), n.extra.end());
      Append("Baza3.db", v);
    }
    for (const Item& it : items) {
      size_t e = 0;
      while (e < mbs.size() && Key(mbs[e]) <= Key(it.mb)) ++e;
      const bool beyond = e == mbs.size();
      const size_t start = beyond ? mbs.size() - 1 : e - 1;
      Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(t)},
               {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", Key(mbs[start])}, {"N7", Key(mbs[start])},
               {"N8", it.mb}, {"N9", it.kind}, {"N11", it.tag}, {"N12", it.mb - mbs[start]}, {"N39", it.tag}};
      if (it.kind != "punkt") v.push_back({"N75", it.tag});
      v.insert(v.end(), it.extra.begin(), it.extra.end());
      Append(it.kind == "punkt" ? "Baza3.db" : "Baza4.db", v);
    }
  }

  // Both sets on the profile, the main set as the user selects it.
  void Select(int project, int k = 1, int b = 0, int t = 0) {
    Position(project, k, b, t);
    data::SelectProfile(k, b, t);
    P().DM->Trasa.First();
  }

  data::TDP& DP() { return *P().DP; }
  tables::Cursor& Route() { return P().DM->Trasa; }

  // A row's tag: OOpis2's where it has one, else Opis1's.
  static std::string TagOf(tables::Cursor& c) {
    const std::string other = c.FieldByName("N75").AsString();
    return other.empty() ? c.FieldByName("N39").AsString() : other;
  }

  // A scratch cursor on the row tagged `tag` of the route table (or the object table).
  struct RowView {
    tables::Cursor c{"fxRow"};
    bool found = false;
    double Num(const char* field) {
      tables::Field& f = c.FieldByName(field);
      return f.IsNull() ? NAN : f.AsFloat();
    }
    int64_t Int(const char* field) { return c.FieldByName(field).AsInteger(); }
    std::string Text(const char* field) { return c.FieldByName(field).AsString(); }
  };
  std::unique_ptr<RowView> Row(const std::string& tag, const char* table = "Baza3.db") {
    auto v = std::make_unique<RowView>();
    v->c.SetTable(P().WorkDb(), table);
    const data::TableLayout& layout = data::TableLayoutOf(table);
    for (size_t i = 0; i < layout.meaningNames.size(); ++i)
      if (!layout.meaningNames[i].empty() && layout.meaningNames[i] != layout.schema.fields[i].name)
        v->c.AddFieldAlias(layout.meaningNames[i], static_cast<int>(i));
    v->c.Open();
    for (v->c.First(); !v->c.Eof(); v->c.Next())
      if (TagOf(v->c) == tag) {
        v->found = true;
        break;
      }
    EXPECT_TRUE(v->found) << tag;
    return v;
  }
  std::unique_ptr<RowView> Object(const std::string& tag) { return Row(tag, "Baza4.db"); }

  // The tags of the profile's rows in key order (TrasaAll).
  std::vector<std::string> RouteOrder() {
    std::vector<std::string> out;
    tables::Cursor& all = DP().TrasaAll;
    all.Refresh();
    for (all.First(); !all.Eof(); all.Next()) out.push_back(all.FieldByName("N39").AsString());
    return out;
  }

  // TrasaPom on the node tagged `tag`.
  void AtNode(const std::string& tag) {
    tables::Cursor& n = DP().TrasaPom;
    for (n.First(); !n.Eof(); n.Next())
      if (n.FieldByName("N39").AsString() == tag) return;
    ADD_FAILURE() << "no node " << tag;
  }

  // What the route table's before-edit guard and the dispatcher do before a node's geometry is
  // recomputed: the snapshot of the node (slot 1) and of the node before it (slot 0), the edit of
  // one field through the main cursor, the profile linked, and the edit state (last key, edited
  // key, whether the node is the last one). TrasaPom ends on the node.
  void EditNode(const std::string& tag, int field, const tables::Value& value) {
    data::Program& p = P();
    p.BusyFlag = true;
    AtNode(tag);
    p.DM->SnapshotRoutePoint(1);
    tables::Cursor& route = Route();
    for (route.First(); !route.Eof(); route.Next())
      if (route.FieldByName("N39").AsString() == tag) break;
    route.Edit();
    route.Fields(field).SetValue(value);
    route.Post();
    compute::LinkRouteSegments(P());
    tables::Cursor& n = DP().TrasaPom;
    n.Last();
    edit_.RouteLastKey = n.Fields(data::field::PZ).AsInteger();
    AtNode(tag);
    edit_.EditedNodeKey = n.Fields(data::field::PZ).AsInteger();
    edit_.EditedIsLast = edit_.EditedNodeKey == edit_.RouteLastKey;
  }

  // The state of the test's route edit, handed to the steps it calls.
  data::TRouteEdit& Edit() { return edit_; }

 private:
  std::unique_ptr<tables::Session::ActionScope> action_;
  data::TRouteEdit edit_;
};

}  // namespace computetest
