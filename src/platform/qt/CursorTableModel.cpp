/*
 * Keeps a Qt table model in step with a table cursor by holding a map from grid rows to table
 * rows. Row notices enter at OnRows and cursor events at OnCursor; both update the map, the
 * pending insert's place and the current row, and tell the views. Views' edits and moves go the
 * other way, through RunUserCommand, and come back as such notices and events. While a command
 * runs, changes in place and moves are gathered, and the end of the outermost command tells them.
 * Gathered moves have to be told before gathered changes, and both before rows come or go, because
 * the gathered numbers are grid positions.
 */
#include "platform/qt/CursorTableModel.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <algorithm>
#include <numeric>
#include <optional>

#include "platform/qt/ScreenText.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"

namespace qtgrid {

using tables::CursorEvent;
using tables::DataSetState;
using Kind = tables::Cursor::RowNotice::Kind;

namespace {

// Counts rather than flags, because one notice can set off another while the first is still being
// handled. While the count is above zero MoveCursorToRow does nothing, so a view's echo of the
// model's own signal cannot move the cursor.
struct FollowScope {
  explicit FollowScope(int& n) : n_(n) { ++n_; }
  ~FollowScope() { --n_; }
  int& n_;
};

Qt::Alignment QtAlign(tables::Field::Align a) {
  switch (a) {
    case tables::Field::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case tables::Field::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Returned by reference so that SetErrorHandler can assign into it. An empty function tests false,
// which sends RunUserCommand to the message box instead.
std::function<void(const std::exception_ptr&)>& ErrorHandler() {
  static std::function<void(const std::exception_ptr&)> handler;
  return handler;
}

// The user's commands running (nested ones count), and the grids holding changed rows to tell.
int commandDepth = 0;
// QPointer turns null when its model is destroyed, so a grid closed in the middle of a command is
// skipped when the held rows are told.
std::vector<QPointer<CursorTableModel>>& HoldingChangedRows() {
  static std::vector<QPointer<CursorTableModel>> models;
  return models;
}

}  // namespace

CursorTableModel::CursorTableModel(tables::Cursor& cursor, std::vector<ui::GridColumn> columns,
                                   tables::Session* session, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), columns_(std::move(columns)), session_(session) {
  // The order matters: SyncInsertRow compares against the insertAt_ that Rebuild clears, and
  // FindCurrent reads both the map and insertAt_. The listeners come after, so that no notice
  // meets a half-built map.
  ResolveFields();
  Rebuild();
  SyncInsertRow();
  current_ = FindCurrent();
  listener_ = cursor_.AddListener([this](tables::Cursor&, CursorEvent e) { OnCursor(e); });
  rowListener_ = cursor_.AddRowListener([this](tables::Cursor&, const tables::Cursor::RowNotice& n) { OnRows(n); });
  // Rows gathered as changed are told while the grid still holds them where they were; a reset
  // paints everything anyway.
  for (auto about : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
    connect(this, about, this, [this] { TellChangedRows(); });
  connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { TellChangedRows(); });
  // TellMovedRows emits this signal too and so comes back here. It empties movedRows_ and the
  // changed range beforehand, which is what ends the recursion.
  connect(this, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { TellChangedRows(); });
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { changedFrom_ = changedTo_ = -1; });
}

CursorTableModel::~CursorTableModel() {
  // Both listeners captured this, so they have to be gone before the members are.
  cursor_.RemoveListener(listener_);
  cursor_.RemoveRowListener(rowListener_);
}

// A column left at -1 has no field: data gives nothing for it and flags does not let it be edited.
// The id noted here is compared later to learn that the cursor's fields were built anew and the
// positions need resolving again.
void CursorTableModel::ResolveFields() {
  fields_.assign(columns_.size(), -1);
  fieldsId_ = cursor_.FieldsId();
  if (!cursor_.Active() && fieldsId_ == 0) return;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const auto& col = columns_[c];
    // A position within range wins over the name; one out of range falls through to the name.
    if (col.field >= 0 && col.field < cursor_.FieldCount()) fields_[c] = col.field;
    else if (!col.fieldName.empty())
      if (tables::Field* f = cursor_.FindField(col.fieldName)) fields_[c] = f->Index();
  }
}

std::vector<uint32_t> CursorTableModel::VisibleRows() const {
  std::vector<uint32_t> rows = cursor_.VisibleRowIndexes();
  // A stable sort keeps rows that order_ ranks as equal in the order the cursor gave them, so they
  // do not swap places from one layout to the next.
  if (order_) std::stable_sort(rows.begin(), rows.end(), [this](uint32_t a, uint32_t b) { return order_(a, b); });
  return rows;
}

// Forgets the pending insert as well, so a caller that may be inserting has to set insertAt_ again
// or call SyncInsertRow. It tells the views nothing; the caller brackets it with a reset or a
// layout change.
void CursorTableModel::Rebuild() {
  rows_ = VisibleRows();
  insertAt_ = -1;
}

// Gives the last place when the grid has its own order or the cursor names no row. Otherwise the
// insert stands before the first shown row at or past t: with rows_ {2, 5, 9} and t = 5 that is
// grid row 1. It counts on rows_ being up to date.
int CursorTableModel::PendingInsertAt() const {
  const size_t t = cursor_.PendingInsertRow();
  return static_cast<int>(order_ || t == npos ? rows_.size() : Lower(t));
}

void CursorTableModel::SetRowOrder(std::function<bool(size_t, size_t)> less) {
  // Gathered moves refer to the present rows_, and the reset handler drops just the changed range,
  // so they are told before the map is replaced.
  TellMovedRows();
  beginResetModel();
  order_ = std::move(less);
  Rebuild();
  if (cursor_.Active() && cursor_.State() == DataSetState::Insert) insertAt_ = PendingInsertAt();
  current_ = FindCurrent();
  endResetModel();
  ++resets_;
}

// Here rows_ need not ascend, so the binary searches of Lower and Upper cannot be used; the map is
// built anew and rows are found by a linear search.
void CursorTableModel::OnOrderedRows(const tables::Cursor::RowNotice& n) {
  // A row changed or moved in the table while the same rows show: the grid is laid out again and
  // the views' indexes stay on their rows. Anything else reads the rows anew.
  const size_t visible = [&] {
    size_t count = 0;
    const size_t all = cursor_.Active() && cursor_.GetTable() ? cursor_.GetTable()->RowCount() : 0;
    for (size_t i = 0; i < all; ++i) count += cursor_.RowVisible(i) ? 1 : 0;
    return count;
  }();
  if ((n.kind != Kind::Changed && n.kind != Kind::Moved) || visible != rows_.size()) {
    // A Reset notice is not sent back here by OnRows, so this does not recurse further.
    OnRows({Kind::Reset, 0, 0});
    return;
  }
  // Turns a table row number from before the move into the one after it. Moved from 2 to 5: 2
  // becomes 5, 3 becomes 2, 5 becomes 4 and 6 stays. Moved from 5 to 2: 5 becomes 2, 2 becomes 3
  // and 4 becomes 5.
  const auto carried = [&n](size_t t) -> size_t {
    if (n.kind != Kind::Moved || t == npos) return t;
    if (t == n.at) return n.to;
    if (n.at < t && t <= n.to) return t - 1;
    if (n.to <= t && t < n.at) return t + 1;
    return t;
  };
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<size_t> stood;
  stood.reserve(static_cast<size_t>(before.size()));
  // Read before Rebuild, while rows_ still tells which table row stood at each old grid row. The
  // pending insert gives npos here and is put back at insertAt_ below.
  for (const QModelIndex& i : before) stood.push_back(carried(TableRowAt(i.row())));
  const bool inserting = insertAt_ >= 0;
  Rebuild();
  if (inserting) insertAt_ = PendingInsertAt();
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k) {
    const QModelIndex& i = before[k];
    const size_t t = stood[static_cast<size_t>(k)];
    int row = -1;
    if (t == npos) {
      row = insertAt_;
    } else {
      const auto at = std::find(rows_.begin(), rows_.end(), static_cast<uint32_t>(t));
      if (at != rows_.end()) row = GridRow(static_cast<size_t>(at - rows_.begin()));
    }
    // An invalid index in the new list ends a persistent index whose row is no longer shown.
    after.push_back(row < 0 ? QModelIndex() : index(row, i.column()));
  }
  changePersistentIndexList(before, after);
  current_ = FindCurrent();
  emit layoutChanged();
  // Sent even when the number is the same, since the row behind it may have moved. The scope held
  // by OnRows keeps the views' answer from moving the cursor.
  emit currentRowChanged(current_);
}

