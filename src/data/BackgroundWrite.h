#pragma once
// The durable writes the program starts on its own (the autosave timer's save and checkpoint), run
// away from the window's thread so that the window never waits for a disk. A write is a chain of
// parts: each `away` part runs on the writer's thread, and after it its `back` part runs on the
// window's thread (handed back by the shell), which says whether another `away` part is due. One
// write at a time. A command that needs the files as they stand (save as, copy, restore point,
// close, open) calls Wait first: the write under way ends there, its remaining parts run at once
// on the calling thread. Without a shell that hands back, a write runs whole where it starts.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ui {
class ShellServices;
}

namespace data {

class BackgroundWrite {
 public:
  struct Parts {
    // On the writer's thread; what it reads stays unchanged until `back` (held rows, copies).
    std::function<void()> away;
    // On the window's thread: true when `away` is due again.
    std::function<bool()> back;
  };

  BackgroundWrite() = default;
  // Ends the writer's thread after the part it runs; the parts left are not run.
  ~BackgroundWrite();
  BackgroundWrite(const BackgroundWrite&) = delete;
  BackgroundWrite& operator=(const BackgroundWrite&) = delete;

  // Starts the write; false (nothing run) when one is under way. With a shell that cannot hand
  // back, every part runs here before the call returns.
  bool Start(ui::ShellServices& shell, Parts parts);
  // A write is under way (its last `back` has not run).
  bool Busy() const;
  // Runs the write under way to its end on this thread (the window's); nothing when none is.
  void Wait();

 private:
  struct State;
  void Loop();
  // The window's turn of the write numbered `serial`, handed back after its `away` part.
  static void Back(const std::shared_ptr<State>& state, uint64_t serial);

  std::shared_ptr<State> state_;
  std::thread writer_;
};

}  // namespace data
