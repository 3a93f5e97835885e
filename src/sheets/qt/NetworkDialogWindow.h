#pragma once
// The network sheet's input dialog: one text and, for a profile's copy, the four numbers of a
// source profile. The numbers keep to what the file holds while the user types (the core's
// NetworkDialogState); a cancel is a flag of the answer.
#include <QDialog>

#include <memory>

#include "sheets/NetworkDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace sheets::network {

class NetworkDialogWindow : public QDialog {
  Q_OBJECT

 public:
  NetworkDialogWindow(data::Program& p, const NetworkDialogRequest& request, QWidget* parent = nullptr);
  ~NetworkDialogWindow() override;

  // The answer once closed (a cancel until "&OK").
  const NetworkDialogAnswer& Answer() const { return answer_; }

  // Shown modally beside the sheet (its right edge on the sheet's, 50 pixels below its top).
  static NetworkDialogAnswer Ask(data::Program& p, const NetworkDialogRequest& request, QWidget* sheet);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The four number fields show the state's values (a limit may have changed several).
  void ShowNumbers();

  ProgramDialogLimits limits_;
  NetworkDialogState state_;
  NetworkDialogAnswer answer_;
  QLineEdit* edit_;
  QSpinBox* spins_[4];
  bool showing_ = false;
};

}  // namespace sheets::network
