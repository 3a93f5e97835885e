// The options window on screen ("Ustawienie opcji").
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "shell/ProjectCommands.h"
#include "shell/ConfigWindows.h"
#include "shell/qt/ConfigWindowKinds.h"

namespace shell::qt {

namespace {
// Lays out the two option pages and ties each widget to a control in P().Controls by its
// ControlId. A user's change goes through Changed() to logic_, after which ShowColours() repaints
// the parts whose colours depend on enabled state. In the other direction Refresh() runs the logic
// first, then Sync(), then the colours. The chosen tab is kept as the item index of
// O.PageControl1: Open() reads it, and both the tab handler and BeforeClose() write it. The
// constructor must build both pages before Sync() or ShowColours() runs, since these work on the
// finished widgets.
const auto& O = ctl::FormOpcje;
QString Q(const char* s) { return QString::fromUtf8(s); }
// Shared by ComboBox5, ComboBox1 and ComboBox6, so a change to the order or the texts reaches all
// three.
const QStringList kCorners = {"Prawy górny", "prawy dolny", "Lewy górny", "lewy dolny"};
// Shared by the radio groups RG1212 and RG1211.
const QStringList kZalKat = {"Zał.", "Kąt"};

// Gives the box a QVBoxLayout straight away, which is what Lay() relies on. The name is
// dereferenced, so it must not be null; an empty one leaves the object name unset, and callers
// with an untitled box set it themselves.
QGroupBox* GroupBox(QWidget* parent, const char* title, const char* name = "") {
  auto* g = new QGroupBox(Q(title), parent);
  if (*name) g->setObjectName(name);
  auto* v = new QVBoxLayout(g);
  v->setContentsMargins(3, 2, 3, 2);
  v->setSpacing(2);
  return g;
}
// The cast is unchecked: pass a widget whose layout is a QVBoxLayout, such as one from GroupBox()
// or Stack(). A widget from Row() has a QHBoxLayout and must not come here.
QVBoxLayout* Lay(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }
// Takes over the parent of each widget, so callers can create the parts with a null parent inside
// the braces. The closing stretch takes up the spare width and keeps the parts packed to the left.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> ws) {
  auto* r = new QWidget(parent);
  auto* h = new QHBoxLayout(r);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  for (QWidget* w : ws) {
    w->setParent(r);
    h->addWidget(w);
  }
  h->addStretch();
  return r;
}
// Two labels stacked, so a row with an edit stays narrow.
QWidget* Stack(QWidget* parent, std::initializer_list<QWidget*> ws) {
  auto* r = new QWidget(parent);
  auto* v = new QVBoxLayout(r);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  for (QWidget* w : ws) {
    w->setParent(r);
    v->addWidget(w);
  }
  return r;
}
// The parent may be left null when the label goes into Row() or Stack(), which adopt it.
QLabel* Wrapped(const QString& text, QWidget* parent = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}
}  // namespace

// The pages come first because they create memo_, pktModel_ and the widgets that the later steps
// refer to.
OptionsWindow::OptionsWindow(data::Program& p, QWidget* main)
    : ConfigWindow(p, kGroupOptions, O.Name, O.exists, O.PageControl1, main), logic_(p) {
  auto* v = new QVBoxLayout(contents_);
  v->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(contents_);
  pages_->setObjectName("Pages");
  pages_->setStyleSheet("QTabBar::tab { width: 175px; height: 20px; }");
  pages_->addTab(BuildDrawingPage(), "RYSUNEK");
  pages_->addTab(BuildDescriptionsPage(), "OPISY");
  v->addWidget(pages_);
  // Connected after both addTab() calls on purpose. The first tab added to an empty QTabWidget
  // moves the current index from -1 to 0 and emits currentChanged; with the handler already in
  // place, that would overwrite the remembered page with 0 before Open() could read it.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    data::BusyScope busy(P());
    P().Controls.SetItemIndex(O.PageControl1, page);
  });
  {
    // Visibility is set on the controls, not on the widgets, and before the Sync() below so that
    // it works from the final state.
    data::BusyScope busy(P());
    ui::Controls& ui = P().Controls;
    // The hidden controls keep their bits; they never show.
    for (const ui::ControlId& id : {O.CB1301, O.CB1302}) ui.SetVisible(id, false);
    for (const ui::ControlId& id : O.CB200) ui.SetVisible(id, false);
    ui.SetVisible(O.ComboBox6, false);
  }
  Sync();
}

