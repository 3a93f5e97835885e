#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs one of them for the given number of seconds (default 60) with the given
# number of workers (default 1):
#   fuzz/run.sh [seconds] [target] [workers]
# Targets: paradox_reader_fuzz (the default: bytes read as a Paradox table), project_file_fuzz
# (bytes opened as a project file), version30_import_fuzz (bytes imported as a version 3.0 project
# file), block_dxf_fuzz (bytes read as the DXF copy of a block), dxf_map_fuzz (bytes read as a
# DXF background map of the plan and tiled), numeric_route_file_fuzz (bytes
# read as a numeric route or terrain file and a batch template, then imported into a profile),
# pasted_labels_fuzz, pasted_separated_fuzz, pasted_vertex_fuzz (bytes pasted into the numeric
# import window's text page: labelled coordinates, separated values and fixed columns, a CAD
# vertex listing; each line read alone and the whole text into work-sheet rows), journal_replay_fuzz
# (bytes as the journal a table folder is opened with after a crash, also as damage to a real one),
# map_bmp_fuzz and map_jpeg_fuzz (bytes read as a BMP or JPEG map picture).
#
# The workers are libFuzzer's fork mode (-fork=N): a run goes on past a crash, a timeout or a leak,
# so one run collects every finding. What a run finds is kept, per target, under
# build-fuzz/findings/<target>/:
#   corpus/    the inputs that reached new code; the next run starts from them (delete to start over)
#   crashes/   crash-*, leak-*, timeout-*, oom-* inputs; replay one with build-fuzz/<target> <file>
#   seeds/     the seeds of this run: fuzz/seeds/<target>/ and, for the targets that read Paradox
#              tables, the real tables of tests/fixtures/paradox/
#   run.log    the libFuzzer output of the last run; its last "#N: cov: ... exec/s: ..." line has
#              the total executions and the speed, and "oom/timeout/crash: a/b/c" counts the findings
# A dictionary fuzz/<target>.dict is used when present. A finding becomes a test case: minimise it
# with build-fuzz/<target> -minimize_crash=1 -runs=100000 <file> and keep the smallest.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
target=${2:-paradox_reader_fuzz}
workers=${3:-1}
build=build-fuzz
# The library is instrumented too, so that coverage guides the fuzzer into the reader, but for the
# code fuzz/coverage-ignore.txt names (its hash in the flags, so that a changed list rebuilds).
ignore="$PWD/fuzz/coverage-ignore.txt"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
flags+=" -fsanitize-coverage-ignorelist=$ignore -DCOVERAGE_IGNORELIST=$(md5sum <"$ignore" | cut -c1-12)"
cmake -S . -B "$build" -G Ninja -DBUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j4 --target "$target"

out="$build/findings/$target"
mkdir -p "$out/corpus" "$out/crashes" "$out/seeds"
seeds=(tests/fixtures/paradox/*.db tests/fixtures/paradox/*.DB)
case "$target" in block_dxf_fuzz | dxf_map_fuzz | numeric_route_file_fuzz | pasted_*_fuzz | journal_replay_fuzz | map_*_fuzz) seeds=() ;; esac
# The map reader also starts from the drawings of LibreCAD's library, when installed.
[ "$target" = dxf_map_fuzz ] && [ -d /usr/share/librecad ] && mapfile -t -O "${#seeds[@]}" seeds < <(find /usr/share/librecad -iname '*.dxf' | sort | head -200)
for f in "${seeds[@]}" "fuzz/seeds/$target"/*; do
  [ -f "$f" ] && cp -n "$f" "$out/seeds/"
done
dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="$PWD/fuzz/$target.dict")
cd "$out"
# New inputs go to the first folder (corpus/); seeds/ is only read.
status=0
"../../$target" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -artifact_prefix=crashes/ "${dict[@]}" corpus seeds 2>&1 | tee run.log || status=$?
# A worker that crashed or timed out left its data folder (FuzzWorld.h) or file; its process is gone.
for d in /dev/shm/"$target"_* "${TMPDIR:-/tmp}/$target"_*; do
  [ -e "$d" ] && ! kill -0 "${d##*_}" 2>/dev/null && rm -rf "$d"
done
echo "Findings in $out/crashes: $(find crashes -type f | wc -l)"
exit "$status"
