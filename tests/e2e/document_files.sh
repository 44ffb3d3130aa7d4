#!/usr/bin/env bash
# Document files through the real file dialogs: formatted text saved as RTF under a
# new name, an overwrite confirmed with Yes and refused with No, New, the file opened
# back, a plain-text file opened, and a missing file that ends in the failure box.
#   document_files.sh ZNS-WORD [RTFCONV]
set -uo pipefail
binary=$(realpath "$1")
rtfconv=${2:+$(realpath "$2")}
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"

differ() { ! cmp -s "$1" "$2"; }
# The visible text of an RTF file, by our own reader when it is at hand.
rtf_text() {
  if [ -n "$rtfconv" ]; then "$rtfconv" text "$1"; else cat "$1"; fi
}

letter="$HOME/lettera.zwx"
type_text "Testo in grassetto"
keys shift+Home
toolbar 9
need_window font "Font"
activate "$font"
keys alt+y
type_text "Bold"
shot "$font" font-dialog
keys Return
window_gone "Font" || abort "the font dialog did not close"

toolbar 3
need_window save "Save As"
shot "$save" save-dialog
choose_file "Save As" "$letter"
check "Save writes the new file $letter" [ -s "$letter" ]
check "the file is RTF" grep -q '^{\\rtf1' "$letter"
check "it holds the typed text in bold" grep -q '\\b[ \\].*Testo in grassetto' "$letter"
[ -n "$rtfconv" ] && check "its text reads back as typed" [ "$(rtf_text "$letter")" = "Testo in grassetto" ]
cp "$letter" "$E2E_WORK/first.rtf"

activate "$MAIN"
keys End
type_text " e altro"
menu File 3
choose_file "Save As" "$letter"
if confirm=$(window_named "Confirm"); then
  pass "saving over the file asks first"
  shot "$confirm" overwrite-question
  # Yes is the default button.
  activate "$confirm"
  keys Return
  window_gone "Confirm" || abort "the question did not close on Yes"
else
  abort "no question before overwriting $letter"
fi
check "Yes overwrites the file" differ "$letter" "$E2E_WORK/first.rtf"
check "the file holds the new text" grep -q 'e altro' "$letter"
cp "$letter" "$E2E_WORK/second.rtf"

activate "$MAIN"
type_text " ancora"
toolbar 3
choose_file "Save As" "$letter"
need_window confirm "Confirm"
activate "$confirm"
keys alt+n
window_gone "Confirm" || abort "the question did not close on No"
check "No leaves the file byte for byte as it was" cmp -s "$letter" "$E2E_WORK/second.rtf"

toolbar 1
check "New empties the editor" [ -z "$(editor_text)" ]

toolbar 2
need_window open "Open"
shot "$open" open-dialog
choose_file "Open" "$letter"
check "Open brings the saved text back" [ "$(editor_text)" = "Testo in grassetto e altro" ]
toolbar 3
choose_file "Save As" "$HOME/riletto.rtf"
check "the text opened back is still bold (saved again under another name)" \
  grep -q '\\b[ \\].*Testo in grassetto' "$HOME/riletto.rtf"

printf 'una nota in testo semplice\r\nseconda riga\r\n' >"$HOME/nota.txt"
menu File 2
choose_file "Open" "$HOME/nota.txt"
check "Open reads a plain-text file as its lines" \
  [ "$(editor_text | tr -d '\r')" = "$(printf 'una nota in testo semplice\nseconda riga\n')" ]

toolbar 2
choose_file "Open" "$HOME/manca.rtf"
if box=$(window_named "ZNS Word"); then
  pass "a missing file ends in the failure box"
  shot "$box" failure-box
  activate "$box"
  keys Return
  window_gone "ZNS Word" || abort "the failure box did not close on Enter"
else
  abort "no failure box for the missing file"
fi
check "the editor keeps its text after the failure" \
  [ "$(editor_text | head -n1)" = "una nota in testo semplice" ]
check "the program still runs" kill -0 "$APP_PID"
# The program keeps no settings, and so neither does Qt's file dialog for it.
check "the file dialogs wrote no settings ($XDG_CONFIG_HOME holds: $(ls -A "$XDG_CONFIG_HOME" 2>/dev/null))" \
  [ ! -e "$XDG_CONFIG_HOME/QtProject.conf" ]
finish
