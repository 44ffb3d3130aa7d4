#!/usr/bin/env bash
# Printing as a person does it, to a cups-pdf queue of a private scheduler: the toolbar's
# Print button and the print dialog's Print produce a PDF with the typed text, and a
# paragraph wider than the page wrapped with every word; a cancelled print dialog
# produces nothing; "Anteprima di stampa" shows the printer set-up window.
set -uo pipefail
binary=$(realpath "$1")
here=$(dirname "$0")
source "$here/cups-session.sh"
source "$here/driver.sh"
at_exit cups_session_stop
cups_session_start
e2e_start
command -v pdftotext >/dev/null || { echo "SKIP: pdftotext is not installed (scripts/install-deps.sh print)"; exit 77; }

outbox=$CUPS_OUTBOX
before=$(ls "$outbox" | sort)
start_program "$binary"
type_text "Una pagina per la stampante PDF"

toolbar 4
need_window dialog "Print"
shot "$dialog" print-dialog
activate "$dialog"
keys Return
window_gone "Print" || abort "the print dialog did not close on Enter"
# The program names the job after the text, and cups-pdf the file after the job.
if pdf=$(cups_wait_for_pdf "$before" Una_pagina); then
  pass "Print writes $outbox/$pdf"
  pages=$(pdfinfo "$outbox/$pdf" | awk '/^Pages:/ {print $2}')
  check "it has one page (found $pages)" [ "$pages" = 1 ]
  # cups-pdf distils the job again, and the fonts it embeds lose their map back to the
  # characters: the text comes out as other symbols, but still as the typed six words.
  words=$(pdftotext "$outbox/$pdf" - | wc -w)
  check "with the six words typed (found $words)" [ "$words" -eq 6 ]
  rm -f "$outbox/$pdf"
else
  fail "no PDF appeared in $outbox"
  lpstat -l -o
  cat "$CUPS_STATE/log/error_log"
fi

# A paragraph far wider than the page comes out whole, wrapped into lines: every typed
# word is on the paper.
toolbar 1
paragraph=$(for i in $(seq 80); do printf 'parola%02d ' "$i"; done)
type_text "Lungo ${paragraph% }"
before=$(ls "$outbox" | sort)
toolbar 4
need_window dialog "Print"
activate "$dialog"
keys Return
window_gone "Print" || abort "the print dialog did not close on Enter"
if pdf=$(cups_wait_for_pdf "$before" Lungo); then
  words=$(pdftotext "$outbox/$pdf" - | wc -w)
  lines=$(pdftotext "$outbox/$pdf" - | grep -c .)
  check "a paragraph wider than the page prints all its 81 words (found $words)" [ "$words" -eq 81 ]
  check "wrapped into several lines (found $lines)" [ "$lines" -gt 1 ]
  rm -f "$outbox/$pdf"
else
  fail "no PDF appeared in $outbox for the long paragraph"
fi

before=$(ls "$outbox" | sort)
menu File 4
need_window dialog "Print"
activate "$dialog"
keys Escape
window_gone "Print" || abort "the print dialog did not close on Escape"
sleep 1
nothing_new() { [ -z "$(comm -13 <(echo "$before") <(ls "$outbox" | sort))" ] && [ -z "$(lpstat -o 2>/dev/null)" ]; }
check "a cancelled print dialog prints nothing" nothing_new

menu Visualizza 3
if setup=$(window_named "Print Setup"); then
  pass "'Anteprima di stampa' shows the printer set-up window, titled Print Setup"
  shot "$setup" printer-setup
  activate "$setup"
  keys Escape
  window_gone "Print Setup" || abort "the printer set-up window did not close on Escape"
else
  fail "'Anteprima di stampa' shows the printer set-up window, titled Print Setup"
fi
finish
