// The control registry's listeners: a listener hears the changes of the windows it follows and no
// others, one that went hears nothing more, and listeners that come or go while a change is told
// keep the rest intact.
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr ui::ControlId kCheck{"FormA", "CB1"};
constexpr ui::ControlId kOther{"FormB", "Label1"};

struct Heard {
  std::vector<std::string> log;
  ui::Controls::Listener As(std::string who) {
    return [this, who](std::string_view window, std::string_view control) {
      log.push_back(who + ":" + std::string(window) + "." + std::string(control));
    };
  }
};

// Three windows' listeners; each change wakes those of its own window and nobody else, a
// repaint of a whole window included.
TEST(ControlsListeners, AChangeWakesOnlyTheListenersOfItsWindow) {
  ui::Controls c;
  Heard h;
  c.AddListener(ui::WindowId{"FormA"}, h.As("a"));
  c.AddListener(ui::WindowId{"FormB"}, h.As("b"));
  c.AddListener({ui::WindowId{"FormA"}, ui::WindowId{"FormC"}}, h.As("ac"));
  c.AddListener(ui::WindowId{"FormA"}, h.As("a2"));
  struct Case {
    const char* change;
    std::function<void(ui::Controls&)> Do;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"check of A", [](ui::Controls& c) { c.SetChecked(kCheck, true); }, {"a:FormA.CB1", "ac:FormA.CB1", "a2:FormA.CB1"}},
      {"text of B", [](ui::Controls& c) { c.SetText(kOther, "x"); }, {"b:FormB.Label1"}},
      {"item of C", [](ui::Controls& c) { c.SetItemIndex({"FormC", "RG1"}, 2); }, {"ac:FormC.RG1"}},
      {"repaint of B", [](ui::Controls& c) { c.Repaint({"FormB"}); }, {"b:FormB."}},
      {"repaint of C", [](ui::Controls& c) { c.Repaint({"FormC"}); }, {"ac:FormC."}},
      {"window nobody follows", [](ui::Controls& c) { c.SetVisible({"FormD", "Panel1"}, false); }, {}},
      // A window whose name another's begins with is another window.
      {"window named like A", [](ui::Controls& c) { c.SetEnabled({"FormAB", "CB1"}, false); }, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    h.log.clear();
    k.Do(c);
    EXPECT_EQ(h.log, k.heard);
  }
}

TEST(ControlsListeners, AListenerHearsUntilRemoved) {
  ui::Controls c;
  Heard h;
  const auto a = c.AddListener({ui::WindowId{"FormA"}, ui::WindowId{"FormB"}}, h.As("a"));
  const auto b = c.AddListener(ui::WindowId{"FormB"}, h.As("b"));
  c.SetChecked(kCheck, true);
  c.Repaint({"FormB"});
  EXPECT_EQ(h.log, (std::vector<std::string>{"a:FormA.CB1", "a:FormB.", "b:FormB."}));

  h.log.clear();
  c.RemoveListener(a);
  c.RemoveListener(a);      // twice: nothing more happens
  c.RemoveListener(9999);   // never given
  c.SetText(kOther, "x");
  EXPECT_EQ(h.log, (std::vector<std::string>{"b:FormB.Label1"}));
  EXPECT_EQ(c.ListenerCount(), 1u);
  c.RemoveListener(b);
  EXPECT_EQ(c.ListenerCount(), 0u);
  c.SetText(kOther, "y");  // nobody left to tell
  EXPECT_EQ(h.log.size(), 1u);
  EXPECT_EQ(c.Text(kOther), "y");
}

// A window that closes in answer to a change removes its own listener (and may take another
// window with it); a window opened in answer hears the changes after it.
TEST(ControlsListeners, ListenersComingAndGoingWhileAChangeIsTold) {
  ui::Controls c;
  Heard h;
  const ui::WindowId a{"FormA"};
  ui::Controls::ListenerId self = 0, later = 0, added = 0;
  self = c.AddListener(a, [&](std::string_view, std::string_view) {
    h.log.push_back("self");
    c.RemoveListener(self);
    c.RemoveListener(later);
    added = c.AddListener(a, h.As("added"));
  });
  c.AddListener(a, h.As("kept"));
  later = c.AddListener(a, h.As("later"));
  c.SetVisible(kCheck, false);
  EXPECT_EQ(h.log, (std::vector<std::string>{"self", "kept:FormA.CB1"}));
  EXPECT_EQ(c.ListenerCount(), 2u);

  h.log.clear();
  c.SetEnabled(kCheck, false);
  EXPECT_EQ(h.log, (std::vector<std::string>{"kept:FormA.CB1", "added:FormA.CB1"}));
  EXPECT_NE(added, 0u);
}

// A listener that changes another window's control tells that window's listeners of it, inside
// the first change.
TEST(ControlsListeners, AChangeMadeByAListenerIsToldToItsWindow) {
  ui::Controls c;
  Heard h;
  c.AddListener(ui::WindowId{"FormA"}, [&](std::string_view window, std::string_view) {
    if (window == kCheck.Window) c.SetItemIndex(kOther, 2);
  });
  c.AddListener({ui::WindowId{"FormA"}, ui::WindowId{"FormB"}}, h.As("b"));
  c.SetChecked(kCheck, true);
  EXPECT_EQ(h.log, (std::vector<std::string>{"b:FormB.Label1", "b:FormA.CB1"}));
  EXPECT_EQ(c.ItemIndex(kOther), 2);
}

}  // namespace
