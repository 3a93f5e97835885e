#pragma once
// A main window for the network and route sheets that keeps what they asked of it.
#include <utility>

#include "sheets/SheetHost.h"

namespace sheetstest {

struct SheetHostRecorder : sheets::SheetHost {
  int HelpSheet() const override { return helpSheet; }
  void SetHelpSheet(int sheet) override { helpSheet = sheet; }
  void ShowHelpSheet() override { ++helpLaidOut; }
  void ShowPlanWindow() override { ++planShown; }
  void SwitchPlanEditorOff() override { ++planEditorOff; }
  void PopNodePicker(int x, int y) override { picker = {x, y}; }

  int helpSheet = 0;  // the help's spinner, as SetHelpSheet leaves it
  int helpLaidOut = 0, planShown = 0, planEditorOff = 0;
  std::pair<int, int> picker{-1, -1};
};

}  // namespace sheetstest
