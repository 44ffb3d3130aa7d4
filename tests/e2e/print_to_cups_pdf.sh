#!/usr/bin/env bash
# The real print system: a private CUPS scheduler, started by hand, with a cups-pdf
# queue as the default printer; the editor prints a known document through its print
# dialog, and the PDF that cups-pdf writes under ~/PDF has the pages of the job.
# The scheduler runs on its own socket and state folder, so it never meets a system
# scheduler, and it is stopped by its process id however the test ends.
set -uo pipefail
driver=$1

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "cupsd and the cups-pdf queue need root"
for tool in cupsd lpadmin lpoptions lpstat pdfinfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh print)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"

state=$(mktemp -d /tmp/zns-cups.XXXXXX)
chmod 755 "$state"
mkdir -p "$state"/{conf/ppd,spool/tmp,cache,log}
cat >"$state/conf/cups-files.conf" <<CONF
ServerRoot $state/conf
RequestRoot $state/spool
TempDir $state/spool/tmp
CacheDir $state/cache
StateDir $state/cache
AccessLog $state/log/access_log
ErrorLog $state/log/error_log
PageLog $state/log/page_log
CONF
cat >"$state/conf/cupsd.conf" <<CONF
Listen $state/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
export CUPS_SERVER="$state/cups.sock" CUPS_SERVERROOT="$state/conf"

CUPSD_PID=
stop() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  rm -rf "$state"
}
trap stop EXIT
trap 'exit 1' INT TERM

cupsd -f -c "$state/conf/cupsd.conf" -s "$state/conf/cups-files.conf" &
CUPSD_PID=$!
# Should this script be killed outright, the scheduler still goes with it.
( while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$CUPSD_PID" 2>/dev/null ) &
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
lpstat -r | grep -q "is running" || { echo "FAIL: cupsd did not start"; cat "$state/log/error_log"; exit 1; }

lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd || { echo "FAIL: lpadmin"; exit 1; }
lpoptions -d PDF >/dev/null || { echo "FAIL: lpoptions"; exit 1; }

outbox="$HOME/PDF"
mkdir -p "$outbox"
before=$(ls "$outbox" 2>/dev/null | sort)
report="$state/pages"
ZNS_E2E_QUEUE=PDF ZNS_E2E_REPORT="$report" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$driver" --gtest_filter='PrintEndToEnd.*' || { echo "FAIL: the editor did not print"; exit 1; }
[ -s "$report" ] || { echo "FAIL: the print test did not run"; exit 1; }
expected=$(cat "$report")

pdf=
for _ in $(seq 300); do
  pdf=$(comm -13 <(echo "$before") <(ls "$outbox" | sort) | grep '\.pdf$' | head -n1)
  # cups-pdf writes the file and then closes the job.
  [ -n "$pdf" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$pdf" ] || { echo "FAIL: no PDF appeared in $outbox"; lpstat -l -o; cat "$state/log/error_log"; exit 1; }
pages=$(pdfinfo "$outbox/$pdf" | awk '/^Pages:/ {print $2}')
rm -f "$outbox/$pdf"
[ "$pages" = "$expected" ] || { echo "FAIL: $pdf has $pages pages, the job printed $expected"; exit 1; }
echo "PASS: the default queue PDF printed $pages pages into $outbox"
