#!/usr/bin/env bash
# The menus have no access keys: Alt with a letter does nothing to the document, while
# Alt alone still takes the keyboard to the menu bar and F10 opens the first menu, whose
# arrows then walk the menus.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"

type_text "uno due"
keys ctrl+a
for key in alt+f alt+m alt+v alt+a alt+e alt+x alt+shift+f alt+1; do
  keys "$key"
done
toolbar 6
check "Alt with a letter leaves the selection as it was (Copy gives it whole)" [ "$(clipboard)" = "uno due" ]
check "and types nothing" [ "$(editor_text)" = "uno due" ]

# After Alt, Down opens the first menu, "File", on its first item; after F10 it is open
# and Down reaches that item. Up from there reaches the last, "Esci": the exit window.
for opener in alt F10; do
  activate "$MAIN"
  keys "$opener"
  keys Down Up Return
  if exit_window=$(window_named "Uscire\\?"); then
    pass "$opener then the arrows reach File > Esci"
    close_window "$exit_window"
    window_gone "Uscire\\?" || abort "the exit window did not close"
  else
    fail "$opener then the arrows reach File > Esci"
    keys Escape Escape
  fi
done
check "the document is still the same" [ "$(editor_text)" = "uno due" ]
finish
