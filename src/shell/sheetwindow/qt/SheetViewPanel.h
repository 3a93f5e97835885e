#pragma once
// The top panel of a sheet window and the plan's options panel: widgets named as the controls of
// ctl::PlanView or ctl::ProfileView. A user's action sets the registry and runs the handler of
// shell::TSheetViewSwitches inside one action; a listener mirrors the registry back into the
// widgets, so what the program sets (start-up, another window, a loaded file) shows too. The plan's
// map controls stand here disabled with their captions: the plan's map controls and the import
// panel take them over and enable them while there is a map to work on.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"
#include "shell/sheetwindow/SheetViewSwitches.h"
#include "shell/sheetwindow/qt/SheetWindowHost.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Program;
}
namespace view {
class TFormView;
}

namespace shell::qt {

class SheetViewPanel : public QWidget {
 public:
  // `overlayParent` holds the options panel, laid over the sheet; the handlers report to the
  // services of `host`.
  SheetViewPanel(data::Program& p, view::TFormView& sheet, bool plan, SheetWindowHost& host, QWidget* overlayParent);
  ~SheetViewPanel() override;

  shell::TSheetViewSwitches& Logic() { return *logic_; }
  // The plan's options panel ("PanelOpcje"); null on the profile.
  QWidget* OptionsPanel() const { return options_; }
  // Called after the registry changed: the widgets and the overlay follow.
  std::function<void(std::string_view control)> Changed;
  // Places the options panel over the sheet at the top left of `area` (window coordinates).
  void PlaceOptions(const QRect& area);

 private:
  void Run(const std::function<void()>& handler);
  QComboBox* Combo(QWidget* parent, ui::ControlId id, const QStringList& items, std::function<void()> h);
  QCheckBox* Box(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h);
  QWidget* Radios(QWidget* parent, ui::ControlId id, const QString& title, const QStringList& items,
                  std::function<void()> h);
  QPushButton* Tool(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h);
  // A map control: named, shown with its caption, disabled until the map controls enable it.
  QWidget* MapControl(QWidget* w, const char* name);
  void BuildTop(bool plan);
  void BuildOptions(QWidget* overlayParent);
  void Sync(std::string_view control);

  data::Program& p_;
  SheetWindowHost& host_;
  const ctl::SheetViewControls& ui_;
  std::unique_ptr<shell::TSheetViewSwitches> logic_;
  ui::qt::ControlBinder binder_;
  QWidget* options_ = nullptr;
  QWidget* optionsContent_ = nullptr;
  ui::Controls::ListenerId listener_ = 0;
};

}  // namespace shell::qt
