# Sourced by the Wayland GUI tests: a headless sway session with Xwayland, a
# pointer, native test windows and sway's window tree, torn down when the
# test exits. Reporting comes from lib/report.sh.
#
# sway_session_start TOOLS_DIR: starts sway (as the unprivileged user
#   hemu-sway, made when missing, when run as root: sway refuses root) with
#   a configuration of its own and a 1024x768 output; then sets
#   WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR, DISPLAY (its Xwayland) and
#   SWAY_DIR, the session's folder. TOOLS_DIR holds wl_virtual_pointer and
#   wl_test_window. Ends the test with exit status 77 (a skip) and the reason
#   when sway or its tools are missing or sway cannot start.
# sway_pointer COMMAND...: one line for the session's virtual pointer
#   ("move X Y", "by DX DY", "click [left|right]", "press", "release",
#   "sleep MS"), returning once sway has it.
# sway_keyboard LAYOUT: a keyboard of that XKB layout on the seat, through
#   wl_virtual_keyboard; returns 1 when that tool was not built.
# sway_key CODE: a press and release of the key with that evdev code on it,
#   returning once sway has them.
# sway_window NAME [wl_test_window options...]: a native window with app id
#   NAME (floating when NAME starts with float-); waits until sway maps it.
#   Its process id in WINDOW_PID.
# sway_tree QUERY...: the window tree through sway_tree.py (see there).
# sway_wait_tree SECONDS EXPECTED QUERY...: waits until the query answers
#   EXPECTED; returns 1 when it never does.
# sway_shot FILE [X,Y WxH]: a screenshot of the output or of one rectangle.
# sway_pixel X Y: "r g b" of one pixel of the output, 0-255.
# A test that has its own things to end defines sway_before_stop; the exit
# trap calls it before the session goes.
set -euo pipefail

SWAY_USER=hemu-sway
SWAY_DIR=
SWAY_PID=
SWAY_POINTER_PID=
SWAY_KEYBOARD_PID=
SWAY_TOOLS=
SWAY_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

sway_skip() {
  echo "SKIP: $*"
  exit 77
}

