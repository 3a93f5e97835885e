/*
 * Builds the text-configuration window and keeps it as a picture of form_, which holds the state.
 * Clicks reach form_, mostly through Run, which reports errors and ends in Sync; Sync copies the
 * form's state into the widgets and rebuilds the grids when their tab or mode has changed. The
 * flag syncing_ stops one refill from starting another. The form calls back through its Links,
 * filled in the constructor, and views, models and form must be destroyed in that order.
 * InstallTextConfigWindow ties the window's opening, raising and closing to one main-window
 * command.
 */
#include "shell/qt/TextConfigWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>
#include <string>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/text/PolishOrder.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainCommands.h"
#include "shell/qt/MainWindow.h"
#include "sheets/qt/ObjectTypeMenus.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "statements/qt/EarthworksWindow.h"
#include "statements/qt/MaterialBalanceWindow.h"
#include "statements/qt/NodeListWindow.h"
#include "statements/qt/WellElementsWindow.h"
#include "view/qt/SheetPane.h"
#include "sheets/qt/DescriptionsWindow.h"

namespace shell::qt {

namespace {

// The length comes from the view, so the text need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Pads to six hex digits with zeros: 0x008080 becomes "#008080". Without the padding it would be
// "#8080", which is not that colour.
QString Css(ui::Rgb c) { return QString("#%1").arg(c, 6, 16, QChar('0')); }

// The fixed cells' colours of the four grids: teal, olive, maroon, maroon with yellow titles.
struct GridLook {
  // Background and text colour of the header cells, as 0xRRGGBB.
  ui::Rgb Fixed, Title;
};
// The grey after the switch answers only for a value that matches none of the four cases.
GridLook LookOf(TextGrid g) {
  switch (g) {
    case TextGrid::Dictionary: return {0x008080, 0xffffff};
    case TextGrid::Objects: return {0x808000, 0xffffff};
    case TextGrid::Pipes: return {0x800000, 0xffffff};
    case TextGrid::Wells: return {0x800000, 0xffff00};
  }
  return {0x808080, 0};
}

// The field is named from its number: 9 gives "N9". A column is tied to the table by that name, so
// the number must be a field the cursor has.
ui::GridColumn Column(int n, const char* title, int width, bool readOnly) {
  ui::GridColumn c;
  c.fieldName = "N" + std::to_string(n);
  c.title = title;
  c.width = width;
  c.readOnly = readOnly;
  return c;
}

// The columns depend on the tab's grid kind, not on the tab itself, except that object grids take
// their five titles from the tab's layout. The readOnly flag goes into every column alike, and
// setRows matters only for wells.
std::vector<ui::GridColumn> ColumnsOf(int tab, bool setRows, bool readOnly) {
  const TTextTabLayout& t = TextTabLayout(tab);
  std::vector<ui::GridColumn> out;
  switch (t.Grid) {
    case TextGrid::Dictionary:
      out = {Column(9, "Identyfikator", 150, readOnly), Column(39, "Znaczenie", 300, readOnly),
             Column(40, "Tłumaczenie", 300, readOnly)};
      break;
    case TextGrid::Objects:
      out = {Column(9, t.Titles[0], 130, readOnly), Column(27, t.Titles[1], 80, readOnly),
             Column(28, t.Titles[2], 80, readOnly), Column(34, t.Titles[3], 90, readOnly),
             Column(39, t.Titles[4], 330, readOnly)};
      break;
    case TextGrid::Pipes:
      out = {Column(9, "Wymiar", 90, readOnly), Column(27, "Dz", 60, readOnly), Column(28, "gr", 60, readOnly),
             Column(29, "Izolacja", 70, readOnly), Column(39, "Opis", 479, readOnly)};
      break;
    case TextGrid::Wells:
      out = {Column(9, "Wymiar", 80, readOnly),     Column(27, "Właz", 60, readOnly),
             Column(28, "PP", 55, readOnly),        Column(29, "P. odc.", 60, readOnly),
             Column(30, "Kr. komin", 70, readOnly), Column(32, "Kr. komora", 75, readOnly),
             Column(33, "Fund. 1", 65, readOnly),   Column(34, "Fund. 2", 65, readOnly),
             Column(35, "Pods.", 55, readOnly)};
      // The catalogue's depth lives in project rows only.
      if (!setRows) {
        ui::GridColumn depth = Column(36, "Głębokość", 90, readOnly);
        depth.alignment = tables::Field::Align::Center;
        out.push_back(depth);
      }
      break;
  }
  return out;
}

// The numbers 0 to n - 1, which show every model column in its own order; for 3 it gives 0, 1, 2.
std::vector<int> AllColumns(size_t n) {
  std::vector<int> v;
  for (size_t i = 0; i < n; ++i) v.push_back(static_cast<int>(i));
  return v;
}

}  // namespace

// Qt::Window makes this a window of its own even though it has a parent. The constructor lays out
// empty controls and connects them; the grids and the values come later, with the first Sync.
TextConfigWindow::TextConfigWindow(data::Program& program, TTextConfigLinks links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      p_(program),
      // Only the labels the data modules write follow the registry; the rest shows the form.
      binder_(program.Controls, this, {.Enabled = false}),
      form_(std::make_unique<TFormTxt>(program)) {
  setObjectName("FormTxt");
  // Closing destroys the object, so whoever keeps a pointer to it must notice that;
  // InstallTextConfigWindow holds a QPointer for this reason.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("programWindow", true);
  // The caller's links go in first and the window's own hooks after them; the other way round the
  // move would wipe the hooks.
  form_->Links = std::move(links);
  form_->Links.Changed = [this] { Sync(); };
  // Reads grid_ at the moment of the call, since RebuildGrid replaces the view and can leave none.
  form_->Links.FocusGrid = [this] {
    if (grid_) grid_->setFocus(Qt::OtherFocusReason);
  };
  form_->Links.Close = [this] { close(); };
  // Steps through the rows as displayed, which in the dictionary is alphabetical and not the
  // table's order. TableRowAt turns the display row into a table row; a step above the first row
  // or past the last moves nothing.
  form_->Links.StepShownRow = [this](bool down) {
    if (!model_) return;
    tables::Cursor& c = model_->Cursor();
    const int row = model_->CurrentRow() + (down ? 1 : -1);
    const size_t t = model_->TableRowAt(row);
    if (row >= 0 && t != qtgrid::CursorTableModel::npos) c.GotoRowIndex(t);
  };
  form_->Links.PopupPicker = [this](sheets::TypeFamily family) {
    // The picker's item writes the row in its own handler; the menu says whether one was chosen.
    QMenu* menu = sheets::qt::BuildObjectTypeMenu(family, this);
    // Blocks until the menu closes and gives null when it was dismissed. The point is in window
    // coordinates, so it is mapped to the screen first.
    QAction* chosen = menu->exec(mapToGlobal(QPoint(120, 40)));
    // Left to the event loop, so the menu is not destroyed while the chosen item's work may still
    // be on the stack.
    menu->deleteLater();
    return chosen != nullptr;
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The page keeps a height of at least 440, so a shorter window scrolls it instead of squeezing
  // the controls.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  page->setMinimumHeight(440);
  scroll->setWidget(page);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(4, 4, 4, 4);

  tabs_ = new QTabBar(page);
  tabs_->setObjectName("TabControl1");
  // Tabs are added in layout order, so a tab's position is also its index for TextTabLayout and
  // TabChange.
  for (int t = 0; t < kTextTabCount; ++t) tabs_->addTab(Q(TextTabLayout(t).Caption));
  tabs_->setExpanding(false);
  v->addWidget(tabs_);
  info_ = new QLabel(page);
  info_->setObjectName("LabelInfo");
  QFont bold = info_->font();
  bold.setBold(true);
  info_->setFont(bold);
  v->addWidget(info_);

  auto* body = new QHBoxLayout();
  v->addLayout(body, 1);

  // Left: the default-set switch, the library buttons and the collapse button.
  auto* left = new QWidget(page);
  left->setFixedWidth(165);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  zestaw_ = new QCheckBox("Zestawy domyślne", left);
  zestaw_->setObjectName("CBZestaw");
  lv->addWidget(zestaw_);
  editPanel_ = new QGroupBox(left);
  editPanel_->setObjectName("PanelEdycja");
  auto* ev = new QVBoxLayout(editPanel_);
  const char* names[3] = {"SBUzbrojenie", "SBArmatura", "SBElementy"};
  const char* captions[3] = {"&Uzbrojenie", "&Armatura", "&Elementy"};
  const char* panels[3] = {"PanelUzbrojenie", "PanelArmatura", "PanelElementy"};
  const sheets::TypeFamily families[3] = {sheets::TypeFamily::Utility, sheets::TypeFamily::Node,
                                          sheets::TypeFamily::Element};
  // The arrays run in parallel, and Sync uses the same index for t.LibraryButtons; reorder them
  // only together.
  for (int i = 0; i < 3; ++i) {
    library_[i] = new QPushButton(captions[i], editPanel_);
    library_[i]->setObjectName(names[i]);
    ev->addWidget(library_[i]);
    // The thin panel under a button acts as the button.
    auto* thin = new QPushButton(editPanel_);
    thin->setObjectName(panels[i]);
    thin->setFixedHeight(5);
    thin->setFocusPolicy(Qt::NoFocus);
    libraryPanels_[i] = thin;
    ev->addWidget(thin);
    // A copy for the handlers, which run long after the loop and its array are gone.
    const sheets::TypeFamily f = families[i];
    for (QPushButton* b : {library_[i], thin})
      connect(b, &QPushButton::clicked, this, [this, f] { Run([this, f] { form_->LibraryClick(f); }); });
  }
  auto* rgDodaj = new QGroupBox(editPanel_);
  rgDodaj->setObjectName("RGDodaj");
  auto* rv = new QVBoxLayout(rgDodaj);
  pickMode_ = new QButtonGroup(this);
  const char* pickItems[2] = {"dodaj", "zastąp"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(pickItems[i], rgDodaj);
    b->setObjectName(QString("RGDodaj%1").arg(i));
    // The id equals the PickMode value, 0 for "dodaj" and 1 for "zastąp"; Sync finds the button
    // again by that id.
    pickMode_->addButton(b, i);
    rv->addWidget(b);
  }
  ev->addWidget(rgDodaj);
  lv->addWidget(editPanel_);
  lv->addStretch(1);
  top_ = new QPushButton("Zwiń", left);
  top_->setObjectName("SBTop");
  top_->setToolTip("<F11>");
  lv->addWidget(top_);
  body->addWidget(left);

  // Centre: the heading of the catalogues, the tab's grid and the dictionary switches.
  auto* centre = new QWidget(page);
  auto* cv = new QVBoxLayout(centre);
  cv->setContentsMargins(0, 0, 0, 0);
  auto* headRow = new QHBoxLayout();
  heading_ = new QLabel(centre);
  heading_->setObjectName("LabelKatalog");
  heading_->setFont(bold);
  headRow->addWidget(heading_);
  sizeLabels_ = new QWidget(centre);
  auto* sl = new QHBoxLayout(sizeLabels_);
  sl->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) sl->addWidget(new QLabel("[mm]", sizeLabels_));
  headRow->addWidget(sizeLabels_);
  headRow->addStretch(1);
  cv->addLayout(headRow);
  // Left empty here: RebuildGrid puts the tab's grid into it.
  gridBox_ = new QVBoxLayout();
  cv->addLayout(gridBox_, 1);

  dictionary_ = new QGroupBox(centre);
  dictionary_->setObjectName("GBoxUserSlownik");
  auto* dv = new QHBoxLayout(dictionary_);
  cb2506_ = new QCheckBox("Słownik zaawansowany", dictionary_);
  cb2506_->setObjectName("CB2506");
  dv->addWidget(cb2506_);
  rg2502_ = new QGroupBox("Metoda", dictionary_);
  rg2502_->setObjectName("RG2502");
  auto* mv = new QVBoxLayout(rg2502_);
  method_ = new QButtonGroup(this);
  const char* methods[2] = {"znaczenie", "tłumaczenie"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(methods[i], rg2502_);
    b->setObjectName(QString("RG2502%1").arg(i));
    // The id is the dictionary method itself, read back through checkedId in OptionClicked.
    method_->addButton(b, i);
    mv->addWidget(b);
  }
  dv->addWidget(rg2502_);
  auto* extraBox = new QVBoxLayout();
  cb2505_ = new QCheckBox("Dodatkowe zastąpienie", dictionary_);
  cb2505_->setObjectName("CB2505");
  wordsLabel_ = new QLabel("poszczególnych słów opisu", dictionary_);
  extraBox->addWidget(cb2505_);
  extraBox->addWidget(wordsLabel_);
  dv->addLayout(extraBox);
  opisy_ = new QGroupBox(dictionary_);
  opisy_->setObjectName("GBoxOpisy");
  auto* ov = new QVBoxLayout(opisy_);
  cb2503_ = new QCheckBox("opis podstawowy (Opis, Opis1)", opisy_);
  cb2503_->setObjectName("CB2503");
  cb2504_ = new QCheckBox("opis dodatkowy (Opis2)", opisy_);
  cb2504_->setObjectName("CB2504");
  ov->addWidget(cb2503_);
  ov->addWidget(cb2504_);
  dv->addWidget(opisy_);
  cv->addWidget(dictionary_);
  body->addWidget(centre, 1);

  // Right: the transfer panel, shown in default-set mode.
  transfer_ = new QGroupBox(page);
  transfer_->setObjectName("GBPanel");
  transfer_->setFixedWidth(230);
  transfer_->setStyleSheet("QGroupBox#GBPanel { background: #c0c0c0; }");
  auto* tv = new QVBoxLayout(transfer_);
  // Place for the list of sets, which RebuildSetList adds once the cursor is active.
  setListBox_ = new QVBoxLayout();
  tv->addLayout(setListBox_, 1);
  tv->addWidget(new QLabel("Przepisanie danych", transfer_));
  // Builds a titleless box of radio buttons and stores the new group in the member passed by
  // reference. Ids count from 0 in list order, and object names follow them: RGStrona0, RGStrona1.
  // Sync selects a button by the same number, so the order of the items is part of their meaning.
  auto radio = [&](const char* name, QButtonGroup*& group, std::initializer_list<const char*> items) {
    auto* box = new QGroupBox(transfer_);
    box->setObjectName(name);
    auto* bv = new QVBoxLayout(box);
    group = new QButtonGroup(this);
    int i = 0;
    for (const char* item : items) {
      auto* b = new QRadioButton(item, box);
      b->setObjectName(QString("%1%2").arg(name).arg(i));
      group->addButton(b, i++);
      bv->addWidget(b);
    }
    tv->addWidget(box);
  };
  radio("RGStrona", strona_, {"z zestawu do projektu", "z projektu do zestawu"});
  radio("RGZakres", zakres_, {"wiersz", "całość"});
  auto* buttons = new QHBoxLayout();
  add_ = new QPushButton("Dodaj ", transfer_);
  add_->setObjectName("BDodaj1");
  replace_ = new QPushButton("Zastąp", transfer_);
  replace_->setObjectName("BPrzypisz1");
  buttons->addWidget(add_);
  buttons->addWidget(replace_);
  tv->addLayout(buttons);
  auto* receiver = new QHBoxLayout();
  odb_ = new QLabel(transfer_);
  odb_->setObjectName("LabelOdb");
  odbiorca_ = new QLabel(transfer_);
  odbiorca_->setObjectName("LabelOdbiorca");
  odbiorca_->setFont(bold);
  receiver->addWidget(odb_);
  receiver->addWidget(odbiorca_, 1);
  tv->addLayout(receiver);
  body->addWidget(transfer_);

  // The user's clicks only: a window that fills its controls fires none of these.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int t) {
    if (t >= 0) Run([this, t] { form_->TabChange(t); });
  });
  connect(zestaw_, &QCheckBox::clicked, this, [this](bool on) { Run([this, on] { form_->CBZestawClick(on); }); });
  connect(strona_, &QButtonGroup::idClicked, this, [this](int i) { Run([this, i] { form_->RGStronaClick(i); }); });
  // Only records the choice; the button already shows it, so neither Run nor a Sync is needed.
  // PickMode below works the same way.
  connect(zakres_, &QButtonGroup::idClicked, this, [this](int i) { form_->Scope = i; });
  connect(pickMode_, &QButtonGroup::idClicked, this, [this](int i) { form_->PickMode = i; });
  connect(add_, &QPushButton::clicked, this, [this] { Run([this] { form_->AddClick(); }); });
  connect(replace_, &QPushButton::clicked, this, [this] { Run([this] { form_->ReplaceClick(); }); });
  connect(top_, &QPushButton::clicked, this, [this] { form_->SBTopClick(); });
  for (QCheckBox* b : {cb2503_, cb2504_, cb2506_})
    connect(b, &QCheckBox::clicked, this, [this] { OptionClicked(false); });
  connect(method_, &QButtonGroup::idClicked, this, [this] { OptionClicked(false); });
  // The only switch that passes true, which lets the form tell it from the other dictionary
  // options.
  connect(cb2505_, &QCheckBox::clicked, this, [this] { OptionClicked(true); });

