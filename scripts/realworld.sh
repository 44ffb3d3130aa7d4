#!/usr/bin/env bash
# make realworld: do we read real files from other programs with the words LibreOffice reads in them?
#   scripts/realworld.sh BUILD_DIR
# Every tests/data/realworld/NAME.rtf is read by BUILD_DIR/bin/rtfconv text and compared, word by word, with
# NAME.txt, LibreOffice's text of the same file. Words are compared after normalising white space, so tables (a line
# per cell in LibreOffice, cells separated by tabs in ours) and line breaks do not count. Prints SAME or DIFF per file,
# with the first differing words for a DIFF, then "N of M files with the same words".
# Then the formatting: where NAME.html (LibreOffice's HTML of the file) is there, every visible character that both
# readers show (paired by diff) is compared on bold, italic, underline, strike-out, super/subscript, colour, size
# (within a point: LibreOffice's HTML gives whole points), face (of Western letters only: the HTML names a run's
# Western face even where its letters are East Asian) and paragraph alignment. Prints FORMAT per file with the share
# of characters agreeing on all of them, the attributes that differ (how many characters) and the first character
# that differs, then the share over all files.
# It is a report, not a test: it exits 0 whatever the differences (2 when it cannot run).
#   ZNS_REALWORLD_DIR=DIR    read the fixtures from DIR in place of tests/data/realworld
#   ZNS_REALWORLD_ONLY=NAME  only the fixtures whose name contains NAME
#   ZNS_REALWORLD_KEEP=1     keep the work folder (both word lists, both per-character formats) for a closer look
#   ZNS_REALWORLD_EXPECT=1   first make the missing NAME.txt and NAME.html of new fixtures with LibreOffice, as below
# LibreOffice's readings are made with a private profile, so that a running LibreOffice is not disturbed:
#   soffice -env:UserInstallation=file:///tmp/lo-profile-realworld --headless --infilter="Rich Text Format" \
#     --convert-to "txt:Text (encoded):UTF8" --outdir DIR NAME.rtf
# and DIR/NAME.txt is stored without its byte order mark; NAME.html likewise with --convert-to html (the pictures it
# writes beside it are not kept). They are made under the fixture's own name: a FILENAME field shows it.
set -euo pipefail

