#!/usr/bin/env bash
# Validates each built LV2 bundle against the installed LV2 vocabulary with lv2_validate
# (Debian's lv2-dev, sord_validate from sordi) and fails on any error or when the tool is
# missing. lv2_validate splits its arguments on spaces and the bundle names hold some, so the
# bundle's files are validated through a link under a plain name.
# usage: lv2-validate.sh BUNDLE_DIR...
set -euo pipefail

if ! command -v lv2_validate >/dev/null 2>&1 || ! command -v sord_validate >/dev/null 2>&1; then
    echo "lv2_validate or sord_validate is missing: install lv2-dev and sordi (scripts/install-deps.sh --tests)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
n=0
for bundle in "$@"; do
    n=$((n + 1))
    ln -s "$(cd "$bundle" && pwd)" "$work/bundle$n.lv2"
    files=("$work/bundle$n.lv2"/*.ttl)
    if [ ! -e "${files[0]}" ]; then
        echo "$bundle: no .ttl files" >&2
        status=1
        continue
    fi
    out="$work/out$n.txt"
    rc=0
    lv2_validate "${files[@]}" >"$out" 2>&1 || rc=$?
    errors="$(grep -c '^error:' "$out" || true)"
    echo "$bundle: $(grep '^Found ' "$out" || echo 'no summary') (exit $rc)"
    if [ "$rc" -ne 0 ] || [ "$errors" -ne 0 ] || ! grep -q '^Found 0 errors' "$out"; then
        cat "$out"
        status=1
    fi
done
exit "$status"