  // The labels the data modules write (the current set's name).
  binder_.Caption(info_, ctl::FormTxt.LabelInfo);
  binder_.Caption(odb_, ctl::FormTxt.LabelOdb);
  binder_.Caption(odbiorca_, ctl::FormTxt.LabelOdbiorca);
  // Passes on changes that belong to this window only. The lambda holds this, so the destructor
  // must remove the listener.
  controlsListener_ = p_.Controls.AddListener(ctl::FormTxt.Window, [this](std::string_view window, std::string_view c) {
    if (window == ctl::FormTxt.Name) binder_.Sync(c);
  });
  // Its design width, narrower on a screen that has not got it (the grid gives way).
  setMaximumWidth(kTextWindowWidth);
  resize(kTextWindowWidth, kTextWindowHeight);
}

// The order is deliberate. The listener goes first, so no late change reaches a half-destroyed
// window. Then the views go before the models they show, and the form last. Left to Qt, the child
// views would be deleted only after the members, and so would outlive their models.
TextConfigWindow::~TextConfigWindow() {
  p_.Controls.RemoveListener(controlsListener_);
  // The grids go before the cursors' window does.
  delete grid_;
  delete setList_;
  grid_ = setList_ = nullptr;
  model_.reset();
  setModel_.reset();
  form_.reset();
}

