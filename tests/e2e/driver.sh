# Sourced by the end-to-end scenarios: the real program on its own X display, in a
# private home, driven only from outside (keys, clicks at the places the layout gives,
# window queries, screenshots and files on disk), as a person would.
#
# When ZNS_SCREENSHOTS names a folder, every `shot` also lands there as a PNG.

source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"

# The menu bar above the client area, and the toolbar items from the layout:
# the left edge and width of buttons 1 to 10, all 25 pixels high at y 2. Copied from
# the SpeedButton rows of kComponents in editor/Unit1.cpp; change both together.
readonly kMenuBarHeight=18
readonly kButtonLefts=(0 25 49 74 105 130 155 180 213 238)
readonly kButtonWidths=(25 24 25 23 25 25 25 25 25 25)
readonly kButtonTop=2
readonly kButtonHeight=25
# The menu titles in the menu bar, from their labels' places as drawn.
declare -A kMenuTitleX=([File]=18 [Modifica]=62 [Visualizza]=123 [About]=177)

E2E_FAILURES=0
E2E_WORK=
# What the scenario has to undo when it ends, however it ends: the last added goes first.
E2E_AT_EXIT=()
at_exit() { E2E_AT_EXIT=("$1" "${E2E_AT_EXIT[@]}"); }
e2e_exit() {
  local step
  for step in "${E2E_AT_EXIT[@]}"; do $step; done
}
trap e2e_exit EXIT
trap 'exit 1' INT TERM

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
  [ -n "$E2E_WORK" ] || return
  if [ -n "${E2E_KEEP:-}" ]; then
    find "$E2E_WORK" -mindepth 1 -maxdepth 1 ! -name 'at-failure.png' -exec rm -rf {} +
  else
    rm -rf "$E2E_WORK"
  fi
}

# Starts the display and moves into a private home, so settings and saved files never
# touch the real one.
e2e_start() {
  for tool in Xvfb openbox xdotool xprop xwininfo xclip import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh check)"; exit 77; }
  done
  E2E_WORK=$(mktemp -d -t zns-e2e.XXXXXX)
  at_exit e2e_stop
  mkdir -p "$E2E_WORK/home"
  export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config" XDG_RUNTIME_DIR="$E2E_WORK/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export LC_ALL=C.UTF-8
  # No print system but the scenario's own: a machine's printers would change what Print shows.
  export CUPS_SERVER=${CUPS_SERVER:-$E2E_WORK/no-print-system.sock}
  x11_session_start
  # The file dialogs open on the working folder.
  cd "$HOME" || exit 1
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
# need_window VARIABLE TITLE: the window's id into the variable, or the scenario ends.
need_window() {
  local id
  id=$(window_named "$2") || abort "no window '$2'"
  printf -v "$1" '%s' "$id"
}

# Waits (up to 5 s) until no shown window has that title.
window_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Types a full path into the file dialog of that title, which has the focus, and accepts it.
choose_file() {
  local title=$1 path=$2 dialog
  need_window dialog "$title"
  activate "$dialog"
  keys ctrl+a
  type_text "$path"
  keys Return
  window_gone "$title" || abort "'$title' stayed open after choosing $path"
}

activate() { xdotool windowactivate --sync "$1" 2>/dev/null || true; }
# True once window $1 is the active one; gives the window manager a few seconds on a busy machine.
becomes_active() {
  local tries=50
  while [ "$(xdotool getactivewindow 2>/dev/null)" != "$1" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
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

# True when a dialog stands where the dialogs' rule puts it: its frame's top-left corner
# centred across the screen and a third of the way down the free height, the free room
# counted with the dialog's own size (as for the open dialog); a pixel either way for rounding.
at_rule_place() {
  local info x y width height left top screenWidth screenHeight
  info=$(xwininfo -id "$1")
  value() { awk -F: -v name="$1" '$1 ~ name {gsub(/ /, "", $2); print $2}' <<<"$info"; }
  x=$(value "Absolute upper-left X") y=$(value "Absolute upper-left Y") width=$(value Width) height=$(value Height)
  read -r left _ top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r screenWidth screenHeight < <(xwininfo -root | awk -F: '/Width/ {w = $2} /Height/ {h = $2} END {print w, h}')
  local dx=$((x - left - (screenWidth - width) / 2)) dy=$((y - top - (screenHeight - height) / 3))
  echo "  $(xdotool getwindowname "$1"): frame at $((x - left)),$((y - top)), the rule gives" \
    "$(((screenWidth - width) / 2)),$(((screenHeight - height) / 3))"
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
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
  [[ "$window" =~ ^(root|[0-9]+)$ ]] || return 1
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
# How many pixels of a rectangle X Y WIDTH HEIGHT of the last grab meet an awk condition
# on their r, g and b (0 to 255). Text is drawn smoothed, so its colour shows as a range.
count_where() {
  convert "$E2E_WORK/grab.png" -crop "$4x$5+$2+$3" -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' "NR > 1 { r = \$3; g = \$4; b = \$5; if ($1) n++ } END { print n + 0 }"
}
readonly kDark='r < 110 && g < 110 && b < 110'
readonly kBlue='b > 150 && r < 110 && g < 110'

# What the X clipboard holds, as another program reads it.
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
