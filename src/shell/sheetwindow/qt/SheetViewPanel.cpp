/*
 * Builds the top panel of a sheet window and, for the plan, the options panel laid over the sheet.
 * Widgets are tied to the program's named controls through a binder, and user actions run as
 * handlers of the view switches object inside a session action. Changes of the named controls come
 * back through one listener, which syncs the widgets first and then calls Changed. The constructor
 * sets defaults, builds the widgets, adds the listener and syncs everything, in that order. Plan
 * and profile share most control names, though some stand for different things in each.
 */
#include "shell/sheetwindow/qt/SheetViewPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <QScrollArea>
#include <QVBoxLayout>

#include "data/ControlNames.h"
#include "data/Program.h"
#include "platform/tables/Database.h"
#include "view/FormView.h"
#include "platform/qt/QuietWidgetChanges.h"

namespace shell::qt {

namespace {
QString Q(const char* s) { return QString::fromUtf8(s); }
QString Name(ui::ControlId id) { return QString::fromUtf8(id.Name.data(), int(id.Name.size())); }
}  // namespace

// `sheet` gives the starting detail level and is worked on by the switches object. The panel
// itself and the options panel are both children of `overlayParent`.
SheetViewPanel::SheetViewPanel(data::Program& p, view::TFormView& sheet, bool plan, SheetWindowHost& host,
                               QWidget* overlayParent)
    : QWidget(overlayParent), p_(p), host_(host), ui_(plan ? ctl::PlanView : ctl::ProfileView),
      logic_(std::make_unique<shell::TSheetViewSwitches>(p, sheet)),
      binder_(p.Controls, this,
              [this](const std::function<void()>& h) {
                // Handlers run through the binder are wrapped here, so a new one needs no action
                // of its own.
                tables::Session::ActionScope action(p_.Session);
                h();
              },
              {.KeepTypedText = true}) {
  setObjectName("PanelGroup");
  {
    // As the window is made: the plan at "1 : 500", the rounding steps at their first items, unless
    // the settings or a file gave them already.
    data::BusyScope busy(p_);
    ui::Controls& ui = p_.Controls;
    // A negative index means that nothing is chosen yet; this test is what keeps settings already
    // loaded. Index 3 is "1 : 500" in the scale list built below, so inserting a scale before it
    // would change the default.
    if (plan && ui.ItemIndex(ui_.CmBoxSkalaX) < 0) ui.SetItemIndex(ui_.CmBoxSkalaX, 3);
    // A file without a level of its own shows the one the sheet draws with.
    if (ui.ItemIndex(ui_.CmBoxRysunek) < 0) ui.SetItemIndex(ui_.CmBoxRysunek, std::clamp(sheet.DetailLevel, 0, 3));
    // The plan shows the current project's routes; the profile the current profile.
    if (ui.ItemIndex(ui_.RGTrasa) < 0) ui.SetItemIndex(ui_.RGTrasa, plan ? 1 : 0);
    if (plan) {
      ui.SetChecked(ui_.CBTrasa, true);
      // Needs the scope settled by the line before. With the plan's default scope of 1 the box
      // starts hidden.
      ui.SetVisible(ui_.CBPZ, ui.ItemIndex(ui_.RGTrasa) == 0);
    }
    for (const ui::ControlId& id : {ui_.CBox1, ui_.CBox2})
      if (ui.ItemIndex(id) < 0) ui.SetItemIndex(id, 0);
    // The profile's "Wariantowo" and "Rysuj od bieżącego" work only over the whole project.
    if (!plan && ui.ItemIndex(ui_.RGTrasa) != 2)
      for (const ui::ControlId& id : {ui_.CBTrasa, ui_.CBBiezacy}) {
        ui.SetChecked(id, false);
        ui.SetEnabled(id, false);
      }
  }
  BuildTop(plan);
  if (plan) {
    BuildOptions(overlayParent);
    // The options panel opens only by its button.
    p_.Controls.SetVisible(ui_.PanelOpcje, false);
  }
  // Added after the widgets are built, since the callback uses them. Sync comes before Changed, so
  // whoever is told finds the widgets already up to date.
  listener_ = p_.Controls.AddListener(ui_.Window, [this](std::string_view window, std::string_view control) {
    if (window != ui_.Name) return;
    Sync(control);
    if (Changed) Changed(control);
  });
  if (plan) UpdateViewXYLabels(p_);
  Sync("");
}

// The callback holds `this`, so the listener has to go before the panel does.
SheetViewPanel::~SheetViewPanel() { p_.Controls.RemoveListener(listener_); }

// For widgets that have no named control and are connected by hand: their handlers take the same
// path as the bound ones.
void SheetViewPanel::Run(const std::function<void()>& handler) { binder_.Run(handler); }

QComboBox* SheetViewPanel::Combo(QWidget* parent, ui::ControlId id, const QStringList& items,
                                 std::function<void()> h) {
  return binder_.Combo(parent, id, items, std::move(h));
}

QCheckBox* SheetViewPanel::Box(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h) {
  return binder_.Box(parent, id, caption, std::move(h));
}

// Returns the titled frame, not the buttons, so that the caller can place the whole group. The
// binder fills the row with one button for each item, and the order of `items` gives the index
// stored in the control.
QWidget* SheetViewPanel::Radios(QWidget* parent, ui::ControlId id, const QString& title, const QStringList& items,
                                std::function<void()> h) {
  auto* holder = new QGroupBox(title, parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  binder_.Radios(holder, row, id, items, std::move(h));
  return holder;
}

QPushButton* SheetViewPanel::Tool(QWidget* parent, ui::ControlId id, const QString& caption, std::function<void()> h) {
  return binder_.Tool(parent, id, caption, std::move(h));
}

// The widget starts disabled and carries a fixed object name by which other code can find it. It
// is returned so that it can be made and placed in one expression.
QWidget* SheetViewPanel::MapControl(QWidget* w, const char* name) {
  w->setObjectName(Q(name));
  w->setEnabled(false);
  return w;
}

// Adds the groups from left to right in the order of the blocks below. Each block makes its group
// with `column`, so moving a block moves the group on screen.
void SheetViewPanel::BuildTop(bool plan) {
  // The handlers capture `s` by reference, which binds them to the object owned by logic_, not to
  // this local name. logic_ must therefore not be replaced once the panel is built.
  TSheetViewSwitches& s = *logic_;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(4);
  auto column = [this, row](const QString& title) {
    auto* box = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);
    row->addWidget(box);
    return std::pair{box, v};
  };

  // The configuration: the two configuration windows docked here; the preview font.
  {
    auto [box, v] = column(QString());
    box->setObjectName("GBKonfig");
    // The configuration proper, which the panel menu's "Konfiguracja" shows.
    auto* konfig = new QWidget(box);
    konfig->setObjectName("PanelKonfig");
    auto* kv = new QVBoxLayout(konfig);
    kv->setContentsMargins(0, 0, 0, 0);
    kv->setSpacing(2);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Tool(konfig, ui_.SBRysunek, Q("Rysunek"), [this, &s] { s.SBRysunekClick(host_.Services()); }));
    buttons->addWidget(Tool(konfig, ui_.SBTabela, Q("Tabela profilu"), [this, &s] { s.SBTabelaClick(host_.Services()); }));
    kv->addLayout(buttons);
    QComboBox* font = Combo(konfig, ui_.CmBoxFont, QFontDatabase::families(), [&s] { s.CmBoxFontChange(); });
    font->setEditable(true);
    // A font name typed by hand is not added to the list.
    font->setInsertPolicy(QComboBox::NoInsert);
    font->setMaximumWidth(170);
    kv->addWidget(font);
    v->addWidget(konfig);
    // These buttons stand in the group itself, outside PanelKonfig, so they stay when the menu
    // hides the configuration.
    auto* tools = new QHBoxLayout();
    tools->addWidget(Tool(box, ui_.SBOpcje, Q("Opcje"), [this, &s] { s.SBOpcjeClick(host_.Services()); }));
    tools->addWidget(Tool(box, ui_.SBGenerator, Q("Generator"), [this, &s] { s.SBGeneratorClick(host_.Services()); }));
    v->addLayout(tools);
  }

