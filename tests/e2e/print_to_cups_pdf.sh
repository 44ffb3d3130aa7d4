#!/usr/bin/env bash
# The real print system: a private CUPS scheduler with a cups-pdf queue as the default
# printer; the editor prints a known document through its print dialog, and the PDF
# that cups-pdf writes under ~/PDF has the pages of the job.
set -uo pipefail
driver=$1
source "$(dirname "$0")/cups-session.sh"
trap cups_session_stop EXIT
trap 'exit 1' INT TERM
cups_session_start

outbox=$CUPS_OUTBOX
before=$(ls "$outbox" 2>/dev/null | sort)
report="$CUPS_STATE/pages"
ZNS_E2E_QUEUE=PDF ZNS_E2E_REPORT="$report" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$driver" --gtest_filter='PrintEndToEnd.*' || { echo "FAIL: the editor did not print"; exit 1; }
[ -s "$report" ] || { echo "FAIL: the print test did not run"; exit 1; }
expected=$(cat "$report")

pdf=$(cups_wait_for_pdf "$before") ||
  { echo "FAIL: no PDF appeared in $outbox"; lpstat -l -o; cat "$CUPS_STATE/log/error_log"; exit 1; }
pages=$(pdfinfo "$outbox/$pdf" | awk '/^Pages:/ {print $2}')
rm -f "$outbox/$pdf"
[ "$pages" = "$expected" ] || { echo "FAIL: $pdf has $pages pages, the job printed $expected"; exit 1; }
echo "PASS: the default queue PDF printed $pages pages into $outbox"