// A binary search, valid only while rows_ ascends, that is, in a grid without its own order.
size_t CursorTableModel::Lower(size_t tableRow) const {
  return static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), tableRow) - rows_.begin());
}

size_t CursorTableModel::Upper(size_t tableRow) const {
  return static_cast<size_t>(std::upper_bound(rows_.begin(), rows_.end(), tableRow) - rows_.begin());
}

// Changes the map alone; telling the views is the caller's part. With rows_ {1, 3, 4, 7} and table
// row 1 moved to 4, from is 0 and to is 2: the passed rows become 2 and 3, the rotation gives {2,
// 3, 1, 7}, and the last line makes it {2, 3, 4, 7}. With from equal to to, just the row's number
// changes.
void CursorTableModel::MoveMapped(size_t from, size_t to, const tables::Cursor::RowNotice& n) {
  const auto at = rows_.begin();
  if (from < to) {
    // The rows it passes stood after it in the table: each comes one table row earlier.
    for (size_t q = from + 1; q <= to; ++q) --rows_[q];
    std::rotate(at + static_cast<std::ptrdiff_t>(from), at + static_cast<std::ptrdiff_t>(from + 1),
                at + static_cast<std::ptrdiff_t>(to + 1));
  } else if (to < from) {
    // They stood before it: each goes one table row later.
    for (size_t q = to; q < from; ++q) ++rows_[q];
    std::rotate(at + static_cast<std::ptrdiff_t>(to), at + static_cast<std::ptrdiff_t>(from),
                at + static_cast<std::ptrdiff_t>(from + 1));
  }
  rows_[to] = static_cast<uint32_t>(n.to);
}

