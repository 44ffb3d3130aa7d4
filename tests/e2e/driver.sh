# Sourced by the end-to-end scenarios: the real program on its own X display, in a
# private home, driven only from outside (keys, clicks at the places the layout gives,
# window queries, screenshots and files on disk), as a person would.
#
# When ZNS_SCREENSHOTS names a folder, every `shot` also lands there as a PNG.

source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"

# The menu bar above the client area, and the toolbar items from the layout:
# the left edge and width of buttons 1 to 10, all 25 pixels high at y 2.
readonly kMenuBarHeight=18
readonly kButtonLefts=(0 25 49 74 105 130 155 180 213 238)
readonly kButtonWidths=(25 24 25 23 25 25 25 25 25 25)
readonly kButtonTop=2
readonly kButtonHeight=25
# The menu titles in the menu bar, from their labels' places as drawn.
declare -A kMenuTitleX=([File]=18 [Modifica]=62 [Visualizza]=123 [About]=177)

E2E_FAILURES=0
E2E_WORK=

pass() { echo "PASS: $*"; }
fail() {
  echo "FAIL: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}
# check "what it shows" command...: one PASS or FAIL line.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Ends the scenario at once: what comes after depends on this step.
abort() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && import -window root "$E2E_WORK/at-failure.png" 2>/dev/null &&
    echo "  the screen at the failure: $E2E_WORK/at-failure.png (kept)" && E2E_KEEP=1
  exit 1
}
finish() {
  [ "$E2E_FAILURES" -eq 0 ] || { echo "$E2E_FAILURES check(s) failed"; exit 1; }
  exit 0
}

e2e_stop() {
  x11_session_stop
  if [ -n "${E2E_KEEP:-}" ]; then
    find "$E2E_WORK" -mindepth 1 -maxdepth 1 ! -name 'at-failure.png' -exec rm -rf {} +
  else
    rm -rf "$E2E_WORK"
  fi
}

# Starts the display and moves into a private home, so settings, saved files and
# ~/PDF never touch the real one.
e2e_start() {
  for tool in xdotool xprop xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh check)"; exit 77; }
  done
  E2E_WORK=$(mktemp -d /tmp/zns-e2e.XXXXXX)
  mkdir -p "$E2E_WORK/home"
  export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config" XDG_RUNTIME_DIR="$E2E_WORK/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export LC_ALL=C.UTF-8
  x11_session_start
  trap e2e_stop EXIT
}

# Starts the program and waits for its main window; MAIN holds the window id.
start_program() {
  [ -x "$1" ] || abort "no program at $1"
  "$1" &
  APP_PID=$!
  MAIN=$(wait_for_window "ZNS Word 1.4") || abort "no window 'ZNS Word 1.4'"
  activate "$MAIN"
}

# Waits (up to 30 s) for exactly one shown window of that title; prints its id.
window_named() {
  local ids
  ids=$(wait_for_window "$1") || return 1
  [ "$(wc -w <<<"$ids")" -eq 1 ] || return 1
  echo "$ids"
}
need_window() { window_named "$1" || abort "no window '$1'"; }

# Waits (up to 5 s) until no shown window has that title.
window_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

activate() { xdotool windowactivate --sync "$1" 2>/dev/null || true; }
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 25 "$1"; sleep 0.2; }

# Clicks at a point of a window's client area; the main window's counts the menu bar.
click_at() {
  activate "$1"
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# Presses toolbar button N (1 to 10) in its middle.
toolbar() {
  local index=$(($1 - 1))
  click_at "$MAIN" $((kButtonLefts[index] + kButtonWidths[index] / 2)) \
    $((kMenuBarHeight + kButtonTop + kButtonHeight / 2))
}

# Picks a menu item: the menu's title, then the item's place in it (1 = the first),
# then for a submenu the place of its item.
menu() {
  local title=$1 place=$2 sub=${3:-}
  click_at "$MAIN" "${kMenuTitleX[$title]}" $((kMenuBarHeight / 2))
  for _ in $(seq "$place"); do xdotool key Down; done
  if [ -n "$sub" ]; then
    xdotool key Right
    for _ in $(seq $((sub - 1))); do xdotool key Down; done
  fi
  xdotool key Return
  sleep 0.3
}

# Closes a window through the window manager, as the close box does.
close_window() {
  activate "$1"
  xdotool key alt+F4
}

# Saves a screenshot of a window, frame and all, into the work folder and, when
# asked for, into ZNS_SCREENSHOTS.
shot() {
  local window=$1 name=$2
  sleep 0.3
  import -frame -window "$window" "$E2E_WORK/$name.png" 2>/dev/null || return 1
  if [ -n "${ZNS_SCREENSHOTS:-}" ]; then
    mkdir -p "$ZNS_SCREENSHOTS"
    cp "$E2E_WORK/$name.png" "$ZNS_SCREENSHOTS/$name.png"
  fi
}

# Grabs a window's client area; `pixel` then reads colours from that picture.
grab() { import -window "$1" "$E2E_WORK/grab.png" 2>/dev/null; }
# The colour at a point of the last grab, as RRGGBB.
pixel() { convert "$E2E_WORK/grab.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6; }
# The colours of a row of the last grab from x FROM to x TO, one RRGGBB a line.
row_pixels() {
  convert "$E2E_WORK/grab.png" -crop "$(($3 - $2 + 1))x1+$2+$1" -depth 8 txt:- 2>/dev/null |
    awk 'NR > 1 {print substr($3, 2, 6)}'
}
# Whether a colour RRGGBB shows anywhere in a rectangle X Y WIDTH HEIGHT of the last grab.
shows_colour() {
  convert "$E2E_WORK/grab.png" -crop "$4x$5+$2+$3" -depth 8 -unique-colors txt:- 2>/dev/null |
    grep -qi "#$1"
}

# The editor's text, as the clipboard receives it after select all and copy.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# The editor's whole text, read as a person would: select all, copy, and the clipboard.
# A marker put there first tells an empty editor (copy of nothing copies nothing).
editor_text() {
  printf '%s' '<nothing copied>' | xclip -selection clipboard -i >/dev/null 2>&1
  menu Modifica 6
  toolbar 6
  local text
  text=$(clipboard)
  [ "$text" = '<nothing copied>' ] && text=
  printf '%s' "$text"
}
