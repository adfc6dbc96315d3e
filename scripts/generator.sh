# Sourced by the scripts that configure a build tree. Every tree is built by Ninja: one build
# graph across all targets keeps every core busy where Make's per-target steps left them idle.
# CMAKE_GENERATOR set outside chooses another. A tree that another generator made is configured
# afresh (CMake refuses to switch in place): its cache goes, its objects are rebuilt.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

use_generator() {
    local cache="$1/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$CMAKE_GENERATOR" "$cache"; then
        echo "$1 was made by another generator: configuring it afresh for $CMAKE_GENERATOR"
        rm -rf "$cache" "$1/CMakeFiles"
    fi
}