build=${1:?usage: scripts/realworld.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
rtfconv=$(cd "$build" && pwd)/bin/rtfconv
fixtures=${ZNS_REALWORLD_DIR:-$root/tests/data/realworld}
[[ -x "$rtfconv" ]] || { echo "realworld: $rtfconv is missing; build first" >&2; exit 2; }
[[ -d "$fixtures" ]] || { echo "realworld: no folder $fixtures" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zns-realworld.XXXXXX")
trap '[[ -n "${ZNS_REALWORLD_KEEP:-}" ]] && echo "realworld: kept $work" || rm -rf "$work"' EXIT

if [[ -n "${ZNS_REALWORLD_EXPECT:-}" ]]; then
  command -v soffice >/dev/null || { echo "realworld: soffice is missing (scripts/install-deps.sh interop)" >&2; exit 2; }
  missing=()
  for rtf in "$fixtures"/*.rtf; do
    name=$(basename "$rtf" .rtf)
    [[ -f "$fixtures/$name.txt" && -f "$fixtures/$name.html" ]] || missing+=("$rtf")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    mkdir -p "$work/expected/html"
    for target in "txt:Text (encoded):UTF8|$work/expected" "html|$work/expected/html"; do
      timeout 600 soffice -env:UserInstallation="file://$work/profile" --headless --infilter="Rich Text Format" \
        --convert-to "${target%%|*}" --outdir "${target#*|}" "${missing[@]}" > "$work/soffice.log" 2>&1 || true
    done
    for rtf in "${missing[@]}"; do
      name=$(basename "$rtf" .rtf)
      if [[ -f "$work/expected/$name.txt" && -f "$work/expected/html/$name.html" ]]; then
        sed '1s/^\xef\xbb\xbf//' "$work/expected/$name.txt" > "$fixtures/$name.txt"
        cp "$work/expected/html/$name.html" "$fixtures/$name.html"
        echo "EXPECT $name: LibreOffice's text and HTML stored"
      else
        echo "EXPECT $name: LibreOffice read nothing (it cannot load the file?)"
      fi
    done
  fi
fi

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

# The formatting of every visible character, from our dump and from LibreOffice's HTML, and their comparison.
cat > "$work/format.pl" <<'PERL'
# Formatting per visible character, and its comparison.
#   perl format.pl ours DUMP        one line per non-blank character of rtfconv dump: CHARACTER TAB ATTRIBUTES
#   perl format.pl theirs HTML      the same from LibreOffice's HTML
#   perl format.pl score OPS OURS THEIRS   OPS is diff's =/</> string pairing the two lists' characters
use strict;
use warnings;
use utf8;
binmode STDOUT, ':encoding(UTF-8)';

my @keys = qw(bold italic underline strike script colour size face align);

# Western letters carry the face that is compared; LibreOffice's HTML names the Western face of a run even where
# its characters are shown in the East Asian or complex-script face.
sub western { $_[0] =~ /^[\x21-\x7e\x{a1}-\x{24f}\x{370}-\x{52f}\x{2010}-\x{206f}\x{20a0}-\x{20cf}]$/ }
sub asian { $_[0] =~ /^[\x{1100}-\x{11ff}\x{2e80}-\x{9fff}\x{ac00}-\x{d7af}\x{f900}-\x{faff}\x{fe30}-\x{fe4f}\x{ff00}-\x{ffef}\x{20000}-\x{2ffff}]$/ }
sub complex { $_[0] =~ /^[\x{590}-\x{8ff}\x{e00}-\x{e7f}\x{fb1d}-\x{fdff}\x{fe70}-\x{feff}]$/ }
sub blank { $_[0] =~ /^[\s\x{a0}\x{ad}\x{2000}-\x{200f}\x{2028}-\x{202f}\x{205f}\x{3000}\x{feff}\x{f020}]$/ }

sub face {
    my ($name) = @_;
    # Outlook keeps the quotes of a CSS face name ("Microsoft YaHei UI") in its font table, and both
    # readers keep them; the HTML writes them as &quot;.
    $name =~ s/&quot;/"/g;
    $name = lc((split /,/, $name // '')[0] // '');
    $name =~ s/^[\s"']+|[\s"']+$//g;
    # Names of the Windows 3.1 era add a code page to the family ("Times New Roman CYR", "Arial CE"): no
    # system has such a face, and we show the family, which is what is compared. LibreOffice keeps the
    # long name where a \falt follows it.
    $name =~ s/ (?:ce|cyr|greek|baltic|tur|\((?:hebrew|arabic|vietnamese)\))$//;
    return $name;
}

sub line {
    my ($character, %a) = @_;
    $a{face} = '' unless western($character);
    return join("\t", $character, map { "$_=" . ($a{$_} // '') } @keys) . "\n";
}

sub read_text {
    my ($path) = @_;
    open my $file, '<:encoding(UTF-8)', $path or die "$path: $!";
    local $/;
    return <$file>;
}

sub ours {
    my (%char, %para, $section);
    for (split /\n/, read_text($_[0])) {
        if (/^(\S.*):$/) { $section = $1; next }
        if ($section eq 'character formats' && /^\s+c(\d+): font "(.*)" charset \d+ pitch\/family \d+ size ([\d.]+)(.*)$/) {
            my ($index, $font, $size, $rest) = ($1, $2, $3, $4);
            $rest =~ s/ link ".*"$//;
            # A background or an underline's colour is no text colour; raised or lowered text is what LibreOffice's HTML shows as such.
            $rest =~ s/ (?:highlight|shading|underline-colour) #[0-9a-f]{6}//;
            $rest .= $1 > 0 ? ' superscript' : ' subscript' if $rest =~ / offset (-?\d+)/;
            my %flags = map { $_ => 1 } split ' ', $rest;
            my ($colour) = $rest =~ /(#[0-9a-f]{6})/;
            $char{$index} = {
                bold => $flags{bold} ? 1 : 0, italic => $flags{italic} ? 1 : 0, underline => $flags{underline} ? 1 : 0,
                strike => $flags{strike} ? 1 : 0,
                script => $flags{superscript} ? 'super' : $flags{subscript} ? 'sub' : '',
                colour => $colour // '#000000', size => $size + 0, face => face($font),
            };
        } elsif ($section eq 'paragraph formats' && /^\s+p(\d+): (\w+)/) {
            $para{$1} = $2;
        } elsif ($section eq 'paragraphs' && /^\s+\[p(\d+)\](.*)$/) {
            my $align = $para{$1} // 'left';
            for my $run (split / <c(?=\d+>)/, $2) {
                next unless $run =~ /^(\d+)>(.*)$/s;
                my ($format, $text) = ($char{$1} // {}, $2);
                $text =~ s/\\[tn]|\[picture\]/ /g;
                $text =~ s/\\\\/\\/g;
                print line($_, %$format, align => $align) for grep { !blank($_) } split //, $text;
            }
        }
    }
}

my %entity = (amp => '&', lt => '<', gt => '>', quot => '"', apos => "'", nbsp => "\x{a0}");

sub theirs {
    my $html = read_text($_[0]);
    my %css;
    if ($html =~ m{<style[^>]*>(.*?)</style>}s) {
        my $style = $1;
        while ($style =~ /([^{}]+)\{([^}]*)\}/g) {
            my ($selectors, $declarations) = ($1, $2);
            for my $selector (split /,/, $selectors) {
                $selector =~ s/^\s+|\s+$//g;
                $css{$selector} .= ";$declarations";
            }
        }
    }
    # What a style attribute or rule sets, as (attribute, value) pairs applied in order.
    my $settings = sub {
        my ($declarations, $from_css) = @_;
        my @set;
        for my $declaration (split /;/, $declarations // '') {
            next unless $declaration =~ /^\s*([\w-]+)\s*:\s*(.*?)\s*$/;
            my ($name, $value) = (lc $1, $2);
            if ($name eq 'font-weight') { push @set, bold => $value =~ /bold|[6-9]00/ ? 1 : 0 }
            elsif ($name eq 'font-style') { push @set, italic => $value =~ /italic|oblique/ ? 1 : 0 }
            elsif ($name eq 'text-decoration') {
                # "none" is how LibreOffice ends an underline; a line-through of an outer element stays.
                push @set, underline => $value =~ /underline/ ? 1 : 0;
                push @set, strike => 1 if $value =~ /line-through/;
            }
            elsif ($name eq 'color') { push @set, colour => lc $value }
            elsif ($name eq 'font-size' && $value =~ /([\d.]+)pt/) { push @set, size => $1 + 0, sized => !$from_css }
            elsif ($name eq 'font-family') { push @set, face => face($value) }
            elsif ($name eq 'text-align') { push @set, align => lc $value }
        }
        return @set;
    };
    my @base = (bold => 0, italic => 0, underline => 0, strike => 0, script => '', colour => '#000000', size => 12,
        face => '', align => 'left', element => 'p', class => '', sized => 0);
    # LibreOffice's HTML does not always nest: "<span><u><b>x</span> y</b>" keeps y underlined and bold. So an end
    # tag ends its own element only, except that the end of a paragraph or cell ends what is open inside it.
    my @open = ({ tag => '', set => \@base });
    my $body = $html =~ m{<body[^>]*>(.*)</body>}s ? $1 : '';
    my %void = map { $_ => 1 } qw(br img meta col input hr link wbr area base);
    my %block = map { $_ => 1 } qw(p h1 h2 h3 h4 h5 h6 li td th div dd dt pre blockquote address center table tr ul ol dl body);
    for my $token ($body =~ /(<[^>]*>|[^<]+)/g) {
        if ($token =~ m{^<\s*/\s*(\w+)}) {
            my $name = lc $1;
            for (my $depth = $#open; $depth > 0; --$depth) {
                next unless $open[$depth]{tag} eq $name;
                if ($block{$name}) { splice @open, $depth } else { splice @open, $depth, 1 }
                last;
            }
        } elsif ($token =~ /^<\s*(\w+)(.*?)\/?>$/s) {
            my ($name, $attributes) = (lc $1, $2);
            next if $void{$name} || $token =~ m{/>$};
            my %attribute;
            $attribute{lc $1} = $2 while $attributes =~ /(\w[\w-]*)="([^"]*)"/g;
            my @set;
            if ($block{$name}) {
                # A paragraph without a class is in a style the HTML does not name, based on the default one.
                my $class = $attribute{class} // ($name eq 'p' ? 'western' : '');
                my $rules = ($css{$name} // '') . ($class ne '' ? $css{"$name.$class"} // '' : '');
                # A block starts left-aligned and takes its own element's rules (a heading does not inherit p's).
                push @set, element => $name, class => $class, align => 'left', $settings->($rules, 1);
                push @set, bold => 0 if $name =~ /^h\d$/ && $rules !~ /font-weight/;
                push @set, align => lc $attribute{align} if defined $attribute{align};
            }
            push @set, bold => 1 if $name eq 'b' || $name eq 'strong';
            push @set, italic => 1 if $name eq 'i' || $name eq 'em';
            push @set, underline => 1 if $name eq 'u';
            push @set, strike => 1 if $name eq 'strike' || $name eq 's' || $name eq 'del';
            push @set, script => 'super' if $name eq 'sup';
            push @set, script => 'sub' if $name eq 'sub';
            if ($name eq 'font') {
                push @set, face => face($attribute{face}) if defined $attribute{face};
                push @set, colour => lc $attribute{color} if defined $attribute{color};
            }
            push @set, $settings->($attribute{style}, 0) if defined $attribute{style};
            push @open, { tag => $name, set => \@set };
        } elsif ($token !~ /^</) {
            next if grep { $_->{tag} =~ /^(?:style|script|title|head)$/ } @open;
            my $text = $token;
            $text =~ s/&#x([0-9a-f]+);/chr(hex $1)/gie;
            $text =~ s/&#(\d+);/chr($1)/ge;
            $text =~ s/&(\w+);/$entity{$1} \/\/ "&$1;"/ge;
            my @characters = grep { !blank($_) } split //, $text;
            next unless @characters;
            my %now;
            for my $element (@open) {
                my @set = @{ $element->{set} };
                while (my ($key, $value) = splice @set, 0, 2) { $now{$key} = $value }
            }
            for my $character (@characters) {
                my %a = %now;
                # Without a size of their own, East Asian and complex-script letters take the paragraph style's
                # East Asian or complex-script size.
                my $script = asian($character) ? 'cjk' : complex($character) ? 'ctl' : '';
                if ($script && !$now{sized}) {
                    my $rule = ($css{"$now{element}.$script"} // '') . ($css{"p.$script"} // '');
                    $a{size} = $1 + 0 if $rule =~ /font-size:\s*([\d.]+)pt/;
                }
                $a{colour} = '#000000' if $a{colour} eq '' || $a{colour} eq 'transparent';
                $a{align} = 'left' if $a{align} eq 'start';
                $a{align} = 'right' if $a{align} eq 'end';
                print line($character, %a);
            }
        }
    }
}

