#include "platform/qt/CellPainterDelegate.h"

#include <QPainter>

#include <algorithm>

#include "platform/qt/CursorTableModel.h"

namespace qtgrid {

namespace {

QColor ToColor(ui::Rgb c) { return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); }

Qt::Alignment ToAlign(tables::Field::Align a) {
  switch (a) {
    case tables::Field::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case tables::Field::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

CellPainterDelegate::CellPainterDelegate(CursorTableModel& model, ui::CellPainter painter, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), painter_(std::move(painter)) {}

ui::CellLook CellPainterDelegate::LookOf(const QModelIndex& index, const ui::CellState& state) const {
  ui::CellLook look;
  if (painter_ && index.isValid()) painter_(model_.RowAt(index.row()), index.column(), state, look);
  return look;
}

void CellPainterDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!painter_) {
    QStyledItemDelegate::paint(p, option, index);
    return;
  }
  ui::CellState state;
  state.selected = option.state & QStyle::State_Selected;
  state.focused = state.selected && (option.state & QStyle::State_HasFocus);
  const ui::CellLook look = LookOf(index, state);

  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  if (look.text) opt.text = QString::fromStdString(*look.text);
  if (look.alignment) opt.displayAlignment = ToAlign(*look.alignment);
  if (look.bold) opt.font.setBold(true);
  if (!look.background && !look.textColour && !look.hatch && !look.textBox) {
    // The painter changed only the text, alignment or weight: the style draws the rest.
    opt.widget ? opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget)
               : QStyledItemDelegate::paint(p, opt, index);
    return;
  }
  p->save();
  const QColor back = look.background ? ToColor(*look.background) : opt.palette.color(QPalette::Base);
  const QColor fore = look.textColour ? ToColor(*look.textColour) : opt.palette.color(QPalette::Text);
  p->fillRect(opt.rect, back);
  if (look.hatch) p->fillRect(opt.rect, QBrush(look.hatchColour ? ToColor(*look.hatchColour) : fore, Qt::BDiagPattern));
  if (state.focused) {
    p->setPen(fore);
    p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
  }
  p->setFont(opt.font);
  // The margin on the side the text keeps to; the far side keeps the default 2 pixels at most.
  const bool right = opt.displayAlignment & Qt::AlignRight;
  const int near = look.textMargin, far = std::min(2, look.textMargin);
  const QRect textRect = opt.rect.adjusted(right ? far : near, 0, right ? -near : -far, 0);
  if (look.textBox && !opt.text.isEmpty()) {
    const QRect box = QFontMetrics(opt.font).boundingRect(textRect, static_cast<int>(opt.displayAlignment), opt.text);
    p->fillRect(QRect(box.left(), opt.rect.top() + 1, box.width(), opt.rect.height() - 2), ToColor(*look.textBox));
  }
  p->setPen(fore);
  p->drawText(textRect, static_cast<int>(opt.displayAlignment), opt.text);
  p->restore();
}

}  // namespace qtgrid
