#include "shell/qt/GeneratorPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/ControlNames.h"
#include "data/Program.h"

namespace shell::qt {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
QString Name(ui::ControlId id) { return Q(id.Name); }

}  // namespace

GeneratorPanel::GeneratorPanel(data::Program& p, QWidget* parent)
    : QWidget(parent, Qt::Window), p_(p), home_(parent), logic_(p) {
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

  auto group = [this](const QString& title, ui::ControlId id, const std::vector<QString>& items) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(Name(id));
    QButtonGroup* g = Radios(box, id, items);
    groups_.emplace_back(id, g);
    return std::pair{box, g};
  };
  auto check = [this](const QString& text, ui::ControlId id, QWidget* parent) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(Name(id));
    checks_.emplace_back(id, b);
    return b;
  };
  auto label = [this](const QString& text, ui::ControlId id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(Name(id));
    // Folders and names come from the settings: plain text only.
    l->setTextFormat(Qt::PlainText);
    labels_.emplace_back(id, l);
    return l;
  };

  // ---- format and its options
  auto [format, formatGroup] = group("Format pliku:", c.DBFormat, {"SCR-1", "SCR-2", "SCR-3", "MST", "DXF", "CDL"});
  left->addWidget(format);
  connect(formatGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.DBFormatChange(id); }); });
  left->addWidget(label("", c.LabelCAD, this));
  auto [variant, variantGroup] = group("Wersja", c.RGWersja, {"A", "B"});
  left->addWidget(variant);
  connect(variantGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.RGWersjaClick(id); }); });
  left->addStretch();

  auto [sections, sectionsGroup] = group("Przekroje", c.DBRodzKresk, {"puste", "wypełnione", "kreskowane"});
  connect(sectionsGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.DBRodzKreskChange(id); }); });
  auto [layer, layerGroup] = group("Warstwa kresk.", c.DBWarstwyKresk, {"przy obiekcie", "warstwa \"0\""});
  connect(layerGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.DBWarstwyKreskChange(id); }); });
  auto [density, densityGroup] = group("Gęstość kresk.", c.DBSkalaKresk, {"mała", "średnia", "duża"});
  connect(densityGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.DBSkalaKreskChange(id); }); });
  middle->addWidget(sections);
  middle->addWidget(layer);
  middle->addWidget(density);
  QCheckBox* colour = check("Jeden kolor", c.DBCBKolor, this);
  connect(colour, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.DBCBKolorClick(on); }); });
  QCheckBox* fonts = check("Brak polskich liter", c.DBCBFonty, this);
  connect(fonts, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.DBCBFontyClick(on); }); });
  middle->addWidget(colour);
  middle->addWidget(fonts);
  middle->addStretch();

  // ---- script options
  auto* script = new QGridLayout();
  script->addWidget(label("Startowe polecenia pliku skryptowego:", c.Label2, this), 0, 0, 1, 3);
  QCheckBox* erase = check("_erase _all", c.CBErase, this);
  connect(erase, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBEraseClick(on); }); });
  QCheckBox* ucs = check("_UCS _World", c.CBUCSWorld, this);
  connect(ucs, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBUCSWorldClick(on); }); });
  script->addWidget(erase, 1, 0);
  script->addWidget(ucs, 1, 1);
  script->addWidget(label("Końcowe polecenia pliku skryptowego:", c.Label3, this), 2, 0, 1, 3);
  auto edit = [this](ui::ControlId id, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(Name(id));
    e->setMaxLength(maxLength);
    edits_.emplace_back(id, e);
    return e;
  };
  QLineEdit* lt = edit(c.EditLTscale, 12);
  connect(lt, &QLineEdit::textEdited, this, [this](const QString& t) { Run([this, t] { logic_.EditLTscaleChange(S(t)); }); });
  QLineEdit* os = edit(c.EditOSMOde, 12);
  connect(os, &QLineEdit::textEdited, this, [this](const QString& t) { Run([this, t] { logic_.EditOSMOdeChange(S(t)); }); });
  script->addWidget(label("LTscale", c.Label4, this), 3, 0);
  script->addWidget(lt, 3, 1);
  script->addWidget(label("(wartość większa od zera)", c.Label5, this), 3, 2);
  script->addWidget(label("OSMode:", c.Label6, this), 4, 0);
  script->addWidget(os, 4, 1);
  script->addWidget(label("(wartość całkowita)", c.Label7, this), 4, 2);
  QCheckBox* pl = check("2011, 2012PL", c.CBWersjaPL, this);
  connect(pl, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBWersjaPLClick(on); }); });
  script->addWidget(pl, 5, 0, 1, 3);
  QCheckBox* projectData = check("Dane projektu (pod nagłówkiem tabeli)", c.CBNazwaProjektu, this);
  connect(projectData, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBNazwaProjektuClick(on); }); });
  script->addWidget(projectData, 6, 0, 1, 3);
  right->addLayout(script);

  // ---- file name and folder
  auto* fileRow = new QHBoxLayout();
  fileRow->addWidget(new QLabel("Nazwa pliku:", this));
  QLineEdit* name = edit(c.Edit1, 50);
  // Taken when the typing ends (Enter or leaving the box), so a half-typed name is never judged.
  connect(name, &QLineEdit::editingFinished, this, [this, name] {
    if (syncing_ || !name->isModified()) return;
    name->setModified(false);
    Run([this, t = name->text()] { logic_.Edit1Change(S(t)); });
  });
  fileRow->addWidget(name, 1);
  auto* where = new QPushButton("Lokalizacja", this);
  where->setObjectName("SBPath");
  connect(where, &QPushButton::clicked, this, [this] { Run([this] { logic_.SBPathClick(); }); });
  fileRow->addWidget(where);
  right->addLayout(fileRow);
  QLabel* path = label("---", c.LblPath, this);
  path->setWordWrap(true);
  right->addWidget(path);

  // ---- the explicit profile list
  auto* pick = new QGroupBox("Indywidualny wybór profili", this);
  auto* pv = new QGridLayout(pick);
  QCheckBox* exact = check("Dokładnie:", c.CBLpProfil1, pick);
  connect(exact, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBLpProfil1Click(on); }); });
  auto* numbers = new QLineEdit(pick);
  numbers->setObjectName(Name(c.DBEdit1));
  numbers->setMaxLength(50);
  numbers->setToolTip("Numery profili lub zakresy oddzielone przecinkami (max. 6 przecinków)");
  edits_.emplace_back(c.DBEdit1, numbers);
  connect(numbers, &QLineEdit::textEdited, this, [this](const QString& t) { Run([this, t] { logic_.DBEdit1Change(S(t)); }); });
  connect(numbers, &QLineEdit::returnPressed, this, [this] { Run([this] { logic_.DBEdit1Enter(); }); });
  listButton_ = new QPushButton("Lista profili ...", pick);
  listButton_->setObjectName(Name(c.SBLBox1));
  listButton_->setCheckable(true);
  connect(listButton_, &QPushButton::clicked, this, [this](bool down) { Run([this, down] { logic_.SBLBox1Click(down); }); });
  pv->addWidget(exact, 0, 0);
  pv->addWidget(numbers, 0, 1);
  pv->addWidget(listButton_, 0, 2);
  pv->addWidget(label("Lista profili:", c.LabelLista, pick), 1, 0, 1, 3);
  list_ = new QListWidget(pick);
  list_->setObjectName(Name(c.LBoxProfil));
  list_->setFixedWidth(180);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    Run([this, row = list_->row(item)] { logic_.LBoxProfilClick(row); });
  });
  pv->addWidget(list_, 2, 2);
  right->addWidget(pick);

  // ---- the plan's options, shown only while docked in the plan view
  panelPlan_ = new QWidget(this);
  panelPlan_->setObjectName(Name(c.PanelPlan));
  auto* planLayout = new QVBoxLayout(panelPlan_);
  planLayout->setContentsMargins(0, 0, 0, 0);
  auto* scaleBox = new QGroupBox("Skala rysunku", panelPlan_);
  scaleBox->setObjectName(Name(c.RGSkala));
  QButtonGroup* scaleGroup = Radios(scaleBox, c.RGSkala, {"1 : 1000", "1 : 1", "wg ustawień"});
  groups_.emplace_back(c.RGSkala, scaleGroup);
  connect(scaleGroup, &QButtonGroup::idClicked, this, [this](int id) { Run([this, id] { logic_.RGSkalaChange(id); }); });
  planLayout->addWidget(scaleBox);
  planLayout->addWidget(label("", c.LabelSkala, panelPlan_));
  planLayout->addWidget(label("(dostosowanie do wydruku wg aktualnej skali podglądu)", c.LabelOpis, panelPlan_));
  QCheckBox* utilities = check("dołącz uzbrojenie terenu", c.CBUzbrojenie, panelPlan_);
  connect(utilities, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBUzbrojenieClick(on); }); });
  QCheckBox* route3d = check("Trasa sieci w 3D", c.CBox3D, panelPlan_);
  connect(route3d, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { logic_.CBox3DClick(on); }); });
  planLayout->addWidget(utilities);
  planLayout->addWidget(route3d);
  right->addWidget(panelPlan_);

  auto* draw = new QPushButton("< F4 >", this);
  draw->setObjectName("SBRysuj");
  draw->setMinimumHeight(32);
  connect(draw, &QPushButton::clicked, this, [this] { Run([this] { logic_.SBRysujClick(); }); });
  right->addWidget(draw);
  right->addStretch();

  logic_.FillAtStartup();
  Sync();
}

