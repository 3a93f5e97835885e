/*
 * Draws a grid's cells and makes their editors. For each cell, paint works out the state, has
 * initStyleOption fill in font and text, gets the look from LookOf and passes it all to
 * PaintCellLook, which leaves the drawing to the style or does it in full. BeginPaint and EndPaint
 * have to bracket one paint of the view, since LookOf stamps its rows with the pass between them.
 * ItemLookDelegate reaches PaintCellLook without a table model. A released editor carries a mark,
 * and the one being committed must be named through SetCommitting beforehand to escape deletion.
 */
#include "platform/qt/CellPainterDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

#include "platform/qt/CursorTableModel.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/SheetFont.h"
#include "platform/qt/TextLineCache.h"

namespace qtgrid {

namespace {

// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 becomes (255, 128, 0).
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
  if (painter_ && index.isValid()) {
    ui::GridRow row = model_.RowAt(index.row());
    row.paintPass = pass_;
    painter_(row, index.column(), state, look);
  }
  // The texts as the screen shows them.
  if (look.text) look.text = ScreenText(*look.text).toStdString();
  if (look.rightPart) look.rightPart->text = ScreenText(look.rightPart->text).toStdString();
  return look;
}

void CellPainterDelegate::BeginPaint() {
  // Shared by all grids: two grids over one table never share a pass.
  static uint64_t passes = 0;
  // Incremented before use, so the first pass is 1 and 0 stays free for "outside a paint". The
  // counter is a plain static: call this on the GUI thread only.
  pass_ = ++passes;
}

void CellPainterDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!painter_) {
    QStyledItemDelegate::paint(p, option, index);
    return;
  }
  ui::CellState state;
  state.selected = option.state & QStyle::State_Selected;
  state.focused = state.selected && (option.state & QStyle::State_HasFocus);
  QStyleOptionViewItem opt(option);
  // Has to come before PaintCellLook, which measures and draws with the font set here.
  initStyleOption(&opt, index);
  PaintCellLook(p, opt, LookOf(index, state), state);
}

