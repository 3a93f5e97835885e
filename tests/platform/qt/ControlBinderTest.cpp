// Widgets bound to the control registry: the user's clicks, choices and typing reach the registry
// before the handler runs, once each; setting the widgets from the registry reports nothing back;
// each window's way of showing the registry (visibility, typed text, a label's caption) holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "shell/qt/QtTestSupport.h"

namespace {

constexpr ui::ControlId kBox{"FormT", "CBox"}, kRadios{"FormT", "RG"}, kCombo{"FormT", "CmBox"},
    kFont{"FormT", "CmBoxFont"}, kEdit{"FormT", "Edit"}, kTool{"FormT", "SBTool"}, kLabel{"FormT", "Label"};

// A small window of one widget of each kind; every handler logs what the registry held as it ran.
struct BoundWindow {
  explicit BoundWindow(ui::qt::BindOptions options = {}) {
    window = std::make_unique<QWidget>();
    binder = std::make_unique<ui::qt::ControlBinder>(
        controls, window.get(), [this](const std::function<void()>& h) { ++actions; h(); }, options);
    auto* v = new QVBoxLayout(window.get());
    box = binder->Box(window.get(), kBox, "box", [this] { Log("box", controls.Checked(kBox)); });
    v->addWidget(box);
    auto* holder = new QWidget(window.get());
    radios = binder->Radios(holder, new QHBoxLayout(holder), kRadios, {"a", "b", "c"},
                            [this] { Log("radios", controls.ItemIndex(kRadios)); });
    v->addWidget(holder);
    combo = binder->Combo(window.get(), kCombo, {"x", "y", "z"}, [this] { Log("combo", controls.ItemIndex(kCombo)); });
    v->addWidget(combo);
    font = binder->Combo(window.get(), kFont, {"Serif", "Sans"}, [this] { log.push_back("font " + controls.Text(kFont)); });
    font->setEditable(true);
    v->addWidget(font);
    edit = binder->Edit(window.get(), kEdit, [this] { log.push_back("edit " + controls.Text(kEdit)); });
    v->addWidget(edit);
    // The tool's handler lets it stay down only while the box is checked.
    tool = binder->Tool(window.get(), kTool, "tool", [this] {
      Log("tool", controls.Checked(kTool));
      if (!controls.Checked(kBox)) controls.SetChecked(kTool, false);
    });
    v->addWidget(tool);
    label = binder->Label(window.get(), kLabel, "Caption");
    v->addWidget(label);
    window->resize(300, 320);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void Log(const char* what, int value) { log.push_back(std::string(what) + " " + std::to_string(value)); }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // A check box or radio button takes a click on its mark, not on the room beside its caption.
  static void ClickMark(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

  ui::Controls controls;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<ui::qt::ControlBinder> binder;
  QCheckBox* box = nullptr;
  QButtonGroup* radios = nullptr;
  QComboBox* combo = nullptr;
  QComboBox* font = nullptr;
  QLineEdit* edit = nullptr;
  QPushButton* tool = nullptr;
  QLabel* label = nullptr;
  std::vector<std::string> log;
  int actions = 0;
};

TEST(ControlBinder, TheUsersActsReachTheRegistryBeforeTheirHandler) {
  BoundWindow w;
  struct Case {
    const char* act;
    std::function<void(BoundWindow&)> Do;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"box clicked", [](BoundWindow& w) { BoundWindow::ClickMark(w.box); }, {"box 1"}},
      {"third radio clicked", [](BoundWindow& w) { BoundWindow::ClickMark(w.radios->button(2)); }, {"radios 2"}},
      {"combo moved down twice by keys",
       [](BoundWindow& w) {
         w.combo->setFocus();
         QTest::keyClick(w.combo, Qt::Key_Down);
         QTest::keyClick(w.combo, Qt::Key_Down);
       },
       {"combo 1", "combo 2"}},
      {"editable combo moved to the second name",
       [](BoundWindow& w) {
         w.font->setFocus();
         QTest::keyClick(w.font, Qt::Key_Down);
       },
       {"font Sans"}},
      {"edit typed into",
       [](BoundWindow& w) {
         BoundWindow::Click(w.edit);
         qttest::TypeText(w.edit, "4ą");
       },
       {"edit 4", "edit 4ą"}},
      // The box is checked by now: the tool stays down.
      {"tool pressed", [](BoundWindow& w) { BoundWindow::Click(w.tool); }, {"tool 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    w.log.clear();
    const int before = w.actions;
    c.Do(w);
    EXPECT_EQ(w.log, c.heard);
    EXPECT_EQ(w.actions - before, int(c.heard.size())) << "one action a user's act";
  }
  EXPECT_TRUE(w.controls.Checked(kBox));
  EXPECT_EQ(w.controls.ItemIndex(kRadios), 2);
  EXPECT_EQ(w.controls.ItemIndex(kCombo), 2);
  EXPECT_EQ(w.controls.Text(kFont), "Sans");
  EXPECT_EQ(w.controls.ItemIndex(kFont), -1) << "an editable box keeps a name, not an item";
  EXPECT_EQ(w.controls.Text(kEdit), "4ą");
  EXPECT_TRUE(w.tool->isChecked());

  // The handler takes the tool back up: the button shows what the handler left.
  BoundWindow::ClickMark(w.box);
  BoundWindow::Click(w.tool);
  EXPECT_FALSE(w.controls.Checked(kTool));
  BoundWindow::Click(w.tool);
  EXPECT_FALSE(w.tool->isChecked());
  EXPECT_FALSE(w.controls.Checked(kTool));
}

TEST(ControlBinder, SettingTheWidgetsFromTheRegistryReportsNothing) {
  BoundWindow w;
  w.controls.SetChecked(kBox, true);
  w.controls.SetItemIndex(kRadios, 1);
  w.controls.SetItemIndex(kCombo, 2);
  w.controls.SetText(kFont, "Sans");
  w.controls.SetText(kEdit, "12.5");
  w.controls.SetChecked(kTool, true);
  w.controls.SetEnabled(kCombo, false);
  w.binder->Sync();
  EXPECT_TRUE(w.box->isChecked());
  EXPECT_TRUE(w.radios->button(1)->isChecked());
  EXPECT_EQ(w.combo->currentIndex(), 2);
  EXPECT_FALSE(w.combo->isEnabled());
  EXPECT_EQ(w.font->currentText(), "Sans");
  EXPECT_EQ(w.edit->text(), "12.5");
  EXPECT_TRUE(w.tool->isChecked());

  // No item: the group shows none and stays exclusive for the user's next click.
  w.controls.SetItemIndex(kRadios, -1);
  w.binder->Sync(kRadios.Name);
  EXPECT_EQ(w.radios->checkedButton(), nullptr);
  EXPECT_TRUE(w.radios->exclusive());
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(w.actions, 0);
  EXPECT_EQ(w.controls.ItemIndex(kRadios), -1);

  // A window closing: clicks reach neither the registry nor a handler, and nothing is set.
  w.binder->Detach();
  BoundWindow::ClickMark(w.box);
  w.controls.SetText(kEdit, "7");
  w.binder->Sync();
  EXPECT_TRUE(w.controls.Checked(kBox));
  EXPECT_EQ(w.edit->text(), "12.5");
  EXPECT_TRUE(w.log.empty());
}

TEST(ControlBinder, EachWindowShowsTheRegistryItsWay) {
  struct Case {
    const char* name;
    ui::qt::BindOptions options;
    bool boxShown;
    QString edit, label;
  };
  const Case cases[] = {
      {"as set", {}, true, "set", ""},
      {"visibility", {.Visibility = true}, false, "set", ""},
      {"typed text kept", {.KeepTypedText = true}, true, "typed", ""},
      {"caption kept", {.EmptyTextKeepsCaption = true}, true, "set", "Caption"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundWindow w(c.options);
    BoundWindow::Click(w.edit);
    w.edit->selectAll();
    qttest::TypeText(w.edit, "typed");
    ASSERT_TRUE(w.edit->isModified());
    w.controls.SetVisible(kBox, false);
    w.controls.SetText(kEdit, "set");
    w.controls.SetText(kLabel, "");
    w.binder->Sync();
    EXPECT_EQ(w.box->isVisible(), c.boxShown);
    EXPECT_EQ(w.edit->text(), c.edit);
    EXPECT_EQ(w.label->text(), c.label);
  }
}

}  // namespace
