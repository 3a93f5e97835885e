// The edits a user makes most, made in the started program with real keys and pointer events at
// the places the windows paint, on the edit benchmarks' project (RouteBenchProject.h: 300
// profiles, 30,000 route rows, seven profiles each of 100, 400 and 1,600 points) with three profiles
// of 6,400 points after them, under a project of its own. Each repetition of a benchmark is one
// edit on a profile the process has not edited before it (the sizes' profiles in turn, none twice in
// a row), at a node of its middle third that no edit took before, chosen by a fixed seed, with no
// terrain point on the segment after it (its edits ask nothing; QuietMiddleNodeRows reads the
// profile's terrain points from its table, which the route grid does not show): the program has
// computed nothing of that profile
// since it last left it and remembers nothing of it. The profile is made the current one as the
// profile navigator makes it. The
// figure is the median repetition (the _median rows; _min and _max give the spread); the first
// repetition of each benchmark follows the same edit on a profile that no measured edit takes, not
// measured (a first edit pays for what the windows set up once). The edits:
//   - BM_TypedDistance: the node's distance cell of the route grid clicked where the grid paints
//     it, a distance a metre longer typed, timed from Return;
//   - BM_TypedTerrainLevel: the same with the node's terrain level, half a metre higher;
//   - BM_TypedPipeSize: ODCINKI opened by its button (the route sheet closed), the pipe size of the
//     segment that ends at the node typed into its grid (0.5), timed from Return;
//   - BM_UndoAfterTypedDistance: a restore point saved (Ctrl+Tab), then a distance typed as above
//     (not timed), timed from Alt+Backspace, which brings the distance back;
//   - BM_SheetEditorMove: the route sheet closed, the profile window's on-sheet editor on
//     ("Vodura", "Edycja", Alt+L, the following points moving along), the whole profile shown
//     (Shift+Ctrl+Enter) and zoomed in by the wheel over the node until a pixel is at most a tenth
//     of its shorter segment, the node picked by a double click where the profile pane paints it, a
//     click at its new place (a metre further, or three pixels where a pixel is more) and Return in
//     the editor's entry field, timed from Return (the direct road of BM_EditorConfirmedMove in
//     sheet_edit_frame_bench).
// Timed from the key:
//   - to_picture_ms: until every shown pane whose drawing moved on has painted the new one (the end
//     of each pane's first paint after its drawing moved on; 0 with the sheet windows hidden);
//   - to_idle_ms: until the last event the edit set going was handled, when nothing else came for
//     kQuietMs (the benchmark's time);
//   - key_ms: the key's own handling (a grid's edit posts itself and runs in a later event);
//   - longest_event_ms: the longest event from the key to idle (for a typed edit, the edit with its
//     computation and drawings; the rest of to_picture_ms is the panes' paints and the wake).
// Counters per edit: paints (widget paint events, all windows), pane_paints (paints of the two
// panes), new_drawings (panes that painted a new drawing), same_pictures (of those, pictures the
// same as before: a drawing made again for nothing, or a change below a pixel of the plan),
// wait_panel (paints of the wait notice, in a window or on its own), questions (boxes answered with
// Return). The label names the classes painted, per edit. Outside the timing, every edit is
// checked: the route row holds what was typed (the undo: the distance before the edit; the move:
// the node went the way it was pointed), a shown pane whose drawing moved on painted it, and the
// profile's picture differs where the edit changes it (not for a terrain level or a pipe size; the
// undo: the picture is again the one before the distance was typed); each check has its own error.
// TYPED_EDIT_TRACE=1 writes each edit's events of half a millisecond or more to stderr; =2 also
// names every widget painted, with the bounds and the area of the region it painted.
// TYPED_EDIT_PERF=CTL[,ACK]: the control fifo (and its answer fifo) of `perf record --control
// fifo:CTL,ACK -D -1`: the recording runs only from the key to idle, so that a profile holds the
// measured edits alone.
// TYPED_EDIT_BUSY=1 keeps the processor busy while waiting for quiet, where it otherwise sleeps
// between looks: the key then finds it awake, which tells the wake from idle apart from the work.
// Arguments: points (100, 400, 1,600 and 6,400 rows of the edited profile; five edits each, three
// at 6,400), windows (1: the plan and profile sheet windows shown, 0: hidden). Offscreen unless
// QT_QPA_PLATFORM is set (xcb under Xvfb:
// `xvfb-run -a -s "-screen 0 1600x1024x24" env QT_QPA_PLATFORM=xcb ./build/typed_edit_bench`).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QHashFunctions>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "OffscreenBenchMain.h"
#include "../RouteBenchProject.h"
#include "ConfigBeforeStart.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "edit/CurrentProfile.h"
#include "shell/RestorePointCommands.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "sheets/SegmentsSheetPaint.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "sheets/qt/SegmentsSheetWindow.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetPane.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
namespace f = data::field;

