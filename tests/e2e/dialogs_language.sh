#!/usr/bin/env bash
# Started in German, the standard dialogs speak German, the font and find dialogs too,
# with no English left in them, while the program's own texts stay Italian.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start
# The language a desktop session gives its programs; Qt reads it from the environment
# (the C library's own German locale need not be installed, hence the shell's silence).
{ export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de; } 2>/dev/null
start_program "$binary"

check "the main window keeps its caption" [ "$(xdotool getwindowname "$MAIN")" = "ZNS Word 1.4" ]

# Visualizza > Cambia font, through the menu keys.
keys alt
keys Right Right Down Return
if font=$(window_named "Schriftart"); then
  pass "the font dialog is titled 'Schriftart'"
  shot "$font" font-dialog-de
  close_window "$font"
  window_gone "Schriftart" || abort "the font dialog did not close"
else
  fail "the font dialog is titled 'Schriftart'"
fi

toolbar 10
if find=$(window_named "Suchen"); then
  pass "the find dialog is titled 'Suchen'"
  shot "$find" find-dialog-de
  close_window "$find"
  window_gone "Suchen" || abort "the find dialog did not close"
else
  fail "the find dialog is titled 'Suchen'"
fi

# The exit window is the program's own: Italian whatever the language.
menu File 5
if question=$(window_named "Uscire\\?"); then
  pass "the exit window keeps its Italian caption"
  close_window "$question"
else
  fail "the exit window keeps its Italian caption"
fi
finish
