#!/usr/bin/env bash
# Line coverage of a fuzz target's corpus: builds the targets with clang's source-based coverage
# (-fprofile-instr-generate -fcoverage-mapping, no sanitizers) in build-fuzz-cov/, runs the target
# once over what fuzz/run.sh kept (build-fuzz/findings/<target>/corpus and seeds) and prints the
# llvm-cov report of the given source files (default: the target's reader).
#   fuzz/coverage.sh <target> [source files...]
# The merged profile stays in build-fuzz-cov/<target>.profdata for llvm-cov-14 show.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target}
shift
sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
  case "$target" in
    paradox_reader_fuzz) sources=(src/platform/tables/ParadoxFile.cpp src/platform/tables/FieldCodec.cpp) ;;
    project_file_fuzz) sources=(src/data/ProjectFile.cpp) ;;
    version30_import_fuzz) sources=(src/data/Version30Import.cpp src/data/ProjectFile.cpp) ;;
    block_dxf_fuzz) sources=(src/view/BlockDxfReader.cpp src/view/DxfTokenizer.cpp) ;;
    dxf_map_fuzz) sources=(src/map/DxfMap.cpp src/map/DxfMapTiles.cpp src/map/DxfMapBoxes.cpp src/view/DxfTokenizer.cpp) ;;
    pasted_*_fuzz) sources=(src/sheets/NumericRouteFilesPaste.cpp) ;;
    numeric_route_file_fuzz)
      sources=(src/sheets/NumericRouteFiles.cpp src/sheets/NumericRouteFilesCommands.cpp
               src/sheets/NumericRouteNames.cpp src/sheets/NumericRouteFilesPaste.cpp) ;;
    journal_replay_fuzz) sources=(src/platform/tables/JournalReplay.cpp) ;;
    map_bmp_fuzz) sources=(src/map/BmpReader.cpp) ;;
    map_jpeg_fuzz) sources=(src/map/JpegReader.cpp) ;;
  esac
fi
build=build-fuzz-cov
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DBUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j4 --target "$target"

found="$PWD/build-fuzz/findings/$target"
dirs=()
for d in corpus seeds; do [ -d "$found/$d" ] && dirs+=("$found/$d"); done
[ ${#dirs[@]} -gt 0 ] || { echo "No corpus in $found: run fuzz/run.sh first" >&2; exit 1; }
cd "$build"
rm -f "$target".*.profraw
# -runs=0 runs every input once; each fork-free process writes its own profile.
LLVM_PROFILE_FILE="$PWD/$target.%p.profraw" "./$target" -runs=0 -timeout=30 -rss_limit_mb=4096 \
  "${dirs[@]}" >"$target.cov.log" 2>&1 || true
llvm-profdata-14 merge -sparse "$target".*.profraw -o "$target.profdata"
rm -f "$target".*.profraw
root=$(cd .. && pwd)
srcs=()
for s in "${sources[@]}"; do srcs+=("$root/$s"); done
# The build records its sources as "<build>/../src/...": mapped onto the checkout, the list selects.
llvm-cov-14 report "./$target" -instr-profile="$target.profdata" -path-equivalence="$PWD/..,$root" "${srcs[@]}"
