#!/usr/bin/env bash
# Leaving the program: "Esci" asks in its own window, "No" goes back to the editor,
# "Esci" from the File menu and "Si" end the process with exit code 0; the close box
# of the window's frame ends it at once, with unsaved text and without a question.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start

# The exit button at 0,304 (89 x 25) of the client area, and the exit window's two
# buttons at 24,48 and 120,48 (65 x 25) of its own.
readonly kExitButton=(44 $((kMenuBarHeight + 316)))
readonly kYes=(56 60)
readonly kNo=(152 60)

# Waits up to 5 s for the program to end; prints its exit code.
ended() {
  for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && return 1
  wait "$APP_PID"
  echo $?
  APP_PID=
}

start_program "$binary"
type_text "testo che nessuno salva"
click_at "$MAIN" "${kExitButton[@]}"
need_window question "Uscire\\?"
shot "$question" exit-window
click_at "$question" "${kNo[@]}"
check "'No' closes the question" window_gone "Uscire\\?"
check "and the program goes on" kill -0 "$APP_PID"
check "with the text still there" [ "$(editor_text)" = "testo che nessuno salva" ]

menu File 5
need_window question "Uscire\\?"
click_at "$question" "${kYes[@]}"
if status=$(ended); then
  check "'Si' ends the program with exit code 0 (got $status)" [ "$status" -eq 0 ]
else
  fail "the program still runs 5 s after 'Si'"
fi

start_program "$binary"
type_text "altro testo non salvato"
read -r frameLeft frameRight frameTop _ < <(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
info=$(xwininfo -id "$MAIN")
x=$(awk -F: '/Absolute upper-left X/ {print $2}' <<<"$info")
y=$(awk -F: '/Absolute upper-left Y/ {print $2}' <<<"$info")
width=$(awk -F: '/Width/ {print $2}' <<<"$info")
# The close box is the rightmost button of the title bar.
xdotool mousemove $((x + width + frameRight - 11)) $((y - frameTop / 2)) click 1
if status=$(ended); then
  check "the close box ends the program at once with exit code 0 (got $status)" [ "$status" -eq 0 ]
else
  fail "the program still runs 5 s after the close box"
  shot root at-close-box
fi
check "no question was asked" [ -z "$(xdotool search --onlyvisible --name '^Uscire\?$' 2>/dev/null)" ]
finish
