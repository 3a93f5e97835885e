/*
 * Runs a write as rounds of two parts: `away` on a writer thread, then `back` through the shell's
 * HandBack, repeated while `back` returns true. Start queues the first round, Loop runs `away` and
 * hands `back` over, and Wait finishes the write on the caller's thread. They share one State
 * under its mutex, which is released while either part runs. A serial number ties each handed-back
 * call to its own write.
 */
#include "data/BackgroundWrite.h"

#include <iostream>
#include <utility>

#include "platform/ui/ShellServices.h"

namespace data {

struct BackgroundWrite::State {
  std::mutex mutex;
  std::condition_variable changed;
  ui::ShellServices* shell = nullptr;
  Parts parts;
  uint64_t serial = 0;     // of the write under way (or the last one)
  bool busy = false;       // a write is under way
  bool awayDue = false;    // its `away` part waits for the writer
  bool awayRunning = false;
  bool stopping = false;
};

BackgroundWrite::~BackgroundWrite() {
  if (!state_) return;
  {
    // A write still due is dropped and its `back` is not run, but an `away` already running is
    // finished before the join returns.
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->busy = false;
    state_->awayDue = false;
  }
  state_->changed.notify_all();
  if (writer_.joinable()) writer_.join();
}

bool BackgroundWrite::Busy() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->busy;
}

bool BackgroundWrite::Start(ui::ShellServices& shell, Parts parts) {
  if (Busy()) return false;
  if (!shell.CanHandBack()) {
    // Without hand-back the whole write runs here before Start returns: if `back` gives true,
    // true, false, `away` runs three times. An exception from either part reaches the caller.
    do parts.away();
    while (parts.back());
    return true;
  }
  if (!state_) {
    // Set before the thread starts, because Loop reads state_ first.
    state_ = std::make_shared<State>();
    writer_ = std::thread([this] { Loop(); });
  }
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->shell = &shell;
    state_->parts = std::move(parts);
    ++state_->serial;
    state_->busy = true;
    state_->awayDue = true;
  }
  state_->changed.notify_all();
  return true;
}

void BackgroundWrite::Loop() {
  const std::shared_ptr<State> state = state_;
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->stopping || state->awayDue; });
    if (state->stopping) return;
    state->awayDue = false;
    state->awayRunning = true;
    const uint64_t serial = state->serial;
    std::function<void()> away = state->parts.away;
    ui::ShellServices* shell = state->shell;
    lock.unlock();
    away();
    lock.lock();
    state->awayRunning = false;
    state->changed.notify_all();
    if (state->stopping) return;
    if (state->busy && state->serial == serial) {
      // A shell that stopped handing back (its loop ended) leaves the write to Wait.
      std::weak_ptr<State> weak = state;
      // Released first, since Back locks the same mutex and would deadlock if the shell ran it at
      // once.
      lock.unlock();
      shell->HandBack([weak, serial] {
        if (const std::shared_ptr<State> s = weak.lock()) Back(s, serial);
      });
      lock.lock();
    }
  }
}

void BackgroundWrite::Back(const std::shared_ptr<State>& state, uint64_t serial) {
  std::function<bool()> back;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // Ended meanwhile by Wait, or a later write's: nothing of this one is left.
    if (!state->busy || state->serial != serial || state->awayDue || state->awayRunning) return;
    back = state->parts.back;
  }
  bool again = false;
  try {
    // A throw leaves `again` false, so a failed `back` ends the write.
    again = back();
  } catch (const std::exception& e) {
    std::cerr << "A background write failed: " << e.what() << "\n";
  }
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // The write may have been ended while `back` ran unlocked; its flags must then stay as they
    // are.
    if (state->serial != serial || !state->busy) return;
    if (again) state->awayDue = true;
    else state->busy = false;
  }
  state->changed.notify_all();
}

void BackgroundWrite::Wait() {
  if (!state_) return;
  std::unique_lock<std::mutex> lock(state_->mutex);
  for (;;) {
    state_->changed.wait(lock, [&] { return !state_->awayRunning; });
    if (!state_->busy) return;
    if (state_->awayDue) {
      // Taken from the writer: it runs here.
      state_->awayDue = false;
      state_->awayRunning = true;
      std::function<void()> away = state_->parts.away;
      lock.unlock();
      away();
      lock.lock();
      state_->awayRunning = false;
      state_->changed.notify_all();
    }
    // The `back` part after the last `away`, run here; the one handed back finds the write ended.
    std::function<bool()> back = state_->parts.back;
    lock.unlock();
    bool again = false;
    try {
      again = back();
    } catch (const std::exception& e) {
      std::cerr << "A background write failed: " << e.what() << "\n";
    }
    lock.lock();
    if (!again) {
      state_->busy = false;
      state_->changed.notify_all();
      return;
    }
    // The lock is kept into the next turn, so this thread takes the new `away` before the writer
    // can see it.
    state_->awayDue = true;
  }
}

}  // namespace data