// A fresh data folder holds a project 1 already.
constexpr int64_t kProjekt = 7;
// The project's profiles of the longest size, after its 300 others.
constexpr int kLongPoints = 6400, kLongProfiles = 3;
// The loop counts as idle after this long without an event (longer than the program's short
// deferred timers).
constexpr int kQuietMs = 300;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// What the application delivers while an edit is watched: the end of every event (the last one
// before a quiet spell ends the edit), paints by class, and the end of each watched pane's paints.
class WatchedApplication : public shell::qt::Application {
 public:
  using shell::qt::Application::Application;

  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver == ignored) return shell::qt::Application::notify(receiver, event);
    const bool paint = armed && event->type() == QEvent::Paint;
    if (paint) {
      ++paints;
      ++byClass[Name(*receiver)];
      if (tracing && paintsTraced) {
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        const QRect r = region.boundingRect();
        long long area = 0;
        for (const QRect& part : region) area += static_cast<long long>(part.width()) * part.height();
        trace.push_back({Clock::now(), Clock::now(), int(QEvent::Paint),
                         Path(*receiver) + " [" + std::to_string(r.width()) + "x" + std::to_string(r.height()) + ", " +
                             std::to_string(area) + " px]"});
      }
    }
    // Named before it is handled: a deferred delete ends the receiver.
    const bool traced = armed && tracing && depth_ == 0;
    const std::string who = traced ? Name(*receiver) + " " + receiver->objectName().toStdString() : std::string();
    const int type = int(event->type());
    const auto start = Clock::now();
    ++depth_;
    const bool result = shell::qt::Application::notify(receiver, event);
    --depth_;
    last = Clock::now();
    if (traced && Ms(start, last) >= 0.5) trace.push_back({start, last, type, who});
    if (armed && depth_ == 0) longest = std::max(longest, Ms(start, last));
    // A pane paints the drawing it holds when it paints: the first paint after the drawing moved
    // on shows the new one.
    if (paint)
      for (Pane& p : panes)
        if (receiver == p.pane) {
          ++p.paints;
          if (!p.done && p.pane->Sheet().Generation != p.generation) {
            p.done = true;
            p.at = last;
          }
        }
    return result;
  }

  struct Pane {
    view::qt::SheetPane* pane = nullptr;
    uint64_t generation = 0;
    int paints = 0;
    bool done = false;
    Clock::time_point at;
  };
  void Arm(const std::vector<view::qt::SheetPane*>& shown) {
    panes.clear();
    for (view::qt::SheetPane* p : shown) {
      Pane watched;
      watched.pane = p;
      watched.generation = p->Sheet().Generation;
      panes.push_back(watched);
    }
    paints = 0;
    longest = 0;
    byClass.clear();
    trace.clear();
    armed = true;
  }

  // The widget and the named widgets it lies in, innermost first.
  static std::string Path(const QObject& o) {
    std::string path = Name(o);
    for (const QObject* up = o.parent(); up; up = up->parent())
      if (!up->objectName().isEmpty()) path += " < " + up->objectName().toStdString();
    return path;
  }

  static std::string Name(const QObject& o) {
    std::string name = o.metaObject()->className();
    const QString object = o.objectName();
    if (object == "WaitPanel" || object == "FormWait" || object == "qt_scrollarea_viewport")
      name += "#" + object.toStdString();
    return name;
  }

  // The events of the outermost loop that took half a millisecond or more (when tracing).
  struct Traced {
    Clock::time_point start, end;
    int type;
    std::string receiver;
  };
  bool armed = false;
  bool tracing = false;
  bool paintsTraced = false;  // every widget painted, with the named widgets it lies in
  std::vector<Traced> trace;
  QObject* ignored = nullptr;
  std::vector<Pane> panes;
  int paints = 0;
  double longest = 0;  // the longest event handled, in ms
  std::map<std::string, int> byClass;
  Clock::time_point last;

 private:
  int depth_ = 0;
};

WatchedApplication& App() { return *static_cast<WatchedApplication*>(QApplication::instance()); }

template <class Pred>
bool WaitUntil(Pred pred, int timeoutMs = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (Clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

// Runs the loop until no event came for kQuietMs; the end of the last one, or the end of the wait
// when the loop never went quiet within `timeoutMs`.
Clock::time_point RunUntilQuiet(int timeoutMs = 10000) {
  WatchedApplication& app = App();
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  app.last = Clock::now();
  for (;;) {
    QApplication::processEvents(QEventLoop::AllEvents);
    const auto now = Clock::now();
    if (Ms(app.last, now) >= kQuietMs || now > end) return app.last;
    static const bool busy = getenv("TYPED_EDIT_BUSY") != nullptr;
    if (!busy) QThread::usleep(100);
  }
}

// The recording of `perf record --control` switched on or off (TYPED_EDIT_PERF names its fifos).
void Recording(bool on) {
  static const char* fifos = getenv("TYPED_EDIT_PERF");
  if (!fifos) return;
  const std::string names = fifos;
  const size_t comma = names.find(',');
  const std::string ctl = names.substr(0, comma), ack = comma == std::string::npos ? "" : names.substr(comma + 1);
  if (FILE* out = std::fopen(ctl.c_str(), "w")) {
    std::fputs(on ? "enable\n" : "disable\n", out);
    std::fclose(out);
  }
  if (ack.empty()) return;
  if (FILE* in = std::fopen(ack.c_str(), "r")) {
    char answer[8];
    (void)std::fgets(answer, sizeof answer, in);
    std::fclose(in);
  }
}

// The started program over the project, kept for every benchmark of the run.
class Started {
 public:
  Started() {
    // A folder of the run's own: runs side by side must not share tables or restore points.
    char folder[] = "/tmp/typed_edit_bench-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_.path = folder;
    data_ = folder_.path / "dane";
    fs::create_directories(data_ / "FORMAT");
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.is_regular_file() && e.path().filename() != ".stamp")
        fs::copy_file(e.path(), data_ / "FORMAT" / e.path().filename());
    char projects[] = "/tmp/wdl-XXXXXX";
    if (!::mkdtemp(projects)) return;
    projects_ = projects;
    bench::SetConfig(data_, projects_);
    if (run_.Start(data_, folder_.path / "instance", std::nullopt) != shell::qt::ProgramRun::Outcome::Started)
      return;
    if (!WaitUntil([&] { return run_.Main()->StartFinished(); }, 30000)) return;
    {
      // The project's rows written as a project file would bring them; nothing of it is measured.
      ui::HeadlessShell quiet;
      quiet.SetRecording(false);
      quiet.SetDefaultExit(ui::BoxExit::Button1);
      quiet.SetDataFolder(data_);
      ui::ScopedShell scoped(quiet);
      bench::route::FillProject(P(), kProjekt, kLongPoints, kLongProfiles);
      bench::route::ComputeMeasured(P(), kProjekt, kLongProfiles);
      std::vector<int> long_;
      for (int k = 1; k <= kLongProfiles; ++k) long_.push_back(bench::route::kProfiles + k);
      bench::route::Fresh().Pool(kLongPoints, long_);
    }
    ok_ = true;
  }
  ~Started() {
    if (run_.Main() && run_.Main()->isVisible()) {
      // The project is not saved on the way out.
      ui::HeadlessShell quiet;
      quiet.SetDataFolder(data_);
      quiet.QueueAnswer(ui::TModalAnswer::No);
      ui::ScopedShell scoped(quiet);
      P().SetDataModified(false);
      run_.Main()->close();
    }
    std::error_code ec;
    if (!projects_.empty()) fs::remove_all(projects_, ec);
  }
  bool Ok() const { return ok_; }
  data::Program& P() { return *run_.Program(); }
  shell::qt::MainWindow& Main() { return *run_.Main(); }

  // A group's window shown or hidden by its button, as the user clicks it.
  QWidget* Show(int group, const char* button, bool shown) {
    QWidget& w = Main().CreateGroupWindow(shell::LayoutNumberOfGroup(group));
    if (w.isVisible() != shown) {
      auto* b = Main().findChild<QPushButton*>(button);
      if (!b) return nullptr;
      QTest::mouseClick(b, Qt::LeftButton);
      if (!WaitUntil([&] { return w.isVisible() == shown; })) return nullptr;
    }
    return &w;
  }
  sheets::qt::RouteSheetWindow* RouteWindow() { return Find<sheets::qt::RouteSheetWindow>("FormTrasa"); }
  sheets::qt::SegmentsSheetWindow* SegmentsWindow() {
    return Find<sheets::qt::SegmentsSheetWindow>("FormOdcinkiContent");
  }

 private:
  template <class W>
  static W* Find(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<W*>(name)) return s;
    return nullptr;
  }
  // Removed once the program has closed its tables (after run_).
  struct RemovedAtEnd {
    fs::path path;
    ~RemovedAtEnd() {
      std::error_code ec;
      if (!path.empty()) fs::remove_all(path, ec);
    }
  } folder_;
  fs::path data_, projects_;
  shell::qt::ProgramRun run_;
  bool ok_ = false;
};