// Renumbers the shown rows at or past fromTableRow. A delta of -1 works on the unsigned numbers by
// wraparound. The caller makes sure that no two rows end up with the same number.
void CursorTableModel::Shift(size_t fromTableRow, int delta) {
  for (size_t q = Lower(fromTableRow); q < rows_.size(); ++q) rows_[q] = static_cast<uint32_t>(rows_[q] + delta);
}

// q is a position in rows_, not a grid row. With insertAt_ at 2, q = 1 gives grid row 1 and pushes
// the pending insert to 3, while q = 2 gives grid row 3 and leaves it at 2. The current row is
// adjusted before endInsertRows, so views that ask during that signal get the right one.
void CursorTableModel::InsertMapped(size_t q, size_t tableRow) {
  TellMovedRows();
  const int g = GridRow(q);
  beginInsertRows({}, g, g);
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(q), static_cast<uint32_t>(tableRow));
  if (insertAt_ >= 0 && static_cast<int>(q) < insertAt_) ++insertAt_;
  Came(g);
  endInsertRows();
}

// The grid row is worked out before the erase, while insertAt_ still matches the map. If the
// current row is the one removed, current_ becomes -1 until the cursor's row is looked up again.
void CursorTableModel::RemoveMapped(size_t q) {
  TellMovedRows();
  const int g = GridRow(q);
  beginRemoveRows({}, g, g);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(q));
  if (insertAt_ >= 0 && static_cast<int>(q) < insertAt_) --insertAt_;
  Went(g);
  endRemoveRows();
}

