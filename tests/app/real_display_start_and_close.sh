#!/usr/bin/env bash
# The real program on an X display: exactly one window "ZNS Word 1.4" shows, at
# its place; the close box ends the program at once with exit code 0.
set -uo pipefail
binary=$1
source "$(dirname "$0")/../e2e/x11-session.sh"
x11_session_start

"$binary" &
APP_PID=$!
window=$(wait_for_window "ZNS Word 1.4") || { echo "FAIL: no window 'ZNS Word 1.4'"; exit 1; }
sleep 0.5
visible=$(xdotool search --onlyvisible --pid "$APP_PID" --name '.' 2>/dev/null | sort -u)
count=$(wc -w <<<"$visible")
[ "$count" -eq 1 ] || { echo "FAIL: $count visible windows: $visible"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
grep -q '"zns-word"' <<<"$class" || { echo "FAIL: window class $class"; exit 1; }

xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool type --delay 20 "testo non salvato"
# The window manager turns Alt+F4 into the close request of the active window.
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then echo "FAIL: still running 5 s after the close box"; exit 1; fi
wait "$APP_PID"
status=$?
APP_PID=
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
echo "PASS: one window, closed at once with exit code 0"