// Ended in main, while the application still stands.
std::unique_ptr<Started>& TheProgram() {
  static std::unique_ptr<Started> started;
  return started;
}
Started& Program() {
  if (!TheProgram()) TheProgram() = std::make_unique<Started>();
  return *TheProgram();
}

// A window made the active one, as the window manager does on a click. A window hidden while it
// had the focus and shown again keeps the platform's focus without being the application's active
// window (offscreen): the focus then goes to the main window and comes back.
bool Activate(QWidget& w) {
  if (QApplication::activeWindow() == &w) return true;
  w.activateWindow();
  return WaitUntil([&] { return QApplication::activeWindow() == &w; }, 1000);
}
bool ActivateByDetour(QWidget& w, QWidget& main) {
  if (Activate(w)) return true;
  Activate(main);
  return Activate(w);
}

// A grid cell clicked where the grid paints it, the editor opened by the first key typed and the
// rest typed into it. False (with `error`) when the cell is not shown or no editor opened.
bool TypeIntoCell(QAbstractItemView& grid, const QModelIndex& cell, const std::string& text, QLineEdit*& editor,
                  const char*& error) {
  grid.scrollTo(cell);
  QApplication::processEvents();
  const QRect place = grid.visualRect(cell);
  if (!place.isValid()) return error = "the cell is not shown", false;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
  if (grid.currentIndex() != cell) return error = "the click did not reach the cell", false;
  QTest::keyClick(&grid, text[0]);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor)
    for (QLineEdit* e : grid.findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
  if (!editor) return error = "typing opened no editor", false;
  QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
  return true;
}

// The picture's pixels and size in one number.
size_t Fingerprint(const QImage& image) {
  const size_t bits = qHashBits(image.constBits(), size_t(image.sizeInBytes()));
  return bits ^ (size_t(image.width()) << 32 | size_t(image.height()));
}

// One kind of edit, made as the user makes it, again and again on one node.
class UserEdit {
 public:
  virtual ~UserEdit() = default;
  // Everything up to the timed event. False (with `error`) when the window does not let it happen.
  virtual bool Prepare(const char*& error) = 0;
  // The timed key.
  virtual void Fire() = 0;
  // Whether the edit took (checked after each); an edit that alternates goes the other way next.
  virtual bool Taken() = 0;
  virtual const char* NotTaken() const = 0;
  virtual std::string Name() const = 0;
  // The window that has the keyboard when the key comes.
  virtual QWidget& Window() = 0;
  // Whether both panes' pictures change with the edit; else only the profile's drawing does (a
  // change of a level or a size too small to see at the sheet's scale).
  virtual bool ChangesPictures() const { return true; }
  // The picture the profile pane shows after the edit, where the edit knows it: an undo brings back
  // the one before the edit it undoes. Else the picture differs from the one before the key where
  // the edit changes it.
  virtual std::optional<size_t> ProfilePictureAfter() const { return std::nullopt; }
};

// A node of the selected profile, by its row in the route grid: its row of the route table and its
// name.
class RouteNode {
 public:
  RouteNode(data::Program& p, int row) : p_(p), row_(row) { name_ = Place().Fields(f::Pkt).AsString(); }
  // The route cursor on the node.
  tables::Cursor& Place() {
    p_.DM->Trasa.First();
    p_.DM->Trasa.MoveBy(row_);
    return p_.DM->Trasa;
  }
  const std::string& Name() const { return name_; }

 private:
  data::Program& p_;
  int row_ = 0;
  std::string name_;
};

// An edit of one node of the selected profile.
class NodeEdit : public UserEdit {
 public:
  std::string Name() const override { return node_.Name(); }

 protected:
  NodeEdit(data::Program& p, int row) : node_(p, row) {}
  RouteNode node_;
};

