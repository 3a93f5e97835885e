#include "platform/qt/TwinGridView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <utility>

#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"

namespace qtgrid {

CursorGridView::CursorGridView(CursorTableModel& model, std::vector<int> columns, ui::CellPainter painter,
                               QWidget* parent)
    : QTableView(parent), model_(model), columns_(std::move(columns)) {
  setModel(&model);
  delegate_ = new CellPainterDelegate(model, std::move(painter), this);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setHighlightSections(false);
  // Only the columns of this grid; their widths as the sheet gives them.
  std::vector<bool> shown(static_cast<size_t>(model.columnCount()), false);
  for (int c : columns_)
    if (c >= 0 && c < model.columnCount()) shown[static_cast<size_t>(c)] = true;
  for (int c = 0; c < model.columnCount(); ++c) {
    setColumnHidden(c, !shown[static_cast<size_t>(c)]);
    setColumnWidth(c, model.Columns()[static_cast<size_t>(c)].width);
  }
  for (size_t k = 0; k < columns_.size(); ++k)
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(columns_[k]), static_cast<int>(k));
  connect(&model, &CursorTableModel::currentRowChanged, this, &CursorGridView::FollowCursor);
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { FollowCursor(model_.CurrentRow()); });
  FollowCursor(model.CurrentRow());
}

void CursorGridView::FollowCursor(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  const QModelIndex cur = currentIndex();
  if (cur.isValid() && cur.row() == row) return;
  int column = cur.isValid() ? cur.column() : (columns_.empty() ? 0 : columns_.front());
  following_ = true;
  selectionModel()->setCurrentIndex(model_.index(row, column),
                                    selectionBehavior() == SelectRows
                                        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::ClearAndSelect);
  following_ = false;
  scrollTo(model_.index(row, column));
}

void CursorGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (following_ || model_.Following() || !current.isValid()) return;
  if (current.row() != model_.CurrentRow()) model_.MoveCursorToRow(current.row());
}

void CursorGridView::WhenNotEditing(std::function<void()> f) {
  if (Editing()) whenNotEditing_.push_back(std::move(f));
  else f();
}

void CursorGridView::KeepKeyboard(const std::function<void()>& step) {
  QWidget* focus = QApplication::focusWidget();
  const bool editorHasIt = Editing() && focus && focus != this && isAncestorOf(focus);
  step();
  if (editorHasIt && QApplication::focusWidget() != this && isVisible()) setFocus(Qt::OtherFocusReason);
}

void CursorGridView::paintEvent(QPaintEvent* e) {
  delegate_->BeginPaint();
  QTableView::paintEvent(e);
  delegate_->EndPaint();
}

void CursorGridView::reset() {
  KeepKeyboard([this] { QTableView::reset(); });
}

void CursorGridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  KeepKeyboard([&] { QTableView::rowsAboutToBeRemoved(parent, start, end); });
}

void CursorGridView::commitData(QWidget* editor) {
  // An editor the view let go has no row to write to; one already being committed (its focus lost
  // to a box the commit shows) is not committed twice.
  if (CellPainterDelegate::Released(editor) || editor == delegate_->Committing()) return;
  delegate_->SetCommitting(editor);
  // A press elsewhere in the grid commits the editor as it takes the keyboard, before the press
  // itself arrives.
  const bool inPress = QGuiApplication::mouseButtons() != Qt::NoButton;
  const uint64_t refused = model_.RefusedCount();
  QTableView::commitData(editor);
  refusedAtCommit_ = model_.RefusedCount() != refused;
  if (refusedAtCommit_ && inPress) {
    refusedInPress_ = true;
    QTimer::singleShot(0, this, [this] { refusedInPress_ = false; });
  }
  delegate_->SetCommitting(nullptr);
  if (CellPainterDelegate::Released(editor)) editor->deleteLater();
}

void CursorGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The close that follows the commit closes it.
  if (editor == delegate_->Committing()) return;
  // Tab after a refused value does not go on to the next cell.
  if (refusedAtCommit_ && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem))
    hint = QAbstractItemDelegate::NoHint;
  if (!CellPainterDelegate::Released(editor)) QTableView::closeEditor(editor, hint);
  std::vector<std::function<void()>> pending;
  pending.swap(whenNotEditing_);
  if (Editing()) return;
  for (auto& f : pending) f();
}

