#!/usr/bin/env bash
# The X11 program under XWayland, as a Wayland session without layer-shell
# runs it: sway puts the strip where it likes, and XWayland stops following
# the pointer once it is over a native window. The hover must work on the
# strip where it really stands, a strip hidden by the pointer must come back
# when the pointer goes on to a native window or jumps away, and the stored
# place must stay as it was.
#   sway_x11_hover_test.sh TOOLS_DIR HEMU
source "$(dirname "$0")/lib/report.sh"
source "$(dirname "$0")/lib/settings.sh"
source "$(dirname "$0")/swaysession.sh"

hemu=$(readlink -f "$2")
sway_session_start "$1"
started=$(date +%s%N)

hemu_pid=
sway_before_stop() { [ -n "$hemu_pid" ] && kill "$hemu_pid" 2>/dev/null; }

# Shown while any window titled Hemu is viewable on the X server.
strip_shown() {
  local id
  for id in $(xdotool search --name '^Hemu$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && return 0
  done
  return 1
}
# wait_strip shown|hidden TENTHS
wait_strip() {
  local i
  for i in $(seq 1 "$2"); do
    if [ "$1" = shown ] && strip_shown; then return 0; fi
    if [ "$1" = hidden ] && ! strip_shown; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The pointer starts on no X11 window, so that XWayland learns of it only
# when it comes on to the strip.
sway_pointer move 1000 740
sway_window float-native --colour 808000 --size 600x400 || fail "the native window never showed"
swaymsg '[app_id="float-native"] move position 200 150' >/dev/null

case_dir=$SWAY_DIR/case
mkdir -p "$case_dir/config" "$case_dir/run"
chmod 700 "$case_dir/run"
INI=$case_dir/config/hemu/Hemu.ini
write_ini "$INI" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=1500' 'cd-y=1500'
(cd "$case_dir" && exec env -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$case_dir/config" XDG_RUNTIME_DIR="$case_dir/run" \
  "$hemu" >"$case_dir/hemu.log" 2>&1) &
hemu_pid=$!

step "the strip where sway put it"
if ! sway_wait_tree 5 yes mapped Hemu || ! wait_strip shown 30; then
  fail "no strip on the X server: $(cat "$case_dir/hemu.log")"
  report_summary sway_x11_hover
fi
read -r sx sy sw sh <<<"$(sway_tree frame Hemu)"
ok "the strip stands at $sx,$sy (${sw}x$sh), not at its stored 100,100"
# Let the start-up settle before the pointer comes.
sleep 0.5

step "hover on the strip's real place"
# A device sends a stream of motion; XWayland takes the position from it.
sway_pointer move $((sx + 12)) $((sy + 6)) && sway_pointer by 2 0
if wait_strip hidden 10; then ok "hidden with the pointer on it"; else fail "still shown with the pointer on it"; fi

step "the pointer goes on to the native window"
sway_pointer move 650 500 && sway_pointer by 3 3
t0=$(date +%s%N)
if wait_strip shown 40; then
  ok "back after $((($(date +%s%N) - t0) / 1000000)) ms, though XWayland's pointer stayed on the strip"
else
  fail "the strip stayed hidden with the pointer on the native window"
fi

step "back on the strip, then a jump away"
sway_pointer move $((sx + 20)) $((sy + 8)) && sway_pointer by 1 1
if wait_strip hidden 10; then ok "hidden again"; else fail "not hidden the second time"; fi
sway_pointer move 1000 740
t0=$(date +%s%N)
if wait_strip shown 40; then ok "back after the jump in $((($(date +%s%N) - t0) / 1000000)) ms"; else fail "hidden after the jump"; fi

step "the stored place"
kill "$hemu_pid"
wait "$hemu_pid" 2>/dev/null || true
hemu_pid=
x=$(ini_value Coord cd-x "$INI")
y=$(ini_value Coord cd-y "$INI")
if [ "${x# }" = 1500 ] && [ "${y# }" = 1500 ]; then ok "kept at 1500,1500 twips"; else fail "stored as $x,$y"; fi

ok "the hover steps took $((($(date +%s%N) - started) / 1000000)) ms"
report_summary sway_x11_hover
