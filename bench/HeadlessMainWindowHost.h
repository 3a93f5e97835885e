#pragma once
// The main window's host where no window is shown: the benchmarks that drive the main window's
// logic (its commands, its timers' handlers) call the handlers themselves.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/MainForm.h"

namespace bench {

class QuietHost : public shell::MainWindowHost {
 public:
  void StartTimer(shell::MainTimer, int) override {}
  void StopTimer(shell::MainTimer) override {}
  bool TimerActive(shell::MainTimer) const override { return false; }
  std::vector<shell::WindowRect> Screens() const override { return {{0, 0, 1280, 1024}}; }
  void MoveMainWindow(int, int) override {}
  void RequestClose() override {}
  void Terminate() override {}
  void OpenDesktop() override {}
  void CollapseDesktop() override {}
  void ShowDesktopStatus(std::string_view, std::string_view) override {}
  void HideDesktopStatus() override {}
  void ShowRepairButton(bool) override {}
  void ShowBusyIndicator(bool) override {}
  void Refresh() override {}
  void CloseGroupWindows() override {}
  void CloseViews() override {}
  void ShowServiceReport(const std::vector<std::string>&, std::string_view) override {}
  void FetchText(const std::string&, std::function<void(std::optional<std::string>)>) override {}
  shell::LayoutWindow* Window(int) override { return nullptr; }
  shell::WindowRect MainGeometry() const override { return {0, 0, 1000, 535}; }
  bool DesktopOpen() const override { return true; }
};

}  // namespace bench
