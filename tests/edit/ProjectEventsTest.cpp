// The project cursor's events and the two handlers all tables of the main set share: project and
// drawing-configuration rows only from the program's own routines, every post marks the data
// changed, and the project's own settings: trench walls, the title block, the terrain shift.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "edit/ProjectEvents.h"
#include "data/SettingsModules.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using tables::Value;
namespace field = data::field;

constexpr int kORTi = 52, kORTp = 53;

// Project 1 with two profiles; their rows carry entered terrain on some rows only.
class ProjectEventsTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 2, 0, 0);
    auto row = [](double mb, const char* name, const char* kind, std::optional<double> ti, std::optional<double> tp) {
      RouteRowSpec r{mb, kind, {{"N11", Text(name)}}};
      if (ti) r.values.push_back({"N52", *ti}), r.values.push_back({"N17", *ti});
      if (tp) r.values.push_back({"N53", *tp}), r.values.push_back({"N18", *tp});
      return r;
    };
    AddRoute(1, 1, 0, 0,
             {row(0, "S1", "PZ", 100.0, 101.0), row(20, "t1", "punkt", std::nullopt, 101.5),
              row(50, "S2", "PZ", 102.0, std::nullopt)});
    AddRoute(1, 2, 0, 0, {row(0, "C1", "PZ", 90.0, 91.0), row(40, "C2", "PZ", std::nullopt, 92.0)});
    Select(1);
    RecordViews();
  }

  // What the recalculations announced in their wait notices: "catalogue" for the catalogue cards
  // applied again, "profile <id>" for each profile computed again.
  std::vector<std::string> Recalculations() {
    std::vector<std::string> out;
    for (const ui::ShellCall* c : CallsOf(ui::ShellCall::Kind::ShowWaitNotice)) {
      const std::string prefix = "Przebieg profilu nr ";
      if (c->line2 == "Zmiana kart katalogowych") out.push_back("catalogue");
      else if (c->line2.starts_with(prefix)) out.push_back("profile " + c->line2.substr(prefix.size()));
    }
    return out;
  }

  tables::Cursor& Projects() { return P().DM->Projekty; }
  Value ProjectValue(int n) { return Projects().Fields(n).AsValue(); }
};

TEST(ProjectWallRules, AngleAndSlopeFollowEachOther) {
  struct Case {
    std::optional<double> entered;
    bool angle;
    std::optional<double> wantAngle, wantSlope;
  } cases[] = {
      {0.0, true, 90.0, std::nullopt},          {std::nullopt, true, 90.0, std::nullopt},
      {120.0, true, 90.0, std::nullopt},        {45.0, true, 45.0, 1.0},
      {-1.0, false, 90.0, std::nullopt},        {1.0, false, 45.0, 1.0},
      {std::nullopt, false, 90.0, std::nullopt},
      {0.0, false, 90.0, 0.0},  // a slope of 0 is a vertical wall, not an angle of 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.entered ? std::to_string(*c.entered) : "empty") + (c.angle ? " angle" : " slope"));
    const edit::TrenchWall w = c.angle ? edit::ProjectWallFromAngle(c.entered) : edit::ProjectWallFromSlope(c.entered);
    ASSERT_EQ(w.Angle.has_value(), c.wantAngle.has_value());
    ASSERT_EQ(w.Slope.has_value(), c.wantSlope.has_value());
    if (c.wantAngle) {
      EXPECT_NEAR(*w.Angle, *c.wantAngle, 1e-9);
    }
    if (c.wantSlope) {
      EXPECT_NEAR(*w.Slope, *c.wantSlope, 1e-9);
    }
  }
}

TEST_F(ProjectEventsTest, TheWallFieldsAreWrittenBeforeThePost) {
  EXPECT_TRUE(Enter(Projects(), field::K3, 0.0));
  EXPECT_EQ(datatest::Num(ProjectValue(field::K3)), 90);
  EXPECT_TRUE(datatest::IsNull(ProjectValue(field::K4)));
  EXPECT_TRUE(Enter(Projects(), field::K4, -1.0));
  EXPECT_TRUE(datatest::IsNull(ProjectValue(field::K4)));
  EXPECT_EQ(datatest::Num(ProjectValue(field::K3)), 90);
  EXPECT_TRUE(calls.empty());  // no view is redrawn
  EXPECT_EQ(Projects().State(), tables::DataSetState::Browse);
  EXPECT_FALSE(P().BusyFlag);
}

