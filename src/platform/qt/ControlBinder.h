#pragma once
// Widgets bound to the control registry by window and control name. A user's click, choice or
// typing goes to the registry and then to the window's handler; Sync sets every widget again
// from the registry, so what the logic decided is what shows. Widgets set by Sync report nothing
// (handlers run only for the user's own acts).
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace ui::qt {

// Where windows differ in showing the registry.
struct BindOptions {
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
  ControlBinder(ui::Controls& controls, QObject* context, Runner run, BindOptions options = {});

  // The registry takes the check, the item (an editable combo: its text), the typed text.
  QCheckBox* Box(QWidget* parent, ControlId id, const QString& caption, std::function<void()> h);
  QComboBox* Combo(QWidget* parent, ControlId id, const QStringList& items, std::function<void()> h);
  QLineEdit* Edit(QWidget* parent, ControlId id, std::function<void()> h);
  // A checkable button; the handler decides whether it stays down.
  QPushButton* Tool(QWidget* parent, ControlId id, const QString& caption, std::function<void()> h);
  // One button an item, laid into `row` of `holder` and named after the control and the index.
  QButtonGroup* Radios(QWidget* holder, QBoxLayout* row, ControlId id, const QStringList& items,
                       std::function<void()> h);
  QLabel* Label(QWidget* parent, ControlId id, const QString& text = {});
  // Widgets made elsewhere: they follow the registry's enabled (and visible) state, an edit its
  // text too.
  void Follow(ControlId id, QWidget* widget);
  void FollowText(ControlId id, QLineEdit* edit);

  // Every bound widget of `control` ("": all) set from the registry.
  void Sync(std::string_view control = {});
  bool Syncing() const { return syncing_ > 0 || detached_; }
  // From here on the widgets neither report nor are set (their window closing, the widgets
  // possibly gone).
  void Detach() { detached_ = true; }
  // A handler run as one user action, unless the widgets are being set.
  void Run(const std::function<void()>& handler);

 private:
  struct Bound {
    ControlId id;
    QWidget* widget = nullptr;
    QAbstractButton* button = nullptr;
    QButtonGroup* radios = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
  };
  void SyncOne(const Bound& b);

  ui::Controls& controls_;
  QObject* context_;
  Runner run_;
  BindOptions options_;
  std::vector<Bound> bound_;
  int syncing_ = 0;
  bool detached_ = false;
};

}  // namespace ui::qt
