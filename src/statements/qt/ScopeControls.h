#pragma once
// The scope of the statements on screen: the radio group of the four scopes with their notes, the
// "Dokładnie:" switch with the project's profile list, and the list box of the scope's profiles
// whose items add themselves to that list. The print settings window owns these controls and
// lends them to the statement windows; until it exists each statement window holds this panel.
// Every change is one user command of the statements' core (statements/StatementDriver.h).
#include <QGroupBox>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace data {
class Program;
}

namespace statements::qt {

class ScopeControls : public QGroupBox {
  Q_OBJECT

 public:
  // `run`: runs a user's command (one journal action, errors shown).
  ScopeControls(data::Program& program, std::function<void(const std::function<void()>&)> run,
                QWidget* parent = nullptr);

  // The controls from CONFIG D8, D9 and the project's list, without running anything.
  void Load();

  QListWidget& ProfileList() const { return *list_; }

 private:
  void UpdateEnabling();
  void FillProfileList();

  data::Program& p_;
  std::function<void(const std::function<void()>&)> run_;
  QButtonGroup* scope_ = nullptr;
  QCheckBox* exact_ = nullptr;
  QLineEdit* listText_ = nullptr;
  QToolButton* listButton_ = nullptr;
  QListWidget* list_ = nullptr;
  int loading_ = 0;
};

}  // namespace statements::qt