sway_session_start() {
  SWAY_TOOLS=$(cd "$1" && pwd)
  local tool
  for tool in sway swaymsg grim python3; do
    command -v "$tool" >/dev/null 2>&1 || sway_skip "$tool is not installed: no Wayland session to test in"
  done
  for tool in wl_virtual_pointer wl_test_window; do
    [ -x "$SWAY_TOOLS/$tool" ] || sway_skip "$tool was not built (libwayland-dev and wayland-protocols are missing)"
  done
  if [ "$(id -u)" -eq 0 ] && ! id "$SWAY_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$SWAY_USER" 2>/dev/null ||
      id "$SWAY_USER" >/dev/null 2>&1 || sway_skip "cannot make the user $SWAY_USER that sway runs as"
  fi
  SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/hemu-sway.XXXXXX")
  chmod 755 "$SWAY_DIR"
  # The runtime folder belongs to the compositor's user; root's clients
  # reach its sockets all the same.
  mkdir -m 700 "$SWAY_DIR/run"
  [ "$(id -u)" -eq 0 ] && chown "$SWAY_USER" "$SWAY_DIR/run"
  # Xwayland lets in its own user only: root's test clients are let in by
  # name. The display's name is known once the file holding it is there.
  cat >"$SWAY_DIR/config" <<'EOF'
xwayland force
output HEADLESS-1 resolution 1024x768 position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id="^float-"] floating enable
exec sh -c 'xhost +si:localuser:root >/dev/null; echo "$DISPLAY" >"$XDG_RUNTIME_DIR/display.tmp" && mv "$XDG_RUNTIME_DIR/display.tmp" "$XDG_RUNTIME_DIR/display"'
EOF
  chmod 644 "$SWAY_DIR/config"
  trap sway_session_stop EXIT
  trap 'exit 143' TERM INT
  # runuser passes our signals on to sway.
  local as_user=()
  [ "$(id -u)" -eq 0 ] && as_user=(runuser -u "$SWAY_USER" --)
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR/run" XDG_RUNTIME_DIR="$SWAY_DIR/run" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$SWAY_DIR/config" >"$SWAY_DIR/sway.log" 2>&1 &
  SWAY_PID=$!
  local i socket=
  for i in $(seq 1 100); do
    kill -0 "$SWAY_PID" 2>/dev/null || break
    socket=$(find "$SWAY_DIR/run" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$socket" ] && [ -s "$SWAY_DIR/run/display" ] && break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ ! -s "$SWAY_DIR/run/display" ]; then
    tail -n 20 "$SWAY_DIR/sway.log" >&2 || true
    sway_skip "headless sway did not start (log above)"
  fi
  # Root's clients get a runtime folder of their own: the program trusts no
  # folder of another user's for its instance lock and would fall back to
  # /tmp/hemu-0, which every bed on the machine shares. The compositor's
  # socket is then named by its whole path.
  mkdir -m 700 "$SWAY_DIR/client-run"
  export XDG_RUNTIME_DIR=$SWAY_DIR/client-run SWAYSOCK=$socket
  WAYLAND_DISPLAY=$(find "$SWAY_DIR/run" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
  DISPLAY=$(cat "$SWAY_DIR/run/display")
  export WAYLAND_DISPLAY DISPLAY
  # Xwayland is up once an X client gets an answer.
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  mkfifo "$SWAY_DIR/pointer.in"
  "$SWAY_TOOLS/wl_virtual_pointer" <"$SWAY_DIR/pointer.in" >"$SWAY_DIR/pointer.out" 2>&1 &
  SWAY_POINTER_PID=$!
  exec {SWAY_POINTER_FD}>"$SWAY_DIR/pointer.in"
  # The headless seat has a pointer once the virtual one is made.
  for i in $(seq 1 50); do
    swaymsg -t get_seats 2>/dev/null | grep -q '"capabilities": [1-9]' && break
    sleep 0.1
  done
}

sway_session_stop() {
  local status=$?
  if declare -F sway_before_stop >/dev/null; then sway_before_stop || true; fi
  [ -n "${SWAY_POINTER_FD:-}" ] && exec {SWAY_POINTER_FD}>&- 2>/dev/null
  [ -n "$SWAY_POINTER_PID" ] && kill "$SWAY_POINTER_PID" 2>/dev/null
  [ -n "${SWAY_KEYBOARD_FD:-}" ] && exec {SWAY_KEYBOARD_FD}>&- 2>/dev/null
  [ -n "$SWAY_KEYBOARD_PID" ] && kill "$SWAY_KEYBOARD_PID" 2>/dev/null
  [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null
  wait 2>/dev/null || true
  if [ -n "$SWAY_DIR" ] && [ -z "${KEEP_GUI_ARTIFACTS:-}" ]; then
    rm -rf "$SWAY_DIR"
  fi
  return "$status"
}

sway_pointer() {
  local before after i
  before=$(wc -l <"$SWAY_DIR/pointer.out")
  echo "$*" >&"$SWAY_POINTER_FD"
  for i in $(seq 1 100); do
    after=$(wc -l <"$SWAY_DIR/pointer.out")
    [ "$after" -gt "$before" ] && break
    sleep 0.02
  done
  tail -n 1 "$SWAY_DIR/pointer.out" | grep -qx ok
}

sway_keyboard() {
  [ -x "$SWAY_TOOLS/wl_virtual_keyboard" ] || return 1
  mkfifo "$SWAY_DIR/keyboard.in"
  "$SWAY_TOOLS/wl_virtual_keyboard" --layout "$1" <"$SWAY_DIR/keyboard.in" >"$SWAY_DIR/keyboard.out" 2>&1 &
  SWAY_KEYBOARD_PID=$!
  exec {SWAY_KEYBOARD_FD}>"$SWAY_DIR/keyboard.in"
}

sway_key() {
  local before after i
  before=$(wc -l <"$SWAY_DIR/keyboard.out")
  echo "tap $1" >&"$SWAY_KEYBOARD_FD"
  for i in $(seq 1 100); do
    after=$(wc -l <"$SWAY_DIR/keyboard.out")
    [ "$after" -gt "$before" ] && break
    sleep 0.02
  done
  tail -n 1 "$SWAY_DIR/keyboard.out" | grep -qx ok
}

sway_window() {
  local name=$1
  shift
  "$SWAY_TOOLS/wl_test_window" --app-id "$name" --title "$name" "$@" >>"$SWAY_DIR/windows.log" 2>&1 &
  WINDOW_PID=$!
  sway_wait_tree 5 yes mapped "$name"
}

sway_tree() {
  swaymsg -r -t get_tree | python3 "$SWAY_LIB_DIR/sway_tree.py" "$@"
}

sway_wait_tree() {
  local seconds=$1 expected=$2 i
  shift 2
  for i in $(seq 1 $((seconds * 10))); do
    [ "$(sway_tree "$@" 2>/dev/null)" = "$expected" ] && return 0
    sleep 0.1
  done
  return 1
}

sway_shot() {
  if [ $# -ge 2 ]; then
    grim -g "$2" "$1"
  else
    grim "$1"
  fi
}

# grim's PPM of one pixel: the header, then three bytes.
sway_pixel() {
  grim -t ppm -g "$1,$2 1x1" - | tail -c 3 | od -An -tu1 | awk '{print $1, $2, $3}'
}
