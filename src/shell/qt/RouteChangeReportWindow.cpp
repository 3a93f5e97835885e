/*
 * Shows what a change of route did to a profile: old and new lengths of the two segments concerned
 * and counts of the records that moved. The window only displays; the figures, the list of
 * profiles and the current choice come from the report object in logic_. The constructor builds
 * empty cells and keeps pointers to them, ShowReport has the report prepared and brings the window
 * up, and a click on a profile passes the choice to the report. Both end in Sync, the one place
 * that copies the report's state into the widgets.
 */
#include "shell/qt/RouteChangeReportWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/Program.h"
#include "platform/ui/ShellServices.h"

namespace shell::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

RouteChangeReportWindow::RouteChangeReportWindow(data::Program& p, QWidget* parent)
    : QWidget(parent, Qt::Dialog), logic_(p.LayerState<compute::RouteChangeReport>()) {
  setObjectName("FormAlert");
  setWindowTitle(kRouteChangeReportCaption);
  setProperty("programWindow", true);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* v = new QVBoxLayout(this);

  auto* titleRow = new QHBoxLayout();
  auto* title = new QLabel("Rezultat zmiany trasy w profilu:", this);
  title->setObjectName("Title");
  profile_ = new QLabel(this);
  profile_->setObjectName("LabelProfil");
  // Profile names come from project data: plain text only.
  profile_->setTextFormat(Qt::PlainText);
  QFont bold = profile_->font();
  bold.setBold(true);
  profile_->setFont(bold);
  titleRow->addWidget(title);
  titleRow->addWidget(profile_, 1);
  v->addLayout(titleRow);
  for (const auto& [name, text] : {std::pair{"Ocena1", "Liczba rekordów, których lokalizacja została przesunięta"},
                                   std::pair{"Ocena2", "do sąsiedniego odcinka (zaznaczone znakiem ? przed nazwą PZ)"}}) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    l->setPalette(pal);
    v->addWidget(l);
  }

  // The table: cells on a black panel 3 pixels apart draw its lines.
  auto* table = new QFrame(this);
  table->setAutoFillBackground(true);
  {
    QPalette pal = table->palette();
    pal.setColor(QPalette::Window, Qt::black);
    table->setPalette(pal);
  }
  auto* grid = new QGridLayout(table);
  grid->setSpacing(3);
  grid->setContentsMargins(3, 3, 3, 3);
  // Adds one white cell to the black table. The name may be null for cells that nobody looks up,
  // and a span of 2 covers both the value and the unit column of a segment. The text is plain, so
  // project data is not read as markup.
  auto cell = [table, grid](const char* name, const QString& text, int row, int column, int span = 1) {
    auto* l = new QLabel(text, table);
    if (name) l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(true);
    l->setContentsMargins(4, 1, 4, 1);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    grid->addWidget(l, row, column, 1, span);
    return l;
  };
  cell(nullptr, "", 0, 0);
  odc1_ = cell("Odc1", "A-B", 0, 1, 2);
  odc2_ = cell("Odc2", "B-C", 0, 3, 2);
  odc1_->setAlignment(Qt::AlignCenter);
  odc2_->setAlignment(Qt::AlignCenter);
  cell("Dlugosc1", "Poprzednia długość:", 1, 0);
  dl1p_ = cell("DL1p", "", 1, 1);
  QLabel* unit1p = cell(nullptr, "[m]", 1, 2);
  dl2p_ = cell("DL2p", "", 1, 3);
  cell(nullptr, "[m]", 1, 4);
  newLength_ = cell("Dlugosc2", "Nowa długość:", 2, 0);
  dl1n_ = cell("DL1n", "", 2, 1);
  QLabel* unit1n = cell(nullptr, "[m]", 2, 2);
  dl2n_ = cell("DL2n", "", 2, 3);
  cell(nullptr, "[m]", 2, 4);
  // The cells that Sync hides and shows as one when the report has only the second segment. The
  // unit labels are kept for this purpose alone.
  firstSegment_ = {odc1_, dl1p_, unit1p, dl1n_, unit1n};
  for (QLabel* l : {dl1p_, dl2p_, dl1n_, dl2n_}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const auto& rows = RouteChangeReportRows();
  for (size_t k = 0; k < rows.size(); ++k) {
    const int row = static_cast<int>(k) + 3;
    // A row whose caption is not shown still gets its empty cell, as the black panel would show
    // through otherwise.
    cell(nullptr, rows[k].CaptionShown ? rows[k].Caption : "", row, 0);
    // The first row, k = 0, gets Label1 and Label11 and stands in grid row 3, below the header and
    // the two length rows. The names stay distinct for up to ten rows.
    const std::string first = "Label" + std::to_string(k + 1), second = "Label" + std::to_string(k + 11);
    moved1_[k] = cell(first.c_str(), "", row, 1, 2);
    moved2_[k] = cell(second.c_str(), "", row, 3, 2);
    moved1_[k]->setAlignment(Qt::AlignCenter);
    moved2_[k]->setAlignment(Qt::AlignCenter);
  }
  grid->setColumnStretch(0, 1);
  v->addWidget(table);

  choices_ = new QGroupBox("Profile, których długość odcinków uległa zmianie:", this);
  choices_->setObjectName("RGProfilNr");
  choiceGrid_ = new QGridLayout(choices_);
  choiceGroup_ = new QButtonGroup(this);
  // idClicked comes only from a click, so the setChecked calls in Sync do not lead back into
  // ChooseProfile.
  connect(choiceGroup_, &QButtonGroup::idClicked, this, [this](int id) { ChooseProfile(id); });
  v->addWidget(choices_);

  auto* ok = new QPushButton("&Ok", this);
  ok->setObjectName("BBOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { close(); });
  auto* okRow = new QHBoxLayout();
  okRow->addStretch();
  okRow->addWidget(ok);
  okRow->addStretch();
  v->addLayout(okRow);
  resize(kRouteChangeReportWidth, kRouteChangeReportHeight);
}

// Serves a new window and one already open alike. The report is prepared before Sync, which reads
// its choices and view, and the wait notice goes first so that it does not stay up beside the
// result.
void RouteChangeReportWindow::ShowReport() {
  ui::Shell().HideWaitNotice();
  logic_.FormShow();
  Sync();
  // Placed only when it is about to appear, so a window the user has moved stays where it is.
  if (!isVisible()) {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
      const QRect g = s->geometry();
      const WindowRect at = RouteChangeReportPlace({g.left(), g.top(), g.width(), g.height()});
      move(at.Left, at.Top);
    }
    show();
  }
  raise();
  activateWindow();
  update();
}

