#pragma once
// Widget changes that leave the widget alone when it already shows what is asked. The windows set
// their widgets from the program's state after every command; Qt paints a widget again on each of
// these calls even when nothing changes, and a style sheet set again lays its window out anew.
class QLineEdit;
class QString;
class QWidget;

namespace ui::qt {

// Raises `w` only when a shown sibling stacked above it overlaps it: overlays raised in turn on
// every change would otherwise each be painted again every time.
void RaiseOverSiblings(QWidget* w);
void SetStyleSheet(QWidget& w, const QString& sheet);
void SetText(QLineEdit& e, const QString& text);

}  // namespace ui::qt