// The logic goes first because a change may switch other controls on or off, and ShowColours()
// reads their enabled state.
void OptionsWindow::Changed(ui::ControlId id) {
  logic_.Changed(id.Name);
  ShowColours();
}

// Three boxes stand side by side in grid row 0, and the buttons span all three columns in row 1.
// The order of the addWidget() calls within a box is the order on screen.
QWidget* OptionsWindow::BuildDrawingPage() {
  auto* page = new QWidget();
  page->setObjectName("RYSUNEK");
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(4);
  // Makes the change handler for one control. The inner lambda holds its own copy of id and the
  // window pointer, so it stays valid after this helper has gone out of scope.
  auto on = [this](ui::ControlId id) { return [this, id] { Changed(id); }; };

  QGroupBox* net = GroupBox(page, "Sieć");
  QVBoxLayout* n = Lay(net);
  n->addWidget(Box(net, O.CB1201, Q("Oś kanału / rurociągu"), on(O.CB1201)));
  n->addWidget(Box(net, O.CB1206, Q("Schemat sieci:"), on(O.CB1206)));
  n->addWidget(Radios(net, O.RG1207, "", {Q("pod profilem"), Q("nad profilem")}, on(O.RG1207), false));
  n->addWidget(Box(net, O.CB1308, Q("Łańcuch wymiarowy"), on(O.CB1308)));
  // The edit and the labels have no parent yet; Row() and Stack() adopt them.
  n->addWidget(Row(net, {Edit(nullptr, O.Edit18, 50, on(O.Edit18)), new QLabel("[cm]"),
                         Stack(nullptr, {new QLabel(Q("( -  ) pod ramką")), new QLabel(Q("( + ) nad tabelą"))})}));
  n->addWidget(Box(net, O.CB1309, Q("Załom"), on(O.CB1309)));
  n->addWidget(Box(net, O.CB1210, Q("Oś studni i zbiorników"), on(O.CB1210)));
  n->addWidget(Box(net, O.CB1212, Q("Współrzędne X,Y"), on(O.CB1212)));
  // A Row() around a single group keeps it at its natural width, since the row's stretch takes the
  // rest.
  n->addWidget(Row(net, {Radios(nullptr, O.RGDec, Q("Precyzja"), {"2", "3", "4"}, on(O.RGDec), false)}));
  // The box has no title, so the object name is set separately to make it findable.
  QGroupBox* nodes = GroupBox(net, "");
  nodes->setObjectName("FrameNodes");
  Lay(nodes)->addWidget(Box(nodes, O.CB1202, Q("Oznaczenie węzłów:"), on(O.CB1202)));
  Lay(nodes)->addWidget(Radios(nodes, O.RG1203, "", {Q("nad węzłem"), Q("w odnośniku")}, on(O.RG1203), false));
  Lay(nodes)->addWidget(Row(nodes, {Edit(nullptr, O.Edit12, 50, on(O.Edit12)), Label(nullptr, O.Label12Unit, "[cm]"),
                                    Stack(nullptr, {Label(nullptr, O.Label12Below, Q("( -  ) pod ramką")),
                                                    Label(nullptr, O.Label12Above, Q("( + ) nad tabelą"))})}));
  n->addWidget(nodes);
  n->addWidget(Box(net, O.CB1306, Q("Studnie bez fundamentów"), on(O.CB1306)));
  n->addWidget(Box(net, O.CB1905, Q("Odnośnik przy fundamencie studni"), on(O.CB1905)));
  n->addWidget(Combo(net, O.ComboBox5, kCorners, on(O.ComboBox5)));
  n->addStretch();
  grid->addWidget(net, 0, 0);

  QGroupBox* objects = GroupBox(page, "Obiekty");
  QVBoxLayout* o = Lay(objects);
  QGroupBox* extra = GroupBox(objects, "Odnośnik dodatkowych punktów terenu");
  Lay(extra)->addWidget(Box(extra, O.CB1701, Q("Teren projektowany"), on(O.CB1701)));
  Lay(extra)->addWidget(Box(extra, O.CB1702, Q("Teren istniejący"), on(O.CB1702)));
  Lay(extra)->addWidget(Combo(extra, O.ComboBox1, kCorners, on(O.ComboBox1)));
  o->addWidget(extra);
  o->addWidget(Box(objects, O.CB1304, Q("Poziomowanie dróg i chodników"), on(O.CB1304)));
  // Kept in a member because ShowColours() recolours it according to the enabled state of O.Memo1.
  memo_ = new QLabel(Q("Modyfikacja ukształtowania terenu \njest działaniem wyłącznie \nrysunkowym.\n"
                       "Wszystkie rzędne i zagłębienia w \ntabeli dotyczą wartości określonych \nw trasie."),
                     objects);
  memo_->setObjectName("Memo1");
  // A label does not paint its own background by default; without this the Window colour set in
  // ShowColours() would not show.
  memo_->setAutoFillBackground(true);
  memo_->setFrameShape(QFrame::Box);
  o->addWidget(memo_);
  o->addWidget(Box(objects, O.CB1305, Q("Zaznaczenie osi uzbrojenia"), on(O.CB1305)));
  o->addWidget(Box(objects, O.CB1303, Q("Skrzyżowania półautomatyczne"), on(O.CB1303)));
  o->addWidget(new QLabel(Q("(procedura z wersji 2.0 i 3.0)"), objects));
  o->addWidget(Box(objects, O.CB1307, Q("Zmiana symbolu hydrantu"), on(O.CB1307)));
  // This box and the next are built like the others, but the constructor makes their controls
  // invisible.
  o->addWidget(Box(objects, O.CB1301, Q("Graficzne oznaczenie TP"), on(O.CB1301)));
  o->addWidget(Box(objects, O.CB1302, Q("Graficzne oznaczenie TI"), on(O.CB1302)));
  o->addStretch();
  grid->addWidget(objects, 0, 1);

  QGroupBox* frame = GroupBox(page, "Ramka rysunkowa");
  auto* fg = new QGridLayout();
  const char* captions[] = {"Wysokość", "Wewnętrzny margines", "Dodatkowy lewy margines", "Odległość rysunku (od lewej)",
                            "Odległość rysunku (od dołu)", "Miejsce na tabelkę", "Szerokość arkusza"};
  // Captions and edits are paired by position: row 0 puts "Wysokość" beside EditR[0], row 6 puts
  // "Szerokość arkusza" beside EditR[6]. A new caption needs its edit at the same index and a
  // higher loop limit.
  for (int r = 0; r < 7; ++r) {
    fg->addWidget(Wrapped(Q(captions[r]), frame), r, 0);
    fg->addWidget(Edit(frame, O.EditR[size_t(r)], 45, on(O.EditR[size_t(r)])), r, 1);
    fg->addWidget(new QLabel("[cm]", frame), r, 2);
  }
  Lay(frame)->addLayout(fg);
  // A check box does not wrap: its long caption is broken by hand to keep the column narrow.
  Lay(frame)->addWidget(Box(frame, O.CBRamka10, Q("Długość ramki wielokrotnością\narkusza"), on(O.CBRamka10)));
  Lay(frame)->addWidget(Wrapped(Q("(pomniejszonego o lewy margines)"), frame));
  // The grid is created with frame as parent, then moved into the row's widget by Row().
  auto* pktRow = Row(frame, {TitleBlockGrid(frame), Wrapped(Q("- nazwa tabelki zakładowej"))});
  Lay(frame)->addWidget(pktRow);
  Lay(frame)->addStretch();
  grid->addWidget(frame, 0, 2);

  // The first argument of TransferDefaults() is the page, 0 here and 1 on the descriptions page,
  // in tab order. The call with true is followed by ShowColours(), so that the colours match the
  // controls afterwards.
  grid->addWidget(FootButtons(page, "SpeedButton1", "SBClose1", "SpeedButton2",
                              [this] { logic_.TransferDefaults(0, true); ShowColours(); },
                              [this] { logic_.TransferDefaults(0, false); }),
                  1, 0, 1, 3);
  return page;
}

