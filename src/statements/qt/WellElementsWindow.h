#pragma once
// The well element bill's window (TFormElem): the scope of profiles on top, the bill's rows in
// one read-only grid (system, symbol, name, kind, size, count), the system and card filter and the
// three output buttons. The rules live in statements/WellElements.*.
#include "statements/qt/StatementWindow.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;

namespace statements::qt {

class WellElementsWindow : public StatementWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 900;

  WellElementsWindow(data::Program& program, StatementWindowLink link, QWidget* parent = nullptr);
  ~WellElementsWindow() override;

  qtgrid::CursorGridView& Grid() const { return *grid_; }

 protected:
  void Refresh() override;
  int PlacementRows() const override;
  StatementPlacement Placement() const override { return {.TopGap = 20, .Extra = 85}; }
  void AfterShow() override;

 private:
  // The controls' enabling, the cards' captions and the shown cursor's filter from the choices.
  void ApplyChoices();

  qtgrid::CursorGridView* grid_ = nullptr;
  QCheckBox* selection_ = nullptr;  // CBSelekcja
  QGroupBox* systemBox_ = nullptr;
  QButtonGroup* system_ = nullptr;  // RGRadioSystemProfil
  QCheckBox* byCard_ = nullptr;     // CBElementy
  QGroupBox* cardBox_ = nullptr;
  QButtonGroup* card_ = nullptr;    // RGKartaElementy
};

}  // namespace statements::qt
