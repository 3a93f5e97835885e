/*
 * Builds five lines of headings, captions and bold values, then keeps them current by two separate
 * paths. The counters are bound to registry controls through the binder and synced one by one as
 * the main form's controls change. The project's number and ID and the profile's ID are read
 * straight from the two cursors by ShowRows on their events. The labels must exist before the
 * listeners are added, and the destructor removes all three listeners because their callbacks use
 * this object.
 */
#include "shell/qt/DesktopSummary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <tuple>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace shell::qt {

namespace field = data::field;

QString CurrentRowText(tables::Cursor& c, int fieldNumber) {
  // The order matters: IsEmpty is asked only of an active cursor, and a field is read only when
  // there is a row.
  if (!c.Active() || c.IsEmpty()) return {};
  return QString::fromStdString(c.Fields(fieldNumber).AsString());
}

DesktopSummary::DesktopSummary(data::Program& p, QWidget* parent)
    : QFrame(parent), p_(p), binder_(p.Controls, this, ui::qt::BindOptions{}) {
  setObjectName("DesktopSummary");
  setFrameStyle(QFrame::StyledPanel);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 3, 6, 3);
  grid->setVerticalSpacing(1);
  // The second column takes all the spare width, so the headings stay as narrow as their text.
  grid->setColumnStretch(1, 1);
  const auto& m = ctl::FormMain;

  QHBoxLayout* project = Line(grid, 0, "Projekt nr:");
  projectNumber_ = RowLabel(Item(project, ""), "DBTextProjekt");
  projectId_ = RowLabel(Item(project, ""), "DBTextIDProjekt");
  Value(Item(project, "liczba projektów:"), m.LiczbaProjekty);

  QHBoxLayout* profile = Line(grid, 1, "Profil nr:");
  Value(Item(profile, ""), m.LpProfilu);
  Value(Item(profile, ""), m.LpStatusProfilu);
  profileId_ = RowLabel(Item(profile, ""), "DBTextIDProfil");
  Value(Item(profile, "liczba profili:"), m.LiczbaProfili);

  QHBoxLayout* route = Line(grid, 2, "Wylot:");
  Value(Item(route, ""), m.LpWylot);
  Value(Item(route, "węzły:"), m.LpPZ);
  Value(Item(route, "włączenia:"), m.LpWL);

  // A kind's second figure ("/" and a number) counts its objects with a type.
  QHBoxLayout* objects = Line(grid, 3, "Obiekty:");
  for (const auto& [caption, rows, typed] : {std::tuple{"uzbrojenie", m.LpUzbr, m.LpUzbr2},
                                             std::tuple{"armatura", m.LpArm, m.LpArm2},
                                             std::tuple{"elementy", m.LpElem, m.LpElem2}}) {
    // Both counters of a kind go into one item, which keeps them 3 pixels apart, while separate
    // items stand 12 apart.
    QHBoxLayout* item = Item(objects, caption);
    Value(item, rows);
    Value(item, typed);
  }

  QHBoxLayout* sets = Line(grid, 4, "Wartości:");
  Value(Item(sets, "słownik"), m.LpCfgSl);
  Value(Item(sets, "uzbrojenie"), m.LpCfgUT);
  Value(Item(sets, "armatura"), m.LpCfgUS);
  Value(Item(sets, "odcinki"), m.LpCfgOdc);
  // The stretch goes in after the last item, so the values gather at the left and the free space
  // stays at the right.
  for (QHBoxLayout* line : {project, profile, route, objects, sets}) line->addStretch();

  listener_ = p_.Controls.AddListener(m.Window, [this](std::string_view window, std::string_view control) {
    // Only the control named in the notice is synced, so a change of one counter leaves the other
    // labels alone.
    if (window == ctl::FormMain.Name) binder_.Sync(control);
  });
  // The cursor and the kind of event are ignored: ShowRows reads all three texts again, whichever
  // cursor moved.
  auto rows = [this](tables::Cursor&, tables::CursorEvent) { ShowRows(); };
  projectListener_ = p_.DM->Projekty.AddListener(rows);
  profileListener_ = p_.DM->Profile.AddListener(rows);
  // The listeners report only later changes, so what the registry and the cursors already hold is
  // shown once here.
  binder_.Sync();
  ShowRows();
}

DesktopSummary::~DesktopSummary() {
  p_.Controls.RemoveListener(listener_);
  p_.DM->Projekty.RemoveListener(projectListener_);
  p_.DM->Profile.RemoveListener(profileListener_);
}

QHBoxLayout* DesktopSummary::Line(QGridLayout* grid, int row, const char* heading) {
  grid->addWidget(new QLabel(QString::fromUtf8(heading), this), row, 0);
  auto* line = new QHBoxLayout();
  line->setSpacing(12);
  grid->addLayout(line, row, 1);
  return line;
}

QHBoxLayout* DesktopSummary::Item(QHBoxLayout* line, const char* caption) {
  auto* item = new QHBoxLayout();
  item->setSpacing(3);
  // The caption must not be null; an empty string means a value without a caption label.
  if (*caption) item->addWidget(new QLabel(QString::fromUtf8(caption), this));
  line->addLayout(item);
  return item;
}

QLabel* DesktopSummary::RowLabel(QHBoxLayout* item, const char* name) {
  auto* value = new QLabel(this);
  value->setObjectName(QString::fromLatin1(name));
  QFont bold = value->font();
  bold.setBold(true);
  value->setFont(bold);
  item->addWidget(value);
  return value;
}

QLabel* DesktopSummary::Value(QHBoxLayout* item, ui::ControlId id) {
  QLabel* value = RowLabel(item, "");
  // The name is a view with its own length and need not end in a zero byte, so it is set here from
  // pointer and size instead of being passed to RowLabel.
  value->setObjectName(QString::fromUtf8(id.Name.data(), static_cast<qsizetype>(id.Name.size())));
  binder_.Caption(value, id);
  return value;
}

void DesktopSummary::ShowRows() {
  auto show = [](QLabel* label, const QString& text) {
    // This runs on every cursor event, so a label is touched only when its text differs.
    if (label->text() != text) label->setText(text);
  };
  show(projectNumber_, CurrentRowText(p_.DM->Projekty, field::Projekt));
  show(projectId_, CurrentRowText(p_.DM->Projekty, field::ID));
  show(profileId_, CurrentRowText(p_.DM->Profile, field::ID));
}

}  // namespace shell::qt
