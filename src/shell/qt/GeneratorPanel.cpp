/*
 * Builds the generator settings panel and ties its widgets through binder_ to registry controls
 * and to handlers of logic_. A user's change runs its handler inside the wrapper given to binder_,
 * which sets the widgets again from the registry when the handler ends. The constructor makes the
 * ties first, then lets the logic fill the registry, then syncs once. The same panel object serves
 * both as a window of its own and as a child laid into a host, and home_ remembers the parent it
 * goes back to.
 */
#include "shell/qt/GeneratorPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

#include "data/ControlNames.h"
#include "data/Program.h"

namespace shell::qt {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
QString Name(ui::ControlId id) { return Q(id.Name); }

}  // namespace

// logic_ is declared before binder_, so it is built first and destroyed last: the handlers stored
// in binder_ call into it.
GeneratorPanel::GeneratorPanel(data::Program& p, QWidget* parent)
    : DockablePanel(parent, Qt::Window),
      p_(p),
      home_(parent),
      logic_(p),
      // Whatever the handler ends with (a box, an abort of the run), the widgets show the state after it.
      binder_(p.Controls, this, [this](const std::function<void()>& h) {
        // The destructor does the sync, so it happens on a normal return and while an exception
        // unwinds alike. Sync must not throw here, since an exception leaving a destructor ends
        // the program.
        struct Resync {
          GeneratorPanel& w;
          ~Resync() { w.Sync(); }
        } resync{*this};
        h();
      }) {
  const auto& c = ctl::FormGDR;
  setObjectName(Q(c.Name));
  setWindowTitle("Ustawienia generatora rysunku");
  setProperty("programWindow", true);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout();
  auto* middle = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  outer->addLayout(left);
  outer->addLayout(middle);
  outer->addLayout(right);

  // Returns the box for the layout and a pointer to its binding, so that a caller can add a
  // further step to it, as the sections group does.
  auto group = [this](const QString& title, ui::ControlId id, const std::vector<QString>& items,
                      void (shell::TFormGDR::*h)(int)) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(Name(id));
    QButtonGroup* g = Radios(box, id, items);
    // h is copied into the stored handler: this helper and its parameters are gone by the time the
    // user clicks.
    return std::pair{box, &binder_.Choice(g, box, id, [this, h](int item) { (logic_.*h)(item); })};
  };
  // The parameter parent hides the constructor's own: pass this, or the box the control stands in.
  auto check = [this](const QString& text, ui::ControlId id, QWidget* parent, void (shell::TFormGDR::*h)(bool)) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(Name(id));
    binder_.Check(b, id, [this, h](bool on) { (logic_.*h)(on); });
    return b;
  };
  // A label's empty text keeps its caption, unless it stands for a value only.
  auto label = [this](const QString& text, ui::ControlId id, QWidget* parent, bool emptyKeeps = true) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(Name(id));
    // Folders and names come from the settings: plain text only.
    l->setTextFormat(Qt::PlainText);
    binder_.Caption(l, id).Visible(true).EmptyKeeps(emptyKeeps);
    return l;
  };

  // ---- format and its options
  QGroupBox* format = group("Format pliku:", c.DBFormat, {"SCR-1", "SCR-2", "SCR-3", "MST", "DXF", "CDL"},
                           &shell::TFormGDR::DBFormatChange)
                          .first;
  left->addWidget(format);
  // It has no caption to fall back on, so emptyKeeps is false and an empty registry text leaves
  // the label blank.
  left->addWidget(label("", c.LabelCAD, this, false));
  QGroupBox* variant = group("Wersja", c.RGWersja, {"A", "B"}, &shell::TFormGDR::RGWersjaClick).first;
  left->addWidget(variant);
  left->addStretch();

  auto [sections, sectionsBinding] =
      group("Przekroje", c.DBRodzKresk, {"puste", "wypełnione", "kreskowane"}, &shell::TFormGDR::DBRodzKreskChange);
  // The logic may name the items it offers: only those show.
  sectionsBinding->Then([g = sections->findChild<QButtonGroup*>()](const ui::ControlState& s) {
    // Only the number of names counts; the captions stay as built. With "a\nb" the buttons with
    // ids 0 and 1 show and id 2 is hidden, while an empty text shows all three. The items offered
    // must therefore be the first ones, in the same order.
    const QStringList items = Q(s.text).split('\n', Qt::SkipEmptyParts);
    for (QAbstractButton* b : g->buttons()) b->setVisible(items.isEmpty() || g->id(b) < items.size());
  });
  QGroupBox* layer = group("Warstwa kresk.", c.DBWarstwyKresk, {"przy obiekcie", "warstwa \"0\""},
                           &shell::TFormGDR::DBWarstwyKreskChange)
                         .first;
  QGroupBox* density =
      group("Gęstość kresk.", c.DBSkalaKresk, {"mała", "średnia", "duża"}, &shell::TFormGDR::DBSkalaKreskChange).first;
  middle->addWidget(sections);
  middle->addWidget(layer);
  middle->addWidget(density);
  QCheckBox* colour = check("Jeden kolor", c.DBCBKolor, this, &shell::TFormGDR::DBCBKolorClick);
  QCheckBox* fonts = check("Brak polskich liter", c.DBCBFonty, this, &shell::TFormGDR::DBCBFontyClick);
  middle->addWidget(colour);
  middle->addWidget(fonts);
  middle->addStretch();

  // ---- script options
  auto* script = new QGridLayout();
  script->addWidget(label("Startowe polecenia pliku skryptowego:", c.Label2, this), 0, 0, 1, 3);
  QCheckBox* erase = check("_erase _all", c.CBErase, this, &shell::TFormGDR::CBEraseClick);
  QCheckBox* ucs = check("_UCS _World", c.CBUCSWorld, this, &shell::TFormGDR::CBUCSWorldClick);
  script->addWidget(erase, 1, 0);
  script->addWidget(ucs, 1, 1);
  script->addWidget(label("Końcowe polecenia pliku skryptowego:", c.Label3, this), 2, 0, 1, 3);
  auto edit = [](ui::ControlId id, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(Name(id));
    // The limit also cuts text set by code, so a longer registry text would show shortened.
    e->setMaxLength(maxLength);
    return e;
  };
  // edit may be held by reference because typing is called only inside this constructor. The
  // handler given to binder_ outlives it and so copies h.
  auto typing = [this, &edit](ui::ControlId id, void (shell::TFormGDR::*h)(std::string_view)) {
    QLineEdit* e = edit(id, 12, this);
    binder_.Typing(e, id, [this, h](const QString& t) { (logic_.*h)(S(t)); });
    return e;
  };
  QLineEdit* lt = typing(c.EditLTscale, &shell::TFormGDR::EditLTscaleChange);
  QLineEdit* os = typing(c.EditOSMOde, &shell::TFormGDR::EditOSMOdeChange);
  script->addWidget(label("LTscale", c.Label4, this), 3, 0);
  script->addWidget(lt, 3, 1);
  script->addWidget(label("(wartość większa od zera)", c.Label5, this), 3, 2);
  script->addWidget(label("OSMode:", c.Label6, this), 4, 0);
  script->addWidget(os, 4, 1);
  script->addWidget(label("(wartość całkowita)", c.Label7, this), 4, 2);
  QCheckBox* pl = check("2011, 2012PL", c.CBWersjaPL, this, &shell::TFormGDR::CBWersjaPLClick);
  script->addWidget(pl, 5, 0, 1, 3);
  QCheckBox* projectData =
      check("Dane projektu (pod nagłówkiem tabeli)", c.CBNazwaProjektu, this, &shell::TFormGDR::CBNazwaProjektuClick);
  script->addWidget(projectData, 6, 0, 1, 3);
  right->addLayout(script);

  // ---- file name and folder
  auto* fileRow = new QHBoxLayout();
  fileRow->addWidget(new QLabel("Nazwa pliku:", this));
  QLineEdit* name = edit(c.Edit1, 50, this);
  binder_.Typed(name, c.Edit1, [this](const QString& t) { logic_.Edit1Change(S(t)); });
  // Without the filter the key handler would not see this edit's keys. eventFilter recognises the
  // edit by name_, so the two lines belong together.
  name->installEventFilter(this);
  name_ = name;
  fileRow->addWidget(name, 1);
  auto* where = new QPushButton("Lokalizacja", this);
  where->setObjectName("SBPath");
  // This button has no binding, so its click goes through Run to get the same closing sync as the
  // bound widgets.
  connect(where, &QPushButton::clicked, this, [this] { Run([this] { logic_.SBPathClick(); }); });
  fileRow->addWidget(where);
  right->addLayout(fileRow);
  // The dashes stay on screen as long as the registry's text is empty.
  QLabel* path = label("---", c.LblPath, this);
  path->setWordWrap(true);
  right->addWidget(path);

  // ---- the explicit profile list
  auto* pick = new QGroupBox("Indywidualny wybór profili", this);
  auto* pv = new QGridLayout(pick);
  QCheckBox* exact = check("Dokładnie:", c.CBLpProfil1, pick, &shell::TFormGDR::CBLpProfil1Click);
  QLineEdit* numbers = edit(c.DBEdit1, 50, pick);
  numbers->setToolTip("Numery profili lub zakresy oddzielone przecinkami (max. 6 przecinków)");
  binder_.Typing(numbers, c.DBEdit1, [this](const QString& t) { logic_.DBEdit1Change(S(t)); });
  // Return has a handler of its own, apart from the one that follows the typing, and needs Run
  // because it is connected directly.
  connect(numbers, &QLineEdit::returnPressed, this, [this] { Run([this] { logic_.DBEdit1Enter(); }); });
  // The box is white while the explicit list is in use, silver otherwise.
  binder_.Follow(c.CBLpProfil1, numbers).Enabled(false).Then([numbers](const ui::ControlState& s) {
    // The state comes from the check box, not from the edit's own control: this is a second tie
    // beside the Typing one. The palette is copied, changed and set back, which leaves the edit's
    // other colours as they were.
    QPalette pal = numbers->palette();
    pal.setColor(QPalette::Base, s.checked ? Qt::white : QColor(192, 192, 192));
    numbers->setPalette(pal);
  });
  auto* listButton = new QPushButton("Lista profili ...", pick);
  listButton->setObjectName(Name(c.SBLBox1));
  // Checkable, so that the button stays down and can be bound as an on/off control like the check
  // boxes.
  listButton->setCheckable(true);
  binder_.Check(listButton, c.SBLBox1, [this](bool down) { logic_.SBLBox1Click(down); });
  pv->addWidget(exact, 0, 0);
  pv->addWidget(numbers, 0, 1);
  pv->addWidget(listButton, 0, 2);
  pv->addWidget(label("Lista profili:", c.LabelLista, pick), 1, 0, 1, 3);
  auto* list = new QListWidget(pick);
  list->setObjectName(Name(c.LBoxProfil));
  list->setFixedWidth(180);
  // The row picked stays marked: the registry holds the items only.
  binder_.Choice(list, c.LBoxProfil, [this](int row) { logic_.LBoxProfilClick(row); })
      .Enabled(false)
      .Visible(true)
      .Value(false);
  pv->addWidget(list, 2, 2);
  right->addWidget(pick);

  // ---- the plan's options, shown only while docked in the plan view
  auto* panelPlan = new QWidget(this);
  panelPlan->setObjectName(Name(c.PanelPlan));
  // Hiding this container hides the scale box, labels and check boxes inside it, so they need no
  // rule of their own for the docked state.
  binder_.Follow(c.PanelPlan, panelPlan).Enabled(false).Visible(true);
  auto* planLayout = new QVBoxLayout(panelPlan);
  planLayout->setContentsMargins(0, 0, 0, 0);
  auto* scaleBox = new QGroupBox("Skala rysunku", panelPlan);
  scaleBox->setObjectName(Name(c.RGSkala));
  // Radios is called directly because the group helper would make the box a child of the whole
  // panel instead of panelPlan.
  QButtonGroup* scaleGroup = Radios(scaleBox, c.RGSkala, {"1 : 1000", "1 : 1", "wg ustawień"});
  binder_.Choice(scaleGroup, scaleBox, c.RGSkala, [this](int item) { logic_.RGSkalaChange(item); });
  planLayout->addWidget(scaleBox);
  planLayout->addWidget(label("", c.LabelSkala, panelPlan, false));
  planLayout->addWidget(label("(dostosowanie do wydruku wg aktualnej skali podglądu)", c.LabelOpis, panelPlan));
  QCheckBox* utilities =
      check("dołącz uzbrojenie terenu", c.CBUzbrojenie, panelPlan, &shell::TFormGDR::CBUzbrojenieClick);
  QCheckBox* route3d = check("Trasa sieci w 3D", c.CBox3D, panelPlan, &shell::TFormGDR::CBox3DClick);
  planLayout->addWidget(utilities);
  planLayout->addWidget(route3d);
  right->addWidget(panelPlan);

  auto* draw = new QPushButton("< F4 >", this);
  draw->setObjectName("SBRysuj");
  draw->setMinimumHeight(32);
  connect(draw, &QPushButton::clicked, this, [this] { Run([this] { logic_.SBRysujClick(); }); });
  right->addWidget(draw);
  right->addStretch();

  // This call doesn't pass through Run, so the Sync after it is what brings the loaded settings
  // onto the widgets. Both must follow the bindings above.
  logic_.FillAtStartup();
  Sync();
}

