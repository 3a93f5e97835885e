/*
 * Builds the window with the folder rows, runs a modal folder picker and opens the manuals folder
 * on the desktop. A click hands the row's kind to logic_, and Sync then reads the texts and hints
 * back from it, so a label shows what the logic holds and not what the click asked for. ShowUnder
 * syncs before it measures, since the texts decide the window's width. The picker keeps a logic
 * object of its own for the length of one dialog and returns the path that object gives.
 */
#include "shell/qt/FolderSettingsWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeView>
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
  // Closing deletes the window, so it has to be created with new, and a pointer kept elsewhere
  // goes stale after OnClosed.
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
  // Counts grid rows, not folders. A first row with a section puts its heading in 0 and its button
  // in 1; if the next row opens a section too, the spacer takes 2, the heading 3 and the button 4.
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
    // Kinds count from 1 and the array from 0: kind 10 lands in texts_[9]. Sync dereferences all
    // ten slots, so FolderRows has to supply each kind from 1 to 10 before the Sync that ends this
    // constructor.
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
  // The deletion is deferred, so the object is still whole while the callback runs. Calling an
  // empty std::function would throw, hence the test.
  if (OnClosed) OnClosed();
}

// The lambda below may hold logic by reference: exec blocks until the choice is made, and d,
// declared later, is destroyed before logic.
std::filesystem::path ChooseFolderModal(QWidget* parent, const std::filesystem::path& start) {
  TFormPath logic(start);
  QDialog d(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  d.setObjectName("FormPath");
  d.setWindowTitle("Wybierz katalog");
  auto* v = new QVBoxLayout(&d);
  auto* ed = new QLineEdit(Q(start.string()), &d);
  ed->setObjectName("ED");
  ed->setReadOnly(true);
  v->addWidget(ed);
  auto* model = new QFileSystemModel(&d);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath("/");
  auto* list = new QTreeView(&d);
  list->setObjectName("DirectoryListBox1");
  list->setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) list->hideColumn(c);
  list->setHeaderHidden(true);
  // A path the model can't find gives an invalid index, and the tree then opens with no row
  // chosen.
  const QModelIndex at = model->index(Q(start.string()));
  if (at.isValid()) {
    list->setCurrentIndex(at);
    list->scrollTo(at);
  }
  // Connected after setModel, which installs a new selection model, and after the starting row is
  // set, so that preselecting it doesn't count as a change by the user.
  QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, &d,
                   [&logic, ed, model](const QModelIndex& now) {
                     logic.DirectoryListBox1Change(model->filePath(now).toStdString());
                     ed->setText(Q(logic.Shown().string()));
                   });
  v->addWidget(list, 1);
  auto* buttons = new QHBoxLayout();
  auto* ok = new QPushButton("&Ok", &d);
  ok->setObjectName("B1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Anuluj", &d);
  cancel->setObjectName("B3");
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  d.resize(420, 360);
  // Escape and the window's close button end in Rejected as well, so they return what the cancel
  // button returns.
  if (d.exec() == QDialog::Accepted) return logic.B1Click();
  return logic.B3Click();
}

// The result is also false when the desktop refuses to open the URL.
bool OpenManualsFolder(const std::filesystem::path& dataFolder) {
  const std::optional<std::filesystem::path> folder = ManualsFolderToOpen(dataFolder);
  if (!folder) return false;
  // A folder URL: the desktop shows the folder; it never runs what it points at.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder->string() + "/")));
}

}  // namespace shell::qt
