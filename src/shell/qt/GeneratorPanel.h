#pragma once
// The generator settings panel on screen ("Ustawienia generatora rysunku"): its widgets carry the
// control names of ctl::FormGDR, every user change goes to the panel's logic (shell::TFormGDR),
// and the widgets are then set again from the control registry, so what the logic decided (a
// refused name, a removed item, a disabled control) is what shows.
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "shell/GeneratorPanel.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QButtonGroup;
class QLineEdit;

namespace data {
class Program;
}

namespace shell::qt {

class GeneratorPanel : public DockablePanel {
 public:
  // Created at start-up: the controls are filled from CONFIG.DB. Not shown yet.
  GeneratorPanel(data::Program& p, QWidget* parent = nullptr);

  shell::TFormGDR& Logic() override { return logic_; }
  // Shows the panel standing on its own.
  void ShowUndocked();
  // Laid into a sheet window (over its sheet), or back to standing on its own, hidden.
  void DockInto(QWidget* host) override;
  void Undock() override;
  // Sets every widget from the control registry.
  void Sync();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // The file name's keys pass its key handler first.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QButtonGroup* Radios(QWidget* box, ui::ControlId id, const std::vector<QString>& items);
  // Runs a handler of the logic and shows its outcome.
  void Run(const std::function<void()>& handler);

  data::Program& p_;
  QWidget* home_ = nullptr;
  shell::TFormGDR logic_;
  ui::qt::ControlBinder binder_;
  QLineEdit* name_ = nullptr;  // Edit1
};

}  // namespace shell::qt