// Runs a form command with the error handling of the whole window. A SilentAbort ends the command
// without a message; a standard exception is shown in a box. Sync follows in these cases as well
// as after success, so the controls show what the command really left behind.
void TextConfigWindow::Run(const std::function<void()>& command) {
  try {
    command();
  } catch (const tables::SilentAbort&) {
  } catch (...) {
    // A command broken off midway may leave the flag set, and changeEvent would then go on
    // ignoring deactivation.
    p_.BusyFlag = false;
    if (auto handler = std::current_exception()) {
      try {
        // Thrown again only to reach the exception's text, which catch (...) does not give.
        std::rethrow_exception(handler);
      } catch (const std::exception& e) {
        ui::Shell().ShowMessageBox("Wystąpił następujący błąd:", e.what(), "", true);
      }
    }
  }
  Sync();
}

// A hidden window is placed at the main window's left edge and filled by FormShow before it
// appears, so it is not seen empty. A visible one is only brought to the front and keeps its place
// and data.
void TextConfigWindow::ShowWindow() {
  if (!isVisible()) {
    const int left = parentWidget() ? parentWidget()->frameGeometry().left() : 0;
    move(left, 95);
    Run([this] { form_->FormShow(); });
    show();
  }
  raise();
  activateWindow();
}

// Collects all the dictionary switches into one record, so the form gets the whole state and not
// just the control clicked. The extra flag marks the click on the additional-replacement box.
void TextConfigWindow::OptionClicked(bool extra) {
  if (syncing_) return;
  TDictionaryTicks t;
  // On has no control here, so it is carried over from the form's current options.
  t.On = form_->Options.On;
  // With no button selected checkedId is -1, which counts as method 0.
  t.Method = method_->checkedId() == 1 ? 1 : 0;
  t.Basic = cb2503_->isChecked();
  t.Second = cb2504_->isChecked();
  t.Extra = cb2505_->isChecked();
  t.Advanced = cb2506_->isChecked();
  Run([this, t, extra] { form_->OptionClick(t, extra); });
}