void CursorTableModel::OnRows(const tables::Cursor::RowNotice& n) {
  FollowScope f(following_);
  // These kinds can alter the number of rows, which movedRows_ cannot express. Changed and Moved
  // may keep gathering, and flush it themselves when a row has to come or go.
  if (n.kind != Kind::Changed && n.kind != Kind::Moved) TellMovedRows();
  if (order_ && n.kind != Kind::Reset) {
    OnOrderedRows(n);
    return;
  }
  const int lastColumn = columnCount() - 1;
  switch (n.kind) {
    case Kind::Reset: {
      if (cursor_.FieldsId() == fieldsId_) {
        // A refresh that leaves the rows where they were (an edit's recomputation refreshes its
        // cursors) tells them all as changed, when the user's command ends if one runs: a reset
        // would repaint the whole grid with its headers and scroll bars, and scroll it back to the
        // cursor's row.
        std::vector<uint32_t> rows = VisibleRows();
        if (rows == rows_) {
          const int insertAt =
              cursor_.Active() && cursor_.State() == DataSetState::Insert ? PendingInsertAt() : -1;
          // The pending insert has to stand where it stood as well, or a grid row would appear,
          // vanish or move without the views being told.
          if (insertAt == insertAt_) {
            if (rowCount() > 0) RowsChanged(0, rowCount() - 1);
            // The same rows may show while the cursor has landed on another of them.
            SyncCurrent();
            return;
          }
        }
      }
      beginResetModel();
      // Done inside the reset, so views do not read cells through old field positions.
      if (cursor_.FieldsId() != fieldsId_) ResolveFields();
      Rebuild();
      if (cursor_.Active() && cursor_.State() == DataSetState::Insert) insertAt_ = PendingInsertAt();
      current_ = FindCurrent();
      endResetModel();
      ++resets_;
      return;
    }
    case Kind::Emptied: {
      if (rowCount() > 0) {
        beginRemoveRows({}, 0, rowCount() - 1);
        rows_.clear();
        insertAt_ = -1;
        endRemoveRows();
      }
      current_ = -1;
      emit currentRowChanged(-1);
      return;
    }
    case Kind::Inserted: {
      // Existing rows make room first, and then Lower finds the gap. With rows_ {2, 4, 6} and an
      // insert at 4, the map becomes {2, 5, 7} and q is 1, which leads to {2, 4, 5, 7}.
      Shift(n.at, +1);
      const size_t q = Lower(n.at);
      const bool visible = cursor_.RowVisible(n.at);
      if (cursor_.Writing() && insertAt_ >= 0) {
        // The pending insert has been posted: its row becomes a table row, in place when it lands
        // where it was shown.
        if (visible && static_cast<int>(q) == insertAt_) {
          // The row count stays the same, as rows_ gains one entry while the pending row goes, so
          // a change of data is enough and selection and current row stay put.
          rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(q), static_cast<uint32_t>(n.at));
          insertAt_ = -1;
          emit dataChanged(index(static_cast<int>(q), 0), index(static_cast<int>(q), lastColumn));
          return;
        }
        // The posted row is hidden or lands elsewhere: the pending row is taken out, and the table
        // row comes in below if it shows. q stays good, because the pending row has no entry in
        // rows_.
        const int g = insertAt_;
        beginRemoveRows({}, g, g);
        insertAt_ = -1;
        Went(g);
        endRemoveRows();
      }
      if (visible) InsertMapped(q, n.at);
      return;
    }
    case Kind::Deleted: {
      const size_t q = Lower(n.at);
      // The row leaves the map before the later ones are renumbered, otherwise Shift would lower
      // its number too. With rows_ {2, 4, 6}, deleting 4 gives {2, 5}; deleting the hidden row 3
      // gives {2, 3, 5}.
      if (q < rows_.size() && rows_[q] == n.at) RemoveMapped(q);
      Shift(n.at, -1);
      return;
    }
    case Kind::Moved:
      // A key changed in place (a run of keys shifted in order) is only a change of that row.
      if (n.at != n.to) {
        OnMovedRow(n);
        return;
      }
      [[fallthrough]];
    case Kind::Changed: {
      const size_t q = Lower(n.at);
      // Shown is what the map still says, visible what the cursor says now. When they differ, the
      // change made the row enter or leave the grid; when both are false there is nothing to tell.
      const bool shown = q < rows_.size() && rows_[q] == n.at;
      const bool visible = cursor_.RowVisible(n.at);
      if (shown && visible) {
        RowChanged(GridRow(q));
      } else if (shown) {
        RemoveMapped(q);
      } else if (visible) {
        InsertMapped(q, n.at);
      }
      return;
    }
  }
}

