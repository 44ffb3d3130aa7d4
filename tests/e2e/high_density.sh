#!/usr/bin/env bash
# On a dense screen, with Qt scaling everything twice over (QT_SCALE_FACTOR=2) on a
# 1280x1024 screen, the main window, the auxiliary windows and the dialogs each open
# wholly on the screen: scaled, then moved in as little as needed.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
readonly kScreenWidth=1280 kScreenHeight=1024
export X11_SCREEN="${kScreenWidth}x${kScreenHeight}x24"
e2e_start
export QT_SCALE_FACTOR=2
start_program "$binary"
sleep 0.5

# The frame of a window on the screen, from the window manager: left top right bottom.
frame_of() {
  local info left right top bottom x y
  info=$(xwininfo -id "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  x=$(awk -F: '/Absolute upper-left X/ {print $2}' <<<"$info")
  y=$(awk -F: '/Absolute upper-left Y/ {print $2}' <<<"$info")
  echo $((x - left)) $((y - top)) $((x + $(awk -F: '/Width/ {print $2}' <<<"$info") + right)) \
    $((y + $(awk -F: '/Height/ {print $2}' <<<"$info") + bottom))
}
inside_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "$kScreenWidth" ] && [ "$4" -le "$kScreenHeight" ]; }
# check_on_screen NAME ID: one check that the whole frame is on the screen.
check_on_screen() {
  local left top right bottom
  read -r left top right bottom < <(frame_of "$2")
  check "$1 is wholly on the screen (frame $left,$top to $right,$bottom)" inside_screen "$left" "$top" "$right" "$bottom"
}
# open_by_menu TITLE KEYS...: opens a window through the menu keys and checks it.
open_by_menu() {
  local title=$1 window
  shift
  activate "$MAIN"
  keys alt
  keys "$@" Return
  if window=$(window_named "$title"); then
    sleep 0.5
    check_on_screen "'$title'" "$window"
    close_window "$window"
    window_gone "$title" || abort "'$title' did not close"
  else
    fail "'$title' opens"
  fi
}

read -r left top right bottom < <(frame_of "$MAIN")
check "the main window is scaled twice over (found $((right - left))x$((bottom - top)))" \
  [ $((right - left)) -ge 1066 ]
check_on_screen "the main window" "$MAIN"
# Its place scaled would be (376,342): only as far in as the screen needs, not centred.
check "and it is moved in as little as needed, to the right and bottom edges" \
  [ "$right" -ge $((kScreenWidth - 2)) -a "$bottom" -ge $((kScreenHeight - 2)) ]

open_by_menu "Uscire\\?" Down Up
open_by_menu "DIRadu" Left Down
open_by_menu "ZNS Word" Left Down Down
open_by_menu "Font" Right Right Down
open_by_menu "Select Color" Right Right Down Down Right
open_by_menu "Open" Down Down
# The find dialog from its toolbar button, in the middle of the button as scaled.
click_at "$MAIN" $(((238 + 12) * 2)) $(((kMenuBarHeight + kButtonTop + 12) * 2))
if find=$(window_named "Find"); then
  sleep 0.5
  check_on_screen "'Find'" "$find"
else
  fail "'Find' opens"
fi
finish
