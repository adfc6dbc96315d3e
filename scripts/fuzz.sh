#!/usr/bin/env bash
# Builds the state fuzzer with clang (libFuzzer, ASan, UBSan) and runs it for the given number of
# seconds (default 60) on a fresh corpus seeded with two valid states. Exits non-zero only when
# the fuzzer found a fault (a crash, a sanitizer report, a failed round-trip check, a hang or
# runaway memory); the input that caused it is left in the build folder.
# Extra arguments go to the fuzzer, e.g. scripts/fuzz.sh 600 -runs=1000000.
# VALDRIS_FUZZ_WORKERS sets the number of worker processes (default: the cores, at most four).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
builddir="build-fuzz"

# Lean: only the fuzzer and the shared code it links; the pictures come from build/ when that
# tree has drawn them (no sanitized artwork generator). The system's own sources compile with
# clang's warning set as errors, as the plain build does with its compiler's.
artwork=""
if [ -f build/artwork/Arcade_Font.ttf ] && [ -f build/CMakeCache.txt ]; then
    cmake --build build --target ValdrisArtwork -j"${VALDRIS_JOBS:-$(nproc)}"
    artwork="$PWD/build/artwork"
fi

. scripts/generator.sh
use_generator "$builddir"
CC=clang CXX=clang++ cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=Release -DVALDRIS_FUZZ=ON -DVALDRIS_TESTS=OFF \
    -DVALDRIS_WERROR=ON -DVALDRIS_ARTWORK_FROM="$artwork"
cmake --build "$builddir" --target ValdrisStateFuzzer -j"${VALDRIS_JOBS:-$(nproc)}"

corpus="$builddir/corpus"
artifacts="$builddir/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"

# JUCE writes nothing outside this home while the fuzzer runs.
export HOME="$PWD/$builddir/home"
mkdir -p "$HOME"

VALDRIS_FUZZ_SEED_DIR="$corpus" "$builddir/fuzz/ValdrisStateFuzzer" -runs=0 "$corpus"

# One process owns the corpus folder: -reload=0 stops it re-reading (and re-running) the units
# it wrote there itself.
# Worker processes side by side (up to four, one per core), their inputs adding up; a crash,
# a hang or runaway memory in any of them still ends the run with an error (libFuzzer's fork
# mode would pass over the last two by default). VALDRIS_FUZZ_WORKERS=1 runs one process.
cores="$(nproc)"
workers="${VALDRIS_FUZZ_WORKERS:-$(( cores < 4 ? cores : 4 ))}"
parallel=()
if [ "$workers" -gt 1 ]; then
    parallel=(-fork="$workers" -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0)
fi

"$builddir/fuzz/ValdrisStateFuzzer" "$corpus" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -reload=0 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "${parallel[@]}" "$@"
