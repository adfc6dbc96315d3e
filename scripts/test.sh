#!/usr/bin/env bash
# Builds and runs the whole suite:
#   1. build/      plain Release build: the plug-in formats, the tests and the benchmarks;
#   2. build-asan/ AddressSanitizer + UndefinedBehaviorSanitizer build of the test program only
#                  (no format wrappers, no benchmarks, the artwork taken from build/), whose run
#                  leaves out the few tests that load the built bundles. Any report fails its test.
#
#   3. build-tsan/ ThreadSanitizer build of the test program only, built as build-asan/, whose
#                  run holds the tests of what crosses threads (names holding Race, Thread,
#                  Concurr or Racing). Any report fails its test.
#   4. build-fuzz/ the state fuzzer (clang, libFuzzer, ASan + UBSan) runs for 60 seconds
#                  (scripts/fuzz.sh); a fault it finds fails the run.
#
#   scripts/test.sh               the four runs in that order (what CI runs)
#   scripts/test.sh --all         the same
#   scripts/test.sh --plain       the plain run only
#   scripts/test.sh --asan        the ASan + UBSan run only (builds build/'s artwork when missing)
#   scripts/test.sh --tsan        the ThreadSanitizer run only (the same)
#   scripts/test.sh --fuzz        the fuzz run only
#   scripts/test.sh -B DIR ARGS   one plain-style run in DIR with extra CMake arguments, e.g.
#                                 scripts/test.sh -B build-nolto -DVALDRIS_LTO=OFF
#
# JOBS=N sets the build and test parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

jobs="${JOBS:-$(nproc)}"
. scripts/sanitized.sh
runs="plain asan tsan fuzz"
custom_dir=""
custom_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --plain) runs="plain"; shift ;;
        --all) runs="plain asan tsan fuzz"; shift ;;
        --asan) runs="asan"; shift ;;
        --tsan) runs="tsan"; shift ;;
        --fuzz) runs="fuzz"; shift ;;
        -B) custom_dir="$2"; shift 2 ;;
        *) custom_args+=("$1"); shift ;;
    esac
done

run_ctest() {
    local dir="$1"
    shift
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"
}

stamp() { date +%s; }

plain_build() {
    local dir="$1"; shift
    use_generator "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON "$@"
    cmake --build "$dir" -j"$jobs"
}

if [ -n "$custom_dir" ]; then
    plain_build "$custom_dir" "${custom_args[@]}"
    run_ctest "$custom_dir"
    exit 0
fi

for run in $runs; do
    start=$(stamp)
    case "$run" in
        plain)
            echo "== plain build and tests =="
            plain_build build "${custom_args[@]}"
            built=$(stamp)
            run_ctest build
            ;;
        asan)
            echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests =="
            sanitized_build address build-asan "${custom_args[@]}"
            built=$(stamp)
            # Any report fails the test that caused it (the build also passes
            # -fno-sanitize-recover=undefined). Leak checking stays off: JUCE keeps
            # process-wide singletons (fonts, the message manager) alive until exit.
            ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
                run_ctest build-asan
            ;;
        tsan)
            echo "== ThreadSanitizer build and the tests of what crosses threads =="
            sanitized_build thread build-tsan "${custom_args[@]}"
            built=$(stamp)
            TSAN_OPTIONS="$tsan_options" run_ctest build-tsan -R "$tsan_tests"
            ;;
        fuzz)
            echo "== state fuzzer: build and a 60 s run =="
            VALDRIS_JOBS="$jobs" scripts/fuzz.sh 60
            echo "== fuzz: build and run $(( $(stamp) - start )) s =="
            continue
            ;;
    esac
    echo "== $run: build $(( built - start )) s, tests $(( $(stamp) - built )) s =="
done
