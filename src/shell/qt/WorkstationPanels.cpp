#include "shell/qt/WorkstationPanels.h"

#include <QEvent>

#include "shell/WorkstationPanels.h"

namespace shell::qt {

namespace {

// The busy panel is a plain frame: its clicks are caught on their way to it.
class BusyPanelClicks : public QObject {
 public:
  BusyPanelClicks(QObject* parent, data::Program& p, TFormMain& main) : QObject(parent), p_(p), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) shell::BusyPanelClick(p_, main_);
    return QObject::eventFilter(watched, e);
  }

 private:
  data::Program& p_;
  TFormMain& main_;
};

}  // namespace

void BindBusyPanelClick(QWidget* busyPanel, data::Program& p, TFormMain& main) {
  busyPanel->installEventFilter(new BusyPanelClicks(busyPanel, p, main));
  // The label on it passes its clicks through to the frame.
  for (QWidget* child : busyPanel->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace shell::qt
