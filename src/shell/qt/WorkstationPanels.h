#pragma once
// The three workstation panels on screen: "Konfiguracja stanowiska", "Rozmieszczenie formularzy"
// and the about panel. Borderless, pale green, dropped under the main window's tool bar. Their
// widgets carry the control names of ctl::FormPanel1..3; every user change goes to the panel's
// logic (shell::TFormPanel1..3) and the widgets are then set again from the control registry.
// Each panel is made by its owner on first use and deletes itself when closed.
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "shell/WorkstationPanels.h"

class QCheckBox;
class QLabel;
class QUrl;

namespace data {
class Program;
}

namespace shell::qt {

class WorkstationPanelWindow : public QWidget {
 public:
  // Drops the panel under the main window whose frame is `mainFrame`; `upperTop` is the height of
  // its tool bar.
  void ShowUnder(const QRect& mainFrame, int upperTop);
  // Sets every widget from the control registry.
  void Sync();

  // After the panel closed, before it is freed: the owner forgets it and comes to the front.
  std::function<void()> OnClosed;

 protected:
  WorkstationPanelWindow(data::Program& p, WorkstationPanel which, std::string_view name, QSize client,
                         QWidget* parent);
  void closeEvent(QCloseEvent* e) override;
  // The logic's show and close.
  virtual void LogicShow() = 0;
  virtual void LogicClose() = 0;
  // Runs a handler of the logic (never while the widgets are being set) and shows its outcome.
  void Run(const std::function<void()>& handler);

  // Widgets bound to the registry; their handlers are given the user's value.
  QCheckBox* Check(ui::ControlId id, const QString& text, QWidget* parent, std::function<void(bool)> clicked);
  // A titled group of radio buttons (the box is returned).
  QWidget* Radios(ui::ControlId id, const QString& title, const std::vector<const char*>& items, QWidget* parent,
                  std::function<void(int)> clicked);
  QLabel* Label(ui::ControlId id, const QString& text, QWidget* parent);

  data::Program& p_;
  ui::qt::ControlBinder binder_;

 private:
  WorkstationPanel which_;
};

// "Konfiguracja stanowiska" (195 x 474).
class SettingsPanel : public WorkstationPanelWindow {
 public:
  SettingsPanel(data::Program& p, TFormMain& main, QWidget* parent);
  shell::TFormPanel1& Logic() { return logic_; }

 protected:
  void LogicShow() override { logic_.FormShow(); }
  void LogicClose() override { logic_.FormClose(); }

 private:
  shell::TFormPanel1 logic_;
};

// "Rozmieszczenie formularzy" (409 x 317).
class PlacementPanel : public WorkstationPanelWindow {
 public:
  PlacementPanel(data::Program& p, TFormMain& main, QWidget* parent);
  shell::TFormPanel2& Logic() { return logic_; }

 protected:
  void LogicShow() override { logic_.FormShow(); }
  void LogicClose() override { logic_.FormClose(); }

 private:
  shell::TFormPanel2 logic_;
};

// The about panel (210 x 476): title, version, date, the maker's block and the web address.
class AboutPanel : public WorkstationPanelWindow {
 public:
  AboutPanel(data::Program& p, TFormMain& main, QWidget* parent);
  // The web address clicked: the maker's site opens only when a host is set.
  void Label4Click();
  // Opens an address on the desktop; tests replace it.
  std::function<bool(const QUrl&)> OpenUrl;

 protected:
  void LogicShow() override;
  void LogicClose() override {}
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // "http://host/" from CONFIG Txt9; empty when no (valid) host is set.
  std::string SiteAddress() const;

  shell::TFormPanel3 logic_;
  QLabel* web_ = nullptr;
};

// Shows or hides the platform's own hints (tool tips) in the whole program.
void SetToolTipsShown(bool on);

}  // namespace shell::qt
