#!/usr/bin/env bash
# The strip on KWin's virtual Wayland session: at its stored place on the
# top layer above a native window, chase of the active window through the
# script the program loads into KWin (normal, moved, maximised), parking
# while the session is idle, and the save at the end. KWin has no input
# devices here, so the pointer's steps (hover, the menu, a drag, End by a
# double-click) are left to the sway test.
#   kwin_strip_test.sh TOOLS_DIR HEMU [SHOTS_DIR]
source "$(dirname "$0")/lib/report.sh"
source "$(dirname "$0")/lib/settings.sh"
source "$(dirname "$0")/kwin_session.sh"

hemu=$2
shots=${3:-}
kwin_session_start "$1"
INI=$KWIN_DIR/Hemu.ini
# The strip at (300, 100): 92 x 17 at 96 dpi.
write_ini "$INI" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
x=300 y=100
under="255 0 0"

shot() { [ -n "$shots" ] && kwin_shot "$shots/$1.png"; return 0; }
# until SECONDS COMMAND...: polls until the command succeeds.
until_true() {
  local seconds=$1 i
  shift
  for i in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# The strip is drawn at (X, Y): its corner pixel is its own, the ones left of
# and above it the window's under it.
strip_at() {
  [ "$(kwin_pixel "$1" "$2")" != "$under" ] && [ "$(kwin_pixel $(($1 - 1)) "$2")" = "$under" ] &&
    [ "$(kwin_pixel "$1" $(($2 - 1)))" = "$under" ]
}
strip_gone() { [ "$(kwin_pixel $((x + 20)) $((y + 8)))" = "$under" ]; }
strip_shown() { [ "$(kwin_pixel $((x + 20)) $((y + 8)))" != "$under" ]; }
# stop_hemu NAME: SIGTERM, as the session's end sends; it saves and ends.
stop_hemu() {
  kill -TERM "$hemu_pid"
  local status=0
  wait "$hemu_pid" || status=$?
  hemu_pid=
  [ "$status" -eq 0 ] && ok "$1: SIGTERM ends it with status 0" || fail "$1: SIGTERM: status $status"
}
# The program's script is loaded into KWin while it runs, and only then.
# hemu_script_loaded PID: the script of the program with that process id.
hemu_script_loaded() { "$KWIN_TOOLS/kwin_shot" loaded "hemu-active-window-$1" 2>/dev/null; }
# hemu_script_unloaded PID: KWin says it holds no such script any more.
hemu_script_unloaded() {
  local status=0
  "$KWIN_TOOLS/kwin_shot" loaded "hemu-active-window-$1" 2>/dev/null || status=$?
  [ "$status" -eq 2 ]
}

kwin_before_stop() { [ -n "${hemu_pid:-}" ] && kill "$hemu_pid" 2>/dev/null; }

step "place, on the top layer above the active native window"
kwin_window red --colour ff0000 --size 400x300 || fail "the red window never became active"
red_pid=$WINDOW_PID
kwin_script "window('red').frameGeometry = {x: 200, y: 50, width: 400, height: 300};"
HEMU_IDLE_SECONDS=600 "$hemu" --desktop=wayland --settings "$INI" >"$KWIN_DIR/hemu.log" 2>&1 &
hemu_pid=$!
if until_true 5 strip_at $x $y; then ok "the strip stands at $x,$y over the active window"; else fail "no strip at $x,$y: $(kwin_pixel $x $y)"; fi
kwin_script "print('hemu-still-active ' + (workspace.activeClient ? workspace.activeClient.caption : 'none'));"
grep -q "hemu-still-active red" "$KWIN_DIR/kwin.log" && ok "the red window keeps the focus" || fail "the red window lost the focus"
shot kwin-strip-above-native
skip "hover, the menu, a drag and End by a double-click: KWin's virtual session has no input devices"
stop_hemu "place"
expect_ini "the place kept" "Coord|cd-x| 4500" "Coord|cd-y| 1500"

step "chase through KWin's script: a normal window, its move, then maximised"
write_ini "$INI" '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500'
kwin_window green --colour 00ff00 --size 300x200 || fail "the green window never became active"
green_pid=$WINDOW_PID
kwin_script "window('green').frameGeometry = {x: 400, y: 300, width: 300, height: 200};"
under="0 255 0"
"$hemu" --desktop=wayland --settings "$INI" >"$KWIN_DIR/hemu.log" 2>&1 &
hemu_pid=$!
# Its right end, less three caption heights and 95 pixels; 5 below its top.
if until_true 5 strip_at 548 305; then ok "on the normal window at 548,305"; else fail "not on the normal window: $(kwin_pixel 548 305)"; fi
until_true 2 hemu_script_loaded "$hemu_pid" && ok "the program's script is loaded into KWin" || fail "no script of the program in KWin"
kwin_script "window('green').frameGeometry = {x: 300, y: 400, width: 300, height: 200};"
if until_true 5 strip_at 448 405; then ok "follows its move to 448,405"; else fail "did not follow the move"; fi
shot kwin-chase-normal
kwin_script "window('green').setMaximize(true, true);"
# Maximised, it fills the screen: the strip at the top, four caption heights
# and 1400 twips from the right.
maximised_strip() { [ "$(kwin_pixel 860 3)" != "$under" ] && [ "$(kwin_pixel 853 3)" = "$under" ]; }
if until_true 5 maximised_strip; then ok "at the top right of the maximised window"; else fail "not on the maximised window: $(kwin_pixel 860 3)"; fi
shot kwin-chase-maximised
kwin_script "window('green').setMaximize(false, false);"
if until_true 5 strip_at 448 405; then ok "back on the restored window at 448,405"; else fail "not on the restored window"; fi
# The chased window goes away: KWin makes the red one active, and the strip
# follows it.
kill "$green_pid"
wait "$green_pid" 2>/dev/null || true
under="255 0 0"
if until_true 5 strip_at 448 55; then ok "on the red window at 448,55 once KWin makes it active"; else fail "did not follow to the red window"; fi
# The last window goes: no window is active, and the strip stays where it is.
kill "$red_pid"
wait "$red_pid" 2>/dev/null || true
under="0 0 0"
sleep 0.5
if strip_at 448 55 && kill -0 "$hemu_pid" 2>/dev/null; then
  ok "stays at 448,55 with no window active"
else
  fail "moved or ended with no window active: $(kwin_pixel 448 55)"
fi
chase_pid=$hemu_pid
stop_hemu "chase"
expect_ini "chase kept" "TimeInterval|Time1|100" "Coord|cd-x| 6720" "Coord|cd-y| 825"
# The save at the end writes every key, in its order.
keys=$(ini_entries "$INI" | sed 's/=.*//' | tr '\n' ' ')
full="TimeInterval/Time1 TimeInterval/Time2 Coord/cd-x Coord/cd-y Coord/xx Coord/yy Check/InterFace \
Check/InterFaceName Check/TaskDisp Check/SoeAve Check/bps Check/FullScreenHide ComRange/sendVol ComRange/receVol \
ComRange/sendMax ComRange/receMax Color/base Color/send Color/rece Color/cpu Color/text Color/mem "
[ "$keys" = "$full" ] && ok "the save at the end writes every key in order" || fail "the save wrote: $keys"
if until_true 2 hemu_script_unloaded "$chase_pid"; then ok "the script is unloaded at the end"; else fail "the script stayed loaded in KWin"; fi

step "a script that KWin will not load: the strip stays, and chase mode is kept"
write_ini "$INI" '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500'
kwin_window blue --colour 0000ff --size 400x300 || fail "the blue window never became active"
blue_pid=$WINDOW_PID
kwin_script "window('blue').frameGeometry = {x: 200, y: 50, width: 400, height: 300};"
under="0 0 255"
# KWin holds a script by the name the program's would have (its process
# id's), so it loads no second one.
echo "print('hemu-decoy');" >"$KWIN_DIR/decoy.js"
bash -c '"$1" hold "$2" "hemu-active-window-$$" && exec "$3" --desktop=wayland --settings "$4"' _ \
  "$KWIN_TOOLS/kwin_shot" "$KWIN_DIR/decoy.js" "$hemu" "$INI" >"$KWIN_DIR/hemu.log" 2>&1 &
hemu_pid=$!
if until_true 5 strip_at $x $y && sleep 0.5 && strip_at $x $y; then
  ok "the strip stays at its place $x,$y"
else
  fail "the strip is not at its place: $(kwin_pixel $x $y)"
fi
shot kwin-no-script
failed_pid=$hemu_pid
stop_hemu "no script"
expect_ini "chase kept" "TimeInterval|Time1|100"
# What it did not load is not its to unload.
hemu_script_loaded "$failed_pid" && ok "KWin's other script stays loaded" || fail "the program unloaded a script not its own"
kill "$blue_pid"
wait "$blue_pid" 2>/dev/null || true

step "parked while the session is idle"
under="0 0 0"
write_ini "$INI" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
HEMU_IDLE_SECONDS=2 "$hemu" --desktop=wayland --settings "$INI" >"$KWIN_DIR/hemu.log" 2>&1 &
hemu_pid=$!
until_true 3 strip_at $x $y || fail "the strip did not come up for the idle run"
if until_true 6 strip_gone; then ok "gone once the session has been idle for 2 s"; else fail "still there when idle"; fi
skip "back with the first input: KWin's virtual session has no input devices"
stop_hemu "parked"
expect_ini "parking leaves the place alone" "Coord|cd-x| 4500" "Coord|cd-y| 1500"
report_summary kwin_strip
