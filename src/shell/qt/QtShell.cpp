#include "shell/qt/QtShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>

#include "shell/FileCommands.h"
#include "data/ProjectFile.h"
#include "shell/WindowLayout.h"

namespace shell::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The window classes that are the program's own: notices and strips go into them.
bool IsProgramWindow(QWidget* w) { return w && w->property("programWindow").toBool(); }

// "Pliki baz danych (*.db)|*.db" -> "Pliki baz danych (*.db)".
QString DialogFilter(std::string_view filter) {
  const size_t bar = filter.find('|');
  const std::string_view shown = filter.substr(0, bar);
  if (bar == std::string_view::npos || shown.find('(') != std::string_view::npos) return Q(shown);
  return Q(shown) + " (" + Q(filter.substr(bar + 1)) + ")";
}

// The file dialogs' type column in Polish for the program's own files. The system's type database
// knows ".db" only as an unknown file (the extension is everyone's, so the program does not claim
// it there); a file it does not know at all is named by its extension. Called from the dialog's
// file-information thread: it holds no state but the thread-safe type database.
class FileTypeNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isFile()) {
      const QString suffix = info.suffix();
      if (suffix.compare(Q(shell::kProjectFileExtension), Qt::CaseInsensitive) == 0)
        return info.completeBaseName() == Q(data::kAutosaveTitle) ? QStringLiteral("Automatyczny zapis tematu")
                                                                  : QStringLiteral("Temat (plik bazy danych)");
      if (types_.mimeTypeForFile(info).isDefault())
        return suffix.isEmpty() ? QStringLiteral("Plik") : QStringLiteral("Plik ") + suffix.toUpper();
    }
    return QFileIconProvider::type(info);
  }

 private:
  QMimeDatabase types_;
};

// Qt's own file dialog (the same on every desktop, in Polish) with the program's type names.
// `start` is a folder, or a folder and a proposed name.
std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, std::string_view title, std::string_view filter,
                                                   const std::filesystem::path& start, bool save) {
  FileTypeNames types;  // outlives the dialog
  QFileDialog dialog(parent, Q(title), QString::fromStdString(start.string()), DialogFilter(filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&types);
  // The detail view's size, type and date columns show their texts whole.
  if (auto* details = dialog.findChild<QTreeView*>("treeView"))
    for (int column = 1; column < details->header()->count(); ++column)
      details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The save command asks about an existing file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

// The title label closes the strip soon after the mouse touches it.
class HintTitleFilter : public QObject {
 public:
  HintTitleFilter(QObject* parent, QTimer& timer) : QObject(parent), timer_(timer) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
      timer_.stop();
      timer_.setInterval(10);
      timer_.start();
    }
    return QObject::eventFilter(o, e);
  }

 private:
  QTimer& timer_;
};

}  // namespace

// ---------------------------------------------------------------- the box

BoxDialog::BoxDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormQst");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedWidth(492);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 17, 8, 13);
  v->setSpacing(5);
  QFont f = font();
  f.setPixelSize(17);
  line1_ = new QLabel(this);
  line2_ = new QLabel(this);
  for (QLabel* l : {line1_, line2_}) {
    // The lines may hold names from data or typed by the user: never taken as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    l->setFont(f);
    v->addWidget(l);
  }
  line1_->setObjectName("Label1");
  line2_->setObjectName("Label2");
  v->addSpacing(8);
  auto* row = new QHBoxLayout();
  row->addStretch();
  const char* names[3] = {"B1", "B2", "B3"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(names[i]);
    b->setFixedSize(80, 27);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, [this, i] { done(i + 1); });
    row->addWidget(b);
    buttons_[static_cast<size_t>(i)] = b;
  }
  row->addStretch();
  v->addLayout(row);
}

void BoxDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Over a window that stands partly off a small screen the box still shows whole; its frame is
  // known only now.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect on = s->availableGeometry(), f = frameGeometry();
  const WindowRect placed = KeepOnScreen({f.left(), f.top(), f.width(), f.height()},
                                         {{on.left(), on.top(), on.width(), on.height()}});
  if (placed.Left != f.left() || placed.Top != f.top()) move(placed.Left, placed.Top);
}

