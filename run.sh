#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program. The user's work (projects,
# settings, the autosave copy) lives outside the build, in $WODOLINIARZ_DANE when set, else in the
# XDG data folder ($XDG_DATA_HOME/wodoliniarz, ~/.local/share/wodoliniarz by default); the program
# makes that folder from the build's templates at its first start. build/data stays the tests'.
# Arguments go to the program (a project file to open, named from the folder you start in).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/deps.sh"
install_deps
# Configure once: the build files re-run CMake themselves when a CMakeLists changes, so a later
# start goes straight to the (usually empty) build.
[ -f "$here/build/CMakeCache.txt" ] || cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$here/build" -j"$(nproc)" --target wodoliniarz
data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"  # XDG: a relative value is ignored
export WODOLINIARZ_DANE="${WODOLINIARZ_DANE:-$data_home/wodoliniarz}"
# The work tables are read into many rows of a few kilobytes: transparent huge pages for the heap
# spare the page faults of fresh memory, most of a start over a large project.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
exec "$here/build/wodoliniarz" "$@"
