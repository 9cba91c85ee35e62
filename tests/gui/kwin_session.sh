# Sourced by the KWin GUI tests: KWin's virtual Wayland session on a session
# bus of its own, torn down when the test exits. Reporting comes from
# lib/report.sh.
#
# kwin_session_start TOOLS_DIR: starts a session bus and kwin_wayland
#   --virtual with a 1024x768 screen, then sets DBUS_SESSION_BUS_ADDRESS,
#   WAYLAND_DISPLAY, XDG_RUNTIME_DIR and KWIN_DIR, the session's folder.
#   TOOLS_DIR holds wl_test_window and kwin_shot. KWin has no input devices
#   here: no pointer and no keyboard reach the session. Ends the test with
#   exit status 77 (a skip) and the reason when KWin or the tools are
#   missing or KWin cannot start.
# kwin_window NAME [wl_test_window options...]: a native window titled NAME;
#   waits until KWin has made it the active window. Its process id in
#   WINDOW_PID.
# kwin_script TEXT: runs TEXT as a KWin script. Inside it, window(NAME) is
#   the window titled NAME.
# kwin_shot FILE: a screenshot of the screen.
# kwin_pixel X Y: "r g b" of one pixel of the screen, 0-255.
# A test that has its own things to end defines kwin_before_stop; the exit
# trap calls it before the session goes.
set -euo pipefail

KWIN_DIR=
KWIN_PID=
KWIN_BUS_PID=
KWIN_TOOLS=

kwin_skip() {
  echo "SKIP: $*"
  exit 77
}

kwin_session_start() {
  KWIN_TOOLS=$(cd "$1" && pwd)
  local tool binary
  for tool in kwin_wayland dbus-daemon; do
    command -v "$tool" >/dev/null 2>&1 || kwin_skip "$tool is not installed: no KWin session to test in"
  done
  for tool in wl_test_window kwin_shot; do
    [ -x "$KWIN_TOOLS/$tool" ] || kwin_skip "$tool was not built"
  done
  KWIN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/hemu-kwin.XXXXXX")
  mkdir -m 700 "$KWIN_DIR/run" "$KWIN_DIR/home" "$KWIN_DIR/bin"
  trap kwin_session_stop EXIT
  trap 'exit 143' TERM INT
  # The installed binary carries a file capability (to raise its own
  # limits), which a container may refuse to exec: a plain copy, still
  # named kwin_wayland, runs without it.
  binary=$(command -v kwin_wayland)
  cp "$binary" "$KWIN_DIR/bin/kwin_wayland"
  # A bus of the session's own: KWin's names, its scripts and the program's
  # calls stay inside the test.
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$KWIN_DIR/bus.address" 4>"$KWIN_DIR/bus.pid" ||
    kwin_skip "no session bus could be started"
  KWIN_BUS_PID=$(cat "$KWIN_DIR/bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$KWIN_DIR/bus.address")
  export DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$KWIN_DIR/run HOME=$KWIN_DIR/home
  export XDG_CONFIG_HOME=$KWIN_DIR/home/.config XDG_DATA_HOME=$KWIN_DIR/home/.local/share
  export XDG_CACHE_HOME=$KWIN_DIR/home/.cache
  unset DISPLAY SWAYSOCK WAYLAND_DISPLAY HYPRLAND_INSTANCE_SIGNATURE
  KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$KWIN_DIR/bin/kwin_wayland" --virtual --socket hemu-kwin \
    --width 1024 --height 768 --no-lockscreen --no-global-shortcuts >"$KWIN_DIR/kwin.log" 2>&1 &
  KWIN_PID=$!
  local i
  for i in $(seq 1 100); do
    kill -0 "$KWIN_PID" 2>/dev/null || break
    [ -S "$KWIN_DIR/run/hemu-kwin" ] && kwin_pixel 0 0 >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! kill -0 "$KWIN_PID" 2>/dev/null || ! kwin_pixel 0 0 >/dev/null 2>&1; then
    tail -n 20 "$KWIN_DIR/kwin.log" >&2 || true
    kwin_skip "kwin_wayland --virtual did not start (log above)"
  fi
  export WAYLAND_DISPLAY=hemu-kwin
}

kwin_session_stop() {
  local status=$?
  if declare -F kwin_before_stop >/dev/null; then kwin_before_stop || true; fi
  [ -n "$KWIN_PID" ] && kill "$KWIN_PID" 2>/dev/null
  wait 2>/dev/null || true
  [ -n "$KWIN_BUS_PID" ] && kill "$KWIN_BUS_PID" 2>/dev/null
  if [ -n "$KWIN_DIR" ] && [ -z "${KEEP_GUI_ARTIFACTS:-}" ]; then
    rm -rf "$KWIN_DIR"
  fi
  return "$status"
}

kwin_script() {
  local file
  file=$(mktemp "$KWIN_DIR/script.XXXXXX.js")
  cat >"$file" <<SCRIPT
function window(name) {
    var all = workspace.clientList();
    for (var i = 0; i < all.length; ++i)
        if (all[i].caption == name) return all[i];
    return null;
}
$1
SCRIPT
  "$KWIN_TOOLS/kwin_shot" script "$file"
}

kwin_window() {
  local name=$1 i
  shift
  "$KWIN_TOOLS/wl_test_window" --app-id "$name" --title "$name" "$@" >>"$KWIN_DIR/windows.log" 2>&1 &
  WINDOW_PID=$!
  for i in $(seq 1 50); do
    kwin_script "if (workspace.activeClient && workspace.activeClient.caption == '$name') print('hemu-active $name');"
    grep -q "hemu-active $name" "$KWIN_DIR/kwin.log" && return 0
    sleep 0.1
  done
  return 1
}

kwin_shot() { "$KWIN_TOOLS/kwin_shot" save "$1"; }
kwin_pixel() { "$KWIN_TOOLS/kwin_shot" pixel "$1" "$2"; }