void BoxDialog::Setup(const ui::BoxRequest& r) {
  setWindowTitle(Q(r.Caption));
  line1_->setText(Q(r.Line1));
  line2_->setText(Q(r.Line2));
  line1_->setVisible(!r.Line1.empty());
  line2_->setVisible(!r.Line2.empty());
  const char* captions[3] = {"&Tak", "&Nie", "&Anuluj"};
  const int count = r.Kind == ui::BoxKind::Message ? 1 : r.Kind == ui::BoxKind::YesNo ? 2 : 3;
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = buttons_[static_cast<size_t>(i)];
    b->setText(r.Kind == ui::BoxKind::Message ? "&Ok" : captions[i]);
    b->setVisible(i < count);
  }
  buttons_[0]->setDefault(true);
  buttons_[0]->setFocus();
  adjustSize();
}

// ---------------------------------------------------------------- shell

QtShell::QtShell() {
  hintTimer_.setSingleShot(true);
  hintTimer_.setInterval(7000);
  QObject::connect(&hintTimer_, &QTimer::timeout, [this] { HintTimerTick(); });
  // When the loop runs while a notice waits (a box asked in the middle of the work), it shows then.
  waitTimer_.setSingleShot(true);
  waitTimer_.setInterval(kProgressDelayMs);
  QObject::connect(&waitTimer_, &QTimer::timeout, [this] {
    if (!waitPending_) return;
    PresentWaitNotice();
    ShowWaitNotice("-", "-", "-");
  });
}

QtShell::~QtShell() {
  delete waitPanel_.data();
  delete waitWindow_.data();
  delete hintPanel_.data();
}

QWidget* QtShell::ActiveProgramWindow() const {
  QWidget* active = QApplication::activeWindow();
  if (IsProgramWindow(active)) return active;
  return main_;
}

void QtShell::ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) {
  if (!WaitNoticeShown() && !waitPending_) {
    // Where it goes is settled now: an in-window panel starts empty, the window with its own lines.
    QWidget* active = QApplication::activeWindow();
    const bool inWindow = active && IsProgramWindow(active) && (active != main_ || (DesktopOpen && DesktopOpen()));
    waitHost_ = inWindow ? active : nullptr;
    waitText_ = ui::WaitNoticeText{};
    if (inWindow) waitText_.Lines = {};
    waitPending_ = true;
    waitAsked_.start();
    waitTimer_.start();
  }
  waitText_.Apply(line1, line2, line3);
  // The work runs on this thread and the loop waits for it: a long work's next update shows it.
  if (waitPending_ && waitAsked_.elapsed() >= kProgressDelayMs) PresentWaitNotice();
  if (!WaitNoticeShown()) return;
  for (size_t i = 0; i < 3; ++i)
    if (waitLabels_[i]) waitLabels_[i]->setText(QString::fromStdString(waitText_.Lines[i]));
  if (waitPanel_) {
    waitPanel_->raise();
    waitPanel_->show();
    waitPanel_->repaint();
  } else if (waitWindow_) {
    if (main_) {
      const QRect m = main_->frameGeometry();
      waitWindow_->move(m.left() + (m.width() - waitWindow_->width()) / 2, m.top() + 290);
    }
    waitWindow_->show();
    waitWindow_->raise();
    waitWindow_->repaint();
  }
}

