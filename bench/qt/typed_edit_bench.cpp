// A distance typed into the route grid's editor of the started program, as the user types it, on
// the edit benchmarks' project (RouteBenchProject.h: 300 profiles, 30,000 route rows) under a
// project of its own. Each edit: the route on the middle node of the measured profile (or the
// first node after it whose edit asks no question; the label names it), its distance cell clicked
// where the grid paints it, a distance typed (a metre longer, then back) and Return. Timed from
// the Return key:
//   - to_picture_ms: until both sheet panes have painted the new drawing (the end of each pane's
//     first paint after its drawing moved on; 0 with the sheet windows hidden);
//   - to_idle_ms: until the last event the edit set going was handled, when nothing else came for
//     kQuietMs (the benchmark's time);
//   - key_ms: the Return key's own handling.
// Counters per edit: paints (widget paint events, all windows), pane_paints (paints of the two
// panes), wait_panel (paints of the wait notice, in a window or on its own), questions (boxes
// answered with Return). The label names the classes painted most, per edit. Outside the timing,
// every edit is checked: the route row holds the typed distance and each shown pane's drawing
// moved on and its picture differs.
// TYPED_EDIT_TRACE=1 writes each edit's events of half a millisecond or more to stderr; =2 also
// names every widget painted.
// Arguments: points (100, 400, 1,600 rows of the edited profile), windows (1: the plan and profile
// sheet windows shown, 0: hidden). Offscreen unless QT_QPA_PLATFORM is set (xcb under Xvfb:
// `xvfb-run -a -s "-screen 0 1600x1024x24" env QT_QPA_PLATFORM=xcb ./build/typed_edit_bench`).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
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
#include <string>
#include <vector>

#include "OffscreenBenchMain.h"
#include "../RouteBenchProject.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "sheets/qt/RouteSheetWindow.h"
#include "view/qt/SheetPane.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
namespace f = data::field;

// A fresh data folder holds a project 1 already.
constexpr int64_t kProjekt = 7;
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
      if (tracing && paintsTraced) trace.push_back({Clock::now(), Clock::now(), int(QEvent::Paint), Path(*receiver)});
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
    QThread::usleep(100);
  }
}

// Config fields written before the start, as a user's earlier session leaves them.
void SetConfig(const fs::path& data, const fs::path& projects) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  data::Program p(data);
  p.DMC->SetConfigTableFolder();
  tables::Cursor& c = p.DMC->Config;
  c.Open();
  c.First();
  c.Edit();
  // Project files keep their folder in a text of 50 characters: a short one, as a user's would be.
  c.FieldByName("Path1").SetValue(projects.string());
  c.FieldByName("T1").SetValue(int64_t{1});
  c.Post();
  c.Close();
}

// The started program over the project, kept for every benchmark of the run.
class Started {
 public:
  Started() {
    data_ = fs::temp_directory_path() / "typed_edit_bench" / "dane";
    fs::remove_all(data_.parent_path());
    fs::create_directories(data_ / "FORMAT");
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.is_regular_file() && e.path().filename() != ".stamp")
        fs::copy_file(e.path(), data_ / "FORMAT" / e.path().filename());
    char projects[] = "/tmp/wdl-XXXXXX";
    if (!::mkdtemp(projects)) return;
    projects_ = projects;
    SetConfig(data_, projects_);
    if (run_.Start(data_, data_.parent_path() / "instance", std::nullopt) != shell::qt::ProgramRun::Outcome::Started)
      return;
    if (!WaitUntil([&] { return run_.Main()->StartFinished(); }, 30000)) return;
    {
      // The project's rows written as a project file would bring them; nothing of it is measured.
      ui::HeadlessShell quiet;
      quiet.SetRecording(false);
      quiet.SetDefaultExit(ui::BoxExit::Button1);
      quiet.SetDataFolder(data_);
      ui::ScopedShell scoped(quiet);
      bench::route::FillProject(P(), kProjekt, 0);
      bench::route::ComputeMeasured(P(), kProjekt, 0);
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
  sheets::qt::RouteSheetWindow* RouteWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = w->findChild<sheets::qt::RouteSheetWindow*>("FormTrasa")) return s;
    return nullptr;
  }

 private:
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

// A node of the selected profile (the middle one, as the direct benchmark edits it, or a later one)
// and its distance typed in turn a metre longer and back.
class TypedEdit {
 public:
  TypedEdit(data::Program& p, QWidget& main, sheets::qt::RouteSheetWindow& sheet) : p_(p), main_(main), sheet_(sheet) {
    tables::Cursor& route = p.DM->Trasa;
    int nodes = 0, at = 0;
    for (route.First(); !route.Eof(); route.Next(), ++at)
      if (route.Fields(f::ID).AsString() == "PZ" && nodes++ == route.RecordCount() / 2) row_ = at;
    Take();
  }
  // The next node instead; false at the end of the route.
  bool Next() {
    tables::Cursor& route = p_.DM->Trasa;
    Place();
    for (route.Next(); !route.Eof(); route.Next()) {
      ++row_;
      if (route.Fields(f::ID).AsString() == "PZ") {
        Take();
        return true;
      }
    }
    return false;
  }
  const std::string& Name() const { return name_; }

