// A window the placement rules put under the main window stays inside the screen's available area:
// cut at its bottom down to its smallest height, moved up only when even that does not fit. Any
// window shown is fitted to the area too, shrunk down to its smallest size.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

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

// A window shown anywhere, at any size (its design size, a layout stored on a larger screen), ends
// inside the area it overlaps most, shrunk to it when larger, yet never below its smallest size.
TEST(WindowFitTest, ShownWindowsShrinkToTheAreaDownToTheirSmallestSize) {
  const std::vector<WindowRect> small{{0, 0, 1024, 768}}, panel{{0, 30, 1024, 738}},
      two{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
  const struct {
    const char* what;
    WindowRect frame;
    int minWidth, minHeight;
    std::vector<WindowRect> areas;
    WindowRect fitted;
  } cases[] = {
      {"inside: stays", {12, 95, 1004, 484}, 600, 300, small, {12, 95, 1004, 484}},
      {"design width 1024 with its frame, at the main window's left", {12, 95, 1028, 484}, 600, 300, small,
       {0, 95, 1024, 484}},
      {"a view a stored layout made 1050 wide", {0, 491, 1050, 277}, 626, 160, small, {0, 491, 1024, 277}},
      {"taller than the area under a panel", {12, 0, 804, 800}, 800, 120, panel, {12, 30, 804, 738}},
      {"its smallest size wider than the area: its left edge on the area's", {40, 0, 1100, 500}, 1100, 100, small,
       {0, 0, 1100, 500}},
      {"mostly on the smaller second screen: fitted to that one", {1400, 100, 1100, 900}, 300, 200, two,
       {1280, 0, 1024, 768}},
      {"no areas known: stays", {5000, 0, 3000, 3000}, 10, 10, {}, {5000, 0, 3000, 3000}},
  };
  for (const auto& c : cases) {
    const WindowRect r = shell::FitOnScreen(c.frame, c.minWidth, c.minHeight, c.areas);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Width, r.Height),
              std::tie(c.fitted.Left, c.fitted.Top, c.fitted.Width, c.fitted.Height))
        << c.what;
  }
}

// A view the program places: across the main window's screen from its top down to the bottom; on
// the second screen whole while the other view is closed.
TEST(WindowFitTest, AViewTakesTheSecondScreenWhileTheOtherViewIsClosed) {
  const std::vector<WindowRect> one{{0, 0, 1280, 1024}}, panel{{0, 30, 1024, 738}},
      two{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}}, leftOfMain{{1024, 0, 1280, 1024}, {0, 100, 1024, 668}};
  const struct {
    const char* what;
    int top, minHeight;
    bool otherShown;
    std::vector<WindowRect> areas;
    WindowRect frame;
  } cases[] = {
      {"one screen: across it, down to its bottom", 111, 280, false, one, {0, 111, 1280, 913}},
      {"under a panel: down to the panel's area's bottom", 491, 250, false, panel, {0, 491, 1024, 277}},
      {"too low for its least height: moved up", 600, 280, false, panel, {0, 488, 1024, 280}},
      {"two screens, the other view closed: the second whole", 111, 280, false, two, {1280, 0, 1024, 768}},
      {"two screens, the other view shown: the main window's", 131, 280, true, two, {0, 131, 1280, 893}},
      {"the second screen left of the main window's", 111, 280, false, leftOfMain, {0, 100, 1024, 668}},
  };
  for (const auto& c : cases) {
    const WindowRect r = shell::ViewOpeningFrame(c.top, c.minHeight, c.otherShown, c.areas);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Width, r.Height), std::tie(c.frame.Left, c.frame.Top, c.frame.Width, c.frame.Height))
        << c.what;
  }
}

}  // namespace