void QtShell::PresentWaitNotice() {
  if (!waitPending_) return;
  waitPending_ = false;
  waitTimer_.stop();
  if (QWidget* host = waitHost_.data()) {
    auto* panel = new QFrame(host);
    panel->setObjectName("WaitPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    panel->setGeometry((host->width() - 420) / 2, (host->height() - 120) / 2, 420, 120);
    QFont f = panel->font();
    f.setPointSize(12);
    for (int i = 0; i < 3; ++i) {
      auto* l = new QLabel(panel);
      l->setAlignment(Qt::AlignCenter);
      l->setFont(f);
      l->setGeometry(10, 20 + 30 * i, 400, 24);
      waitLabels_[static_cast<size_t>(i)] = l;
    }
    waitPanel_ = panel;
  } else {
    auto* w = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName("FormWait");
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    w->setLineWidth(3);
    w->setFixedSize(417, 123);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    QFont f = w->font();
    f.setPixelSize(16);
    for (int i = 0; i < 3; ++i) {
      auto* l = new QLabel(w);
      l->setAlignment(Qt::AlignCenter);
      l->setFont(f);
      l->setGeometry(5, 17 + 30 * i, 407, 24);
      waitLabels_[static_cast<size_t>(i)] = l;
    }
    waitWindow_ = w;
  }
}

void QtShell::HideWaitNotice() {
  waitPending_ = false;
  waitTimer_.stop();
  if (waitWindow_) waitWindow_->close();
  if (waitPanel_) {
    // Hiding a child repaints what lay under it; nothing else changed.
    waitPanel_->hide();
    waitPanel_->deleteLater();
    waitPanel_ = nullptr;
  }
  waitText_ = ui::WaitNoticeText{};
}

std::array<QString, 3> QtShell::WaitNoticeLines() const {
  std::array<QString, 3> out;
  if (!waitPending_ && !WaitNoticeShown()) return out;
  for (size_t i = 0; i < 3; ++i) out[i] = QString::fromStdString(waitText_.Lines[i]);
  return out;
}

QWidget* QtShell::HintStrip() const { return hintPanel_.data(); }

void QtShell::PresentHintStrip(int kind, std::string_view caption, std::string_view text) {
  (void)kind;
  QWidget* host = ActiveProgramWindow();
  if (!host) return;
  if (hintPanel_ && hintPanel_->parentWidget() != host) {
    delete hintPanel_.data();
  }
  if (!hintPanel_) {
    auto* strip = new QFrame(host);
    strip->setObjectName("HintPanel");
    strip->setAutoFillBackground(true);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* title = new QLabel(strip);
    title->setObjectName("HintTitle");
    title->setMouseTracking(true);
    title->installEventFilter(new HintTitleFilter(title, hintTimer_));
    title->setGeometry(1, 1, 400, 20);
    auto* body = new QLabel(strip);
    body->setObjectName("HintText");
    QFont f = body->font();
    f.setPointSize(12);
    body->setFont(f);
    hintPanel_ = strip;
    hintTitle_ = title;
    hintText_ = body;
  }
  QPalette pal = hintPanel_->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  hintPanel_->setPalette(pal);
  // Under the tool bar while the desktop is open, unless a window of the program stands over that
  // place (a sheet opened over the desktop): then over the tool bar, as with the desktop folded.
  int top = host == main_ && DesktopOpen && DesktopOpen() ? 55 : 0;
  if (top != 0) {
    const QRect place(host->mapToGlobal(QPoint(0, top)), QSize(host->width() - 2, 55));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != host && w->parentWidget() == host && w->isVisible() && w->frameGeometry().intersects(place)) top = 0;
  }
  hintPanel_->setGeometry(0, top, host->width() - 2, 55);
  hintTitle_->setFixedWidth(host->width() - 4);
  hintTitle_->setText(Q(caption));
  hintText_->setGeometry(10, 25, host->width() - 20, 26);
  hintText_->setText(Q(text));
  hintTimer_.stop();
  hintTimer_.setInterval(7000);
  hintTimer_.start();
  // A new hint is no report that asked to stay longer.
  hintTag_ = 0;
  hintPanel_->show();
  hintPanel_->raise();
  // Painted at once only while the wait notice shows: work short enough to need none ends before
  // anyone could read it, and painting now would paint its whole window in the middle of the work.
  // Otherwise the label, geometry and show calls above ask for the paints a change needs; the same
  // hint again repaints nothing.
  if (WaitNoticeShown()) hintPanel_->repaint();
}

void QtShell::HintTimerTick() {
  hintTimer_.stop();
  hintTimer_.setInterval(7000);
  if (hintTag_ != 0 && hintPanel_) {
    hintTag_ = 0;
    hintTimer_.start();
    return;
  }
  HideHintStrip();
}

void QtShell::RetitleHintStrip(std::string_view title) {
  if (!hintPanel_) return;
  hintTitle_->setText(Q(title));
  hintTag_ = 1;
}

void QtShell::HideHintStrip() {
  hintTimer_.stop();
  hintTag_ = 0;
  if (hintPanel_) {
    hintPanel_->hide();
    hintPanel_->deleteLater();
    hintPanel_ = nullptr;
  }
}

namespace {

// Closes of windows asked while the program waits are done once it goes on: the pause lies inside
// an edit's handler, and a window closed now would be deleted under the edit still running in it.
// Most window systems send the close as input, which the pause holds back anyway; not all do.
class HeldCloses : public QObject {
 public:
  HeldCloses() { qApp->installEventFilter(this); }
  ~HeldCloses() override {
    qApp->removeEventFilter(this);
    for (const QPointer<QWidget>& w : held_)
      if (w) QTimer::singleShot(0, w.data(), [w] { w->close(); });
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Close || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return false;
    if (!held_.contains(w)) held_.push_back(w);
    e->ignore();
    return true;
  }

