#pragma once
// The project desktop's work-mode switches: network kind, flow, level reference, precision, route
// model, cross-section, slope direction, the work options of option word 11, the geodetic axes and
// the project's two descriptions, each bound to its control in the registry; a user's change runs
// its handler as one action. "PROJEKT:" writes the project's routes as text polylines.
#include <functional>
#include <vector>

#include <QWidget>

#include "data/Program.h"
#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace shell {
class TFormMain;
}

namespace shell::qt {

class WorkModePanel : public QWidget {
 public:
  WorkModePanel(data::Program& p, TFormMain& form, QWidget* parent);
  ~WorkModePanel() override;

 private:
  QComboBox* Combo(ui::ControlId id, const QStringList& items, std::function<void()> changed);
  QCheckBox* Box(ui::ControlId id, const QString& caption, std::function<void()> changed);
  QWidget* Radios(ui::ControlId id, const QStringList& items, std::function<void()> changed);
  // An edit bound to a text field of the current project row; leaving it changed stores it.
  QLineEdit* ProjectEdit(ui::ControlId id, int field);
  // The description edits show the current project's texts (not while the user is typing in one).
  void ShowProjectTexts();
  // A user's change: stored in the registry, then its handler as one action.
  void Run(const std::function<void()>& handler);
  void Sync(std::string_view control);

  data::Program& p_;
  TFormMain& form_;
  ui::qt::ControlBinder binder_;
  std::vector<std::pair<QLineEdit*, int>> projectEdits_;
  ui::Controls::ListenerId listener_{};
  int projectListener_ = -1;
  // The description edits being set from the project row.
  int showingTexts_ = 0;
};

}  // namespace shell::qt
