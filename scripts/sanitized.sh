# Sourced by scripts/test.sh and scripts/test-under-load.sh: the sanitizer builds of the test
# program and what their runs need. Expects $jobs.
. scripts/generator.sh

# The tests of what crosses threads, by name: the ThreadSanitizer run runs these.
tsan_tests='Race|Thread|Concurr|Racing'

# A ThreadSanitizer report ends the test's process with this code, so the test fails; the second
# stack of a lock-order report shows where the other lock was taken.
tsan_options='exitcode=66 second_deadlock_stack=1'

# sanitized_build KIND DIR [CMake arguments]: the test program alone, built with KIND ('address'
# for ASan + UBSan, 'thread' for TSan): no format wrappers, no benchmarks (the few tests that load
# the built bundles are left out), the artwork taken from build/ (built there when missing). The
# ThreadSanitizer program holds only the test files of the tests its run runs.
sanitized_build() {
    local kind="$1" dir="$2"
    shift 2
    local names=""
    if [ "$kind" = thread ]; then
        names="$tsan_tests"
    fi
    use_generator build
    if [ ! -f build/artwork/Arcade_Font.ttf ] || [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON
    fi
    cmake --build build --target ValdrisArtwork -j"$jobs"
    use_generator "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=ON \
          -DVALDRIS_SANITIZE="$kind" -DVALDRIS_BENCHMARKS=OFF -DVALDRIS_TEST_BUNDLES=OFF \
          -DVALDRIS_TEST_NAMES="$names" -DVALDRIS_ARTWORK_FROM="$PWD/build/artwork" "$@"
    cmake --build "$dir" --target ValdrisTests -j"$jobs"
}
