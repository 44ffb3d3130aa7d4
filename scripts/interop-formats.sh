# Sourced by scripts/interop.sh: does LibreOffice read the rarer looks of our saved files as it reads them in the
# files it wrote itself? Each fixture of tests/data/looks/ (saved by LibreOffice from the .fodt beside it) is
# rewritten by rtfconv; LibreOffice converts the fixture and ours to .fodt, and the properties that carry the
# fixture's look must take the same values in both: highlight and background, line spacing, hidden text,
# underline kinds, capitals, letter spacing, raised text and the default tab width.
# Uses interop.sh's $root, $rtfconv, $work, pass, fail and flat_odf_pair.

looks_fixtures="$root/tests/data/looks"
declare -A look_properties=(
  [highlight]="fo:background-color"
  [word-highlight]="fo:background-color"
  [paragraph-shading]="fo:background-color"
  [line-spacing]="fo:line-height style:line-height-at-least"
  [hidden-text]="text:display"
  [underline-kinds]="style:text-underline-style style:text-underline-type style:text-underline-width style:text-underline-mode"
  [capitals]="fo:font-variant fo:text-transform"
  [letter-spacing]="fo:letter-spacing"
  [raised-text]="style:text-position"
  [default-tab]="style:tab-stop-distance"
)
look_fixtures=()
for name in "${!look_properties[@]}"; do
  look_fixtures+=("$looks_fixtures/$name.rtf")
done
flat_odf_pair "$work/looks" "looks " "${look_fixtures[@]}"

# The values a document gives the properties named, one "name=value" a line, sorted; only the automatic styles
# (the direct formatting) and the default styles count, not the named styles LibreOffice brings along. A value that
# says "no such look" does not count: our file switches a look off where LibreOffice's closes a group.
look_values() {
  local file=$1
  shift
  local section
  section=$(sed -n -e '/<style:default-style/,/<\/style:default-style>/p' \
                   -e '/<office:automatic-styles>/,/<\/office:automatic-styles>/p' "$file")
  for property in "$@"; do
    grep -oE "$property=\"[^\"]*\"" <<< "$section" || true
  done | { grep -vE 'text:display="true"|background-color="transparent"|="normal"|(transform|underline-style)="none"' || true; } \
    | sort -u
}
for name in "${!look_properties[@]}"; do
  theirs="$work/looks/fodt-source/$name.fodt"
  ours="$work/looks/fodt-ours/$name.fodt"
  if [[ ! -f "$theirs" || ! -f "$ours" ]]; then
    fail "looks $name: LibreOffice wrote no .fodt"
    continue
  fi
  # shellcheck disable=SC2086
  expected=$(look_values "$theirs" ${look_properties[$name]})
  # shellcheck disable=SC2086
  found=$(look_values "$ours" ${look_properties[$name]})
  if [[ -n "$expected" && "$expected" == "$found" ]]; then
    pass "looks $name: $(tr '\n' ' ' <<< "$found")"
  else
    fail "looks $name: LibreOffice's file gives [$(tr '\n' ' ' <<< "$expected")], ours [$(tr '\n' ' ' <<< "$found")]"
  fi
done
# Hidden text stays out of what LibreOffice shows.
if grep -q 'text:display="none"' "$work/looks/fodt-ours/hidden-text.fodt" 2>/dev/null \
  && grep -q 'secret' "$work/looks/fodt-ours/hidden-text.fodt"; then
  pass "looks hidden-text: the hidden words are kept, hidden"
else
  fail "looks hidden-text: the hidden words are kept, hidden"
fi
