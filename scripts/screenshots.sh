#!/usr/bin/env bash
# Renders each window of the program under Xvfb into a folder of PNG files:
#   scripts/screenshots.sh build/bin/zns-word docs
set -euo pipefail
binary=$(realpath "$1")
out=${2:-docs}
mkdir -p "$out"
source "$(dirname "$0")/../tests/e2e/x11-session.sh"
x11_session_start

# Clicks at a point given in the coordinates of a window's client area.
click_at() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}
shoot() { sleep 0.6; import -frame -window "$1" "$out/$2.png"; echo "wrote $out/$2.png"; }
close_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key alt+F4
  sleep 0.8
}

"$binary" &
APP_PID=$!
main=$(wait_for_window "ZNS Word 1.4")
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool type --delay 30 "Benvenuti in ZNS Word"
shoot "$main" main-window

# The menu bar is 18 pixels high; the About menu is the fourth title.
about_x=188
click_at "$main" "$about_x" 9
xdotool key Down Return
form2=$(wait_for_window "DIRadu")
shoot "$form2" about-maker
close_window "$form2"

click_at "$main" "$about_x" 9
xdotool key Down Down Return
form3=$(wait_for_window "ZNS Word")
shoot "$form3" about-product
close_window "$form3"

click_at "$main" 44 334
form4=$(wait_for_window "Uscire\\?")
shoot "$form4" exit-window
close_window "$form4"
