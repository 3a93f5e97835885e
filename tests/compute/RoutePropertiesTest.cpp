// Properties of a profile's route over random profiles, entered and edited as a user does through
// the main cursors, with the real computation installed: the geometry adds up, levels, drops and
// slopes agree with each other, computed slopes keep to the corridor, every item is keyed to its
// segment, and after random edits the tables are what a recalculation from scratch gives, which
// a second recalculation leaves byte for byte. Each case leaves its tables under
// test-output/compute/<case>/ as the program keeps them after a checkpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "RandomRoute.h"
#include "edit/EditDispatcher.h"
#include "compute/RouteLevels.h"
#include "compute/SlopeCorridor.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/TableLayouts.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
namespace field = data::field;
namespace derived = data::derived;
using computetest::ProfileRecipe;
using computetest::RouteSettings;
using computetest::Rng;
using datatest::Text;
using datatest::Values;
using tables::Cursor;
using tables::Value;

constexpr int kORTi = field::OtherEnd(field::RTi), kORTp = field::OtherEnd(field::RTp);
constexpr int kOOdl = field::OtherEnd(field::Odl);
constexpr int kEntry[4] = {62, 63, 64, 65};  // ORC1..ORC4

// A route row as the checks read it.
struct Row {
  std::vector<std::string> values;  // every field as text, N0 left out
  bool node = false, first = false;
  int64_t pz = 0, odc = 0;
  double mb = 0, odl = 0, x = 0, y = 0, ox = 0, oy = 0, freeLength = 0, pipe = 0;
  std::optional<double> rn1, rn2, rn3, rn4;
  std::string name, entries[4];
};

