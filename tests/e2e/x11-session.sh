# Sourced by the real-display tests: starts Xvfb and a small window manager on a
# free display, and stops both (and the program) when the test ends. X11_SCREEN sets
# the screen's size and depth (1024x768x24 unless told). Without the tools the test
# exits 77, which CTest counts as skipped: never as passed.

x11_session_start() {
  local tool
  for tool in Xvfb xdpyinfo openbox xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh check)"; exit 77; }
  done
  # A test with more to clean up has its own exit trap, which stops the session too.
  [ -n "$(trap -p EXIT)" ] || trap x11_session_stop EXIT
  # Xvfb picks a free display itself and writes its number to the pipe. Without
  # -noreset it resets when its last client leaves, and refuses whoever comes next
  # meanwhile: after the readiness probe below, often the window manager.
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${X11_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$numberFile" ] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$numberFile")"
  rm -f "$numberFile"
  [ "$DISPLAY" != ":" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  X11_SESSION_DIR=$(mktemp -d -t zns-x11.XXXXXX)
  X11_WM_LOG=$X11_SESSION_DIR/openbox-output
  # openbox keeps a log and its sessions under XDG_CACHE_HOME, which would otherwise be
  # the home of whoever runs the test.
  XDG_CACHE_HOME=$X11_SESSION_DIR openbox >"$X11_WM_LOG" 2>&1 &
  # A desktop session has a runtime folder; without one Qt makes its own in the temporary
  # folder, and leaves it there.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$X11_SESSION_DIR/run
    mkdir -m 700 "$XDG_RUNTIME_DIR"
  fi
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
    echo "FAIL: the window manager did not start on $DISPLAY"
    sed 's/^/  openbox: /' "$X11_WM_LOG"
    exit 1
  }
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

x11_session_stop() {
  if [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null; then
    # The program ends by its own loop; the display must outlive it.
    for _ in $(seq 30); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  # Only these: a test may have other children that outlive the session.
  wait ${APP_PID:-} ${WM_PID:-} ${XVFB_PID:-} 2>/dev/null
  [ -n "${X11_SESSION_DIR:-}" ] && rm -rf "$X11_SESSION_DIR"
  return 0
}

# Waits until exactly the named window is shown; prints its id.
wait_for_window() {
  local name=$1 ids
  for _ in $(seq 300); do
    ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null)
    [ -n "$ids" ] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}
