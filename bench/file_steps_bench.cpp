// What the file step layer adds to a write: a small write to /dev/null straight through the system
// call, through files::Write with no probe (the program's case), and with a probe counting (tests).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/FileIo.h"
#include "platform/files/StepProbe.h"

namespace {

constexpr char kBytes[64] = {};

int OpenNull() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }

void BM_WriteSystemCall(benchmark::State& state) {
  const int fd = OpenNull();
  for (auto _ : state) benchmark::DoNotOptimize(::write(fd, kBytes, sizeof kBytes));
  ::close(fd);
}
BENCHMARK(BM_WriteSystemCall);

void BM_WriteStep(benchmark::State& state) {
  const int fd = OpenNull();
  for (auto _ : state) benchmark::DoNotOptimize(files::Write(fd, kBytes, sizeof kBytes));
  ::close(fd);
}
BENCHMARK(BM_WriteStep);

void BM_WriteStepCounted(benchmark::State& state) {
  const int fd = OpenNull();
  files::StepProbe probe;
  for (auto _ : state) benchmark::DoNotOptimize(files::Write(fd, kBytes, sizeof kBytes));
  ::close(fd);
}
// Few iterations: a live probe keeps a trace line per step.
BENCHMARK(BM_WriteStepCounted)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
