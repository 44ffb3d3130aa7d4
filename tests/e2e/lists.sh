#!/usr/bin/env bash
# Lists: a file with a bulleted and a numbered list opened through the Open dialog and shown
# with its labels; Enter after the last item adds an item, Enter on the empty item ends the
# list; saved, the file holds the lists for our reader and for LibreOffice; opened again, the
# new item is still in the list. Then outline numbers from a start value, with an item added.
#   lists.sh ZNS-WORD [RTFCONV]
set -uo pipefail
binary=$(realpath "$1")
rtfconv=${2:+$(realpath "$2")}
source "$(dirname "$0")/driver.sh"
e2e_start
start_program "$binary"

cat >"$HOME/elenchi.rtf" <<'RTF'
{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Liberation Sans;}{\f1\froman\fcharset2 Symbol;}}
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\'b7;}{\levelnumbers;}\f1\fi-360\li720}\listid1}
{\list\listtemplateid2{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}
{\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid2}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}{\listoverride\listid2\listoverridecount0\ls2}}
\pard\fs28 La spesa:\par
{\listtext\f1\'b7\tab}\pard\fi-360\li720\ls1 mele\par
{\listtext\f1\'b7\tab}\pard\fi-360\li720\ls1 pere\par
\pard Da fare:\par
{\listtext 1.\tab}\pard\fi-360\li720\ls2 primo\par
{\listtext a)\tab}\pard\fi-360\li1440\ls2\ilvl1 dettaglio\par
{\listtext 2.\tab}\pard\fi-360\li720\ls2 secondo\par
}
RTF

toolbar 2
choose_file "Open" "$HOME/elenchi.rtf"
check "Open shows the lists' text, not their labels" \
  [ "$(editor_text | tr -d '\r')" = "$(printf 'La spesa:\nmele\npere\nDa fare:\nprimo\ndettaglio\nsecondo')" ]
activate "$MAIN"
keys ctrl+Home
shot "$MAIN" lists

# The caret at the end of "secondo", the last item.
keys ctrl+End
keys Return
type_text "terzo"
keys Return Return
type_text "Fine."
toolbar 3
choose_file "Save As" "$HOME/elenchi-2.rtf"
saved="$HOME/elenchi-2.rtf"
check "Save writes the file" [ -s "$saved" ]
check "the file holds the list tables" grep -q 'listoverridetable' "$saved"
check "the bullets are saved as Unicode bullets, not in Symbol" grep -q '\\listtext \\u8226?' "$saved"
if [ -n "$rtfconv" ]; then
  check "the new item is numbered 3 and Enter on the empty item ended the list" \
    [ "$("$rtfconv" text "$saved")" = "$(printf 'La spesa:\n•\tmele\n•\tpere\nDa fare:\n1.\tprimo\na)\tdettaglio\n2.\tsecondo\n3.\tterzo\nFine.')" ]
fi
if command -v soffice >/dev/null; then
  mkdir -p "$E2E_WORK/lo"
  timeout 120 soffice -env:UserInstallation="file://$E2E_WORK/lo-profile" --headless --infilter="Rich Text Format" \
    --convert-to "txt:Text (encoded):UTF8" --outdir "$E2E_WORK/lo" "$saved" >/dev/null 2>&1
  lo_words=$(sed -e '1s/^\xef\xbb\xbf//' "$E2E_WORK/lo/elenchi-2.txt" 2>/dev/null | tr -s ' \t' ' ' | sed 's/^ //')
  check "LibreOffice reads the saved lists with their labels ($lo_words)" \
    [ "$lo_words" = "$(printf 'La spesa:\n• mele\n• pere\nDa fare:\n1. primo\na) dettaglio\n2. secondo\n3. terzo\nFine.')" ]
fi

toolbar 1
toolbar 2
choose_file "Open" "$saved"
check "Opened again, it shows the text saved" \
  [ "$(editor_text | tr -d '\r')" = "$(printf 'La spesa:\nmele\npere\nDa fare:\nprimo\ndettaglio\nsecondo\nterzo\nFine.')" ]
toolbar 3
choose_file "Save As" "$HOME/elenchi-3.rtf"
[ -n "$rtfconv" ] && check "and saves it again with the same lists" \
  [ "$("$rtfconv" text "$HOME/elenchi-3.rtf")" = "$("$rtfconv" text "$saved")" ]

# Outline numbering that starts at 4, with the number of the level above in each label ("4.1."):
# Enter after an item of the second level adds one, and the items after it are numbered on.
cat >"$HOME/schema.rtf" <<'RTF'
{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Liberation Sans;}}
{\*\listtable{\list\listtemplateid3{\listlevel\levelnfc0\levelstartat4{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}
{\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}\fi-720\li1440}\listid3}}
{\*\listoverridetable{\listoverride\listid3\listoverridecount0\ls1}}
\pard\fs28 Capitolo quattro:\par
{\listtext 4.\tab}\pard\fi-360\li720\ls1 Regole\par
{\listtext 4.1.\tab}\pard\fi-720\li1440\ls1\ilvl1 prima\par
{\listtext 4.2.\tab}\pard\fi-720\li1440\ls1\ilvl1 seconda\par
{\listtext 5.\tab}\pard\fi-360\li720\ls1 Eccezioni\par
}
RTF
toolbar 1
toolbar 2
choose_file "Open" "$HOME/schema.rtf"
activate "$MAIN"
keys ctrl+Home Down Down End
keys Return
type_text "nuova"
shot "$MAIN" lists-outline
toolbar 3
choose_file "Save As" "$HOME/schema-2.rtf"
[ -n "$rtfconv" ] && check "the new item is 4.2. and the one after it 4.3." \
  [ "$("$rtfconv" text "$HOME/schema-2.rtf")" = "$(printf 'Capitolo quattro:\n4.\tRegole\n4.1.\tprima\n4.2.\tnuova\n4.3.\tseconda\n5.\tEccezioni')" ]
check "the program still runs" kill -0 "$APP_PID"
finish
