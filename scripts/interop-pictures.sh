# Sourced by scripts/interop.sh: pictures of every format. For each fixture of tests/data/pictures/, rtfconv
# writes it again, and LibreOffice reads the original and ours: it must find the same pictures in both (how
# many, in which order, their image type and their shown size).
# Uses interop.sh's $root, $rtfconv, $work, pass, fail and flat_odf_pair.

pictures_work="$work/pictures"
flat_odf_pair "$pictures_work" "pictures/" "$root"/tests/data/pictures/*.rtf

# One line per picture LibreOffice read: its frame's width and height, and the type of the image in it.
pictures_seen() {
  [[ -f "$1" ]] || return 0
  { grep -oP '<draw:frame [^>]*svg:width="[^"]*" svg:height="[^"]*"[^>]*>\s*<draw:image[^>]*mime-type="[^"]*"' "$1" || true; } \
    | sed -E 's/.*svg:width="([^"]*)" svg:height="([^"]*)".*mime-type="([^"]*)".*/\1 \2 \3/'
}

for fixture in "$root"/tests/data/pictures/*.rtf; do
  name=$(basename "$fixture" .rtf)
  expected=$(pictures_seen "$pictures_work/fodt-source/$name.fodt")
  found=$(pictures_seen "$pictures_work/fodt-ours/$name.fodt")
  if [[ -z "$expected" ]]; then
    fail "pictures/$name: LibreOffice read no picture from the original"
  elif [[ "$found" == "$expected" ]]; then
    pass "pictures/$name: LibreOffice reads the same pictures ($(echo "$expected" | tr '\n' ';'))"
  else
    fail "pictures/$name: LibreOffice reads other pictures: ours [$(echo "$found" | tr '\n' ';')], original [$(echo "$expected" | tr '\n' ';')]"
  fi
done
