#pragma once
// One page's pair of grids over one model: a fixed grid on the left (read-only, inert, whole-row
// selection, no indicator) and an editable grid beside it (titles, indicator, Tab between cells).
// Both stand on the cursor's row and scroll together; each has its own columns, painter and key
// handler hook.
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/GridCells.h"

class QKeyEvent;

namespace qtgrid {

class CursorTableModel;
class CellPainterDelegate;

// A grid view bound to a cursor model: its current row follows the cursor, and a current-row
// change made by the user moves the cursor (a refused move brings the view back).
class CursorGridView : public QTableView {
  Q_OBJECT

 public:
  CursorGridView(CursorTableModel& model, std::vector<int> columns, ui::CellPainter painter, QWidget* parent = nullptr);

  CursorTableModel& Model() const { return model_; }
  CellPainterDelegate& Delegate() const { return *delegate_; }
  // Model columns shown, in order.
  const std::vector<int>& ShownColumns() const { return columns_; }
  // A cell's editor is open.
  bool Editing() const { return state() == EditingState; }
  // Runs `f` as soon as no cell editor is open (at once when none is): a move of the current cell
  // while the editor commits would commit its text a second time. Dropped when the editor's close
  // opens the next cell's editor (Tab), which chose the cell itself.
  void WhenNotEditing(std::function<void()> f);

  // The sheet's key rules: called before the grid's own keys; true when the key was handled. Runs
  // as a user's command (a guard's silent abort is swallowed there). A key that leaves the cell
  // (Up, Down, Page Up, Page Down, Tab) first commits an open cell editor, as Enter does; a refused
  // value keeps the grid where it is and the key goes no further.
  std::function<bool(QKeyEvent&)> KeyHandler;
  // The sheet's "last key was Down" flag: a key that leaves the cell sets or clears it before the
  // editor's text is committed, so the commit's sideways move sees that Down moves down.
  void KeepsDownFlag(ui::Controls& controls, ui::ControlId flag) { downFlag_ = {&controls, flag}; }
  // Leaving the grid (the focus going elsewhere) drops a pending insert.
  bool CancelInsertOnExit = false;
  // Ctrl+Delete deletes the cursor's row (a pending insert is dropped), as one user's command: the
  // grid asks nothing itself; the cursor's delete handlers decide and confirm.
  bool DeletesRowOnCtrlDelete = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;
  // A commit that changes the rows (a posted insert, a refused one, a refresh) may take away the
  // editor's row or reset the model while the editor holds the keyboard: the keyboard stays in the
  // grid.
  void reset() override;
  void paintEvent(QPaintEvent* e) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  void FollowCursor(int row);
  // A change of focus repaints the current cell (the view does) and the frame, not the whole
  // view with everything under it, as Qt's widget does: nothing else looks different.
  void FocusChanged(const std::function<void()>& base);
  // Commits and closes the open cell editor; false when the model refused its text.
  bool CommitEditor();
  // Runs a step that may let the open editor go; the grid takes the keyboard back when the editor
  // had it.
  void KeepKeyboard(const std::function<void()>& step);

  CursorTableModel& model_;
  std::vector<int> columns_;
  CellPainterDelegate* delegate_;
  bool following_ = false;
  bool refusedAtCommit_ = false;  // the last commit of an editor was refused
  bool refusedInPress_ = false;   // ... by a mouse press that took the keyboard from it
  std::vector<std::function<void()>> whenNotEditing_;
  struct DownFlag {
    ui::Controls* controls = nullptr;
    ui::ControlId id;
  } downFlag_;
};

class TwinGridView : public QWidget {
  Q_OBJECT

 public:
  TwinGridView(CursorTableModel& model, std::vector<int> fixedColumns, std::vector<int> editableColumns,
               ui::CellPainter fixedPainter, ui::CellPainter editablePainter, QWidget* parent = nullptr);

  CursorGridView& Fixed() const { return *fixed_; }
  CursorGridView& Editable() const { return *editable_; }

 private:
  CursorGridView* fixed_;
  CursorGridView* editable_;
};

}  // namespace qtgrid
