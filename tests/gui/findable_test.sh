#!/usr/bin/env bash
# The strip can always be found: a place saved off every screen starts in
# full view; a screen change that leaves the strip out of sight brings it
# back, and its new place is kept; a second start brings the running strip
# back into view and leaves with status 0.
#
# Usage: findable_test.sh linux path/to/hemu [path/to/hemu_monitors]
#        findable_test.sh win32 path/to/hemu.exe path/to/test_window_win32.exe
# The monitors tool sets RandR monitors on the virtual screen; without it
# the screen-change case is skipped. Wine reads monitors from the outputs,
# not from RandR's monitor list, so the Windows program has no such case.
# Wine's move loop keeps a dragged window in view, so the Windows program's
# strip is put nearly out of sight by another program (the test window tool)
# instead of by a drag.
set -euo pipefail
KIND=${1:-}
case "$KIND" in
  linux | win32) ;;
  *) echo "usage: $0 linux path/to/hemu [monitors tool] | win32 path/to/hemu.exe" >&2; exit 2 ;;
esac
EXE=$(readlink -f "${2:?usage: $0 $KIND path/to/program}")
[ -f "$EXE" ] || { echo "FAIL: no program at $EXE" >&2; exit 1; }
if [ "$KIND" = linux ]; then MONITORS_TOOL=${3:-}; else MOVER=$(readlink -f "${3:?usage: $0 win32 path/to/hemu.exe path/to/test_window_win32.exe}"); fi
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"

MON_PID=
xsession_start
cleanup() {
  if [ -n "$MON_PID" ]; then kill "$MON_PID" 2>/dev/null || true; wait "$MON_PID" 2>/dev/null || true; fi
  prog_cleanup
  xsession_stop
}
trap cleanup EXIT
trap 'exit 1' TERM INT
prog_init "$KIND" "$EXE" own
layout_load "$(layout_tool_beside "$EXE")"
if [ "$PROGRAM" = linux ]; then START_LIMIT=5; else START_LIMIT=15; fi

# wait_strip_at "x y w h" what [seconds]: polls until the strip stands there
# (3 s unless given), then reports.
wait_strip_at() {
  local i got
  for i in $(seq 1 $((${3:-3} * 10))); do
    got=$(geometry_of "$STRIP")
    [ "$got" = "$1" ] && break
    sleep 0.1
  done
  if [ "$got" = "$1" ]; then ok "$2: strip at/size (x y w h) $got"; else fail "$2: strip at/size (x y w h) '$got', expected '$1'"; fi
}
# The Linux program saves its place when it is asked to end; the Windows
# one is ended with its Wine server, which saves nothing.
expect_saved_place() {
  [ "$PROGRAM" = linux ] || return 0
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=
  expect_ini "$1" "Coord|cd-x|$(blank_signed "$2")" "Coord|cd-y|$(blank_signed "$3")"
}

# The virtual screen is 1024 x 768 pixels, 15 twips each.
FAR_CASES=(
  # what|cd-x|cd-y|x y where it shows
  "far to the right|50000|1500|932 100"
  "beyond any screen, down and left|-99999999|99999999|0 751"
  "one pixel row left above the top|4500|-240|300 0"
)
for c in "${FAR_CASES[@]}"; do
  IFS='|' read -r what cx cy want <<<"$c"
  step "saved place off every screen: $what ($cx, $cy)"
  prog_case far '[TimeInterval]' 'Time1=0' '[Coord]' "cd-x=$cx" "cd-y=$cy"
  if start_strip "$START_LIMIT"; then
    wait_strip_at "$want 92 17" "$what"
    read -r wx wy <<<"$want"
    expect_saved_place "$what, saved on ending" $((wx * 15)) $((wy * 15))
  fi
  prog_stop
done

step "a second start brings the running strip back into view"
prog_case again '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x= 4500' 'cd-y= 1500'
if start_strip "$START_LIMIT"; then
  wait_strip_at "300 100 92 17" "before"
  # Nearly out of sight: fewer rows show than the grip's 15 (the window
  # manager keeps a few on the screen).
  if [ "$PROGRAM" = linux ]; then
    read -r gx gy <<<"$(point_in strip.grip 300 100)"
    xdotool mousemove "$gx" "$gy"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    for i in $(seq 1 10); do
      xdotool mousemove "$gx" $((gy + 700 * i / 10))
      sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
    xdotool mousemove 500 300
    sleep 0.5
    # The pointer stops at the screen's last row, and openbox's edge
    # resistance may hold the strip at the edge short of it: the rest of the
    # way as another program would move it, which the strip, following its
    # own drag still, takes as its place.
    read -r _ ay _ _ <<<"$(geometry_of "$STRIP")"
    if [ "${ay:-0}" -le $((768 - 15)) ]; then
      xdotool windowmove "$STRIP" 300 759
      sleep 0.5
    fi
  else
    (cd "$CASE_DIR" && wine "$MOVER" move-hemu 300 764 >/dev/null 2>&1) || true
    sleep 0.5
  fi
  read -r _ ay _ _ <<<"$(geometry_of "$STRIP")"
  if [ "${ay:-0}" -gt $((768 - 15)) ]; then ok "at y $ay: less than the grip shows"; else fail "the strip stands at y ${ay:-none}, not nearly out of sight"; fi
  STATUS=0
  prog_again "$XSESSION_DIR/again.log" || STATUS=$?
  if [ "$STATUS" = 0 ]; then ok "the second copy exited with status 0"; else fail "the second copy exited with status $STATUS"; fi
  if [ -s "$XSESSION_DIR/again.log" ]; then fail "the second copy printed: $(cat "$XSESSION_DIR/again.log")"; else ok "the second copy printed nothing"; fi
  wait_strip_at "300 751 92 17" "after the second start: in full view at the screen's edge"
  case "$(wm_state "$STRIP")" in *_NET_WM_STATE_ABOVE*) ok "still top-most" ;; *) fail "not top-most after the second start" ;; esac
  STRIPS=$(windows_titled '^Hemu$' | tr '\n' ' ')
  if [ "$STRIPS" = "$STRIP " ]; then ok "still the one strip"; else fail "strips after the second start: $STRIPS"; fi
  if prog_running; then ok "the first copy runs on"; else fail "the first copy ended"; fi
fi
prog_stop

# Last: the window manager does not hear of the monitor's return, and keeps
# windows within the half it was told of.
if [ "$PROGRAM" = linux ] && [ -n "$MONITORS_TOOL" ]; then
  step "a screen change that leaves the strip out of sight"
  prog_case change '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x= 10500' 'cd-y= 1500'
  if start_strip "$START_LIMIT"; then
    wait_strip_at "700 100 92 17" "before the change"
    # The screen's output shrinks to its left half.
    "$MONITORS_TOOL" half 0 0 512 768 out >"$XSESSION_DIR/monitors.log" 2>&1 &
    MON_PID=$!
    for i in $(seq 1 30); do grep -q ready "$XSESSION_DIR/monitors.log" && break; sleep 0.1; done
    wait_strip_at "420 100 92 17" "the monitor shrank to 512 px: to its right edge" 2
    # The monitor comes back whole: the strip stays where it was brought.
    kill "$MON_PID" 2>/dev/null || true
    wait "$MON_PID" 2>/dev/null || true
    MON_PID=
    sleep 1
    wait_strip_at "420 100 92 17" "the monitor whole again: the place is kept"
    expect_saved_place "after the change" 6300 1500
  fi
  prog_stop
fi

report_summary "$PROGRAM findable strip test"
