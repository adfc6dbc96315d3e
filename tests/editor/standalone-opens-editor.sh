#!/usr/bin/env bash
# Starts the Standalone program on the current X display and waits until its window "Valdris Delay"
# is large enough to hold the editor (1100 x 420). Needs xwininfo
# (x11-utils); run under xvfb-run.
set -u
app="$1"
log="$(mktemp)"
"$app" >"$log" 2>&1 &
pid=$!
found=""
for _ in $(seq 1 60); do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the Standalone program ended early:"; cat "$log"; rm -f "$log"; exit 1
    fi
    tree="$(xwininfo -root -tree 2>/dev/null)"
    # The program's window holds the editor: at least 1100 x 420.
    if echo "$tree" | grep '"Valdris Delay"' | grep -Eo ' [0-9]+x[0-9]+\+' \
        | awk -Fx '{ w = $1 + 0; h = $2 + 0; if (w >= 1100 && h >= 420) ok = 1 } END { exit ok ? 0 : 1 }'; then
        found=yes
        break
    fi
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -f "$log"
if [ -z "$found" ]; then
    echo "no editor window appeared"; echo "$tree"; exit 1
fi
echo "editor window found"
