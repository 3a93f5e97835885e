#pragma once
// For tests: counts the file steps (FileIo.h) that the process takes while a probe lives, and makes
// a chosen one fail as the system call fails when the disk is full or broken. Off, it costs every
// step one predictable branch.
//
//   files::StepProbe probe;
//   probe.FailAt(files::Step::Rename, 3, ENOSPC);  // the third rename fails
//   ... run the operation ...
//   probe.Fired(), probe.Count(files::Step::Write), probe.Trace()
//   probe.KillAt(7);  // in a child process: killed before its seventh step
//   probe.FailWhere(files::Step::Write, "/BAZA/.", ENOSPC);  // every such write fails
//   probe.Watch(...);  // told of every step before it is taken (a model of what a power cut keeps)
//
// A failed write first writes the leading half of its bytes, as a disk that fills midway does; the
// other kinds fail without effect. Only one probe may live at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/FileIo.h"

namespace files {

class StepProbe {
 public:
  StepProbe();
  ~StepProbe();
  StepProbe(const StepProbe&) = delete;
  StepProbe& operator=(const StepProbe&) = delete;

  // The nth step (counting from 1, from when the probe started) of `kind` fails with `err`.
  void FailAt(Step kind, uint64_t n, int err);
  // The nth step of any kind fails.
  void FailAtAny(uint64_t n, int err);
  // Every step of `kind` whose path (as Trace writes it) contains `text` fails with `err`, for as
  // long as the probe lives: a full disk or a file nobody may write keeps failing. Replaces FailAt.
  void FailWhere(Step kind, std::string text, int err);
  // The process is killed (SIGKILL) as it comes to the nth step of any kind, before taking it:
  // what a kill leaves between two steps, for a test that runs the operation in a child process.
  void KillAt(uint64_t n);
  // Called at every step, on the thread taking it, just before it is taken (outside the probe's
  // lock; it must take no step itself): its kind, what Trace names it by (without the kind), the
  // descriptor it works on (-1 for a step named by a path) and the error it is to fail with (0: none).
  using Watcher = std::function<void(Step kind, const std::string& what, int fd, int err)>;
  void Watch(Watcher watcher);

  uint64_t Count(Step kind) const;
  uint64_t Total() const;
  // Whether the chosen step came and failed.
  bool Fired() const;
  // Every step so far, in order: "<kind> <path>" ("rename <from> -> <to>").
  std::vector<std::string> Trace() const;
  // The failed step as Trace writes it; empty before it fired.
  std::string FiredStep() const;

  // Called by the steps while a probe lives: the error the step is to fail with, or 0.
  int Take(Step kind, const std::string& what, int fd = -1);

 private:
  mutable std::mutex mutex_;
  std::array<uint64_t, kStepKinds> counts_{};
  uint64_t total_ = 0;
  std::optional<Step> failKind_;  // nullopt: any kind
  uint64_t failAt_ = 0;           // 0: none
  std::string failWhere_;         // empty: none
  int failErr_ = 0;
  uint64_t killAt_ = 0;  // 0: none
  std::vector<std::string> trace_;
  std::string fired_;
  Watcher watcher_;
};

}  // namespace files
