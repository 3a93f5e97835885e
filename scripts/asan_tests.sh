#!/usr/bin/env bash
# Builds the window tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the ones that free windows under live children (help callouts, configuration windows, docked
# or free). Pass a gtest filter to run others: scripts/asan_tests.sh 'SheetEditor*'. The
# demonstration's tests wait on the clock, which the sanitizers slow past their time-outs.
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/deps.sh
install_deps
filter="${1:-HelpWindowsTest.*:HelpCalloutOwner.*:ConfigWindowsQtTest.*:TextConfigWindowQtTest.*:SheetConfigDock*.*-HelpWindowsTest.TheDemonstration*:HelpWindowsTest.TheFullRun*}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE=address,undefined
cmake --build build-asan -j"${JOBS:-$(nproc)}" --target qt_tests
# Qt keeps some allocations until exit by design: leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ./build-asan/qt_tests --gtest_filter="$filter"
