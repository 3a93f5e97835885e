#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
install_deps
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
# The storage engine's tests once more under the sanitizers (CMakeLists.txt), ready for ctest.
cmake --build build -j"$jobs" --target storage_tests_checked
cd build
ctest --output-on-failure -j"$jobs"
