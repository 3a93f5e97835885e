#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program on the data folder the build
# assembles beside it (build/data, named by build/lokalizacja.txt). Arguments go to the program
# (a project file to open).
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target wodoliniarz
exec ./build/wodoliniarz "$@"