void CursorTableModel::OnMovedRow(const tables::Cursor::RowNotice& n) {
  const int lastColumn = columnCount() - 1;
  const size_t from = Lower(n.at);
  const bool shown = from < rows_.size() && rows_[from] == n.at;
  // The notice comes after the move, so the cursor is asked about the new place, while rows_ is
  // searched for the old one.
  const bool visible = cursor_.RowVisible(n.to);
  // Re-keyed where it stands, outside this grid's rows before and after: nothing of the grid moves.
  if (n.at == n.to && !shown && !visible) return;
  if (shown && visible && insertAt_ < 0) {
    // Where the row lands among the others once it has left its place: the rows it passes keep
    // their order and shift by one.
    const size_t to = n.at < n.to ? Upper(n.to) - 1 : Lower(n.to);
    // It passed just rows that this grid does not show: its table number changes but its grid row
    // does not.
    if (to == from) {
      MoveMapped(from, to, n);
      RowChanged(static_cast<int>(to));
      return;
    }
    if (commandDepth > 0 && !order_) {
      // Told when the command ends: a recomputation moves a row ahead and back again, and each
      // move told costs every view a pass over its rows.
      if (movedRows_.empty()) {
        // Starts as the identity. No insert is pending on this path, so rows_.size() is the full
        // row count.
        movedRows_.resize(rows_.size());
        std::iota(movedRows_.begin(), movedRows_.end(), 0);
      }
      // The old position travels with the row: {0, 1, 2, 3} with row 0 moved to 2 becomes {1, 2,
      // 0, 3}. Moving it back restores the identity, and TellMovedRows then has nothing to tell.
      const int known = movedRows_[from];
      movedRows_.erase(movedRows_.begin() + static_cast<std::ptrdiff_t>(from));
      movedRows_.insert(movedRows_.begin() + static_cast<std::ptrdiff_t>(to), known);
      MoveMapped(from, to, n);
      if (current_ == static_cast<int>(from)) current_ = static_cast<int>(to);
      else {
        Went(static_cast<int>(from));
        Came(static_cast<int>(to));
      }
      // The rows between shift by one: all of them are told as changed.
      RowChanged(static_cast<int>(from));
      RowChanged(static_cast<int>(to));
      return;
    }
    TellMovedRows();
    // Qt wants the row before which the moved one goes, counted before the move: down from 0 to 2
    // is destination 3, up from 3 to 1 is destination 1. It refuses a move to the same place,
    // which was handled above.
    const int dest = static_cast<int>(to > from ? to + 1 : to);
    beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, dest);
    MoveMapped(from, to, n);
    if (current_ == static_cast<int>(from)) current_ = static_cast<int>(to);
    else {
      Went(static_cast<int>(from));
      Came(static_cast<int>(to));
    }
    endMoveRows();
    emit dataChanged(index(static_cast<int>(to), 0), index(static_cast<int>(to), lastColumn));
    return;
  }
  TellMovedRows();
  // The general way: take the row out, close its gap, open one at the new place, put it in. With
  // {1, 3, 4, 7} and 1 moved to 4 the map goes {3, 4, 7}, {2, 3, 6}, {2, 3, 7}, {2, 3, 4, 7}.
  // Opening the new gap first would misplace the rows between.
  if (shown) RemoveMapped(from);
  Shift(n.at + 1, -1);
  Shift(n.to, +1);
  if (visible) InsertMapped(Lower(n.to), n.to);
}

void CursorTableModel::RowsChanged(int from, int to) {
  if (commandDepth == 0) {
    emit dataChanged(index(from, 0), index(to, columnCount() - 1));
    return;
  }
  if (changedFrom_ < 0) {
    // A grid may be entered twice in one command if its range was told midway; the later turn
    // finds nothing left and returns.
    HoldingChangedRows().emplace_back(this);
    changedFrom_ = from;
    changedTo_ = to;
    return;
  }
  // One span is kept, not a set of rows: changes to rows 2 and 7 are told as 2 to 7. Rows between
  // are repainted needlessly, but none is missed.
  changedFrom_ = std::min(changedFrom_, from);
  changedTo_ = std::max(changedTo_, to);
}

