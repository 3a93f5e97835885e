#pragma once
// What every statement window shares: the main window's link (output commands, frame), the
// read-only grids over the statement's cursor, the scope of profiles on top, the row of output
// buttons, the first placement under the main window's tool bar, and the window's part of the
// statements' state (it exists, it is shown, its caption). Made on first use, then only hidden;
// every show computes the statement afresh. The rules live in statements/.
#include <QRect>
#include <QWidget>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "statements/StatementDriver.h"

class QBoxLayout;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;

namespace data {
class Program;
}
namespace qtgrid {
class CursorTableModel;
class CursorGridView;
}  // namespace qtgrid
namespace tables {
class Cursor;
}

namespace statements::qt {

class ScopeControls;

struct StatementWindowLink {
  // The main window's output commands: 0 printer, 1 CAD file, 2 text file; whether a mode's
  // command exists yet. A button without its command is shown disabled.
  std::function<void(int mode)> Print;
  std::function<bool(int mode)> PrintAvailable;
  // The main window's frame, for the first placement.
  std::function<QRect()> MainWindowFrame;
};

// A column of the statement's model: its field, title and width in pixels.
struct StatementColumn {
  const char* Field;
  const char* Title;
  int Width;
};

// Where a statement window goes at its first show: as tall as its scope and its rows need (23
// pixels a row, `Extra` more) within the standard sheet height and the screen, `TopGap` under the
// main window's tool bar; centred on the main window, or at its left edge moved in from the
// screen's right edge.
struct StatementPlacement {
  int TopGap = 30;
  int Extra = 80;
  bool AtMainLeft = false;
};

class StatementWindow : public QWidget {
  Q_OBJECT

 public:
  ~StatementWindow() override;

  qtgrid::CursorTableModel& Model() const { return *model_; }
  QTabWidget& Tabs() const { return *tabs_; }
  // Null for a window without the scope group.
  ScopeControls* Scope() const { return scope_; }

 protected:
  // `shown`: the statement's cursor the grids show; `title`: the caption before the project.
  StatementWindow(data::Program& program, StatementWindowLink link, TStatementKind kind, const char* objectName,
                  int width, tables::Cursor& shown, std::span<const StatementColumn> columns,
                  const std::string& title, QWidget* parent, bool withScope = true);

  // Computes the statement (the window's refresh of the statements' core).
  virtual void Refresh() = 0;
  // The rows the first placement makes room for.
  virtual int PlacementRows() const = 0;
  virtual StatementPlacement Placement() const { return {}; }
  // After every show's computation: titles and controls that follow the settings.
  virtual void AfterShow() {}

  // A read-only grid of these model columns.
  qtgrid::CursorGridView* MakeGrid(std::vector<int> columns, const char* name, QWidget* parent);
  // "Drukowanie", "TXT" and "GDR" (BBDrukuj, BBTXT, BBGDR) under the side panel.
  void AddOutputButtons();
  // Runs a user's command: one journal action, errors shown.
  void Run(const std::function<void()>& command);

  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

  data::Program& p_;
  StatementWindowLink link_;
  QVBoxLayout* left_ = nullptr;  // the scope, then the tabs
  QVBoxLayout* side_ = nullptr;  // the window's own choices, then the outputs
  qtgrid::CursorTableModel* model_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  ScopeControls* scope_ = nullptr;

 private:
  TStatementKind kind_;
  bool placed_ = false;
};

}  // namespace statements::qt
