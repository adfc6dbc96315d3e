#!/usr/bin/env bash
# The whole benchmark in one command: builds what it needs in build/ (Release, with the tests'
# targets: the benchmarks and the stereo LV2 bundle), then prints one table: the render
# scenarios, the scaling with taps and channels, the pitch shifters and FFTs, the memory of one
# instance at 2 and 16 channels, 48 and 192 kHz, the peer comparison through JUCE's LV2 host,
# then the editor's message-thread cost under Xvfb. Figures only, never pass or fail on time.
#
#   scripts/bench.sh                 three runs of 5 s of audio per scenario, the best shown
#   scripts/bench.sh --seconds 10 --runs 5   longer and more runs, steadier figures
#   scripts/bench.sh --smoke         a few blocks each (checks the programs run)
#   scripts/bench.sh --only "pitched"  the render scenarios whose names hold the text (and the peer)
#
# JOBS=N sets the build parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

jobs="${JOBS:-$(nproc)}"
. scripts/generator.sh
use_generator build
log=build/bench-build.log
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON -DVALDRIS_BENCHMARKS=ON \
             -DVALDRIS_TEST_BUNDLES=ON &&
       cmake --build build --target ValdrisBench ValdrisPeerBenchmark ValdrisEditorBench -j"$jobs"; } > "$log" 2>&1; then
    cat "$log"
    exit 1
fi

echo
echo "== Valdris Delay benchmark =="
echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "CPU s/s: CPU seconds per second of audio (mean, thread CPU time), of the best of the runs;"
echo "worst/period: its worst block in per cent of the block period; worst/mean and p99/mean: its"
echo "worst and 99th-percentile block over its mean block; spread: the highest run mean over the lowest."
echo

# The benchmark's own preset folders, so a user's default preset or settings do not count.
export HOME="$PWD/build/tests/test-home"
mkdir -p "$HOME"

build/benchmarks/ValdrisBench "$@"
build/benchmarks/ValdrisPeerBenchmark "$@"
xvfb-run -a -s "-screen 0 1920x1080x24" build/benchmarks/ValdrisEditorBench "$@"
echo
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