void CursorTableModel::TellMovedRows() {
  if (movedRows_.empty()) return;
  std::vector<int> moved;
  // Emptied before any signal goes out, since the handlers of those signals call back into this
  // method.
  moved.swap(movedRows_);
  bool same = true;
  for (size_t g = 0; g < moved.size() && same; ++g) same = moved[g] == static_cast<int>(g);
  if (same) return;
  // Where each row the views know lies now.
  std::vector<int> now(moved.size());
  // The inverse of moved: {1, 2, 0, 3} gives {2, 0, 1, 3}, so the row the views know as 0 is now
  // at 2.
  for (size_t g = 0; g < moved.size(); ++g) now[static_cast<size_t>(moved[g])] = static_cast<int>(g);
  // The rows changed meanwhile are told after the views have followed the moves.
  const int changedFrom = changedFrom_, changedTo = changedTo_;
  // Set aside so that the handler of layoutAboutToBeChanged does not tell them too early; their
  // numbers are new positions, which the views do not know yet.
  changedFrom_ = changedTo_ = -1;
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    const int r = i.row();
    after.push_back(r >= 0 && r < static_cast<int>(now.size()) ? index(now[static_cast<size_t>(r)], i.column()) : i);
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
  if (changedFrom_ < 0) {
    changedFrom_ = changedFrom;
    changedTo_ = changedTo;
  }
}

void CursorTableModel::TellChangedRows() {
  TellMovedRows();
  if (changedFrom_ < 0) return;
  // Cut to the rows that exist now. The range is cleared before the signal, so that a change
  // gathered while the views respond starts a new one.
  const int from = changedFrom_, to = std::min(changedTo_, rowCount() - 1);
  changedFrom_ = changedTo_ = -1;
  if (from <= to) emit dataChanged(index(from, 0), index(to, columnCount() - 1));
}

// Compares the cursor's state with insertAt_ and tells the difference, so calling it again without
// a change of state adds or removes nothing.
void CursorTableModel::SyncInsertRow() {
  TellMovedRows();
  const bool inserting = cursor_.Active() && cursor_.State() == DataSetState::Insert;
  if (inserting && insertAt_ < 0) {
    const int g = PendingInsertAt();
    beginInsertRows({}, g, g);
    insertAt_ = g;
    Came(g);
    endInsertRows();
  } else if (!inserting && insertAt_ >= 0) {
    const int g = insertAt_;
    beginRemoveRows({}, g, g);
    insertAt_ = -1;
    Went(g);
    endRemoveRows();
  }
}

// A pending insert counts as the current row whatever table row the cursor reports. A cursor row
// that the grid does not show gives -1.
int CursorTableModel::FindCurrent() {
  if (insertAt_ >= 0) return insertAt_;
  if (!cursor_.Active()) return -1;
  const size_t t = cursor_.RowIndex();
  if (t == npos) return -1;
  if (order_) {
    const auto at = std::find(rows_.begin(), rows_.end(), static_cast<uint32_t>(t));
    return at == rows_.end() ? -1 : GridRow(static_cast<size_t>(at - rows_.begin()));
  }
  const size_t q = Lower(t);
  return q < rows_.size() && rows_[q] == t ? GridRow(q) : -1;
}

void CursorTableModel::SyncCurrent() {
  const int r = FindCurrent();
  if (r == current_) return;
  // The views must know the present layout before they are given a row number in it.
  TellMovedRows();
  current_ = r;
  FollowScope f(following_);
  emit currentRowChanged(r);
}

void CursorTableModel::OnCursor(CursorEvent e) {
  switch (e) {
    case CursorEvent::StateChanged: {
      FollowScope f(following_);
      if (cursor_.FieldsId() != fieldsId_) {
        TellMovedRows();
        beginResetModel();
        ResolveFields();
        Rebuild();
        endResetModel();
        ++resets_;
      }
      // Follows the rebuild above, which cleared insertAt_: an insert still pending is then told
      // as a row coming in.
      SyncInsertRow();
      break;
    }
    case CursorEvent::RecordChanged:
    case CursorEvent::Scrolled:
    case CursorEvent::DataSetChanged: break;
  }
  // Taken after the insert row was settled. If SyncCurrent then finds another row, that signal is
  // enough and the repaint below is left out.
  const int before = current_;
  SyncCurrent();
  // The row under edit shows its buffer: values written by the change handlers show at once, or
  // within a user's command when it ends, with the other rows it changed: a recomputation posts
  // the row many times, and each notice makes the views, and an editor open on the row, read it.
  if ((e == CursorEvent::RecordChanged || e == CursorEvent::StateChanged) && current_ >= 0 && current_ == before) {
    if (commandDepth == 0) TellMovedRows();
    RowChanged(current_);
  }
}

