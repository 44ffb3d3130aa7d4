#!/usr/bin/env bash
# Renders the program's windows and dialogs under Xvfb into a folder of PNG files, by
# running the end-to-end scenarios, which shoot each window they meet:
#   scripts/screenshots.sh build/bin/zns-word docs
# The print dialog and the printer set-up window need the private print system of the
# printing scenario, and so root; without it the pictures already there stay.
set -uo pipefail
binary=$(realpath "$1")
out=$(realpath -m "${2:-docs}")
scenarios=$(cd "$(dirname "$0")/../tests/e2e" && pwd)
mkdir -p "$out"
export ZNS_SCREENSHOTS=$out

status=0
for scenario in $(awk '$2 == "screenshots" { print $1 }' "$scenarios/scenarios.txt"); do
  log=$(mktemp)
  bash "$scenarios/$scenario.sh" "$binary" "$(dirname "$binary")/rtfconv" >"$log" 2>&1
  case $? in
    0) echo "$scenario: done" ;;
    77) echo "$scenario: skipped ($(grep -m1 '^SKIP' "$log"))" ;;
    *) echo "$scenario: failed"; grep '^FAIL' "$log"; status=1 ;;
  esac
  rm -f "$log"
done
ls "$out"/*.png
exit "$status"