// Copies the form's state into every control; nothing flows the other way. It may be called at any
// time, through Links.Changed too, so a call during a running refill returns at once, as does one
// after the form is gone.
void TextConfigWindow::Sync() {
  if (syncing_ || !form_) return;
  syncing_ = true;
  TFormTxt& f = *form_;
  const int tab = f.Tab();
  const TTextTabLayout& t = TextTabLayout(tab);
  setWindowTitle(Q(f.Caption));
  tabs_->setCurrentIndex(tab);
  binder_.Sync();
  const bool sets = f.DefaultSets();
  zestaw_->setChecked(sets);
  transfer_->setVisible(sets);
  // The group returns null for a number it has no button for, and the selection then stays as it
  // was.
  if (QAbstractButton* b = strona_->button(f.Direction())) b->setChecked(true);
  if (QAbstractButton* b = zakres_->button(f.Scope)) b->setChecked(true);
  if (QAbstractButton* b = pickMode_->button(f.PickMode)) b->setChecked(true);
  for (QAbstractButton* b : strona_->buttons()) b->setEnabled(sets);
  for (QAbstractButton* b : zakres_->buttons()) b->setEnabled(sets);
  add_->setEnabled(sets);
  replace_->setEnabled(sets);
  // What is visible here follows the tab's layout, while enabling follows the mode: in read-only
  // mode the library buttons stay in view but cannot be pressed.
  editPanel_->setVisible(t.EditPanel);
  for (int i = 0; i < 3; ++i) {
    library_[i]->setVisible(t.LibraryButtons[i]);
    libraryPanels_[i]->setVisible(t.LibraryButtons[i]);
    library_[i]->setEnabled(!f.Mode.ReadOnly);
    libraryPanels_[i]->setEnabled(!f.Mode.ReadOnly);
  }
  heading_->setText(Q(t.Heading));
  // Tests the first character, so a tab without a heading must have an empty text and not a null
  // pointer.
  heading_->setVisible(*t.Heading != '\0');
  sizeLabels_->setVisible(t.SizeLabels);
  // The dictionary switches: on the dictionary's tab, outside default-set mode, while it is on.
  const TDictionaryOptions& o = f.Options;
  dictionary_->setVisible(t.Grid == TextGrid::Dictionary && !sets && o.On);
  dictionary_->setTitle(Q(o.GroupCaption));
  cb2506_->setChecked(o.Advanced);
  cb2506_->setVisible(o.AdvancedShown);
  cb2506_->setEnabled(o.AdvancedShown);
  if (QAbstractButton* b = method_->button(o.Method)) b->setChecked(true);
  cb2503_->setChecked(o.Basic);
  cb2504_->setChecked(o.Second);
  cb2505_->setChecked(o.Extra);
  // The list type is spelled out because the pointers are of different widget classes and could
  // not be deduced as one. Visibility and enabling use different lists, since each follows its own
  // option.
  for (QWidget* w : std::initializer_list<QWidget*>{rg2502_, cb2505_, wordsLabel_, opisy_}) w->setVisible(o.DetailShown);
  for (QWidget* w : std::initializer_list<QWidget*>{rg2502_, cb2503_, cb2504_}) w->setEnabled(o.DetailEnabled);
  opisy_->setTitle(Q(o.DescriptionsCaption));
  top_->setText(f.Collapsed ? "Rozwiń" : "Zwiń");
  // Collapsing changes only the height. Each Sync sets one of the two sizes, whichever command led
  // to it.
  resize(kTextWindowWidth, f.Collapsed ? kTextWindowMinHeight : kTextWindowHeight);
  // The grids come last and decide for themselves whether they need rebuilding.
  RebuildGrid();
  RebuildSetList();
  syncing_ = false;
}