void CursorTableModel::BindColumn(int column, int field) {
  if (column < 0 || column >= columnCount()) return;
  ui::GridColumn& col = columns_[static_cast<size_t>(column)];
  col.field = field;
  // With the name gone, a field out of range leaves the column empty instead of falling back to
  // the field it showed before.
  col.fieldName.clear();
  ResolveFields();
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int CursorTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(rows_.size()) + (insertAt_ >= 0 ? 1 : 0);
}

int CursorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The inverse of GridRow. With rows_ {2, 5, 9} and insertAt_ at 1, grid rows 0 to 3 give 2, npos,
// 5 and 9. Rows out of range give npos too, so npos alone does not mean a pending insert.
size_t CursorTableModel::TableRowAt(int row) const {
  if (row < 0) return npos;
  if (insertAt_ >= 0) {
    if (row == insertAt_) return npos;
    if (row > insertAt_) --row;
  }
  return static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)] : npos;
}

ui::GridRow CursorTableModel::RowAt(int row) const {
  ui::GridRow r;
  r.row = row;
  r.tableRow = TableRowAt(row);
  r.current = row == current_;
  const DataSetState s = cursor_.State();
  // The pending insert counts as being edited at once; another row does so only as the cursor's
  // row in the Edit state. Cells of such a row are read from the edit buffer.
  r.editing = (row == insertAt_ && insertAt_ >= 0) || (r.current && s == DataSetState::Edit);
  r.cursor = &cursor_;
  return r;
}

QVariant CursorTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const int field = fields_[static_cast<size_t>(index.column())];
  if (field < 0) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const ui::GridRow r = RowAt(index.row());
      // A row that is neither edited nor found in the table has nothing to read.
      if (!r.editing && r.tableRow == npos) return {};
      return ScreenText(r.Text(field));
    }
    case Qt::EditRole: {
      const ui::GridRow r = RowAt(index.row());
      if (!r.editing && r.tableRow == npos) return {};
      tables::Field& f = cursor_.Fields(field);
      if (r.editing) return ScreenText(f.AsString());
      // Has to stay alive until the field has been read, hence the named local: it makes the field
      // give the value of that table row.
      tables::Cursor::RowRead at(cursor_, r.tableRow);
      return ScreenText(f.AsString());
    }
    case Qt::ToolTipRole: {
      const std::string& hint = columns_[static_cast<size_t>(index.column())].hint;
      return hint.empty() ? QVariant() : QVariant(QString::fromStdString(hint));
    }
    case Qt::TextAlignmentRole: {
      const auto& col = columns_[static_cast<size_t>(index.column())];
      return QVariant::fromValue(QtAlign(col.alignment ? *col.alignment : cursor_.Fields(field).Alignment));
    }
    default: return {};
  }
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
    return QString::fromStdString(columns_[static_cast<size_t>(section)].title);
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 && section < columnCount() &&
      !columns_[static_cast<size_t>(section)].hint.empty())
    return QString::fromStdString(columns_[static_cast<size_t>(section)].hint);
  // An empty string keeps Qt's default row numbers out of the vertical header.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
  return QAbstractTableModel::headerData(section, orientation, role);
}

