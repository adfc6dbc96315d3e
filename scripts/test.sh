#!/usr/bin/env bash
# Builds the plug-in, the tests and the benchmarks in one tree and runs the whole suite.
# Extra arguments go to CMake, e.g. -DVALDRIS_SANITIZE=address -B build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

builddir="build"
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -B) builddir="$2"; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done

cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON "${args[@]}"
cmake --build "$builddir" -j"$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$builddir" --output-on-failure -j"$(nproc)"