std::optional<double> Stored(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class RoutePropertiesTest : public datatest::RouteEditFixture {
 protected:
  void TearDown() override {
    batch_.reset();
    RouteEditFixture::TearDown();
  }

  // The entry of a profile and its edits commit as one action: the tables are the same, and the
  // tests do not wait for a journal flush after every entry. Each entry still opens its own
  // action inside it, as the program does.
  void StartBatch() { batch_ = std::make_unique<tables::Session::ActionScope>(P().Session); }
  void EndBatch() { batch_.reset(); }
  // No guard left set after an entry, the batch's action aside.
  void ExpectNoGuard() {
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(Segments().State(), tables::DataSetState::Browse);
    EXPECT_EQ(P().Session.ActionDepth(), batch_ ? 1 : 0);
  }

  // ---- entering a profile as a user does

  void Build(const ProfileRecipe& recipe) {
    recipe_ = recipe;
    StartBatch();
    const RouteSettings& s = recipe.Settings;
    Values project{{"N7", int64_t(s.Pressure ? 1 : 0)}, {"N13", double(s.AxisLevels ? 1 : 0)},
                   {"N14", double(s.Rounded ? 1 : 0)}, {"N34", Text(s.Pipe)}};
    Values profile{{"N32", Text(s.FromEnd ? "K" : "P")}};
    for (int i = 0; i < 4; ++i) {
      project.push_back({"N" + std::to_string(27 + i), Text(s.ProjectLimits[i])});
      profile.push_back({"N" + std::to_string(27 + i), Text(s.ProfileLimits[i])});
    }
    AddProject(1, project);
    AddProfile(1, 1, 0, 0, profile);
    // The profile's first point, as a new profile gets it.
    Append("Baza3.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                        {"N4", int64_t(0)}, {"N5", int64_t(0)}, {"N6", int64_t(0)}, {"N7", int64_t(0)},
                        {"N8", 0.0}, {"N9", Text("PZ")}, {"N11", Text("S1")}, {"N15", recipe.StartX},
                        {"N16", recipe.StartY}});
    int32_t& word = P().DrawingConfig->OptionWords[11];
    word = s.RoundSlopes ? (word | 0x800) : (word & ~0x800);
    Select(1);
    OnRouteSheet();
    SetRouteModel(s.Spatial ? 1 : 0);
    // Every question is answered yes (a node deleted, items moved with the route).
    shell.SetDefaultExit(ui::BoxExit::Button1);

    // The existing terrain at the start, the design terrain where the user enters it.
    EnterAt("S1", kORTi, recipe.StartTerrain);
    for (const computetest::NodeRecipe& n : recipe.Nodes) {
      const std::string name = AppendNode(n.Distance);
      if (s.Spatial) {
        EnterAt(name, field::X, n.X);
        EnterAt(name, field::Y, n.Y);
      } else if (n.Angle != 0) {
        EnterAt(name, field::Kt, n.Angle);
      }
      if (!n.ExistingTerrain.empty()) EnterAt(name, kORTi, std::stod(Dotted(n.ExistingTerrain)));
      if (!n.DesignTerrain.empty()) EnterAt(name, kORTp, std::stod(Dotted(n.DesignTerrain)));
      if (!n.Type.empty()) EnterAt(name, field::Typ, Text(n.Type));
      for (int k = 0; k < 4; ++k)
        if (!n.Entries[k].empty()) EnterAt(name, kEntry[k], Text(n.Entries[k]));
    }
    AddItems();
  }

  static std::string Dotted(std::string s) {
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
  }

  void EnterAt(const std::string& name, int n, const Value& v) {
    ASSERT_TRUE(RowNamed(Route(), name)) << name;
    Enter(Route(), n, v);
    ExpectNoGuard();
  }

  // The Down key on the last node and a distance typed into the new row; the new node's name.
  std::string AppendNode(double distance) {
    Cursor& t = Route();
    t.Last();
    P().Controls.SetChecked(ctl::FormTrasa.MovedDown, true);
    if (!StartInsert(t)) {
      ADD_FAILURE() << "append refused";
      return {};
    }
    TypeDistance(distance);
    t.Last();
    return t.Fields(field::Pkt).AsString();
  }
  // A node inserted before `before`, at `distance` from the node before it, and named: only a
  // new last node gets a name of its own.
  void InsertNode(const std::string& before, double distance, const std::string& name) {
    ASSERT_TRUE(RowNamed(Route(), before));
    P().Controls.SetChecked(ctl::FormTrasa.MovedDown, false);
    if (!StartInsert(Route())) return;
    TypeDistance(distance);
    Cursor& t = Route();
    for (t.First(); !t.Eof(); t.Next())
      if (t.Fields(field::Pkt).AsString().empty()) {
        Enter(t, field::Pkt, Text(name));
        break;
      }
    ExpectNoGuard();
  }
  void TypeDistance(double distance) {
    Cursor& t = Route();
    try {
      t.Fields(field::Odl).SetFloat(distance);
      if (t.State() != tables::DataSetState::Browse) t.Post();
    } catch (const tables::SilentAbort&) {
      if (t.State() != tables::DataSetState::Browse) t.Cancel();
    }
    ExpectNoGuard();
  }

  // Terrain points and objects along the route, keyed as the program keys them: to the node that
  // starts their segment. The next recalculation places them.
  void AddItems() {
    std::vector<Row> nodes = Nodes(1);
    int tag = 0;
    for (const computetest::ItemRecipe& it : recipe_.Items) {
      if (nodes.size() < 2 || it.Mb >= nodes.back().mb) continue;
      const Row* start = &nodes.front();
      for (const Row& n : nodes)
        if (n.mb <= it.Mb) start = &n;
      const std::string name = (it.Object ? "o" : "t") + std::to_string(++tag);
      Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
               {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", start->pz}, {"N7", start->pz},
               {"N8", it.Mb}, {"N9", Text(it.Object ? "uzbr" : "punkt")}, {"N11", Text(name)},
               {"N12", it.Mb - start->pz / 100.0}, {"N39", Text(name)}};
      if (!it.Object) {
        v.push_back({"N53", it.Terrain});
        v.push_back({"N18", it.Terrain});
      }
      Append(it.Object ? "Baza4.db" : "Baza3.db", v);
    }
    if (!recipe_.Items.empty()) EnterAt("S1", kORTi, recipe_.StartTerrain);  // places them
  }

  // ---- random edits

  std::string RandomNode(Rng& r, bool orFirst) {
    std::vector<Row> nodes = Nodes(1);
    const size_t from = orFirst ? 0 : 1;
    if (nodes.size() <= from) return {};
    return nodes[from + r.Below(static_cast<int>(nodes.size() - from))].name;
  }

// In a function that says what it did: the node must still be there.
#define ASSERT_NODE_EXISTS(name) \
  if (!RowNamed(Route(), name)) return "missing " + (name)

  // One edit of the sequence; what it was, for the failure message.
  std::string RandomEdit(Rng& r, int serial) {
    const int what = r.Below(12);
    const std::string node = RandomNode(r, what >= 4 && what <= 6);
    if (node.empty()) return "none";
    const double terrain = recipe_.StartTerrain + r.Uniform(-2, 2);
    switch (what) {
      case 0: {
        const double d = std::round(r.Uniform(5, 80) * 100) / 100;
        EnterAt(node, field::Odl, d);
        return node + " odl " + std::to_string(d);
      }
      case 1: {
        const double a = std::round(r.Uniform(-90, 90) * 10) / 10;
        EnterAt(node, field::Kt, a);
        return node + " kt " + std::to_string(a);
      }
      case 2:
      case 3: {
        ASSERT_NODE_EXISTS(node);
        const int n = what == 2 ? field::X : field::Y;
        const double v = std::round((Number(node, n) + r.Uniform(-15, 15)) * 100) / 100;
        EnterAt(node, n, v);
        return node + (what == 2 ? " x " : " y ") + std::to_string(v);
      }
      case 4: {
        const std::string name = "R" + std::to_string(serial);
        EnterAt(node, field::Pkt, Text(name));
        return node + " name " + name;
      }
      case 5: {
        const char* type = r.Chance(0.5) ? "STUDNIA" : "";
        EnterAt(node, field::Typ, Text(type));
        return node + " typ '" + type + "'";
      }
      case 6: {
        const double t = std::round(terrain * 100) / 100;
        const bool existing = r.Chance(0.4);
        EnterAt(node, existing ? kORTi : kORTp, t);
        return node + (existing ? " ti " : " tp ") + std::to_string(t);
      }
      case 7: {
        const int k = r.Below(4);
        const std::string v = r.Chance(0.25) ? "" : computetest::RandomEntry(r, k, terrain);
        EnterAt(node, kEntry[k], Text(v));
        return node + " ORC" + std::to_string(k + 1) + " '" + v + "'";
      }
      case 8: {
        const double d = std::round(r.Uniform(1, 30) * 100) / 100;
        InsertNode(node, d, "I" + std::to_string(serial));
        return "insert before " + node + " at " + std::to_string(d);
      }
      case 9: {
        const double d = std::round(r.Uniform(5, 60) * 100) / 100;
        AppendNode(d);
        return "append " + std::to_string(d);
      }
      case 10: {
        if (Nodes(1).size() <= 3) return "none";
        ASSERT_NODE_EXISTS(node);
        Remove(Route());
        ExpectNoGuard();
        return "delete " + node;
      }
      default: {
        // A terrain point's level.
        Route().SetFiltered(false);
        std::vector<std::string> points;
        for (Route().First(); !Route().Eof(); Route().Next())
          if (Route().Fields(field::ID).AsString() == "punkt") points.push_back(Route().Fields(field::Pkt).AsString());
        std::string edited = "none";
        if (!points.empty()) {
          edited = points[r.Below(static_cast<int>(points.size()))];
          const double t = std::round(terrain * 100) / 100;
          ASSERT_NODE_EXISTS(edited);
          Enter(Route(), kORTp, t);
          ExpectNoGuard();
          edited = "terrain point " + edited + " " + std::to_string(t);
        }
        Route().SetFiltered(true);
        return edited;
      }
    }
  }

  double Number(const std::string& name, int n) { return datatest::Num(RouteValue(name, n)); }

  // ---- reading the tables

  std::vector<Row> Rows(int project, const char* table) {
    Cursor c("fxProps");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    std::vector<Row> out;
    for (c.First(); !c.Eof(); c.Next()) {
      if (c.Fields(field::Projekt).AsInteger() != project) continue;
      Row r;
      // The project number and the row number differ between copies of a project.
      for (int i = 1; i < c.FieldCount(); ++i)
        r.values.push_back(i == field::Nr ? std::string() : c.Fields(i).AsString());
      const std::string id = c.Fields(field::ID).AsString();
      r.node = id == "PZ" || id == "PW";
      r.first = c.Fields(field::Obiekt).AsInteger() <= 0;
      r.pz = c.Fields(field::PZ).AsInteger();
      r.odc = c.Fields(field::ODC).AsInteger();
      r.mb = c.Fields(field::Mb).AsFloat();
      r.odl = c.Fields(field::Odl).AsFloat();
      r.x = c.Fields(field::X).AsFloat();
      r.y = c.Fields(field::Y).AsFloat();
      r.name = c.Fields(field::Pkt).AsString();
      r.rn1 = Stored(c.Fields(field::RN1));
      r.rn2 = Stored(c.Fields(field::RN2));
      r.rn3 = Stored(c.Fields(field::RN3));
      r.rn4 = Stored(c.Fields(field::RN4));
      if (std::string_view(table) == "Baza3.db") {
        r.ox = c.Fields(field::OtherEnd(field::X)).AsFloat();
        r.oy = c.Fields(field::OtherEnd(field::Y)).AsFloat();
        r.freeLength = c.Fields(kOOdl).AsFloat();
        r.pipe = c.Fields(derived::OtherEnd(derived::Dn)).AsFloat();
        for (int k = 0; k < 4; ++k) r.entries[k] = Trim(c.Fields(kEntry[k]).AsString());
      }
      out.push_back(std::move(r));
    }
    return out;
  }
  std::vector<Row> Nodes(int project) {
    std::vector<Row> all = Rows(project, "Baza3.db"), out;
    for (Row& r : all)
      if (r.node) out.push_back(std::move(r));
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.pz < b.pz; });
    return out;
  }

  // ---- the properties

  void CheckGeometry(int project) {
    SCOPED_TRACE("geometry");
    const std::vector<Row> nodes = Nodes(project);
    ASSERT_FALSE(nodes.empty());
    EXPECT_TRUE(nodes[0].first);
    EXPECT_NEAR(nodes[0].mb, 0, 1e-9);
    for (size_t i = 1; i < nodes.size(); ++i) {
      const Row &a = nodes[i - 1], &b = nodes[i];
      SCOPED_TRACE(b.name);
      EXPECT_NEAR(b.odl, std::hypot(b.x - a.x, b.y - a.y), 0.0005);
      EXPECT_NEAR(b.ox, a.x, 1e-6);
      EXPECT_NEAR(b.oy, a.y, 1e-6);
      EXPECT_NEAR(b.mb, a.mb + b.odl, 0.0005);
      EXPECT_LE(std::fabs(b.pz - b.mb * 100), 0.5 + 1e-6);  // to the nearest, halves to even
      EXPECT_EQ(b.odc, a.pz) << std::setprecision(17) << "chainages " << a.mb << " " << b.mb << " length " << b.odl;
    }
  }

  // Level differences and drops agree within the stored rounding; computed slopes keep to the
  // corridor.
  void CheckLevels(int project) {
    SCOPED_TRACE("levels");
    const std::vector<Row> nodes = Nodes(project);
    const RouteSettings& s = recipe_.Settings;
    const double rounding = s.Rounded ? 0.0101 : 1e-6;
    compute::LimitTexts own, inherited;
    std::string* o[4] = {&own.MinSlope, &own.MaxSlope, &own.MinCover, &own.MaxDepth};
    std::string* in[4] = {&inherited.MinSlope, &inherited.MaxSlope, &inherited.MinCover, &inherited.MaxDepth};
    for (int i = 0; i < 4; ++i) {
      *o[i] = s.ProfileLimits[i];
      *in[i] = s.ProjectLimits[i];
    }
    const compute::SlopeLimits limits = compute::SlopeLimitsOf(own, inherited);
    for (size_t i = 1; i < nodes.size(); ++i) {
      const Row &a = nodes[i - 1], &b = nodes[i];
      SCOPED_TRACE(b.name);
      ASSERT_TRUE(b.rn2 && b.rn3 && b.rn4 && b.rn1);
      ASSERT_TRUE(a.rn4);
      // The levels of a run are laid from its start, each rounded, and its end segment takes up what
      // the rounding left: up to half a centimetre for each segment of the run.
      const double laid = compute::IsRunMarker(b.entries[2]) ? rounding * static_cast<double>(nodes.size()) : rounding;
      if (b.freeLength >= 0.001) EXPECT_NEAR(*b.rn4 - *b.rn2, *b.rn3 * b.freeLength, laid);
      EXPECT_NEAR(*b.rn1, *b.rn2 - *a.rn4, rounding);
      if (s.Rounded)
        for (double v : {*b.rn2, *b.rn4}) EXPECT_NEAR(v * 100, std::round(v * 100), 1e-6);

      // Slopes the slope rule chose: none entered, no far level entered, no run.
      const int far = s.FromEnd ? 1 : 3;
      const bool fromFirstWithLevel =
          s.FromEnd && a.first && !nodes[0].entries[3].empty();
      if (!b.entries[2].empty() || !b.entries[far].empty() || fromFirstWithLevel) continue;
      if (i + 1 < nodes.size() && compute::IsRunMarker(nodes[i + 1].entries[2])) continue;
      const compute::SlopeCorridor corridor = compute::SlopeCorridorFor(limits, !s.Pressure, b.pipe);
      EXPECT_TRUE(compute::InsideSlopeCorridor(corridor, *b.rn3, s.RoundSlopes ? 0.0005 : 1e-6))
          << "slope " << *b.rn3 << " corridor " << corridor.Low << ".." << corridor.High << " pipe " << b.pipe;
    }
  }

  // Terrain points and objects carry the key of the node that starts their segment (the last
  // node's beyond it), and their distance from it.
  void CheckItems(int project) {
    SCOPED_TRACE("items");
    const std::vector<Row> nodes = Nodes(project);
    std::vector<Row> items = Rows(project, "Baza4.db");
    for (Row& r : Rows(project, "Baza3.db"))
      if (!r.node) items.push_back(std::move(r));
    for (const Row& it : items) {
      SCOPED_TRACE(it.name);
      int64_t key = nodes.front().pz;
      for (const Row& n : nodes)
        if (n.pz <= std::llround(it.mb * 100)) key = n.pz;
      EXPECT_EQ(it.pz, key);
      EXPECT_EQ(it.odc, key);
      EXPECT_NEAR(it.odl, it.mb - key / 100.0, 0.0005);
    }
  }

  void CheckProfile(int project) {
    CheckGeometry(project);
    CheckLevels(project);
    CheckItems(project);
  }

  // ---- recalculation from scratch

  // The profile's entered values in a fresh project 2: the project, profile, route and object
  // rows as stored, without what the level computation writes (pipe levels, drops, slopes, free
  // lengths). Then the recalculation: the dispatcher's road of a design terrain entry at the
  // first node with every node's terrain (RecomputeAfterNodeEdit with all): linking, the terrain
  // of every node and of the terrain line, the first node's type and sizes, the comparison level,
  // the levels and slopes (RecalculateRouteLevels), the items on the route and the derived values.
  void CopyEnteredValues() {
    datatest::Busy busy(P());
    for (const char* table : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db"}) {
      Cursor from("fxFrom"), to("fxTo");
      from.SetTable(P().WorkDb(), table);
      to.SetTable(P().WorkDb(), table);
      from.Open();
      to.Open();
      std::vector<std::vector<Value>> rows;
      for (from.First(); !from.Eof(); from.Next()) {
        if (from.Fields(field::Projekt).AsInteger() != 1) continue;
        std::vector<Value> v;
        for (int i = 0; i < from.FieldCount(); ++i) v.push_back(from.Fields(i).AsValue());
        rows.push_back(std::move(v));
      }
      for (auto& v : rows) {
        to.Append();
        for (int i = 0; i < to.FieldCount(); ++i) to.Fields(i).SetValue(v[static_cast<size_t>(i)]);
        to.Fields(field::Projekt).SetInteger(2);
        if (std::string_view(table) == "Baza3.db")
          for (int n : {int(field::RN1), int(field::RN2), int(field::RN3), int(field::RN4), kOOdl})
            to.Fields(n).Clear();
        to.Post();
      }
    }
  }
  // The recalculation of project `project`; the journal bytes it wrote.
  uint64_t Recalculate(int project) {
    EndBatch();
    Select(project);
    OnRouteSheet();
    const uint64_t before = JournalBytes();
    {
      tables::Session::ActionScope action(P().Session);
      EXPECT_TRUE(RowNamed(Route(), Nodes(project).front().name));
      P().BusyFlag = true;
      data::TRouteEdit recalculation;
      edit::RecomputeAfterNodeEdit(P(), recalculation, ui::Shell(), kORTp, "Trasa", true);
    }
    ExpectNoGuard();
    return JournalBytes() - before;
  }
  uint64_t JournalBytes() { return P().WorkDb().JournalSize(); }

  using Tables = std::vector<std::vector<Row>>;
  Tables Snapshot(int project) {
    Tables out;
    for (const char* table : {"Baza2.db", "Baza3.db", "Baza4.db"}) {
      std::vector<Row> rows = Rows(project, table);
      std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.values < y.values; });
      out.push_back(std::move(rows));
    }
    return out;
  }
  void CompareLeftOutPasses(uint64_t seed, const RouteSettings& settings) {
    const ProfileRecipe recipe = computetest::RandomProfile(seed, settings);
    SCOPED_TRACE(recipe.Describe());
    Tables runs[2];
    std::string done[2];
    for (int every = 0; every < 2; ++every) {
      TearDown();
      SetUp();
      compute::RouteLevelState(P()).DescribeAfterEveryRecalculation = every == 1;
      compute::RouteLevelState(P()).WholeDescriptionPasses = every == 1;
      compute::RouteLevelState(P()).RecalculateBeforeItemMoves = every == 1;
      Build(recipe);
      Rng r(seed * 7919);
      const int edits = 4 + r.Below(8);
      for (int e = 0; e < edits; ++e) done[every] += "  " + RandomEdit(r, e) + "\n";
      runs[every] = Snapshot(1);
    }
    SCOPED_TRACE("edits:\n" + done[0]);
    ASSERT_EQ(done[0], done[1]);
    ExpectSameTables(runs[0], runs[1]);
  }
  static bool SameTables(const Tables& a, const Tables& b) {
    if (a.size() != b.size()) return false;
    for (size_t t = 0; t < a.size(); ++t) {
      if (a[t].size() != b[t].size()) return false;
      for (size_t i = 0; i < a[t].size(); ++i)
        if (a[t][i].values != b[t][i].values) return false;
    }
    return true;
  }
  // A text of project 1's row written as another window writes it, past the route's events.
  void SetProjectText(int n, const std::string& value) {
    Cursor c("fxProject");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == 1) {
        c.Edit();
        c.Fields(n).SetString(value);
        c.Post();
        break;
      }
    P().DM->Projekty.Refresh();
    P().DP->ProjektyPom.Refresh();
  }
  // Field by field, so that a difference names its row and field.
  static void ExpectSameTables(const Tables& a, const Tables& b) {
    const char* names[] = {"Baza2.db", "Baza3.db", "Baza4.db"};
    for (size_t t = 0; t < a.size(); ++t) {
      SCOPED_TRACE(names[t]);
      ASSERT_EQ(a[t].size(), b[t].size());
      for (size_t i = 0; i < a[t].size(); ++i)
        for (size_t f = 0; f < a[t][i].values.size(); ++f)
          EXPECT_EQ(a[t][i].values[f], b[t][i].values[f]) << "row " << a[t][i].name << " field N" << f + 1;
    }
  }

  // A random profile from `seed`, random edits on it, then the checks: the tables are those of a
  // recalculation from scratch, and a recalculation of either changes no byte.
  void EditAndRecalculate(uint64_t seed, const RouteSettings& settings) {
    const ProfileRecipe recipe = computetest::RandomProfile(seed, settings);
    SCOPED_TRACE(recipe.Describe());
    Build(recipe);
    Rng r(seed * 7919);
    std::string done;
    const int edits = 4 + r.Below(8);
    for (int e = 0; e < edits; ++e) {
      done += "  " + RandomEdit(r, e) + "\n";
      // The geometry after each edit, so that a failure names the edit that broke it.
      SCOPED_TRACE("edits:\n" + done);
      CheckGeometry(1);
    }
    SCOPED_TRACE("edits:\n" + done);
    CheckProfile(1);

    const Tables edited = Snapshot(1);
    CopyEnteredValues();
    EXPECT_GT(Recalculate(2), 0u);  // the levels written: the journal shows what a post writes
    ExpectSameTables(edited, Snapshot(2));
    EXPECT_EQ(Recalculate(2), 0u) << "a second recalculation wrote";
    EXPECT_EQ(Recalculate(1), 0u) << "a recalculation of the edited profile wrote";
    CheckProfile(2);
  }

  // A random profile from `seed` and one to three points appended; after each, a recalculation of
  // the whole profile writes nothing and the tables stay as they were.
  void AppendAndRecalculate(uint64_t seed, const RouteSettings& settings) {
    const ProfileRecipe recipe = computetest::RandomProfile(seed, settings);
    SCOPED_TRACE(recipe.Describe());
    Build(recipe);
    Rng r(seed * 31);
    for (int a = 0, appends = 1 + r.Below(3); a < appends; ++a) {
      SCOPED_TRACE("append " + std::to_string(a + 1));
      const size_t before = Nodes(1).size();
      AppendNode(std::round(r.Uniform(5, 60) * 100) / 100);
      ASSERT_EQ(Nodes(1).size(), before + 1);
      EXPECT_FALSE(P().CarryOver.AppendAtEnd) << "the append's state outlived its edit";
      CheckProfile(1);
      const Tables appended = Snapshot(1);
      EXPECT_EQ(Recalculate(1), 0u) << "the whole-profile passes wrote";
      ExpectSameTables(appended, Snapshot(1));
    }
  }

  // ---- the copies for a person to look at

  // The work tables and the settings tables after a checkpoint, side by side under
  // test-output/compute/<name>/ with the program's folder names.
  void KeepTables(const std::string& name) {
    EndBatch();
    P().Session.Checkpoint();
    const fs::path target = fs::path(TEST_OUTPUT_DIR) / "compute" / name;
    fs::remove_all(target);
    for (const fs::path& from : {P().WorkFolder, P().ConfigFolder}) {
      const fs::path to = target / from.filename();
      fs::create_directories(to);
      for (const auto& e : fs::directory_iterator(from)) {
        std::string extension = e.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (e.is_regular_file() && extension == ".db")  // the tables; the journal is empty after the checkpoint
          fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
      }
    }
  }

  ProfileRecipe recipe_;
  std::unique_ptr<tables::Session::ActionScope> batch_;
};