void CursorTableModel::SetTitle(int column, std::string title) {
  if (column < 0 || column >= columnCount()) return;
  columns_[static_cast<size_t>(column)].title = std::move(title);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void CursorTableModel::SetReadOnly(int column, bool readOnly) {
  if (column < 0 || static_cast<size_t>(column) >= columns_.size()) return;
  columns_[static_cast<size_t>(column)].readOnly = readOnly;
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

Qt::ItemFlags CursorTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const size_t c = static_cast<size_t>(index.column());
  // setData asks for this flag as well, so a read-only or unbound column refuses a value even when
  // it comes from code rather than an editor.
  if (c < columns_.size() && !columns_[c].readOnly && fields_[c] >= 0) f |= Qt::ItemIsEditable;
  return f;
}

// Locals go in reverse order: the journal action closes first, then Depth tells the gathered rows.
// An error handler or box therefore runs with the action still open and the rows not yet told. An
// exception that is neither a SilentAbort nor a std::exception goes on to the caller.
bool CursorTableModel::RunUserCommand(const std::function<void()>& command) {
  struct Depth {
    Depth() { ++commandDepth; }
    ~Depth() {
      // The count is lowered first, so what the views set off while being told is emitted at once
      // rather than gathered.
      if (--commandDepth > 0) return;
      std::vector<QPointer<CursorTableModel>> models;
      // Swapped out because telling the views can start another command, which would add to the
      // list being walked.
      models.swap(HoldingChangedRows());
      for (const QPointer<CursorTableModel>& m : models)
        if (m) m->TellChangedRows();
    }
  } depth;
  std::optional<tables::Session::ActionScope> action;
  if (session_) action.emplace(*session_);
  try {
    command();
    return true;
  } catch (const tables::SilentAbort&) {
    return false;
  } catch (const std::exception& e) {
    if (ErrorHandler()) ErrorHandler()(std::current_exception());
    else ui::Shell().ShowMessageBox("Błąd", e.what(), "", false);
    return false;
  }
}

void CursorTableModel::SetErrorHandler(std::function<void(const std::exception_ptr&)> handler) {
  ErrorHandler() = std::move(handler);
}

bool CursorTableModel::MoveCursorToRow(int row) {
  // Nothing to do counts as success, including a row out of range and a call made while the model
  // itself leads the views.
  if (following_ > 0 || row == current_ || row < 0 || row >= rowCount()) return true;
  // A persistent index follows the inserts, removals and layout changes the model tells, where a
  // plain row number could point to another row once the edit is posted.
  const QPersistentModelIndex target(index(row, 0));
  const bool ok = RunUserCommand([&] {
    // A pending edit is posted (or an unchanged insert dropped) before the move; the target
    // follows the rows that this moves.
    cursor_.CheckBrowseMode();
    if (!target.isValid()) return;
    const size_t t = TableRowAt(target.row());
    // Posting may already have brought the cursor to the target; a pending insert has no table row
    // to go to.
    if (t != npos && target.row() != current_) cursor_.GotoRowIndex(t);
  });
  SyncCurrent();
  // Views that moved ahead of a refused move come back to the cursor's row.
  FollowScope f(following_);
  emit currentRowChanged(current_);
  // Running through is not enough: the cursor must really stand on the target row.
  return ok && target.isValid() && current_ == target.row();
}

void CursorTableModel::CancelPendingInsert() {
  if (!cursor_.Active() || cursor_.State() != DataSetState::Insert) return;
  // Run as a command so that an error raised by the cancel is handled like those of other user
  // actions.
  RunUserCommand([&] { cursor_.Cancel(); });
}

bool CursorTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int field = fields_[static_cast<size_t>(index.column())];
  const std::string text = StoredText(value.toString());
  // Read before the command, as it decides below whether the edit state was opened here.
  const bool wasBrowsing = cursor_.State() == DataSetState::Browse;
  const QPersistentModelIndex target(index);
  const bool ok = RunUserCommand([&] {
    if (target.row() != current_) {
      cursor_.CheckBrowseMode();
      // The abort ends the command without a message and still makes it count as refused.
      if (!target.isValid()) throw tables::SilentAbort();
      const size_t t = TableRowAt(target.row());
      if (t == npos) throw tables::SilentAbort();
      cursor_.GotoRowIndex(t);
    }
    if (CommitCell) {
      CommitCell(field, text);
    } else {
      cursor_.Edit();
      cursor_.Fields(field).SetString(text);
    }
    if (PostAtOnce) cursor_.Post();
  });
  if (!ok) {
    ++refused_;
    // A refused edit leaves the row as it was: an edit this one opened is dropped.
    if (wasBrowsing && cursor_.State() == DataSetState::Edit) RunUserCommand([&] { cursor_.Cancel(); });
    // The view may still show the typed text, so the whole row is read again.
    if (target.isValid()) emit dataChanged(this->index(target.row(), 0), this->index(target.row(), columnCount() - 1));
  }
  return ok;
}

}  // namespace qtgrid