// A number typed into the node's cell of the route grid's first page (the distance, or the terrain
// level), `step` larger, then Return.
class RouteCellEdit : public NodeEdit {
 public:
  RouteCellEdit(data::Program& p, QWidget& main, sheets::qt::RouteSheetWindow& sheet, int field, double step, int row)
      : NodeEdit(p, row), main_(main), sheet_(sheet), field_(field), step_(step) {
    original_ = std::round(node_.Place().Fields(field_).AsFloat() * 100) / 100;
  }
  RouteNode& Node() { return node_; }

  bool Prepare(const char*& error) override {
    // The click that reaches the grid makes its window the active one, as the window manager does;
    // what the edit shows (its wait notice among them) depends on it.
    if (!ActivateByDetour(*sheet_.window(), main_)) return error = "the route sheet's window does not become active", false;
    typed_ = original_ + step_;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", typed_);
    return TypeIntoCell(Grid(), Cell(), text, editor_, error);
  }
  // The node's cell clicked where the grid paints it, as the user gives the grid the keyboard (the
  // click makes the window the active one).
  bool ClickCell(const char*& error) {
    if (!ActivateByDetour(*sheet_.window(), main_)) return error = "the route sheet's window does not become active", false;
    qtgrid::CursorGridView& grid = Grid();
    const QModelIndex cell = Cell();
    grid.scrollTo(cell);
    QApplication::processEvents();
    const QRect place = grid.visualRect(cell);
    if (!place.isValid()) return error = "the cell is not shown", false;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
    return true;
  }
  void Fire() override { QTest::keyClick(editor_, Qt::Key_Return); }
  bool Taken() override {
    tables::Cursor& route = node_.Place();
    return route.State() == tables::DataSetState::Browse && route.Fields(f::Pkt).AsString() == node_.Name() &&
           std::fabs(route.Fields(field_).AsFloat() - typed_) < 1e-9;
  }
  const char* NotTaken() const override { return "the typed number was not taken"; }
  QWidget& Window() override { return *sheet_.window(); }
  bool ChangesPictures() const override { return field_ == f::Odl; }

 private:
  // The grid's first page shown, and the node's cell there.
  qtgrid::CursorGridView& Grid() {
    sheet_.Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
    QApplication::processEvents();
    return sheet_.EditableGrid(sheets::RoutePage::Course);
  }
  QModelIndex Cell() {
    node_.Place();
    return Grid().model()->index(sheet_.Model(sheets::RoutePage::Course).CurrentRow(),
                                 sheet_.ColumnOfField(sheets::RoutePage::Course, field_));
  }
  QWidget& main_;
  sheets::qt::RouteSheetWindow& sheet_;
  int field_;
  double step_;
  double original_ = 0, typed_ = 0;
  QLineEdit* editor_ = nullptr;
};

// The pipe size of the segment that ends at the node typed into ODCINKI's grid, another size, then
// Return.
class SegmentSizeEdit : public NodeEdit {
 public:
  SegmentSizeEdit(data::Program& p, QWidget& main, sheets::qt::SegmentsSheetWindow& sheet, int row)
      : NodeEdit(p, row), p_(p), main_(main), sheet_(sheet) {}
  bool Prepare(const char*& error) override {
    if (!ActivateByDetour(*sheet_.window(), main_)) return error = "ODCINKI's window does not become active", false;
    sheet_.Pages().setCurrentIndex(static_cast<int>(sheets::TSegmentPage::Spadek));
    QApplication::processEvents();
    qtgrid::CursorGridView& grid = sheet_.EditGrid(sheets::TSegmentPage::Spadek);
    qtgrid::CursorTableModel& model = sheet_.Model();
    int column = -1, row = -1;
    for (int c : grid.ShownColumns())
      if (model.FieldOf(c) == sheets::segcol::ODn) column = c;
    for (int r = 0; r < model.rowCount() && row < 0; ++r)
      if (model.RowAt(r).Text(f::Pkt) == node_.Name()) row = r;
    if (column < 0 || row < 0) return error = "ODCINKI shows no size cell of the node", false;
    typed_ = kOther;
    return TypeIntoCell(grid, model.index(row, column), typed_, editor_, error);
  }
  void Fire() override { QTest::keyClick(editor_, Qt::Key_Return); }
  bool Taken() override {
    tables::Cursor& route = node_.Place();
    return p_.DM->Wykopy.State() == tables::DataSetState::Browse &&
           route.Fields(f::OtherEnd(f::Dn)).AsString() == typed_;
  }
  const char* NotTaken() const override { return "the typed size was not taken"; }
  QWidget& Window() override { return *sheet_.window(); }
  bool ChangesPictures() const override { return false; }

 private:
  // The project's sizes are 0.3 and 0.4.
  static constexpr const char* kOther = "0.5";
  data::Program& p_;
  QWidget& main_;
  sheets::qt::SegmentsSheetWindow& sheet_;
  std::string typed_;
  QLineEdit* editor_ = nullptr;
};

// The distance typed as RouteCellEdit types it, outside the timing, then the program's undo key
// (Alt+Backspace, where the keyboard is: the route grid) back to the restore point before it.
// `profile`: the profile's pane when shown, whose picture before the distance was typed the undo
// brings back.
class UndoEdit : public UserEdit {
 public:
  UndoEdit(RouteCellEdit& distance, const view::qt::SheetPane* profile) : distance_(distance), profile_(profile) {}
  bool Prepare(const char*& error) override {
    before_ = distance_.Node().Place().Fields(f::Odl).AsFloat();
    if (profile_) picture_ = Fingerprint(profile_->Picture());
    if (!distance_.Prepare(error)) return false;
    distance_.Fire();
    RunUntilQuiet();
    if (!distance_.Taken()) return error = distance_.NotTaken(), false;
    // The keyboard may be nowhere after the edit (seen offscreen, no window active): the user clicks
    // the grid again.
    if (!QApplication::focusWidget() && !distance_.ClickCell(error)) return false;
    if (!QApplication::focusWidget()) return error = "no widget has the keyboard after the edit", false;
    return true;
  }
  void Fire() override { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier); }
  // The distance as it was before the edit.
  bool Taken() override {
    tables::Cursor& route = distance_.Node().Place();
    char text[200];
    std::snprintf(text, sizeof text, "the undo left %s at %.6f m, not %s at %.6f m",
                  route.Fields(f::Pkt).AsString().c_str(), route.Fields(f::Odl).AsFloat(), distance_.Name().c_str(),
                  before_);
    notTaken_ = text;
    return route.Fields(f::Pkt).AsString() == distance_.Name() &&
           std::fabs(route.Fields(f::Odl).AsFloat() - before_) < 1e-9;
  }
  const char* NotTaken() const override { return notTaken_.c_str(); }
  std::string Name() const override { return distance_.Name(); }
  QWidget& Window() override { return distance_.Window(); }
  // The profile as the user saw it before typing, the undone distance no longer drawn. Not "differs
  // from the picture before the key": on the whole profile of 6,400 points a metre is less than a
  // hundredth of a pixel, and the typed distance itself may change no pixel.
  std::optional<size_t> ProfilePictureAfter() const override {
    return profile_ ? std::optional<size_t>(picture_) : std::nullopt;
  }

 private:
  RouteCellEdit& distance_;
  const view::qt::SheetPane* profile_;
  std::string notTaken_;
  double before_ = 0;
  size_t picture_ = 0;
};

