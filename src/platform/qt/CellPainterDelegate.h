#pragma once
// Paints a grid's cells with the look the sheet's painter gives them (background, text, colour,
// alignment, bold, hatch, text box, right part); without a painter the default drawing stays.
#include <QStyledItemDelegate>

#include "platform/ui/GridCells.h"

namespace qtgrid {

class CursorTableModel;

class CellPainterDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellPainterDelegate(CursorTableModel& model, ui::CellPainter painter, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A column with a pick list edits in an editable combo box.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The look the painter gives a cell (the default look when there is none).
  ui::CellLook LookOf(const QModelIndex& index, const ui::CellState& state) const;

 private:
  CursorTableModel& model_;
  ui::CellPainter painter_;
};

}  // namespace qtgrid