  // The editor's switch and its rounding steps, near the left: "Vodura" in sight without scrolling
  // the panel on a small screen.
  {
    auto [box, v] = column(QString());
    box->setObjectName("GBZaokr");
    v->addWidget(Tool(box, ui_.SBVodura, Q("Vodura"), [this, &s] { s.SBVoduraClick(host_.Services()); }));
    auto* steps = new QGridLayout();
    auto* distance = new QLabel(Q("Odległość:"), box);
    distance->setObjectName(Name(ui_.LabelOdl));
    binder_.Follow(ui_.LabelOdl, distance);
    steps->addWidget(distance, 0, 0);
    steps->addWidget(Combo(box, ui_.CBox1,
                           {Q("Auto"), Q("co 5 cm"), Q("co 10 cm"), Q("co 20 cm"), Q("co 25 cm"), Q("co 50 cm"),
                            Q("co 1 m")},
                           [&s] { s.CBox1Change(); }),
                     0, 1);
    // Only the plan has the angle step. On the profile its control still gets a default in the
    // constructor, but no widget shows it.
    if (plan) {
      auto* angle = new QLabel(Q("Kąt:"), box);
      angle->setObjectName(Name(ui_.LabelKt));
      binder_.Follow(ui_.LabelKt, angle);
      steps->addWidget(angle, 1, 0);
      steps->addWidget(Combo(box, ui_.CBox2,
                             {Q("wył."), Q("co 0.5 °"), Q("co 1 °"), Q("co 2 °"), Q("co 2.5 °"), Q("co 5 °"),
                              Q("co 10 °")},
                             [&s] { s.CBox2Change(); }),
                       1, 1);
    }
    v->addLayout(steps);
  }

