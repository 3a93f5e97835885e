#pragma once
// Widgets bound to the control registry by window and control name. A user's click, choice or
// typing goes to the registry and then to the window's handler; Sync sets every widget again
// from the registry, so what the logic decided is what shows. Widgets set by Sync report nothing
// (handlers run only for the user's own acts).
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <string_view>

#include "platform/ui/Controls.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QWidget;

namespace ui::qt {

// Where windows differ in showing the registry.
struct BindOptions {
  // The registry's enabled state greys the widgets.
  bool Enabled = true;
  // The registry's visible state hides and shows the widgets.
  bool Visibility = false;
  // An edit the user has typed into (isModified) keeps the typing until it is left.
  bool KeepTypedText = false;
  // An empty text leaves a label with the caption it was built with.
  bool EmptyTextKeepsCaption = false;
};

class ControlBinder {
 public:
  // `run` runs a handler as one user action (the window's own scope and error handling);
  // `context` owns the connections.
  using Runner = std::function<void(const std::function<void()>&)>;
  // A handler that finds the user's value in the registry, written there before it runs.
  using Handler = std::function<void()>;
  // Handlers given the user's value: they write the registry themselves (and may refuse it).
  using OnCheck = std::function<void(bool)>;
  using OnIndex = std::function<void(int)>;
  using OnText = std::function<void(const QString&)>;

  ControlBinder(ui::Controls& controls, QObject* context, Runner run, BindOptions options = {});
  // Handlers run as they are: the window opens its own user command where it wants one.
  ControlBinder(ui::Controls& controls, QObject* context, BindOptions options);
  ~ControlBinder();
  ControlBinder(const ControlBinder&) = delete;
  ControlBinder& operator=(const ControlBinder&) = delete;

  // One bound widget and what it shows of the registry besides its value.
  class Binding {
   public:
    // Follows the registry's enabled state (by default as the binder's options say).
    Binding& Enabled(bool follow) { enabled_ = follow; return *this; }
    // Follows the registry's visible state (by default as the binder's options say).
    Binding& Visible(bool follow) { visible_ = follow; return *this; }
    // Shows the registry's value (by default); a list left alone keeps the row the user picked.
    Binding& Value(bool follow) { value_ = follow; return *this; }
    // An empty text keeps the caption shown (by default as the binder's options say).
    Binding& EmptyKeeps(bool keep) { emptyKeeps_ = keep; return *this; }
    // After the widget is set: what only this window shows of the control (a caption's form).
    Binding& Then(std::function<void(const ControlState&)> also) { then_ = std::move(also); return *this; }

   private:
    friend class ControlBinder;
    ControlId id_;
    QWidget* widget_ = nullptr;
    QAbstractButton* button_ = nullptr;
    QButtonGroup* radios_ = nullptr;
    QComboBox* combo_ = nullptr;
    QListWidget* list_ = nullptr;
    QSpinBox* spin_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* label_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QTabWidget* pages_ = nullptr;
    // An edit taken when the typing ends: set from the registry, it counts as untouched.
    bool takenOnFinish_ = false;
    bool enabled_ = true, visible_ = false, value_ = true, emptyKeeps_ = false;
    std::function<void(const ControlState&)> then_;
  };

  // Widgets made here, named after their control. The registry takes the check, the item (an
  // editable combo: its text), the typed text.
  QCheckBox* Box(QWidget* parent, ControlId id, const QString& caption, Handler h);
  QComboBox* Combo(QWidget* parent, ControlId id, const QStringList& items, Handler h);
  QLineEdit* Edit(QWidget* parent, ControlId id, Handler h);
  // A checkable button; the handler decides whether it stays down.
  QPushButton* Tool(QWidget* parent, ControlId id, const QString& caption, Handler h);
  // One button an item, laid into `row` of `holder` and named after the control and the index.
  QButtonGroup* Radios(QWidget* holder, QBoxLayout* row, ControlId id, const QStringList& items, Handler h);
  QLabel* Label(QWidget* parent, ControlId id, const QString& text = {});

  // Widgets the window made and laid out. A click on a check box or a checkable button.
  Binding& Check(QAbstractButton* button, ControlId id, Handler h);
  Binding& Check(QAbstractButton* button, ControlId id, OnCheck h);
  // A check box whose every change of state counts, as long as the user could make it (enabled).
  Binding& Toggle(QAbstractButton* button, ControlId id, Handler h);
  // A radio group: `box` holds its buttons and follows enabled and visible.
  Binding& Choice(QButtonGroup* group, QWidget* box, ControlId id, Handler h);
  Binding& Choice(QButtonGroup* group, QWidget* box, ControlId id, OnIndex h);
  // A combo of fixed items: the registry holds the item.
  Binding& Choice(QComboBox* combo, ControlId id, Handler h);
  // A list whose items are the registry's text, one a line; the registry's item is its row.
  Binding& Choice(QListWidget* list, ControlId id, Handler h);
  Binding& Choice(QListWidget* list, ControlId id, OnIndex h);
  // Pages: the registry holds the page shown.
  Binding& Choice(QTabWidget* pages, ControlId id, Handler h);
  Binding& Choice(QTabBar* tabs, ControlId id, Handler h);
  // A spin box: the registry's text is its number; every change of the value counts.
  Binding& Number(QSpinBox* spin, ControlId id, OnIndex h);
  // An edit: every keystroke counts.
  Binding& Typing(QLineEdit* edit, ControlId id, Handler h);
  Binding& Typing(QLineEdit* edit, ControlId id, OnText h);
  // An edit taken once, when the typing ends (Enter or leaving it), so a half-typed text is
  // never judged.
  Binding& Typed(QLineEdit* edit, ControlId id, OnText h);
  // A label (or any widget's caption shown by a label).
  Binding& Caption(QLabel* label, ControlId id);
  // Widgets that follow the registry's enabled (and visible) state, an edit its text too.
  Binding& Follow(ControlId id, QWidget* widget);
  Binding& FollowText(ControlId id, QLineEdit* edit);

  // Every bound widget of `control` ("": all) set from the registry.
  void Sync(std::string_view control = {});
  bool Syncing() const { return syncing_ > 0 || detached_; }
  // From here on the widgets neither report nor are set (their window closing, the widgets
  // possibly gone).
  void Detach() { detached_ = true; }
  // A handler run as one user action, unless the widgets are being set.
  void Run(const std::function<void()>& handler);

 private:
  Binding& Add(ControlId id, QWidget* widget);
  template <class W, class Slot>
  Binding& Add(ControlId id, W* widget, Slot Binding::*slot);
  // A user's act on `sender`: nothing while the widgets are being set.
  template <class Sender, class Signal, class Act>
  void OnAct(Sender* sender, Signal signal, Act act);
  // The item chosen into the registry, then the handler as one action.
  std::function<void(int)> Item(ControlId id, Handler h);
  // A handler given the user's value, as one action.
  template <class T>
  std::function<void(T)> Given(std::function<void(T)> h);
  void SyncOne(const Binding& b);

  ui::Controls& controls_;
  // Owns the connections: gone with the binder, so no signal reaches it afterwards.
  QPointer<QObject> receiver_;
  Runner run_;
  BindOptions options_;
  // Handed out by reference: a deque keeps them where they are.
  std::deque<Binding> bound_;
  int syncing_ = 0;
  bool detached_ = false;
};

// The item's button checked, or none where the group has no such item (an exclusive group allows
// none only meanwhile).
void ShowItem(QButtonGroup* group, int item);

}  // namespace ui::qt