// A profile of five nodes 50 m apart along X over terrain that rises and falls, a terrain point
// and two objects: the worked cases of the named tests.
ProfileRecipe FixedProfile(bool fromEnd) {
  ProfileRecipe p;
  p.Seed = 0;
  p.Settings.FromEnd = fromEnd;
  p.Settings.ProjectLimits[2] = "1.2";
  p.Settings.ProjectLimits[3] = "4.0";
  p.StartTerrain = 100;
  // S4's design terrain comes from its neighbours' entries: a delete of S3 changes it.
  const char* terrain[] = {"101.20", "103.00", "", "102.10"};
  for (int i = 0; i < 4; ++i) {
    computetest::NodeRecipe n;
    n.Distance = 50;
    n.X = 50.0 * (i + 1);
    n.DesignTerrain = terrain[i];
    p.Nodes.push_back(n);
  }
  // A pipe with a kink at S3, which a delete of S3 straightens.
  p.Nodes[1].Entries[3] = "96.50";
  p.Items = {{75, 0, true}, {170, 100.9, false}, {160, 0, true}};
  return p;
}

// The pipe level at a chainage between the nodes of its segment.
double PipeLevelAt(const std::vector<Row>& nodes, double mb) {
  for (size_t i = 1; i < nodes.size(); ++i)
    if (mb < nodes[i].mb) {
      const Row& e = nodes[i];
      const double start = e.mb - e.odl;
      return *e.rn2 + (*e.rn4 - *e.rn2) * (mb - start) / e.odl;
    }
  return *nodes.back().rn4;
}

