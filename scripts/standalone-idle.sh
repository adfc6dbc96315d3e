#!/usr/bin/env bash
# The built Standalone at rest, measured from outside as a user's machine sees it: under its own
# Xvfb at the GUI size asked for, nothing touched, the process's user and system time over SECS
# seconds, first with the matrix dock and the channel strip closed, then with both opened by their
# buttons; then each thread's run time from the scheduler. Figures only, in % of one core.
#
#   scripts/standalone-idle.sh [PERCENT] [SECS] [STANDALONE]
#       PERCENT  50 to 250 (default 100); SECS default 30;
#       STANDALONE default: the newer of the Standalones built in build/ (scripts/test.sh) and
#       build-release/ (scripts/build.sh), ValdrisDelay_artefacts/Release/Standalone/Valdris Delay
#
# Needs xvfb and xdotool (apt-get install -y xvfb xdotool). The process name holds a space, so the
# fields of /proc/<pid>/stat are counted after the name's closing bracket, not by splitting the line.
set -euo pipefail
cd "$(dirname "$0")/.."

percent="${1:-100}"
secs="${2:-30}"
built="ValdrisDelay_artefacts/Release/Standalone/Valdris Delay"
if [ -n "${3:-}" ]; then
    sa="$3"
    [ -x "$sa" ] || { echo "no Standalone at $sa"; exit 2; }
else
    sa=""
    for candidate in "build/$built" "build-release/$built"; do
        if [ -x "$candidate" ] && { [ -z "$sa" ] || [ "$candidate" -nt "$sa" ]; }; then
            sa="$candidate"
        fi
    done
    [ -n "$sa" ] || { echo "no Standalone at build/$built or build-release/$built (build it with scripts/build.sh)"; exit 2; }
fi
echo "Standalone: $sa"
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "needs $tool: apt-get install -y xvfb xdotool"; exit 2; }
done

home=$(mktemp -d)
disp=":$(( 120 + RANDOM % 60 ))"
xv=""; pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2> /dev/null; sleep 1; [ -n "$xv" ] && kill "$xv" 2> /dev/null; rm -rf "$home"; }
trap cleanup EXIT

# The size is the user's default GUI size, as the gear menu stores it.
settings="$home/.config/KorvaneStudios/Valdris Delay"
mkdir -p "$settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="defaultGuiSizePercent" val="%s"/>\n</PROPERTIES>\n' \
    "$percent" > "$settings/Valdris Delay.settings"

# Tall enough for the window at 250 % with dock and strip open (about 2750 x 3050).
Xvfb "$disp" -screen 0 3000x3400x24 > /dev/null 2>&1 & xv=$!
sleep 1
HOME="$home" DISPLAY="$disp" "$sa" > /dev/null 2>&1 & pid=$!
sleep 12

wid=$(DISPLAY="$disp" xdotool search --name "Valdris Delay" | head -n 1)
[ -n "$wid" ] || { echo "the Standalone's window did not appear"; exit 1; }
# Without a window manager a large window can start partly off the screen.
DISPLAY="$disp" xdotool windowmove "$wid" 0 0
sleep 1
eval "$(DISPLAY="$disp" xdotool getwindowgeometry --shell "$wid")"
closedSize="${WIDTH}x${HEIGHT}"

tick=$(getconf CLK_TCK)
userSys() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12, $13 }'; }
cpu()
{
    local a b
    read -r -a a <<< "$(userSys)"
    sleep "$secs"
    read -r -a b <<< "$(userSys)"
    awk -v u=$(( b[0] - a[0] )) -v s=$(( b[1] - a[1] )) -v t="$tick" -v n="$secs" \
        'BEGIN { printf "user %.2f, system %.2f, total %.2f", 100 * u / (n * t), 100 * s / (n * t), 100 * (u + s) / (n * t) }'
}
threads() { for t in /proc/"$pid"/task/*; do echo "$(basename "$t") $(tr ' ' '_' < "$t/comm") $(awk '{ print $1, $3 }' "$t/schedstat")"; done | sort; }

closed=$(cpu)

# The buttons' centres from the design canvas (1651 px wide; the editor is 1100 px wide at 100 %),
# offset by the Standalone's title bar and notice above the editor.
read -r dockX dockY stripX stripY <<< "$(awk -v p="$percent" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    f = 1100 * p / 100 / 1651; ox = (w - 1100 * p / 100) / 2; oy = h - 630 * f;
    printf "%d %d %d %d", ox + (1507 + 37.5) * f, oy + (531 + 37.5) * f, ox + (112 + 19) * f, oy + (565 + 18) * f }')"
DISPLAY="$disp" xdotool mousemove "$dockX" "$dockY" click 1
sleep 2
DISPLAY="$disp" xdotool mousemove "$stripX" "$stripY" click 1
sleep 1
DISPLAY="$disp" xdotool mousemove 0 0
sleep 2
eval "$(DISPLAY="$disp" xdotool getwindowgeometry --shell "$wid")"

threads > "$home/threads.1"
open=$(cpu)
threads > "$home/threads.2"

echo "Standalone at rest, ${percent} %, % of one core over ${secs} s ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores)"
echo "  dock and strip closed (window ${closedSize}): ${closed}"
echo "  both open (window ${WIDTH}x${HEIGHT}):   ${open}"
echo "  threads while open, scheduler run time:"
join "$home/threads.1" "$home/threads.2" | awk -v s="$secs" '{ r = ($6 - $3) / 1e9; n = $7 - $4;
    printf "    %-16s %6.3f %%  %6.1f wake-ups/s\n", $2, 100 * r / s, n / s }'
