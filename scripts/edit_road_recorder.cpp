// Linked by scripts/edit_road.py into a window-test program built with -finstrument-functions: records every
// instrumented function entered on the main thread from the first Return typed into a line editor until the
// event loop has run EDIT_ROAD_QUIET_MS (default 250) without work, and writes the addresses, with the events
// Qt delivered to widgets in between, to the file named by EDIT_ROAD_TRACE. Compiled without instrumentation.
//
// Qt's notify callback marks where each event's delivery starts, ahead of the program's own notify and
// application-wide filters, so what every event costs (the overhead) is part of that event. An event did
// work when its delivery entered a function not seen since the key, or, unless it is a tick of a timer that
// ticked before the key (a poll), a function beyond the overhead that the recorder's own timer ticks show.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>

#define NO_TRACE __attribute__((no_instrument_function))

extern "C" void __cyg_profile_func_exit(void*, void*);

namespace {

constexpr uintptr_t kEventMark = uintptr_t(1) << 63;

std::atomic<bool> armed{false};
std::atomic<uint64_t> otherThreads{0};
pthread_t mainThread;
std::vector<uintptr_t>* entries = nullptr;

struct Delivery {
  int type;
  std::string receiver, window;
};

class Watch {
 public:
  NO_TRACE explicit Watch(const char* path) : path_(path) {
    entries = new std::vector<uintptr_t>();
    entries->reserve(1 << 22);
    mainThread = pthread_self();
    quiet_ = std::getenv("EDIT_ROAD_QUIET_MS") ? std::atoi(std::getenv("EDIT_ROAD_QUIET_MS")) : 250;
    check_.setInterval(10);
    QObject::connect(&check_, &QTimer::timeout, [] {});
  }
  NO_TRACE ~Watch() {
    if (armed) Finish(false);
  }

  // Each event's delivery, before anything of the program's handles it.
  NO_TRACE void Delivering(QObject* o, QEvent* e) {
    if (!pthread_equal(pthread_self(), mainThread) || done_) return;
    const bool mine = o == &check_;
    if (!armed) {
      if (e->type() == QEvent::Timer && !mine) ++ticksBefore_[static_cast<QTimerEvent*>(e)->timerId()];
      if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
          static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return && qobject_cast<QLineEdit*>(o)) {
        Arm();
        Open(o, e);
      }
      return;
    }
    Close();
    if (mine && clock_.elapsed() - lastWork_ >= quiet_) {
      Finish(true);
      return;
    }
    Open(o, e);
  }

 private:
  NO_TRACE void Arm() {
    armed = true;
    clock_.start();
    lastWork_ = 0;
    check_.start();
  }
  // A segment of the trace starts with each event delivered.
  NO_TRACE void Open(QObject* o, QEvent* e) {
    mine_ = o == &check_;
    background_ = e->type() == QEvent::Timer && !mine_ && ticksBefore_[static_cast<QTimerEvent*>(e)->timerId()] >= 2;
    if (auto* w = qobject_cast<QWidget*>(o)) {
      QWidget* top = w->window();
      std::string window = top->metaObject()->className();
      if (!top->objectName().isEmpty()) window += "/" + top->objectName().toStdString();
      std::string receiver = w->metaObject()->className();
      if (!w->objectName().isEmpty()) receiver += "/" + w->objectName().toStdString();
      entries->push_back(kEventMark | deliveries_.size());
      deliveries_.push_back({static_cast<int>(e->type()), receiver, window});
    }
    start_ = entries->size();
  }
  NO_TRACE void Close() {
    if (mine_) {
      // The recorder's own tick: what it entered is the overhead of any event, and no part of the road.
      for (size_t i = start_; i < entries->size(); ++i) overhead_.insert((*entries)[i]);
      entries->resize(start_);
      return;
    }
    bool fresh = false, beyond = false;
    for (size_t i = start_; i < entries->size(); ++i) {
      const uintptr_t a = (*entries)[i];
      if (a & kEventMark) continue;
      fresh = seen_.insert(a).second || fresh;
      beyond = beyond || !overhead_.count(a);
    }
    if (fresh || (beyond && !background_)) {
      lastWork_ = clock_.elapsed();
      end_ = entries->size();
    }
    start_ = entries->size();
  }
  NO_TRACE void Finish(bool idle) {
    armed = false;
    done_ = true;
    check_.stop();
    FILE* out = std::fopen(path_.c_str(), "w");
    if (!out) return;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&__cyg_profile_func_exit), &self);
    std::fprintf(out, "base %lx\n", reinterpret_cast<unsigned long>(self.dli_fbase));
    std::fprintf(out, "idle %d\nquiet_ms %d\nelapsed_ms %lld\nother_threads %llu\n", idle ? 1 : 0, quiet_,
                 static_cast<long long>(lastWork_), static_cast<unsigned long long>(otherThreads.load()));
    for (size_t i = 0; i < deliveries_.size(); ++i)
      std::fprintf(out, "event %zu %d %s %s\n", i, deliveries_[i].type, deliveries_[i].receiver.c_str(),
                   deliveries_[i].window.c_str());
    const size_t end = idle ? end_ : entries->size();
    for (size_t i = 0; i < end; ++i) {
      const uintptr_t a = (*entries)[i];
      if (a & kEventMark) std::fprintf(out, "e %lu\n", static_cast<unsigned long>(a & ~kEventMark));
      else std::fprintf(out, "f %lx\n", static_cast<unsigned long>(a));
    }
    std::fclose(out);
  }

  std::string path_;
  int quiet_ = 250;
  QTimer check_;
  QElapsedTimer clock_;
  qint64 lastWork_ = 0;
  bool background_ = false, mine_ = false, done_ = false;
  size_t start_ = 0, end_ = 0;
  std::unordered_map<int, int> ticksBefore_;
  std::unordered_set<uintptr_t> seen_, overhead_;
  std::vector<Delivery> deliveries_;
};

Watch* watch = nullptr;

NO_TRACE bool OnNotify(void** data) {
  if (watch) watch->Delivering(static_cast<QObject*>(data[0]), static_cast<QEvent*>(data[1]));
  return false;
}

NO_TRACE void Install() {
  const char* path = std::getenv("EDIT_ROAD_TRACE");
  if (!path || watch) return;
  watch = new Watch(path);
  QInternal::registerCallback(QInternal::EventNotifyCallback, &OnNotify);
  QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
    QInternal::unregisterCallback(QInternal::EventNotifyCallback, &OnNotify);
    delete watch;
    watch = nullptr;
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)

extern "C" {
NO_TRACE void __cyg_profile_func_enter(void* fn, void*) {
  if (!armed.load(std::memory_order_relaxed)) return;
  if (!pthread_equal(pthread_self(), mainThread)) {
    otherThreads.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  entries->push_back(reinterpret_cast<uintptr_t>(fn));
}
NO_TRACE void __cyg_profile_func_exit(void*, void*) {}
}