void PaintCellLook(QPainter* p, QStyleOptionViewItem opt, const ui::CellLook& look, const ui::CellState& state) {
  if (look.text) opt.text = QString::fromStdString(*look.text);
  if (look.alignment) opt.displayAlignment = ToAlign(*look.alignment);
  if (look.bold) {
    opt.font.setBold(true);
    opt.fontMetrics = QFontMetrics(opt.font);
  }
  // Any of these needs the full drawing below, where the style takes no part: a selected cell then
  // shows as such only by the colours the painter chose for that state.
  if (!look.background && !look.textColour && !look.hatch && !look.textBackground && !look.textMargin &&
      !look.rightPart && !look.frame && !look.bottomLine) {
    // The painter changed only the text, alignment or weight: the style draws the rest.
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    return;
  }
  p->save();
  const QColor back = look.background ? ToColor(*look.background) : opt.palette.color(QPalette::Base);
  const QColor fore = look.textColour ? ToColor(*look.textColour) : opt.palette.color(QPalette::Text);
  const QRect r = opt.rect;
  p->fillRect(r, back);
  if (look.frame) {
    p->setPen(ToColor(*look.frame));
    p->setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond its rectangle's size: in a cell 100 wide, a width of 99
    // paints pixels 0 to 99.
    p->drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (look.hatch)
    p->fillRect(r, QBrush(look.hatchColour ? ToColor(*look.hatchColour) : fore,
                          look.crossHatch ? Qt::DiagCrossPattern : Qt::BDiagPattern));
  // The main text keeps left of a right part.
  const int split = look.rightPart ? r.left() + r.width() / 2 + look.rightPart->fromMiddle : r.right() + 1;
  // With the cell at left 10, width 100 and fromMiddle 5, split is 10 + 50 + 5 = 65 and the area
  // 55 wide; without a right part split is 110 and the area takes all 100.
  const QRect area(r.left(), r.top(), split - r.left(), r.height());
  p->setFont(opt.font);
  p->setPen(fore);
  // A text wider than its place gives up the margins first, then ends in "…": cut at the cell's
  // edge, a number would read as another.
  const QFontMetrics metrics(opt.font);
  // Measured once (and kept): most texts fit, and eliding measures them again.
  int w = TextLineWidth(opt.font, opt.text);
  if (w > area.width()) {
    opt.text = metrics.elidedText(opt.text, Qt::ElideRight, area.width());
    w = metrics.horizontalAdvance(opt.text);
  }
  // Both margins come out of the space left over: a text of 53 in an area of 55 gets (55 - 53) / 2
  // = 1 instead of the default 2. The outer bound keeps the margin from going negative.
  const int margin = std::max(0, std::min(look.textMargin.value_or(2), (area.width() - w) / 2));
  if (look.textBackground && !opt.text.isEmpty()) {
    const Qt::Alignment h = opt.displayAlignment & Qt::AlignHorizontal_Mask;
    // The box has to lie where the alignment would put the text. For an area from 0, 100 wide, a
    // text of 30 and margin 2: right 99 + 1 - 2 - 30 = 68, centre 71 / 2 = 35, left 2.
    const int x = (h & Qt::AlignRight)     ? area.right() + 1 - margin - w
                  : (h & Qt::AlignHCenter) ? area.left() + (area.width() - w + 1) / 2
                                           : area.left() + margin;
    const QRect box(x, r.top() + 1, w, r.height() - 2);
    p->fillRect(box, ToColor(*look.textBackground));
    DrawTextLine(*p, box, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
  } else {
    DrawTextLine(*p, area.adjusted(margin, 0, -margin, 0), static_cast<int>(opt.displayAlignment), opt.text);
  }
  if (look.rightPart) {
    const ui::CellLook::RightPart& part = *look.rightPart;
    const QRect right(split, r.top(), r.right() + 1 - split, r.height());
    p->fillRect(right, ToColor(part.fill));
    p->setPen(ToColor(part.textColour));
    const QRect place = right.adjusted(0, 0, -part.margin, 0);
    p->drawText(place, Qt::AlignRight | Qt::AlignVCenter,
                metrics.elidedText(QString::fromStdString(part.text), Qt::ElideRight, std::max(0, place.width())));
  }
  // Drawn after the fills, which would cover it.
  if (state.focused) {
    p->setPen(fore);
    p->drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (look.bottomLine) {
    p->setPen(ToColor(*look.bottomLine));
    p->drawLine(r.bottomLeft(), r.bottomRight());
  }
  p->restore();
}

ItemLookDelegate::ItemLookDelegate(Painter painter, QObject* parent)
    : QStyledItemDelegate(parent), painter_(std::move(painter)) {}

void ItemLookDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  ui::CellState state;
  state.selected = option.state & QStyle::State_Selected;
  state.focused = state.selected && (option.state & QStyle::State_HasFocus);
  const ui::CellLook look = painter_ ? painter_(index, state) : ui::CellLook{};
  QStyleOptionViewItem opt(option);
  // This is the base version: these cells keep the font of the view or item, not CellFont.
  initStyleOption(&opt, index);
  PaintCellLook(p, opt, look, state);
}

void CellPainterDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Only the weight survives from the font the base class set; the metrics must then be taken
  // anew.
  option->font = CellFont(option->font.bold());
  option->fontMetrics = QFontMetrics(option->font);
}

namespace {
constexpr const char* kReleased = "qtgridReleasedEditor";
}

void CellPainterDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (!editor) return;
  // Set on both paths, as the widget outlives this call either way: hidden until the view deletes
  // it, or waiting for the base class's deferred deletion.
  editor->setProperty(kReleased, true);
  if (editor == committing_) editor->hide();
  else QStyledItemDelegate::destroyEditor(editor, index);
}

bool CellPainterDelegate::Released(const QWidget* editor) { return editor && editor->property(kReleased).toBool(); }

QWidget* CellPainterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  const auto& columns = model_.Columns();
  if (!index.isValid() || index.column() >= static_cast<int>(columns.size()) ||
      columns[static_cast<size_t>(index.column())].pickList.empty()) {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) editor->setFont(CellFont());
    // A text typed beyond the field's width would be cut when stored.
    const bool fit = index.isValid() && index.column() < static_cast<int>(columns.size()) &&
                     columns[static_cast<size_t>(index.column())].fitField;
    // -1 switches the limit off. The cursor must be active before its field is asked for type and
    // size.
    const int field = fit ? model_.FieldOf(index.column()) : -1;
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && field >= 0 && model_.Cursor().Active() &&
                                                        model_.Cursor().Fields(field).Type() == tables::FieldType::Alpha)
      line->setMaxLength(model_.Cursor().Fields(field).Size());
    return editor;
  }
  // A pick list offers its texts; any other text may still be typed.
  auto* box = new QComboBox(parent);
  // The inherited data methods reach the box through its user property, the current text, so a
  // typed text is stored like a picked one.
  box->setFont(CellFont());
  box->setEditable(true);
  box->setFrame(false);
  for (const std::string& item : columns[static_cast<size_t>(index.column())].pickList)
    box->addItem(ScreenText(item));
  return box;
}

}  // namespace qtgrid