// The node moved along the profile with the on-sheet editor ("Vodura", "Edycja", Alt+L): the pane
// zoomed in by the wheel over the node until a pixel is at most a tenth of the node's shorter
// segment (the pointer marks the node it is nearest to: on the whole profile a pixel can be more than
// half a segment, and the pointer at the new place marks the next node), the node picked by a double
// click where the pane paints it, a click at the new place (a metre further, or three pixels where a
// pixel is more; the following points move with it) and Return in the editor's entry field.
class SheetMoveEdit : public NodeEdit {
 public:
  SheetMoveEdit(data::Program& p, QWidget& window, view::qt::SheetPane& pane, int row)
      : NodeEdit(p, row), window_(window), pane_(pane) {
    tables::Cursor& route = node_.Place();
    from_ = route.Fields(f::Mb).AsFloat();
    level_ = route.Fields(bench::route::kORTi).AsFloat();
    segment_ = route.Fields(f::Odl).AsFloat();
    for (route.Next(); !route.Eof(); route.Next())
      if (route.Fields(f::ID).AsString() == "PZ") {
        segment_ = std::min(segment_, route.Fields(f::Mb).AsFloat() - from_);
        break;
      }
  }
  bool Prepare(const char*& error) override {
    if (!Activate(window_)) return error = "the profile window does not become active", false;
    // The whole profile shown ("Całość"), as the user sees a profile just chosen.
    QTest::keyClick(&pane_, Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    RunUntilQuiet();
    if (!pane_.rect().contains(Pixel(from_))) return error = "the node is not painted in the pane", false;
    for (int notch = 0; PerMetre() * segment_ < 10; ++notch) {
      if (notch == 60) return error = "the wheel does not zoom the profile pane in", false;
      Hover(Pixel(from_));
      const QPoint at = Pixel(from_);
      QWheelEvent wheel(QPointF(at), pane_.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&pane_, &wheel);
      QApplication::processEvents();
    }
    RunUntilQuiet();
    const double perMetre = PerMetre();
    if (perMetre <= 0) return error = "the profile pane shows no chainage", false;
    step_ = std::max(1.0, 3 / perMetre);
    target_ = from_ + step_;
    const QPoint at = Pixel(from_), to = Pixel(target_);
    if (!pane_.rect().contains(at) || !pane_.rect().contains(to)) return error = "the node is not painted in the pane", false;
    // Moving searches no record on a hover: the double click picks the node.
    Hover(at);
    QTest::mouseClick(&pane_, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&pane_, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&pane_, Qt::LeftButton, {}, at);
    Hover(to);
    QTest::mouseClick(&pane_, Qt::LeftButton, {}, to);
    auto* ok = window_.findChild<QAbstractButton*>("BBOK1");
    if (!ok || !ok->isEnabled()) return error = "the click at the new place was not taken", false;
    entry_ = window_.findChild<QLineEdit*>("Edit_1");
    if (!entry_ || !entry_->isVisible()) return error = "the editor shows no entry field", false;
    if (QApplication::focusWidget() != entry_) QTest::mouseClick(entry_, Qt::LeftButton, {}, entry_->rect().center());
    if (QApplication::focusWidget() != entry_) return error = "the entry field does not take the keyboard", false;
    return true;
  }
  void Fire() override { QTest::keyClick(entry_, Qt::Key_Return); }
  // The node went the way it was pointed (as far as the points beside it let it: not always the
  // whole step).
  bool Taken() override {
    const double moved = node_.Place().Fields(f::Mb).AsFloat() - from_;
    char text[160];
    std::snprintf(text, sizeof text, "the node at %.2f m moved %.2f m where it was pointed %+.2f m", from_, moved,
                  target_ - from_);
    notTaken_ = text;
    return moved >= 0.01;
  }
  const char* NotTaken() const override { return notTaken_.c_str(); }
  QWidget& Window() override { return window_; }

 private:
  // Pixels per metre of chainage in the pane.
  double PerMetre() const {
    const view::TSheetTransform& t = pane_.PointerTransform();
    return std::fabs(t.SheetToPixelX(t.SheetXOfChainage(from_ + 1000)) - t.SheetToPixelX(t.SheetXOfChainage(from_))) /
           1000;
  }
  // Where the pane paints the chainage at the node's terrain level (kept inside the pane: the pick
  // goes by chainage).
  QPoint Pixel(double chainage) {
    const view::TSheetTransform& t = pane_.PointerTransform();
    const int x = view::ToPixel(t.SheetToPixelX(t.SheetXOfChainage(chainage)));
    const int y = view::ToPixel(t.SheetToPixelY(t.SheetYOfLevel(level_), t.PanY));
    return QPoint(x, std::clamp(y, 4, std::max(4, pane_.height() - 5)));
  }
  // The pointer moved onto `at` from a pixel beside it, as the user moves it: the screen's pointer
  // too where there is one (not offscreen), which the editor reads where the pane has moved since
  // its last event.
  void Hover(QPoint at) {
    const bool screenPointer = QGuiApplication::platformName() != "offscreen";
    for (QPoint p : {at - QPoint(3, 2), at}) {
      if (screenPointer) QCursor::setPos(pane_.mapToGlobal(p));
      QMouseEvent e(QEvent::MouseMove, QPointF(p), pane_.mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(&pane_, &e);
    }
    QApplication::processEvents();
  }
  QWidget& window_;
  view::qt::SheetPane& pane_;
  QLineEdit* entry_ = nullptr;
  std::string notTaken_;
  double from_ = 0, target_ = 0, step_ = 1, level_ = 0, segment_ = 0;
};

// Answers a box an edit opens with Return on its default button, as a user would, and counts it.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ++answered;
        if (App().tracing) {
          std::string texts;
          for (QLabel* l : box->findChildren<QLabel*>()) texts += " | " + l->text().toStdString();
          std::fprintf(stderr, "  box %s%s\n", box->windowTitle().toStdString().c_str(), texts.c_str());
        }
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
      }
    });
    App().ignored = &timer_;
    timer_.start();
  }
  ~BoxAnswerer() { App().ignored = nullptr; }
  int answered = 0;

 private:
  QTimer timer_;
};

