#!/usr/bin/env bash
# rtfconv reports an output it could not write: on a full device it says so and exits
# non-zero, for output that fits the stream's buffer and for output far larger.
set -uo pipefail
rtfconv=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -w /dev/full ] || { echo "SKIP: no /dev/full"; exit 77; }
printf '{\\rtf1 ciao}' >"$work/small.rtf"
{ printf '{\\rtf1 '; for _ in $(seq 20000); do printf 'parola parola parola '; done; printf '}'; } >"$work/large.rtf"
failures=0
for input in small large; do
  for mode in text rtf dump; do
    "$rtfconv" "$mode" "$work/$input.rtf" >"$work/out" || { echo "FAIL: $mode $input to a file exits $?"; failures=$((failures + 1)); }
    [ -s "$work/out" ] || { echo "FAIL: $mode $input wrote nothing"; failures=$((failures + 1)); }
    "$rtfconv" "$mode" "$work/$input.rtf" >/dev/full 2>"$work/err"
    status=$?
    if [ "$status" -ne 0 ] && grep -q 'cannot write the output' "$work/err"; then
      echo "PASS: $mode of the $input file to a full device exits $status"
    else
      echo "FAIL: $mode of the $input file to a full device exits $status: $(cat "$work/err")"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
