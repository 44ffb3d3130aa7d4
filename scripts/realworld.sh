#!/usr/bin/env bash
# make realworld: do we read real files from other programs with the words LibreOffice reads in them?
#   scripts/realworld.sh BUILD_DIR
# Every tests/data/realworld/NAME.rtf is read by BUILD_DIR/bin/rtfconv text and compared, word by word, with
# NAME.txt, LibreOffice's text of the same file. Words are compared after normalising white space, so tables (a line
# per cell in LibreOffice, cells separated by tabs in ours) and line breaks do not count. Prints SAME or DIFF per file,
# with the first differing words for a DIFF, then "N of M files with the same words".
# It is a report, not a test: it exits 0 whatever the differences (2 when it cannot run).
#   ZNS_REALWORLD_DIR=DIR    read the fixtures from DIR in place of tests/data/realworld
#   ZNS_REALWORLD_ONLY=NAME  only the fixtures whose name contains NAME
#   ZNS_REALWORLD_KEEP=1     keep the work folder (our text and both word lists) for a closer look
# To make NAME.txt for a new fixture (a private profile, so that a running LibreOffice is not disturbed):
#   soffice -env:UserInstallation=file:///tmp/lo-profile-realworld --headless --infilter="Rich Text Format" \
#     --convert-to "txt:Text (encoded):UTF8" --outdir DIR NAME.rtf
# and store DIR/NAME.txt without its byte order mark (see tests/data/realworld/SOURCES.md).
set -euo pipefail

build=${1:?usage: scripts/realworld.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
rtfconv=$(cd "$build" && pwd)/bin/rtfconv
fixtures=${ZNS_REALWORLD_DIR:-$root/tests/data/realworld}
[[ -x "$rtfconv" ]] || { echo "realworld: $rtfconv is missing; build first" >&2; exit 2; }
[[ -d "$fixtures" ]] || { echo "realworld: no folder $fixtures" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zns-realworld.XXXXXX")
trap '[[ -n "${ZNS_REALWORLD_KEEP:-}" ]] && echo "realworld: kept $work" || rm -rf "$work"' EXIT

# One word a line. White space is any Unicode space (no-break, the fixed-width spaces LibreOffice writes for a run
# of spaces, ideographic); soft hyphens, zero-width spaces, direction marks and byte order marks are not words'
# letters for anybody who reads the text, so they go.
words() {
  LC_ALL=C sed -e 's/\xef\xbb\xbf//g' -e 's/\xc2\xad//g' -e 's/\xe2\x80[\x8b\x8e\x8f\xaa-\xae]//g' \
      -e 's/\xc2\xa0/ /g' -e 's/\xe2\x80[\x80-\x8a\xa8\xa9\xaf]/ /g' -e 's/\xe2\x81\x9f/ /g' \
      -e 's/\xe3\x80\x80/ /g' "$1" | LC_ALL=C tr -s ' \t\r\f\v\n' '\n' | LC_ALL=C sed '/^$/d'
}

# The first difference of two word lists, a few words either side: "word 12: ours «…» | LibreOffice «…»".
first_difference() {
  local hunk start
  hunk=$(diff "$1" "$2" | head -1) || true
  [[ -n "$hunk" ]] || return 0
  start=${hunk%%[acd,]*}
  [[ $start -ge 1 ]] || start=1
  local ours theirs
  ours=$(awk -v s="$start" 'NR >= s - 2 && NR < s + 8 { printf "%s ", $0 }' "$1" | cut -c1-160)
  theirs=$(awk -v s="$start" 'NR >= s - 2 && NR < s + 8 { printf "%s ", $0 }' "$2" | cut -c1-160)
  echo "word $start: ours «${ours% }» | LibreOffice «${theirs% }»"
}

same=0
total=0
different=()
for rtf in "$fixtures"/*.rtf; do
  name=$(basename "$rtf" .rtf)
  [[ -z "${ZNS_REALWORLD_ONLY:-}" || "$name" == *"$ZNS_REALWORLD_ONLY"* ]] || continue
  expected="$fixtures/$name.txt"
  if [[ ! -f "$expected" ]]; then
    echo "SKIP $name: no $name.txt"
    continue
  fi
  total=$((total + 1))
  if ! timeout 60 "$rtfconv" text "$rtf" > "$work/$name.ours.txt" 2> "$work/$name.err"; then
    echo "DIFF $name: rtfconv failed: $(head -c 200 "$work/$name.err")"
    different+=("$name")
    continue
  fi
  words "$work/$name.ours.txt" > "$work/$name.ours.words"
  words "$expected" > "$work/$name.lo.words"
  if cmp -s "$work/$name.ours.words" "$work/$name.lo.words"; then
    echo "SAME $name"
    same=$((same + 1))
  else
    ours_count=$(wc -l < "$work/$name.ours.words")
    lo_count=$(wc -l < "$work/$name.lo.words")
    echo "DIFF $name ($ours_count words, LibreOffice $lo_count): $(first_difference "$work/$name.ours.words" "$work/$name.lo.words")"
    different+=("$name")
  fi
done

echo "$same of $total files with the same words"