  // Up to the last key before Return: the cell clicked, the editor opened by the first key and the
  // rest typed. False (with `error`) when the grid does not show the cell or no editor opened.
  bool Prepare(const char*& error) {
    // The click that reaches the grid makes its window the active one, as the window manager does;
    // what the edit shows (its wait notice among them) depends on it.
    if (!Activate(*sheet_.window())) {
      // A window hidden while it had the focus and shown again keeps the platform's focus without
      // being the application's active window (offscreen): the focus goes elsewhere and comes back.
      Activate(main_);
      if (!Activate(*sheet_.window())) return error = "the route sheet's window does not become active", false;
    }
    Place();
    sheet_.Pages().setCurrentIndex(static_cast<int>(sheets::RoutePage::Course));
    qtgrid::CursorGridView& grid = sheet_.EditableGrid(sheets::RoutePage::Course);
    QApplication::processEvents();
    const QModelIndex cell = grid.model()->index(sheet_.Model(sheets::RoutePage::Course).CurrentRow(),
                                                 sheet_.ColumnOfField(sheets::RoutePage::Course, f::Odl));
    grid.scrollTo(cell);
    QApplication::processEvents();
    const QRect place = grid.visualRect(cell);
    if (!place.isValid()) return error = "the distance cell is not shown", false;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, place.center());
    if (grid.currentIndex() != cell) return error = "the click did not reach the cell", false;
    typed_ = longer_ ? odl_ + 1 : odl_;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", typed_);
    QTest::keyClick(&grid, text[0]);
    editor_ = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor_)
      for (QLineEdit* e : grid.findChildren<QLineEdit*>())
        if (e->isVisible()) editor_ = e;
    if (!editor_) return error = "typing opened no editor", false;
    QTest::keyClicks(editor_, QString::fromLatin1(text + 1));
    return true;
  }
  void Return() { QTest::keyClick(editor_, Qt::Key_Return); }
  // Whether the route row holds what was typed; the next edit types the other distance.
  bool Taken() {
    Place();
    longer_ = !longer_;
    tables::Cursor& route = p_.DM->Trasa;
    return route.State() == tables::DataSetState::Browse && route.Fields(f::Pkt).AsString() == name_ &&
           std::fabs(route.Fields(f::Odl).AsFloat() - typed_) < 1e-9;
  }

 private:
  void Place() {
    p_.DM->Trasa.First();
    p_.DM->Trasa.MoveBy(row_);
  }
  void Take() {
    Place();
    tables::Cursor& route = p_.DM->Trasa;
    name_ = route.Fields(f::Pkt).AsString();
    odl_ = std::round(route.Fields(f::Odl).AsFloat() * 100) / 100;
    longer_ = true;
  }
  static bool Activate(QWidget& w) {
    if (QApplication::activeWindow() == &w) return true;
    w.activateWindow();
    return WaitUntil([&] { return QApplication::activeWindow() == &w; }, 1000);
  }
  data::Program& p_;
  QWidget& main_;
  sheets::qt::RouteSheetWindow& sheet_;
  int row_ = 0;
  std::string name_;
  double odl_ = 0, typed_ = 0;
  bool longer_ = true;
  QLineEdit* editor_ = nullptr;
};

// Answers a box an edit opens with Return on its default button, as a user would, and counts it.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ++answered;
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

