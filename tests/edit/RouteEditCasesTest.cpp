// Edits of a profile carried through the main cursors as the sheets drive them, with the real
// computation installed as the program runs: the rows each edit leaves, the boxes and hints the
// user gets, and that no guard is left set however the edit ends, a refusal or a silent abort
// included, so that the next edit is carried out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "edit/EditDispatcher.h"
#include "compute/RecalcFlags.h"
#include "compute/RouteChangeReport.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/RouteEditState.h"
#include "platform/text/DecimalMark.h"
#include "../support/ChangesHeard.h"
#include "platform/ui/ShellServices.h"

namespace {

using datatest::Text;
using datatest::Values;
using tables::Value;
namespace field = data::field;

constexpr int kOPZ = field::OtherEnd(field::PZ), kOODC = field::OtherEnd(field::ODC);
constexpr int kORTi = field::OtherEnd(field::RTi), kORTp = field::OtherEnd(field::RTp);
constexpr int kORC1 = 62, kORC2 = 63, kORC3 = 64, kORC4 = 65;
constexpr int kODn = field::OtherEnd(field::Dn);

using Strings = std::vector<std::string>;

// Project 1, collector 1 along the X axis: nodes S1 (0), S2 (50), S3 (100), S4 (150) with
// existing terrain entered at each (100, 101, 102, 103), terrain points t20, t70 and t120 keyed to
// the segment they lie on; collector 2 (C1 0, C2 40) so that the project has more than one
// profile. Views and the report window record their calls.
class RouteEditCasesTest : public datatest::RouteEditFixture {
 protected:
  struct Row {
    std::string name;
    double mb;
    std::string kind = "PZ";
    Values extra = {};
  };

  void SetUp() override {
    reportShown.reset();  // a case set up again makes a fresh program
    RouteEditFixture::SetUp();
    AddProject(1, {{"N16", 100.0}});  // vertical scale 1:100
    AddProfile(1, 1, 0, 0, {{"N32", Text("P")}});
    AddProfile(1, 2, 0, 0);
    AddLine(1, 1, 0,
            {{"S1", 0, "PZ", Terrain(100, true)},
             {"t20", 20, "punkt", Terrain(100.4)},
             {"S2", 50, "PZ", Terrain(101, true)},
             {"t70", 70, "punkt", Terrain(101.4)},
             {"S3", 100, "PZ", Terrain(102, true)},
             {"t120", 120, "punkt", Terrain(102.4)},
             {"S4", 150, "PZ", Terrain(103, true)}});
    AddLine(1, 2, 0, {{"C1", 0}, {"C2", 40}});
    Select(1);
    OnRouteSheet();
    calls.clear();
    RecordViews();
    reportShown = std::make_unique<testsupport::ChangesHeard>(P(), [this](const data::TChanges& c) {
      if (c.ShowRouteReport) Note("report");
    });
  }

  // Existing and design terrain of a row as the last computation left them; entered on a node.
  static Values Terrain(double level, bool entered = false) {
    Values v{{"N17", level}, {"N18", level}};
    if (entered) v.push_back({"N52", level});
    return v;
  }

  // Rows along the X axis, keyed as the computation keys them: a node by its chainage and the
  // previous node's, a terrain point by the start of its segment (PZ = ODC).
  void AddLine(int project, int k, int b, const std::vector<Row>& rows) {
    double prev = 0;
    std::string prevName;
    bool first = true;
    for (const Row& r : rows) {
      const bool node = r.kind != "punkt";
      const int64_t key = std::llround(r.mb * 100), start = std::llround(prev * 100);
      Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(0)},
               {"N4", int64_t(first ? 0 : 1)}, {"N5", int64_t(first ? 0 : 1)},
               {"N6", node ? key : start}, {"N7", node ? (first ? 0 : start) : start},
               {"N8", r.mb}, {"N9", r.kind}, {"N11", r.name}, {"N12", first ? 0.0 : r.mb - prev},
               {"N14", 0.0}, {"N15", r.mb}, {"N16", 0.0}, {"N50", prev}, {"N51", 0.0}};
      if (node) v.push_back({"N42", int64_t(0)});  // an existing node: its datum entry is set
      if (node && !first) v.push_back({"N46", prevName});
      v.insert(v.end(), r.extra.begin(), r.extra.end());
      Append("Baza3.db", v);
      if (node) {
        prev = r.mb;
        prevName = r.name;
      }
      first = false;
    }
  }

  void SetProfile(int n, const Value& v) {
    datatest::Busy busy(P());
    tables::Cursor& profile = P().DM->Profile;
    profile.Edit();
    profile.Fields(n).SetValue(v);
    profile.Post();
  }
  void SetProject(int n, const Value& v) {
    datatest::Busy busy(P());
    tables::Cursor& project = P().DM->Projekty;
    project.Edit();
    project.Fields(n).SetValue(v);
    project.Post();
  }
  void SetRow(const std::string& name, int n, const Value& v) {
    datatest::Busy busy(P());
    Route().SetFiltered(false);
    ASSERT_TRUE(RowNamed(Route(), name)) << name;
    Route().Edit();
    Route().Fields(n).SetValue(v);
    Route().Post();
    Route().SetFiltered(true);
  }
  // An entry through the route sheet (a terrain point is reached with the preview of every row).
  bool EnterAt(const std::string& name, int n, const Value& v) {
    Route().SetFiltered(false);
    if (!RowNamed(Route(), name)) {
      ADD_FAILURE() << "no row " << name;
      return false;
    }
    const bool ok = Enter(Route(), n, v);
    Route().SetFiltered(true);
    return ok;
  }

  // Chainages of the rows named, as stored.
  std::vector<double> Chainages(const Strings& names) {
    std::vector<double> out;
    for (const auto& n : names) out.push_back(std::round(RouteNumber(n, field::Mb) * 1000) / 1000);
    return out;
  }
  std::vector<int64_t> Keys(const Strings& names, int n = field::PZ) {
    std::vector<int64_t> out;
    for (const auto& name : names) out.push_back(static_cast<int64_t>(RouteNumber(name, n)));
    return out;
  }
  double ProfileValue(int n) {
    P().DM->Profile.Refresh();
    return P().DM->Profile.Fields(n).AsFloat();
  }

  // Every guard and every per-edit flag is back, whatever way the edit ended.
  void ExpectClean() {
    ExpectNoGuardLeft();
    const data::Program& p = P();
    EXPECT_FALSE(p.CarryOver.RouteChangeInProgress);
    EXPECT_EQ(p.CarryOver.AppendAtEnd, 0);
    // The flags the last entry's edit ended with.
    const compute::TRecalcFlags& f = LastEntryEdit().Recalc;
    EXPECT_EQ(f.RegenerateAll + f.NameChanged + f.TerrainChanged + f.DescriptionChanged + f.LevelChanged +
                  f.DatumEntryChanged,
              0);
    for (uint8_t e : f.ReportEntryRelocated) EXPECT_EQ(e, 0);
    EXPECT_FALSE(shell.WaitNoticeShown());
  }

  // Nodes keyed by their chainage and their segment's start, terrain points by the start of the
  // segment they lie on (a point marked doubtful excepted).
  void ExpectKeyedToSegments() {
    tables::Cursor& c = Route();
    c.SetFiltered(false);
    int64_t start = 0;
    for (c.First(); !c.Eof(); c.Next()) {
      const std::string name = c.Fields(field::Pkt).AsString();
      const int64_t key = std::llround(c.Fields(field::Mb).AsFloat() * 100);
      const int64_t pz = c.Fields(field::PZ).AsInteger(), odc = c.Fields(field::ODC).AsInteger();
      if (c.Fields(field::ID).AsString() != "punkt") {
        EXPECT_EQ(pz, key) << name;
        EXPECT_EQ(odc, c.Fields(field::Obiekt).AsInteger() == 0 ? 0 : start) << name;
        start = pz;
      } else if (!name.starts_with("?")) {
        EXPECT_EQ(pz, start) << name;
        EXPECT_EQ(odc, start) << name;
      }
    }
    c.SetFiltered(true);
  }

  // The Down key on the last node and a distance typed into the new row, as the route sheet
  // appends; false when a guard ended the edit.
  bool AppendAfter(const std::string& last, double distance) { return NewRow(last, true, field::Odl, distance); }
  // A new row before `at` (the insert key) or after it (the Down key on the last node), with one
  // value typed into it.
  bool NewRow(const std::string& at, bool down, int n, const Value& v) {
    P().Controls.SetChecked(ctl::FormTrasa.MovedDown, down);
    if (!RowNamed(Route(), at) || !StartInsert(Route())) {
      ADD_FAILURE() << "no new row at " << at;
      return false;
    }
    try {
      edit::TCommit typed(P(), ui::Shell(), SheetEdit(Route(), n));
      edit::WriteInCommit(typed, Route(), [&](tables::Cursor& row) { row.Fields(n).SetValue(v); });
      if (Route().State() != tables::DataSetState::Browse) Route().Post();
      return true;
    } catch (const tables::SilentAbort&) {
      if (Route().State() != tables::DataSetState::Browse) Route().Cancel();
      return false;
    }
  }
  int RouteRowCount() {
    Route().SetFiltered(false);
    Route().Refresh();
    const int n = Route().RecordCount();
    Route().SetFiltered(true);
    return n;
  }

  // Entry 0 of the route-change report: "A - B old>new, B - C old>new, terrain points marked in
  // either segment" ("" when no entry was made).
  std::string ReportEntry() {
    const compute::OdcTrasy& e = compute::TheRouteChangeReport(P()).Entries[0];
    if (e.Segment1.empty() && e.Segment2.empty()) return "";
    const int k = compute::kTerrainPointKind;
    return e.Segment1 + " " + e.OldLength1 + ">" + e.NewLength1 + ", " + e.Segment2 + " " + e.OldLength2 + ">" +
           e.NewLength2 + ", " + std::to_string(e.MovedInSegment1[k]) + "/" + std::to_string(e.MovedInSegment2[k]);
  }

  std::string Status() { return P().Controls.Text(ctl::FormMain.STxtObliczenia); }

  std::unique_ptr<testsupport::ChangesHeard> reportShown;  // the report window, as shown
};