// Deleting a node merges its segments: the items along them are placed on the merged segment and
// take its terrain and pipe levels, which a recalculation then leaves as they are.
TEST_F(RoutePropertiesTest, ItemsTakeTheMergedSegmentsLevelsWhenANodeIsDeleted) {
  struct Case {
    const char* deleted;
    bool fromEnd;
  } cases[] = {{"S3", false}, {"S3", true}, {"S4", false}, {"S2", true},
               {"S5", false}};  // the object beyond the new last node takes that node's level
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deleted) + (c.fromEnd ? " K" : " P"));
    TearDown();
    SetUp();
    Build(FixedProfile(c.fromEnd));
    ASSERT_TRUE(RowNamed(Route(), c.deleted));
    ASSERT_TRUE(Remove(Route()));
    ExpectNoGuard();
    const std::vector<Row> nodes = Nodes(1);
    ASSERT_EQ(nodes.size(), 4u);
    std::vector<Row> items = Rows(1, "Baza4.db");
    for (Row& r : Rows(1, "Baza3.db"))
      if (!r.node) items.push_back(std::move(r));
    ASSERT_EQ(items.size(), 3u);
    for (const Row& it : items) {
      SCOPED_TRACE(it.name);
      ASSERT_TRUE(it.rn4);
      EXPECT_NEAR(*it.rn4, PipeLevelAt(nodes, it.mb), 1e-6);
    }
    CheckProfile(1);
    const Tables deleted = Snapshot(1);
    EXPECT_EQ(Recalculate(1), 0u);
    ExpectSameTables(deleted, Snapshot(1));
    if (std::string(c.deleted) == "S3") KeepTables(std::string("deleted-node-") + (c.fromEnd ? "K" : "P"));
  }
}