// The company title block's name: one row over the current project, typed in place as one edit
// of the project row; the arrows never take it to another project.
qtgrid::CursorGridView* OptionsWindow::TitleBlockGrid(QWidget* parent) {
  // The editor takes a longer name too, so that the commit refuses it with a box rather than the
  // editor cutting it short unseen (a cut name looks for another drawing).
  ui::GridColumn pkt{.field = data::field::Pkt, .fieldName = "Pkt", .width = 110};
  // The model is a child of the window, not of the grid, and shows the single column pkt of the
  // Projekty cursor.
  pktModel_ = new qtgrid::CursorTableModel(P().DM->Projekty, {pkt}, &P().Session, this);
  pktModel_->PostAtOnce = true;
  // The typed text goes to CommitProjectCell() together with the field, so the project row is
  // written in one place.
  pktModel_->CommitCell = [this](int field, const std::string& text) { CommitProjectCell(P(), field, text); };
  // One row that is always the current one: drawn as an edit box, not as a selection.
  auto* grid = new qtgrid::CursorGridView(
      *pktModel_, {0},
      [](const ui::GridRow&, int, const ui::CellState&, ui::CellLook& look) {
        look.background = ui::RgbOf(255, 255, 255);
        look.textColour = ui::RgbOf(0, 0, 0);
      },
      parent);
  grid->setObjectName("DBGridPkt");
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Typing a character starts the editor at once, as in an ordinary edit box, without a double
  // click first.
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  // Sized to exactly one cell plus the frame on both sides: with a frame width of 1 the grid is
  // 110 + 2 = 112 pixels wide. The hidden vertical header still supplies the row height. Both
  // scroll bars are off, as there is no room for them.
  grid->setFixedSize(pkt.width + 2 * grid->frameWidth(),
                     grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
  // Up and Down are told apart for DBGridPktKeyDown(); any other key, Tab for example, arrives
  // there as K::Other.
  grid->KeyHandler = [](QKeyEvent& e) {
    using K = TFormOpcje::TPktGridKey;
    TFormOpcje::DBGridPktKeyDown(e.key() == Qt::Key_Up ? K::Up : e.key() == Qt::Key_Down ? K::Down : K::Other);
    return false;
  };
  return grid;
}

// The grid has two columns. Row 0 holds the marks and the default layout, row 1 the vertical
// descriptions and the capitals, and row 3 the buttons across both columns. Row 2 is there only to
// absorb spare height.
QWidget* OptionsWindow::BuildDescriptionsPage() {
  auto* page = new QWidget();
  page->setObjectName("OPISY");
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  auto on = [this](ui::ControlId id) { return [this, id] { Changed(id); }; };

  QGroupBox* marks = GroupBox(page, "Zaznaczenie załamań i włączeń  ( do 4 w jednym punkcie )");
  QVBoxLayout* m = Lay(marks);
  m->addWidget(Box(marks, O.CB1204, Q("Schemat"), on(O.CB1204)));
  m->addWidget(Radios(marks, O.RG1205, "", {Q("pod węzłem"), Q("nad węzłem")}, on(O.RG1205), false));
  // Wrapped in Row() so that the group does not stretch across the box.
  m->addWidget(Row(marks, {Radios(nullptr, O.RG1213, "", {Q("Lokalny"), Q("Rzeczywisty")}, on(O.RG1213), false)}));
  m->addWidget(Row(marks, {Box(nullptr, O.CB1214, Q("z opisem kątów"), on(O.CB1214)),
                           Radios(nullptr, O.RG1212, "", kZalKat, on(O.RG1212), false)}));
  m->addWidget(Row(marks, {Box(nullptr, O.CB1208, Q("Opis tekstowy:"), on(O.CB1208)),
                           Radios(nullptr, O.RG1211, "", kZalKat, on(O.RG1211), false)}));
  m->addWidget(Radios(marks, O.RG1209, "", {Q("dołączony do opisu PZ"), Q("osobny opis na linii PZ")}, on(O.RG1209)));
  // The two labels are created without a text here, unlike those beside Edit12, which get theirs
  // in the call.
  m->addWidget(Row(marks, {new QLabel(Q("położenie")), Edit(nullptr, O.Edit13, 50, on(O.Edit13)), new QLabel("[cm]"),
                           Stack(nullptr, {Label(nullptr, O.Label13Plus), Label(nullptr, O.Label13Minus)})}));
  m->addWidget(Box(marks, O.CB1215, Q("Zaokrąglenie wartości kąta"), on(O.CB1215)));
  m->addWidget(Box(marks, O.CB1216, Q("Wymiar odcinka zamiast nr kąta"), on(O.CB1216)));
  grid->addWidget(marks, 0, 0);

  QGroupBox* layout = GroupBox(page, "");
  layout->setObjectName("LayoutBox");
  Lay(layout)->addWidget(Wrapped(Q("Domyślne ułożenie odnośników i tekstów z tabeli OBIEKTY"), layout));
  Lay(layout)->addWidget(Row(layout, {Radios(nullptr, O.RG2201, Q("Odnośniki"), {Q("Poziome"), Q("Pionowe")}, on(O.RG2201)),
                                      Radios(nullptr, O.RG2202, Q("Teksty"), {Q("Poziome"), Q("Pionowe")}, on(O.RG2202)),
                                      Radios(nullptr, O.RG2203, Q("Kierunek"), {Q("w górę"), Q("w dół")}, on(O.RG2203))}));
  // The whole box is hidden explicitly, so it stays hidden when the page is shown and takes no
  // space in the layout. Its check boxes and combo are still created, and the constructor makes
  // their controls invisible as well.
  QGroupBox* level = GroupBox(layout, "Odnośnik z rzędną");
  level->setObjectName("BoxOdnosnik");
  level->hide();
  const char* levelCaptions[] = {"Kanalizacja *", "Wodociąg *", "Sieć cieplna *", "Gazociąg *", "Kabel *",
                                 "Uzbr. nadziemne *", "Skrzyżowania *"};
  // CB200[i] takes levelCaptions[i], so both must keep the same order and hold at least seven
  // entries.
  for (int i = 0; i < 7; ++i) Lay(level)->addWidget(Box(level, O.CB200[size_t(i)], Q(levelCaptions[i]), on(O.CB200[size_t(i)])));
  Lay(level)->addWidget(Combo(level, O.ComboBox6, kCorners, on(O.ComboBox6)));
  Lay(layout)->addWidget(level);
  Lay(layout)->addStretch();
  grid->addWidget(layout, 0, 1);

  QGroupBox* vertical = GroupBox(page, "Położenie opisów pionowych nad tabelą");
  QVBoxLayout* vv = Lay(vertical);
  vv->addWidget(new QLabel(Q("Automatycznie:"), vertical));
  vv->addWidget(Box(vertical, O.CB2301, Q("przesunięcie poziome"), on(O.CB2301)));
  vv->addWidget(Box(vertical, O.CB2302, Q("przesunięcie opisu za linię"), on(O.CB2302)));
  vv->addWidget(Row(vertical, {new QLabel(Q("Dodatkowo:")),
                               Box(nullptr, O.CB2303, Q("przesunięcie opisu węzła w górę"), on(O.CB2303))}));
  // Second line of the caption of CB2303 above. A check box does not wrap, so the rest is a label,
  // indented by 24 pixels to sit under the text.
  auto* continued = new QLabel(Q("bez przesunięcia poziomego"), vertical);
  continued->setContentsMargins(24, 0, 0, 0);
  vv->addWidget(continued);
  vv->addWidget(Row(vertical, {new QLabel(Q("Opisy nad terenem:")), Edit(nullptr, O.Edit23, 50, on(O.Edit23))}));
  vv->addWidget(Wrapped(Q("(- ) pod ramką, (+) nad terenem,  (0) przy obiekcie"), vertical));
  auto* note = new QLabel(Q("(Dopuszczalne tylko dla krótkich opisów lub przy obniżonym poziomie porównawczym i "
                            "zwiększonej wysokości ramki rysunkowej)"),
                          vertical);
  note->setWordWrap(true);
  vv->addWidget(note);
  QGroupBox* vObjects = GroupBox(vertical, "Obiekty");
  // These three controls have separate names rather than an array, so each is paired with its
  // caption here. The handler copies id and does not depend on the temporary list.
  for (const auto& [id, caption] : {std::pair{O.CB2408, "Węzły"}, std::pair{O.CB2409, "Armatura"},
                                    std::pair{O.CB2410, "Włączenia"}})
    Lay(vObjects)->addWidget(Box(vObjects, id, Q(caption), on(id)));
  QGroupBox* vUtilities = GroupBox(vertical, "Uzbrojenie");
  // In the order of CB240: index 0 is "Kanalizacja", index 6 "Skrzyżowania".
  const char* utilities[] = {"Kanalizacja", "Wodociągi", "Sieć cieplna", "Gazociągi", "Kable, przewody",
                             "Uzbr. nadziemne", "Skrzyżowania"};
  for (int i = 0; i < 7; ++i)
    Lay(vUtilities)->addWidget(Box(vUtilities, O.CB240[size_t(i)], Q(utilities[i]), on(O.CB240[size_t(i)])));
  vv->addWidget(Row(vertical, {vObjects, vUtilities}));
  // Spans rows 1 and 2, so this tall box can reach below the capitals box, which takes row 1
  // alone.
  grid->addWidget(vertical, 1, 0, 2, 1);

  QGroupBox* capitals = GroupBox(page, "Wielkie litery");
  QGroupBox* cObjects = GroupBox(capitals, "Obiekty");
  // In the order of CB270. The asterisk refers to the note at the foot of the box, so a caption
  // should carry it only if the note applies.
  const char* objectCaps[] = {"Węzły *", "Armatura *", "Włączenia *", "Odcinki *", "Elementy *", "Bloki *", "Wykopy *"};
  for (int i = 0; i < 7; ++i)
    Lay(cObjects)->addWidget(Box(cObjects, O.CB270[size_t(i)], Q(objectCaps[i]), on(O.CB270[size_t(i)])));
  QGroupBox* cUtilities = GroupBox(capitals, "Uzbrojenie");
  // In the order of CB280; the last caption has no asterisk, unlike the other six.
  const char* utilityCaps[] = {"Kanalizacja *", "Wodociągi *", "Sieć cieplna *", "Gazociągi *", "Kable, przewody *",
                               "Uzbr. nadziemne *", "Skrzyżowania"};
  for (int i = 0; i < 7; ++i)
    Lay(cUtilities)->addWidget(Box(cUtilities, O.CB280[size_t(i)], Q(utilityCaps[i]), on(O.CB280[size_t(i)])));
  Lay(capitals)->addWidget(Row(capitals, {cObjects, cUtilities}));
  auto* star = new QLabel(Q("*  Po zmianie tej wartości wykonywane jest przeliczenie całego projektu"), capitals);
  star->setWordWrap(true);
  Lay(capitals)->addWidget(star);
  Lay(capitals)->addStretch();
  // Two columns: the page is as wide as the window.
  grid->addWidget(capitals, 1, 1);
  // Row 2 is the only row with a stretch, so extra window height goes there and does not pull the
  // upper boxes apart.
  grid->setRowStretch(2, 1);

  // Page 1 of the defaults, with the same pair of callbacks as on the drawing page.
  grid->addWidget(FootButtons(page, "SpeedButton5", "SBClose2", "SpeedButton6",
                              [this] { logic_.TransferDefaults(1, true); ShowColours(); },
                              [this] { logic_.TransferDefaults(1, false); }),
                  3, 0, 1, 2);
  return page;
}

// Does nothing once the window is closing. Otherwise it sets by hand the colours that mark a
// control as enabled or disabled, for the memo label and for Edit12 and Edit18.
void OptionsWindow::ShowColours() {
  if (Closing()) return;
  ui::Controls& ui = P().Controls;
  const bool memo = ui.Enabled(O.Memo1);
  QPalette pal = memo_->palette();
  // Enabled, the memo looks like a tooltip with black text; disabled, it turns light grey (192)
  // with darker grey text (128). The tooltip colour comes from the window's palette, the rest of
  // pal from the label's own.
  pal.setColor(QPalette::Window, memo ? palette().color(QPalette::ToolTipBase) : QColor(192, 192, 192));
  pal.setColor(QPalette::WindowText, memo ? Qt::black : QColor(128, 128, 128));
  memo_->setPalette(pal);
  // The edits are looked up by object name, which must equal the control's name. One that is not
  // found is skipped.
  for (const ui::ControlId& id : {O.Edit12, O.Edit18})
    if (auto* e = Find<QLineEdit*>(QString::fromUtf8(id.Name.data(), int(id.Name.size()))))
      e->setStyleSheet(ui.Enabled(id) ? "background: white;" : "background: silver;");
}

// The stored index is clamped to the two tabs, so -1 opens page 0 and 5 opens page 1. The tab is
// chosen before the contents are shown, so the window does not appear on the wrong page. The timer
// has this window as its context and is dropped if the window is destroyed first.
void OptionsWindow::Open(const std::string& caption) {
  pages_->setCurrentIndex(std::clamp(P().Controls.ItemIndex(O.PageControl1), 0, 1));
  ShowContents(caption);
  // The controls are filled just after the window shows.
  QTimer::singleShot(10, this, [this] { Refresh(); });
}

// Checks Closing() because the delayed call from Open() can arrive when the window is already on
// its way out. The logic must run before Sync(), or the widgets would be brought in line with the
// old values.
void OptionsWindow::Refresh() {
  if (Closing()) return;
  logic_.Refresh();
  Sync();
  ShowColours();
}

// The tab handler stores changes of page, but not a page that was merely kept. If the stored index
// was -1 and tab 0 was already current, Open() causes no signal, and it is this call that replaces
// -1 with 0.
void OptionsWindow::BeforeClose() {
  data::BusyScope busy(P());
  P().Controls.SetItemIndex(O.PageControl1, pages_->currentIndex());
}

}  // namespace shell::qt