// The data sheet the edit is made in.
enum class DataSheet { None, Route, Segments };

// The windows as the user leaves them before the edit: the profile `collector` made the current one
// as the profile navigator makes it, with the data sheets closed, the plan and profile sheet windows
// shown or hidden by their buttons, then the data sheet opened by its button and made the active
// window. `panes`: the shown sheet windows' panes, the plan's first.
struct Arranged {
  QWidget* plan = nullptr;
  QWidget* profile = nullptr;
  std::vector<view::qt::SheetPane*> panes;
  // The profile's pane when shown.
  view::qt::SheetPane* Profile() const { return panes.size() == 2 ? panes[1] : nullptr; }
};
bool Arrange(Started& program, int collector, bool windows, DataSheet sheet, Arranged& out, const char*& error) {
  data::Program& p = program.P();
  if (!program.Show(shell::kGroupRoute, "SBTrasa", false) || !program.Show(shell::kGroupSegments, "SBOdcinki", false))
    return error = "a data sheet stays open", false;
  {
    tables::Session::ActionScope action(p.Session);
    bench::route::SelectCollector(p, kProjekt, collector);
    // Kept in the project's row as the program's profile steps keep it (an undo comes back to it).
    edit::RememberCurrentProfile(p);
    edit::ApplyCurrentProfile(p, ui::Shell());
  }
  out.plan = program.Show(shell::kGroupPlan, "SBPlan", windows);
  out.profile = program.Show(shell::kGroupProfile, "SBProfil", windows);
  if (!out.plan || !out.profile) return error = "a sheet window did not follow its button", false;
  QWidget* active = nullptr;
  if (sheet == DataSheet::Route) {
    if (!program.Show(shell::kGroupRoute, "SBTrasa", true) || !program.RouteWindow())
      return error = "the route sheet did not open", false;
    active = program.RouteWindow()->window();
  } else if (sheet == DataSheet::Segments) {
    if (!program.Show(shell::kGroupSegments, "SBOdcinki", true) || !program.SegmentsWindow())
      return error = "ODCINKI did not open", false;
    active = program.SegmentsWindow()->window();
  }
  if (active) {
    active->activateWindow();
    WaitUntil([&] { return QApplication::activeWindow() == active; }, 3000);
  }
  RunUntilQuiet();
  out.panes.clear();
  if (windows)
    for (QWidget* w : {out.plan, out.profile}) {
      auto* pane = w->findChild<view::qt::SheetPane*>("PB01");
      if (!pane) return error = "a sheet window has no pane", false;
      out.panes.push_back(pane);
    }
  return true;
}