TEST(TerrainShiftCommand, IsReadWhereItStands) {
  const std::string notANumber = "Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45";
  struct Case {
    const char* rodz;
    bool found, design, raise;
    const char* amount;
    double delta;
    std::string refusal;  // the box's second line; "" when the command stands
  } cases[] = {
      {"RTp-0.5", true, true, false, "0.5", -0.5, ""},
      {"RTi+1,25", true, false, true, "1,25", 1.25, ""},
      {"teren RTp+2", true, true, true, "2", 2, ""},
      {"RTx-1", false, false, false, "", 0, ""},
      {"RTp-0.123456789012", true, true, false, "0.12345678", -0.12345678, ""},
      {"RTp-0.5 m", true, true, false, "0.5 m", -0.5, ""},
      // What the reader would take for another amount, or for none, moves no level.
      {"RTp-abc", true, true, false, "abc", 0, notANumber},
      {"RTi+1e3", true, false, true, "1e3", 0, notANumber},
      {"RTp-1.2.3", true, true, false, "1.2.3", 0, notANumber},
      {"RTp+", true, true, true, "", 0, notANumber},
      {"RTi-   ", true, false, false, "   ", 0, notANumber},
      {"RTp+12345", true, true, true, "12345", 0, "Rzędna nie może być większa od 9999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rodz);
    const auto command = edit::ParseTerrainShiftCommand(c.rodz);
    ASSERT_EQ(command.has_value(), c.found);
    if (!command) continue;
    EXPECT_EQ(command->Design, c.design);
    EXPECT_EQ(command->Raise, c.raise);
    EXPECT_EQ(command->Amount, c.amount);
    EXPECT_NEAR(command->Delta, c.delta, 1e-9);
    EXPECT_EQ(command->Refusal ? command->Refusal->Line2 : std::string(), c.refusal);
    if (command->Refusal) {
      EXPECT_EQ(command->Refusal->Line1, "Podano niewłaściwą zmianę rzędnych: " + std::string(c.amount));
    }
  }
}

// "RTp-0.5" answered yes lowers every entered design terrain level of every profile by 0.5 m (the
// level in force follows); answered no nothing changes, but the profiles are still recalculated.
TEST_F(ProjectEventsTest, TheTerrainShiftMovesEveryEnteredLevelOnYes) {
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_TRUE(Enter(Projects(), field::Rodz, Text("RTp-0.5")));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Edycja|Zmiana terenu projektowanego|Obniżenie rzędnych o 0.5"}));
  EXPECT_EQ(RouteNumber("S1", kORTp), 101);
  EXPECT_EQ(Recalculations(), (std::vector<std::string>{"profile 1", "profile 2"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "profile"}));

  calls.clear();
  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(Enter(Projects(), field::Rodz, Text("RTp-0.5 ")));
  EXPECT_EQ(RouteNumber("S1", kORTp), 100.5);
  EXPECT_EQ(RouteNumber("S1", field::RTp), 100.5);
  EXPECT_EQ(RouteNumber("t1", kORTp), 101);
  EXPECT_TRUE(datatest::IsNull(RouteValue("S2", kORTp)));  // no entry: untouched
  EXPECT_EQ(RouteNumber("C2", kORTp), 91.5);
  EXPECT_EQ(RouteNumber("S1", kORTi), 100);  // the other kind stays
  EXPECT_EQ(RouteNumber("C2", field::RTp), 91.5);
  EXPECT_EQ(Recalculations(), (std::vector<std::string>{"profile 1", "profile 2"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "profile"}));
  ExpectAsWholeRecalculation();
  EXPECT_EQ(ProjectValue(field::Rodz), Value(std::string("RTp-0.5 ")));  // the command stays
  EXPECT_FALSE(P().BusyFlag);

  // Any other text only redraws.
  calls.clear();
  EXPECT_TRUE(Enter(Projects(), field::Rodz, Text("zwykły")));
  EXPECT_EQ(calls, (std::vector<std::string>{"profile"}));

  // An amount the program would read as another one: the box, no question, the text not taken,
  // no level moved and nothing recalculated.
  calls.clear();
  shell.ClearCalls();
  Enter(Projects(), field::Rodz, Text("RTp+1e3"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Nieodpowiednia wartość!|Podano niewłaściwą zmianę rzędnych: 1e3|"
                                               "Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45"}));
  EXPECT_EQ(ProjectValue(field::Rodz), Value(std::string("zwykły")));
  EXPECT_EQ(RouteNumber("S1", kORTp), 100.5);
  EXPECT_TRUE(Recalculations().empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Projects().State(), tables::DataSetState::Browse);
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(ProjectEventsTest, TheTitleBlockMustExistInTheBlocksFolder) {
  const auto blocks = folder / "BLOKI";
  std::filesystem::create_directories(blocks);
  { std::ofstream(blocks / "Tabelka.dwg") << "x"; }
  {
    datatest::Busy busy(P());
    tables::Cursor& c = P().DMC->Config;
    c.First();
    c.Edit();
    c.FieldByName("Path6").SetString(blocks.string());
    c.Post();
  }
  // Missing: the logged box, the edit cancelled.
  EXPECT_TRUE(Enter(Projects(), field::Pkt, Text("Brak")));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Nieodpowiednia wartość!|Nie znaleziono pliku tabelki: Brak.dwg|"
                                               "Aktualny katalog bloków: " + blocks.string()}));
  EXPECT_EQ(ProjectValue(field::Pkt), Value(std::monostate{}));
  EXPECT_TRUE(shell.Calls().front().logged);
  // Found: the hint and a pause to read it.
  shell.ClearCalls();
  EXPECT_TRUE(Enter(Projects(), field::Pkt, Text("Tabelka")));
  EXPECT_EQ(ProjectValue(field::Pkt), Value(std::string("Tabelka")));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"3:Odnaleziono plik tabelki:  " + blocks.string() + "/Tabelka.dwg"}));
  ASSERT_EQ(CallsOf(ui::ShellCall::Kind::Pause).size(), 1u);
  EXPECT_EQ(CallsOf(ui::ShellCall::Kind::Pause)[0]->pauseMs, 2000);
  // Cleared: accepted without a look.
  shell.ClearCalls();
  EXPECT_TRUE(Enter(Projects(), field::Pkt, Text("")));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Hints().empty());
  EXPECT_TRUE(datatest::IsNull(ProjectValue(field::Pkt)));
  // A name that is a path names no block.
  EXPECT_TRUE(Enter(Projects(), field::Pkt, Text("../Tabelka")));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(P().BusyFlag);
}