bool CursorGridView::CommitEditor() {
  QWidget* editor = indexWidget(currentIndex());
  if (!editor || CellPainterDelegate::Released(editor)) return true;
  refusedAtCommit_ = false;
  KeepKeyboard([&] {
    commitData(editor);
    if (!CellPainterDelegate::Released(editor) && Editing()) closeEditor(editor, QAbstractItemDelegate::NoHint);
  });
  return !refusedAtCommit_;
}

namespace {
bool LeavesCell(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
  }
}
}  // namespace

void CursorGridView::keyPressEvent(QKeyEvent* e) {
  // The editor's text goes in before the sheet or the view act on the key (an append on the last
  // row, a move): what was typed is never left behind in a closed editor.
  if (Editing() && LeavesCell(*e)) {
    if (downFlag_.controls) downFlag_.controls->SetChecked(downFlag_.id, e->key() == Qt::Key_Down);
    if (!CommitEditor()) {
      e->accept();
      return;
    }
  }
  if (KeyHandler) {
    bool handled = false;
    // A guard's silent abort ends the key event too: the grid must not act on it.
    if (!model_.RunUserCommand([&] { handled = KeyHandler(*e); }) || handled) {
      e->accept();
      return;
    }
  }
  if (DeletesRowOnCtrlDelete && e->key() == Qt::Key_Delete &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    tables::Cursor& c = model_.Cursor();
    model_.RunUserCommand([&] {
      if (c.Active() && (c.State() == tables::DataSetState::Insert || !c.IsEmpty())) c.Delete();
    });
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void CursorGridView::mousePressEvent(QMouseEvent* e) {
  // The press whose commit was refused goes no further: the grid stays on the refused cell.
  if (std::exchange(refusedInPress_, false)) {
    e->accept();
    return;
  }
  QTableView::mousePressEvent(e);
}

void CursorGridView::FocusChanged(const std::function<void()>& base) {
  if (!updatesEnabled()) return base();
  setAttribute(Qt::WA_UpdatesDisabled, true);
  base();
  setAttribute(Qt::WA_UpdatesDisabled, false);
  update(QRegion(rect()).subtracted(contentsRect()));
}

void CursorGridView::focusInEvent(QFocusEvent* e) {
  FocusChanged([&] { QTableView::focusInEvent(e); });
}

void CursorGridView::focusOutEvent(QFocusEvent* e) {
  FocusChanged([&] { QTableView::focusOutEvent(e); });
  if (!CancelInsertOnExit || e->reason() == Qt::PopupFocusReason) return;
  // The cell editor of this grid taking the keyboard is not leaving it.
  QWidget* now = QApplication::focusWidget();
  if (now && isAncestorOf(now)) return;
  model_.CancelPendingInsert();
}

TwinGridView::TwinGridView(CursorTableModel& model, std::vector<int> fixedColumns, std::vector<int> editableColumns,
                           ui::CellPainter fixedPainter, ui::CellPainter editablePainter, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fixed_ = new CursorGridView(model, std::move(fixedColumns), std::move(fixedPainter), this);
  editable_ = new CursorGridView(model, std::move(editableColumns), std::move(editablePainter), this);
  fixed_->setObjectName("FixedGrid");
  editable_->setObjectName("EditableGrid");

  // The fixed grid shows, it takes neither keys nor clicks; its rows stand level with the others.
  fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fixed_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
  fixed_->verticalHeader()->hide();
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  int width = fixed_->frameWidth() * 2;
  for (int c : fixed_->ShownColumns()) width += fixed_->columnWidth(c);
  fixed_->setFixedWidth(width);

  editable_->setTabKeyNavigation(true);
  editable_->setSelectionBehavior(QAbstractItemView::SelectItems);
  editable_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  editable_->verticalHeader()->setFixedWidth(12);

  layout->addWidget(fixed_);
  layout->addWidget(editable_, 1);

  // One scroll position for both.
  QScrollBar* a = fixed_->verticalScrollBar();
  QScrollBar* b = editable_->verticalScrollBar();
  connect(b, &QScrollBar::rangeChanged, a, [a](int lo, int hi) { a->setRange(lo, hi); });
  connect(b, &QScrollBar::valueChanged, a, [a](int v) {
    if (a->value() != v) a->setValue(v);
  });
  connect(a, &QScrollBar::valueChanged, b, [b](int v) {
    if (b->value() != v) b->setValue(v);
  });
  setFocusProxy(editable_);
}

}  // namespace qtgrid