// The last node drawn back past the items on its segment: nothing moves with it, but the items
// beyond it are keyed to it before the terrain line is drawn again, so that S4's design terrain
// (from its neighbours' entries) is taken from the rows in their order along the route.
TEST_F(RoutePropertiesTest, ItemsTheLastNodePassedAreInTheirPlaceForTheTerrainLine) {
  struct Case {
    const char* what;
    bool spatial, fromEnd;
    int field;
    double value;
  } cases[] = {{"distance", false, false, field::Odl, 5},
               {"distance, from the end", false, true, field::Odl, 5},
               {"position", true, false, field::X, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ProfileRecipe recipe = FixedProfile(c.fromEnd);
    recipe.Settings.Spatial = c.spatial;
    Build(recipe);
    EnterAt("S5", c.field, c.value);
    CheckProfile(1);
    const Tables edited = Snapshot(1);
    EXPECT_EQ(Recalculate(1), 0u);
    ExpectSameTables(edited, Snapshot(1));
  }
  KeepTables("last-node-drawn-back");
}

// A point appended where the old last segment closes a run ("->"): the new point carries the
// marker on, and the run is laid again from its start, which may lie well before the old last
// node; a start level entered inside the chain begins a run of its own there. The walk over the
// tail leaves the tables as the whole walk does, and the run's segments share one slope.
TEST_F(RoutePropertiesTest, AnAppendedPointLaysTheRunItCarriesOnFromItsStart) {
  struct Case {
    const char* what;
    const char* markers;  // ORC3 of S2..S5: '>' a run marker
    const char* startLevel;  // ORC2 entered at that node, or none
    int runFrom;             // the node (index from S1) the run is laid from
  } cases[] = {{"the last segment alone", "...>", nullptr, 4},
               {"two segments", "..>>", nullptr, 3},
               {"after a run that S3's end level closes", ".>>>", nullptr, 3},
               {"a start level inside the chain", "..>>", "S5", 4},
               {"no run", "....", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables runs[2];
    std::vector<Row> nodes;
    for (int whole = 0; whole < 2; ++whole) {
      TearDown();
      SetUp();
      compute::RouteLevelState(P()).WholeLevelWalks = whole == 1;
      ProfileRecipe recipe = FixedProfile(false);
      for (int i = 0; i < 4; ++i) {
        if (c.markers[i] == '>') recipe.Nodes[static_cast<size_t>(i)].Entries[2] = "->";
        if (c.startLevel && "S" + std::to_string(i + 2) == c.startLevel)
          recipe.Nodes[static_cast<size_t>(i)].Entries[1] = "97.10";
      }
      Build(recipe);
      AppendNode(40);
      ExpectNoGuard();
      runs[whole] = Snapshot(1);
      nodes = Nodes(1);
    }
    ExpectSameTables(runs[0], runs[1]);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[5].entries[2], c.runFrom ? "->" : "");
    for (int i = c.runFrom + 1; c.runFrom && i <= 5; ++i) {
      ASSERT_TRUE(nodes[static_cast<size_t>(i)].rn3 && nodes[static_cast<size_t>(c.runFrom)].rn3);
      EXPECT_NEAR(*nodes[static_cast<size_t>(i)].rn3, *nodes[static_cast<size_t>(c.runFrom)].rn3, 1e-9) << nodes[i].name;
    }
    CheckProfile(1);
  }
}

}  // namespace

