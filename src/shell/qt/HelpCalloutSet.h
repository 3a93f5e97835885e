#pragma once
// Unit Pomoc: the 21 callout controls (seven texts, markers and leader lines), owned here and
// nowhere else. They are moved onto whichever window a help sheet describes; when that window or
// page is destroyed they are taken back first, so no window's deletion can reach them. They are
// destroyed with this set, when help is switched off.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>

#include "shell/HelpCallouts.h"

class QLabel;
class QFrame;

namespace shell::qt {

class HelpCalloutSet : public QObject {
 public:
  HelpCalloutSet();
  ~HelpCalloutSet() override;

  // Gives every callout the parent `target` (lines, then texts, then markers); null detaches them,
  // so that they vanish from every window.
  void Attach(QWidget* target);
  QWidget* Target() const { return target_; }
  // Lays out the sheet: text i gets its text when `numbered` (the spinner shows), else every text
  // is emptied; then the markers, the texts and the lines, which end up over the texts and the
  // texts over the markers.
  void LayOut(const THelpCallouts& h, bool numbered);

  // The size text i takes with that caption (its caption until the next layout).
  QSize SizeOf(int i, const std::string& text);

  QLabel* Text(int i) const { return texts_[i]; }
  QFrame* Marker(int i) const { return markers_[i]; }
  QFrame* Line(int i) const { return lines_[i]; }

 private:
  std::array<QLabel*, kCallouts> texts_{};
  std::array<QFrame*, kCallouts> markers_{}, lines_{};
  QPointer<QWidget> target_;
  QMetaObject::Connection watch_;
};

}  // namespace shell::qt