// Fills box with one radio button per item and returns their group, which box owns. For {"A", "B"}
// the button names end in 0 and 1, and the group's name ends in Items.
QButtonGroup* GeneratorPanel::Radios(QWidget* box, ui::ControlId id, const std::vector<QString>& items) {
  auto* g = new QButtonGroup(box);
  g->setObjectName(Name(id) + "Items");
  auto* v = new QVBoxLayout(box);
  int n = 0;
  for (const QString& text : items) {
    auto* b = new QRadioButton(text, box);
    b->setObjectName(Name(id) + QString::number(n));
    // The id is given explicitly so that it equals the item's position from 0. Left to itself,
    // QButtonGroup hands out negative ids, which neither the handlers nor the sections' visibility
    // test could use as an index.
    g->addButton(b, n++);
    v->addWidget(b);
  }
  return g;
}

// Use this for logic calls made outside a binding; a direct call would leave the widgets showing
// the old state.
void GeneratorPanel::Run(const std::function<void()>& handler) { binder_.Run(handler); }

void GeneratorPanel::Sync() { binder_.Sync(); }

void GeneratorPanel::ShowUndocked() {
  // The logic learns of the new state first, so the widgets are already set for it when the window
  // appears. Undock then hides the panel, so show has to come after it.
  Run([this] { logic_.Dock(shell::GeneratorDock::Undocked); });
  Undock();
  show();
  raise();
  activateWindow();
}

