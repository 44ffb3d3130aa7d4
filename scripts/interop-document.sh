# Sourced by scripts/interop.sh (its $work, $rtfconv, $root, pass and fail): what a file holds besides its text.
# Each fixture of tests/data/parts/ and our Save of it go to LibreOffice's flat ODF; scripts/document-summary.py
# lists what LibreOffice read of the page, headers, footers, notes and document information, and the two lists
# must be the same and hold the facts each fixture is about.

parts_fixtures="$root/tests/data/parts"
mkdir -p "$work/parts/source" "$work/parts/fodt"
for fixture in "$parts_fixtures"/*.rtf; do
  name=$(basename "$fixture" .rtf)
  cp "$fixture" "$work/parts/source/original-$name.rtf"
  if ! "$rtfconv" rtf "$fixture" > "$work/parts/source/saved-$name.rtf" 2> "$work/parts/$name.err"; then
    fail "parts $name: rtfconv rtf: $(cat "$work/parts/$name.err")"
  fi
done
timeout 300 soffice -env:UserInstallation="file://$work/profile" --headless --infilter="Rich Text Format" \
  --convert-to fodt --outdir "$work/parts/fodt" "$work"/parts/source/*.rtf > "$work/soffice-parts.log" 2>&1 || true

# parts_check NAME PATTERN...: both readings list the same facts, and the original's has a line for each PATTERN.
parts_check() {
  local name=$1 pattern summary_original summary_saved missing=""
  shift
  summary_original="$work/parts/original-$name.txt"
  summary_saved="$work/parts/saved-$name.txt"
  if ! python3 "$root/scripts/document-summary.py" "$work/parts/fodt/original-$name.fodt" > "$summary_original" 2>&1 \
    || ! python3 "$root/scripts/document-summary.py" "$work/parts/fodt/saved-$name.fodt" > "$summary_saved" 2>&1; then
    fail "parts $name: LibreOffice wrote no flat ODF ($(tail -1 "$work/soffice-parts.log"))"
    return
  fi
  for pattern in "$@"; do
    grep -qP -- "$pattern" "$summary_original" || missing+=" \"$pattern\""
  done
  if [[ -n $missing ]]; then
    fail "parts $name: the original as LibreOffice reads it lacks$missing"
  elif cmp -s "$summary_original" "$summary_saved"; then
    pass "parts $name: LibreOffice reads our Save as the original ($(wc -l < "$summary_original") facts)"
  else
    fail "parts $name: LibreOffice reads our Save otherwise (< original, > saved):"
    diff "$summary_original" "$summary_saved" | sed 's/^/    /' | head -20 || true
  fi
}
parts_check page-setup "page page-width 29.70cm" "page margin-left 2.00cm" "page margin-right 1.50cm" \
  "page margin-top 2.50cm" "page orientation landscape"
# The header's red Arial and the footer's blue Courier New are no face or colour of the body's.
parts_check headers "^header: Intestazione in rosso, pagina" "^header looks: Arial #ff0000" \
  "header has a page number field" "^footer: Piè di pagina" "^footer looks: Courier New #0000ff"
parts_check notes "^footnote \[1\]: Nota verde" "^footnote \[2\]: Nota due" "^endnote \[i\]: La nota finale" \
  "^footnote \[3\]: \* Segno proprio"
parts_check info "^dc:title: Привет titolo" "^meta:initial-creator: Mario Rossi" "^dc:subject: Prova" \
  "^meta:keyword: uno due"
