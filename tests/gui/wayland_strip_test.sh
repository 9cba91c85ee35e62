#!/usr/bin/env bash
# The strip on the Wayland desktop (headless sway): at its stored place above
# a focused floating window, out of the pointer's way and back (also after a
# jump of the pointer), a press passed over while it is out of the way, the
# menu and a command from it, the options dialog's Cancel and OK, a drag by
# the grip, End by a double-click with the place saved, chase through sway's
# IPC, parking on idle, and without the IPC the greyed chase entry's tooltip.
#   wayland_strip_test.sh TOOLS_DIR HEMU [SHOTS_DIR]
source "$(dirname "$0")/lib/report.sh"
source "$(dirname "$0")/lib/settings.sh"
source "$(dirname "$0")/lib/controls.sh"
source "$(dirname "$0")/swaysession.sh"

hemu=$2
shots=${3:-}
sway_session_start "$1"
INI=$SWAY_DIR/Hemu.ini
XSESSION_DIR=$SWAY_DIR
layout_load "$(layout_tool_beside "$hemu")" || fail "no control places from the layout tool"
# The dialogs' controls where the program lays them out for the desktop's font.
PLACES_FILE=$SWAY_DIR/places.txt
export HEMU_CONTROL_PLACES=$PLACES_FILE
# The strip at (300, 100): 92 x 17 at 96 dpi, its grip at the right end.
write_ini "$INI" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
x=300 y=100
red="255 0 0"