const Strings kNodes = {"S1", "S2", "S3", "S4"};

std::string WithDecimalMark(std::string s) {
  for (char& ch : s)
    if (ch == '.') ch = text::DecimalSeparator;
  return s;
}

// ---- node geometry edits

// Distance, angle and coordinate edits of a node: the node and those after it move, chainages
// and keys follow, the terrain points behind move with them and the one on the changed segment
// is asked about, the terrain line follows the moved node, the report holds the two segments'
// lengths and the doubtful points; both views are rebuilt in full. Refused distances come back
// with the box that names the length restored.
TEST_F(RouteEditCasesTest, NodeGeometryEditsMoveTheRouteAndItsItems) {
  const std::string kAsk70 = "Zmiana długości profilu nr 1|Czy przesunąć punkt terenu 101.40 (utrzymanie odl. = "
                             "20.00m)|Dotychczasowy mb = 70.00   proponowany = 80.00";
  struct Case {
    const char* what;
    int model;  // the main window's route model: 0 linear, 1 spatial
    const char* node;
    int field;
    Value value;
    std::vector<ui::TModalAnswer> answers;
    std::vector<double> nodes;   // S1..S4 chainages afterwards
    std::vector<double> xs;      // S1..S4 X afterwards
    std::vector<double> points;  // t20, t70, t120
    Strings names;               // t20, t70, t120
    double t20Terrain;           // the terrain line after the node moved
    const char* report;          // entry 0 of the route-change report
    Strings boxes;
    Strings calls;  // views, then the report window when the edit ends
  } cases[] = {
      {"lengthened, the point on the next segment moved", 0, "S2", field::Odl, 60.0, {ui::TModalAnswer::Yes},
       {0, 60, 110, 160}, {0, 60, 110, 160}, {20, 80, 130}, {"t20", "t70", "t120"}, 100 + 20.0 / 60,
       "S1 - S2 50.00>60.00, S2 - S3 50.00>50.00, 0/0", {kAsk70},
       {"profile", "plan"}},
      {"lengthened, the point on the next segment kept", 0, "S2", field::Odl, 60.0, {ui::TModalAnswer::No},
       {0, 60, 110, 160}, {0, 60, 110, 160}, {20, 70, 130}, {"t20", "t70", "t120"}, 100 + 20.0 / 60,
       "S1 - S2 50.00>60.00, S2 - S3 50.00>50.00, 0/0", {kAsk70},
       {"profile", "plan"}},
      {"shortened past a point of the first segment", 0, "S2", field::Odl, 15.0, {ui::TModalAnswer::Yes},
       {0, 15, 65, 115}, {0, 15, 65, 115}, {20, 35, 85}, {"?t20", "t70", "t120"}, 101.1,
       "S1 - S2 50.00>15.00, S2 - S3 50.00>50.00, 1/0",
       {"Zmiana długości profilu nr 1|Czy przesunąć punkt terenu 101.40 (utrzymanie odl. = 20.00m)|"
        "Dotychczasowy mb = 70.00   proponowany = 35.00"},
       {"profile", "plan", "report"}},
      {"below a hundredth", 0, "S2", field::Odl, 0.005, {},
       {0, 50, 100, 150}, {0, 50, 100, 150}, {20, 70, 120}, {"t20", "t70", "t120"}, 100.4,
       "S1 - S2 50.00>50.00, S2 - S3 50.00>50.00, 0/0",
       {"Nieodpowiednia wartość!|Podano niewłaściwą długość odcinka|Odległość nie może być mniejsza od 0.01"},
       {"profile", "plan"}},
      {"the last node", 0, "S4", field::Odl, 70.0, {},
       {0, 50, 100, 170}, {0, 50, 100, 170}, {20, 70, 120}, {"t20", "t70", "t120"}, 100.4,
       "S3 - S4 50.00>70.00, S4 -  0.00>0.00, 0/0", {},
       {"profile", "plan"}},
      {"an angle turns the node and carries the rest along", 0, "S3", field::Kt, 90.0, {},
       {0, 50, 100, 150}, {0, 50, 50, 100}, {20, 70, 120}, {"t20", "t70", "t120"}, 100.4,
       "S2 - S3 50.00>50.00, S3 - S4 50.00>50.00, 0/0", {},
       {"profile", "plan"}},
      {"coordinates, linear model: the rest moves along", 0, "S3", field::X, 110.0, {ui::TModalAnswer::Yes},
       {0, 50, 110, 160}, {0, 50, 110, 160}, {20, 70, 130}, {"t20", "t70", "t120"}, 100.4,
       "S2 - S3 50.00>60.00, S3 - S4 50.00>50.00, 0/0",
       {"Zmiana długości profilu nr 1|Czy przesunąć punkt terenu 102.40 (utrzymanie odl. = 20.00m)|"
        "Dotychczasowy mb = 120.00   proponowany = 130.00"},
       {"profile", "plan"}},
      // The segment keeps a tenth of a millimetre and the previous direction; the point on it is
      // left beyond its end, the one after it keeps its distance from the moved node.
      {"a node moved onto the previous one", 0, "S3", field::X, 50.0, {ui::TModalAnswer::Yes},
       {0, 50, 50, 100}, {0, 50, 50, 100}, {20, 70, 70}, {"t20", "?t70", "t120"}, 100.4,
       "S2 - S3 50.00>0.00, S3 - S4 50.00>50.00, 1/0",
       {"Zmiana długości profilu nr 1|Czy przesunąć punkt terenu 102.40 (utrzymanie odl. = 20.00m)|"
        "Dotychczasowy mb = 120.00   proponowany = 70.00"},
       {"profile", "plan", "report"}},
      // The edited node keeps its chainage and the next one moves away: the point on the edited
      // node's own segment, whose length did not change, stays where it is; the one on the next
      // segment moves with the next node.
      {"an angle, spatial model: the next segment takes the change", 1, "S3", field::Kt, 90.0, {},
       {0, 50, 100, 211.803}, {0, 50, 50, 150}, {20, 70, 181.803}, {"t20", "t70", "t120"}, 100.4,
       "S2 - S3 50.00>50.00, S3 - S4 50.00>111.80, 0/0", {}, {"profile", "plan"}},
      {"coordinates, spatial model: the next node stays", 1, "S3", field::X, 110.0, {},
       {0, 50, 110, 150}, {0, 50, 110, 150}, {20, 70, 120}, {"t20", "t70", "t120"}, 100.4,
       "S2 - S3 50.00>60.00, S3 - S4 50.00>40.00, 0/0", {},
       {"profile", "plan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetRouteModel(c.model);
    data::ApplyRouteModel();
    for (auto a : c.answers) shell.QueueAnswer(a);
    EXPECT_TRUE(EnterAt(c.node, c.field, c.value));
    EXPECT_EQ(Chainages(kNodes), c.nodes);
    std::vector<double> xs;
    for (const auto& n : kNodes) xs.push_back(std::round(RouteNumber(n, field::X) * 1000) / 1000);
    EXPECT_EQ(xs, c.xs);
    Strings names;
    std::vector<double> points;
    Route().SetFiltered(false);
    for (Route().First(); !Route().Eof(); Route().Next())
      if (Route().Fields(field::ID).AsString() == "punkt") {
        names.push_back(Route().Fields(field::Pkt).AsString());
        points.push_back(std::round(Route().Fields(field::Mb).AsFloat() * 1000) / 1000);
      }
    Route().SetFiltered(true);
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(names, c.names);
    ExpectKeyedToSegments();
    if (!names.empty()) {
      EXPECT_NEAR(RouteNumber(names[0], field::RTi), c.t20Terrain, 1e-9);
    }
    EXPECT_EQ(ReportEntry(), WithDecimalMark(c.report));
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(shell.PendingExits(), 0u);
    ExpectClean();
  }
}

// ---- refusals and aborts

// Every way an edit is refused or ended early: what the user is told, what stays posted, and that
// the next edit is carried out in full (one abort must not make later edits be ignored).
TEST_F(RouteEditCasesTest, ARefusedOrAbortedEditLeavesNoGuardAndTheNextEditRuns) {
  const std::string kDuplicate =
      "Nieodpowiednia wartość!|Powtórzenie nazwy punktu węzłowego w ramach jednego projektu|";
  struct Case {
    const char* what;
    std::function<bool()> edit;
    bool completes;  // false: ended by a silent abort
    Strings boxes, hints, views;
    std::function<void()> stays;  // what the tables hold afterwards
  } cases[] = {
      {"a name another node of the profile has", [this] { return EnterAt("S3", field::Pkt, Text("S2")); }, true,
       {kDuplicate + "Podany punkt S2 jest już określony w profilu: 1"}, {}, {},
       [this] { EXPECT_EQ(RouteText("S3", field::Pkt), "S3"); }},
      {"a name a node of another profile has", [this] { return EnterAt("S3", field::Pkt, Text("C2")); }, true,
       {kDuplicate + "Podany punkt C2 jest już określony w profilu: 2"}, {}, {},
       [this] { EXPECT_EQ(RouteText("S3", field::Pkt), "S3"); }},
      {"an empty name", [this] { return EnterAt("S3", field::Pkt, Text("")); }, true,
       {"Nieodpowiednia wartość!|Wymagana jest niepowtarzalna nazwa punktu węzłowego|we wszystkich profilach "
        "aktualnego projektu"},
       {}, {}, [this] { EXPECT_EQ(RouteText("S3", field::Pkt), "S3"); }},
      {"a name a node of another project has",
       [this] {
         AddProject(2);
         AddProfile(2, 1, 0, 0);
         AddLine(2, 1, 0, {{"Q1", 0}, {"Q2", 40}});
         Select(1);
         OnRouteSheet();
         return EnterAt("S3", field::Pkt, Text("Q2"));
       },
       true, {}, {"1:Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>."},
       {"profile", "plan"}, [this] { EXPECT_DOUBLE_EQ(RouteNumber("Q2", field::Mb), 100); }},
      {"a name that differs in case only", [this] { return EnterAt("S3", field::Pkt, Text("s2")); }, true, {},
       {"1:Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>."},
       {"profile", "plan"}, [this] { EXPECT_DOUBLE_EQ(RouteNumber("s2", field::Mb), 100); }},
      {"the node's own name", [this] { return EnterAt("S3", field::Pkt, Text("S3")); }, true, {},
       {"1:Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>."},
       {"profile", "plan"}, [this] { EXPECT_EQ(RouteText("S3", field::Pkt), "S3"); }},
      {"the last node renamed", [this] { return EnterAt("S4", field::Pkt, Text("S9")); }, true, {}, {},
       {"profile", "plan"}, [this] { EXPECT_DOUBLE_EQ(RouteNumber("S9", field::Mb), 150); }},
      // The engine puts the distance back, posts it and ends the edit: the put-back value stays.
      {"a terrain point's distance below a hundredth", [this] { return EnterAt("t70", field::Odl, 0.005); },
       false, {}, {}, {},
       [this] {
         EXPECT_DOUBLE_EQ(RouteNumber("t70", field::Odl), 20);
         EXPECT_DOUBLE_EQ(RouteNumber("t70", field::Mb), 70);
       }},
      {"a terrain point's distance past its segment", [this] { return EnterAt("t70", field::Odl, 55.0); },
       false, {}, {}, {},
       [this] {
         EXPECT_DOUBLE_EQ(RouteNumber("t70", field::Odl), 20);
         EXPECT_DOUBLE_EQ(RouteNumber("t70", field::Mb), 70);
       }},
      // The new row is cancelled before the abort: nothing of it stays.
      {"an appended node's distance below a hundredth", [this] { return AppendAfter("S4", 0.009); }, false,
       {"Nieodpowiednia wartość!|Podano niewłaściwą długość odcinka|Długość odcinka nie może być mniejsza od 0.01"}, {},
       {}, [this] { EXPECT_EQ(RouteRowCount(), 7); }},
      // A length beyond the segment's limit is refused as it is typed: nothing is computed.
      {"a node's distance beyond 1000", [this] { return EnterAt("S2", field::Odl, 1000.5); }, false,
       {"Nieodpowiednia wartość!|Podano niewłaściwą długość odcinka|Długość odcinka nie może być większa od 1000"},
       {}, {},
       [this] {
         EXPECT_DOUBLE_EQ(RouteNumber("S2", field::Odl), 50);
         EXPECT_DOUBLE_EQ(RouteNumber("S3", field::Mb), 100);
       }},
      {"an appended node's distance beyond 1000", [this] { return AppendAfter("S4", 1000.001); }, false,
       {"Nieodpowiednia wartość!|Podano niewłaściwą długość odcinka|Długość odcinka nie może być większa od 1000"},
       {}, {}, [this] { EXPECT_EQ(RouteRowCount(), 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_EQ(c.edit(), c.completes);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Hints(), c.hints);
    EXPECT_EQ(calls, c.views);
    c.stays();
    EXPECT_EQ(P().CarryOver.RouteModelSpatial, 0);  // the main window's model, whatever a step switched to
    ExpectClean();

    // The next edit is carried through.
    calls.clear();
    shell.ClearCalls();
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    EXPECT_TRUE(EnterAt("S2", field::Odl, 60.0));
    std::vector<double> nodes;
    for (Route().First(); !Route().Eof(); Route().Next()) nodes.push_back(Route().Fields(field::Mb).AsFloat());
    EXPECT_EQ(nodes, (std::vector<double>{0, 60, 110, 160}));
    EXPECT_EQ(calls, (Strings{"profile", "plan"}));
    ExpectClean();
  }
}

// ---- levels and slopes

// The slope limits as an entry leaves them in force, through a node's entry with the levels
// recomputed: a profile "/" falls back to the project's limit, a project "/" means no limit (the
// window of the pipe then governs), entered slopes skip the window, the minimum and the rounding;
// an entered end level empties an entered slope but not a run marker; a run of marker segments
// takes one slope after the inner drops are subtracted, and a run that never closes stays flat.
// A 0.2 m pipe, minimum cover 1.2 m, maximum depth 3 m, computed from the start (upwards from
// the outlet at maximum depth).
TEST_F(RouteEditCasesTest, SlopeLimitsAndEntriesThroughANodeEdit) {
  const std::vector<double> kFlat = {100, 100, 100, 100}, kSteep = {100, 105, 110, 115};
  struct Case {
    const char* what;
    const char *projectMin, *projectMax, *profileMin, *profileMax;
    std::vector<double> terrain;  // S1..S4
    std::vector<std::tuple<std::string, int, std::string>> entries;  // set before the edit
    bool roundSlopes;
    const char* at;    // the node of the entry, made through the segments sheet
    int enteredField;
    const char* entered;
    std::vector<double> slopes;  // S2..S4
    std::vector<std::pair<std::string, std::string>> slopeEntries = {};  // ORC3 afterwards
  } cases[] = {
      {"no limits: the window of the pipe, 1/D", "", "", "", "", kFlat, {}, false, "S3", field::Typ, "STUDNIA",
       {0.005, 0.005, 0.005}},
      {"no limits: the window of the pipe, 10/D", "", "", "", "", kSteep, {}, false, "S3", field::Typ, "STUDNIA",
       {0.05, 0.05, 0.05}},
      {"the profile's maximum", "", "", "", "3", kSteep, {}, false, "S3", field::Typ, "STUDNIA", {0.03, 0.03, 0.03}},
      {"a profile \"/\" takes the project's maximum", "", "4", "", "/", kSteep, {}, false, "S3", field::Typ, "STUDNIA",
       {0.04, 0.04, 0.04}},
      {"the project's maximum above the window governs", "", "8", "", "/", kSteep, {}, false, "S3", field::Typ,
       "STUDNIA",
       {0.08, 0.08, 0.08}},
      {"a project \"/\" means no maximum", "", "/", "", "", kSteep, {}, false, "S3", field::Typ, "STUDNIA",
       {0.05, 0.05, 0.05}},
      {"a profile \"/\" takes the project's minimum", "1", "", "/", "", kFlat, {}, false, "S3", field::Typ, "STUDNIA",
       {0.01, 0.01, 0.01}},
      {"the profile's own minimum", "1", "", "0.8", "", kFlat, {}, false, "S3", field::Typ, "STUDNIA",
       {0.008, 0.008, 0.008}},
      {"a project \"/\" means no minimum beyond 1/D", "/", "", "", "", kFlat, {}, false, "S3", field::Typ, "STUDNIA",
       {0.005, 0.005, 0.005}},
      {"an entered slope below the minimum", "2", "", "", "", kFlat, {}, false, "S3", kORC3, "1,5", {0.02, 0.015, 0.02},
       {{"S3", "1,5"}}},
      {"an entered slope beyond the maximum", "", "3", "", "", kFlat, {}, false, "S3", kORC3, "4.25",
       {0.005, 0.0425, 0.005},
       {{"S3", "4.25"}}},
      {"an entered slope is not rounded", "", "", "", "", kFlat, {}, true, "S3", kORC3, "1.55", {0.005, 0.0155, 0.005},
       {{"S3", "1.55"}}},
      {"an end level empties an entered slope", "", "", "", "", kFlat, {{"S3", kORC3, "1.5"}}, false, "S3", kORC4,
       "98.25",
       {0.005, 0.02, 0.005}, {{"S3", ""}}},
      {"an end level keeps a run marker", "", "", "", "", kFlat,
       {{"S2", kORC3, "->"}, {"S2", kORC2, "97"}, {"S3", kORC3, "->"}}, false, "S3", kORC4, "98.00",
       {0.01, 0.01, 0.005},
       {{"S2", "->"}, {"S3", "->"}}},
      {"a run over three segments less its inner drops", "", "", "", "", kFlat,
       {{"S2", kORC3, "->"}, {"S2", kORC2, "97"}, {"S3", kORC3, "->"}, {"S3", kORC1, "0.1"}, {"S4", kORC3, "->"},
        {"S4", kORC1, "0.2"}},
       false, "S4", kORC4, "99.10", {0.012, 0.012, 0.012}},
      // Closed by the last row at minimum cover: (98.8 - 97) / 150.
      {"a run to the last row", "", "", "", "", kFlat,
       {{"S2", kORC3, "->"}, {"S3", kORC3, "->"}, {"S4", kORC3, "->"}}, false, "S3", field::Typ, "STUDNIA",
       {0.012, 0.012, 0.012}},
      {"a run that never closes stays flat", "", "", "", "", kFlat, {{"S2", kORC3, "->"}, {"S3", kORC3, "->"}}, false,
       "S3", field::Typ, "STUDNIA", {0, 0, 0.005}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetProject(field::Dn, Text("0.2"));
    SetProject(field::RC3, Text("1.2"));
    SetProject(field::RC4, Text("3"));
    SetProject(field::RC1, Text(c.projectMin));
    SetProject(field::RC2, Text(c.projectMax));
    SetProfile(field::RC1, Text(c.profileMin));
    SetProfile(field::RC2, Text(c.profileMax));
    int32_t& word11 = P().DrawingConfig->OptionWords[11];
    word11 = c.roundSlopes ? (word11 | 0x800) : (word11 & ~0x800);
    for (size_t i = 0; i < kNodes.size(); ++i)
      for (int n : {kORTi, int(field::RTi), int(field::RTp)}) SetRow(kNodes[i], n, c.terrain[i]);
    for (const auto& [node, n, v] : c.entries) SetRow(node, n, Text(v));
    if (c.enteredField == field::Typ) {
      EXPECT_TRUE(EnterAt(c.at, field::Typ, Text(c.entered)));
    } else {
      P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
      ASSERT_TRUE(RowNamed(Segments(), c.at));
      EXPECT_TRUE(Enter(Segments(), c.enteredField, Text(c.entered)));
    }
    std::vector<double> slopes;
    for (const char* n : {"S2", "S3", "S4"}) {
      slopes.push_back(std::round(RouteNumber(n, field::RN3) * 1e6) / 1e6);
      // The level difference is the slope over the segment.
      EXPECT_NEAR(RouteNumber(n, field::RN4) - RouteNumber(n, field::RN2),
                  RouteNumber(n, field::RN3) * RouteNumber(n, field::Odl), 1e-6)
          << n;
    }
    EXPECT_EQ(slopes, c.slopes);
    for (const auto& [node, v] : c.slopeEntries) EXPECT_EQ(RouteText(node, kORC3), v) << node;
    EXPECT_TRUE(Boxes().empty());
    ExpectClean();
  }
}

// ---- the comparison level

// The comparison level after a terrain entry: derived below the terrain range by the vertical
// scale (the square root of the factor below 1:100), truncated to whole metres, an entered level
// truncated towards zero, a collector's level taken from the project with bit 1 of option word 11;
// the main collector's level goes to the project.
TEST_F(RouteEditCasesTest, TheComparisonLevelAfterATerrainEntry) {
  struct Case {
    const char* what;
    int collector;
    double scale;
    std::vector<double> terrain;  // S1..S4 (collector 1) or C1, C2, the last one entered
    Value entered;                // the profile's own level (RTi), empty: derived
    bool projectLevel;            // option word 11, bit value 1
    double level;                 // the profile's RTp afterwards
    double project;               // the project's RTp afterwards
  } cases[] = {
      {"1:100", 1, 100, {100, 101, 102, 103}, {}, false, 90, 90},
      {"1:200: five metres times two", 1, 200, {100, 101, 102, 103}, {}, false, 80, 80},
      {"1:50: the square root of a half", 1, 50, {100, 101, 102, 103}, {}, false, 95, 95},
      {"no scale counts as 1:100", 1, 0, {100, 101, 102, 103}, {}, false, 90, 90},
      {"a range within one step", 1, 100, {102.5, 104, 106, 107.5}, {}, false, 95, 95},
      {"an entered level truncated", 1, 100, {100, 101, 102, 103}, 95.8, false, 95, 95},
      {"a negative entered level truncated towards zero", 1, 100, {100, 101, 102, 103}, -3.6, false, -3, -3},
      {"no terrain", 2, 100, {0, 0}, {}, false, -10, 93.7},
      {"another collector takes the project's level", 2, 100, {100, 101}, {}, true, 93, 93.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetProject(field::Y, c.scale);
    SetProject(field::RTp, 93.7);
    int32_t& word11 = P().DrawingConfig->OptionWords[11];
    word11 = c.projectLevel ? (word11 | 1) : (word11 & ~1);
    KeepDrawingConfig(/*replace=*/true);
    const Strings nodes = c.collector == 1 ? kNodes : Strings{"C1", "C2"};
    if (c.collector != 1) {
      Select(1, c.collector);
      OnRouteSheet();
    }
    SetProfile(field::RTi, c.entered);
    for (size_t i = 0; i < nodes.size(); ++i)
      for (int n : {kORTi, int(field::RTi), int(field::RTp)})
        SetRow(nodes[i], n, i + 1 < nodes.size() ? c.terrain[i] : -1);  // the last one entered below
    EXPECT_TRUE(EnterAt(nodes.back(), kORTi, c.terrain.back()));
    EXPECT_DOUBLE_EQ(ProfileValue(field::RTp), c.level);
    P().DM->Projekty.Refresh();
    EXPECT_DOUBLE_EQ(P().DM->Projekty.Fields(field::RTp).AsFloat(), c.project);
    EXPECT_TRUE(Boxes().empty());
    ExpectClean();
  }
}

// An entered datum change at a node (whole metres): a shift up to 10 m, a new level above; from
// that row on, terrain points included.
TEST_F(RouteEditCasesTest, ADatumEntryChangesTheLevelFromItsRowOn) {
  struct Case {
    double entry;
    std::vector<double> datum;  // S1, t20, S2, t70, S3, t120, S4
  } cases[] = {
      {2, {90, 90, 90, 90, 92, 92, 92}},
      {-10, {90, 90, 90, 90, 80, 80, 80}},
      {10, {90, 90, 90, 90, 100, 100, 100}},  // not above 10: still a shift
      {11, {90, 90, 90, 90, 11, 11, 11}},
      {120, {90, 90, 90, 90, 120, 120, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TearDown();
    SetUp();
    EXPECT_TRUE(EnterAt("S3", kOPZ, c.entry));
    std::vector<double> datum;
    for (const char* n : {"S1", "t20", "S2", "t70", "S3", "t120", "S4"}) datum.push_back(RouteNumber(n, kOODC));
    EXPECT_EQ(datum, c.datum);
    EXPECT_DOUBLE_EQ(ProfileValue(field::RTp), 90);
    ExpectClean();
  }
}

// ---- terrain point edits

// A terrain point's distance places it along its segment; its terrain comes from its entry or
// from the line between the entries around it; the scope decides whether the network follows.
TEST_F(RouteEditCasesTest, ATerrainPointsDistancePlacesItOnItsSegment) {
  struct Case {
    const char* what;
    Value entered;  // the point's existing terrain entry
    bool allProfiles;
    double mb, x, rti;
    const char* status;
  } cases[] = {
      {"interpolated terrain, the current profile only", {}, false, 65, 65, 101.3, "oczekiwane"},
      {"entered terrain stays", 105.0, false, 65, 65, 105, "oczekiwane"},
      {"every profile", {}, true, 65, 65, 101.3, "wykonane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ui::Controls& ui = P().Controls;
    ui.SetChecked(ctl::FormMain.RBProfileAll, c.allProfiles);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, !c.allProfiles);
    SetRow("t70", kORTi, c.entered);
    EXPECT_TRUE(EnterAt("t70", field::Odl, 15.0));
    EXPECT_DOUBLE_EQ(RouteNumber("t70", field::Mb), c.mb);
    EXPECT_NEAR(RouteNumber("t70", field::X), c.x, 1e-9);
    EXPECT_NEAR(RouteNumber("t70", field::Y), 0, 1e-9);
    EXPECT_NEAR(RouteNumber("t70", field::RTi), c.rti, 1e-9);
    EXPECT_NEAR(RouteNumber("t70", field::RTp), c.rti, 1e-9);  // no design terrain entered
    EXPECT_EQ(Chainages(kNodes), (std::vector<double>{0, 50, 100, 150}));
    ExpectKeyedToSegments();
    EXPECT_EQ(Status(), c.status);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(calls, (Strings{"profile", "plan"}));
    ExpectClean();
  }
}

// ---- deleting a node

// The node after a deleted one takes over the merged segment; no chainage moves, whichever node
// goes (the length change is called with the arguments it declares, not shifted by kilometres).
// The delete's flag lives until the next delete starts: a terrain point deleted next runs no
// node's work.
TEST_F(RouteEditCasesTest, DeletingANodeMergesItsSegmentsInPlace) {
  struct Case {
    const char* deleted;
    Strings rows;                  // the profile's rows afterwards, in key order
    std::vector<double> chainages;
    std::vector<double> lengths;   // Odl of each row
  } cases[] = {
      {"S2", {"S1", "t20", "t70", "S3", "t120", "S4"}, {0, 20, 70, 100, 120, 150}, {0, 20, 70, 100, 20, 50}},
      {"S3", {"S1", "t20", "S2", "t70", "t120", "S4"}, {0, 20, 50, 70, 120, 150}, {0, 20, 50, 20, 70, 100}},
      {"S4", {"S1", "t20", "S2", "t70", "S3", "t120"}, {0, 20, 50, 70, 100, 120}, {0, 20, 50, 20, 50, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    TearDown();
    SetUp();
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    ASSERT_TRUE(RowNamed(Route(), c.deleted));
    EXPECT_TRUE(Remove(Route()));
    Strings rows;
    std::vector<double> chainages, lengths;
    Route().SetFiltered(false);
    for (Route().First(); !Route().Eof(); Route().Next()) {
      rows.push_back(Route().Fields(field::Pkt).AsString());
      chainages.push_back(std::round(Route().Fields(field::Mb).AsFloat() * 1000) / 1000);
      lengths.push_back(std::round(Route().Fields(field::Odl).AsFloat() * 1000) / 1000);
      EXPECT_NEAR(Route().Fields(field::X).AsFloat(), chainages.back(), 1e-6) << rows.back();  // along the X axis
    }
    Route().SetFiltered(true);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(chainages, c.chainages);
    EXPECT_EQ(lengths, c.lengths);
    ExpectKeyedToSegments();
    EXPECT_EQ(Boxes(), (Strings{"Potwierdzenie usunięcia punktu trasy!|Usunięty zostanie punkt: " +
                                std::string(c.deleted) + " wyznaczający odcinek: " +
                                (c.deleted == std::string("S2") ? "S1" : c.deleted == std::string("S3") ? "S2" : "S3") +
                                "-" + c.deleted + "|Nowy odcinek utworzony zostanie z punktów sąsiednich."}));
    EXPECT_TRUE(Hints().empty());  // nothing had to be relocated
    EXPECT_EQ(calls, (Strings{"profile", "plan"}));
    ExpectClean();
    EXPECT_EQ(P().CarryOver.NodeDeletePending, 1);

    shell.ClearCalls();
    calls.clear();
    Route().SetFiltered(false);
    ASSERT_TRUE(RowNamed(Route(), "t20"));
    EXPECT_TRUE(Remove(Route()));
    Route().SetFiltered(true);
    EXPECT_EQ(P().CarryOver.NodeDeletePending, 0);
    EXPECT_EQ(RouteRowCount(), 5);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Chainages({"S1"}), std::vector<double>{0});
    ExpectKeyedToSegments();
    ExpectClean();
  }
}

// ---- new rows

// A node appended after the last one or inserted before another, typed distance or name first:
// where it lies, its name, what the node after it keeps, keys and the box of a distance past the
// segment it splits. A generated name another profile holds gets the box and a unique stand-in.
TEST_F(RouteEditCasesTest, ANewNodeIsPlacedNamedAndKeyed) {
  struct Case {
    const char* what;
    const char* at;
    bool down;  // the Down key on the last node; otherwise the insert key on `at`
    int field;
    Value typed;
    Strings rows;                   // nodes afterwards
    std::vector<double> chainages;  // of those nodes
    std::vector<double> lengths;
    Strings boxes;
    Strings views;
  } cases[] = {
      {"appended with a distance", "S4", true, field::Odl, 30.0, {"S1", "S2", "S3", "S4", "S5"},
       {0, 50, 100, 150, 180}, {0, 50, 50, 50, 30}, {}, {"profile", "plan"}},
      {"appended 1000 m on", "S4", true, field::Odl, 1000.0, {"S1", "S2", "S3", "S4", "S5"},
       {0, 50, 100, 150, 1150}, {0, 50, 50, 50, 1000}, {}, {"profile", "plan"}},
      {"appended with its name typed first", "S4", true, field::Pkt, Text("S9"), {"S1", "S2", "S3", "S4", "S9"},
       {0, 50, 100, 150, 150.01}, {0, 50, 50, 50, 0.01}, {}, {"profile", "plan"}},
      {"inserted with a distance", "S3", false, field::Odl, 30.0, {"S1", "S2", "S2.1", "S3", "S4"},
       {0, 50, 80, 100, 150}, {0, 50, 30, 20, 50}, {}, {"profile", "plan"}},
      {"inserted past the segment it splits", "S3", false, field::Odl, 60.0, {"S1", "S2", "S2.1", "S3", "S4"},
       {0, 50, 75, 100, 150}, {0, 50, 25, 25, 50},
       {"Nieodpowiednia wartość!|Nowy punkt trasy umieszczony został poza odcinkiem: S2 - S3|"
        "Odległość zostanie zmieniona na 25.00m"},
       {"profile", "plan"}},
      {"inserted with its name typed first: a distance edit", "S3", false, field::Pkt, Text("W1"),
       {"S1", "S2", "W1", "S3", "S4"}, {0, 50, 99.99, 100, 150}, {0, 50, 49.99, 0.01, 50}, {},
       {"profile", "plan"}},
      {"appended with a generated name another profile holds", "S4", true, field::Odl, 30.0,
       {"S1", "S2", "S3", "S4", "PZ???1"}, {0, 50, 100, 150, 180}, {0, 50, 50, 50, 30},
       {"Nieodpowiednia wartość!|Powtórzenie nazwy punktu węzłowego w ramach jednego projektu|Podany punkt S5 jest "
        "już określony w profilu: 2"},
       {"profile", "plan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (std::string(c.what).find("another profile") != std::string::npos) {
      Select(1, 2);
      SetRow("C2", field::Pkt, Text("S5"));
      Select(1);
      OnRouteSheet();
    }
    EXPECT_TRUE(NewRow(c.at, c.down, c.field, c.typed));
    Strings rows;
    std::vector<double> chainages, lengths;
    for (Route().First(); !Route().Eof(); Route().Next()) {
      rows.push_back(Route().Fields(field::Pkt).AsString());
      chainages.push_back(std::round(Route().Fields(field::Mb).AsFloat() * 1000) / 1000);
      lengths.push_back(std::round(Route().Fields(field::Odl).AsFloat() * 1000) / 1000);
      // Along the X axis; a node appended without a distance lies on the last node's position.
      const bool onLast = c.down && c.field == field::Pkt;
      EXPECT_NEAR(Route().Fields(field::X).AsFloat(), onLast ? std::min(chainages.back(), 150.0) : chainages.back(),
                  1e-6)
          << rows.back();
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(chainages, c.chainages);
    EXPECT_EQ(lengths, c.lengths);
    ExpectKeyedToSegments();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(calls, c.views);
    EXPECT_EQ(P().CarryOver.RouteModelSpatial, 0);  // the spatial model held for the insert only
    ExpectClean();
  }
}

// ---- joining offsets, entry conflicts and the order of the steps

// The drop at a segment's start from its joining code, the default joining (option word 15) and
// the level reference, as the levels computation applies it after a segment entry: a 0.4 m pipe
// arrives at S2, a 0.3 m pipe leaves it. The terrain points take the pipe levels computed in the
// same edit (the items follow the levels).
TEST_F(RouteEditCasesTest, TheJoiningCodeSetsTheDropAtTheSegmentStart) {
  struct Case {
    const char* code;
    int defaultJoin;  // 0 "D", 1 "O", 2 "S"
    bool axis;
    double drop;
  } cases[] = {
      {"op", 0, false, 0.4},   // second letter "p": the arriving pipe
      {"dt", 0, false, 0.1},   // second letter "t" before first letter "d": crown to crown
      {"o", 0, false, 0.05},   // axis to axis
      {"d", 0, false, 0},      // invert to invert
      {"0.25", 0, false, 0.25},
      {"", 1, false, 0.05},    // the default "O"
      {"", 2, false, 0.1},     // the default "S"
      {"", 1, true, 0},        // axis levels: no default joining
      {"Op", 1, true, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.defaultJoin) + (c.axis ? " axis" : ""));
    TearDown();
    SetUp();
    SetProject(field::RC3, Text("1.2"));
    SetProject(field::RC4, Text("3"));
    SetProject(field::Kt, c.axis ? 1.0 : 0.0);
    P().DrawingConfig->OptionWords[15] = c.defaultJoin;
    SetRow("S2", kODn, Text("0.4"));
    SetRow("S3", kODn, Text("0.3"));
    SetRow("S4", kODn, Text("0.3"));
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    ASSERT_TRUE(RowNamed(Segments(), "S3"));
    EXPECT_TRUE(Enter(Segments(), kORC1, Text(c.code)));
    EXPECT_NEAR(RouteNumber("S3", field::RN1), c.drop, 1e-9);
    EXPECT_NEAR(RouteNumber("S3", field::RN2) - RouteNumber("S2", field::RN4), c.drop, 1e-9);
    const double start = RouteNumber("S3", field::RN2), end = RouteNumber("S3", field::RN4);
    EXPECT_NEAR(RouteNumber("t70", field::RN4), start + (end - start) * 20 / 50, 1e-9);
    EXPECT_EQ(RouteText("S3", kORC1), c.code);
    ExpectClean();
  }
}

// An entered level clears the entry it overrides by the calculation direction (the profile's
// Typ, or option word 14 bit 0 when it has none), and the walk of that direction computes the
// levels from what is left.
TEST_F(RouteEditCasesTest, AnEnteredLevelClearsTheEntryOfTheOtherDirection) {
  struct Case {
    const char* typ;
    bool option14;
    const char* cleared;  // ORC1 or ORC3 of S3
  } cases[] = {{"P", false, "ORC1"}, {"", false, "ORC1"}, {"K", false, "ORC3"}, {"", true, "ORC3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typ) + (c.option14 ? " +14" : ""));
    TearDown();
    SetUp();
    SetProject(field::RC3, Text("1.2"));
    SetProject(field::RC4, Text("3"));
    SetProfile(field::Typ, Text(c.typ));
    int32_t& word14 = P().DrawingConfig->OptionWords[14];
    word14 = c.option14 ? (word14 | 1) : (word14 & ~1);
    SetRow("S3", kORC1, Text("0.1"));
    SetRow("S3", kORC3, Text("1.5"));
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    ASSERT_TRUE(RowNamed(Segments(), "S3"));
    EXPECT_TRUE(Enter(Segments(), kORC2, Text("97.50")));
    const bool fromEnd = std::string(c.cleared) == "ORC3";
    EXPECT_EQ(RouteText("S3", kORC1), fromEnd ? "0.1" : "");
    EXPECT_EQ(RouteText("S3", kORC3), fromEnd ? "" : "1.5");
    EXPECT_NEAR(RouteNumber("S3", field::RN2), 97.5, 1e-9);  // the entered start level holds
    if (fromEnd)  // computed from the end: the last node at minimum cover
      EXPECT_NEAR(RouteNumber("S4", field::RN4), 103 - 1.2, 1e-9);
    else  // from the start: the first node at maximum depth, the entered slope kept
      EXPECT_NEAR(RouteNumber("S3", field::RN3), 0.015, 1e-9);
    ExpectClean();
  }
}

// ---- trench texts

// A segment's trench entries through the segments sheet: the description from the type and kind
// words (upper case with bit value 64 of option word 27) and an entered width, "+" adds to them,
// "-" empties it, any other text replaces it; a width of 0 means no trench.
TEST_F(RouteEditCasesTest, TrenchEntriesGiveTheSegmentsDescription) {
  namespace d = data::derived;
  struct Case {
    const char* width;
    const char* entry;
    bool upper;
    const char* text;
    const char* type;  // _OTyp afterwards
  } cases[] = {
      {"1,5", "", false, "wykop umocniony 1.5m", "wykop"},  // no dictionary: no width label
      {"1,5", "", true, "WYKOP UMOCNIONY 1.5m", "wykop"},
      {"1,5", "AUTO", false, "wykop umocniony 1.5m", "wykop"},
      {"", "auto", false, "wykop umocniony", "wykop"},  // the default width is not shown
      {"1,5", "+z odwodnieniem", false, "wykop umocniony z odwodnieniem", "wykop"},
      {"1,5", "-", false, "", "wykop"},
      {"1,5", "Wykop własny", false, "Wykop własny", "wykop"},
      {"0", "", false, "wykop umocniony", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + c.entry + (c.upper ? " upper" : ""));
    TearDown();
    SetUp();
    int32_t& word27 = P().DrawingConfig->OptionWords[27];
    word27 = c.upper ? (word27 | 64) : (word27 & ~64);
    SetRow("S3", kODn, Text("0.3"));
    SetRow("S3", 67, Text("wykop"));
    SetRow("S3", 68, Text("umocniony"));
    SetRow("S3", 70, Text(c.width));
    SetRow("S3", 72, Text("x"));
    P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
    ASSERT_TRUE(RowNamed(Segments(), "S3"));
    EXPECT_TRUE(Enter(Segments(), 72, Text(c.entry)));
    EXPECT_EQ(RouteText("S3", d::OtherEnd(d::Text1)), WithDecimalMark(c.text));
    EXPECT_EQ(RouteText("S3", d::OtherEnd(d::Typ)), c.type);
    if (std::string(c.type) == "-") {
      EXPECT_EQ(RouteText("S3", d::OtherEnd(d::Rodz)), "brak wykopu");
    }
    ExpectClean();
  }
}

// A terrain point typed in before a node while the sheet is in terrain-point mode: its distance
// counts from the segment's start and may take it past that node, onto the next segment; its
// terrain comes from the line. A distance below a hundredth discards the row.
TEST_F(RouteEditCasesTest, ANewTerrainPointLiesWhereItsDistanceReaches) {
  struct Case {
    double distance;
    bool kept;
    double mb, odl;
    int64_t key;  // PZ = ODC: the start of its segment
    double terrain;
    Strings boxes;
  } cases[] = {
      {30, true, 80, 30, 5000, 101.6, {}},
      {60, true, 110, 10, 10000, 102.2, {}},  // past S3: on S3's segment
      {0.009, false, 0, 0, 0, 0,
       {"Nieodpowiednia wartość!|Podano niewłaściwą długość odcinka|Długość odcinka nie może być mniejsza od 0.01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    TearDown();
    SetUp();
    P().Controls.SetItemIndex(ctl::FormTrasa.RGPunkt, 2);
    Route().SetFiltered(false);
    EXPECT_EQ(NewRow("S3", false, field::Odl, c.distance), c.kept);
    EXPECT_EQ(RouteRowCount(), c.kept ? 8 : 7);
    if (c.kept) {
      EXPECT_DOUBLE_EQ(RouteNumber("", field::Mb), c.mb);
      EXPECT_DOUBLE_EQ(RouteNumber("", field::Odl), c.odl);
      EXPECT_NEAR(RouteNumber("", field::X), c.mb, 1e-9);
      EXPECT_EQ(RouteNumber("", field::PZ), c.key);
      EXPECT_EQ(RouteNumber("", field::ODC), c.key);
      EXPECT_NEAR(RouteNumber("", field::RTi), c.terrain, 1e-9);
      EXPECT_EQ(RouteText("", field::ID), "punkt");
      EXPECT_EQ(calls, (Strings{"profile", "plan"}));
    }
    EXPECT_EQ(Chainages(kNodes), (std::vector<double>{0, 50, 100, 150}));
    EXPECT_EQ(Boxes(), c.boxes);
    ExpectClean();
  }
}

// The project's rounding switch: every stored level to the centimetre, the slopes whole.
TEST_F(RouteEditCasesTest, RoundedLevelsKeepTheirSlopesWhole) {
  for (bool round : {false, true}) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    SetProject(field::Dn, Text("0.3"));
    SetProject(field::RC3, Text("1.2"));
    SetProject(field::RC4, Text("3"));
    SetProject(field::Az, round ? 1.0 : 0.0);
    for (const auto& n : kNodes)
      for (int f : {kORTi, int(field::RTi), int(field::RTp)}) SetRow(n, f, 100.0);
    EXPECT_TRUE(EnterAt("S3", field::Typ, Text("STUDNIA")));
    // Each level carried on as stored: rounded, the next segment starts from the rounded level.
    const std::vector<double> expected =
        round ? std::vector<double>{97, 97.17, 97.17, 97.34, 97.34, 97.51}
              : std::vector<double>{97, 97 + 1 / 6.0, 97 + 1 / 6.0, 97 + 2 / 6.0, 97 + 2 / 6.0, 97.5};
    std::vector<double> levels;
    for (const char* n : {"S2", "S3", "S4"}) {
      EXPECT_NEAR(RouteNumber(n, field::RN3), 1.0 / 300, 1e-12) << n;  // 1/D of a 0.3 m pipe, unrounded
      levels.push_back(RouteNumber(n, field::RN2));
      levels.push_back(RouteNumber(n, field::RN4));
    }
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], expected[i], 1e-9) << i;
    ExpectClean();
  }
}

// A node off the line deleted: the merged segment is shorter than the two it replaces, the
// terrain points on them keep their proportions, are marked "~" and counted in the hint; the
// points after it shift with the next node. S2 is first moved 30 m aside through its Y.
TEST_F(RouteEditCasesTest, DeletingANodeOffTheLineScalesThePointsOnItsSegments) {
  struct Case {
    const char* what;
    int model;
    Strings rows;
    std::vector<double> chainages;
  } cases[] = {
      // Before: S2 at 58.310, S3 at 116.619 (S3 stays put); after: S1-S3 100 m.
      {"spatial model", 1, {"S1", "~t20", "~t70", "S3", "t120", "S4"}, {0, 17.150, 67.150, 100, 120, 150}},
      // Before: S2 at 58.310, S3 at 108.310 (moved 30 m with S2); after: S1-S3 104.403 m.
      {"linear model", 0, {"S1", "~t20", "~t70", "S3", "t120", "S4"}, {0, 19.279, 75.485, 104.403, 124.403, 154.403}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetRouteModel(c.model);
    data::ApplyRouteModel();
    shell.QueueAnswer(ui::TModalAnswer::Yes);  // t70 keeps its distance from S2
    ASSERT_TRUE(EnterAt("S2", field::Y, 30.0));
    shell.ClearCalls();
    calls.clear();
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    ASSERT_TRUE(RowNamed(Route(), "S2"));
    EXPECT_TRUE(Remove(Route()));
    Strings rows;
    std::vector<double> chainages;
    Route().SetFiltered(false);
    for (Route().First(); !Route().Eof(); Route().Next()) {
      rows.push_back(Route().Fields(field::Pkt).AsString());
      chainages.push_back(std::round(Route().Fields(field::Mb).AsFloat() * 1000) / 1000);
    }
    Route().SetFiltered(true);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(chainages, c.chainages);
    ExpectKeyedToSegments();
    EXPECT_EQ(Hints(), (Strings{"4:Niezbędna jest korekta lokalizacji 2 punktów terenu.   (zaznaczone znakiem: ~ )"}));
    EXPECT_EQ(calls, (Strings{"profile", "plan"}));
    ExpectClean();
  }
}

// ---- objects on the route

// An object (a cable crossing 30 m after S2) follows the node edits as the terrain points do: it
// is asked about on the changed segment, re-keyed and renamed by the segment it lands on, and a
// deleted node's stretch scales it with the "~" mark, counted in the hint.
TEST_F(RouteEditCasesTest, AnObjectFollowsTheRouteAsTheTerrainPointsDo) {
  const std::string kAsk = "Zmiana długości profilu nr 1|Czy przesunąć obiekt: KABEL (utrzymanie odl. = 30.00m)|";
  struct Case {
    const char* what;
    std::function<void()> edit;
    double mb, x;
    int64_t key;
    const char* name;
    Strings objectBoxes;
    Strings hints;
  } cases[] = {
      {"lengthened", [this] { EXPECT_TRUE(EnterAt("S2", field::Odl, 60.0)); }, 90, 90, 6000, "S2",
       {kAsk + "Dotychczasowy mb = 80.00   proponowany = 90.00"}, {}},
      {"shortened", [this] { EXPECT_TRUE(EnterAt("S2", field::Odl, 15.0)); }, 45, 45, 1500, "S2",
       {kAsk + "Dotychczasowy mb = 80.00   proponowany = 45.00"}, {}},
      // Spatial model: S2 30 m aside first (the object asked about and kept 30 m after S2, at
      // 88.310), then deleted: S1-S3 is 100 m for 116.619, the object at 75.725.
      {"its node deleted",
       [this] {
         SetRouteModel(1);
         data::ApplyRouteModel();
         EXPECT_TRUE(EnterAt("S2", field::Y, 30.0));
         ASSERT_TRUE(RowNamed(Route(), "S2"));
         EXPECT_TRUE(Remove(Route()));
       },
       75.725, 75.725, 0, "~S1", {kAsk + "Dotychczasowy mb = 80.00   proponowany = 88.31"},
       {"4:Niezbędna jest korekta lokalizacji 2 punktów terenu i jednego obiektu.   (zaznaczone znakiem: ~ )"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Append("Baza4.db", {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                        {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", int64_t(5000)}, {"N7", int64_t(5000)},
                        {"N8", 80.0}, {"N9", Text("uzbr")}, {"N11", Text("S2")}, {"N12", 30.0},
                        {"N32", Text("KABEL")}});
    Select(1);
    OnRouteSheet();
    shell.SetDefaultExit(ui::BoxExit(ui::TModalAnswer::Yes));
    c.edit();
    tables::Cursor object("fxObject");
    object.SetTable(P().WorkDb(), "Baza4.db");
    object.Open();
    ASSERT_EQ(object.RecordCount(), 1);
    object.First();
    EXPECT_NEAR(object.Fields(field::Mb).AsFloat(), c.mb, 5e-4);
    EXPECT_NEAR(object.Fields(field::X).AsFloat(), c.x, 5e-4);
    EXPECT_EQ(object.Fields(field::PZ).AsInteger(), c.key);
    EXPECT_EQ(object.Fields(field::ODC).AsInteger(), c.key);
    EXPECT_EQ(object.Fields(field::Pkt).AsString(), c.name);
    Strings objectBoxes;
    for (const std::string& b : Boxes())
      if (b.find("obiekt:") != std::string::npos) objectBoxes.push_back(b);
    EXPECT_EQ(objectBoxes, c.objectBoxes);
    EXPECT_EQ(Hints(), c.hints);
    ExpectClean();
  }
}

// A pressure network (the project's flow above 0) follows the terrain between minimum cover and
// maximum depth, without the pipe's window; its limits bound the slope's magnitude.
TEST_F(RouteEditCasesTest, APressureNetworkFollowsTheTerrainWithinItsLimits) {
  struct Case {
    const char* what;
    const char *min, *max;
    std::vector<double> terrain;
    double slope;  // of every segment
  } cases[] = {
      {"flat terrain, no limits", "", "", {100, 100, 100, 100}, 0},
      {"flat terrain, a minimum", "0.2", "", {100, 100, 100, 100}, 0.002},
      {"steep terrain, no limits: beyond the gravity window", "", "", {100, 105, 110, 115}, 0.1},
      {"steep terrain, a maximum", "", "3", {100, 105, 110, 115}, 0.03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetProject(field::ODC, int64_t(1));
    SetProject(field::Dn, Text("0.2"));
    SetProject(field::RC3, Text("1.2"));
    SetProject(field::RC4, Text("3"));
    SetProject(field::RC1, Text(c.min));
    SetProject(field::RC2, Text(c.max));
    for (size_t i = 0; i < kNodes.size(); ++i)
      for (int n : {kORTi, int(field::RTi), int(field::RTp)}) SetRow(kNodes[i], n, c.terrain[i]);
    EXPECT_TRUE(EnterAt("S3", field::Typ, Text("STUDNIA")));
    for (const char* n : {"S2", "S3", "S4"}) EXPECT_NEAR(RouteNumber(n, field::RN3), c.slope, 1e-9) << n;
    EXPECT_TRUE(Boxes().empty());
    ExpectClean();
  }
}

// Design terrain entered on some rows: one row without an entry between two with entries is
// bridged, two in a row break the line and take the existing terrain there, unless bit value 128
// of option word 11 interpolates across them. Rows: S1, t20, S2, t70, S3, t120, S4.
TEST_F(RouteEditCasesTest, DesignTerrainIsBridgedOverOneRowWithoutEntry) {
  struct Case {
    const char* what;
    const char* last;  // the row whose entry is made through the route sheet, last
    double lastLevel;
    bool bridgeAll;
    std::vector<double> design;  // RTp of S2, t70, S3
  } cases[] = {
      {"entries on rows 1, 2 and 4", "t70", 111.4, false, {111, 111.4, 102}},
      {"entries on rows 1, 2 and 5", "S3", 112, false, {101, 101.4, 112}},
      {"entries on rows 1, 2 and 5, bridged", "S3", 112, true, {111, 111.4, 112}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    int32_t& word11 = P().DrawingConfig->OptionWords[11];
    word11 = c.bridgeAll ? (word11 | 128) : (word11 & ~128);
    SetRow("S1", kORTp, 110.0);
    SetRow("t20", kORTp, 110.4);
    EXPECT_TRUE(EnterAt(c.last, kORTp, c.lastLevel));
    std::vector<double> design;
    for (const char* n : {"S2", "t70", "S3"}) design.push_back(std::round(RouteNumber(n, field::RTp) * 1e6) / 1e6);
    EXPECT_EQ(design, c.design);
    ExpectClean();
  }
}

}  // namespace
