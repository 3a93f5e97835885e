#pragma once
// Paints a grid's cells with the look the sheet's painter gives them (background, text, colour,
// alignment, bold, hatch, text box, right part); without a painter the default drawing stays.
#include <QStyledItemDelegate>

#include <functional>

#include "platform/ui/GridCells.h"

namespace qtgrid {

// Paints one cell with a look; `opt` holds the cell's rectangle, font and text. A look that sets
// only the text, alignment or weight leaves the rest to the style.
void PaintCellLook(QPainter* p, QStyleOptionViewItem opt, const ui::CellLook& look, const ui::CellState& state);

class CursorTableModel;

class CellPainterDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellPainterDelegate(CursorTableModel& model, ui::CellPainter painter, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A column with a pick list edits in an editable combo box.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The view let the editor go (its row went away or the model was reset): it is marked, so that
  // the commit and close it may still ask for are not carried out for it. The editor whose text is
  // being committed is only hidden: a box the commit shows runs an event loop that would delete it
  // under the commit; the view deletes it when the commit has finished.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  static bool Released(const QWidget* editor);
  // The editor whose text the view is committing (none: nullptr).
  void SetCommitting(QWidget* editor) { committing_ = editor; }
  QWidget* Committing() const { return committing_; }

  // The look the painter gives a cell (the default look when there is none), its texts as the
  // screen shows them.
  ui::CellLook LookOf(const QModelIndex& index, const ui::CellState& state) const;
  // The view's paint begins and ends: the rows the painter is given carry the pass between them.
  void BeginPaint();
  void EndPaint() { pass_ = 0; }

 protected:
  // Cells (and their editors) are written in the cell font.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  CursorTableModel& model_;
  ui::CellPainter painter_;
  QWidget* committing_ = nullptr;
  uint64_t pass_ = 0;
};

// The same painting for a grid of plain items (a string grid): the look comes from the item's
// place, an empty look keeps the default drawing.
class ItemLookDelegate : public QStyledItemDelegate {
 public:
  using Painter = std::function<ui::CellLook(const QModelIndex& index, const ui::CellState& state)>;
  ItemLookDelegate(Painter painter, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Painter painter_;
};

}  // namespace qtgrid
