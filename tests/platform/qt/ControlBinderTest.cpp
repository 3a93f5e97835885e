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
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "shell/qt/QtTestSupport.h"

namespace {

// Ids under which BoundWindow binds its widgets. The tests set and read the registry through the
// same constants, so a widget and its checks cannot drift apart on a mistyped name.
constexpr ui::ControlId kBox{"FormT", "CBox"}, kRadios{"FormT", "RG"}, kCombo{"FormT", "CmBox"},
    kFont{"FormT", "CmBoxFont"}, kEdit{"FormT", "Edit"}, kTool{"FormT", "SBTool"}, kLabel{"FormT", "Label"};

// Ids for MadeWindow's widgets. kList also serves the test that builds a bare binder without
// either window.
constexpr ui::ControlId kTaken{"FormT", "CBTaken"}, kModes{"FormT", "RGModes"}, kToggle{"FormT", "CBToggle"},
    kList{"FormT", "ListItems"}, kSpin{"FormT", "SpinMin"}, kName{"FormT", "EditName"}, kPages{"FormT", "Pages"},
    kTabs{"FormT", "Tabs"};

// A window, its registry and its binder; every handler logs what it heard, each user action is
// counted (and, where the window wants it, every widget set again after it).
struct TestWindow {
  // The runner given to the binder captures this, so a TestWindow must stay at the address where
  // it was built. With syncAfter on, a handler that refuses the user's value has its refusal shown
  // without any call from the test.
  explicit TestWindow(ui::qt::BindOptions options = {}, bool syncAfter = false) {
    window = std::make_unique<QWidget>();
    binder = std::make_unique<ui::qt::ControlBinder>(
        controls, window.get(),
        [this, syncAfter](const std::function<void()>& h) {
          // Counted before the handler runs, so an action whose handler logs nothing still shows
          // up as a mismatch in ExpectHeard.
          ++actions;
          h();
          // Runs after the handler, so the widgets show what the handler left in the registry and
          // not what the user clicked.
          if (syncAfter) binder->Sync();
        },
        options);
    layout = new QVBoxLayout(window.get());
  }
  // Must follow the laying out of the widgets: the simulated clicks are aimed by widget geometry,
  // and isVisible is true only for children of a shown window.
  void Show(int height) {
    window->resize(300, height);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // A bool passed as value is logged as 0 or 1, hence entries such as "box 1".
  void Log(const char* what, int value) { log.push_back(std::string(what) + " " + std::to_string(value)); }
  // A user's act: what the handlers heard, one action each.
  void ExpectHeard(const std::function<void()>& act, const std::vector<std::string>& heard) {
    // The log starts empty for each act, while actions keeps running and is compared by
    // difference.
    log.clear();
    const int before = actions;
    act();
    EXPECT_EQ(log, heard);
    // Works because the handlers of both windows log exactly one line per call: typing "4ą" gives
    // two lines and must give two actions.
    EXPECT_EQ(actions - before, int(heard.size())) << "one action a user's act";
  }

  ui::Controls controls;
  std::unique_ptr<QWidget> window;
  // Declared after controls and window, so it is destroyed before both of the objects it was built
  // on.
  std::unique_ptr<ui::qt::ControlBinder> binder;
  QVBoxLayout* layout = nullptr;
  std::vector<std::string> log;
  int actions = 0;
};

// A small window of one widget of each kind made by the binder.
struct BoundWindow : TestWindow {
  // syncAfter stays false here, so whatever a widget shows after a handler comes from its binding
  // alone.
  explicit BoundWindow(ui::qt::BindOptions options = {}) : TestWindow(options) {
    QVBoxLayout* v = layout;
    // The handler reads the value back from the registry instead of receiving it, so "box 1" in
    // the log proves the registry was written first. The other handlers here work the same way.
    box = binder->Box(window.get(), kBox, "box", [this] { Log("box", controls.Checked(kBox)); });
    v->addWidget(box);
    auto* holder = new QWidget(window.get());
    // A button's id in the group is its place in this list, which is why the tests reach "c" as
    // button(2).
    radios = binder->Radios(holder, new QHBoxLayout(holder), kRadios, {"a", "b", "c"},
                            [this] { Log("radios", controls.ItemIndex(kRadios)); });
    v->addWidget(holder);
    combo = binder->Combo(window.get(), kCombo, {"x", "y", "z"}, [this] { Log("combo", controls.ItemIndex(kCombo)); });
    v->addWidget(combo);
    font = binder->Combo(window.get(), kFont, {"Serif", "Sans"}, [this] { log.push_back("font " + controls.Text(kFont)); });
    // Turned editable after it was bound, so the binding cannot settle at creation whether this
    // box reports an item or a name.
    font->setEditable(true);
    v->addWidget(font);
    edit = binder->Edit(window.get(), kEdit, [this] { log.push_back("edit " + controls.Text(kEdit)); });
    v->addWidget(edit);
    // The tool's handler lets it stay down only while the box is checked.
    tool = binder->Tool(window.get(), kTool, "tool", [this] {
      Log("tool", controls.Checked(kTool));
      // Changes the registry only. Bringing the button back up is left to the binding, which has
      // to look at the registry again once the handler returns.
      if (!controls.Checked(kBox)) controls.SetChecked(kTool, false);
    });
    v->addWidget(tool);
    label = binder->Label(window.get(), kLabel, "Caption");
    v->addWidget(label);
    Show(320);
  }
  // Clicks the middle, which suits widgets that react over their whole area, such as the edit and
  // the tool button.
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // A check box or radio button takes a click on its mark, not on the room beside its caption.
  static void ClickMark(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

  // These pointers own nothing: adding a widget to a layout makes it a child of the window or of
  // the holder, and it goes with its parent.
  QCheckBox* box = nullptr;
  QButtonGroup* radios = nullptr;
  QComboBox* combo = nullptr;
  QComboBox* font = nullptr;
  QLineEdit* edit = nullptr;
  QPushButton* tool = nullptr;
  QLabel* label = nullptr;
};

TEST(ControlBinder, TheUsersActsReachTheRegistryBeforeTheirHandler) {
  // One window serves all the cases, so each starts from the state the earlier ones left; their
  // order matters.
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
         // Qt makes the first item added to an empty combo current, so the two keys go 0 to 1 to
         // 2, with a report for each step.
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
         // Reported at each keystroke. The second character lies outside ASCII, so the conversion
         // to the registry's string is checked too.
         qttest::TypeText(w.edit, "4ą");
       },
       {"edit 4", "edit 4ą"}},
      // The box is checked by now: the tool stays down.
      {"tool pressed", [](BoundWindow& w) { BoundWindow::Click(w.tool); }, {"tool 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    w.ExpectHeard([&] { c.Do(w); }, c.heard);
  }
  // The state gathered over all the cases: a later act must not have disturbed what an earlier one
  // stored.
  EXPECT_TRUE(w.controls.Checked(kBox));
  EXPECT_EQ(w.controls.ItemIndex(kRadios), 2);
  EXPECT_EQ(w.controls.ItemIndex(kCombo), 2);
  EXPECT_EQ(w.controls.Text(kFont), "Sans");
  EXPECT_EQ(w.controls.ItemIndex(kFont), -1) << "an editable box keeps a name, not an item";
  EXPECT_EQ(w.controls.Text(kEdit), "4ą");
  EXPECT_TRUE(w.tool->isChecked());

  // The handler takes the tool back up: the button shows what the handler left.
  BoundWindow::ClickMark(w.box);
  // The tool is still down from the loop, so this click releases it and the handler has nothing to
  // undo.
  BoundWindow::Click(w.tool);
  EXPECT_FALSE(w.controls.Checked(kTool));
  // This click presses it down: the registry turns true, the handler sets it false as the box is
  // now unchecked, and the button has to come up again.
  BoundWindow::Click(w.tool);
  EXPECT_FALSE(w.tool->isChecked());
  EXPECT_FALSE(w.controls.Checked(kTool));
}

TEST(ControlBinder, SettingTheWidgetsFromTheRegistryReportsNothing) {
  BoundWindow w;
  // The values set here differ from what a new window shows, so a widget that Sync passed over
  // would fail its check below.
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
  // Sync with a name sets that one control. An exclusive QButtonGroup does not let its checked
  // button be unchecked, so showing no item means lifting exclusivity for a moment.
  w.binder->Sync(kRadios.Name);
  EXPECT_EQ(w.radios->checkedButton(), nullptr);
  // Were exclusivity left off, the user's next clicks could check several radios at once.
  EXPECT_TRUE(w.radios->exclusive());
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(w.actions, 0);
  // Unchecking the button must not write an index back over the -1 it came from.
  EXPECT_EQ(w.controls.ItemIndex(kRadios), -1);

  // A window closing: clicks reach neither the registry nor a handler, and nothing is set.
  w.binder->Detach();
  // Qt still flips the box on screen; the registry's true, checked below, shows that the click
  // went no further.
  BoundWindow::ClickMark(w.box);
  w.controls.SetText(kEdit, "7");
  // The registry now says "7" while the edit must stay at "12.5", so a detached binder's Sync has
  // no effect.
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
  // Each row turns on at most one option, and against the first row exactly one expectation
  // changes: the box hidden, the typed text kept, or the caption kept.
  const Case cases[] = {
      {"as set", {}, true, "set", ""},
      {"visibility", {.Visibility = true}, false, "set", ""},
      {"typed text kept", {.KeepTypedText = true}, true, "typed", ""},
      {"caption kept", {.EmptyTextKeepsCaption = true}, true, "set", "Caption"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, because the options are fixed when the binder is made.
    BoundWindow w(c.options);
    BoundWindow::Click(w.edit);
    w.edit->selectAll();
    qttest::TypeText(w.edit, "typed");
    // The text has to be typed: QLineEdit::setText clears the modified flag, and the case of kept
    // text would then test nothing.
    ASSERT_TRUE(w.edit->isModified());
    w.controls.SetVisible(kBox, false);
    // Typing has already put "typed" into the registry, so a different text is needed to tell
    // which side the edit shows after Sync.
    w.controls.SetText(kEdit, "set");
    w.controls.SetText(kLabel, "");
    w.binder->Sync();
    EXPECT_EQ(w.box->isVisible(), c.boxShown);
    EXPECT_EQ(w.edit->text(), c.edit);
    EXPECT_EQ(w.label->text(), c.label);
  }
}

// Widgets a window made and laid out itself, bound afterwards. The handlers given the user's value
// keep the registry to themselves: the check is refused while the second mode is chosen, and modes
// past the second are refused.
struct MadeWindow : TestWindow {
  // Passes syncAfter as true: the handlers below may refuse or alter a value, and the Sync after
  // each action brings the widget back in line.
  MadeWindow() : TestWindow({}, true) {
    QVBoxLayout* v = layout;
    taken = new QCheckBox("taken", window.get());
    v->addWidget(taken);
    binder->Check(taken, kTaken, [this](bool on) {
      Log("taken", on);
      // The binder hands over the value without storing it. With mode 1 chosen, unchecking logs
      // "taken 0", the registry stays true and the Sync checks the box again.
      if (controls.ItemIndex(kModes) != 1) controls.SetChecked(kTaken, on);
    });
    modesBox = new QWidget(window.get());
    auto* row = new QHBoxLayout(modesBox);
    modes = new QButtonGroup(modesBox);
    for (int i = 0; i < 3; ++i) {
      auto* b = new QRadioButton(QString("m%1").arg(i), modesBox);
      // The id is given explicitly so that it equals the registry's item index; without one,
      // QButtonGroup hands out negative ids.
      modes->addButton(b, i);
      row->addWidget(b);
    }
    v->addWidget(modesBox);
    // The group is not a widget and cannot be greyed, so the box around it is passed along to
    // follow the enabled state.
    binder->Choice(modes, modesBox, kModes, [this](int item) {
      Log("modes", item);
      // Items 0 and 1 are stored. A click on item 2 with 1 chosen logs "modes 2", leaves the index
      // at 1, and the Sync checks button 1 again.
      if (item < 2) controls.SetItemIndex(kModes, item);
    });
    toggle = new QCheckBox("toggle", window.get());
    v->addWidget(toggle);
    // Unlike Check, Toggle stores the value itself before calling, so the handler takes no
    // argument and cannot refuse by leaving the registry alone.
    binder->Toggle(toggle, kToggle, [this] { Log("toggle", controls.Checked(kToggle)); });
    list = new QListWidget(window.get());
    v->addWidget(list);
    binder->Choice(list, kList, [this] { Log("list", controls.ItemIndex(kList)); });
    spin = new QSpinBox(window.get());
    // Wider than the 60 the handler stores, so that the user can enter a value which is then cut
    // down.
    spin->setRange(0, 999);
    v->addWidget(spin);
    binder->Number(spin, kSpin, [this](int value) {
      // Logs the value as entered, before the limit: 75 is logged as 75 and stored as "60".
      Log("spin", value);
      // Stored at most 60, as the registry then shows.
      controls.SetText(kSpin, std::to_string(std::min(value, 60)));
    });
    name = new QLineEdit(window.get());
    v->addWidget(name);
    binder->Typed(name, kName, [this](const QString& text) {
      // Logs the raw text and stores it trimmed, so " Zb1 " appears in the log with its spaces and
      // in the registry as "Zb1".
      log.push_back("name " + text.toStdString());
      controls.SetText(kName, text.trimmed().toStdString());
    });
    pages = new QTabWidget(window.get());
    for (const char* t : {"one", "two"}) pages->addTab(new QWidget(pages), t);
    v->addWidget(pages);
    binder->Choice(pages, kPages, [this] { Log("pages", controls.ItemIndex(kPages)); });
    tabs = new QTabBar(window.get());
    for (const char* t : {"a", "b", "c"}) tabs->addTab(t);
    v->addWidget(tabs);
    binder->Choice(tabs, kTabs, [this] { Log("tabs", controls.ItemIndex(kTabs)); });
    // Splitting at the line ends gives five pieces, two of them empty; the list gets three items,
    // with "third" at row 2.
    controls.SetText(kList, "first\nsecond\n\nthird\n");
    controls.SetText(kSpin, "5");
    // Runs after all the bindings exist, so that the list and the spin box start from the two
    // texts set above.
    binder->Sync();
    Show(480);
  }

  QCheckBox* taken = nullptr;
  QWidget* modesBox = nullptr;
  QButtonGroup* modes = nullptr;
  QCheckBox* toggle = nullptr;
  QListWidget* list = nullptr;
  QSpinBox* spin = nullptr;
  QLineEdit* name = nullptr;
  QTabWidget* pages = nullptr;
  QTabBar* tabs = nullptr;
};

// visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the list
// itself. The row must exist and be in view.
void ClickItem(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST(ControlBinder, WidgetsAWindowMadeTakeTheUsersActs) {
  // Shared by all the cases in order: the second mode chosen early on is what makes the later
  // uncheck refused.
  MadeWindow w;
  // Fatal on failure, since a later case clicks row 2.
  ASSERT_EQ(w.list->count(), 3) << "one item a line of the registry's text, no empty ones";
  EXPECT_EQ(w.spin->value(), 5);
  struct Case {
    const char* act;
    std::function<void(MadeWindow&)> Do;
    std::vector<std::string> heard;
    std::function<void(MadeWindow&)> Check;
  };
  const Case cases[] = {
      {"check taken by its handler", [](MadeWindow& w) { BoundWindow::ClickMark(w.taken); }, {"taken 1"},
       [](MadeWindow& w) {
         EXPECT_TRUE(w.controls.Checked(kTaken));
         EXPECT_TRUE(w.taken->isChecked());
       }},
      {"second mode", [](MadeWindow& w) { BoundWindow::ClickMark(w.modes->button(1)); }, {"modes 1"},
       [](MadeWindow& w) { EXPECT_EQ(w.controls.ItemIndex(kModes), 1); }},
      // The handler refuses: neither the registry nor the box keeps the user's click.
      {"check refused", [](MadeWindow& w) { BoundWindow::ClickMark(w.taken); }, {"taken 0"},
       [](MadeWindow& w) {
         EXPECT_TRUE(w.controls.Checked(kTaken));
         EXPECT_TRUE(w.taken->isChecked());
       }},
      {"third mode refused", [](MadeWindow& w) { BoundWindow::ClickMark(w.modes->button(2)); }, {"modes 2"},
       [](MadeWindow& w) {
         EXPECT_EQ(w.controls.ItemIndex(kModes), 1);
         EXPECT_TRUE(w.modes->button(1)->isChecked());
       }},
      {"toggle clicked", [](MadeWindow& w) { BoundWindow::ClickMark(w.toggle); }, {"toggle 1"},
       [](MadeWindow& w) { EXPECT_TRUE(w.controls.Checked(kToggle)); }},
      {"toggle by space", [](MadeWindow& w) {
         w.toggle->setFocus();
         // The previous case left the toggle checked, so the space key turns it off and logs 0.
         QTest::keyClick(w.toggle, Qt::Key_Space);
       }, {"toggle 0"}, [](MadeWindow& w) { EXPECT_FALSE(w.controls.Checked(kToggle)); }},
      {"list item clicked", [](MadeWindow& w) { ClickItem(w.list, 2); }, {"list 2"},
       [](MadeWindow& w) { EXPECT_EQ(w.list->currentRow(), 2); }},
      {"spin typed past the stored range",
       [](MadeWindow& w) {
         BoundWindow::Click(w.spin);
         // Selects the starting "5", so that the typed digits replace it.
         w.spin->selectAll();
         // A Sync runs between the two keys, after "7" is stored. It must leave the caret where it
         // is, or the second digit would not make 75.
         qttest::TypeText(w.spin, "75");
       },
       {"spin 7", "spin 75"},
       [](MadeWindow& w) {
         EXPECT_EQ(w.controls.Text(kSpin), "60");
         EXPECT_EQ(w.spin->value(), 60) << "the spin shows what was stored";
       }},
      // Taken once, when the typing ends.
      {"name typed and entered",
       [](MadeWindow& w) {
         BoundWindow::Click(w.name);
         qttest::TypeText(w.name, " Zb1 ");
         EXPECT_TRUE(w.log.empty()) << "a half-typed name is not judged";
         QTest::keyClick(w.name, Qt::Key_Return);
       },
       {"name  Zb1 "},
       [](MadeWindow& w) {
         EXPECT_EQ(w.name->text(), "Zb1");
         // The next case moves the focus away and expects nothing heard, because the name was
         // already taken at Return.
         EXPECT_FALSE(w.name->isModified());
       }},
      {"name left untouched", [](MadeWindow& w) { BoundWindow::Click(w.spin); }, {}, [](MadeWindow&) {}},
      {"second page", [](MadeWindow& w) {
         // The tabs belong to the tab widget's inner bar, and tabRect is in that bar's
         // coordinates.
         QTabBar* bar = w.pages->tabBar();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
       }, {"pages 1"}, [](MadeWindow& w) { EXPECT_EQ(w.pages->currentIndex(), 1); }},
      {"third tab", [](MadeWindow& w) { QTest::mouseClick(w.tabs, Qt::LeftButton, {}, w.tabs->tabRect(2).center()); },
       {"tabs 2"}, [](MadeWindow& w) { EXPECT_EQ(w.controls.ItemIndex(kTabs), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    w.ExpectHeard([&] { c.Do(w); }, c.heard);
    c.Check(w);
  }
}

TEST(ControlBinder, MadeWidgetsShowTheRegistryAndReportNothing) {
  MadeWindow w;
  w.controls.SetChecked(kTaken, true);
  // The handler would refuse this mode from a user, but code may set it: the refusal lives in the
  // handler, not in the registry.
  w.controls.SetItemIndex(kModes, 2);
  w.controls.SetEnabled(kModes, false);
  w.controls.SetChecked(kToggle, true);
  w.controls.SetText(kList, "x\ny");
  // Text and index change before a single Sync, so the items have to be refilled before the row is
  // chosen; otherwise row 1 would not end up on "y".
  w.controls.SetItemIndex(kList, 1);
  w.controls.SetText(kSpin, "42");
  w.controls.SetText(kName, "Zb2");
  w.controls.SetItemIndex(kPages, 1);
  w.controls.SetItemIndex(kTabs, 2);
  w.binder->Sync();
  EXPECT_TRUE(w.taken->isChecked());
  EXPECT_TRUE(w.modes->button(2)->isChecked());
  EXPECT_FALSE(w.modesBox->isEnabled()) << "the group's box greys";
  EXPECT_TRUE(w.toggle->isChecked());
  ASSERT_EQ(w.list->count(), 2);
  EXPECT_EQ(w.list->item(1)->text(), "y");
  EXPECT_EQ(w.list->currentRow(), 1);
  EXPECT_EQ(w.spin->value(), 42);
  EXPECT_EQ(w.name->text(), "Zb2");
  EXPECT_EQ(w.pages->currentIndex(), 1);
  EXPECT_EQ(w.tabs->currentIndex(), 2);
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(w.actions, 0);

  // What is no number, page or tab leaves the widget as it was.
  w.controls.SetText(kSpin, "1e3");
  w.controls.SetItemIndex(kPages, 5);
  w.controls.SetItemIndex(kTabs, -1);
  // "1e3" is not read as 1000, page 5 is beyond the two pages, and -1 names no tab, so all three
  // widgets keep their last valid state.
  w.binder->Sync();
  EXPECT_EQ(w.spin->value(), 42);
  EXPECT_EQ(w.pages->currentIndex(), 1);
  EXPECT_EQ(w.tabs->currentIndex(), 2);
  EXPECT_TRUE(w.log.empty());

  // A toggle the user could not make counts for nothing.
  w.toggle->setEnabled(false);
  // setChecked emits toggled even on a disabled box, so the binding must tell this change from a
  // user's; the registry stays true.
  w.toggle->setChecked(false);
  EXPECT_TRUE(w.controls.Checked(kToggle));
  EXPECT_TRUE(w.log.empty());
}

TEST(ControlBinder, EachBindingFollowsWhatItIsToldTo) {
  struct Case {
    const char* name;
    std::function<void(ui::qt::ControlBinder::Binding&)> Tell;
    bool enabled, visible;
    int row;
    bool then;
  };
  // The list stands on row 1 and the registry says 0, disabled and hidden, so each expectation
  // shows which side won. By default the enabled state and the row follow the registry and
  // visibility does not.
  const Case cases[] = {
      {"as the options say", [](auto&) {}, false, true, 0, false},
      {"enabled left to the window", [](auto& b) { b.Enabled(false); }, true, true, 0, false},
      {"visible followed", [](auto& b) { b.Visible(true); }, false, false, 0, false},
      {"the user's row kept", [](auto& b) { b.Value(false); }, false, true, 1, false},
      {"then", [](auto&) {}, false, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Controls controls;
    QWidget window;
    ui::qt::ControlBinder binder(controls, &window, [](const std::function<void()>& h) { h(); });
    auto* list = new QListWidget(&window);
    bool thenRan = false;
    // Choice returns the binding itself, held by reference so that Tell and Then change the one
    // the binder uses.
    auto& b = binder.Choice(list, kList, [] {});
    c.Tell(b);
    // Told after the widget is set, with the control's state.
    if (c.then) b.Then([&](const ui::ControlState& s) { thenRan = s.text == "a\nb" && list->count() == 2; });
    window.show();
    controls.SetText(kList, "a\nb");
    // This first Sync fills the list; without its rows, setCurrentRow(1) below would have nothing
    // to select.
    binder.Sync();
    list->setCurrentRow(1);
    controls.SetItemIndex(kList, 0);
    controls.SetEnabled(kList, false);
    controls.SetVisible(kList, false);
    binder.Sync();
    EXPECT_EQ(list->isEnabled(), c.enabled);
    EXPECT_EQ(list->isVisible(), c.visible);
    EXPECT_EQ(list->currentRow(), c.row);
    // The callback assigns its flag at every Sync, so this is the result of the last one, with
    // text and items both in place.
    EXPECT_EQ(thenRan, c.then);
  }
}

TEST(ControlBinder, ABinderGoneHearsNoMore) {
  MadeWindow w;
  // The widgets outlive the binder here, so its destruction must cut their connections, or the
  // clicks below would call into a destroyed object.
  w.binder.reset();
  BoundWindow::ClickMark(w.taken);
  ClickItem(w.list, 1);
  EXPECT_TRUE(w.log.empty());
  EXPECT_FALSE(w.controls.Checked(kTaken));
  // No index was ever set for the list, so -1 shows that the click on row 1 left no trace.
  EXPECT_EQ(w.controls.ItemIndex(kList), -1);
}

}  // namespace