  // The view: background, scales, detail level.
  {
    auto [box, v] = column(QString());
    box->setObjectName("GBWidok");
    v->addWidget(Radios(box, ui_.RGPaint, Q("     okno"), {Q("białe"), Q("szare"), Q("czarne")}, [&s] { s.RGPaintClick(); }));
    auto* scales = new QHBoxLayout();
    // The order is part of the data: the control stores the index, and the constructor's default
    // counts on "1 : 500" being at 3.
    scales->addWidget(Combo(box, ui_.CmBoxSkalaX,
                            {Q("1 : 100"), Q("1 : 200"), Q("1 : 250"), Q("1 : 500"), Q("1 : 1000"), Q("1 : 2000"),
                             Q("1 : 5000"), Q("1 : 10000")},
                            [this, &s] { s.CmBoxSkalaXChange(host_.Services()); }));
    if (!plan) {
      scales->addWidget(new QLabel(Q("1 :"), box));
      auto* y = new QLineEdit(box);
      y->setObjectName(Name(ui_.SkalaY));
      y->setMaximumWidth(60);
      y->setMaxLength(8);
      // The scale is taken on Enter, not at each keystroke. The text goes to the named control
      // first, because the handler takes no text itself; after it the line is marked unmodified
      // and synced, so that it shows the value the handler left.
      connect(y, &QLineEdit::returnPressed, this, [this, y, &s] {
        p_.Controls.SetText(ui_.SkalaY, y->text().toStdString());
        Run([this, &s] { s.SkalaYEnter(host_.Services()); });
        y->setModified(false);
        Sync(ui_.SkalaY.Name);
      });
      binder_.FollowText(ui_.SkalaY, y);
      scales->addWidget(y);
    }
    v->addLayout(scales);
    // Four items for the levels 0 to 3; the limit in the constructor must change along with this
    // list.
    v->addWidget(Combo(box, ui_.CmBoxRysunek, {Q("Schematowy"), Q("Uproszczony"), Q("Szczegółowy"), Q("Rzeczywisty")},
                       [this, &s] { s.CmBoxRysunekChange(host_.Services()); }));
  }

