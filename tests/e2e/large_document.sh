#!/usr/bin/env bash
# A large report (thousands of paragraphs, a change of look every few words): opened, Ctrl+End at
# once and a word typed at the end, Ctrl+Home and a word typed at the start, a click in the middle
# of the window and a word typed there; saved under a new name and read back.
#   large_document.sh ZNS-WORD [RTFCONV]
set -uo pipefail
source "$(dirname "$0")/driver.sh"
binary=$(realpath "$1")
rtfconv=${2:+$(realpath "$2")}
[ -n "$rtfconv" ] || { echo "SKIP: the scenario reads what it saved with rtfconv"; exit 77; }
e2e_start

report="$HOME/relazione.rtf"
{
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation Sans;}}\n'
  for i in $(seq 1 12000); do
    if [ $((i % 25)) -eq 1 ]; then
      printf '\\pard\\sb240\\sa120{\\f1\\fs32\\b Capitolo %d}\\par\n' "$i"
    else
      printf '\\pard\\sa60 Riga %d: {\\b lorem} ipsum {\\i dolor} sit {\\ul amet}, consectetur adipiscing elit.\\par\n' "$i"
    fi
  done
  printf '\\pard Ultima riga del documento\\par\n}\n'
} >"$report"

start_program "$binary"
toolbar 2
choose_file "Open" "$report"
activate "$MAIN"
keys ctrl+End
type_text "FINE"
keys ctrl+Home
type_text "INIZIO "
# The middle of the window, well inside the first screen.
click_at "$MAIN" 200 200
type_text "MEZZO"

saved="$HOME/relazione-salvata.rtf"
toolbar 3
choose_file "Save As" "$saved"
check "Save writes $saved" [ -s "$saved" ]
text=$("$rtfconv" text "$saved")
check "the word typed after Ctrl+End ends the document" [ "$(tail -n 1 <<<"$text")" = "Ultima riga del documentoFINE" ]
check "the word typed after Ctrl+Home starts it" [ "$(head -n 1 <<<"$text")" = "INIZIO Capitolo 1" ]
check "the word typed where the window was clicked is in one of the first lines" \
  grep -q MEZZO <<<"$(head -n 20 <<<"$text")"
check "no paragraph was lost or added" [ "$(wc -l <<<"$text")" = 12001 ]
check "the program still runs" kill -0 "$APP_PID"
finish