namespace computetest {
void PrintTo(const RouteSettings& s, std::ostream* os) { *os << s.Name(); }
}  // namespace computetest

namespace {

// ---- the cases: both route models, both directions, invert and axis levels, rounding on and off

std::vector<RouteSettings> AllSettings() {
  std::vector<RouteSettings> out;
  for (int i = 0; i < 16; ++i) {
    RouteSettings s;
    s.Spatial = i & 1;
    s.FromEnd = i & 2;
    s.AxisLevels = i & 4;
    s.Rounded = i & 8;
    out.push_back(s);
  }
  return out;
}

class RouteProperties : public RoutePropertiesTest, public ::testing::WithParamInterface<RouteSettings> {
 protected:
  // Seeds fixed per case, so that a failure names a profile that comes again. PROPS_PROFILES=n
  // in the environment runs n profiles per case, for a deeper search.
  static inline int kProfilesPerCase = getenv("PROPS_PROFILES") ? atoi(getenv("PROPS_PROFILES")) : 3;
  static uint64_t Seed(const RouteSettings& s, int k) {
    return 1000 + 16 * static_cast<uint64_t>(k) + (s.Spatial ? 1 : 0) + (s.FromEnd ? 2 : 0) + (s.AxisLevels ? 4 : 0) +
           (s.Rounded ? 8 : 0);
  }
  void Fresh() {
    TearDown();
    SetUp();
  }
};

// The profile as entered: its geometry, levels and items hold the properties.
TEST_P(RouteProperties, AnEnteredProfileHoldsTogether) {
  for (int k = 0; k < kProfilesPerCase; ++k) {
    if (k > 0) Fresh();
    const ProfileRecipe recipe = computetest::RandomProfile(Seed(GetParam(), k), GetParam());
    SCOPED_TRACE(recipe.Describe());
    Build(recipe);
    // The nodes as typed: their distances, or their positions in the spatial model.
    const std::vector<Row> nodes = Nodes(1);
    ASSERT_EQ(nodes.size(), recipe.Nodes.size() + 1);
    for (size_t i = 1; i < nodes.size(); ++i) {
      const computetest::NodeRecipe& n = recipe.Nodes[i - 1];
      SCOPED_TRACE(nodes[i].name);
      if (GetParam().Spatial) {
        EXPECT_DOUBLE_EQ(nodes[i].x, n.X);
        EXPECT_DOUBLE_EQ(nodes[i].y, n.Y);
      } else {
        EXPECT_DOUBLE_EQ(nodes[i].odl, n.Distance);
      }
    }
    CheckProfile(1);
    if (k == 0) KeepTables(GetParam().Name());
  }
}

// After random edits the tables are those of a recalculation from scratch, and a recalculation
// of either changes no byte.
TEST_P(RouteProperties, EditsLeaveWhatARecalculationFromScratchGives) {
  for (int k = 0; k < kProfilesPerCase; ++k) {
    if (k > 0) Fresh();
    const uint64_t seed = Seed(GetParam(), k) + 500;
    EditAndRecalculate(seed, GetParam());
    if (k == 0) KeepTables("edited-" + GetParam().Name() + "-" + std::to_string(seed));
  }
}

// A levels recalculation that the same edit follows with another one leaves out its closing node
// description pass, a length change that the edit's profile run follows leaves out its levels
// recalculation, a closing pass starts next to the first row that changed since the opening
// one, and a pass passes over the leading rows whose description would leave them as they are:
// after the same random edits the tables are byte for byte those of every pass made whole.
TEST_P(RouteProperties, LeftOutPassesChangeNoByte) {
  for (int k = 0; k < kProfilesPerCase; ++k) CompareLeftOutPasses(Seed(GetParam(), k) + 900, GetParam());
}

// What a description reads besides the route rows, changed between two edits of the last node,
// which leave the rows before it as they were: the passes that pass over the rows whose
// description would leave them as they are describe them again, as the whole passes do.
TEST_F(RoutePropertiesTest, PassedOverDescriptionsFollowWhatTheyReadBesidesTheRoute) {
  enum Change { kProjectNodeType, kCapitalNodeTexts, kDecimalMark };
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"the project's node type", kProjectNodeType},
               {"capital node texts (option word 27)", kCapitalNodeTexts},
               {"the decimal mark", kDecimalMark}};
  const char mark = text::DecimalSeparator;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tables runs[3];  // passed over, whole passes, passed over without the change
    for (int run = 0; run < 3; ++run) {
      TearDown();
      SetUp();
      compute::RouteLevelState(P()).WholeDescriptionPasses = run == 1;
      ProfileRecipe recipe = FixedProfile(false);
      recipe.Nodes[0].Type = "STUDNIA";
      Build(recipe);
      EnterAt("S3", field::Ozn1, Text("komora a"));
      EnterAt("S5", field::Odl, 45.0);
      if (run != 2) {
        switch (c.change) {
          case kProjectNodeType: SetProjectText(field::Typ, "STUDNIA"); break;
          case kCapitalNodeTexts: P().DrawingConfig->OptionWords[27] ^= 1; break;
          case kDecimalMark: text::DecimalSeparator = mark == '.' ? ',' : '.'; break;
        }
      }
      EnterAt("S5", field::Odl, 55.0);
      runs[run] = Snapshot(1);
      text::DecimalSeparator = mark;
    }
    ExpectSameTables(runs[0], runs[1]);
    EXPECT_FALSE(SameTables(runs[1], runs[2])) << "the change shows in the tables";
  }
}