void BM_TypedDistance(benchmark::State& state) {
  const int points = int(state.range(0));
  const bool windows = state.range(1) != 0;
  Started& program = Program();
  if (!program.Ok()) {
    state.SkipWithError("the program did not start over the project");
    return;
  }
  data::Program& p = program.P();
  // The profile chosen with the route sheet closed, then the windows as the user leaves them.
  if (!program.Show(shell::kGroupRoute, "SBTrasa", false)) return state.SkipWithError("the route sheet stays open");
  bench::route::SelectCollector(p, kProjekt, bench::route::CollectorOfSize(points));
  QWidget* plan = program.Show(shell::kGroupPlan, "SBPlan", windows);
  QWidget* profile = program.Show(shell::kGroupProfile, "SBProfil", windows);
  if (!plan || !profile) return state.SkipWithError("a sheet window did not follow its button");
  if (!program.Show(shell::kGroupRoute, "SBTrasa", true) || !program.RouteWindow())
    return state.SkipWithError("the route sheet did not open");
  sheets::qt::RouteSheetWindow& sheet = *program.RouteWindow();
  sheet.window()->activateWindow();
  WaitUntil([&] { return QApplication::activeWindow() == sheet.window(); }, 3000);
  RunUntilQuiet();
  std::vector<view::qt::SheetPane*> panes;
  if (windows)
    for (QWidget* w : {plan, profile}) {
      auto* pane = w->findChild<view::qt::SheetPane*>("PB01");
      if (!pane) return state.SkipWithError("a sheet window has no pane");
      panes.push_back(pane);
    }

  TypedEdit edit(p, program.Main(), sheet);
  BoxAnswerer boxes;
  WatchedApplication& app = App();
  const char* error = nullptr;
  // Two edits first: every measured one starts from a recomputed profile and drawn sheets. A node
  // whose edit asks a question (terrain points and objects beyond it) gives way to the next one:
  // the answer's wait is the user's, not the program's.
  for (int i = 0; i < 2; ++i) {
    if (!edit.Prepare(error)) return state.SkipWithError(error);
    edit.Return();
    RunUntilQuiet();
    if (!edit.Taken()) return state.SkipWithError("the typed distance was not taken");
    if (boxes.answered > 0) {
      if (!edit.Next()) return state.SkipWithError("every node's edit asks a question");
      boxes.answered = 0;
      i = -1;
    }
  }

  double pictureMs = 0, idleMs = 0, keyMs = 0;
  long paints = 0, panePaints = 0, waitPanel = 0, missed = 0;
  std::map<std::string, long> byClass;
  int edits = 0;
  for (auto _ : state) {
    if (!edit.Prepare(error)) {
      state.SkipWithError(error);
      break;
    }
    RunUntilQuiet();  // the typing's own repaints
    std::vector<QImage> before;
    for (view::qt::SheetPane* pane : panes) before.push_back(pane->Picture());
    if (QApplication::activeWindow() != sheet.window()) {
      state.SkipWithError("the route sheet's window lost the keyboard while typing");
      break;
    }
    app.Arm(panes);
    const auto t0 = Clock::now();
    edit.Return();
    const auto t1 = Clock::now();
    const auto idle = RunUntilQuiet();
    app.armed = false;
    state.SetIterationTime(Ms(t0, idle) / 1000);

    if (app.tracing) {
      std::fprintf(stderr, "points %d windows %d: the Return key at 0, idle at %.1f ms\n", points, int(windows),
                   Ms(t0, idle));
      for (const auto& e : app.trace)
        std::fprintf(stderr, "  %7.1f %7.1f ms  event %d to %s\n", Ms(t0, e.start), Ms(e.start, e.end), e.type,
                     e.receiver.c_str());
      for (const auto& pane : app.panes)
        if (pane.done) std::fprintf(stderr, "  pane %s painted the new drawing at %.1f ms\n",
                                    pane.pane->window()->objectName().toStdString().c_str(), Ms(t0, pane.at));
    }
    keyMs += Ms(t0, t1);
    idleMs += Ms(t0, idle);
    double picture = 0;
    for (const auto& pane : app.panes) {
      if (!pane.done) ++missed;
      else picture = std::max(picture, Ms(t0, pane.at));
      panePaints += pane.paints;
    }
    pictureMs += picture;
    paints += app.paints;
    for (const auto& [name, n] : app.byClass) byClass[name] += n;
    for (size_t i = 0; i < panes.size(); ++i)
      if (panes[i]->Picture() == before[i]) ++missed;
    for (const char* notice : {"QFrame#WaitPanel", "QFrame#FormWait"})
      if (auto it = app.byClass.find(notice); it != app.byClass.end()) waitPanel += it->second;
    ++edits;
    if (!edit.Taken()) {
      state.SkipWithError("the typed distance was not taken");
      break;
    }
    if (missed) {
      state.SkipWithError("a shown pane did not paint the new drawing");
      break;
    }
  }
  const double n = edits ? edits : 1;
  state.counters["to_picture_ms"] = pictureMs / n;
  state.counters["to_idle_ms"] = idleMs / n;
  state.counters["key_ms"] = keyMs / n;
  state.counters["paints"] = double(paints) / n;
  state.counters["pane_paints"] = double(panePaints) / n;
  state.counters["wait_panel"] = double(waitPanel) / n;
  state.counters["questions"] = boxes.answered / n;
  std::vector<std::pair<long, std::string>> top;
  for (const auto& [name, count] : byClass) top.emplace_back(count, name);
  std::sort(top.rbegin(), top.rend());
  std::string label = "node " + edit.Name() + ":";
  for (size_t i = 0; i < top.size() && i < 10; ++i) {
    char part[160];
    std::snprintf(part, sizeof part, " %s:%.1f", top[i].second.c_str(), top[i].first / n);
    label += part;
  }
  state.SetLabel(label);
}
BENCHMARK(BM_TypedDistance)
    ->ArgsProduct({{100, 400, 1600}, {1, 0}})
    ->ArgNames({"points", "windows"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
