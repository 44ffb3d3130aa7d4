# Sourced by the printing tests: a private CUPS scheduler, started by hand on its own
# socket and state folder, with a cups-pdf queue "PDF" as the default printer. It never
# meets a system scheduler, and it is stopped by its process id however the test ends.
# The tests that source this need root (cupsd and the cups-pdf backend) and exit 77
# to be skipped without it. They set cups_session_stop to run at exit before they call
# cups_session_start, so that a start that fails half-way is undone too.

cups_session_start() {
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: cupsd and the cups-pdf queue need root"; exit 77; }
  local tool
  for tool in cupsd lpadmin lpstat pdfinfo; do
    command -v "$tool" >/dev/null ||
      { echo "SKIP: $tool is not installed (scripts/install-deps.sh print)"; exit 77; }
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] || { echo "SKIP: printer-driver-cups-pdf is not installed"; exit 77; }

  # In /tmp, whatever TMPDIR says: the scheduler's filters run as lp and must reach the
  # folder, which a private temporary folder (mode 700) does not let them.
  CUPS_STATE=$(mktemp -d /tmp/zns-cups.XXXXXX)
  chmod 755 "$CUPS_STATE"
  # cups-pdf makes the outbox for its first job; the test makes it first to list it, and
  # removes it again at the end when it was not there before.
  CUPS_OUTBOX=$(cups_pdf_outbox)
  CUPS_OUTBOX_MADE=
  [ -d "$CUPS_OUTBOX" ] || { mkdir -p "$CUPS_OUTBOX" && CUPS_OUTBOX_MADE=1; }
  mkdir -p "$CUPS_STATE"/{conf/ppd,spool/tmp,cache,log}
  cat >"$CUPS_STATE/conf/cups-files.conf" <<CONF
ServerRoot $CUPS_STATE/conf
RequestRoot $CUPS_STATE/spool
TempDir $CUPS_STATE/spool/tmp
CacheDir $CUPS_STATE/cache
StateDir $CUPS_STATE/cache
AccessLog $CUPS_STATE/log/access_log
ErrorLog $CUPS_STATE/log/error_log
PageLog $CUPS_STATE/log/page_log
CONF
  cat >"$CUPS_STATE/conf/cupsd.conf" <<CONF
Listen $CUPS_STATE/cups.sock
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
  export CUPS_SERVER="$CUPS_STATE/cups.sock" CUPS_SERVERROOT="$CUPS_STATE/conf"

  cupsd -f -c "$CUPS_STATE/conf/cupsd.conf" -s "$CUPS_STATE/conf/cups-files.conf" &
  CUPSD_PID=$!
  # Should the test be killed outright, the scheduler still goes with it.
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$CUPSD_PID" 2>/dev/null) &
  for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  lpstat -r | grep -q "is running" ||
    { echo "FAIL: cupsd did not start"; cat "$CUPS_STATE/log/error_log"; exit 1; }
  lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || { echo "FAIL: lpadmin"; exit 1; }
  # The scheduler's own default, kept in its state folder: no user's ~/.cups is written.
  lpadmin -d PDF || { echo "FAIL: lpadmin -d"; exit 1; }
}

cups_session_stop() {
  if [ -n "${CUPSD_PID:-}" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  [ -n "${CUPS_STATE:-}" ] && rm -rf "$CUPS_STATE"
  # rmdir, not rm -r: a PDF still there is a fault of the test, left to be seen.
  [ -n "${CUPS_OUTBOX_MADE:-}" ] && rmdir "$CUPS_OUTBOX" 2>/dev/null
  return 0
}

# The folder cups-pdf writes into: PDF in the home that the password database gives
# the user who prints, whatever HOME says.
cups_pdf_outbox() {
  echo "$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
}

# Waits up to 30 s for a PDF in the outbox that was not among the names given (one a
# line) and for the queue to finish the job; prints its name. cups-pdf names the file
# after the job's title, so a start of that name may narrow the choice.
cups_wait_for_pdf() {
  local before=$1 start=${2:-} outbox pdf=
  outbox=$(cups_pdf_outbox)
  for _ in $(seq 300); do
    pdf=$(comm -13 <(echo "$before") <(ls "$outbox" 2>/dev/null | sort) | grep "^$start.*\.pdf\$" | head -n1)
    # cups-pdf writes the file and then closes the job.
    [ -n "$pdf" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ] && { echo "$pdf"; return 0; }
    sleep 0.1
  done
  return 1
}
