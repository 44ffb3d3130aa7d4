#!/usr/bin/env bash
# The program installs as a desktop program: `cmake --install` puts the executable, the
# desktop entry, the icons of every size and the AppStream metainfo in their places, each
# valid for the desktop's own tools, and the installed program starts. CPack's Debian
# package holds the same files and names the libraries it needs, as dpkg-shlibdeps read
# them off the executable.
set -uo pipefail
build=$(realpath "$1")
for tool in appstreamcli desktop-file-validate dpkg-deb dpkg-shlibdeps file cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh check)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; return 1; fi; }

expected_files() {
  echo bin/zns-word
  echo share/applications/zns-word.desktop
  echo share/metainfo/com.diradu.zns_word.metainfo.xml
  for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/zns-word.png"; done
  echo share/icons/hicolor/scalable/apps/zns-word.svg
}

prefix="$work/root/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
check "cmake --install installs exactly the program's files" [ "$installed" = "$(expected_files | sort)" ] ||
  diff <(expected_files | sort) <(echo "$installed")
check "the installed program is executable" [ -x "$prefix/bin/zns-word" ]

for size in 16 22 24 32 48 64 128 256; do
  dimensions=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/zns-word.png" | grep -o '[0-9]* x [0-9]*')
  [ "$dimensions" = "$size x $size" ] || fail "the ${size}x${size} icon is $dimensions"
done
check "the scalable icon is an SVG drawing" grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/zns-word.svg"

entry="$prefix/share/applications/zns-word.desktop"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$entry"
check "the desktop entry declares no MIME types (the program opens no file it is given)" \
  bash -c "! grep -q '^MimeType=' '$entry'"
check "the desktop entry passes the program no file (no field code in Exec)" grep -qx 'Exec=zns-word' "$entry"
check "the desktop entry's icon is the installed one" grep -qx 'Icon=zns-word' "$entry"

metainfo="$prefix/share/metainfo/com.diradu.zns_word.metainfo.xml"
check "appstreamcli validates the metainfo" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches the installed desktop entry" \
  grep -q '<launchable type="desktop-id">zns-word.desktop</launchable>' "$metainfo"

# Started from where it was installed, the program runs until it is stopped. Its runtime
# folder is the test's: without one Qt would make its own in the temporary folder and leave it.
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/zns-word"
status=$?
check "the installed program starts and keeps running (exit $status after 3 s)" [ "$status" = 124 ]

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack builds the Debian package"; exit 1; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  cat "$work/cpack.log"
  fail "cpack wrote no .deb"
else
  pass "cpack builds $(basename "$deb")"
  packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
  check "the package holds the installed files under /usr" [ "$packaged" = "$(expected_files | sort)" ] ||
    diff <(expected_files | sort) <(echo "$packaged")
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$library" ||
      fail "the package's dependencies name $library"
  done
  check "the dependencies carry the versions dpkg-shlibdeps found" grep -q 'libqt6widgets6 (>= ' <<<"$depends"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "install and package: all checks passed"
