#!/usr/bin/env bash
# Runs the plain test suite (or the ThreadSanitizer build's concurrency tests) while busy processes
# load every core twice over, as on a shared CI machine, to show that no test depends on the
# machine being idle and to let races show.
#
#   scripts/test-under-load.sh                 builds build/ as scripts/test.sh --plain does, then
#                                              runs the suite once under load
#   scripts/test-under-load.sh --runs N        runs it N times (every run, then a summary)
#   scripts/test-under-load.sh -B DIR          builds and runs DIR instead of build/
#   scripts/test-under-load.sh --no-build      runs what DIR already holds
#   scripts/test-under-load.sh --tsan          the ThreadSanitizer build of the test program instead
#                                              (in build-tsan/, the artwork taken from build/), and
#                                              only the tests of what crosses threads (names holding
#                                              Race, Thread, Concurr or Racing); any report fails
#                                              its test
#   further arguments go to CMake when it configures DIR (e.g. -DVALDRIS_LTO=OFF)
#
# JOBS=N sets the build and test parallelism (default: the number of cores). The busy processes
# (2 per core) run at this script's own priority, so they compete with the tests on equal terms,
# and are killed when the script ends however it ends. The load average is printed while the
# suite runs. Exits non-zero if any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

cores="$(nproc)"
jobs="${JOBS:-$cores}"
dir=""
runs=1
build=1
tsan=0
cmake_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -B) dir="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --no-build) build=0; shift ;;
        --tsan) tsan=1; shift ;;
        *) cmake_args+=("$1"); shift ;;
    esac
done
if [ -z "$dir" ]; then
    if [ "$tsan" -eq 1 ]; then dir="build-tsan"; else dir="build"; fi
fi

. scripts/sanitized.sh
ctest_args=()
if [ "$tsan" -eq 1 ]; then
    ctest_args=(-R "$tsan_tests")
    export TSAN_OPTIONS="${TSAN_OPTIONS:-$tsan_options}"
fi

if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "--runs takes a whole number of at least 1, not '$runs'" >&2
    exit 2
fi

# The same build and the same ctest call as scripts/test.sh's plain run. The suite runs in a
# session of its own, in the background, so that a signal to this script stops it at once.
suite_pid=""
run_ctest() {
    setsid --wait xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$1" --output-on-failure -j"$jobs" "${ctest_args[@]}" &
    suite_pid=$!
    local rc=0
    wait "$suite_pid" || rc=$?
    suite_pid=""
    return "$rc"
}

if [ "$build" -eq 1 ] && [ "$tsan" -eq 1 ]; then
    scripts/install-deps.sh --tests
    sanitized_build thread "$dir" "${cmake_args[@]}"
elif [ "$build" -eq 1 ]; then
    scripts/install-deps.sh --tests
    use_generator "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON "${cmake_args[@]}"
    cmake --build "$dir" -j"$jobs"
elif [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "$dir holds no built test tree (run without --no-build first)" >&2
    exit 2
fi

busy_pids=()
sampler_pid=""
stop_load() {
    if [ -n "$suite_pid" ]; then
        kill -- "-$suite_pid" 2>/dev/null || kill "$suite_pid" 2>/dev/null || true
    fi
    if [ -n "$sampler_pid" ]; then
        kill "$sampler_pid" 2>/dev/null || true
    fi
    for pid in "${busy_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    busy_pids=()
    sampler_pid=""
}
trap stop_load EXIT
trap 'stop_load; exit 130' INT
trap 'stop_load; exit 143' TERM

busy=$(( 2 * cores ))
echo "== $busy busy processes on $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')) =="
for _ in $(seq "$busy"); do
    sh -c 'while :; do :; done' &
    busy_pids+=("$!")
done

samples="$(mktemp)"
trap 'stop_load; rm -f "$samples"' EXIT

failed=0
for run in $(seq "$runs"); do
    : > "$samples"
    # One line of the load average every 30 s while the suite runs.
    ( sleeper=""
      trap 'if [ -n "$sleeper" ]; then kill "$sleeper" 2>/dev/null; fi; exit 0' TERM
      while :; do
          read -r one five fifteen _ < /proc/loadavg
          echo "$one" >> "$samples"
          echo "   load average: $one $five $fifteen"
          sleep 30 &
          sleeper=$!
          wait "$sleeper"
      done ) &
    sampler_pid=$!

    echo "== run $run of $runs =="
    start=$(date +%s)
    if run_ctest "$dir"; then result="passed"; else result="FAILED"; failed=$(( failed + 1 )); fi
    kill "$sampler_pid" 2>/dev/null || true
    wait "$sampler_pid" 2>/dev/null || true
    sampler_pid=""

    read -r one five fifteen _ < /proc/loadavg
    echo "$one" >> "$samples"
    range=$(sort -g "$samples" | sed -n '1p;$p' | paste -sd' ' | awk '{ print $1 " to " $2 }')
    echo "== run $run of $runs: $result in $(( $(date +%s) - start )) s, 1-minute load average $range (5-minute $five at the end) =="
done

echo "== $(( runs - failed )) of $runs runs passed under load =="
[ "$failed" -eq 0 ]