sub score {
    my ($ops, $ours_path, $theirs_path) = @_;
    my @ours = split /\n/, read_text($ours_path);
    my @theirs = split /\n/, read_text($theirs_path);
    my ($i, $j, $matched, $agreeing, %wrong, $example) = (0, 0, 0, 0);
    for my $op (split //, read_text($ops)) {
        if ($op eq '<') { $i++; next }
        if ($op eq '>') { $j++; next }
        my ($character, @a) = split /\t/, $ours[$i++];
        my (undef, @b) = split /\t/, $theirs[$j++];
        my %a = map { split /=/, $_, 2 } @a;
        my %b = map { split /=/, $_, 2 } @b;
        my @differ = grep {
            $_ eq 'size' ? abs(($a{size} || 0) - ($b{size} || 0)) >= 1
                # Text in LibreOffice's default face has no face in the HTML: nothing to compare with.
                : $_ eq 'face' && ($b{face} // '') eq '' ? 0
                : ($a{$_} // '') ne ($b{$_} // '')
        } @keys;
        $matched++;
        if (@differ) {
            $wrong{$_}++ for @differ;
            $example //= "«$character» " . join(', ', map { "$_ ours \"$a{$_}\" LibreOffice \"$b{$_}\"" } @differ);
        } else {
            $agreeing++;
        }
    }
    my $what = join ', ', map { "$_ $wrong{$_}" } sort { $wrong{$b} <=> $wrong{$a} || $a cmp $b } keys %wrong;
    printf "%d %d\t%s\t%s\n", $matched, $agreeing, $what, $example // '';
}

my $mode = shift;
binmode STDIN, ':encoding(UTF-8)';
$mode eq 'ours' ? ours(@ARGV) : $mode eq 'theirs' ? theirs(@ARGV) : $mode eq 'score' ? score(@ARGV) : die "mode?";
PERL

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

matched=0
agreeing=0
formatted=0
complete=0
for rtf in "$fixtures"/*.rtf; do
  name=$(basename "$rtf" .rtf)
  [[ -z "${ZNS_REALWORLD_ONLY:-}" || "$name" == *"$ZNS_REALWORLD_ONLY"* ]] || continue
  html="$fixtures/$name.html"
  [[ -f "$html" ]] || continue
  if ! timeout 60 "$rtfconv" dump "$rtf" > "$work/$name.dump" 2> "$work/$name.err"; then
    echo "FORMAT $name: rtfconv failed: $(head -c 200 "$work/$name.err")"
    continue
  fi
  perl "$work/format.pl" ours "$work/$name.dump" > "$work/$name.ours.format"
  perl "$work/format.pl" theirs "$html" > "$work/$name.lo.format"
  cut -f1 "$work/$name.ours.format" > "$work/$name.ours.characters"
  cut -f1 "$work/$name.lo.format" > "$work/$name.lo.characters"
  diff --unchanged-line-format='=' --old-line-format='<' --new-line-format='>' \
    "$work/$name.ours.characters" "$work/$name.lo.characters" > "$work/$name.pairs" || true
  IFS=$'\t' read -r counts what example < <(perl "$work/format.pl" score "$work/$name.pairs" \
    "$work/$name.ours.format" "$work/$name.lo.format")
  read -r file_matched file_agreeing <<< "$counts"
  formatted=$((formatted + 1))
  matched=$((matched + file_matched))
  agreeing=$((agreeing + file_agreeing))
  if [[ $file_agreeing -eq $file_matched ]]; then
    complete=$((complete + 1))
    echo "FORMAT $name: all $file_matched characters agree"
  else
    echo "FORMAT $name: $(awk -v a="$file_agreeing" -v m="$file_matched" 'BEGIN { printf "%.1f", 100 * a / m }')% of $file_matched characters agree (differ: $what); first: $example"
  fi
done
if [[ $formatted -gt 0 ]]; then
  echo "$(awk -v a="$agreeing" -v m="$matched" 'BEGIN { printf "%.2f", m ? 100 * a / m : 100 }')% of $matched characters agree on every attribute; $complete of $formatted files agree completely"
fi
