#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs the Paradox reader fuzzer, seeded with the real Paradox tables, for the
# given number of seconds (default 60); the second argument names another target
# (project_file_fuzz: bytes opened as a project file; block_dxf_fuzz: bytes read as the DXF copy of
# a block). Seeds in fuzz/seeds/<target>/ and a dictionary fuzz/<target>.dict are used when present.
# Findings are left in build-fuzz/ as crash-*/leak-* files.
#   fuzz/run.sh [seconds] [target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
target=${2:-paradox_reader_fuzz}
build=build-fuzz
# The library is instrumented too, so that coverage guides the fuzzer into the reader.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
cmake -S . -B "$build" -G Ninja -DBUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags"
cmake --build "$build" --target "$target"

# Seeds: the real Paradox tables, and project files the tests left behind (after ./test.sh).
corpus="$build/corpus/$target"
mkdir -p "$corpus"
for f in tests/fixtures/paradox/*.db tests/fixtures/paradox/*.DB build/test-output/files/*.db; do
  [ -e "$f" ] && cp -n "$f" "$corpus/"
done
for f in "fuzz/seeds/$target"/*; do
  [ -e "$f" ] && cp -n "$f" "$corpus/"
done
dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="$PWD/fuzz/$target.dict")
cd "$build"
"./$target" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 "${dict[@]}" "corpus/$target"