  // What the sheet shows.
  {
    auto [box, v] = column(QString());
    box->setObjectName("GBPokaz");
    auto* grid = new QGridLayout();
    // The same control has another caption and meaning in each window. Both boxes share one
    // handler.
    QCheckBox* route = Box(box, ui_.CBTrasa, plan ? Q("Trasa:") : Q("Wariantowo"), [this, &s] { s.CBTrasaClick(host_.Services()); });
    QCheckBox* current = Box(box, ui_.CBBiezacy, plan ? Q("Zaznacz bieżący") : Q("Rysuj od bieżącego"),
                             [this, &s] { s.CBTrasaClick(host_.Services()); });
    // The scopes are stored by index, and index 1 is "Projekt" on the plan but "Odgał." on the
    // profile, while "Projekt" there is 2. Code that tests the index has to know which window it
    // serves. The grid cell is given explicitly, so the choice stands below the boxes although it
    // is added first.
    grid->addWidget(Radios(box, ui_.RGTrasa, QString(),
                           plan ? QStringList{Q("Profil"), Q("Projekt"), Q("Temat")}
                                : QStringList{Q("Profil"), Q("Odgał."), Q("Projekt")},
                           [this, &s] { s.RGTrasaClick(host_.Services()); }),
                    3, 0, 1, 2);
    // Made on the plan only. The profile's control of this name is the "Dokładnie" box of the side
    // panel, which is why Sync has to allow for finding no such widget here.
    if (plan) grid->addWidget(Box(box, ui_.CBPZ, Q("Z przyłączami"), [this, &s] { s.CBTrasaClick(host_.Services()); }), 3, 2);
    grid->addWidget(route, 0, 0);
    grid->addWidget(current, 1, 0);
    grid->addWidget(Box(box, ui_.CBSiatka, plan ? Q("Siatka 10cm") : Q("Siatka co 1m"), [&s] { s.CBSiatkaClick(); }),
                    2, 0);
    grid->addWidget(Box(box, ui_.CBPomiar, Q("Pomiar"), [&s] { s.CBPomiarClick(); }), 0, 1);
    if (plan) {
      // Shares the handler of the grid box above.
      grid->addWidget(Box(box, ui_.CBZaznacz, Q("pokaż"), [&s] { s.CBSiatkaClick(); }), 1, 1);
    } else {
      grid->addWidget(Box(box, ui_.CBInfo, Q("Długość ramki"), [this, &s] { s.CBInfoClick(host_.Services()); }), 1, 1);
      grid->addWidget(Box(box, ui_.CB1101, Q("Stały poziom porównawczy"), [this, &s] { s.CB1101Click(host_.Services()); }), 2, 1);
    }
    v->addLayout(grid);
  }

  // The profile's crossings.
  if (!plan) {
    auto [box, v] = column(QString());
    box->setObjectName("GBKolizje");
    v->addWidget(Box(box, ui_.CBKolizje, Q("Skrzyżowania zewnętrzne"), [this, &s] { s.CBKolizjeClick(host_.Services()); }));
    v->addWidget(Box(box, ui_.CBKolizjeWewn, Q("Skrzyżowania wewnętrzne"), [this, &s] { s.CBKolizjeClick(host_.Services()); }));
  }

  // The plan's maps: the buttons and filter boxes that the map controls and the import panel work.
  if (plan) {
    auto [box, v] = column(QString());
    box->setObjectName("GBMapa");
    auto* top = new QHBoxLayout();
    top->addWidget(MapControl(new QCheckBox(Q("Mapa"), box), "CBMapa"));
    top->addWidget(MapControl(new QPushButton(Q("Plik"), box), "SBMapa"));
    top->addWidget(MapControl(new QPushButton(Q("Filtry DXF"), box), "SBFiltr"));
    top->addWidget(MapControl(new QPushButton(Q("Import"), box), "SBImport"));
    top->addWidget(MapControl(new QPushButton(Q("Usuń"), box), "BBMapaOff"));
    top->addWidget(MapControl(new QPushButton(Q("Raport DXF"), box), "SBAlert"));
    v->addLayout(top);
    auto* filters = new QGridLayout();
    const struct {
      const char* name;
      const char* caption;
    } boxes[] = {{"CBLine", "linie"},     {"CBSplajn", "splajny"}, {"CBInsert", "bloki rys."}, {"CBPline", "polilinie"},
                 {"CBCircle", "okręgi"},  {"CBArc", "łuki"},       {"CBText", "teksty"},       {"CBAtryb", "atrybuty"},
                 {"CBElipsy", "elipsy"},  {"CBFace", "powierzchnie"}, {"CBPunkty", "punkty"}, {"CBMText", "MTEXT"},
                 {"CBWarstwa", "bieżąca"}, {"CBKolor", "kolor"}};
    int n = 0;
    for (const auto& b : boxes) {
      // Fills the grid downwards, three boxes to a column: the fifth box (n = 4) goes to row 1,
      // column 1. The fourteen boxes make five columns, the last with two.
      filters->addWidget(MapControl(new QCheckBox(Q(b.caption), box), b.name), n % 3, n / 3);
      ++n;
    }
    v->addLayout(filters);
  }

