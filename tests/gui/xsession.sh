# Sourced by the GUI tests: a virtual X display with a window manager of its
# own, torn down when the test exits. Sets DISPLAY and XSESSION_DIR.
# XSESSION_SCREEN sets the screen size (1024x768 unless given).
set -euo pipefail

xsession_start() {
  XSESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/hemu-gui.XXXXXX")
  local n
  unset DISPLAY
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${XSESSION_SCREEN:-1024x768}x24" -dpi 96 -nolisten tcp >"$XSESSION_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then break; fi
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      export DISPLAY=":$n"
      break
    fi
  done
  [ -n "${DISPLAY:-}" ] || { echo "no free X display" >&2; return 1; }
  openbox --sm-disable >"$XSESSION_DIR/openbox.log" 2>&1 &
  WM_PID=$!
  # The window manager is up once it owns the screen's selection.
  local i
  for i in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  trap xsession_stop EXIT
}

xsession_stop() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${XSESSION_DIR:-}" ] && [ -z "${KEEP_GUI_ARTIFACTS:-}" ] && rm -rf "$XSESSION_DIR"
  return 0
}