TEST_F(ProjectEventsTest, TheDefaultNodeDataAskForTheHintToBeRead) {
  EXPECT_TRUE(Enter(Projects(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"1:Parametry projektu można zapisać jako domyślne dla nowych projektów."}));
  ASSERT_EQ(CallsOf(ui::ShellCall::Kind::Pause).size(), 1u);
  EXPECT_EQ(CallsOf(ui::ShellCall::Kind::Pause)[0]->pauseMs, 1500);
  // The catalogue cards applied again before the profiles are computed again.
  EXPECT_EQ(Recalculations(), (std::vector<std::string>{"catalogue", "profile 1", "profile 2"}));
  EXPECT_FALSE(P().ProjectDefaultsChanged);
  EXPECT_EQ(calls, (std::vector<std::string>{"plan", "profile"}));
  EXPECT_EQ(ProjectValue(field::Typ), Value(std::string("STUDNIA")));
}

TEST_F(ProjectEventsTest, EachSettingRedrawsWhatDependsOnIt) {
  struct Case {
    int field;
    Value value;
    std::vector<std::string> calls;
    bool recalculated = false;  // every profile computed again
  } cases[] = {
      {field::ID, Text("Osiedle"), {"plan"}},
      {field::X, 500.0, {"profile"}},
      {field::Y, 200.0, {"profile"}},
      {field::RN2, 0.4, {"profile"}},
      {field::RC1, Text("0.5"), {"plan", "profile"}, true},
      {field::K2, 1.0, {"plan", "profile"}, true},
      {field::Stat, Text("x"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    calls.clear();
    shell.ClearCalls();
    EXPECT_TRUE(Enter(Projects(), c.field, c.value));
    EXPECT_EQ(calls, c.calls);
    const std::vector<std::string> recalculated{"profile 1", "profile 2"};
    EXPECT_EQ(Recalculations(), c.recalculated ? recalculated : std::vector<std::string>());
    EXPECT_EQ(ProjectValue(c.field), c.value);
    EXPECT_EQ(Projects().State(), tables::DataSetState::Browse);
    EXPECT_FALSE(P().BusyFlag);
  }
}

// Project and drawing-configuration rows come and go only through the program's own routines.
TEST_F(ProjectEventsTest, OnlyTheProgramAddsOrRemovesProjectRows) {
  for (tables::Cursor* c : {&P().DM->Projekty, &P().DM->CfgDwg1, &P().DM->CfgDwg2}) {
    SCOPED_TRACE(c->Name());
    EXPECT_FALSE(StartInsert(*c));
  }
  EXPECT_FALSE(Remove(Projects()));
  EXPECT_EQ(Projects().RecordCount(), 1);
  {
    datatest::Busy busy(P());
    Projects().Append();
    Projects().Fields(field::Projekt).SetInteger(2);
    Projects().Post();
  }
  EXPECT_EQ(Projects().RecordCount(), 2);
  {
    datatest::Busy busy(P());
    EXPECT_TRUE(Remove(Projects()));
  }
  EXPECT_EQ(Projects().RecordCount(), 1);
}

// Every post into the nine tables marks the data changed, also a post the program makes.
TEST_F(ProjectEventsTest, EveryPostMarksTheDataChanged) {
  data::TDM& dm = *P().DM;
  for (tables::Cursor* c : {&dm.Projekty, &dm.Profile, &dm.Trasa, &dm.Obiekty, &dm.CfgDwgAll, &dm.Warstwy,
                            &dm.Odwierty, &dm.Wykopy}) {
    SCOPED_TRACE(c->Name());
    P().SetDataModified(false);
    datatest::Busy busy(P());
    if (c->IsEmpty()) {
      c->Append();
      c->Fields(field::Projekt).SetInteger(1);
      if (c == &dm.Warstwy) c->Fields(field::ID).SetString("warstwa");
      if (c == &dm.Odwierty) c->Fields(field::ID).SetString("odwiert");
    } else {
      c->Edit();
    }
    c->Fields(field::Opis2).SetString("zmiana");
    c->Post();
    EXPECT_TRUE(P().File.DataModified);
  }
  // A deleted segment row too.
  P().SetDataModified(false);
  datatest::Busy busy(P());
  ASSERT_TRUE(RowNamed(dm.Wykopy, "t1"));
  dm.Wykopy.Delete();
  EXPECT_TRUE(P().File.DataModified);
}

// Moving to another project makes it the program's: the auxiliary set stands on it, it is the
// current project with its own drawing configuration, and the desktop's status is hidden; moving
// back applies the first again.
TEST_F(ProjectEventsTest, AnotherProjectIsAppliedWhenTheUserMovesToIt) {
  AddProject(2);
  const int32_t first = P().DrawingConfig->OptionWords[25];
  data::TDrawingConfig own = *P().DrawingConfig;
  own.OptionWords[25] = first ^ 0x40;
  {
    tables::Cursor rows("fxRows");
    rows.SetTable(P().WorkDb(), "Baza11.db");
    rows.Open();
    data::WriteDrawingConfigRows(rows, 2, own);
  }
  int hidden = 0;
  P().Hooks.HideDesktopStatus = [&] { ++hidden; };
  Projects().Refresh();
  Projects().Last();
  EXPECT_EQ(P().CurrentProject, 2);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Projekt).AsInteger(), 2);
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], first ^ 0x40);
  EXPECT_EQ(hidden, 1);
  Projects().First();
  EXPECT_EQ(P().CurrentProject, 1);
  EXPECT_EQ(P().DP->ProjektyPom.Fields(field::Projekt).AsInteger(), 1);
  EXPECT_EQ(P().DM->Profile.Fields(field::Projekt).AsInteger(), 1);
  EXPECT_EQ(P().DrawingConfig->OptionWords[25], first);
  EXPECT_EQ(hidden, 2);
}

}  // namespace
