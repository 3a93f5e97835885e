/*
 * Builds a fixed-size modal-style form whose constructor does all the work: it lays out the report
 * text and wires the two buttons. Saving hands the kept folder, log name and lines to
 * SaveDiagnosticReport and then accepts the dialog; closing rejects it and writes nothing.
 */
#include "shell/qt/ServiceReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/MainForm.h"

namespace shell::qt {

ServiceReportDialog::ServiceReportDialog(QWidget* parent, std::filesystem::path dataFolder,
                                         const std::vector<std::string>& lines, std::string logName)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), lines_(lines), logName_(std::move(logName)) {
  setObjectName("FormDiag");
  setWindowTitle("Komunikat serwisowy");
  setFixedSize(522, 436);
  auto* v = new QVBoxLayout(this);
  QPalette navy = palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  auto* l1 = new QLabel("Szczegółowy opis błędu dostępu do bazy danych:", this);
  auto* l2 = new QLabel("(może być zapisany do pliku " + QString::fromStdString(logName_) + ".err)", this);
  for (QLabel* l : {l1, l2}) {
    l->setPalette(navy);
    v->addWidget(l);
  }
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName("Memo1");
  memo->setReadOnly(true);
  QStringList text;
  for (const std::string& line : lines_) text << QString::fromStdString(line);
  memo->setPlainText(text.join('\n'));
  // Stretch 1 gives the text box all the height the labels and buttons leave.
  v->addWidget(memo, 1);
  auto* row = new QHBoxLayout();
  auto* save = new QPushButton("Zapis do pliku", this);
  save->setObjectName("BBZapis");
  auto* close = new QPushButton("Zamknij", this);
  close->setObjectName("BBClose");
  row->addStretch();
  row->addWidget(save);
  row->addWidget(close);
  v->addLayout(row);
  // The click comes after the constructor has returned, so the handler uses the dialog's own
  // copies.
  connect(save, &QPushButton::clicked, this, [this] {
    SaveDiagnosticReport(dataFolder_, logName_, lines_);
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace shell::qt