// Deletion on close waits for the event loop, and until then a search for "FormAlert" would still
// find this closing window; clearing the name prevents that.
void RouteChangeReportWindow::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Freed soon: the next report makes a window of its own.
  setObjectName(QString());
}

void RouteChangeReportWindow::ChooseProfile(int choice) {
  logic_.RGProfilNrClick(choice);
  Sync();
}

void RouteChangeReportWindow::Sync() {
  // One radio button per choice, five to a row.
  const std::vector<std::string>& labels = logic_.Choices();
  // Surplus buttons go from the end, so the ids of the rest still equal their index. Going from 7
  // labels to 5 removes numbers 6 and 5.
  while (choiceButtons_.size() > labels.size()) {
    QRadioButton* b = choiceButtons_.back();
    choiceButtons_.pop_back();
    choiceGroup_->removeButton(b);
    delete b;
  }
  for (size_t i = 0; i < labels.size(); ++i) {
    // Existing buttons are reused, and a new one is made only just past the end. Index 7 goes to
    // row 1, column 2.
    if (i == choiceButtons_.size()) {
      auto* b = new QRadioButton(choices_);
      b->setObjectName("RGProfilNr" + QString::number(i));
      choiceGroup_->addButton(b, static_cast<int>(i));
      choiceGrid_->addWidget(b, static_cast<int>(i / 5), static_cast<int>(i % 5));
      choiceButtons_.push_back(b);
    }
    choiceButtons_[i]->setText(Q(labels[i]));
    // The group is exclusive, so checking the chosen button also clears the one chosen before.
    choiceButtons_[i]->setChecked(static_cast<int>(i) == logic_.Choice());
  }

  // Taken once, so that all the cells below show the same state of the report.
  const RouteChangeReportView view = logic_.View();
  profile_->setText(Q(view.ProfileLabel));
  newLength_->setText(Q(view.NewLengthCaption));
  odc1_->setText(Q(view.Segment1));
  odc2_->setText(Q(view.Segment2));
  dl1p_->setText(Q(view.Old1));
  dl2p_->setText(Q(view.Old2));
  dl1n_->setText(Q(view.New1));
  dl2n_->setText(Q(view.New2));
  for (QWidget* w : firstSegment_) w->setVisible(view.FirstSegmentShown);
  for (size_t k = 0; k < moved1_.size(); ++k) {
    moved1_[k]->setText(Q(view.Moved1[k]));
    moved2_[k]->setText(Q(view.Moved2[k]));
  }
}

}  // namespace shell::qt
