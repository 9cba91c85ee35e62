#!/usr/bin/env bash
# Chase mode on two monitors: two RandR monitors side by side on one wide
# virtual screen, and a maximised window on each takes the strip to the top
# right of that monitor's work area, not of the whole screen's.
# Usage: bash linux_monitors_test.sh path/to/hemu path/to/test_window path/to/hemu_monitors
HEMU=${1:?usage: linux_monitors_test.sh path/to/hemu path/to/test_window path/to/hemu_monitors}
TW=${2:?usage: linux_monitors_test.sh path/to/hemu path/to/test_window path/to/hemu_monitors}
MONITORS_TOOL=${3:?usage: linux_monitors_test.sh path/to/hemu path/to/test_window path/to/hemu_monitors}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
FAIL_SCREENSHOTS=1
XSESSION_SCREEN=2048x768 xsession_start

MON_PID=
# The windows stay open together: a window opened after another has closed
# may get the same id.
trap 'prog_cleanup; stop_windows; [ -z "$MON_PID" ] || kill "$MON_PID" 2>/dev/null; xsession_stop' EXIT
prog_init linux "$HEMU"

step "two monitors of 1024 x 768 side by side"
"$MONITORS_TOOL" left 0 0 1024 768 out right 1024 0 1024 768 >"$XSESSION_DIR/monitors.log" 2>&1 &
MON_PID=$!
for i in $(seq 1 30); do grep -q ready "$XSESSION_DIR/monitors.log" && break; sleep 0.1; done
# The window manager reads the monitors when it starts.
openbox --restart
sleep 1
LISTED=$(xrandr --listmonitors 2>/dev/null | sed -n 's/^ *[0-9]*: *[+*]*\([a-z]*\) .*/\1/p' | tr '\n' ' ')
[ "$LISTED" = "left right " ] && ok "RandR lists the monitors: $LISTED" || fail "RandR lists '$LISTED'"

prog_case chase '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500'
xdotool mousemove 1000 700
if start_strip 5; then
  # "what X Y right-edge": a window on each monitor, maximised.
  for c in "left 200 150 1024" "right 1300 150 2048"; do
    read -r what x y edge <<<"$c"
    out="$XSESSION_DIR/window-$what"
    "$TW" window "$x" "$y" 400 300 "Test $what" >"$out" &
    WIN_PIDS+=($!)
    TWIN=
    for i in $(seq 1 50); do TWIN=$(head -n 1 "$out"); [ -n "$TWIN" ] && break; sleep 0.05; done
    [ -n "$TWIN" ] || { fail "no test window on the $what monitor"; continue; }
    wait_active "$TWIN"
    sleep 0.3
    "$TW" maximize "$TWIN"
    start=$(now_ms)
    while :; do
      read -r fl _ fr _ cap <<<"$("$TW" frame "$TWIN")"
      # The top right of the monitor's work area: 4 captions and 1400
      # twips left of its right edge.
      want="$(awk -v r="$edge" -v cap="$cap" 'BEGIN {printf "%d 0\n", int((15 * r - (15 * 4 * cap + 1400)) / 15 + 0.5)}')"
      seen=$(position_of "$STRIP")
      [ "$seen" = "$want" ] && break
      [ $(($(now_ms) - start)) -ge 3000 ] && break
      sleep 0.05
    done
    if [ "$seen" = "$want" ]; then
      ok "maximised on the $what monitor (frame $fl..$fr): strip at ($seen)"
    else
      fail "maximised on the $what monitor (frame $fl..$fr, caption $cap): strip at ($seen), expected ($want)"
    fi
  done
  stop_windows
fi
prog_stop

report_summary "Linux two-monitor test"
