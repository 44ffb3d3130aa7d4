#!/usr/bin/env bash
# Rebuilds the RTF fixtures of tests/data/interop/ from the documents in tests/data/interop/sources/, each
# converted by the real producer it is named after:
#   libreoffice-NAME.rtf  from sources/NAME.fodt  by `soffice --headless --convert-to rtf`
#   abiword-NAME.rtf      from sources/NAME.abw   by `abiword --to=rtf` (the list from sources/list.html, since
#                                                 AbiWord keeps lists only when it builds them itself)
#   pandoc-NAME.rtf       from sources/NAME.md    by `pandoc -s -t rtf` (markdown has no colours, faces or
#                                                 alignment outside tables, so pandoc's formatting is thinner)
# sources/checker.png (8x4 pixels) is the picture: inline base64 in the .fodt and .abw, a file for pandoc.
#
# The expected texts (*.txt beside each fixture) are NOT written here: they say what a reader must show, so they
# were checked by hand against the RTF and against LibreOffice's own reading of it. After regenerating, compare
# `build/bin/rtfconv text` of each fixture with its .txt and look at every difference before changing either.
#
# Needs the Debian packages libreoffice-writer-nogui, abiword and pandoc (only here: the test suite and
# `make interop` do not use AbiWord or pandoc). Usage: scripts/make-interop-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/../tests/data/interop"

for tool in soffice abiword pandoc; do
  command -v "$tool" >/dev/null || { echo "make-interop-fixtures: $tool is missing (apt-get install libreoffice-writer-nogui abiword pandoc)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

soffice -env:UserInstallation="file://$work/profile" --headless --convert-to rtf --outdir "$work/libreoffice" \
  sources/*.fodt >/dev/null 2>&1
for converted in "$work"/libreoffice/*.rtf; do
  cp "$converted" "libreoffice-$(basename "$converted")"
done

for source in sources/*.abw sources/list.html; do
  name=$(basename "${source%.*}")
  # A private HOME keeps AbiWord's settings out of the user's.
  HOME="$work" abiword --to=rtf --to-name="abiword-$name.rtf" "$source" >/dev/null 2>&1
done

for source in sources/*.md; do
  name=$(basename "${source%.md}")
  (cd sources && pandoc -s -f markdown -t rtf -o "../pandoc-$name.rtf" "$name.md")
done

ls -l ./*.rtf
