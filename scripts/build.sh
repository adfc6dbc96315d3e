#!/usr/bin/env bash
# Builds the VST3, LV2 and Standalone formats and installs the bundles into ~/.vst3 and ~/.lv2.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
. scripts/generator.sh
use_generator build-release
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVALDRIS_TESTS=OFF
cmake --build build-release -j"${VALDRIS_JOBS:-$(nproc)}"

artefacts="build-release/ValdrisDelay_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Valdris Delay.vst3" "$HOME/.lv2/Valdris Delay.lv2" "$HOME/.lv2/Valdris Delay 16ch.lv2"
cp -r "$artefacts/VST3/Valdris Delay.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Valdris Delay.lv2" "$artefacts/LV2/Valdris Delay 16ch.lv2" "$HOME/.lv2/"

echo
echo "VST3:       $artefacts/VST3/Valdris Delay.vst3  (installed in $HOME/.vst3)"
echo "LV2:        $artefacts/LV2/Valdris Delay.lv2  (stereo, installed in $HOME/.lv2)"
echo "LV2 16ch:   $artefacts/LV2/Valdris Delay 16ch.lv2  (16 channels, installed in $HOME/.lv2)"
echo "Standalone: $artefacts/Standalone/Valdris Delay"