// Makes the grid match the form's tab, mode and cursor. If none of these changed, it only
// repaints, which keeps the view with its current cell and scroll position. Otherwise view and
// model are both made anew.
void TextConfigWindow::RebuildGrid() {
  TFormTxt& f = *form_;
  const int tab = f.Tab();
  tables::Cursor& shown = f.Shown();
  // grid_ is tested first: view and model are made and dropped together, so a grid guarantees that
  // model_ can be dereferenced at the end of the condition.
  if (grid_ && builtTab_ == tab && builtSetRows_ == f.Mode.SetRows && builtReadOnly_ == f.Mode.ReadOnly &&
      &model_->Cursor() == &shown) {
    grid_->viewport()->update();
    return;
  }
  // The view goes before the model it refers to.
  delete grid_;
  grid_ = nullptr;
  model_.reset();
  // A closed cursor leaves the window without a grid until a later Sync finds it open. Code that
  // uses grid_ or model_ from outside the grid therefore has to test for null.
  if (!shown.Active()) return;
  builtTab_ = tab;
  builtSetRows_ = f.Mode.SetRows;
  builtReadOnly_ = f.Mode.ReadOnly;
  std::vector<ui::GridColumn> columns = ColumnsOf(tab, f.Mode.SetRows, f.Mode.ReadOnly);
  // Counted before the move on the next line, which empties the vector.
  const size_t n = columns.size();
  model_ = std::make_unique<qtgrid::CursorTableModel>(shown, std::move(columns), &p_.Session);
  const ui::Rgb colour = f.Mode.Colour;
  // The mode's colour fills only cells that are not selected; painting the selected one too would
  // hide where the user stands.
  grid_ = new qtgrid::CursorGridView(*model_, AllColumns(n),
                                     [colour](const ui::GridRow&, int, const ui::CellState& s, ui::CellLook& look) {
                                       if (!s.selected) look.background = colour;
                                     });
  if (TextTabLayout(tab).Grid == TextGrid::Dictionary) {
    // The words in the alphabet's order; the table keeps its key order for the files.
    model_->SetRowOrder([&shown](size_t a, size_t b) {
      tables::Field& id = shown.FieldByName("N9");
      std::string x, y;
      {
        tables::Cursor::RowRead at(shown, a);
        x = id.AsString();
      }
      {
        tables::Cursor::RowRead at(shown, b);
        y = id.AsString();
      }
      return text::PolishLess(x, y);
    });
  }
  grid_->setObjectName(QString("DBGrid%1").arg(static_cast<int>(TextTabLayout(tab).Grid)));
  const GridLook look = LookOf(TextTabLayout(tab).Grid);
  grid_->horizontalHeader()->setStyleSheet(
      QString("QHeaderView::section { background: %1; color: %2; }").arg(Css(look.Fixed), Css(look.Title)));
  // An editable grid opens its editor on a double click, on the edit key or by simply typing.
  grid_->setEditTriggers(f.Mode.ReadOnly ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed);
  grid_->verticalHeader()->setFixedWidth(12);
  grid_->CancelInsertOnExit = true;
  grid_->KeyHandler = [this](QKeyEvent& e) { return OnGridKey(e); };
  gridBox_->addWidget(grid_);
}

