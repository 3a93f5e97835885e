#include "shell/qt/FolderSettingsWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/Program.h"

namespace shell::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

FolderSettingsWindow::FolderSettingsWindow(data::Program& p, TFormMain& main, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(p, main) {
  setObjectName("FormDir");
  setWindowTitle("Ścieżki dostępu");
  setProperty("programWindow", true);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setAutoFillBackground(true);
  {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));  // money green
    panel->setPalette(pal);
  }
  outer->addWidget(panel);
  auto* grid = new QGridLayout(panel);
  grid->setColumnStretch(1, 1);
  int line = 0;
  for (const FolderRow& row : FolderRows()) {
    if (*row.Section) {
      auto* heading = new QLabel(row.Section, panel);
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      if (line > 0) grid->setRowMinimumHeight(line++, 8);
      grid->addWidget(heading, line++, 0, 1, 2);
    }
    auto* button = new QPushButton(row.Caption, panel);
    button->setObjectName(row.Button);
    button->setMinimumWidth(210);
    auto* text = new QLabel(panel);
    text->setObjectName(row.Text);
    // Folders come from the settings: plain text only.
    text->setTextFormat(Qt::PlainText);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setMinimumWidth(380);
    texts_[static_cast<size_t>(row.Kind - 1)] = text;
    grid->addWidget(button, line, 0);
    grid->addWidget(text, line++, 1);
    connect(button, &QPushButton::clicked, this, [this, kind = row.Kind] {
      logic_.ButtonClick(kind);
      Sync();
    });
  }
  auto* note = new QLabel(QString::fromUtf8(kMapsFolderNote.data(), static_cast<qsizetype>(kMapsFolderNote.size())),
                          panel);
  note->setObjectName("LabelMapy");
  grid->addWidget(note, line++, 1);
  Sync();
}

void FolderSettingsWindow::Sync() {
  for (int kind = 1; kind <= 10; ++kind) {
    QLabel* text = texts_[static_cast<size_t>(kind - 1)];
    text->setText(Q(logic_.Text(kind)));
    text->setToolTip(Q(logic_.Hint(kind)));
  }
}

void FolderSettingsWindow::ShowUnder(const QRect& mainFrame, int upperTop) {
  Sync();
  adjustSize();
  const FolderWindowRect at = FolderSettingsPlace(mainFrame.left(), mainFrame.top(), mainFrame.width(), upperTop,
                                                  frameGeometry().width());
  move(at.Left, at.Top);
  show();
  raise();
  activateWindow();
}

void FolderSettingsWindow::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Freed soon: the next opening makes a window of its own.
  setObjectName(QString());
  if (OnClosed) OnClosed();
}

bool OpenManualsFolder(const std::filesystem::path& dataFolder) {
  const std::optional<std::filesystem::path> folder = ManualsFolderToOpen(dataFolder);
  if (!folder) return false;
  // A folder URL: the desktop shows the folder; it never runs what it points at.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder->string() + "/")));
}

}  // namespace shell::qt