QButtonGroup* GeneratorPanel::Radios(QWidget* box, ui::ControlId id, const std::vector<QString>& items) {
  auto* g = new QButtonGroup(box);
  g->setObjectName(Name(id) + "Items");
  auto* v = new QVBoxLayout(box);
  int n = 0;
  for (const QString& text : items) {
    auto* b = new QRadioButton(text, box);
    b->setObjectName(Name(id) + QString::number(n));
    g->addButton(b, n++);
    v->addWidget(b);
  }
  return g;
}

void GeneratorPanel::Run(const std::function<void()>& handler) {
  if (syncing_) return;
  // Whatever the handler ends with (a box, an abort of the run), the widgets show the state after it.
  struct Resync {
    GeneratorPanel& w;
    ~Resync() { w.Sync(); }
  } resync{*this};
  handler();
}

void GeneratorPanel::Sync() {
  syncing_ = true;
  ui::Controls& ui = p_.Controls;
  for (const auto& [id, g] : groups_) {
    const ui::ControlState& s = ui.Get(id);
    QWidget* box = g->buttons().isEmpty() ? nullptr : g->buttons().front()->parentWidget();
    if (box) box->setEnabled(s.enabled);
    // A group whose items the logic sets shows only those.
    const QStringList items = Q(s.text).split('\n', Qt::SkipEmptyParts);
    const bool itemsSet = id.Name == ctl::FormGDR.DBRodzKresk.Name && !items.isEmpty();
    for (QAbstractButton* b : g->buttons()) {
      const int n = g->id(b);
      b->setVisible(!itemsSet || n < items.size());
      b->setChecked(n == s.itemIndex);
    }
    if (s.itemIndex < 0 || s.itemIndex >= g->buttons().size()) {
      g->setExclusive(false);
      for (QAbstractButton* b : g->buttons()) b->setChecked(false);
      g->setExclusive(true);
    }
  }
  for (const auto& [id, b] : checks_) {
    const ui::ControlState& s = ui.Get(id);
    b->setChecked(s.checked);
    b->setEnabled(s.enabled);
  }
  for (const auto& [id, e] : edits_) {
    const ui::ControlState& s = ui.Get(id);
    if (e->text() != Q(s.text)) e->setText(Q(s.text));
    e->setModified(false);
    e->setEnabled(s.enabled);
  }
  for (const auto& [id, l] : labels_) {
    const ui::ControlState& s = ui.Get(id);
    if (!s.text.empty() || id.Name == ctl::FormGDR.LabelCAD.Name || id.Name == ctl::FormGDR.LabelSkala.Name)
      l->setText(Q(s.text));
    l->setEnabled(s.enabled);
    l->setVisible(s.visible);
  }
  // The explicit list's box is white while it is in use, silver otherwise.
  if (QLineEdit* numbers = findChild<QLineEdit*>(Name(ctl::FormGDR.DBEdit1))) {
    QPalette pal = numbers->palette();
    pal.setColor(QPalette::Base, ui.Checked(ctl::FormGDR.CBLpProfil1) ? Qt::white : QColor(192, 192, 192));
    numbers->setPalette(pal);
  }
  listButton_->setChecked(ui.Checked(ctl::FormGDR.SBLBox1));
  listButton_->setEnabled(ui.Enabled(ctl::FormGDR.SBLBox1));
  const QStringList items = Q(ui.Text(ctl::FormGDR.LBoxProfil)).split('\n', Qt::SkipEmptyParts);
  QStringList shown;
  for (int i = 0; i < list_->count(); ++i) shown << list_->item(i)->text();
  if (shown != items) {
    list_->clear();
    list_->addItems(items);
  }
  list_->setVisible(ui.Visible(ctl::FormGDR.LBoxProfil));
  panelPlan_->setVisible(ui.Visible(ctl::FormGDR.PanelPlan));
  syncing_ = false;
}

void GeneratorPanel::ShowUndocked() {
  Run([this] { logic_.Dock(shell::GeneratorDock::Undocked); });
  Undock();
  show();
  raise();
  activateWindow();
}

void GeneratorPanel::DockInto(QWidget* host) {
  if (parentWidget() != host) setParent(host, Qt::Widget);
  setAutoFillBackground(true);
  Sync();
  show();
  raise();
}

void GeneratorPanel::Undock() {
  hide();
  if (parentWidget() != home_) setParent(home_, Qt::Window);
}

void GeneratorPanel::closeEvent(QCloseEvent* e) {
  Run([this] { logic_.FormClose(); });
  QWidget::closeEvent(e);
}

}  // namespace shell::qt