void GeneratorPanel::DockInto(QWidget* host) {
  // Qt::Widget drops the window flag and makes the panel a plain child. Changing the parent also
  // hides it, which is why show follows. From here the host owns the panel and would delete it
  // along with itself, so Undock has to come before the host goes.
  if (parentWidget() != host) setParent(host, Qt::Widget);
  // A child widget doesn't paint its own background by default, and the sheet beneath would show
  // through.
  setAutoFillBackground(true);
  Sync();
  show();
  raise();
}

// Already at home, the panel is only hidden. home_ may be null, which makes it a top-level window
// without a parent.
void GeneratorPanel::Undock() {
  hide();
  if (parentWidget() != home_) setParent(home_, Qt::Window);
}

// The type is tested before the cast, which is valid for key events only. Delete is passed on as
// kDeleteKey and other keys as 0; when the handler returns true the edit doesn't get the key.
bool GeneratorPanel::eventFilter(QObject* watched, QEvent* e) {
  // A swallowed key ends at its press: the edit's own shortcut claim stays, so no window's
  // shortcut takes it either.
  if (watched == name_ && e->type() == QEvent::KeyPress &&
      shell::TFormGDR::Edit1KeyDown(static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete ? shell::kDeleteKey : 0))
    return true;
  return QWidget::eventFilter(watched, e);
}

// The panel doesn't delete itself on close, so this only hides it: the widgets and their bindings
// remain for the next showing.
void GeneratorPanel::closeEvent(QCloseEvent* e) {
  Run([this] { logic_.FormClose(); });
  QWidget::closeEvent(e);
}

}  // namespace shell::qt
