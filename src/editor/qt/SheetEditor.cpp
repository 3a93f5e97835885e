// The on-sheet editor of a sheet window on screen.
#include "editor/qt/SheetEditor.h"

#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "editor/EditFeedback.h"
#include "editor/EntryWrites.h"
#include "editor/MapImport.h"
#include "editor/PickCursors.h"
#include "editor/Placements.h"
#include "editor/qt/EditorPanelWidget.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"
#include "view/FormView.h"
#include "map/MapLayerCrossings.h"
#include "view/qt/PainterCanvas.h"
#include "view/qt/SheetPane.h"

namespace editor::qt {

namespace {
namespace f = data::field;
using E = TEditOperation;
}  // namespace

// Panel callbacks and pane hooks all end up in the one dispatcher, which holds the switches, the
// placement and the feedback. The lambdas capture this, so neither the panel nor the pane may call
// them once the editor is gone.
SheetEditor::SheetEditor(data::Program& p, view::TFormView& sheet, bool plan, TPicks& picks, view::qt::SheetPane& pane,
                         QWidget* panelParent)
    : QObject(panelParent), p_(p), sheet_(sheet), plan_(plan), picks_(picks), pane_(pane), sink_(p),
      dispatcher_(sink_) {
  clock_.start();
  dispatcher_.Editor.Plan = plan;
  // The window's own check marks for no search and rounding are copied into the switches before
  // ShowState. The panel is the source later on, when ReadInto copies its controls back over the
  // switches.
  const ctl::SheetViewControls& v = plan ? ctl::PlanView : ctl::ProfileView;
  dispatcher_.Editor.NoSearch = p_.Controls.Checked(v.CBOK1);
  dispatcher_.Editor.Rounding = p_.Controls.Checked(v.CBZaokr);
  panel_ = new EditorPanelWidget(plan, panelParent);
  panel_->ShowState(dispatcher_.Editor);
  holder_ = new QScrollArea(panelParent);
  holder_->setObjectName("PanelEdycjaHolder");
  holder_->setFrameShape(QFrame::NoFrame);
  holder_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  holder_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  holder_->setWidgetResizable(true);
  holder_->setWidget(panel_);
  holder_->hide();
  panel_->ModeClicked = [this] { ModeChanged(); };
  panel_->TableClicked = [this] {
    // The route table's terrain levels typed for another table go.
    panel_->ReadInto(dispatcher_.Editor);
    // The table is tested after ReadInto, because until then the switches still name the table
    // chosen before the click.
    if (dispatcher_.Editor.Table == TEditTable::Route) {
      dispatcher_.Placement.RouteGrid.Values[4].clear();
      dispatcher_.Placement.RouteGrid.Values[5].clear();
    }
    ModeChanged();
  };
  panel_->CellContext = [this](TPlacementCell& c) {
    // Without a Highlighting handler the cells count as highlighted. The project's type and width
    // are filled in only when a project row is there; otherwise the cell keeps what the caller put
    // in.
    c.State.Highlighting = !Highlighting || Highlighting();
    if (p_.DM && p_.DM->Projekty.Active() && !p_.DM->Projekty.IsEmpty()) {
      c.ProjectType = p_.DM->Projekty.Fields(f::Typ).AsString();
      c.ProjectWidth = p_.DM->Projekty.Fields(f::Dw).AsString();
    }
  };
  panel_->SearchClicked = [this] { SearchClicked(); };
  // A level switch does not go through ModeChanged: the panel rules and the entry are worked out
  // again, but the dispatcher changes no mode and the picked record stays.
  panel_->LevelClicked = [this] {
    panel_->ReadInto(dispatcher_.Editor);
    RefreshRows();
    const TPromptInput in{dispatcher_.Editor, rows_, picks_, dispatcher_.Placement.RouteGrid,
                          dispatcher_.Placement.ItemGrid, pickSheet_.ProfileOriginX};
    panel_->ShowPanel(RefreshEditorPanel(in));
    RefreshEntry();
    pane_.UpdatePanes();
  };
  panel_->RoundingClicked = [this] {
    panel_->ReadInto(dispatcher_.Editor);
    const ctl::SheetViewControls& v = plan_ ? ctl::PlanView : ctl::ProfileView;
    p_.Controls.SetChecked(v.CBZaokr, dispatcher_.Editor.Rounding);
    // The setting goes under F1 for the plan and F2 for the profile, as 1 or 0. The outcome of the
    // command is not asked for, so ModeChanged follows even when the storing fails.
    RunCommand([this] {
      if (p_.DMC) p_.DMC->StoreInteger(plan_ ? "F1" : "F2", dispatcher_.Editor.Rounding ? 1 : 0);
    });
    ModeChanged();
  };
  panel_->OkClicked = [this] {
    // The button and the Enter key differ only in the dispatcher call. Confirm gives both the same
    // error handling and the same steps afterwards.
    Confirm([this] { return dispatcher_.OkButton(Input(), picks_); });
  };
  panel_->EnterPressed = [this] {
    Confirm([this] { return dispatcher_.Key(Input(), picks_, {kEnterKey}); });
  };
  panel_->GridEdited = [this](bool itemGrid) {
    // The typed cells must be in the placement before the dispatcher is called, since it works on
    // its own Placement and not on the grid widgets. The placement is then shown back with
    // whatever the call changed.
    panel_->ReadGrids(dispatcher_.Placement);
    std::optional<std::string> prompt;
    RunCommand([&] { prompt = dispatcher_.GridEdited(Input(), picks_, itemGrid); });
    if (prompt) panel_->ShowPrompt(*prompt);
    panel_->ShowPlacement(dispatcher_.Placement);
  };
  // The context is put together when the sink asks for it, so a confirmation works with the angle,
  // clicked level and scale of that moment and not with those from construction.
  sink_.Context = [this] {
    TEntryContext c;
    c.MoveFollowing = panel_->MoveFollowing();
    // strtod reads the leading number of the label: "12.5 x" gives 12.5, and an empty label gives
    // 0. Texts such as "nan" or "inf" also parse, so the next line turns a value that is not
    // finite into 0.
    c.PlacedAngle = std::strtod(dispatcher_.Placement.AzimuthLabel.c_str(), nullptr);
    if (!std::isfinite(c.PlacedAngle)) c.PlacedAngle = 0;
    c.ClickedLevel = dispatcher_.Feedback.RecordCursorY;
    // A scale of zero or less is replaced by 1, so the sink is handed a positive scale.
    c.HorzScale = pane_.Transform().HorzScale > 0 ? pane_.Transform().HorzScale : 1;
    return c;
  };

  menu_ = new QMenu(panelParent);
  menu_->setObjectName("EditMenu");
  QAction* toggle = menu_->addAction(QString::fromUtf8("Edycja/Dodaj"));
  toggle->setObjectName("EdycjaDodaj1");
  connect(toggle, &QAction::triggered, this, [this] { ToggleEditAdd(); });
  delete1_ = menu_->addAction(QString::fromUtf8("Usuń wartość bieżącą"));
  delete1_->setObjectName("Usun1");
  connect(delete1_, &QAction::triggered, this, [this] { DeleteValue(); });
  delete2_ = menu_->addAction(QString::fromUtf8("Usuń cały obiekt"));
  delete2_->setObjectName("Usun2");
  connect(delete2_, &QAction::triggered, this, [this] { DeleteRecord(); });

  // The window's menu: not shown, its keys work while the window has the focus.
  const struct {
    const char* name;
    const char* caption;
    const char* key;
    int item;  // a menu item, or 100 + a table
  } items[] = {{"Edycja1", "Edycja", "Alt+1", int(TEditorMenuItem::Edit)},
               {"Dodaj1", "Dodaj", "Alt+2", int(TEditorMenuItem::Add)},
               {"Lokalizacja1", "Lokalizacja", "Alt+L", int(TEditorMenuItem::Location)},
               {"Rzedne1", "Rzędne", "Alt+R", int(TEditorMenuItem::Level)},
               {"Dostosowanie1", "Dostosowanie", "Alt+W", int(TEditorMenuItem::Adjust)},
               {"Inne1", "Inne", "Alt+I", int(TEditorMenuItem::Data)},
               {"Trasa1", "Trasa", "Alt+P", 100},
               {"Teren1", "Teren", "Alt+N", 101},
               {"Uzbrojenie1", "Uzbrojenie", "Alt+U", 102},
               {"Armatura1", "Armatura", "Alt+A", 103},
               {"Elementy1", "Elementy", "Alt+E", 104}};
  for (const auto& it : items) {
    auto* a = new QAction(QString::fromUtf8(it.caption), panelParent);
    a->setObjectName(QString::fromUtf8(it.name));
    a->setShortcut(QKeySequence(QString::fromLatin1(it.key)));
    a->setShortcutContext(Qt::WindowShortcut);
    panelParent->addAction(a);
    // The number is copied because the lambda lives on after the constructor, while the items
    // array does not.
    const int item = it.item;
    connect(a, &QAction::triggered, this, [this, item] {
      // One number carries both kinds of entry: 103 becomes table 3, while anything below 100 is
      // cast to a menu item. This holds only as long as the menu item values stay under 100.
      if (item >= 100) TableItem(static_cast<TEditTable>(item - 100));
      else MenuItem(static_cast<TEditorMenuItem>(item));
    });
  }

  // At 25 ms a running hold is looked at about 40 times a second. The timer only asks; whether the
  // hold is over is decided by the dispatcher from the time it is given.
  hold_.setInterval(25);
  connect(&hold_, &QTimer::timeout, this, [this] { HoldTick(); });

  view::qt::TPaneEditorHooks hooks;
  hooks.On = [this] { return On(); };
  hooks.Move = [this](const view::qt::TPanePointer& m, view::TPointerState& ptr) { return Move(m, ptr); };
  hooks.Down = [this](const view::qt::TPanePointer& m, view::TPointerState& ptr, bool& taken) {
    return Down(m, ptr, taken);
  };
  hooks.Up = [this](const view::qt::TPanePointer& m) { Up(m); };
  hooks.DoubleClick = [this](const view::qt::TPanePointer& m) {
    // The record under the double click, where the pane shows it now.
    lastPane_ = m.Pane;
    // Repick looks for the record at Points.Cursor, so the position has to be stored first. The
    // pane stored above it is the one TrackOnce sends its move to.
    picks_.Points.Cursor = m.At;
    Repick();
  };
  hooks.Paint = [this](QPainter& painter, int pane) { Paint(painter, pane); };
  pane_.SetEditorHooks(std::move(hooks));
}

SheetEditor::~SheetEditor() = default;

QWidget& SheetEditor::Holder() { return *holder_; }

// Runs a user's action inside one session scope and keeps exceptions from reaching Qt's event
// handling. The result is false for a silent abort and for an error that was shown; a caller that
// ignores it goes on with whatever its variables held before the throw.
bool SheetEditor::RunCommand(const std::function<void()>& command) {
  tables::Session::ActionScope action(p_.Session);
  try {
    command();
    return true;
  } catch (const tables::SilentAbort&) {
    return false;
  } catch (const std::exception& e) {
    ui::Shell().ShowMessageBox("Błąd", e.what(), "", false);
    return false;
  }
}

// The project is located before the profile. A failure is swallowed, so callers cannot take it for
// granted that the set now stands on the current profile.
void SheetEditor::LocateCurrent() {
  if (!p_.DP) return;
  try {
    p_.DP->LocateProject(0);
    p_.DP->LocateProfile(0, 0, 0);
  } catch (const std::exception&) {
  }
}

// Brings the pick geometry and the row snapshot up to date. It is called on every hover, so the
// tables are read again only when the key changes: the data versions of Baza3.db and Baza4.db and
// the four numbers of the current profile. A write to Baza4.db, for example, causes one new read
// at the next call.
void SheetEditor::RefreshRows() {
  // This comes before the key is compared, because panning and zooming change the transform while
  // the tables stay the same.
  pickSheet_ = PickSheetOf(sheet_, pane_.PointerTransform());
  if (!p_.DM || !p_.DP) return;
  TRowsKey key;
  try {
    tables::Database& db = p_.WorkDb();
    if (const tables::Table* t = db.Loaded("Baza3.db")) key.Route = t->DataVersion();
    if (const tables::Table* t = db.Loaded("Baza4.db")) key.Objects = t->DataVersion();
    tables::Cursor& profile = p_.DM->Profile;
    if (profile.Active() && !profile.IsEmpty()) {
      const int keys[4] = {f::Projekt, f::Kolektor, f::Profil, f::Trasa};
      for (int i = 0; i < 4; ++i) key.Profile[i] = profile.Fields(keys[i]).AsInteger();
    }
    if (key == rowsKey_) return;
    rowsKey_ = key;
    // The rows are read where the auxiliary set stands: on the current profile.
    LocateCurrent();
    rows_ = ReadPickSnapshot(p_);
  } catch (const std::exception&) {
    // The key is dropped together with the rows. If it were kept, the next call would find it
    // unchanged and take the empty snapshot for the profile's real rows.
    rows_ = {};
    rowsKey_ = {};
  }
}

// Collects what the dispatcher needs for one event. The rows are refreshed first, so the input
// never carries a snapshot older than the tables' current versions, unless the data modules are
// absent.
TEditorInput SheetEditor::Input() {
  RefreshRows();
  TEditorInput in{rows_, pickSheet_};
  try {
    // The three reads share one try block: when one throws, its flag and those after it keep their
    // defaults and the event still goes on.
    in.MainObjectHorizontal = p_.DM && MainObjectHorizontal(p_);
    if (p_.DM && p_.DM->Trasa.Active() && !p_.DM->Trasa.IsEmpty())
      in.CurrentRowHasXY = !p_.DM->Trasa.Fields(f::X).IsNull() && !p_.DM->Trasa.Fields(f::Y).IsNull();
    if (p_.DM && p_.DM->Profile.Active() && !p_.DM->Profile.IsEmpty())
      in.ProfileNumber = int32_t(p_.DM->Profile.Fields(f::Wersja).AsInteger());
  } catch (const std::exception&) {
  }
  in.ViewActive = pane_.ViewActive();
  in.PanelVisible = panel_->isVisible();
  in.Measuring = p_.Controls.Checked((plan_ ? ctl::PlanView : ctl::ProfileView).CBPomiar);
  entry_ = panel_->EntryText();
  in.EntryText = entry_;
  return in;
}

TPointerEvent SheetEditor::EventOf(const view::qt::TPanePointer& m) {
  TPointerEvent e;
  e.Shift = m.Shift;
  e.X = m.X;
  e.Y = m.Y;
  e.Pane = m.Pane;
  e.PaneWidth = m.PaneWidth;
  e.At = m.At;
  // HoldTick passes the same Now() to the dispatcher, so the time of a press and the time of a
  // tick can be compared.
  e.TimeMs = Now();
  // Up and TrackOnce raise tracking_ around the moves they make themselves; this is how the
  // dispatcher tells such a move from one made by the user.
  e.Synthetic = tracking_;
  return e;
}

view::TMoveResult SheetEditor::Move(const view::qt::TPanePointer& m, view::TPointerState& ptr) {
  lastPane_ = m.Pane;
  TMoveOutcome o;
  try {
    // Input has to come before SnapAt, which takes the route segment from the rows that Input
    // refreshes.
    TEditorInput in = Input();
    const bool marked = snap_.has_value();
    snap_ = SnapAt(m);
    if (snap_) in.Snap = TSnapPoint{snap_->X, snap_->Y};
    // The old mark counts as well as the new one. When the pointer leaves a map point, snap_ is
    // empty but the square is still on screen, and only a repaint removes it.
    if (marked || snap_) pane_.UpdatePanes();
    o = dispatcher_.MouseMove(in, picks_, ptr, EventOf(m));
    Apply(o.Editor);
  } catch (const std::exception& e) {
    // A hover is no command: a table that cannot be read leaves the marks as they were.
  }
  return o.Pointer;
}

view::TClickResult SheetEditor::Down(const view::qt::TPanePointer& m, view::TPointerState& ptr, bool& taken) {
  lastPane_ = m.Pane;
  TMouseDownOutcome o;
  // A click may confirm at once: the press is one command.
  RunCommand([&] { o = dispatcher_.MouseDown(Input(), picks_, ptr, EventOf(m)); });
  taken = o.Branch != TMouseDownOutcome::TBranch::Pointer;
  // The data fields pick the record under the press.
  if (o.Branch == TMouseDownOutcome::TBranch::DataPick) picks_.Points.Cursor = m.At;
  // A press left to the pane gets at most its feedback worked out. Moving the table cursors,
  // confirming and picking again, all done by Apply, are kept for presses the editor took.
  if (!taken) {
    if (o.Editor.Feedback == TFeedbackDraw::AtPointer) DrawFeedback(o.Editor.FeedbackX, o.Editor.FeedbackY, o.Editor.FeedbackAngle, m.Pane);
    return o.Pointer;
  }
  Apply(o.Editor);
  // The dispatcher may have begun a hold during the press. Without the timer nothing would call
  // Tick, and the hold could not run out while the mouse stays still.
  if (dispatcher_.Hold.Running()) hold_.start();
  return o.Pointer;
}

void SheetEditor::Up(const view::qt::TPanePointer& m) {
  // How to confirm or move the view, before the release cancels the hold.
  const QWidget* focus = QApplication::focusWidget();
  if (const std::optional<std::string> hint = view::ReleaseHint(
          pane_.Transform().Zoom, dispatcher_.Hold.Running(), focus && focus->objectName() == "Edit_1"))
    ui::Shell().ShowHintStrip(ui::kHintTip, *hint);
  dispatcher_.MouseUp(EventOf(m));
  hold_.stop();
  // The feedback follows the released position: tracked once a pixel further, with no keys, on the
  // pane released over.
  const QPointF at(m.X + 1, m.Y + 1);
  QMouseEvent move(QEvent::MouseMove, at, pane_.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The flag must be up only for this one call; left on, it would mark the user's next real moves
  // as synthetic too.
  tracking_ = true;
  pane_.PaneMouseMove(m.Pane, &move);
  tracking_ = false;
}

void SheetEditor::HoldTick() {
  // The hold can be stopped elsewhere between two ticks, and Tick itself can end it. It is
  // therefore checked both before and after the call, and the timer does not outlive it.
  if (!dispatcher_.Hold.Running()) {
    hold_.stop();
    return;
  }
  Confirm([this] { return dispatcher_.Tick(Input(), picks_, Now()); });
  if (!dispatcher_.Hold.Running()) hold_.stop();
}

// An empty result means that there was nothing to confirm or that the command failed. In both
// cases the placement, the hint and the picks are left as they are.
void SheetEditor::Confirm(const std::function<std::optional<TConfirmOutcome>()>& trigger) {
  std::optional<TConfirmOutcome> r;
  RunCommand([&] { r = trigger(); });
  if (r) AfterConfirm(*r);
}

// Takes over what the sink left behind after a confirmation, whether it came from Confirm or from
// a press or move through Apply. The closing Repick reads the tables again, so the panel shows the
// record as it is after the write.
void SheetEditor::AfterConfirm(const TConfirmOutcome& o) {
  TEntryConfirmSink::TLast last = sink_.Take();
  if (last.Ran) {
    picks_ = last.Picks;
    // A grid the sink did not return is left alone, so values typed there survive the
    // confirmation.
    if (last.RouteGrid) dispatcher_.Placement.RouteGrid = *last.RouteGrid;
    if (last.ItemGrid) dispatcher_.Placement.ItemGrid = *last.ItemGrid;
  }
  ShowHint(o.Hint);
  dispatcher_.Feedback.Clear();
  // The pending marks go only when something was written; after a refused confirmation they stay
  // as they were.
  if (o.Result.Written) {
    dispatcher_.Feedback.RouteFeedbackPending = false;
    dispatcher_.Feedback.RecordFeedbackPending = false;
  }
  panel_->ShowPlacement(dispatcher_.Placement);
  panel_->SelectEntry();
  Repick();
}

void SheetEditor::ShowHint(const THint& hint) {
  switch (hint.Kind) {
    case THint::TKind::Show: ui::Shell().ShowHintStrip(1, hint.Text); break;
    case THint::TKind::Remove: ui::Shell().HideHintStrip(); break;
    case THint::TKind::Keep: break;
  }
}

// Carries out a dispatcher outcome in a fixed order: table cursors first, then prompt, hint,
// feedback and placement, and last the entry, the confirmation and the new pick. RefreshEntry
// works from the program's data, so the cursors have to stand on the picked record before it runs.
void SheetEditor::Apply(const TModeOutcome& o) {
  try {
    // The moves share one try block, so a failing one skips those after it, but the panel is
    // updated all the same.
    if (o.MoveRoute) MoveToRoutePick(p_, o.RoutePick);
    if (o.MoveTerrain) MoveToTerrainPick(p_, picks_);
    if (o.MoveObject) MoveToObjectPick(p_, picks_);
  } catch (const std::exception&) {
  }
  if (o.Prompt) panel_->ShowPrompt(*o.Prompt);
  ShowHint(o.Hint);
  const TEditFeedback& fb = dispatcher_.Feedback;
  switch (o.Feedback) {
    case TFeedbackDraw::AtPointer: DrawFeedback(o.FeedbackX, o.FeedbackY, o.FeedbackAngle, lastPane_); break;
    case TFeedbackDraw::Saved:
      // Saved feedback has two sets of coordinates: the route table uses FeedbackX and FeedbackY,
      // the other tables use the record cursor. The angle is RecordAngle in both cases.
      if (dispatcher_.Editor.Table == TEditTable::Route) DrawFeedback(fb.FeedbackX, fb.FeedbackY, fb.RecordAngle, lastPane_);
      else DrawFeedback(fb.RecordCursorX, fb.RecordCursorY, fb.RecordAngle, lastPane_);
      break;
    case TFeedbackDraw::None: break;
  }
  panel_->ShowPlacement(dispatcher_.Placement);
  if (o.AzimuthLabel) panel_->ShowAzimuth(*o.AzimuthLabel);
  // The entry takes the keys, unless a control of the panel has them.
  if ((o.Focus == 1 || o.Focus == 2 || o.Focus == 4) && panel_->isVisible() && pane_.ViewActive()) {
    QWidget* focused = QApplication::focusWidget();
    // Focus 1 and 2 leave a panel control that has the keyboard alone, for instance a grid cell
    // being typed in. Focus 4 moves it to the entry in any case.
    if (!focused || !panel_->isAncestorOf(focused) || o.Focus == 4) panel_->Entry()->setFocus();
  }
  if (o.RefreshEntry) RefreshEntry();
  if (o.Confirmed) AfterConfirm(*o.Confirmed);
  if (o.Repick) Repick();
}

// Works the feedback out into dispatcher_.Feedback and draws nothing itself; Paint puts it on
// screen later. Pane 2 has its own vertical pan but shares the horizontal one, so a wrong pane
// number would shift the marks up or down.
void SheetEditor::DrawFeedback(double x, double y, double refAngle, int pane) {
  const view::TSheetTransform& t = pane_.Transform();
  bool terrainRows = !rows_.Terrain.empty(), objectRows = false;
  try {
    // Terrain is judged by the snapshot, objects by the live cursor. If that cursor cannot be
    // read, the sheet counts as having no objects.
    objectRows = p_.DM && p_.DM->Obiekty.Active() && !p_.DM->Obiekty.IsEmpty();
  } catch (const std::exception&) {
  }
  const bool measuring = p_.Controls.Checked((plan_ ? ctl::PlanView : ctl::ProfileView).CBPomiar);
  const TFeedbackInput in{dispatcher_.Editor,
                          t,
                          pane,
                          t.PanX,
                          pane == 2 ? t.Pane2PanY : t.PanY,
                          x,
                          y,
                          refAngle,
                          picks_.Points,
                          measuring,
                          terrainRows,
                          objectRows,
                          rows_.RouteWithoutCoordinates()};
  DrawEditFeedback(dispatcher_.Feedback, in);
}

void SheetEditor::Paint(QPainter& painter, int pane) {
  painter.save();
  view::qt::PainterCanvas canvas(painter, painter.font());
  PaintEditFeedback(dispatcher_.Feedback, pane, Background ? Background() : view::TBackground{}, canvas);
  // The record a change acts on: a blue square on pane 1 at the route row, terrain point or object
  // picked last, so that the user sees which one a click moves or a confirmation writes.
  const TEditorState& e = dispatcher_.Editor;
  if (pane == 1 && e.Editing() && holder_->isVisible() && !pane_.Pointer().ZoomChecked) {
    const view::TSheetPoint* at = nullptr;
    // These limits match ClearChoice, which sets the route number to 0 and the others to -1, so no
    // square is drawn after it. A table index above 1 means the object tables, since 0 is the
    // route and 1 the terrain.
    if (e.Table == TEditTable::Route && picks_.PickedRouteNr > 0) at = &picks_.Points.Route;
    else if (e.Table == TEditTable::Terrain && picks_.TerrainPointNr > 0) at = &picks_.Points.Terrain;
    else if (e.TableIndex() > 1 && picks_.ObjectPointNr > 0) at = &picks_.Points.Object;
    if (at) {
      const view::TSheetTransform& t = pane_.Transform();
      // On the plan the pixel position is derived from world coordinates at each paint; on the
      // profile the sheet coordinates stored with the pick are used as they are.
      const double x = t.SheetToPixelX(plan_ ? t.ListToSheetX(at->WorldX) : at->SheetX);
      const double y = t.SheetToPixelY(plan_ ? t.ListToSheetY(at->WorldY) : at->SheetY, t.PanY);
      // Positions that are not finite or lie a million pixels or more away are left out before
      // being converted to pixels.
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 && std::fabs(y) < 1e6) {
        painter.setPen(QPen(QColor(0, 0, 255), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(view::ToPixel(x) - 5, view::ToPixel(y) - 5, 10, 10));
      }
    }
  }
  // The map point that caught the pointer: a blue square.
  if (snap_ && pane == snapPane_) {
    // SnapAt measures its tolerance with this same pointer transform, so the square is placed with
    // it too and not with the one used for the record's mark above.
    const view::TSheetTransform& t = pane_.PointerTransform();
    const double x = t.SheetToPixelX(t.ListToSheetX(snap_->X));
    const double y = t.SheetToPixelY(t.ListToSheetY(snap_->Y), pane == 2 ? sheet_.Pane2PanY : t.PanY);
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 && std::fabs(y) < 1e6) {
      painter.setPen(QPen(Qt::blue, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(x - 5, y - 5, 10, 10));
    }
  }
  painter.restore();
}

std::optional<view::TMapSnap> SheetEditor::SnapAt(const view::qt::TPanePointer& m) {
  const TEditorState& e = dispatcher_.Editor;
  const ctl::SheetViewControls& v = ctl::PlanView;
  const view::TSheetTransform& t = pane_.PointerTransform();
  // On the plan, adding, without the rounded read-out, close enough (more than two pixels a metre)
  // and with the DXF map shown.
  if (!plan_ || !e.On || !e.Adding || e.RoundedReadOut() || m.Pane < 1 || !(t.Zoom > 2 * t.HorzScale) ||
      !p_.Controls.Checked(v.CBMapa) || sheet_.MapLayerLists.empty())
    return std::nullopt;
  view::TMapSnapInput in;
  in.Map = view::MapLayerSourceOf(sheet_);
  in.X = m.At.WorldX;
  in.Y = m.At.WorldY;
  in.Tolerance = view::SnapTolerance(t.Zoom, t.HorzScale);
  if (p_.Controls.Checked(v.CBWarstwa)) {
    // A combo box with nothing chosen reports -1, which becomes 0 here; an index past the end
    // becomes the last one. The array is therefore never read outside its bounds.
    const int kind = std::clamp(p_.Controls.ItemIndex(kImportKindSwitch), 0, int(p_.PlanMaps.MapLayerChoice.size()) - 1);
    in.OnlyLayer = p_.PlanMaps.MapLayerChoice[size_t(kind)];
  }
  in.RouteNodes = e.Table == TEditTable::Route;
  // Terrain points and objects: the crossings of the segment the pointer was on at the last pick.
  if (!in.RouteNodes) {
    const int row = picks_.NodeRow;
    // A segment needs the node before it: row 3 gives the segment from node 2 to node 3, while row
    // 0 has no start and yields no snap.
    if (row < 1 || size_t(row) >= rows_.Nodes.size()) return std::nullopt;
    const TPickNode &n = rows_.Nodes[size_t(row)], &start = rows_.Nodes[size_t(row) - 1];
    in.Segment = view::TCrossingSegment{start.X, start.Y, n.X, n.Y, n.Mb, n.Odl, n.ODC, n.OPkt};
  }
  snapPane_ = m.Pane;
  return view::SnapToMapVertices(in);
}

void SheetEditor::RefreshEntry() {
  const TEntryPanel t = RefreshEntryPanel(p_, dispatcher_.Editor, picks_, dispatcher_.Placement.RouteGrid,
                                          dispatcher_.Placement.ItemGrid);
  panel_->ShowEntry(t);
}

// The common path after any change of switches. The panel's controls are read back first, so code
// that changes the switches itself must call ShowState beforehand or its change is overwritten.
void SheetEditor::ModeChanged() {
  TEditorState& e = dispatcher_.Editor;
  panel_->ReadInto(e);
  const ctl::SheetViewControls& v = plan_ ? ctl::PlanView : ctl::ProfileView;
  // A combo box without a choice gives -1 and is taken as step 0. The profile has no angle step,
  // so there it is fixed at 0.
  e.DistanceStep = std::max(0, p_.Controls.ItemIndex(v.CBox1));
  e.AngleStep = plan_ ? std::max(0, p_.Controls.ItemIndex(v.CBox2)) : 0;
  TModeChange c;
  // The outcome is filled in only when the change succeeds. Going on after a failure would show
  // the panel rules of an empty TModeChange.
  if (!RunCommand([&] { c = dispatcher_.ChangeMode(Input(), picks_); })) return;
  panel_->ShowPanel(c.Panel);
  if (c.ClearEntry) panel_->ClearEntry();
  delete1_->setEnabled(c.DeleteEnabled);
  delete2_->setEnabled(c.DeleteEnabled);
  panel_->ShowPlacement(dispatcher_.Placement);
  RefreshEntry();
  ShowHint(c.Hint);
  if (c.Repick) RepickAtPointer();
  pane_.UpdatePanes();
}

std::optional<QPoint> SheetEditor::PointerOnSheet() const {
  if (!pane_.isVisible()) return std::nullopt;
  const QPoint global = QCursor::pos();
  // Being inside the pane's rectangle is not enough: when a menu, another window or a child widget
  // lies under the pointer, widgetAt returns that one and the sheet counts as not pointed at.
  if (QApplication::widgetAt(global) != &pane_) return std::nullopt;
  return pane_.mapFromGlobal(global);
}

// Resets the numbers that say which record is picked, but not the stored points, which Paint
// ignores while the numbers say that nothing is picked.
void SheetEditor::ClearChoice() {
  picks_.PickedRouteNr = 0;
  picks_.TerrainPointNr = -1;
  picks_.ObjectPointNr = -1;
  picks_.ObjectRow = -1;
}

void SheetEditor::RepickAtPointer() {
  if (const std::optional<QPoint> at = PointerOnSheet()) {
    const view::TSheetTransform& t = pane_.PointerTransform();
    // The position is converted with the pan of pane 1, so lastPane_ is set to 1 as well;
    // otherwise TrackOnce would send its move to another pane than the one picked on.
    picks_.Points.Cursor = t.PixelToWorld(at->x(), at->y(), t.PanX, t.PanY);
    lastPane_ = 1;
    Repick();
    return;
  }
  ClearChoice();
  dispatcher_.Feedback.Clear();
  panel_->ShowPlacement(dispatcher_.Placement);
  RefreshEntry();
  pane_.UpdatePanes();
}

// Callers check for themselves that the search is off; this method tests only the adding mode, the
// route table and that there are nodes.
void SheetEditor::AnchorAfterLastNode(bool mainObjectHorizontal) {
  const TEditorState& e = dispatcher_.Editor;
  // Adding route nodes without the search goes on after the route's last node.
  if (!e.Adding || e.Table != TEditTable::Route || rows_.Nodes.empty()) return;
  TRowOnSheet at;
  // Rows count from 0, so a route of five nodes is anchored at row 4. PickAfterLastRow then says
  // that the new point goes behind that row and not before it.
  at.Row = rows_.Nodes.size() - 1;
  at.Fallback = picks_.Points.Cursor;
  LocateRouteRowOnSheet({rows_, pickSheet_, e, mainObjectHorizontal}, picks_, at);
  picks_.PickAfterLastRow = true;
}

void SheetEditor::SearchClicked() {
  TEditorState& e = dispatcher_.Editor;
  panel_->ReadInto(e);
  const ctl::SheetViewControls& v = plan_ ? ctl::PlanView : ctl::ProfileView;
  p_.Controls.SetChecked(v.CBOK1, e.NoSearch);
  RunCommand([&] {
    if (p_.DMC) p_.DMC->StoreInteger("F6", e.NoSearch ? 1 : 0);
  });
  dispatcher_.Placement.ConfirmEnabled = e.NoSearch;
  if (e.NoSearch) {
    std::optional<std::string> prompt;
    RunCommand([&] {
      // The input is kept in a variable because the anchor needs the same main object flag as the
      // dispatcher call.
      const TEditorInput in = Input();
      prompt = dispatcher_.GridEdited(in, picks_, e.TableIndex() > 1);
      AnchorAfterLastNode(in.MainObjectHorizontal);
    });
    ui::Shell().ShowHintStrip(
        1, "Potwierdzenie automatyczne po upływie 1 s. (przed podniesieniem lewego przycisku myszki)");
  } else {
    ui::Shell().ShowHintStrip(1, "Potwierdzenie klawiszem <Enter>.");
  }
  // This runs last, so the change of mode already sees the new ConfirmEnabled and the anchor
  // behind the last node.
  ModeChanged();
}

void SheetEditor::Switched(bool on) {
  TEditorState& e = dispatcher_.Editor;
  LocateCurrent();
  RefreshRows();
  e.On = on;
  // The hold ends both when switching on and when switching off, so one begun earlier cannot
  // confirm after the panel is hidden.
  dispatcher_.Hold.Stop();
  hold_.stop();
  dispatcher_.Feedback.Clear();
  if (on) {
    // A route of one point starts with adding to it.
    if (rows_.Nodes.size() <= 1) {
      e.Adding = true;
      e.Table = TEditTable::Route;
      // ModeChanged below reads the switches back from the panel, so the forced adding mode and
      // route table have to be shown there first or they would be lost.
      panel_->ShowState(e);
    }
    // As wide as the panel wants, with room for the scroll bar a low window shows.
    holder_->setFixedWidth(panel_->sizeHint().width() + holder_->verticalScrollBar()->sizeHint().width());
    holder_->show();
    // The record under the pointer when it is on the sheet; none under a position it had before.
    if (const std::optional<QPoint> at = PointerOnSheet()) {
      const view::TSheetTransform& t = pane_.PointerTransform();
      picks_.Points.Cursor = t.PixelToWorld(at->x(), at->y(), t.PanX, t.PanY);
      if (plan_) {
        // Only the plan looks for a route row at this point; on the profile just the cursor
        // position is stored. ModeChanged may still pick again afterwards.
        const TPickInput in{rows_, pickSheet_, e, false};
        picks_ = HitTestRoute(in, picks_).Picks;
      }
    } else {
      ClearChoice();
      if (e.NoSearch) AnchorAfterLastNode(false);
    }
    ModeChanged();
  } else {
    holder_->hide();
    ui::Shell().HideHintStrip();
  }
  pane_.UpdatePanes();
}

// The new state travels through the controls: they are set from it and then read back. While the
// editor is off only the switches are updated, so the choice is there when it is switched on.
void SheetEditor::MenuItem(TEditorMenuItem item) {
  panel_->ShowState(ApplyMenuItem(dispatcher_.Editor, item));
  if (On()) ModeChanged();
  else panel_->ReadInto(dispatcher_.Editor);
}

void SheetEditor::TableItem(TEditTable table) {
  if (!On()) return;
  panel_->ShowState(SelectTable(dispatcher_.Editor, table));
  // The handler is called directly so that a shortcut also clears the typed terrain levels, just
  // as a click on the table's button does.
  panel_->TableClicked();
}

void SheetEditor::ToggleEditAdd() {
  TEditorState e = ApplyMenuItem(dispatcher_.Editor, TEditorMenuItem::EditAddToggle);
  panel_->ShowState(e);
  ModeChanged();
}

void SheetEditor::DeleteValue() {
  TEntryResult r;
  // If the command throws, the result stays empty and neither a refusal nor a hint follows;
  // RunCommand has already dealt with the error.
  RunCommand([&] { r = DeleteCurrentValue(p_, dispatcher_.Editor, picks_); });
  if (r.Box) ui::Shell().ShowMessageBox(kRefusalCaption, r.Box->Line1, r.Box->Line2, false);
  if (!r.Hint.empty()) ui::Shell().ShowHintStrip(1, r.Hint);
  dispatcher_.Feedback.Clear();
  RefreshEntry();
  pane_.UpdatePanes();
}

void SheetEditor::DeleteRecord() {
  TEntryResult r;
  RunCommand([&] { r = DeleteWholeRecord(p_, dispatcher_.Editor, picks_); });
  if (r.Box) ui::Shell().ShowMessageBox(kRefusalCaption, r.Box->Line1, r.Box->Line2, false);
  if (!r.Hint.empty()) ui::Shell().ShowHintStrip(1, r.Hint);
  // After removing a whole record the old pick may name a row that is no longer there, so a new
  // one is looked for. Deleting a single value keeps the record and only refreshes the entry.
  Repick();
}

// Picks the record at the stored cursor again, moves the table cursors to it and refreshes all
// that depends on it. While adding, or with the editor off, the picks stay and only the display is
// renewed.
void SheetEditor::Repick() {
  // RefreshRows returns early when the key is unchanged and then locates nothing, so the current
  // profile has to be located here each time.
  LocateCurrent();
  RefreshRows();
  TEditorState& e = dispatcher_.Editor;
  if (On() && !e.Adding) {
    try {
      bool horizontal = false;
      if (p_.DM) horizontal = MainObjectHorizontal(p_);
      const TPickInput in{rows_, pickSheet_, e, horizontal};
      switch (e.Table) {
        case TEditTable::Route: {
          const TRoutePick r = HitTestRoute(in, picks_);
          picks_ = r.Picks;
          MoveToRoutePick(p_, r);
          // The mark is reset before PlaceRoutePoint, which gets the same Feedback and may set it
          // anew.
          dispatcher_.Feedback.RouteFeedbackPending = false;
          const TPlacementInput place{rows_, pickSheet_, e, true, 0};
          PlaceRoutePoint(place, picks_, dispatcher_.Placement, dispatcher_.Feedback);
          break;
        }
        case TEditTable::Terrain:
          picks_ = PickTerrainPoint(in, picks_);
          MoveToTerrainPick(p_, picks_);
          break;
        case TEditTable::None: break;
        default:
          picks_ = PickObject(in, picks_, e.Chosen(E::Adjust));
          MoveToObjectPick(p_, picks_);
          break;
      }
    } catch (const std::exception&) {
    }
  }
  // Clearing removes the marks of the earlier record; the move sent by TrackOnce at the end lets
  // them be worked out again for the new one.
  dispatcher_.Feedback.Clear();
  panel_->ShowPlacement(dispatcher_.Placement);
  RefreshEntry();
  pane_.UpdatePanes();
  TrackOnce();
}

void SheetEditor::TrackOnce() {
  const view::TPointerState& ptr = pane_.Pointer();
  // Where the pointer is on the sheet now, else where the pane last had it.
  const std::optional<QPoint> now = lastPane_ == 1 ? PointerOnSheet() : std::nullopt;
  // A last position of 0, 0 is taken to mean that the pane has not seen the pointer yet, so no
  // move is made up.
  if (!now && ptr.LastMouseX == 0 && ptr.LastMouseY == 0) return;
  // A pointer at 120, 80 is sent as 121, 81, the same shift of one pixel that Up uses after a
  // release.
  const QPointF at = now ? QPointF(*now + QPoint(1, 1)) : QPointF(ptr.LastMouseX + 1, ptr.LastMouseY + 1);
  QMouseEvent move(QEvent::MouseMove, at, pane_.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  tracking_ = true;
  pane_.PaneMouseMove(lastPane_, &move);
  tracking_ = false;
}

}  // namespace editor::qt
