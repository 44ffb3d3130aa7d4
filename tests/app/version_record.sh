#!/usr/bin/env bash
# The version record can be read back from the built program file.
set -euo pipefail
binary=$1
record=$(readelf -p .zns_version "$binary" | sed -E 's/^ *\[ *[0-9a-f]+\] +//')
for entry in \
  "StringFileInfo/041004E4/CompanyName=DIRadu" \
  "StringFileInfo/041004E4/FileDescription=Text editor" \
  "StringFileInfo/041004E4/FileVersion=1.1.3.2" \
  "StringFileInfo/041004E4/ProductName=ZNS Office" \
  "StringFileInfo/041004E4/ProductVersion=1.3.0.0" \
  "StringFileInfo/041004E4/InternalName=" \
  "StringFileInfo/041004E4/Comments=" \
  "FixedFileVersion=1.1.3.2" \
  "FixedProductVersion=1.1.3.2" \
  "FileFlagsMask=0x3F" \
  "FileOS=4" \
  "FileType=1" \
  "Translation=0410 04E4"; do
  grep -qxF -- "$entry" <<<"$record" || { echo "missing from the version record: $entry"; echo "$record"; exit 1; }
done
echo "version record: all entries present"
