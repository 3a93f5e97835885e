#pragma once
// A table model over a cursor of the table engine: the grid rows are the cursor's visible rows,
// kept as a map (grid row -> table row) that follows the engine's row notices, so a posted row
// repaints that row alone. Cells are read where the rows lie, never by moving the cursor. The grid's
// current row follows the cursor; a view's move becomes one move of the cursor.
#include <QAbstractTableModel>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/GridCells.h"

namespace qtgrid {

class CursorTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // `session`: where one journal action per user edit is opened (none without it).
  CursorTableModel(tables::Cursor& cursor, std::vector<ui::GridColumn> columns,
                   tables::Session* session = nullptr, QObject* parent = nullptr);
  ~CursorTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A committed cell: the cursor goes to the row, the field is assigned (its change handlers run);
  // posted at once or when the row is left (PostAtOnce). false when refused.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  tables::Cursor& Cursor() const { return cursor_; }
  const std::vector<ui::GridColumn>& Columns() const { return columns_; }
  // Field position of a column.
  int FieldOf(int column) const { return fields_[column]; }
  // The column shows another field of the cursor (its title stays); its cells repaint.
  void BindColumn(int column, int field);
  // The column's cells can be edited or not (the view's other columns keep theirs).
  void SetReadOnly(int column, bool readOnly);
  // The column's title becomes `title`; the headers repaint.
  void SetTitle(int column, std::string title);
  // The table row of a grid row; npos for the pending insert.
  size_t TableRowAt(int row) const;
  ui::GridRow RowAt(int row) const;
  // The cursor's row in the grid; -1 when the cursor has none.
  int CurrentRow() const { return current_; }

  // A view's current row changed: the cursor moves there as a user's move (a pending edit is
  // posted first). false when a guard refused; the grid then stays on the cursor's row.
  bool MoveCursorToRow(int row);
  // The grid was left: an insert not yet posted is dropped.
  void CancelPendingInsert();

  // The grid shows the rows in this order rather than the table's (`less` compares two table
  // rows, read with Cursor::RowRead); a pending insert shows last. Every change of the rows then
  // lays the grid out again, so it suits short lists. Empty: the table's order.
  void SetRowOrder(std::function<bool(size_t tableRowA, size_t tableRowB)> less);

  // Posting of a committed cell: at once (true) or when the row is left (false, the default, as a
  // data grid does).
  bool PostAtOnce = false;
  // Writes a committed cell into the cursor's current row (field position, typed text); empty: the
  // row is put in edit and the field assigned. A sheet sets it to hand the edit on as a value.
  std::function<void(int field, const std::string& text)> CommitCell;
  // The program's handler of errors that end a user's command (it names them in the program's
  // boxes); while none is set, the ui services' box shows the error's text.
  static void SetErrorHandler(std::function<void(const std::exception_ptr&)> handler);

  // Runs a user's command at the toolkit boundary: inside one journal action; a guard's silent
  // abort is swallowed, any other error shown. true when it ran through. The rows that changed
  // in place while it ran, in every grid, are told to the views once, when it ends (a
  // recomputation posts hundreds of rows, and each notice marks its grid dirty on its own).
  bool RunUserCommand(const std::function<void()>& command);

  // True while the model is following the engine (row notices, the cursor's own moves): a view's
  // current-row change then comes from the model and must not move the cursor back.
  bool Following() const { return following_ > 0; }

  // How many times the model was reset (for the grid's own checks and benchmarks).
  uint64_t ResetCount() const { return resets_; }
  // How many committed cells were refused (a view tells from it whether its editor's text went in).
  uint64_t RefusedCount() const { return refused_; }

 signals:
  // The cursor's row in the grid changed (-1: none).
  void currentRowChanged(int row);

 private:
  void OnRows(const tables::Cursor::RowNotice& n);
  void OnMovedRow(const tables::Cursor::RowNotice& n);
  // Grid rows `from` to `to` changed in place: told at once, or gathered while a user's command runs.
  void RowsChanged(int from, int to);
  void RowChanged(int row) { RowsChanged(row, row); }
  // The gathered rows told (before the rows move, come or go, and when the command ends).
  void TellChangedRows();
  // The rows moved during a user's command told as one change of the layout (none when they are
  // back where the views know them); before anything else is told.
  void TellMovedRows();
  // OnRows for a grid in its own order.
  void OnOrderedRows(const tables::Cursor::RowNotice& n);
  int PendingInsertAt() const;
  void OnCursor(tables::CursorEvent e);
  // The table rows the cursor shows, in the grid's order.
  std::vector<uint32_t> VisibleRows() const;
  void Rebuild();
  void ResolveFields();
  void SyncInsertRow();
  void SyncCurrent();
  int FindCurrent();
  // Grid row of rows_[q].
  int GridRow(size_t q) const { return static_cast<int>(q) + (insertAt_ >= 0 && static_cast<int>(q) >= insertAt_ ? 1 : 0); }
  size_t Lower(size_t tableRow) const;
  void Shift(size_t fromTableRow, int delta);
  // The first grid position past `tableRow` (Lower: the first at or past it).
  size_t Upper(size_t tableRow) const;
  // The shown row at `from` moved in the table as `n` tells, landing at `to` among the others.
  void MoveMapped(size_t from, size_t to, const tables::Cursor::RowNotice& n);
  void InsertMapped(size_t q, size_t tableRow);
  void RemoveMapped(size_t q);
  // The grid's current row keeps to its row when a row comes or goes at grid row g (the views'
  // current indexes do the same), so that a later move of the cursor is told as a change.
  void Came(int g) {
    if (current_ >= g) ++current_;
  }
  void Went(int g) {
    if (current_ > g) --current_;
    else if (current_ == g) current_ = -1;
  }

  tables::Cursor& cursor_;
  std::vector<ui::GridColumn> columns_;
  std::vector<int> fields_;
  uint64_t fieldsId_ = 0;
  tables::Session* session_;
  int listener_ = 0, rowListener_ = 0;

  std::vector<uint32_t> rows_;  // table rows shown, in table order (or in order_)
  std::function<bool(size_t, size_t)> order_;
  int insertAt_ = -1;           // grid row of the pending insert; -1 none
  int current_ = -1;
  // Grid rows changed during a user's command and not yet told; -1: none.
  int changedFrom_ = -1, changedTo_ = -1;
  // During a user's command, after moves not yet told: the grid row each row was at as the views
  // know it, by the grid row it is at now; empty: none.
  std::vector<int> movedRows_;
  uint64_t resets_ = 0;
  uint64_t refused_ = 0;
  int following_ = 0;
};

}  // namespace qtgrid
