#pragma once
// The base of the three configuration windows (drawing configuration, options, table
// configuration): a window under the main window holding one contents widget (its tab or page
// control) in a scroll area, the collapse button SBTop, the three buttons at a page's foot, and
// widgets bound to the control registry: a user's click, choice or typing goes to the registry
// and then to the window's logic, and every widget is set again from the registry, so what the
// logic decided is what shows. Filling never stores: widgets report only the user's own acts
// (clicked, activated, textEdited). The contents can be laid into a sheet window's panel and back.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace data {
class Program;
}

namespace shell::qt {

class ConfigWindow : public DockableWindow {
 public:
  // `window`: the registry's window (its "exists" entry is ticked while this lives); `contents`:
  // the control that is visible while the window shows (TabControl1, PageControl1).
  ConfigWindow(data::Program& p, int group, std::string_view window, ui::ControlId exists, ui::ControlId contents,
               QWidget* main);
  ~ConfigWindow() override;

  int Group() const { return group_; }
  // The tab or page control: what a sheet window's panel takes in.
  QWidget& Contents() override { return *contents_; }
  // Laid into `host` (a scroller of a sheet window), shown there; the host places it.
  void DockInto(QScrollArea* host);
  QScrollArea* DockedIn() const override;
  // Docked, its contents keep the window's width and expanded height.
  QSize DockedSize() const override;
  // Closed (its contents hidden and on their way out): it no longer counts as existing.
  bool Closing() const { return closing_; }
  // Whether the contents are shown (on their own or docked).
  bool ContentsVisible() const;
  // Collapsed to 250 pixels with a scroll range of 450, or expanded to 480 ("Rozwiń" / "Zwiń").
  void ClickTop();
  bool Collapsed() const { return collapsed_; }
  // Every bound widget set from the registry.
  void Sync();
  // The window's logic filled its controls again (a project change, a restore).
  virtual void Refresh() = 0;

  // The main window's part: told when the window becomes the active one and when it is closed.
  std::function<void(ConfigWindow&)> Activated;
  std::function<void(ConfigWindow&)> Closed;

 protected:
  // The widgets bound to the registry. Each handler runs as one user action.
  QCheckBox* Box(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h);
  QGroupBox* Radios(QWidget* parent, ui::ControlId id, const QString& title, const QStringList& items,
                    std::function<void()> h, bool vertical = true);
  QComboBox* Combo(QWidget* parent, ui::ControlId id, const QStringList& items, std::function<void()> h);
  QLineEdit* Edit(QWidget* parent, ui::ControlId id, int width, std::function<void()> h);
  QLabel* Label(QWidget* parent, ui::ControlId id, const QString& text = {});
  QPushButton* Button(QWidget* parent, const char* name, const QString& caption, std::function<void()> h);
  // The three buttons at a page's foot: restore, close, save.
  QWidget* FootButtons(QWidget* parent, const char* restoreName, const char* closeName, const char* saveName,
                       std::function<void()> restore, std::function<void()> save);
  // Runs a handler of the logic as one user action, then shows what it left.
  void Run(const std::function<void()>& handler);
  // The collapse rule of CONFIG F10, the caption, the contents shown: the window's FormShow.
  void ShowContents(const std::string& caption);
  data::Program& P() { return p_; }
  // The widget that the contents live in (pages and tabs are built into it).
  QWidget* contents_ = nullptr;
  // A named widget of the contents, wherever they stand; null once they are gone.
  template <class T>
  T Find(const QString& name) const {
    return contents_ ? contents_->findChild<T>(name) : nullptr;
  }

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // The window is closing (the contents hidden): the logic's FormClose.
  virtual void BeforeClose() {}

 private:
  void Place();

  data::Program& p_;
  int group_;
  std::string_view window_;
  ui::ControlId exists_, contentsId_;
  QScrollArea* scroller_ = nullptr;
  QPushButton* top_ = nullptr;
  QPointer<QScrollArea> dockedIn_;
  bool collapsed_ = false;
  bool closing_ = false;
  ui::qt::ControlBinder binder_;
  ui::Controls::ListenerId listener_ = 0;
};

}  // namespace shell::qt
