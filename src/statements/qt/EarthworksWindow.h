#pragma once
// The earthworks statement's window (TFormRoboty): the scope of profiles on top, the statement's
// rows in three read-only grids (lengths, dimensions, volumes), the choice of wall kind and
// terrain, a legend of the columns and the three output buttons. Made on first use, then only
// hidden; every show computes the statement afresh. The rules live in statements/Earthworks.*.
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QTabWidget;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid

namespace statements::qt {

class ScopeControls;

struct EarthworksWindowLink {
  // The main window's output commands: 0 printer, 1 CAD file, 2 text file; whether a mode's
  // command exists yet. A button without its command is shown disabled.
  std::function<void(int mode)> Print;
  std::function<bool(int mode)> PrintAvailable;
  // The main window's frame, for the first placement (centred on it, under its tool bar).
  std::function<QRect()> MainWindowFrame;
};

class EarthworksWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1000;
  static constexpr const char* kPrintLaterHint =
      "Wydruki zestawień (drukarka, pliki GDR i TXT) będą dostępne w kolejnej wersji programu.";

  EarthworksWindow(data::Program& program, EarthworksWindowLink link, QWidget* parent = nullptr);
  ~EarthworksWindow() override;

  qtgrid::CursorTableModel& Model() const { return *model_; }
  qtgrid::CursorGridView& Grid(int tab) const { return *grids_[static_cast<size_t>(tab)]; }
  QTabWidget& Tabs() const { return *tabs_; }
  ScopeControls& Scope() const { return *scope_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Run(const std::function<void()>& command);
  void PlaceAtFirstShow();

  data::Program& p_;
  EarthworksWindowLink link_;
  qtgrid::CursorTableModel* model_ = nullptr;
  std::array<qtgrid::CursorGridView*, 3> grids_{};
  QTabWidget* tabs_ = nullptr;
  ScopeControls* scope_ = nullptr;
  QButtonGroup* range_ = nullptr;
  QButtonGroup* terrain_ = nullptr;
  bool placed_ = false;
};

}  // namespace statements::qt