// A seed a deeper search found: a drop of 0 written as "-0" by a passing state stayed in the row,
// as an equal value is not written again.
TEST_F(RoutePropertiesTest, LeftOutPassesFoundByADeeperSearch) {
  CompareLeftOutPasses(2278, AllSettings()[10]);
}

// Seeds a deeper search found, kept so that they run every time: appends at the end of a route
// whose last run ("->") or slope rule reaches back over the segments before the new point.
TEST_F(RoutePropertiesTest, EditsFoundByADeeperSearch) {
  struct Case {
    uint64_t seed;
    int settings;  // the bits of AllSettings()
  } cases[] = {{2269, 1}, {2445, 1}, {2641, 5}, {2885, 9}};
  const std::vector<RouteSettings> all = AllSettings();
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    EditAndRecalculate(c.seed, all[static_cast<size_t>(c.settings)]);
  }
}

// An appended point recomputes the new segment and what follows from it (descriptions from the
// old last node on, items from the first segment whose levels changed): the tables are those the
// whole-profile passes give, which a full recalculation then leaves byte for byte.
TEST_P(RouteProperties, AnAppendedPointLeavesWhatTheWholeProfilePassesGive) {
  for (int k = 0; k < kProfilesPerCase; ++k) {
    if (k > 0) Fresh();
    AppendAndRecalculate(Seed(GetParam(), k) + 900, GetParam());
  }
}

