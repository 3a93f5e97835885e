#pragma once
// The vertical descriptions window on screen: the kind filter, the current row's levels and sizes,
// the read-only list grid with its collision band and the three print buttons. Made on first use
// by its menu item and freed when it closes; the rules live in sheets/DescriptionsList.*.
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"
#include "sheets/DescriptionsList.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace sheets::qt {

// What the main window provides around the list.
struct DescriptionsWindowLink {
  TDescriptionsLinks Logic;
  // The main window's print commands: 0 printer, 1 CAD file, 2 text file; whether a mode's command
  // exists yet (empty: none does). A button without its command is shown disabled with a hint.
  std::function<void(int mode)> Print;
  std::function<bool(int mode)> PrintAvailable;
  std::function<int()> MainWindowLeft;
};

class DescriptionsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1018, kHeight = 413, kTop = 125;

  DescriptionsWindow(data::Program& program, DescriptionsWindowLink link, QWidget* parent = nullptr);
  ~DescriptionsWindow() override;

  TDescriptionsList& Logic() { return logic_; }
  qtgrid::CursorTableModel& Model() const { return *model_; }
  qtgrid::CursorGridView& Grid() const { return *grid_; }
  QTimer& Timer() const { return *timer_; }
  // Whether the timer has built the list since the window showed.
  bool Built() const { return built_; }
  // The program's caption refresh: the list follows the profile at the auxiliary cursors again
  // (after a run over several profiles) and the caption shows its count.
  void RefreshList();
  // Binds "Opis1" to the dictionary mode's field.
  void BindDescriptionFields();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildList();
  void ShowCurrentRow();
  void SyncFromRegistry(std::string_view control);
  void OnFilterChosen(int item);
  void Caption();

  data::Program& p_;
  DescriptionsWindowLink link_;
  TDescriptionsList logic_;
  qtgrid::CursorTableModel* model_ = nullptr;
  qtgrid::CursorGridView* grid_ = nullptr;
  QButtonGroup* filter_ = nullptr;
  QTimer* timer_ = nullptr;
  std::vector<std::pair<QLabel*, const char*>> texts_;  // the row's values and their fields
  int listener_ = 0, projectListener_ = 0, projectRowListener_ = 0;
  ui::Controls::ListenerId controlsListener_ = 0;
  int boundText_ = -1;
  int syncing_ = 0;
  bool built_ = false;
};

}  // namespace sheets::qt
