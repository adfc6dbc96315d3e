#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (skips apt when all are present).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source libfftw3-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev
    fonts-dseg fonts-dotgothic16 fonts-dejavu-extra python3 python3-fonttools
)
# libfftw3-dev (in the build set too): the pitch shifters' FFT and the benchmark's FFT timings.
# lsp-plugins-lv2: the benchmark's peer, a stereo slap-back delay hosted beside ours.
# lv2-dev and sordi: lv2_validate (with sord_validate), which checks the LV2 bundles' metadata.
# clang and libclang-rt-dev (libFuzzer and the sanitizer runtimes): the state fuzzer of .ci/run.
# jalv and jackd2: a real LV2 host on a dummy JACK server, for the test of what a host sees.
if [ "${1:-}" = "--tests" ]; then
    packages+=(libgtest-dev xvfb xauth x11-utils lilv-utils libfftw3-dev lsp-plugins-lv2 clang libclang-rt-dev lv2-dev sordi
               jalv jackd2)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