// Works like RebuildGrid, but its key is only the tab and whether the cursor is open; when both
// still fit, it returns without repainting. A closed cursor removes the list.
void TextConfigWindow::RebuildSetList() {
  const int tab = form_->Tab();
  tables::Cursor& sets = p_.DMT->Zestaw;
  if (setList_ && builtSetTab_ == tab && sets.Active()) return;
  delete setList_;
  setList_ = nullptr;
  setModel_.reset();
  if (!sets.Active()) return;
  builtSetTab_ = tab;
  ui::GridColumn name;
  name.fieldName = "NrZest";
  name.title = "Zestaw";
  name.width = 170;
  setModel_ = std::make_unique<qtgrid::CursorTableModel>(sets, std::vector<ui::GridColumn>{name}, &p_.Session);
  // Shows the single column 0 and passes no painter.
  setList_ = new qtgrid::CursorGridView(*setModel_, {0}, nullptr);
  setList_->setObjectName("DBGrid0");
  setList_->verticalHeader()->setFixedWidth(12);
  setListBox_->addWidget(setList_);
}

// Handles the keys the grid gets before its own treatment. True means the key is used up, false
// leaves it to the grid. Control combinations come first and work in read-only mode too, except
// deletion; plain keys that add or drop rows come after the read-only test.
bool TextConfigWindow::OnGridKey(QKeyEvent& e) {
  // Keeps only the three modifiers that matter. Qt also flags keys of the numeric pad, and with
  // that flag left in, Ctrl+Enter from the pad would not equal ControlModifier.
  const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  // With no current cell the first column stands in, so a field number can still be found.
  const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
  const int fieldNo = model_->FieldOf(column);
  tables::Cursor& c = model_->Cursor();
  const bool editing = c.State() != tables::DataSetState::Browse;
  if (mods == Qt::ControlModifier) {
    switch (e.key()) {
      case Qt::Key_Left: return form_->GridKey(TextGridKey::CtrlLeft, fieldNo);
      case Qt::Key_Right: return form_->GridKey(TextGridKey::CtrlRight, fieldNo);
      case Qt::Key_Up: return form_->GridKey(TextGridKey::CtrlUp, fieldNo);
      case Qt::Key_Down: return form_->GridKey(TextGridKey::CtrlDown, fieldNo);
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Starts as true, so if the copy throws and Run reports it, the key still counts as used
        // and does not go on to the grid.
        bool taken = true;
        Run([&] { taken = form_->CopyValueToSheet(fieldNo); });
        return taken;
      }
      case Qt::Key_Delete:
        // The data grid's deletion of the current row; the set rows ask through their guard.
        if (form_->Mode.ReadOnly || c.IsEmpty()) return true;
        // Unsaved input is dropped before the question, so the name quoted in it is the stored
        // one.
        if (editing) c.Cancel();
        // Compares addresses: only rows of CfgTxt are confirmed here. Any answer but Yes keeps the
        // row and still uses up the key.
        if (&c == &p_.DM->CfgTxt &&
            ui::Shell().AskYesNo("Uwaga !", "Potwierdzenie usunięcia",
                                 "rekordu o nazwie: " + c.FieldByName("N9").AsString()) != ui::TModalAnswer::Yes)
          return true;
        c.Delete();
        return true;
      default: return false;
    }
  }
  if (mods != Qt::NoModifier || form_->Mode.ReadOnly) return false;
  // What the data grid does itself: Down on the last row appends (once: an untouched new row stays
  // the last), Insert inserts, Esc drops the change.
  if (e.key() == Qt::Key_Down && model_->CurrentRow() == model_->rowCount() - 1) {
    if (c.State() == tables::DataSetState::Insert && !c.Modified()) return true;
    // The row being edited is saved before a new one is opened; if saving throws, Append is not
    // reached.
    if (editing) c.Post();
    c.Append();
    return true;
  }
  if (e.key() == Qt::Key_Insert) {
    if (editing) c.Post();
    c.Insert();
    return true;
  }
  // Without a pending change Esc is not taken here and returns false below.
  if (e.key() == Qt::Key_Escape && editing) {
    c.Cancel();
    return true;
  }
  return false;
}

