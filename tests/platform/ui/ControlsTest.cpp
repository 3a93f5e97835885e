// The control registry's listeners: every window that listens hears each change, one that went
// hears nothing more, and listeners that come or go while a change is told keep the rest intact.
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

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

TEST(ControlsListeners, EveryListenerHearsEveryChangeUntilRemoved) {
  ui::Controls c;
  Heard h;
  const auto a = c.AddListener(h.As("a"));
  const auto b = c.AddListener(h.As("b"));
  c.SetChecked(kCheck, true);
  c.Repaint({"FormB"});
  EXPECT_EQ(h.log, (std::vector<std::string>{"a:FormA.CB1", "b:FormA.CB1", "a:FormB.", "b:FormB."}));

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
  ui::Controls::ListenerId self = 0, later = 0, added = 0;
  self = c.AddListener([&](std::string_view, std::string_view) {
    h.log.push_back("self");
    c.RemoveListener(self);
    c.RemoveListener(later);
    added = c.AddListener(h.As("added"));
  });
  c.AddListener(h.As("kept"));
  later = c.AddListener(h.As("later"));
  c.SetVisible(kCheck, false);
  EXPECT_EQ(h.log, (std::vector<std::string>{"self", "kept:FormA.CB1"}));
  EXPECT_EQ(c.ListenerCount(), 2u);

  h.log.clear();
  c.SetEnabled(kCheck, false);
  EXPECT_EQ(h.log, (std::vector<std::string>{"kept:FormA.CB1", "added:FormA.CB1"}));
  EXPECT_NE(added, 0u);
}

// A listener that changes another control tells the others of both changes, in order.
TEST(ControlsListeners, AChangeMadeByAListenerIsToldToEveryone) {
  ui::Controls c;
  Heard h;
  c.AddListener([&](std::string_view window, std::string_view) {
    if (window == kCheck.Window) c.SetItemIndex(kOther, 2);
  });
  c.AddListener(h.As("b"));
  c.SetChecked(kCheck, true);
  EXPECT_EQ(h.log, (std::vector<std::string>{"b:FormB.Label1", "b:FormA.CB1"}));
  EXPECT_EQ(c.ItemIndex(kOther), 2);
}

}  // namespace
