/*
 * Asks the network sheet's user one question in a modal box and hands back the answer. Ask builds
 * the dialog on the stack, places it against the sheet's window, runs it and returns a copy of the
 * outcome. What the user types goes to state_, which may correct it, and ShowNumbers writes the
 * corrected numbers back to the boxes. The two buttons end in the accepted and rejected signals,
 * which take the final answer from the state.
 */
#include "sheets/qt/NetworkDialogWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace sheets::network {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// limits_ is declared before state_ in the class and so is built first; state_ takes it in its
// constructor, so the two members must keep that order.
NetworkDialogWindow::NetworkDialogWindow(data::Program& p, const NetworkDialogRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), limits_(p), state_(request, limits_) {
  setObjectName("FormEdit");
  setWindowTitle("Uwaga !");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* labelText = new QLabel(Q(request.LabelText), this);
  labelText->setObjectName("LabelText");
  layout->addWidget(labelText);

  auto* panelEdit = new QWidget(this);
  panelEdit->setObjectName("PanelEdit1");
  auto* editRow = new QHBoxLayout(panelEdit);
  editRow->setContentsMargins(0, 0, 0, 0);
  auto* labelInfo = new QLabel(Q(request.LabelInfo), panelEdit);
  labelInfo->setObjectName("LabelInfo");
  labelInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit_ = new QLineEdit(panelEdit);
  edit_->setObjectName("Edit1");
  editRow->addWidget(labelInfo);
  editRow->addWidget(edit_, 1);
  panelEdit->setVisible(request.ShowText);
  layout->addWidget(panelEdit);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.SetText(t.toStdString()); });

  auto* panelSpin = new QWidget(this);
  panelSpin->setObjectName("PanelSpinEdit");
  auto* grid = new QGridLayout(panelSpin);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* titles[] = {"Projekt:", "Kolektor:", "Odgałęzienie:", "Profil:"};
  const int32_t start[] = {request.Project, request.Collector, request.Branch, request.Connection};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(QString::fromUtf8(titles[i]), panelSpin), 0, i);
    spins_[i] = new QSpinBox(panelSpin);
    spins_[i]->setObjectName(QString("SpinEdit%1").arg(i + 1));
    // The state keeps the values in range; the box only holds what it is told.
    spins_[i]->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Filled before valueChanged is connected below, so the start numbers pass through none of the
    // state's setters.
    spins_[i]->setValue(start[i]);
    grid->addWidget(spins_[i], 1, i);
  }
  panelSpin->setVisible(request.ShowNumbers);
  layout->addWidget(panelSpin);
  // The state starts from the request's numbers without applying the limits: the user's edits do.
  for (int i = 0; i < 4; ++i)
    connect(spins_[i], &QSpinBox::valueChanged, this, [this, i](int v) {
      // setValue emits valueChanged at once, so the write-back in ShowNumbers lands here too;
      // without this test it would feed the state its own values while the boxes are half updated.
      if (showing_) return;
      switch (i) {
        case 0: state_.SetProject(v); break;
        case 1: state_.SetCollector(v); break;
        case 2: state_.SetBranch(v); break;
        default: state_.SetConnection(v); break;
      }
      ShowNumbers();
    });

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("BOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Anuluj", this);
  cancel->setObjectName("BAnuluj");
  cancel->setVisible(request.ShowCancel);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both signals are emitted before exec() returns, so Ask finds answer_ already set. Escape
  // rejects as well, also when the cancel button is hidden.
  connect(this, &QDialog::accepted, this, [this] { answer_ = state_.Accept(); });
  connect(this, &QDialog::rejected, this, [this] { answer_ = state_.Cancel(); });
}

NetworkDialogWindow::~NetworkDialogWindow() = default;

void NetworkDialogWindow::ShowNumbers() {
  const NetworkDialogAnswer& a = state_.Current();
  const int32_t v[] = {a.Project, a.Collector, a.Branch, a.Connection};
  showing_ = true;
  // A box that already shows the state's value is left alone, so the field being typed in is
  // touched only if the state changed its number.
  for (int i = 0; i < 4; ++i)
    if (spins_[i]->value() != v[i]) spins_[i]->setValue(v[i]);
  showing_ = false;
}

void NetworkDialogWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edit_->clear();
  // spins_[1] is the collector, second in the order project, collector, branch, connection.
  switch (state_.InitialFocus()) {
    case NetworkDialogFocus::Text: edit_->setFocus(); break;
    case NetworkDialogFocus::Collector: spins_[1]->setFocus(); break;
    case NetworkDialogFocus::None: break;
  }
}

NetworkDialogAnswer NetworkDialogWindow::Ask(data::Program& p, const NetworkDialogRequest& request, QWidget* sheet) {
  NetworkDialogWindow dialog(p, request, sheet);
  // Sized first, because Placement works from the dialog's width. The sheet may be a child widget,
  // so its top-level window gives the screen coordinates; a null sheet skips the placing.
  dialog.adjustSize();
  if (sheet) {
    const QRect s = sheet->window()->frameGeometry();
    const auto [left, top] = NetworkDialogState::Placement(s.left(), s.top(), s.width(), dialog.frameGeometry().width());
    dialog.move(left, top);
  }
  dialog.exec();
  return dialog.Answer();
}

}  // namespace sheets::network
