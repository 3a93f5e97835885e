/*
 * Base window for configuration pages: it builds the frame, binds its widgets to the control
 * registry, and lets the page stand alone or be docked into another window's scroll area. User
 * handlers pass through the binder, whose runner wraps each in one action; registry changes come
 * back through a listener that syncs the matching widget. The registry also records that the
 * window exists and whether its contents are visible, and these marks are set under the busy flag.
 * Closing follows a strict order, because docked contents belong to the host and must be taken
 * back before the window goes.
 */
#include "shell/qt/ConfigWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "shell/ConfigWindows.h"
#include "shell/WindowGroups.h"

namespace shell::qt {

namespace {
// The length is passed because a string view need not end in a null character.
QString Name(ui::ControlId id) { return QString::fromUtf8(id.Name.data(), int(id.Name.size())); }
}  // namespace

ConfigWindow::ConfigWindow(data::Program& p, int group, std::string_view window, ui::ControlId exists,
                           ui::ControlId contents, QWidget* main)
    : DockableWindow(main, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      p_(p), group_(group), window_(window), exists_(exists), contentsId_(contents),
      binder_(p.Controls, this,
              [this](const std::function<void()>& h) {
                tables::Session::ActionScope action(p_.Session);
                h();
              },
              {.Visibility = true, .EmptyTextKeepsCaption = true}) {
  // Closing also destroys the object, so whoever keeps a pointer to it must drop it when Closed is
  // called.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromUtf8(window.data(), int(window.size())));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* topRow = new QHBoxLayout();
  topRow->setContentsMargins(2, 2, 2, 0);
  topRow->addStretch();
  top_ = new QPushButton(QString::fromUtf8(ConfigWindowHeight(false).TopCaption), this);
  top_->setObjectName("SBTop");
  top_->setToolTip("<F11>");
  // Without focus of its own, the button leaves the cursor in the field being edited when it is
  // clicked.
  top_->setFocusPolicy(Qt::NoFocus);
  connect(top_, &QPushButton::clicked, this, [this] { ClickTop(); });
  topRow->addWidget(top_);
  outer->addLayout(topRow);
  scroller_ = new QScrollArea(this);
  scroller_->setObjectName("Scroller");
  scroller_->setWidgetResizable(true);
  scroller_->setFrameShape(QFrame::NoFrame);
  // Created without a parent on purpose: setWidget below makes the scroll area its owner.
  contents_ = new QWidget();
  contents_->setObjectName(Name(contents));
  scroller_->setWidget(contents_);
  outer->addWidget(scroller_, 1);
  resize(kConfigWindowWidth, kConfigExpandedHeight);
  {
    // The window is marked as existing, but its contents count as hidden until ShowContents is
    // called. The busy flag tells handlers that these are the program's own changes.
    data::BusyScope busy(p_);
    p_.Controls.SetChecked(exists_, true);
    p_.Controls.SetVisible(contentsId_, false);
  }
  // Changes in other windows are ignored, and so are those arriving while the binder itself is
  // syncing, which would otherwise start a sync within a sync.
  listener_ = p_.Controls.AddListener(ui::WindowId{window_}, [this](std::string_view w, std::string_view control) {
    if (w != window_ || binder_.Syncing()) return;
    binder_.Sync(control);
  });
}

ConfigWindow::~ConfigWindow() {
  // The listener holds a pointer to this object, so it goes first; the registry changes below
  // would otherwise call into a window being destroyed.
  p_.Controls.RemoveListener(listener_);
  // Docked pages are the host's children: they go with this window.
  if (dockedIn_ && contents_) delete contents_;
  data::BusyScope busy(p_);
  p_.Controls.SetVisible(contentsId_, false);
  p_.Controls.SetChecked(exists_, false);
}

void ConfigWindow::Run(const std::function<void()>& handler) { binder_.Run(handler); }

QCheckBox* ConfigWindow::Box(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h) {
  return binder_.Box(parent, id, caption, std::move(h));
}

QGroupBox* ConfigWindow::Radios(QWidget* parent, ui::ControlId id, const QString& title, const QStringList& items,
                                std::function<void()> h, bool vertical) {
  auto* holder = new QGroupBox(title, parent);
  // The cast gives both branches a common type; the two layout pointers do not convert to each
  // other.
  QBoxLayout* row = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder)) : new QHBoxLayout(holder);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(1);
  binder_.Radios(holder, row, id, items, std::move(h));
  return holder;
}

QComboBox* ConfigWindow::Combo(QWidget* parent, ui::ControlId id, const QStringList& items, std::function<void()> h) {
  return binder_.Combo(parent, id, items, std::move(h));
}

QLineEdit* ConfigWindow::Edit(QWidget* parent, ui::ControlId id, int width, std::function<void()> h) {
  QLineEdit* edit = binder_.Edit(parent, id, std::move(h));
  // A width of 0 or less leaves the size to the layout.
  if (width > 0) edit->setFixedWidth(width);
  return edit;
}

