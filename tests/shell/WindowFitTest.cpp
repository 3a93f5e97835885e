// A window the placement rules put under the main window stays inside the screen's available area:
// cut at its bottom down to its smallest height, moved up only when even that does not fit.
#include <gtest/gtest.h>

#include <tuple>

#include "shell/WindowLayout.h"

namespace {

using shell::WindowRect;

TEST(WindowFitTest, PlacedWindowsAreCutAtTheBottomThenMovedIn) {
  const WindowRect screen768{0, 0, 1024, 768}, panelAbove{0, 30, 1024, 738};
  const struct {
    const char* what;
    WindowRect frame;
    int minHeight;
    WindowRect area, placed;
  } cases[] = {
      {"inside: stays", {12, 59, 804, 336}, 124, screen768, {12, 59, 804, 336}},
      {"ends exactly at the bottom: stays", {12, 432, 804, 336}, 124, screen768, {12, 432, 804, 336}},
      {"the fourth of a cascade: cut to the bottom", {12, 451, 804, 336}, 124, screen768, {12, 451, 804, 317}},
      {"a view across the screen: cut too", {0, 471, 1024, 336}, 30, screen768, {0, 471, 1024, 297}},
      {"too low for its smallest height: moves up", {12, 600, 804, 336}, 254, screen768, {12, 514, 804, 254}},
      {"below a panel at the top: never above it", {12, 0, 804, 336}, 124, panelAbove, {12, 30, 804, 336}},
      {"taller than the area: its top on the area's", {12, 100, 804, 900}, 900, panelAbove, {12, 30, 804, 900}},
      {"past the right edge: moved left", {300, 59, 804, 336}, 124, screen768, {220, 59, 804, 336}},
      {"never grown", {12, 59, 804, 100}, 124, screen768, {12, 59, 804, 100}},
  };
  for (const auto& c : cases) {
    const WindowRect r = shell::FitPlacedWindow(c.frame, c.minHeight, c.area);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Width, r.Height),
              std::tie(c.placed.Left, c.placed.Top, c.placed.Width, c.placed.Height))
        << c.what;
  }
}

}  // namespace