// The edit made once from a quiet loop and measured from its key (see the top of the file).
// `panes`: the shown sheet windows' panes, the plan's first.
void Measure(benchmark::State& state, UserEdit& edit, const std::vector<view::qt::SheetPane*>& panes) {
  BoxAnswerer boxes;
  WatchedApplication& app = App();
  const char* error = nullptr;
  for (auto _ : state) {
    if (!edit.Prepare(error)) {
      state.SkipWithError(error);
      break;
    }
    RunUntilQuiet();  // the typing's or pointing's own repaints
    // Fingerprints, not copies: a copy would share the pane's image, and the pane's next paint into
    // it would first copy the whole image, on the timed road and on no user's.
    std::vector<size_t> before;
    for (view::qt::SheetPane* pane : panes) before.push_back(Fingerprint(pane->Picture()));
    if (QApplication::activeWindow() != &edit.Window()) {
      state.SkipWithError("the edit's window lost the keyboard while typing");
      break;
    }
    app.Arm(panes);
    Recording(true);
    const auto t0 = Clock::now();
    edit.Fire();
    const auto t1 = Clock::now();
    const auto idle = RunUntilQuiet();
    Recording(false);
    app.armed = false;
    state.SetIterationTime(Ms(t0, idle) / 1000);

    if (app.tracing) {
      std::fprintf(stderr, "node %s, points %d windows %d: the key at 0, idle at %.1f ms\n", edit.Name().c_str(),
                   int(state.range(0)), int(state.range(1)), Ms(t0, idle));
      for (const auto& e : app.trace)
        std::fprintf(stderr, "  %7.1f %7.1f ms  event %d to %s\n", Ms(t0, e.start), Ms(e.start, e.end), e.type,
                     e.receiver.c_str());
      for (const auto& pane : app.panes)
        if (pane.done) std::fprintf(stderr, "  pane %s painted the new drawing at %.1f ms\n",
                                    pane.pane->window()->objectName().toStdString().c_str(), Ms(t0, pane.at));
    }
    // A pane whose drawing moved on paints it; the profile's always moves on, and its picture is the
    // one the edit knows (an undo's) or else differs from the one before where the edit changes it.
    // The plan's may not: a metre can be less than a pixel of the plan (counted in same_pictures).
    double picture = 0;
    bool missed = false, unchanged = false, notBack = false;
    long panePaints = 0, newDrawings = 0, samePictures = 0, waitPanel = 0;
    for (size_t i = 0; i < app.panes.size(); ++i) {
      const auto& pane = app.panes[i];
      const bool moved = pane.pane->Sheet().Generation != pane.generation;
      const size_t now = Fingerprint(pane.pane->Picture());
      const bool same = now == before[i];
      if ((moved || i == 1 || edit.ChangesPictures()) && !pane.done) missed = true;
      const std::optional<size_t> wanted = i == 1 ? edit.ProfilePictureAfter() : std::nullopt;
      if (wanted && now != *wanted) notBack = true;
      if (i == 1 && !wanted && edit.ChangesPictures() && same) unchanged = true;
      if (pane.done) {
        picture = std::max(picture, Ms(t0, pane.at));
        ++newDrawings;
        samePictures += same;
      }
      panePaints += pane.paints;
    }
    for (const char* notice : {"QFrame#WaitPanel", "QFrame#FormWait"})
      if (auto it = app.byClass.find(notice); it != app.byClass.end()) waitPanel += it->second;
    state.counters["to_picture_ms"] = picture;
    state.counters["to_idle_ms"] = Ms(t0, idle);
    state.counters["key_ms"] = Ms(t0, t1);
    state.counters["longest_event_ms"] = app.longest;
    state.counters["paints"] = double(app.paints);
    state.counters["pane_paints"] = double(panePaints);
    state.counters["new_drawings"] = double(newDrawings);
    state.counters["same_pictures"] = double(samePictures);
    state.counters["wait_panel"] = double(waitPanel);
    state.counters["questions"] = boxes.answered;
    std::vector<std::pair<int, std::string>> top;
    for (const auto& [name, count] : app.byClass) top.emplace_back(count, name);
    std::sort(top.rbegin(), top.rend());
    std::string label = "node " + edit.Name() + ":";
    for (size_t i = 0; i < top.size() && i < 10; ++i) label += " " + top[i].second + ":" + std::to_string(top[i].first);
    state.SetLabel(label);
    if (!edit.Taken()) {
      state.SkipWithError(edit.NotTaken());
      break;
    }
    if (missed) {
      state.SkipWithError("a shown pane did not paint the new drawing");
      break;
    }
    if (unchanged) {
      state.SkipWithError("the profile's picture did not change where the edit changes it");
      break;
    }
    if (notBack) {
      state.SkipWithError("the profile's picture after the undo is not the one before the undone edit");
      break;
    }
  }
}

// The kinds of edit measured.
enum class Kind { Distance, TerrainLevel, PipeSize, Undo, SheetMove };

// The profile of `points` rows an edit warms up on: one no measured edit takes.
int WarmUpCollector(int points) { return bench::route::CollectorOfSize(std::min(points, 1600)); }

// The on-sheet editor of the profile window on, its panel in place, the route's node moves chosen
// (Alt+L) with the following points moving along; or off again (`on` false).
bool SwitchEditor(QWidget& window, bool on, const char*& error) {
  auto* vodura = window.findChild<QAbstractButton*>("SBVodura");
  if (!vodura || !vodura->isEnabled()) return error = "the profile window has no editor", false;
  auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); };
  if (!on) {
    click(vodura);
    RunUntilQuiet();
    return true;
  }
  if (!Activate(window)) return error = "the profile window does not become active", false;
  auto* panel = window.findChild<QWidget*>("PanelEdycja");
  if (!panel || !panel->isVisible()) click(vodura);
  panel = window.findChild<QWidget*>("PanelEdycja");
  if (!panel || !WaitUntil([&] { return panel->isVisible(); }, 3000)) return error = "the editor's panel did not show", false;
  RunUntilQuiet();
  auto* edycja = window.findChild<QAbstractButton*>("SBEdycja");
  if (!edycja) return error = "the editor has no edit switch", false;
  if (!edycja->isChecked()) click(edycja);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_L, Qt::AltModifier);
  RunUntilQuiet();
  auto* moves = window.findChild<QWidget*>("PanelPrzesun");
  auto* following = window.findChild<QAbstractButton*>("CBPrzesun");
  if (!moves || !moves->isVisible() || !following || !following->isChecked())
    return error = "Alt+L did not choose the node moves with the following points", false;
  return true;
}

// The windows arranged on the profile `collector`, the edit of `kind` made ready at one of its nodes
// that no edit took before, and handed to `run` with the shown panes. False with `error`.
template <class Run>
bool WithEdit(Started& program, Kind kind, int collector, bool windows, const char*& error, Run run) {
  const DataSheet sheet = kind == Kind::PipeSize    ? DataSheet::Segments
                          : kind == Kind::SheetMove ? DataSheet::None
                                                    : DataSheet::Route;
  Arranged arranged;
  if (!Arrange(program, collector, windows, sheet, arranged, error)) return false;
  data::Program& p = program.P();
  const int row = bench::route::Fresh().PickRow(collector, bench::route::QuietMiddleNodeRows(p.DM->Trasa));
  if (row < 0) return error = "no node of the profile is left to edit", false;
  switch (kind) {
    case Kind::Distance:
    case Kind::TerrainLevel: {
      RouteCellEdit edit(p, program.Main(), *program.RouteWindow(),
                         kind == Kind::Distance ? int(f::Odl) : bench::route::kORTi, kind == Kind::Distance ? 1 : 0.5,
                         row);
      run(edit, arranged.panes);
      return true;
    }
    case Kind::PipeSize: {
      SegmentSizeEdit edit(p, program.Main(), *program.SegmentsWindow(), row);
      run(edit, arranged.panes);
      return true;
    }
    case Kind::Undo: {
      // The history emptied, as opening the project empties it (a point keeps the profile it was
      // saved on, which an undo goes back to), then a restore point saved with Ctrl+Tab on this
      // profile, as the user saves one before the edit to undo.
      shell::ResetRestorePoints(p);
      QWidget* keyboard = QApplication::focusWidget();
      QTest::keyClick(keyboard ? keyboard : program.RouteWindow()->window(), Qt::Key_Tab, Qt::ControlModifier);
      RunUntilQuiet();
      if (p.Restore.Position != 1) return error = "Ctrl+Tab saved no restore point", false;
      RouteCellEdit distance(p, program.Main(), *program.RouteWindow(), f::Odl, 1, row);
      UndoEdit edit(distance, arranged.Profile());
      run(edit, arranged.panes);
      return true;
    }
    case Kind::SheetMove: {
      if (!windows) return error = "the editor works on a shown sheet", false;
      QWidget& window = *arranged.profile;
      auto* pane = window.findChild<view::qt::SheetPane*>("PB01");
      if (!pane) return error = "the profile window has no pane", false;
      if (!SwitchEditor(window, true, error)) return false;
      SheetMoveEdit edit(p, window, *pane, row);
      run(edit, arranged.panes);
      // The editor off again for the edits after it.
      return SwitchEditor(window, false, error);
    }
  }
  return false;
}

