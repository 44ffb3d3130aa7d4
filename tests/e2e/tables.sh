#!/usr/bin/env bash
# A table file from another word processor: opened, shown as a table, a word typed in a cell and
# Enter there, saved under a new name, the saved file read back (by our reader, and by LibreOffice
# when it is installed) with its rows and cells, and opened again.
#   tables.sh ZNS-WORD [RTFCONV]
set -uo pipefail
binary=$(realpath "$1")
rtfconv=${2:+$(realpath "$2")}
source "$(dirname "$0")/driver.sh"
[ -n "$rtfconv" ] || { echo "SKIP: the scenario reads the saved file with rtfconv"; exit 77; }
e2e_start

# Opens a file through the Open dialog.
open_file() {
  toolbar 2
  need_window open "Open"
  activate "$open"
  keys ctrl+a
  type_text "$1"
  keys Return
  window_gone "Open" || abort "the Open dialog stayed open for $1"
}

table="$HOME/tabella.rtf"
cat >"$table" <<'EOF'
{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Liberation Sans;}}
{\colortbl;\red0\green0\blue0;\red221\green221\blue221;}
\pard\fs24 Prezzi\par
\trowd\trgaph108\trhdr
\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\clcbpat2\cellx2500
\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\clcbpat2\cellx5000
\pard\intbl\b Voce\b0\cell\pard\intbl\qr\b Prezzo\b0\cell\row
\trowd\trgaph108
\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx2500
\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx5000
\pard\intbl Pane\cell\pard\intbl\qr 2,50\cell\row
\pard Fine\par
}
EOF

start_program "$binary"
open_file "$table"
activate "$MAIN"
shot "$MAIN" table

# From the start: the end of "Prezzi", then one step right into the first cell.
keys ctrl+Home End Right
type_text "Nuova "
keys Return
type_text "riga"

saved="$HOME/tabella-salvata.rtf"
toolbar 3
need_window save "Save As"
activate "$save"
keys ctrl+a
type_text "$saved"
keys Return
window_gone "Save As" || abort "the Save As dialog stayed open"
check "Save writes $saved" [ -s "$saved" ]
check "the saved file holds a table (\\trowd ... \\cell ... \\row)" grep -q '\\row' "$saved"
dump=$("$rtfconv" dump "$saved")
check "our reader finds one table of two rows" \
  [ "$(grep -c '^  table ' <<<"$dump")/$(grep -c '^    row ' <<<"$dump")" = "1/2" ]
check "the typed text and Enter stay in the first cell" \
  [ "$("$rtfconv" text "$saved")" = "$(printf 'Prezzi\nNuova \nrigaVoce\tPrezzo\nPane\t2,50\nFine')" ]

if command -v soffice >/dev/null; then
  mkdir -p "$E2E_WORK/lo"
  timeout 120 soffice -env:UserInstallation="file://$E2E_WORK/lo-profile" --headless --infilter="Rich Text Format" \
    --convert-to html --outdir "$E2E_WORK/lo" "$saved" >/dev/null 2>&1
  html="$E2E_WORK/lo/tabella-salvata.html"
  check "LibreOffice reads one table of two rows and four cells" \
    [ "$(grep -o '<table[ >]' "$html" | wc -l)/$(grep -o '<tr[ >]' "$html" | wc -l)/$(grep -o '<td[ >]' "$html" | wc -l)" = "1/2/4" ]
  check "LibreOffice sees the cells' borders" grep -q 'border[^">]*: 1px solid #000000' "$html"
fi

open_file "$saved"
activate "$MAIN"
resaved="$HOME/tabella-riaperta.rtf"
toolbar 3
need_window save "Save As"
activate "$save"
keys ctrl+a
type_text "$resaved"
keys Return
window_gone "Save As" || abort "the Save As dialog stayed open"
check "opened again and saved, the table is unchanged" \
  [ "$("$rtfconv" dump "$resaved" | sed -n '/^tables:/,$p')" = "$(sed -n '/^tables:/,$p' <<<"$dump")" ]
check "the program still runs" kill -0 "$APP_PID"
finish
