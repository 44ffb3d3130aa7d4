#!/usr/bin/env bash
# The find dialog from the toolbar finds a word on a later line and selects it in the
# editor, which takes the keyboard over; Cut, Copy, Paste and Undo from the toolbar and
# from the Modifica menu act on the selection and the X clipboard that other programs read.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"

type_text "prima riga"
keys Return
type_text "seconda riga con la parola cercata"
keys Return
type_text "terza riga"
keys ctrl+Home

toolbar 10
need_window find "Find"
activate "$find"
type_text "cercata"
shot "$find" find-dialog
keys Return
close_window "$find"
window_gone "Find" || abort "the find dialog did not close"
toolbar 6
check "Find selects the word on the second line (Copy gives it)" [ "$(clipboard)" = "cercata" ]
activate "$MAIN"
type_text "trovata"
check "typing replaces just that word" \
  [ "$(editor_text)" = "$(printf 'prima riga\nseconda riga con la parola trovata\nterza riga')" ]

# Find Next hands over to the editor: the main window becomes the active one with the
# word selected, so the next key typed replaces it (the dialog stays open in front).
toolbar 1
type_text "uno due"
keys Return
type_text "tre quattro"
toolbar 10
need_window find "Find"
check "a remembered text that does not occur leaves the focus in the dialog" \
  [ "$(xdotool getactivewindow)" = "$find" ]
type_text "tre"
keys Return
check "after Find Next the main window is the active one" becomes_active "$MAIN"
type_text "X"
# The dialog stands over the toolbar's Copy button, which editor_text presses.
close_window "$find"
window_gone "Find" || abort "the find dialog did not close"
check "and the next key replaces the found word" [ "$(editor_text)" = "$(printf 'uno due\nX quattro')" ]
activate "$MAIN"
keys ctrl+Home
type_text "tre "
toolbar 10
need_window find "Find"
check "reopened from the toolbar, it finds its remembered text at once and hands over" becomes_active "$MAIN"
type_text "Y"
close_window "$find"
window_gone "Find" || abort "the find dialog did not close"
check "and the next key replaces the found word" [ "$(editor_text)" = "$(printf 'Y uno due\nX quattro')" ]

toolbar 1
type_text "uno due tre"
keys ctrl+shift+Left
toolbar 8
check "toolbar Cut puts the selection on the clipboard" [ "$(clipboard)" = "tre" ]
keys Home
toolbar 7
check "toolbar Paste inserts it at the caret" [ "$(editor_text)" = "treuno due " ]
keys ctrl+Home
toolbar 5
check "toolbar Undo takes the paste back" [ "$(editor_text)" = "uno due " ]

keys ctrl+Home shift+End
menu Modifica 4
check "Modifica > Copia copies the selection" [ "$(clipboard)" = "uno due " ]
keys ctrl+Home ctrl+shift+Right
menu Modifica 3
check "Modifica > Taglia cuts the selection" [ "$(clipboard)" = "uno " ]
keys End
menu Modifica 5
check "Modifica > Incolla pastes at the caret" [ "$(editor_text)" = "due uno " ]
keys End
menu Modifica 1
check "Modifica > Annulla azione takes the paste back" [ "$(editor_text)" = "due " ]

# What another program put on the clipboard pastes too.
printf 'da fuori' | xclip -selection clipboard -i >/dev/null 2>&1
keys ctrl+End
toolbar 7
check "Paste takes text that another program copied" [ "$(editor_text)" = "due da fuori" ]
finish
