#!/usr/bin/env bash
# Configures build-san/ and builds the given targets in it: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer over everything, JUCE included (any UndefinedBehaviorSanitizer
# report ends the program), and libFuzzer's coverage on the system's own sources. One tree serves
# both the sanitizer run of the test suite (ValdrisTests) and the state fuzzer
# (ValdrisStateFuzzer), so JUCE and the product compile once for the two.
# No format wrappers and no benchmarks; the pictures come from build/ when that tree has drawn
# them (no sanitized artwork generator). The system's own sources compile with clang's warning
# set as errors, as the plain build does with its compiler's.
#
# usage: scripts/sanitizer-tree.sh [-DNAME=VALUE ...] TARGET...
# VALDRIS_JOBS (or JOBS) sets the build parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${VALDRIS_JOBS:-${JOBS:-$(nproc)}}"
builddir="build-san"
cmake_args=()
targets=()
for arg in "$@"; do
    case "$arg" in
        -D*) cmake_args+=("$arg") ;;
        *) targets+=("$arg") ;;
    esac
done

artwork=""
if [ -f build/artwork/Arcade_Font.ttf ] && [ -f build/CMakeCache.txt ]; then
    cmake --build build --target ValdrisArtwork -j"$jobs"
    artwork="$PWD/build/artwork"
fi

CC=clang CXX=clang++ cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=Release \
    -DVALDRIS_SANITIZE=address -DVALDRIS_FUZZ=ON -DVALDRIS_TESTS=ON \
    -DVALDRIS_BENCHMARKS=OFF -DVALDRIS_TEST_BUNDLES=OFF -DVALDRIS_WERROR=ON \
    -DVALDRIS_ARTWORK_FROM="$artwork" "${cmake_args[@]}"
if [ "${#targets[@]}" -gt 0 ]; then
    cmake --build "$builddir" --target "${targets[@]}" -j"$jobs"
fi