 private:
  QList<QPointer<QWidget>> held_;
};

}  // namespace

void QtShell::Pause(int ms) {
  // The windows go on painting and the hint strip's timer runs while the program waits. Keys,
  // clicks and close requests wait for the end of the pause.
  HeldCloses closes;
  QEventLoop wait;
  QTimer::singleShot(std::max(ms, 0), &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  // What the pause held back is read at the loop's next turn, not with the user's next input: the
  // window system's queue is only looked at again when something wakes the loop.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool QtShell::CanHandBack() const { return QCoreApplication::instance() != nullptr; }

bool QtShell::HandBack(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Queued to the application object, which lives on the windows' thread.
  return QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool QtShell::RunInBackground(std::string_view line1, std::string_view line2,
                              const std::function<void(ui::BackgroundProgress&)>& work) {
  ui::BackgroundProgress progress;
  std::atomic<bool> finished{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
  });
  // Until the progress window shows, the windows paint but take no input: nothing may change
  // what the caller installs afterwards. The window itself is modal.
  QElapsedTimer clock;
  clock.start();
  QPointer<QProgressDialog> dialog;
  while (!finished) {
    if (!dialog && clock.elapsed() >= kProgressDelayMs) {
      dialog = new QProgressDialog(ActiveProgramWindow());
      dialog->setObjectName("FormProgress");
      dialog->setWindowTitle(QString::fromStdString(waitText_.Lines[2].empty() ? "Proszę czekać..." : waitText_.Lines[2]));
      dialog->setLabelText(QString::fromStdString(std::string(line1) + "\n" + std::string(line2)));
      dialog->setCancelButtonText("Przerwij");
      dialog->setRange(0, 1000);
      dialog->setAutoReset(false);
      dialog->setAutoClose(false);
      dialog->setMinimumDuration(0);
      dialog->setWindowModality(Qt::ApplicationModal);
      QObject::connect(dialog, &QProgressDialog::canceled, [&progress] { progress.AskStop(); });
      dialog->show();
    }
    if (dialog) dialog->setValue(static_cast<int>(progress.Done() * 1000));
    QEventLoop wait;
    QTimer::singleShot(15, &wait, &QEventLoop::quit);
    wait.exec(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  delete dialog.data();
  if (failure) std::rethrow_exception(failure);
  return !progress.StopAsked();
}

QProgressDialog* QtShell::ProgressWindow() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == "FormProgress" && d->isVisible()) return d;
  return nullptr;
}

ui::BoxExit QtShell::RunModalBox(const ui::BoxRequest& request) {
  // One box at a time: a box still open is left the Escape way before the new one shows.
  if (box_) box_->reject();
  if (main_) main_->update();
  QWidget* active = QApplication::activeWindow();
  if (!active || active == box_) active = main_;
  BoxDialog box(active);
  box_ = &box;
  box.Setup(request);

  // Placement: centred over the active window; lower when no notice is showing.
  const int b = WaitNoticeShown() ? 100 : 250;
  if (active) {
    const QRect a = active->frameGeometry();
    int top = 0;
    if (active == main_ || a.top() < 100) top = (main_ ? main_->frameGeometry().top() : a.top()) + b;
    else top = a.top() + std::abs(220 - b);
    box.move(a.left() + (a.width() - box.width()) / 2, top);
  }
  const int result = box.exec();
  box_ = nullptr;
  // Bound to the main window: a box closed as that window goes must not call into it afterwards.
  if (AfterBox && main_) QTimer::singleShot(0, main_.data(), [after = AfterBox] { after(); });
  switch (result) {
    case 1:
      return ui::BoxExit::Button1;
    case 2:
      return ui::BoxExit::Button2;
    case 3:
      return ui::BoxExit::Button3;
    default:
      return ui::BoxExit::Closed;
  }
}

std::optional<std::filesystem::path> QtShell::AskOpenFile(std::string_view title, std::string_view filter,
                                                          const std::filesystem::path& folder) {
  return RunFileDialog(main_, title, filter, folder, false);
}

std::optional<std::filesystem::path> QtShell::AskSaveFile(std::string_view title, std::string_view filter,
                                                          const std::filesystem::path& folder,
                                                          std::string_view proposedName) {
  return RunFileDialog(main_, title, filter, folder / std::string(proposedName), true);
}

}  // namespace shell::qt