// Turns Qt's activation change into the form's FormActivate and FormDeactivate. The test of form_
// covers events that arrive while the window is being destroyed.
void TextConfigWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !form_) return;
  if (isActiveWindow()) {
    Run([this] { form_->FormActivate(); });
    return;
  }
  // A box or a picker over the window is not the user leaving it.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || p_.BusyFlag) return;
  Run([this] { form_->FormDeactivate(); });
}

// Deactivation runs before FormClose, and inside Run, so an error there is shown and closing still
// goes on. The event is then accepted, and the window deletes itself.
void TextConfigWindow::closeEvent(QCloseEvent* e) {
  if (form_) {
    Run([this] { form_->FormDeactivate(); });
    form_->FormClose();
  }
  e->accept();
}

// ---------------------------------------------------------------- the main window's side

void InstallTextConfigWindow(MainWindow& main, data::Program& program) {
  // The command's function may be copied, and all copies must see the same window, hence the
  // shared pointer. The QPointer inside turns null when the window deletes itself on closing,
  // which makes the next call build a new one.
  auto window = std::make_shared<QPointer<TextConfigWindow>>();
  TMainCommands& commands = main.Commands();
  MainWindow* mainWindow = &main;
  // The command works as a switch. An active window is closed; a visible one behind others is
  // raised; otherwise the window is created if it is gone, then shown. The main window and the
  // program are held by address, so both must outlive the command.
  commands.ShowTextConfig = [mainWindow, &program, window] {
    QPointer<TextConfigWindow>& w = *window;
    if (w && w->isVisible()) {
      if (w->isActiveWindow()) {
        w->close();
        return;
      }
      w->raise();
      w->activateWindow();
      // Enters the tab it is already on, and the Sync at the end of Run then refreshes the
      // controls.
      w->Run([&w] { w->Logic().TabChange(w->Logic().Tab()); });
      return;
    }
    if (!w) {
      TFormMain& form = mainWindow->Form();
      TTextConfigLinks links;
      // These four links are addresses of the main form's own fields, so both windows work on the
      // same values and the main form must outlive this window.
      links.HelpSheet = &form.HelpSheet;
      links.DescriptionsWindowTab = &form.DescriptionsWindowTab;
      links.ActiveGroup = &form.ActiveGroup;
      links.PreviousGroup = &form.PreviousGroup;
      // The other configuration and statement windows close when this one comes forward.
      links.CloseConfigWindows = [mainWindow](int except) { mainWindow->CloseConfigWindows(except); };
      // Closed, it gives every shown drawing sheet its keys back.
      links.EnableViewShortcuts = [mainWindow] {
        // A sheet window that does not exist or is hidden is skipped. The inner w is the sheet's
        // window, not the QPointer outside.
        for (int number : {7, 8})
          if (SheetWindow* w = mainWindow->SheetWindowOf(number); w && w->isVisible()) w->Pane().EnableShortcuts(true);
      };
      w = new TextConfigWindow(program, std::move(links), mainWindow);
      // The main window's key does not reach a window of its own: the key closes it from inside.
      const MainCommand descriptions = MainCommand::Descriptions;
      // The key is taken from the main command table, so it stays the same in both windows. The
      // shortcut is a child of the new window and goes away with it.
      auto* key = new QShortcut(QKeySequence(QString::fromLatin1(FindMainCommand(descriptions)->Key)), w);
      QObject::connect(key, &QShortcut::activated, w,
                       [mainWindow, descriptions] { mainWindow->Commands().Run(descriptions); });
    }
    // Reached only by a new window or a hidden one, so ShowWindow takes its filling branch.
    w->ShowWindow();
  };
}

}  // namespace shell::qt
