// The callouts' one owner: a window that frees itself on close, or a docked page deleted with the
// callouts standing on it, gives them back instead of destroying them; switching help off frees
// them wherever they stand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <memory>

#include "shell/qt/HelpCalloutSet.h"
#include "shell/qt/QtTestSupport.h"

namespace {

shell::THelpCallouts TwoCallouts() {
  shell::THelpCallouts h;
  h.Texts[0] = "Nazwa warstwy";
  h.Texts[1] = "Rodzaj linii";
  h.AnchorX = {40, -300, 0, 0, 0, 0, 0};
  h.MarkerY = {30, 30, 0, 0, 0, 0, 0};
  h.TextY = {80, 120, 0, 0, 0, 0, 0};
  return h;
}

TEST(HelpCalloutOwner, AWindowOrPageFreedUnderTheCalloutsLeavesThemWhole) {
  auto set = std::make_unique<shell::qt::HelpCalloutSet>();
  QPointer<QLabel> text = set->Text(0);
  QPointer<QFrame> line = set->Line(1);

  // A window that frees itself when closed.
  auto* window = new QWidget();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->resize(600, 400);
  window->show();
  set->Attach(window);
  set->LayOut(TwoCallouts(), true);
  ASSERT_TRUE(text->isVisible());
  EXPECT_EQ(set->Text(1)->geometry().right() + 1, 300) << "negative x: the text left of its marker";
  QPointer<QWidget> w = window;
  window->close();
  ASSERT_TRUE(qttest::WaitUntil([&] { return w.isNull(); }, 3000));
  ASSERT_TRUE(text && line);
  EXPECT_EQ(set->Target(), nullptr);
  EXPECT_EQ(text->parent(), nullptr);
  EXPECT_FALSE(text->isVisible());

  // A page docked in a tab control, deleted outright.
  QTabWidget tabs;
  tabs.resize(600, 400);
  auto* page = new QWidget();
  tabs.addTab(page, "STRONA");
  tabs.show();
  set->Attach(page);
  set->LayOut(TwoCallouts(), true);
  ASSERT_TRUE(text->isVisible());
  delete page;
  ASSERT_TRUE(text);
  EXPECT_EQ(set->Target(), nullptr);

  // Laid out again on the next window, then freed with the set, wherever they stand.
  QWidget next;
  next.resize(600, 400);
  next.show();
  set->Attach(&next);
  set->LayOut(TwoCallouts(), true);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->parentWidget(), &next);
  // Hidden spinner: every text emptied, nothing shown.
  set->LayOut(TwoCallouts(), false);
  EXPECT_FALSE(text->isVisible());
  EXPECT_FALSE(set->Marker(0)->isVisible());
  set.reset();
  EXPECT_TRUE(text.isNull());
  EXPECT_TRUE(line.isNull());
  EXPECT_TRUE(next.children().isEmpty());
}

}  // namespace