QLabel* ConfigWindow::Label(QWidget* parent, ui::ControlId id, const QString& text) {
  // The caption goes to the registry before the label is bound: set from the registry while it
  // has no parent yet, a label would show as a window of its own.
  if (!text.isEmpty() && p_.Controls.Text(id).empty()) {
    data::BusyScope busy(p_);
    p_.Controls.SetText(id, text.toStdString());
  }
  return binder_.Label(parent, id, text);
}

QPushButton* ConfigWindow::Button(QWidget* parent, const char* name, const QString& caption, std::function<void()> h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // The handler is captured by copy, since the button can be clicked many times, and goes through
  // Run like those of the bound controls.
  connect(b, &QPushButton::clicked, this, [this, h] { Run(h); });
  return b;
}

QWidget* ConfigWindow::FootButtons(QWidget* parent, const char* restoreName, const char* closeName,
                                   const char* saveName, std::function<void()> restore, std::function<void()> save) {
  auto* foot = new QWidget(parent);
  auto* row = new QHBoxLayout(foot);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(Button(foot, restoreName, "Przywróć ustawienia domyślne", std::move(restore)));
  row->addStretch();
  auto* close = new QPushButton("Zamknij", foot);
  close->setObjectName(closeName);
  // Closing does not go through Run: it leads straight to closeEvent, which detaches the binder.
  connect(close, &QPushButton::clicked, this, [this] { this->close(); });
  row->addWidget(close);
  row->addStretch();
  row->addWidget(Button(foot, saveName, "Zapisz jako domyślne", std::move(save)));
  return foot;
}

void ConfigWindow::Sync() {
  // After closing has begun the binder is detached and the widgets may be gone.
  if (closing_) return;
  binder_.Sync();
}

// Answers from the registry, not from the widget, whose own visibility also depends on its
// parents.
bool ConfigWindow::ContentsVisible() const { return p_.Controls.Visible(contentsId_); }

void ConfigWindow::ClickTop() {
  collapsed_ = !collapsed_;
  Place();
}

// While docked, only the button's caption follows the state; the host decides the size. Standing
// alone, a ScrollRange of 0 removes the minimum height, so the contents fit the window again.
void ConfigWindow::Place() {
  const TConfigWindowHeight h = ConfigWindowHeight(collapsed_);
  top_->setText(QString::fromUtf8(h.TopCaption));
  if (dockedIn_ || !contents_) return;
  // Collapsed, the contents keep their expanded height and scroll.
  contents_->setMinimumHeight(h.ScrollRange ? h.ScrollRange : 0);
  resize(width(), h.Height);
}

void ConfigWindow::ShowContents(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  {
    data::BusyScope busy(p_);
    p_.Controls.SetVisible(contentsId_, true);
  }
  // The -1 stands for a setting that could not be read. CollapsedOnShow decides from it and the
  // present state, so the window's last state is passed in too.
  int f10 = -1;
  tables::Cursor* config = p_.DMC ? &p_.DMC->Config : nullptr;
  if (config && config->Active() && !config->IsEmpty()) f10 = config->FieldByName("F10").AsInteger();
  collapsed_ = CollapsedOnShow(f10, collapsed_);
  // The size is settled before the contents are shown.
  Place();
  contents_->show();
}

QScrollArea* ConfigWindow::DockedIn() const { return dockedIn_; }

QSize ConfigWindow::DockedSize() const { return {kConfigWindowWidth, kConfigExpandedHeight}; }

void ConfigWindow::DockInto(QScrollArea* host) {
  if (!host) return;
  // Set before the move, so that Place no longer resizes this window or its contents.
  dockedIn_ = host;
  // Out of its own scroller into the host's, which the sheet window places.
  scroller_->takeWidget();
  contents_->setMinimumHeight(0);
  // The host now owns the contents, and Qt deletes a widget the host held before. That is why they
  // were first taken out of their own scroller.
  host->setWidget(contents_);
  contents_->show();
}

void ConfigWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
}

void ConfigWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Qt sends this event on losing activation as well, so the second test lets only the gain
  // through.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated(*this);
}

// BeforeClose runs first, while the controls are still bound and the contents still in place. A
// repeated close skips all these steps and goes straight to Qt.
void ConfigWindow::closeEvent(QCloseEvent* e) {
  if (closing_) return QWidget::closeEvent(e);
  BeforeClose();
  closing_ = true;
  // Nothing is shown again from here on: the widgets may be gone with the docked contents.
  binder_.Detach();
  // Remembered here because dockedIn_ is cleared below, before Released is due.
  const bool docked = dockedIn_;
  if (docked) {
    // The docked contents go with the window.
    dockedIn_->takeWidget();
    contents_->hide();
    contents_->setParent(nullptr);
    contents_->deleteLater();
    contents_ = nullptr;
    dockedIn_ = nullptr;
  }
  {
    data::BusyScope busy(p_);
    p_.Controls.SetVisible(contentsId_, false);
  }
  // Closed comes before Released, and both run while this object still exists. Released is called
  // only if the contents were docked.
  if (Closed) Closed(*this);
  if (docked && Released) Released();
  QWidget::closeEvent(e);
}

}  // namespace shell::qt
