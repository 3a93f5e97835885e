#pragma once
// Unit Vodura: the training window, over the main window's desktop: four pages of getting-started
// notes, and the demonstration's list (one button per step, a button that runs them all, the
// speed). The demonstration runs from a timer, one entry per tick after its pause, so the program
// stays responsive and a stop request (Esc, closing) takes effect at the next entry.
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

#include "shell/TrainingDemo.h"

class QPushButton;
class QSlider;
class QTabWidget;
class QTableView;

namespace qtgrid {
class CursorTableModel;
}

namespace shell::qt {

class MainWindow;

class TrainingWindow : public QWidget {
 public:
  explicit TrainingWindow(MainWindow& main);

  // The help menu's items: hide the list when shown, then show or hide the window; on the demo
  // item the list shows after the window has painted.
  void Toggle(bool demoList);
  // Shown centred on the main window under its tool bar.
  void ShowUnder();
  void ShowList(bool on);
  bool ListShown() const;

  // A step button (not interactive; the list comes back afterwards) and the full run.
  void RunStep(int step);
  void RunAll();
  bool Running() const { return running_; }
  // Speed setting (CONFIG P9) as the track bar writes it.
  int Speed() const;
  QSlider* SpeedBar() const { return speed_; }
  QTabWidget* Notes() const { return notes_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  struct Task {
    int DelayMs = 0;
    std::function<void()> Act;
  };
  void StoreSpeed(int value);
  // The open file is the demonstration's, or the user agrees to a new one; false: nothing runs.
  bool PrepareDemoFile(bool askFirst);
  void Queue(int step, bool interactive, bool silent, bool front = false);
  void Schedule(int delayMs);
  void Tick();
  bool Checkpoint();
  void Finish();
  void BeginStep(int step, bool interactive, bool silent);
  // The step announced (asked in a full run), then its entries queued to be typed.
  void ClearAndAnnounce(int step, bool interactive, bool silent, const std::vector<DemoEntry>& entries);
  void AnnounceStep(int step, bool interactive, bool silent, const std::vector<DemoEntry>& entries, bool pauseFirst);
  void TypeEntry(const DemoEntry& e, bool focusOnly);
  // A joined field of the boreholes and layers sheet, typed piece by piece into its panel's edits;
  // false when the field is not one of the page's joined fields.
  bool TypeJoinedField(QWidget* sheet, const DemoEntry& e, bool focusOnly);
  // A row box of the table configuration ticked ("1") or cleared ("0") as the user clicks it.
  void TypeTableBox(const DemoEntry& e, bool focusOnly);
  QWidget* OpenSheet(DemoWindow w, int page, DemoObjectKind kind = DemoObjectKind::None);
  // The grid model showing `field` in the sheet `w`; in the boreholes and layers sheet, the grid of
  // `page`.
  qtgrid::CursorTableModel* ModelWith(QWidget* w, const std::string& field, int page, QTableView** view, int* column);
  void RemoveRouteDownToFirst();
  void RemoveObjectsOfKind(DemoObjectKind kind);
  void RemoveGeologyRows(int page);
  QWidget* NotesPage(const char* upperHeading, std::initializer_list<const char*> upper,
                     std::initializer_list<const char*> lower, std::initializer_list<const char*> warning);

  MainWindow& main_;
  QPushButton* list_;
  QTabWidget* notes_;
  QWidget* panel_;
  QSlider* speed_;
  QTimer timer_;
  std::deque<Task> tasks_;
  DemoDelays delays_;
  bool running_ = false;
  bool reopen_ = false;
};

}  // namespace shell::qt