// One edit of `kind` on the next profile of `points` rows that no edit took before, measured; the
// first of each benchmark preceded by the same edit on the warm-up profile, not measured (a first
// edit pays for what the windows set up once).
void MeasureFresh(benchmark::State& state, Kind kind) {
  // A repetition skipped before its edit still goes through the loop once: the statistics over the
  // repetitions want each to have as many iterations.
  bool measured = false;
  auto fail = [&](const char* error) {
    if (!measured)
      for (auto _ : state) state.SetIterationTime(0);
    state.SkipWithError(error);
  };
  Started& program = Program();
  if (!program.Ok()) return fail("the program did not start over the project");
  const int points = int(state.range(0));
  const bool windows = state.range(1) != 0;
  const char* error = nullptr;
  static std::set<std::tuple<Kind, int, bool>> warm;
  if (warm.insert({kind, points, windows}).second) {
    BoxAnswerer boxes;
    const bool ready = WithEdit(program, kind, WarmUpCollector(points), windows, error,
                                [&](UserEdit& edit, const std::vector<view::qt::SheetPane*>&) {
                                  if (!edit.Prepare(error)) return;
                                  edit.Fire();
                                  RunUntilQuiet();
                                  if (!edit.Taken()) error = edit.NotTaken();
                                });
    if (!ready || error) return fail(error ? error : "the warm-up edit failed");
  }
  const int collector = bench::route::Fresh().NextCollector(points);
  if (collector == 0) return fail("the project has no profile of this size");
  if (!WithEdit(program, kind, collector, windows, error,
                [&](UserEdit& edit, const std::vector<view::qt::SheetPane*>& panes) {
                  measured = true;
                  Measure(state, edit, panes);
                }))
    fail(error);
}

void BM_TypedDistance(benchmark::State& state) { MeasureFresh(state, Kind::Distance); }
void BM_TypedTerrainLevel(benchmark::State& state) { MeasureFresh(state, Kind::TerrainLevel); }
void BM_TypedPipeSize(benchmark::State& state) { MeasureFresh(state, Kind::PipeSize); }
void BM_UndoAfterTypedDistance(benchmark::State& state) { MeasureFresh(state, Kind::Undo); }
void BM_SheetEditorMove(benchmark::State& state) { MeasureFresh(state, Kind::SheetMove); }

// One edit per repetition: five at 100 to 1,600 points, three (as many as the project's profiles of
// that size) at 6,400.
void Sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& windows) {
  b->ArgsProduct({{100, 400, 1600}, windows})->ArgNames({"points", "windows"});
  bench::route::OneEditPerRepetition(b, 5);
}
void LongSizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& windows) {
  b->ArgsProduct({{kLongPoints}, windows})->ArgNames({"points", "windows"});
  bench::route::OneEditPerRepetition(b, kLongProfiles);
}
void ShownAndHidden(benchmark::internal::Benchmark* b) { Sizes(b, {1, 0}); }
void ShownAndHiddenLong(benchmark::internal::Benchmark* b) { LongSizes(b, {1, 0}); }
// The editor works on a shown sheet.
void Shown(benchmark::internal::Benchmark* b) { Sizes(b, {1}); }
void ShownLong(benchmark::internal::Benchmark* b) { LongSizes(b, {1}); }
BENCHMARK(BM_TypedDistance)->Apply(ShownAndHidden);
BENCHMARK(BM_TypedDistance)->Apply(ShownAndHiddenLong);
BENCHMARK(BM_TypedTerrainLevel)->Apply(ShownAndHidden);
BENCHMARK(BM_TypedTerrainLevel)->Apply(ShownAndHiddenLong);
BENCHMARK(BM_TypedPipeSize)->Apply(ShownAndHidden);
BENCHMARK(BM_TypedPipeSize)->Apply(ShownAndHiddenLong);
BENCHMARK(BM_UndoAfterTypedDistance)->Apply(ShownAndHidden);
BENCHMARK(BM_UndoAfterTypedDistance)->Apply(ShownAndHiddenLong);
BENCHMARK(BM_SheetEditorMove)->Apply(Shown);
BENCHMARK(BM_SheetEditorMove)->Apply(ShownLong);

}  // namespace

int main(int argc, char** argv) {
  bench::UseOffscreenScreen("typed_edit_bench", 1600);
  WatchedApplication app(argc, argv);
  // TYPED_EDIT_TRACE=1: each edit's slow events (from the key, their length) on stderr.
  app.tracing = getenv("TYPED_EDIT_TRACE") != nullptr;
  app.paintsTraced = app.tracing && std::string(getenv("TYPED_EDIT_TRACE")) == "2";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheProgram().reset();
  return 0;
}
