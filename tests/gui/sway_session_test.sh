#!/usr/bin/env bash
# The Wayland test session holds what the Wayland tests stand on: sway
# starts headless with Xwayland, a native window opens where sway is told to
# put it and shows its colour on the screenshot, the tree reads its frame,
# state and focus, the virtual pointer moves and clicks, the probe follows
# sway's active window, and a full-screen window covers the top layer but not
# the overlay layer.
#   sway_session_test.sh TOOLS_DIR ACTIVE_PROBE X11_TEST_WINDOW
source "$(dirname "$0")/lib/report.sh"
source "$(dirname "$0")/swaysession.sh"

probe=$2
x11_window=$3
started=$(date +%s%N)
sway_session_start "$1"
ok "sway up in $((($(date +%s%N) - started) / 1000000)) ms (WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY)"

step "a floating native window"
if sway_window float-red --colour ff0000 --size 300x200; then
  swaymsg '[app_id="float-red"] move position 100 120' >/dev/null
  if sway_wait_tree 3 "100 120 300 200" frame float-red; then ok "frame at 100,120 300x200"; else fail "frame: $(sway_tree frame float-red)"; fi
  [ "$(sway_tree state float-red)" = floating ] && ok "floating" || fail "state: $(sway_tree state float-red)"
  [ "$(sway_tree focused)" = float-red ] && ok "focused" || fail "focused: $(sway_tree focused)"
  pixel=$(sway_pixel 250 220)
  [ "$pixel" = "255 0 0" ] && ok "its colour on the screenshot" || fail "pixel at 250,220: $pixel"
else
  fail "the native window never showed: $(cat "$SWAY_DIR/windows.log")"
fi

step "a tiled window and the title bar in the frame"
if sway_window tiled-green --colour 00ff00; then
  swaymsg '[app_id="tiled-green"] border normal 2' >/dev/null
  # The title bar is over the content; the frame holds both.
  [ "$(sway_tree state tiled-green)" = tiled ] && ok "tiled" || fail "state: $(sway_tree state tiled-green)"
  if sway_wait_tree 3 "0 0 1024 768" frame tiled-green; then ok "frame is the whole output"; else fail "frame: $(sway_tree frame tiled-green)"; fi
  swaymsg '[app_id="tiled-green"] fullscreen enable' >/dev/null
  sway_wait_tree 3 fullscreen state tiled-green && ok "full screen" || fail "state: $(sway_tree state tiled-green)"
else
  fail "the tiled window never showed"
fi

step "the virtual pointer"
if swaymsg -t get_seats | grep -q '"capabilities": [1-9]'; then ok "the seat has a pointer"; else fail "the seat has no pointer"; fi
swaymsg '[app_id="tiled-green"] fullscreen disable, floating enable, resize set 200 100, move position 600 400' >/dev/null
swaymsg '[app_id="float-red"] focus' >/dev/null
sway_wait_tree 3 float-red focused || fail "the red window did not take the focus back"
# A click on a window focuses it even with focus_follows_mouse off.
sway_pointer move 700 450 && sway_pointer click left || fail "the pointer did not answer"
if sway_wait_tree 3 tiled-green focused; then ok "a click at 700,450 focuses the window there"; else fail "focused: $(sway_tree focused)"; fi
sway_pointer move 200 200 && sway_pointer by 10 10 && sway_pointer click left
if sway_wait_tree 3 float-red focused; then ok "a move, a relative move and a click focus the red window"; else fail "focused: $(sway_tree focused)"; fi

step "Xwayland"
if xdpyinfo >/dev/null 2>&1; then ok "X clients reach $DISPLAY"; else fail "no X server at $DISPLAY"; fi

# The probe prints a line for each change of the active window, from sway's
# events, and asks again while the window floats: sway tells of no floating
# move.
step "the active window from sway's IPC"
"$probe" >"$SWAY_DIR/active.log" 2>&1 &
probe_pid=$!
active_is() {
  local i
  for i in $(seq 1 30); do
    [ "$(tail -n 1 "$SWAY_DIR/active.log" | cut -d' ' -f2-)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
if active_is "100 120 400 320 floating native"; then ok "the focused floating native window"; else fail "active: $(tail -n 1 "$SWAY_DIR/active.log")"; fi
swaymsg '[app_id="float-red"] move position 150 160' >/dev/null
if active_is "150 160 450 360 floating native"; then ok "its move, which sway tells of only when asked"; else fail "after the move: $(tail -n 1 "$SWAY_DIR/active.log")"; fi
swaymsg '[app_id="tiled-green"] focus, floating disable' >/dev/null
if active_is "0 0 1024 768 tiled native"; then ok "a tiled window with a title bar, focused"; else fail "tiled: $(tail -n 1 "$SWAY_DIR/active.log")"; fi
swaymsg '[app_id="tiled-green"] fullscreen enable' >/dev/null
if active_is "0 0 1024 768 fullscreen native"; then ok "full screen"; else fail "full screen: $(tail -n 1 "$SWAY_DIR/active.log")"; fi
swaymsg '[app_id="tiled-green"] fullscreen disable' >/dev/null
"$x11_window" window 10 10 200 150 "X11 window" >/dev/null 2>&1 &
x11_pid=$!
if sway_wait_tree 5 yes mapped HemuTestWindow; then
  swaymsg '[class="HemuTestWindow"] focus, floating enable, move position 300 200' >/dev/null
  if active_is "300 200 500 350 floating x11"; then ok "an Xwayland window"; else fail "X11: $(tail -n 1 "$SWAY_DIR/active.log")"; fi
else
  fail "the X11 window never showed"
fi
kill "$x11_pid" "$WINDOW_PID" 2>/dev/null || true
kill "$probe_pid" 2>/dev/null || true

# What the Wayland strip's layer choice stands on: sway draws its top layer
# under a full-screen window and its overlay layer above it. wlroots' own
# layer-shell client draws the layer surface (anchored to the top edge's
# middle); the step is left out where it is not installed.
step "layers and a full-screen window"
layer_client=/usr/lib/wlroots/layer-shell
if [ -x "$layer_client" ]; then
  sway_window full-blue --colour 0000ff --fullscreen || fail "the full-screen window never showed"
  full_pid=$WINDOW_PID
  # layer_over_full LAYER TENTHS
  layer_over_full() {
    local pid pixel i
    "$layer_client" -l "$1" -a top -w 200 -h 100 >>"$SWAY_DIR/layer.log" 2>&1 &
    pid=$!
    # Over the full-screen window once it has drawn: not its blue.
    for i in $(seq 1 "$2"); do
      pixel=$(sway_pixel 512 20)
      [ "$pixel" != "0 0 255" ] && break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$pixel" != "0 0 255" ]
  }
  if sway_wait_tree 3 fullscreen state full-blue; then
    # The overlay first: it shows that the client draws at all.
    if layer_over_full overlay 30; then ok "the overlay layer lies above a full-screen window"; else fail "the overlay layer is hidden by a full-screen window: $(tail -n 3 "$SWAY_DIR/layer.log")"; fi
    if layer_over_full top 15; then fail "the top layer shows over a full-screen window"; else ok "the top layer lies under it"; fi
  else
    fail "the window did not go full screen"
  fi
  kill "$full_pid" 2>/dev/null || true
else
  skip "no $layer_client (libwlroots-examples): the layers are not checked"
fi

ok "the session took $((($(date +%s%N) - started) / 1000000)) ms"
report_summary sway_session
