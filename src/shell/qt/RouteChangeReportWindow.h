#pragma once
// The route-change report on screen: a small window that is not modal, showing for the profile
// chosen below what a change of the route's length moved. It reads the program's report; every
// choice goes through shell::TFormAlert, which keeps the entry of each choice.
#include <QWidget>

#include <array>
#include <vector>

#include "shell/RouteChangeReportWindow.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace data {
class Program;
}

namespace shell::qt {

class RouteChangeReportWindow : public QWidget {
  Q_OBJECT

 public:
  // Freed when closed.
  RouteChangeReportWindow(data::Program& p, QWidget* parent = nullptr);

  // ShowRouteChangeReport: shown at its place (or given the focus) at the report's first choice.
  void ShowReport();
  // Fills the widgets from the report and the chosen profile.
  void Sync();
  shell::TFormAlert& Logic() { return logic_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ChooseProfile(int choice);

  shell::TFormAlert logic_;
  QLabel* profile_ = nullptr;
  QLabel* newLength_ = nullptr;
  std::vector<QWidget*> firstSegment_;  // Odc1, DL1p, DL1n and their units
  QLabel *odc1_ = nullptr, *odc2_ = nullptr, *dl1p_ = nullptr, *dl2p_ = nullptr, *dl1n_ = nullptr, *dl2n_ = nullptr;
  std::array<QLabel*, 7> moved1_{}, moved2_{};
  QGroupBox* choices_ = nullptr;
  QGridLayout* choiceGrid_ = nullptr;
  QButtonGroup* choiceGroup_ = nullptr;
  std::vector<QRadioButton*> choiceButtons_;
};

}  // namespace shell::qt
