#pragma once
// What a data sheet's page must show in full at the sheets' fixed width: every tab of its tab bars
// (no scroll arrows, no tab squeezed below its own size) and every caption on the page (labels, check
// boxes, radio buttons, grid titles) within its widget and the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <string>

namespace sheetfit {

inline std::string Name(const QWidget& w) {
  return (w.metaObject()->className() + std::string(" ") + w.objectName().toStdString());
}

inline void ExpectTabBarsFit(QWidget& window) {
  for (QTabBar* bar : window.findChildren<QTabBar*>()) {
    if (!bar->isVisible()) continue;
    SCOPED_TRACE(Name(*bar));
    for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible()) << "scroll arrows shown";
    EXPECT_GE(bar->width(), bar->sizeHint().width()) << "tabs squeezed";
    for (int i = 0; i < bar->count(); ++i) {
      SCOPED_TRACE(bar->tabText(i).toStdString());
      const QRect r = bar->tabRect(i);
      EXPECT_GE(r.left(), 0);
      EXPECT_LE(r.right(), bar->width() - 1) << "tab past the bar's end";
      EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i).remove('&'))) << "tab elided";
    }
  }
}

// A visible caption's widget is at least as wide as the caption needs and ends inside the window.
inline void ExpectCaptionsFit(QWidget& window) {
  const QRect inside = window.rect();
  auto check = [&](QWidget& w, int need) {
    if (!w.isVisible() || need <= 0) return;
    SCOPED_TRACE(Name(w));
    EXPECT_GE(w.width(), need) << "caption cut";
    const QRect r(w.mapTo(&window, QPoint(0, 0)), w.size());
    EXPECT_LE(r.right(), inside.right()) << "past the window's right edge";
  };
  for (QLabel* l : window.findChildren<QLabel*>())
    if (!l->wordWrap() && !l->text().isEmpty()) {
      SCOPED_TRACE(l->text().toStdString());
      check(*l, l->minimumSizeHint().width());
    }
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
    if (!b->text().isEmpty() && !qobject_cast<QToolButton*>(b)) {
      SCOPED_TRACE(b->text().toStdString());
      // A push button may be narrower than the style's least width, never than its caption.
      const bool push = qobject_cast<QPushButton*>(b);
      check(*b, push ? b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 6 : b->sizeHint().width());
    }
}

// Every title of a visible grid's shown columns fits its column.
inline void ExpectGridTitlesFit(QWidget& window) {
  for (QTableView* v : window.findChildren<QTableView*>()) {
    QHeaderView* h = v->horizontalHeader();
    if (!v->isVisible() || !h->isVisible()) continue;
    SCOPED_TRACE(Name(*v));
    const QFontMetrics m(h->font());
    for (int c = 0; c < h->count(); ++c) {
      if (h->isSectionHidden(c) || h->sectionSize(c) <= 0) continue;
      const QString title = v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      for (const QString& line : title.split('\n')) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(m.horizontalAdvance(line), h->sectionSize(c)) << "grid title cut";
      }
    }
  }
}

inline void ExpectPageFits(QWidget& window) {
  ExpectTabBarsFit(window);
  ExpectCaptionsFit(window);
  ExpectGridTitlesFit(window);
}

}  // namespace sheetfit