  // The plan's coordinate origin as set; the map controls make its edits editable.
  if (plan) {
    auto [box, v] = column(QString());
    box->setObjectName("GBUklad");
    auto* xy = new QGridLayout();
    int r = 0;
    // Only the labels are bound to their controls here. The edits just get their names and start
    // both read-only and disabled.
    for (const auto& [labelId, editId] : {std::pair{ui_.LabelX, ui_.EditWX}, std::pair{ui_.LabelY, ui_.EditWY}}) {
      QLabel* label = binder_.Label(box, labelId);
      auto* edit = new QLineEdit(box);
      edit->setObjectName(Name(editId));
      edit->setReadOnly(true);
      edit->setEnabled(false);
      edit->setMaximumWidth(90);
      xy->addWidget(label, r, 0);
      xy->addWidget(edit, r, 1);
      ++r;
    }
    v->addLayout(xy);
  }

  // The working print (its panels are the window's); the service redraw.
  {
    auto [box, v] = column(QString());
    box->setObjectName("GBDrukuj");
    // Acts only when the button has gone down, closing the other tool panels; on coming up there
    // is nothing to close.
    v->addWidget(Tool(box, ui_.SBDrukuj, Q("Drukuj"), [this, &s] {
      if (p_.Controls.Checked(ui_.SBDrukuj)) s.ClosePanelsExcept(host_.Services(), TToolGroup::Print);
    }));
    auto* redraw = new QPushButton(Q("Odśwież"), box);
    redraw->setObjectName("SBRedraw");
    redraw->setToolTip(Q("Przycisk serwisowy"));
    redraw->setFocusPolicy(Qt::NoFocus);
    // This button has no named control, so it is not made by Tool and has to go through Run itself
    // to get its action.
    connect(redraw, &QPushButton::clicked, this, [this, &s] { Run([this, &s] { s.SBRedrawClick(host_.Services()); }); });
    v->addWidget(redraw);
  }
  // Takes up the spare width, so the groups stay packed at the left.
  row->addStretch();
}

