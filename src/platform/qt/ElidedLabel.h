#pragma once
// A label of a text of any length (a file's name, a folder): it takes the width its layout gives it
// and shows as much of the text as fits, the elided part marked; the whole text is its hint.
#include <QLabel>

namespace ui::qt {

class ElidedLabel : public QLabel {
 public:
  ElidedLabel(Qt::TextElideMode mode, QWidget* parent);
  // The text shown and the hint.
  void SetText(const QString& text);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Qt::TextElideMode mode_;
};

}  // namespace ui::qt
