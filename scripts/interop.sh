#!/usr/bin/env bash
# make interop: does LibreOffice read the RTF our writer writes with the same text and formatting?
#   scripts/interop.sh BUILD_DIR
# The documents: every fixture of tests/data/interop/ read and written again by BUILD_DIR/bin/rtfconv, and one
# richly formatted document below, also written by rtfconv. LibreOffice (headless, private profile) converts each
# to text and to HTML; the text must equal the expected text, and the HTML must keep bold, italic, underline,
# strike-out, colours, faces, sizes, alignment, links and pictures at the words that carry them.
# Prints PASS or FAIL per check, then "N passed, M failed"; exits 1 when any check failed.
# ZNS_INTEROP_KEEP=1 keeps the work folder (our RTF, LibreOffice's text and HTML) for a look after a failure.
set -euo pipefail

build=${1:?usage: scripts/interop.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
rtfconv=$(cd "$build" && pwd)/bin/rtfconv
fixtures="$root/tests/data/interop"
[[ -x "$rtfconv" ]] || { echo "interop: $rtfconv is missing; build first" >&2; exit 2; }
command -v soffice >/dev/null || { echo "interop: soffice is missing (scripts/install-deps.sh interop)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zns-interop.XXXXXX")
trap '[[ -n "${ZNS_INTEROP_KEEP:-}" ]] || rm -rf "$work"' EXIT
mkdir -p "$work/source" "$work/ours" "$work/expected" "$work/text" "$work/html"

passed=0
failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

# flat_odf_pair DIR LABEL FIXTURE...: each fixture goes to DIR/source and our Save of it to DIR/ours; LibreOffice
# then converts both sides to flat ODF, in DIR/fodt-source and DIR/fodt-ours, under the fixture's name.
flat_odf_pair() {
  local dir=$1 label=$2 fixture name side
  shift 2
  mkdir -p "$dir/source" "$dir/ours" "$dir/fodt-source" "$dir/fodt-ours"
  for fixture in "$@"; do
    name=$(basename "$fixture" .rtf)
    cp "$fixture" "$dir/source/$name.rtf"
    if ! "$rtfconv" rtf "$fixture" > "$dir/ours/$name.rtf" 2> "$dir/ours/$name.err"; then
      fail "$label$name: rtfconv rtf: $(cat "$dir/ours/$name.err")"
    fi
  done
  for side in source ours; do
    timeout 300 soffice -env:UserInstallation="file://$work/profile" --headless --infilter="Rich Text Format" \
      --convert-to fodt --outdir "$dir/fodt-$side" "$dir/$side"/*.rtf > "$dir/soffice-$side.log" 2>&1 || true
  done
}

# The rich document, in RTF as another program might write it; rtfconv rewrites it like every other input.
picture_hex=$(od -An -v -tx1 "$fixtures/sources/checker.png" | tr -d ' \n')
cat > "$work/source/zns-rich.rtf" <<EOF
{\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss Liberation Sans;}{\f1\froman Liberation Serif;}{\f2\fmodern Liberation Mono;}{\f3\fswiss DejaVu Sans;}}
{\colortbl;\red255\green0\blue0;\red0\green128\blue0;\red0\green0\blue255;\red18\green52\blue86;}
\pard\qc\f0\fs36\b Relazione trimestrale\b0\fs24\par
\pard\qj\f1 Un paragrafo giustificato con \b grassetto\b0 , \i corsivo\i0 , \ul sottolineato\ulnone , {\b\i entrambi} e \strike barrato\strike0 .\par
\pard\f0 Colori: {\cf1 rosso}, {\cf2 verde}, {\cf3 blu}, {\cf4 petrolio}.\par
\pard Dimensioni: {\fs16 otto} {\fs21 mezzo} {\fs72 trentasei}\par
\pard Caratteri: {\f2 monospaziato} {\f3 DejaVu}\par
\pard\qr Lingue: {\b citt\u224?} {\cf1\u1055?\u1088?\u1080?\u1074?\u1077?\u1090?} {\i\u954?\u945?\u955?\u951?\u956?\u941?\u961?\u945?} \u20320?\u22909? \u-10179?\u-8704?\par
\pard\tx2000\tqr\tx6000 Voce\tab Prezzo\line seconda riga\par
\pard Collegamento: {\field{\*\fldinst HYPERLINK "https://example.org/relazione"}{\fldrslt {\ul\cf3 la relazione}}} fine.\par
\pard Immagine: {\pict\pngblip\picw8\pich4\picwgoal1440\pichgoal720 $picture_hex}\par
}
EOF
cat > "$work/expected/zns-rich.txt" <<'EOF'
Relazione trimestrale
Un paragrafo giustificato con grassetto, corsivo, sottolineato, entrambi e barrato.
Colori: rosso, verde, blu, petrolio.
Dimensioni: otto mezzo trentasei
Caratteri: monospaziato DejaVu
Lingue: città Привет καλημέρα 你好 😀
Voce	Prezzo
seconda riga
Collegamento: la relazione fine.
Immagine: 
EOF

# A table as Word writes one: header row, borders, shading, a horizontal and a vertical merge, a nested table.
box='\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10'
cat > "$work/source/zns-table.rtf" <<EOF
{\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss Liberation Sans;}}
{\colortbl;\red255\green0\blue0;\red221\green221\blue221;}
\pard Prima\par
\trowd\trgaph108\trhdr$box\clcbpat2\cellx2000$box\clcbpat2\cellx4000\clvmgf$box\cellx6000
\pard\intbl Titolo A\cell Titolo B\cell Alto\cell\row
\trowd\trgaph108\clmgf$box\cellx2000\clmrg$box\cellx4000\clvmrg$box\cellx6000
\pard\intbl Unito\cell\cell\cell\row
\trowd\trgaph108$box\cellx6000
\pard\intbl Esterno\par
\pard\intbl\itap2 Interno uno\nestcell Interno due\nestcell{\*\nesttableprops\trowd\trgaph108$box\cellx2000$box\cellx4000\nestrow}{\nonesttables\par}
\pard\intbl\itap1 Fine\cell\row
\pard Dopo\par
}
EOF
# LibreOffice's text has no line for the cell merged into the one above it.
printf 'Prima\nTitolo A\tTitolo B\tAlto\nUnito\t\nEsterno\nInterno uno\tInterno due\nFine\nDopo\n' > "$work/expected/zns-table.txt"


# Lists: levels, numbering styles, a prefix and a suffix, a start value, a Symbol-font bullet and Word 6 numbering.
cat > "$work/source/zns-lists.rtf" <<'EOF'
{\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss Liberation Sans;}{\f1\froman\fcharset2 Symbol;}}
{\*\listtable{\list\listtemplateid1
{\listlevel\levelnfc0\levelstartat3{\leveltext\'03(\'00);}{\levelnumbers\'02;}\fi-360\li720}
{\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440}
{\listlevel\levelnfc2\levelstartat1{\leveltext\'02\'02.;}{\levelnumbers\'01;}\fi-360\li2160}
\listid1}
{\list\listtemplateid2{\listlevel\levelnfc23{\leveltext\'01\'b7;}{\levelnumbers;}\f1\fi-360\li720}\listid2}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}{\listoverride\listid2\listoverridecount0\ls2}}
\pard Numeri:\par
{\listtext (3)\tab}\pard\fi-360\li720\ls1 Primo\par
{\listtext a.\tab}\pard\fi-360\li1440\ls1\ilvl1 Primo a\par
{\listtext b.\tab}\pard\fi-360\li1440\ls1\ilvl1 Primo b\par
{\listtext i.\tab}\pard\fi-360\li2160\ls1\ilvl2 Primo b uno\par
{\listtext (4)\tab}\pard\fi-360\li720\ls1 Secondo\par
{\listtext a.\tab}\pard\fi-360\li1440\ls1\ilvl1 Secondo a\par
\pard Punti:\par
{\listtext\f1\'b7\tab}\pard\fi-360\li720\ls2 mele\par
{\listtext\f1\'b7\tab}\pard\fi-360\li720\ls2 pere\par
\pard Word 6:\par
{\pntext\f0 A)\tab}{\*\pn\pnlvlbody\pnucltr\pnstart1{\pntxta )}}\pard\fi-360\li720{\*\pn\pnlvlbody\pnucltr\pnstart1{\pntxta )}}uno\par
{\pntext\f0 B)\tab}due\par
\pard Fine.\par
}
EOF
cat > "$work/expected/zns-lists.txt" <<'EOF'
Numeri:
(3)	Primo
a.	Primo a
b.	Primo b
i.	Primo b uno
(4)	Secondo
a.	Secondo a
Punti:
•	mele
•	pere
Word 6:
A)	uno
B)	due
Fine.
EOF

# A default face of another code page (Windows-1250, as WordPad writes Polish), and paragraphs raised or lowered
# up to their ends: LibreOffice takes bytes in Windows-1252 until a \f names a face, and holds raised text back
# while it waits for a note.
cat > "$work/source/zns-pages.rtf" <<'EOF'
{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss\fcharset238 Arial CE;}}
\pard\fs20 za\'bf\'f3\'b3\'e6 g\'ea\'9cl\'b9 ja\'9f\'f1\par
\pard\super Sopra\par
\pard\sub Sotto\par
\pard\nosupersub Fine\par
}
EOF
printf 'zażółć gęślą jaźń\nSopra\nSotto\nFine\n' > "$work/expected/zns-pages.txt"

documents=(zns-rich zns-table zns-lists zns-pages)
for fixture in "$fixtures"/*.rtf; do
  name=$(basename "$fixture" .rtf)
  documents+=("$name")
  cp "$fixture" "$work/source/$name.rtf"
  cp "$fixtures/$name.txt" "$work/expected/$name.txt"
done
for name in "${documents[@]}"; do
  if "$rtfconv" rtf "$work/source/$name.rtf" > "$work/ours/$name.rtf" 2> "$work/ours/$name.err"; then
    pass "$name: rtfconv rtf"
  else
    fail "$name: rtfconv rtf: $(cat "$work/ours/$name.err")"
  fi
done

# One LibreOffice process per output format; the profile is private so parallel runs never share one.
convert() {
  timeout 300 soffice -env:UserInstallation="file://$work/profile" --headless --infilter="Rich Text Format" \
    --convert-to "$1" --outdir "$2" "$work"/ours/*.rtf > "$work/soffice-$3.log" 2>&1 || true
}
convert "txt:Text (encoded):UTF8" "$work/text" text
convert html "$work/html" html

# LibreOffice's text output starts with a byte order mark, and gives each space of a run of two or more as U+2006
# followed by a space (it does so for its own files too). It shows a list paragraph indented by its level, its label
# and a space; the expected texts give the label and a tab, as rtfconv text does (the levels are checked in HTML).
for name in "${documents[@]}"; do
  text="$work/text/$name.txt"
  if [[ ! -f "$text" ]]; then
    fail "$name: text: LibreOffice wrote none ($(tail -1 "$work/soffice-text.log"))"
    continue
  fi
  sed -e '1s/^\xef\xbb\xbf//' -e 's/\xe2\x80\x86 / /g' \
    -E -e 's/^ +(\xe2\x80\xa2|\xe2\x97\xa6|\xe2\x96\xaa|\(?[0-9A-Za-z]{1,8}[.)]) +/\1\t/' "$text" > "$text.normal"
  # The expected text separates a table's cells by tabs, as our text does; LibreOffice's gives each cell its lines.
  if [[ $name == *table* ]]; then
    tr '\t' '\n' < "$work/expected/$name.txt" > "$work/expected/$name.cells" && mv "$work/expected/$name.cells" "$work/expected/$name.txt"
  fi
  if cmp -s "$text.normal" "$work/expected/$name.txt"; then
    pass "$name: text"
  else
    fail "$name: text differs (< LibreOffice, > expected):"
    diff "$text.normal" "$work/expected/$name.txt" | sed 's/^/    /' | head -20 || true
  fi
done

# Formatting: TAG (a regular expression matching one whole HTML tag) must open within the run of tags right
# before WORDS (a regular expression; LibreOffice wraps lines, so a space matches any white space), with nothing
# but markup between them. The quantifiers are possessive so that a miss fails fast instead of backtracking.
tag_before() {
  local document=$1 words=${2// /\\s+} tag=$3
  grep -qzP "${tag}\s*+(?:<[^>]*+>\s*+)*+${words}" "$work/html/$document.html"
}
check() {
  local document=$1 words=$2 tag=$3 what=$4
  if [[ ! -f "$work/html/$document.html" ]]; then
    fail "$document: $what: LibreOffice wrote no HTML"
  elif tag_before "$document" "$words" "$tag"; then
    pass "$document: $what"
  else
    fail "$document: $what (no ${tag} right before \"${words}\")"
  fi
}
check_not() {
  local document=$1 words=$2 tag=$3 what=$4
  if [[ -f "$work/html/$document.html" ]] && ! tag_before "$document" "$words" "$tag"; then
    pass "$document: $what"
  else
    fail "$document: $what (${tag} found right before \"${words}\")"
  fi
}
size() { echo "<font [^>]*font-size: $1pt[^>]*>"; }
face() { echo "<font face=\"$1[,\"][^>]*>"; }
color() { echo "<font color=\"#$1\">"; }
align() { echo "<p align=\"$1\"[^>]*>"; }
link() { echo "<a href=\"$1\"[^>]*>"; }

check zns-rich "Relazione" "<b>" "bold heading"
check zns-rich "Relazione" "$(size 18)" "18 pt heading"
check zns-rich "Relazione" "$(align center)" "centred heading"
check zns-rich "Un paragrafo" "$(align justify)" "justified paragraph"
check zns-rich "Un paragrafo" "$(face 'Liberation Serif')" "Liberation Serif"
check_not zns-rich "Un paragrafo" "<b>" "plain text is not bold"
check zns-rich "grassetto" "<b>" "bold"
check zns-rich "corsivo" "<i>" "italic"
check zns-rich "sottolineato" "<u>" "underline"
check zns-rich "entrambi" "<b>" "bold and italic: bold"
check zns-rich "entrambi" "<i>" "bold and italic: italic"
check zns-rich "barrato" "<(?:strike|s|del)>" "strike-out"
check zns-rich "rosso" "$(color ff0000)" "red"
check zns-rich "verde" "$(color 008000)" "green"
check zns-rich "blu" "$(color 0000ff)" "blue"
check zns-rich "petrolio" "$(color 123456)" "colour 18,52,86"
check zns-rich "otto" "$(size 8)" "8 pt"
# LibreOffice reads \fs21 as 10.5 pt but its HTML gives whole points.
check zns-rich "mezzo" "$(size 10)" "10.5 pt (10 pt in HTML)"
check zns-rich "trentasei" "$(size 36)" "36 pt"
check zns-rich "monospaziato" "$(face 'Liberation Mono')" "Liberation Mono"
check zns-rich "DejaVu" "$(face 'DejaVu Sans')" "DejaVu Sans"
check zns-rich "Lingue" "$(align right)" "right-aligned paragraph"
check zns-rich "citt" "<b>" "bold accented word"
check zns-rich "Привет" "$(color ff0000)" "red Cyrillic"
check zns-rich "καλημέρα" "<i>" "italic Greek"
check zns-rich "la relazione" "$(link 'https://example\.org/relazione')" "hyperlink"
check zns-rich "la relazione" "<u>" "underlined link text"
check zns-rich "la relazione" "$(color 0000ff)" "blue link text"

for document in libreoffice-formatting abiword-formatting; do
  check "$document" "grassetto" "<b>" "bold"
  check_not "$document" "Stili" "<b>" "plain text is not bold"
  check "$document" "corsivo" "<i>" "italic"
  check "$document" "sottolineato" "<u>" "underline"
  check "$document" "barrato" "<(?:strike|s|del)>" "strike-out"
  check "$document" "rosso" "$(color ff0000)" "red"
  check "$document" "verde" "$(color 008000)" "green"
  check "$document" "blu" "$(color 0000ff)" "blue"
  check "$document" "graziato" "$(face 'Liberation Serif')" "Liberation Serif"
  check "$document" "monospaziato" "$(face 'Liberation Mono')" "Liberation Mono"
  check "$document" "Piccolo" "$(size 8)" "8 pt"
  check "$document" "Grande" "$(size 24)" "24 pt"
  check "$document" "2(?=<)" "<sup>" "superscript"
  check "$document" "2(?=<)" "<sub>" "subscript"
  check "$document" "Paragrafo\s+centrato" "$(align center)" "centred paragraph"
  check "$document" "Paragrafo\s+a\s+destra" "$(align right)" "right-aligned paragraph"
  check "$document" "Paragrafo\s+giustificato" "$(align justify)" "justified paragraph"
done
check pandoc-formatting "Titolo" "<b>" "bold heading"
check pandoc-formatting "Titolo" "$(size 18)" "18 pt heading"
check pandoc-formatting "grassetto" "<b>" "bold"
check pandoc-formatting "corsivo" "<i>" "italic"
check pandoc-formatting "sottolineato" "<u>" "underline"
check pandoc-formatting "barrato" "<(?:strike|s|del)>" "strike-out"
check pandoc-formatting "codice" "$(face Courier)" "Courier"
check pandoc-table "Citt" "$(align center)" "centred cell"
check pandoc-table "Et" "$(align right)" "right-aligned cell"
for producer in libreoffice abiword pandoc; do
  # Without an explicit \fs LibreOffice gives East Asian text its own default size (10.5 pt), not RTF's 12 pt.
  check "$producer-scripts" "你好" "$(size 12)" "12 pt Chinese text"
  check "$producer-link" "sito di esempio" "$(link 'https://example\.org/zns\?a=1&amp;b=2')" "hyperlink"
done

# Tables: LibreOffice's HTML of our zns-table has its tables, rows, cells, merges, borders and shading.
count() {
  local document=$1 pattern=$2 expected=$3 what=$4 found
  found=$(grep -oP "$pattern" "$work/html/$document.html" 2>/dev/null | wc -l)
  if [[ $found -eq $expected ]]; then
    pass "$document: $what"
  else
    fail "$document: $what ($found in place of $expected)"
  fi
}
count zns-table "<table[ >]" 2 "two tables, one nested"
count zns-table "<tr[ >]" 4 "four rows"
count zns-table "<td[ >]" 7 "seven cells once merged"
count zns-table "<td[^>]*colspan=\"2\"" 1 "a cell merged across two columns"
count zns-table "<td[^>]*rowspan=\"2\"" 1 "a cell merged across two rows"
count zns-table "<td[^>]*border[^\">]*: 1px solid #000000" 7 "every cell bordered"
count zns-table "<td[^>]*(?:bgcolor=\"#dddddd\"|background: #dddddd)" 2 "two shaded cells"
for words in "Titolo A" "Titolo B" "Alto" "Unito" "Esterno" "Interno uno" "Interno due"; do
  check zns-table "$words" "<td[^>]*>" "cell text \"$words\""
done
check zns-table "Fine" "</table>" "outer cell's text after the nested table"
for document in libreoffice-table abiword-table pandoc-table; do
  count "$document" "<table[ >]" 1 "one table"
  count "$document" "<tr[ >]" 2 "two rows"
  count "$document" "<td[ >]" 6 "six cells"
done

# Lists as LibreOffice's HTML gives them: one list per level, nested, with its numbering and start.
list_tags='<ol start="3"> <li> <ol type="a"> <li> <li> <ol type="i"> <li> </ol> </ol> <li> <ol type="a"> <li> </ol> </ol> <ul> <li> <li> </ul> <ol type="A"> <li> <li> </ol> '
found_tags=$(grep -oE "<(ol|ul|li)[^>]*>|</(ol|ul)>" "$work/html/zns-lists.html" 2>/dev/null | tr '\n' ' ' || true)
if [[ "$found_tags" == "$list_tags" ]]; then
  pass "zns-lists: list levels, styles and starts"
else
  fail "zns-lists: list levels, styles and starts: $found_tags"
fi
if ! grep -q "Symbol" "$work/ours/zns-lists.rtf" && grep -q '{\\listtext \\u8226?\\tab}' "$work/ours/zns-lists.rtf"; then
  pass "zns-lists: bullets saved as Unicode bullets, in no symbol face"
else
  fail "zns-lists: bullets saved as Unicode bullets, in no symbol face"
fi

# Pictures: the shown size in pixels at 96 per inch, and the PNG's bytes as LibreOffice saved them beside the HTML.
for case in zns-rich:96:48 libreoffice-picture:96:48 abiword-picture:95:48 pandoc-picture:96:48; do
  IFS=: read -r document width height <<< "$case"
  if grep -qP "<img [^>]*width=\"$width\" height=\"$height\"" "$work/html/$document.html" 2>/dev/null; then
    pass "$document: picture ${width}x${height} px"
  else
    fail "$document: picture ${width}x${height} px (no such <img>)"
  fi
  saved=$(find "$work/html" -name "${document}_html_*.png" | head -1)
  if [[ -n "$saved" ]] && cmp -s "$saved" "$fixtures/sources/checker.png"; then
    pass "$document: picture bytes"
  else
    fail "$document: picture bytes (LibreOffice saved ${saved:-no PNG})"
  fi
done

source "$root/scripts/interop-formats.sh"
source "$root/scripts/interop-document.sh"
source "$root/scripts/interop-pictures.sh"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