// Called for the plan only; on the profile options_ stays null, and the methods that use it test
// for that. The panel is a child of `overlayParent`, not of this widget, so a findChild from here
// does not reach it.
void SheetViewPanel::BuildOptions(QWidget* overlayParent) {
  const auto& pv = ctl::PlanView;
  TSheetViewSwitches& s = *logic_;
  options_ = new QFrame(overlayParent);
  static_cast<QFrame*>(options_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
  options_->setObjectName(Name(pv.PanelOpcje));
  options_->setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(options_);
  outer->setContentsMargins(6, 6, 6, 6);
  // Over a low sheet the boxes scroll; the buttons stay in sight.
  auto* scroll = new QScrollArea(options_);
  scroll->setObjectName("ScrollOpcje");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  optionsContent_ = new QWidget(scroll);
  // The layout is put on the content before the scroll area takes it over with setWidget. Qt asks
  // for this order: with a layout added later the content would not be shown.
  auto* columns = new QHBoxLayout(optionsContent_);
  columns->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(optionsContent_);
  outer->addWidget(scroll, 1);
  // The lambdas are copied into each box that uses them. They differ only in the number handed to
  // PlanOptionClick, so a box moved to another group of the panel must keep its own number.
  auto group25 = [this, &s] { s.PlanOptionClick(host_.Services(), 25); };
  auto group26 = [this, &s] { s.PlanOptionClick(host_.Services(), 26); };
  auto boxColumn = [&](const QString& title) {
    auto* box = new QGroupBox(title, optionsContent_);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(1);
    // Aligned to the top, so that a short group keeps its height beside a taller one.
    columns->addWidget(box, 0, Qt::AlignTop);
    return std::pair{box, v};
  };

  {
    auto [box, v] = boxColumn(Q("Węzły"));
    v->addWidget(Box(box, pv.CBoxPZ1, Q("Nazwa punktu"), group25));
    v->addWidget(Box(box, pv.CBoxPZ2, Q("Rzędne"), group25));
    v->addWidget(Box(box, pv.CBoxOpisRz, Q("z opisem"), group25));
    v->addWidget(Box(box, pv.CBOpisUpperPZ, Q("tylko dla PZ z dużą literą"), group25));
    v->addWidget(Box(box, pv.CBZg, Q("z zagłębieniem"), group25));
    v->addWidget(Radios(box, pv.RGTeren, Q("Studnia"), {Q("teren"), Q("właz")}, group25));
    v->addWidget(Box(box, pv.CBoxPZ3, Q("Współrzędne"), group25));
    // The precision has a handler of its own, and the angle below passes 18, a number that neither
    // shared lambda gives.
    v->addWidget(Radios(box, pv.RGDec, Q("Precyzja"), {Q("2"), Q("3"), Q("4")}, [this, &s] { s.RGDecClick(host_.Services()); }));
    v->addWidget(Radios(box, pv.RGKatOdn, Q("Kąt"), {Q("0°"), Q("90°"), Q("180°"), Q("270°")},
                        [this, &s] { s.PlanOptionClick(host_.Services(), 18); }));
  }
  {
    auto [box, v] = boxColumn(Q("Jeżeli na sieci wystąpi:"));
    v->addWidget(Box(box, pv.CBoxPZ4, Q("Odcinki"), group25));
    v->addWidget(Radios(box, pv.RGOdc, QString(), {Q("wymiar /"), Q("spadek, L= /")}, group25));
    auto* slope = new QLabel(Q("spadek, L="), box);
    slope->setObjectName(Name(pv.LabelSpadekL));
    // The label has no handler; the binder only keeps it in line with its named control.
    binder_.Follow(pv.LabelSpadekL, slope);
    v->addWidget(slope);
    auto* size = new QLabel(Q("wymiar"), box);
    size->setObjectName(Name(pv.LabelWymiar));
    binder_.Follow(pv.LabelWymiar, size);
    v->addWidget(size);
    v->addWidget(Radios(box, pv.RGWymiar, Q("Wymiar"), {Q("średnica"), Q("materiał")}, group25));
    v->addWidget(
        Radios(box, pv.RGShortL, Q("krótki odcinek"), {Q("tylko L="), Q("wymiar / L="), Q("pełny opis")}, group25));
    v->addWidget(Radios(box, pv.RGShortSp, Q("stały spadek"), {Q("wymiar / L="), Q("pełny opis")}, group25));
    v->addWidget(Radios(box, pv.RGShortDn, Q("stały wymiar"), {Q("spadek, L="), Q("pełny opis")}, group25));
    v->addWidget(Box(box, pv.CBL, Q("długość  - L -"), group25));
  }
  {
    auto [box, v] = boxColumn(Q("Obiekty"));
    v->addWidget(Box(box, pv.CBoxObiekt1, Q("Uzbrojenie"), group26));
    v->addWidget(Radios(box, pv.RGOznUzbr, QString(), {Q("Typ, Rodz"), Q("Ozn")}, group26));
    v->addWidget(Box(box, pv.CBoxObiekt2, Q("Armatura"), group26));
    v->addWidget(Radios(box, pv.RGOznArm, QString(), {Q("Typ, Rodz"), Q("Ozn")}, group26));
    v->addWidget(Box(box, pv.CBoxObiekt3, Q("Rury ochronne"), group26));
    v->addWidget(Radios(box, pv.RGOznRury, QString(), {Q("Typ, Rodz"), Q("wg profilu")}, group26));
    v->addWidget(Radios(box, pv.RGKatOpisuRury, Q("Połozenie"), {Q("wzdłuż sieci"), Q("wg opisu węzła")}, group26));
    v->addWidget(Box(box, pv.CBSzerRur, Q("min. szer. 1mm"), group26));
  }
  {
    auto [box, v] = boxColumn(QString());
    v->addWidget(Box(box, pv.CBoxStrzalka, Q("Ozn kierunku"), group26));
    v->addWidget(Box(box, pv.CBOznProf, Q("Ozn profilu"), group26));
    v->addWidget(Box(box, pv.CBoxOdwierty, Q("Odwierty"), group26));
    v->addWidget(Box(box, pv.CBoxWarstwy, Q("Warstwy"), group26));
    v->addWidget(Box(box, pv.CBPrzylacze, Q("W przyłączu jednoodcinkowym:  tylko L ="), group26));
    v->addWidget(Box(box, pv.CBoxTeren, Q("Rzędne dodatkowych punktów terenu"), group26));
    v->addWidget(Box(box, pv.CBoxOpisTeren, Q("z opisem"), group26));
    v->addWidget(Box(box, pv.CBRzednaDna, Q("rzędna dna osadnika"), group26));
    v->addWidget(Box(box, pv.CBKsztaltki, Q("Kształtki - symbol kwadratowy"), group26));
    v->addWidget(Box(box, pv.CBWlacz, Q("rzędne włączeń"), group26));
  }

  auto* buttons = new QHBoxLayout();
  const struct {
    const char* name;
    const char* caption;
    // Pointers to members let one loop connect the three buttons. All the handlers listed must
    // take no arguments.
    void (TSheetViewSwitches::*handler)();
  } actions[] = {
      {"SBDefaultIn", "Przywróć ustwienia domyślne", &TSheetViewSwitches::SBDefaultInClick},
      {"SBDefaultOut", "Zapisz jako domyślne", &TSheetViewSwitches::SBDefaultOutClick},
      {"SBClose", "Zamknij", &TSheetViewSwitches::SBCloseClick},
  };
  for (const auto& a : actions) {
    auto* b = new QPushButton(Q(a.caption), options_);
    b->setObjectName(Q(a.name));
    // The pointer is copied as `h` because the table is local. The call goes through get() because
    // unique_ptr has no ->* operator.
    connect(b, &QPushButton::clicked, this, [this, h = a.handler] { Run([this, h] { (logic_.get()->*h)(); }); });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  outer->addLayout(buttons);
  options_->adjustSize();
  // An explicit hide, so that showing the parent does not bring the panel up with it.
  options_->hide();
}

// Fits the panel into the sheet area `area`, given in the coordinates of the overlay's parent.
// Does nothing on the profile.
void SheetViewPanel::PlaceOptions(const QRect& area) {
  if (!options_) return;
  // The boxes whole when the sheet has room, with the frame, a scroll bar and the buttons' row.
  const QSize content = optionsContent_->sizeHint();
  // Margins of 6 on both sides and 20 for the frame and a scroll bar, 32 in all.
  const int chrome = 6 * 2 + 20;
  // The button is found by the name given in BuildOptions and used without a null test, so that
  // name must stay. The 6 is the gap above the row.
  const int buttons = options_->findChild<QPushButton*>("SBClose")->sizeHint().height() + 6;
  // Content of 700 by 400 in an area of 600 by 500, with buttons 24 high, gives a width of
  // min(732, 598) = 598 and a height of min(400 + 32 + 30, 500) = 462; the boxes then scroll
  // sideways. The 2 taken off the width makes up for the shift from the left edge.
  options_->setGeometry(area.left() + 2, area.top(), std::min(content.width() + chrome, area.width() - 2),
                        std::min(content.height() + chrome + buttons, area.height()));
  ui::qt::RaiseOverSiblings(options_);
}

// Brings the widgets in line with the named control `control`, or with all of them if the name is
// empty. The binder does the bound widgets; the two visibilities below are handled here.
void SheetViewPanel::Sync(std::string_view control) {
  ui::Controls& ui = p_.Controls;
  binder_.Sync(control);
  // "Z przyłączami" shows with the scope "Profil" only.
  if (control.empty() || control == ui_.CBPZ.Name)
    if (auto* family = findChild<QWidget*>(Name(ui_.CBPZ))) family->setVisible(ui.Visible(ui_.CBPZ));
  // The panel's visibility is kept in its named control, so opening or closing it means setting
  // the control, and the widget follows.
  if (options_ && (control.empty() || control == ctl::PlanView.PanelOpcje.Name))
    options_->setVisible(ui.Visible(ctl::PlanView.PanelOpcje));
}

}  // namespace shell::qt
