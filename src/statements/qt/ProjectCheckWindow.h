#pragma once
// The project check on screen ("Kontrola tematu"): three pages of grids, "Punkty trasy", "Spadki"
// and "Zagłębienie", filled from the report of statements::TFormRaport. The window is made on
// first use and kept; each activation analyses again when the data changed since. A click on a
// finding asks for its node: the first occurrence when the click is on that column of a repeated
// name, the finding's own node otherwise.
#include <QWidget>

#include <array>
#include <functional>

#include "statements/ProjectCheck.h"

class QTabWidget;
class QTableWidget;

namespace data {
class Program;
}

namespace statements::qt {

class ProjectCheckWindow : public QWidget {
  Q_OBJECT

 public:
  ProjectCheckWindow(data::Program& p, QWidget* parent = nullptr);
  TFormRaport& Logic() { return logic_; }
  // Raport1Click: the activation handler runs, then the window comes to the front, or is shown
  // with its top-left corner at `place` (just under the main window).
  void Open(const QPoint& place);
  // The grids filled from the report.
  void Sync();
  QTableWidget* Grid(CheckGrid grid) const { return grids_[static_cast<size_t>(grid)]; }
  QTabWidget* Pages() const { return pages_; }

  // Asked for when a finding is chosen.
  std::function<void(CheckGrid grid, const TCheckLocation& at)> GoToFinding;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void Activate();
  void Chosen(CheckGrid grid, int row, int column);

  TFormRaport logic_;
  QTabWidget* pages_ = nullptr;
  std::array<QTableWidget*, 3> grids_{};
};

}  // namespace statements::qt
