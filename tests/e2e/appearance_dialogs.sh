#!/usr/bin/env bash
# The font and colour dialogs answered through their own widgets: a size, a style and a
# colour from the font dialog reach the selection and the saved file; the colour
# dialog's HTML field sets the editor's background and its text colour on the screen.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"

# A point inside the editor clear of the text, and as a rectangle the head of the first
# line, where the caret is not while it stands at the end of the text.
readonly kEditorSpot=(400 250)
readonly kTextHead=(104 $((kMenuBarHeight + 50)) 60 20)

# Pixels of the text's colour seen at the head of the first line.
seen() { [ "$(count_where "$1" "${kTextHead[@]}")" -gt 20 ]; }
none() { [ "$(count_where "$1" "${kTextHead[@]}")" -eq 0 ]; }

# The base colours: the text's, then the background's.
type_text "testo blu testo blu testo blu"
grab "$MAIN"
check "the text starts black" seen "$kDark"
menu Visualizza 2 2
need_window colours "Select Color"
check "the colour dialog opens where the dialogs' rule puts it" at_rule_place "$colours"
activate "$colours"
shot "$colours" colour-dialog
keys alt+h ctrl+a
type_text "#0000ff"
keys Return
window_gone "Select Color" || abort "the colour dialog did not close"
grab "$MAIN"
check "Colori > Testo draws the text blue" seen "$kBlue"
check "and no longer black" none "$kDark"
menu Visualizza 2 1
need_window colours "Select Color"
activate "$colours"
keys alt+h ctrl+a
type_text "#ffff00"
keys Return
window_gone "Select Color" || abort "the colour dialog did not close"
grab "$MAIN"
check "Colori > Sfondo paints the editor's background yellow" \
  [ "$(pixel "${kEditorSpot[@]}")" = "FFFF00" ]
check "the text stays blue" seen "$kBlue"

# A font chosen for a selection gives it colour and size of its own.
toolbar 1
type_text "Rosso e grande"
keys shift+Home
menu Visualizza 1
need_window font "Font"
check "the font dialog opens where the dialogs' rule puts it" at_rule_place "$font"
activate "$font"
keys alt+s ctrl+a
type_text "20"
keys alt+y
type_text "Italic"
# The colour list takes the first colour whose name starts with the letter typed.
keys alt+c r
keys Return
window_gone "Font" || abort "the font dialog did not close"
toolbar 3
need_window save "Save As"
activate "$save"
type_text "$HOME/colori.rtf"
keys Return
window_gone "Save As" || abort "the save dialog did not close"
file="$HOME/colori.rtf"
check "the font dialog's size reaches the text (20 points: \\fs40)" grep -q '\\fs40' "$file"
check "its style too (\\i)" grep -q '\\i[ \\]' "$file"
check "and its colour (red in the colour table)" grep -q '\\red255\\green0\\blue0;' "$file"
check "given to the text (\\cf)" grep -q '\\cf[1-9]' "$file"
finish
