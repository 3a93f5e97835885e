#pragma once
// A project of profiles for the profile driver: profiles with straight routes over real tables,
// the current profile selected as the user selects it, and what the driver handed the content for
// each profile it drew (the sheet state as the node content saw it, in place of the nodes'
// drawing) and where it put the frames.
#include <memory>
#include <string>
#include <vector>

#include "../profile/ProfileFixture.h"
#include "data/ControlNames.h"
#include "drawing/ProfileDriver.h"
#include "profile/ProfileSheet.h"

namespace drawingtest {

using computetest::Str;
using computetest::Values;

class DriverFixture : public profiletest::ProfileFixture {
 protected:
  // One profile as the node content saw it.
  struct Drawn {
    uint8_t mode;
    int column;
    int objects;  // 1 when the fittings were drawn too
    profile::TProfileSheetState state;
    double refLineY, horzScale, sheetCursorX;
    int32_t kolektor, profil, trasa;
  };
  // A frame as the driver asked for it.
  struct Frame {
    int afterProfiles;  // profiles drawn before it
    int count;
    double refLineY, frameBottomY;
    std::string name;
  };

  void SetUp() override {
    ProfileFixture::SetUp();
    content.Nodes = [this](uint8_t mode, int, int column, double&) {
      auto& dp = DP();
      drawn.push_back({mode, column, 0, State(), profileView.RefLineY, profileView.HorzScale, profileView.SheetCursorX,
                       int32_t(dp.ProfilePom.Fields(1).AsInteger()), int32_t(dp.ProfilePom.Fields(2).AsInteger()),
                       int32_t(dp.ProfilePom.Fields(3).AsInteger())});
    };
    content.Fittings = [this](uint8_t, int, int) { drawn.back().objects = 1; };
    content.SheetFrame = [this](uint8_t, int, int, int count, std::string_view name) {
      frames.push_back({int(drawn.size()), count, profileView.RefLineY, State().FrameBottomY, std::string(name)});
    };
    InstallContent();
  }
  void TearDown() override {
    scopedContent.reset();
    ProfileFixture::TearDown();
  }

  // A profile of project 1 whose route runs straight east over `length` metres in nodes 10 m apart
  // named A, B, C, ...; `wersja` is its running number.
  void AddStraight(int k, int b, int t, int wersja, double length, const Values& extra = {}) {
    Values v{{"N4", int64_t(wersja)}, {"N9", Str(std::to_string(k) + "." + std::to_string(b))}};
    v.insert(v.end(), extra.begin(), extra.end());
    AddProfile(1, k, b, t, v);
    std::vector<Node> nodes;
    for (int i = 0; i * 10.0 <= length + 1e-9; ++i) nodes.push_back({std::string(1, char('A' + i)), i * 10.0, 0});
    AddRouteAt(1, k, b, t, nodes);
  }
  void MakeProject(const Values& extra = {}) {
    Values v{{"N15", 1000.0}, {"N16", 100.0}, {"N11", Str("tabela")}};
    v.insert(v.end(), extra.begin(), extra.end());
    AddProject(1, v);
  }

  ui::Controls& UI() { return P().Controls; }
  void Scope(int scope) { UI().SetItemIndex(ctl::ProfileView.RGTrasa, scope); }
  void Grid(int columns, int rows) {
    UI().SetText(ctl::ProfileView.SNrKol, std::to_string(columns));
    UI().SetText(ctl::ProfileView.SNrRow, std::to_string(rows));
  }
  void ShowProfileView() { UI().SetChecked(ctl::ProfileView.Showing, true); }

  // The content installed again after a test changed `content`.
  void InstallContent() {
    scopedContent.reset();
    scopedContent = std::make_unique<drawing::ScopedProfileContent>(P(), content);
  }

  std::vector<Drawn> drawn;
  std::vector<Frame> frames;
  // The nodes and fittings seen by the recorders above, the rest the profile's own content.
  drawing::TProfileContent content;
  std::unique_ptr<drawing::ScopedProfileContent> scopedContent;
};

}  // namespace drawingtest
