#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, and does nothing when all are present.
#   scripts/install-deps.sh run      build and start the editor
#   scripts/install-deps.sh check    build and pass the test suite
#   scripts/install-deps.sh print    the real print system for the printing tests
#   scripts/install-deps.sh interop  LibreOffice Writer for the interop checks, Python and pdftoppm for their scripts
#   scripts/install-deps.sh package  the Debian package of `make package`
#   scripts/install-deps.sh dev      fuzzers, benchmarks, screenshots
set -euo pipefail

declare -A groups=(
  [run]="qt6-base-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation2 cmake g++ ninja-build make"
  [check]="libgtest-dev fonts-dejavu-extra xvfb xauth xdotool xclip imagemagick openbox x11-utils poppler-utils cups cups-bsd cups-client printer-driver-cups-pdf appstream desktop-file-utils dpkg-dev file"
  [print]="cups cups-bsd cups-client printer-driver-cups-pdf poppler-utils"
  [interop]="libreoffice-writer-nogui python3 poppler-utils"
  [package]="dpkg-dev file"
  [dev]="clang libclang-rt-dev libbenchmark-dev imagemagick xvfb xauth xdotool openbox x11-utils"
)

wanted=()
for group in "${@:-run}"; do
  [[ -n "${groups[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
  [[ "$group" == check || "$group" == package ]] && wanted+=(${groups[run]})
  wanted+=(${groups[$group]})
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || {
    echo "install-deps: no sudo here: run scripts/install-deps.sh ${*:-run} as root, or have these packages installed: ${missing[*]}" >&2
    exit 1
  }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "${missing[@]}" >/dev/null