shot() { [ -n "$shots" ] && sway_shot "$shots/$1.png"; return 0; }
# until SECONDS COMMAND...: polls until the command succeeds.
until_true() {
  local seconds=$1 i
  shift
  for i in $(seq 1 $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
# The strip is drawn at (X, Y): its corner pixel is its own, the ones left of
# and above it the window's under it.
strip_at() {
  [ "$(sway_pixel "$1" "$2")" != "$red" ] && [ "$(sway_pixel $(($1 - 1)) "$2")" = "$red" ] &&
    [ "$(sway_pixel "$1" $(($2 - 1)))" = "$red" ]
}
strip_gone() { [ "$(sway_pixel $((x + 20)) $((y + 8)))" = "$red" ]; }
strip_shown() { [ "$(sway_pixel $((x + 20)) $((y + 8)))" != "$red" ]; }

sway_before_stop() { [ -n "${hemu_pid:-}" ] && kill "$hemu_pid" 2>/dev/null; }

step "place, above a focused floating native window"
sway_window float-red --colour ff0000 --size 400x300 || fail "the red window never showed"
swaymsg '[app_id="float-red"] move position 200 50, focus' >/dev/null
sway_wait_tree 3 "200 50 400 300" frame float-red || fail "red window at $(sway_tree frame float-red)"
sway_pointer move 900 700
HEMU_IDLE_SECONDS=600 "$hemu" --desktop=wayland --settings "$INI" >"$SWAY_DIR/hemu.log" 2>&1 &
hemu_pid=$!
# A first start on a fresh machine builds the font caches first.
if until_true 15 strip_at $x $y; then ok "the strip stands at $x,$y over the focused floating window"; else fail "no strip at $x,$y: $(sway_pixel $x $y)"; fi
[ "$(sway_tree focused)" = float-red ] && ok "the red window keeps the focus" || fail "focused: $(sway_tree focused)"
[ "$(sway_tree mapped hemu)" = no ] && ok "the strip is no window of sway's tree" || fail "the strip is a window in the tree"
# The picture shows readings rather than the start-up captions: the first
# sample is drawn a sampling interval (1 s) after the start.
[ -n "$shots" ] && sleep 1.5
shot wayland-strip-above-floating

step "out of the pointer's way and back"
sway_pointer move $((x + 30)) $((y + 8))
if until_true 3 strip_gone; then ok "gone with the pointer on it"; else fail "still drawn with the pointer on it"; fi
shot wayland-strip-hidden
# Resting inside, it stays out of the way past the watchdog's first spell.
sleep 1.2
strip_gone && ok "still out of the way with the pointer resting on it" || fail "back under a resting pointer"
# A press there is meant for what is under it: no menu, no drag.
sway_pointer click right
sleep 0.3
strip_gone && ok "a press on it is passed over" || fail "a press on the hidden strip brought something up"
# Out through the ring below it, one pixel at a time.
for i in $(seq 1 14); do sway_pointer by 0 1; done
if until_true 3 strip_shown; then ok "back once the pointer has left below"; else fail "not back after the pointer left"; fi
shot wayland-strip-back

step "back after a jump of the pointer"
sway_pointer move $((x + 30)) $((y + 8))
until_true 3 strip_gone || fail "not gone with the pointer on it again"
sway_pointer move 900 700
started=$(date +%s%N)
if until_true 5 strip_shown; then
  ok "back $((($(date +%s%N) - started) / 1000000)) ms after the pointer jumped away"
else
  fail "still out of the way after the pointer jumped away"
fi
shot wayland-strip-back-after-jump

step "the menu and a command from it"
grip_x=$((x + 87)) grip_y=$((y + 8))
sway_pointer move $grip_x $grip_y
sway_pointer click right
menu_shown() { [ "$(sway_pixel $((grip_x + 40)) $((grip_y + 12)))" != "$red" ]; }
if until_true 3 menu_shown; then ok "a right press on the grip opens the menu"; else fail "no menu by the grip"; fi
shot wayland-menu
# A press elsewhere (on the red window, left of the menu) closes it without
# a choice.
sway_pointer move 250 300
sway_pointer click left
if until_true 3 eval '! menu_shown'; then ok "a press elsewhere closes it"; else fail "the menu stayed open"; fi
# The strip had the keyboard for the menu's keys only while it was open.
if sway_wait_tree 3 float-red focused; then ok "the red window has the keyboard back"; else fail "focused: $(sway_tree focused)"; fi

step "the options dialog: Cancel changes nothing, OK applies and saves"
# Qt's colour dialog: a basic colour's swatch and its OK button, from its
# corner (the same as under X11).
colour_swatch="25 114" colour_ok="392 381"
# The grip shows the strip's base colour; the pointer is kept off it.
base_colour() { sway_pixel $((x + 86)) $((y + 4)); }
# Opens the dialog through the menu's first entry, Option; sets DX DY, its
# corner.
open_options() {
  sway_pointer move $grip_x $grip_y
  sway_pointer click right
  until_true 3 menu_shown || { fail "no menu for Option"; return 1; }
  sway_pointer move $((grip_x + 40)) $((grip_y + 12))
  sway_pointer click left
  sway_wait_tree 5 yes mapped title=Option || { fail "no options dialog: $(sway_tree names | tr '\n' ' ')"; return 1; }
  read -r DX DY _ _ <<<"$(sway_tree frame title=Option)"
  # Its controls are drawn just after the map.
  sleep 0.5
}
dlg_click() {
  local px py
  read -r px py <<<"$(point_in "$1" "$DX" "$DY" "${2:-centre}")"
  sway_pointer move "$px" "$py"
  sway_pointer click left
  sleep 0.3
}
# Kbps, the send scale one step up and a basic colour for the base.
change_options() {
  dlg_click options.kbps indicator
  dlg_click options.send_scale up
  dlg_click options.base_colour
  sway_wait_tree 5 yes mapped "title=Select Color" || { fail "no colour dialog from the base colour box"; return 1; }
  local cx cy ox oy
  read -r cx cy _ _ <<<"$(sway_tree frame "title=Select Color")"
  sleep 0.5
  read -r ox oy <<<"$colour_swatch"
  picked=$(sway_pixel $((cx + ox)) $((cy + oy)))
  sway_pointer move $((cx + ox)) $((cy + oy))
  sway_pointer click left
  sleep 0.3
  read -r ox oy <<<"$colour_ok"
  sway_pointer move $((cx + ox)) $((cy + oy))
  sway_pointer click left
  sway_wait_tree 5 no mapped "title=Select Color" || fail "the colour dialog stayed open after its OK"
}
# close_options OK|Cancel
close_options() {
  if [ "$1" = OK ]; then dlg_click options.ok; else dlg_click options.cancel; fi
  sway_wait_tree 5 no mapped title=Option || { fail "$1 left the options dialog open"; return 1; }
  sway_pointer move 900 700
}
first_base=$(base_colour)
cp "$INI" "$SWAY_DIR/before-cancel.ini"
if open_options; then
  ok "Option opens the options dialog"
  change_options
  close_options Cancel && ok "Cancel closes it"
  # A repaint or two later the strip still has its colour.
  sleep 1.2
  [ "$(base_colour)" = "$first_base" ] && ok "Cancel: the strip keeps its base colour $first_base" ||
    fail "Cancel: the strip's base is $(base_colour), was $first_base"
  cmp -s "$INI" "$SWAY_DIR/before-cancel.ini" && ok "Cancel: Hemu.ini is untouched" ||
    fail "Cancel: Hemu.ini changed: $(tr -d '\r' <"$INI" | tr '\n' ' ')"
fi
if open_options; then
  change_options
  close_options OK && ok "OK closes it"
  if [ -n "${picked:-}" ] && [ "$picked" != "$first_base" ]; then
    if until_true 3 eval '[ "$(base_colour)" = "$picked" ]'; then ok "OK: the strip's base is the picked $picked"; else fail "OK: the strip's base is $(base_colour), not the picked $picked"; fi
    read -r r g b <<<"$picked"
    expect_ini "OK" "Check|bps| 8" "ComRange|sendVol| 20" "Color|base| $((b * 65536 + g * 256 + r))"
  else
    fail "the colour picked (${picked:-none}) is no change from $first_base"
  fi
fi

step "drag by the grip, then End with a double-click"
sway_pointer move $grip_x $grip_y
sway_pointer press left
for i in $(seq 1 10); do sway_pointer by 5 5; done
sway_pointer release left
x=$((x + 50)) y=$((y + 50))
# Over the red window still, so the corner shows against it.
if until_true 3 strip_at $x $y; then ok "dragged to $x,$y"; else fail "not at $x,$y after the drag"; fi
sway_pointer move $((x + 87)) $((y + 8))
sway_pointer click left
sway_pointer click left
for i in $(seq 1 50); do kill -0 "$hemu_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$hemu_pid" 2>/dev/null; then
  fail "still running after the double-click"
else
  status=0
  wait "$hemu_pid" || status=$?
  hemu_pid=
  [ "$status" -eq 0 ] && ok "ended with status 0" || fail "ended with status $status: $(cat "$SWAY_DIR/hemu.log")"
fi
expect_ini "End" "Coord|cd-x| $((x * 15))" "Coord|cd-y| $((y * 15))"
kill "$WINDOW_PID" 2>/dev/null || true

step "chase through sway's IPC: a floating window, then the same window tiled"
write_ini "$INI" '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500'
sway_window float-green --colour 00ff00 --size 300x200 || fail "the green window never showed"
swaymsg '[app_id="float-green"] move position 400 300, focus' >/dev/null
sway_wait_tree 3 "400 300 300 200" frame float-green || fail "green window at $(sway_tree frame float-green)"
red="0 255 0"
"$hemu" --desktop=wayland --settings "$INI" >"$SWAY_DIR/hemu.log" 2>&1 &
hemu_pid=$!
# Its title bar's right end, less three caption heights and 95 pixels; 5
# below its top.
if until_true 5 strip_at 548 305; then ok "on the floating window at 548,305"; else fail "not on the floating window"; fi
swaymsg '[app_id="float-green"] move position 300 400' >/dev/null
if until_true 5 strip_at 448 405; then ok "follows its move to 448,405"; else fail "did not follow the move"; fi
swaymsg '[app_id="float-green"] floating disable' >/dev/null
# Tiled, it fills the output as a maximised window would: the strip at the
# top, four caption heights and 1400 twips from the right.
tiled_strip() { [ "$(sway_pixel 860 3)" != "$red" ] && [ "$(sway_pixel 853 3)" = "$red" ]; }
if until_true 5 tiled_strip; then ok "at the top right of the tiled window"; else fail "not on the tiled window: $(sway_pixel 860 3)"; fi
kill -TERM "$hemu_pid"
status=0
wait "$hemu_pid" || status=$?
hemu_pid=
[ "$status" -eq 0 ] && ok "SIGTERM ends it with status 0" || fail "SIGTERM: status $status"
expect_ini "chase kept" "TimeInterval|Time1|100"

step "parked while the session is idle"
write_ini "$INI" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
x=300 y=100
swaymsg '[app_id="float-green"] floating enable, move position 200 50, resize set 400 300' >/dev/null
HEMU_IDLE_SECONDS=2 "$hemu" --desktop=wayland --settings "$INI" >"$SWAY_DIR/hemu.log" 2>&1 &
hemu_pid=$!
until_true 5 strip_at $x $y || fail "the strip did not come up for the idle run"
if until_true 6 strip_gone; then ok "gone once the session has been idle for 2 s"; else fail "still there when idle"; fi
sway_pointer by 5 5
if until_true 3 strip_shown; then ok "back with the first input"; else fail "not back after input"; fi
kill -TERM "$hemu_pid"
status=0
wait "$hemu_pid" || status=$?
hemu_pid=
expect_ini "parking leaves the place alone" "Coord|cd-x| 4500" "Coord|cd-y| 1500"

step "without sway's IPC: the greyed chase entry tells why on hover"
env -u SWAYSOCK HEMU_IDLE_SECONDS=600 "$hemu" --desktop=wayland --settings "$INI" >"$SWAY_DIR/hemu.log" 2>&1 &
hemu_pid=$!
until_true 5 strip_at $x $y || fail "the strip did not come up without sway's IPC"
grip_x=$((x + 87)) grip_y=$((y + 8))
sway_pointer move $grip_x $grip_y
sway_pointer click right
until_true 3 menu_shown || fail "no menu without sway's IPC"
# The chase entry is the fifth row: Option, a separator, the interface
# chooser, History, a separator. Its tooltip hangs below it from the
# pointer, over the next entry, right of where the pointer's image is.
chase_y=$((grip_y + 90)) tip_x=$((grip_x + 75)) tip_y=$((grip_y + 106))
menu_face=$(sway_pixel $tip_x $tip_y)
sway_pointer move $((grip_x + 40)) $chase_y
tip_shown() { [ "$(sway_pixel $tip_x $tip_y)" != "$menu_face" ]; }
started=$(date +%s%N)
if until_true 3 tip_shown; then
  ok "its tooltip shows $((($(date +%s%N) - started) / 1000000)) ms after the pointer came to rest on it"
else
  fail "no tooltip below the greyed chase entry"
fi
shot wayland-menu-chase-tooltip
sway_pointer move $((grip_x + 40)) $((grip_y + 12))
if until_true 2 eval '! tip_shown'; then ok "it goes when the pointer moves on"; else fail "the tooltip stayed after the pointer left its entry"; fi
sway_pointer click left
sway_wait_tree 5 yes mapped title=Option || fail "Option did not open the dialog with the tooltip gone"
close_options Cancel

step "the menu's letters by the keyboard's layout (French: A and Q swapped)"
hemu_windows() { sway_tree names | grep -c '^hemu$' || true; }
if sway_keyboard fr; then
  sway_pointer move $grip_x $grip_y
  sway_pointer click right
  until_true 3 menu_shown || fail "no menu for the keys"
  # The key where a US keyboard has A types Q here, which no entry has.
  sway_key 30
  sleep 0.3
  menu_shown && [ "$(hemu_windows)" = 0 ] && ok "the US A key (a French Q) chooses nothing" ||
    fail "the US A key did something: $(hemu_windows) windows, menu shown: $(menu_shown && echo yes || echo no)"
  # The key where a US keyboard has Q types A: About(&A).
  sway_key 16
  if until_true 5 eval '[ "$(hemu_windows)" = 1 ]'; then
    ok "the French A key chooses About(&A)"
  else
    fail "no about box after the French A key: $(sway_tree names | tr '\n' ' ')"
  fi
  swaymsg '[app_id="hemu"] kill' >/dev/null
  sway_wait_tree 5 no mapped hemu || fail "the about box did not close"
  sway_pointer move 900 700
else
  echo "note: wl_virtual_keyboard was not built (libxkbcommon-dev is missing); the letters are not run"
fi
kill -TERM "$hemu_pid"
wait "$hemu_pid" || true
hemu_pid=
kill "$WINDOW_PID" 2>/dev/null || true
report_summary wayland_strip
