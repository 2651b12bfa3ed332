#!/usr/bin/env bash
# Checks a program built without the window (the headless preset): it links
# neither SDL2 nor X11, a headless run ends on the golden screen, and a window
# run says that this build has none, with exit status 1.
#   tools/check_headless_build.sh PROGRAM
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
fail() { echo "check_headless_build: $*" >&2; exit 1; }

if ldd "$program" | grep -Eq 'libSDL2|libX11'; then fail "$program links SDL2 or X11"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --video=headless --screenshot="$work/run.png" 8 100 100 || fail "the headless run failed"
differing=$(compare -metric AE "$work/run.png" tests/golden/run-8-100-100.png null: 2>&1) || true
[ "$differing" = 0 ] || fail "the headless run differs from tests/golden/run-8-100-100.png in $differing pixels"

status=0
"$program" 8 10 10 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a window run ended with status $status, not 1"
grep -q "this build has none" "$work/err" || fail "a window run did not say that the build has no window: $(cat "$work/err")"
grep -q "Program requires EGA or VGA 16 color display" "$work/out" || fail "a window run did not give the missing display's message"
echo "check_headless_build: $program links no SDL2 or X11, runs headless to the golden screen, has no window"