// An appended point's levels walk only the tail it can change: from the node before the old last
// segment, or before the run ("->") that segment closes and the new point may carry on; the edit
// then compares the levels of the rows the walk posted alone. After the same random edits and
// appends the tables are byte for byte those of the whole walk, and of every node's levels read
// before and after, edit by edit.
TEST_P(RouteProperties, AnAppendedPointsTailWalkChangesNoByte) {
  // Run 0 takes the tail; each other run one whole pass.
  bool compute::TRouteLevelState::* const whole[] = {nullptr, &compute::TRouteLevelState::WholeLevelWalks,
                                                     &compute::TRouteLevelState::WholeLevelReads,
                                                     &compute::TRouteLevelState::WholeComparisonWalks};
  constexpr int kRuns = 4;
  for (int k = 0; k < kProfilesPerCase; ++k) {
    const uint64_t seed = Seed(GetParam(), k) + 1300;
    const ProfileRecipe recipe = computetest::RandomProfile(seed, GetParam());
    SCOPED_TRACE(recipe.Describe());
    std::vector<Tables> runs[kRuns];
    std::string done[kRuns];
    for (int run = 0; run < kRuns; ++run) {
      Fresh();
      if (whole[run]) compute::RouteLevelState(P()).*whole[run] = true;
      Build(recipe);
      Rng r(seed * 7919);
      for (int e = 0, edits = 2 + r.Below(6); e < edits; ++e) {
        done[run] += "  " + RandomEdit(r, e) + "\n";
        runs[run].push_back(Snapshot(1));
      }
      for (int a = 0, appends = 1 + r.Below(3); a < appends; ++a) {
        const double d = std::round(r.Uniform(5, 60) * 100) / 100;
        AppendNode(d);
        done[run] += "  append " + std::to_string(d) + "\n";
        runs[run].push_back(Snapshot(1));
      }
    }
    SCOPED_TRACE("edits:\n" + done[0]);
    for (int run = 1; run < kRuns; ++run) {
      SCOPED_TRACE("against whole pass " + std::to_string(run));
      ASSERT_EQ(done[0], done[run]);
      for (size_t e = 0; e < runs[0].size(); ++e) {
        SCOPED_TRACE("after edit " + std::to_string(e + 1));
        ExpectSameTables(runs[0][e], runs[run][e]);
      }
    }
  }
}

// After an appended point the description passes start at the old last node (the closing pass
// one node before, next to the first row the levels' walk wrote): the nodes before keep what they
// hold (a mark no description writes), the others are described again.
TEST_F(RoutePropertiesTest, AnAppendedPointsDescriptionPassesStartAtItsTail) {
  Build(FixedProfile(false));
  const std::vector<std::string>& meanings = data::TableLayoutOf("Baza3.db").meaningNames;
  const int mask = static_cast<int>(std::find(meanings.begin(), meanings.end(), "ONr") - meanings.begin());
  ASSERT_LT(static_cast<size_t>(mask), meanings.size());
  constexpr int32_t kMark = -7;
  Cursor c("fxMark");
  c.SetTable(P().WorkDb(), "Baza3.db");
  c.Open();
  auto isNode = [&] {
    const std::string id = c.Fields(field::ID).AsString();
    return c.Fields(field::Projekt).AsInteger() == 1 && (id == "PZ" || id == "PW");
  };
  for (c.First(); !c.Eof(); c.Next()) {
    if (!isNode()) continue;
    c.Edit();
    c.Fields(mask).SetInteger(kMark);
    c.Post();
  }
  AppendNode(40);
  ExpectNoGuard();
  std::vector<std::pair<int64_t, int32_t>> marks;  // by the node's chainage key
  for (c.First(); !c.Eof(); c.Next())
    if (isNode()) marks.emplace_back(c.Fields(field::PZ).AsInteger(), c.Fields(mask).AsInteger());
  std::sort(marks.begin(), marks.end());
  ASSERT_EQ(marks.size(), 6u);
  for (size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE("node " + std::to_string(i));
    if (i + 3 < marks.size()) EXPECT_EQ(marks[i].second, kMark);
    else EXPECT_NE(marks[i].second, kMark);
  }
}

// Seeds a deeper search found: a description that reads the segment leaving its node, a slope
// that changed under rounded levels that did not.
TEST_F(RoutePropertiesTest, AppendsFoundByADeeperSearch) {
  struct Case {
    uint64_t seed;
    int settings;  // the bits of AllSettings()
  } cases[] = {{1997, 1}, {2040, 12}, {2484, 8}};
  const std::vector<RouteSettings> all = AllSettings();
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    AppendAndRecalculate(c.seed, all[static_cast<size_t>(c.settings)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteProperties, ::testing::ValuesIn(AllSettings()),
                         [](const ::testing::TestParamInfo<RouteSettings>& info) {
                           std::string name = info.param.Name();
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
