#pragma once
// The project desktop's project list: the grid over the projects table with the buttons "Dodaj",
// "Usuń" and "Kopiuj", the projects' and the profiles' navigators, the calculation status text
// (a click recomputes what is pending) and the scope switches "wszystkie" and "bieżące", bound to
// their controls in the registry.
#include <functional>

#include <QWidget>

#include "data/Program.h"
#include "platform/ui/Controls.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace qtgrid {
class CursorGridView;
class CursorTableModel;
}  // namespace qtgrid

namespace shell {
class TFormMain;
}

namespace shell::qt {

class ProjectGridPanel : public QWidget {
 public:
  ProjectGridPanel(data::Program& p, TFormMain& form, QWidget* parent);
  ~ProjectGridPanel() override;

  QWidget* Grid() const;

 private:
  QWidget* Navigator(const char* name, const std::function<void(int)>& step);
  // A user's command: any error goes to the program's handler.
  void Run(const std::function<void()>& command);
  // The list's buttons act on the list and give the keyboard back to it (a click took it): the
  // name of a project just added is typed at once.
  void KeyboardBackToList(QWidget& clicked);
  void Sync();

  data::Program& p_;
  TFormMain& form_;
  qtgrid::CursorTableModel* model_ = nullptr;
  qtgrid::CursorGridView* grid_ = nullptr;
  QPushButton* status_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* local_ = nullptr;
  QLabel* profile_ = nullptr;
  QLabel* projectNumber_ = nullptr;
  ui::Controls::ListenerId listener_{};
  int projectListener_ = -1;
};

}  // namespace shell::qt
