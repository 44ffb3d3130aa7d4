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
# of spaces, ideographic, and U+F020, the space of a symbol face as LibreOffice gives it); soft hyphens, zero-width
# spaces, direction marks and byte order marks are not letters anybody sees, so they go.
words() {
  { cat "$1"; echo; } | LC_ALL=C sed -e 's/\xef\xbb\xbf//g' -e 's/\xc2\xad//g' -e 's/\xe2\x80[\x8b\x8e\x8f\xaa-\xae]//g' \
      -e 's/\xc2\xa0/ /g' -e 's/\xe2\x80[\x80-\x8a\xa8\xa9\xaf]/ /g' -e 's/\xe2\x81\x9f/ /g' \
      -e 's/\xe3\x80\x80/ /g' -e 's/\xef\x80\xa0/ /g' | LC_ALL=C tr -s ' \t\r\f\v\n' '\n' | LC_ALL=C sed '/^$/d'
}

# The first difference of two word lists: where it starts, and the differing stretch of each side with a little
# of what surrounds it (long words, as in Chinese or Japanese text without spaces, are cut to the part that differs).
first_difference() {
  perl -CSD -e '
    use utf8;
    my @files = map { open my $f, "<:encoding(UTF-8)", $_ or die; [map { chomp; $_ } <$f>] } @ARGV;
    my ($a, $b) = @files;
    my $i = 0;
    $i++ while $i < @$a && $i < @$b && $a->[$i] eq $b->[$i];
    # The end of the first stretch that differs: the nearest place after it where three words agree again.
    my $agree = sub { my ($u, $v) = @_; for my $n (0 .. 2) { return 0 if ($a->[$u + $n] // "\0") ne ($b->[$v + $n] // "\0") } 1 };
    my ($j, $k) = ($#$a, $#$b);
    FIND: for my $d (1 .. 400) {
      for my $da (0 .. $d) {
        my ($u, $v) = ($i + $da, $i + $d - $da);
        last FIND if $u > @$a && $v > @$b;
        if ($u <= @$a && $v <= @$b && ($u == @$a && $v == @$b || $agree->($u, $v))) { ($j, $k) = ($u - 1, $v - 1); last FIND }
      }
    }
    my $x = join " ", @$a[$i .. $j];
    my $y = join " ", @$b[$i .. $k];
    my $p = 0;
    $p++ while $p < length($x) && $p < length($y) && substr($x, $p, 1) eq substr($y, $p, 1);
    my $s = 0;
    $s++ while $s < length($x) - $p && $s < length($y) - $p && substr($x, -1 - $s, 1) eq substr($y, -1 - $s, 1);
    my $cut = sub {
      my ($t) = @_;
      my $from = $p > 12 ? $p - 12 : 0;
      my $to = length($t) - ($s > 12 ? $s - 12 : 0);
      my $piece = substr($t, $from, $to - $from);
      $piece = substr($piece, 0, 90) . "…" if length($piece) > 91;
      ($from > 0 ? "…" : "") . $piece . ($to < length($t) && length($piece) <= 91 ? "…" : "");
    };
    my $before = $i > 0 ? $a->[$i - 1] : "";
    $before = "…" . substr($before, -12) if length($before) > 13;
    printf "word %d (after «%s»): ours «%s» | LibreOffice «%s»\n", $i + 1, $before, $cut->($x), $cut->($y);
  ' "$1" "$2"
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
    changed=$(diff "$work/$name.ours.words" "$work/$name.lo.words" | grep -c '^[<>]' || true)
    echo "DIFF $name ($ours_count words, LibreOffice $lo_count, $changed differ): $(first_difference "$work/$name.ours.words" "$work/$name.lo.words")"
    different+=("$name")
  fi
done

echo "$same of $total files with the same words"
