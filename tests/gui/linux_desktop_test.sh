# The answers the placement timer gets about the desktop, from a real X
# server with a window manager: work area, pointer, active window and its
# owner, shell windows, placement, caption height, screen saver, and that a
# tick with nothing changed sends no request to the server.
# Usage: bash linux_desktop_test.sh path/to/hemu_desktop_probe
PROBE=${1:?usage: linux_desktop_test.sh path/to/hemu_desktop_probe}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"

echo "== without a display the answers are harmless defaults"
DEFAULTS="saver=0 cursor=0,0 wa=0,0,0,0 active=0 parent=0 root=0 shell=none show=none rn=0,0,0,0 cap=19 req=0"
got=$(env -u DISPLAY "$PROBE" once 2>&1) || fail "probe failed without DISPLAY"
[ "$got" = "$DEFAULTS" ] || fail "without DISPLAY: '$got'"
got=$(DISPLAY=:1999 "$PROBE" once 2>&1) || fail "probe failed with an unreachable display"
[ "$got" = "$DEFAULTS" ] || fail "unreachable display: '$got'"

WINDOW_PIDS=()
stop_all() {
  local pid
  for pid in "${WINDOW_PIDS[@]}" ${PROBE_IO_PID:-}; do kill "$pid" 2>/dev/null || true; done
  WINDOW_PIDS=()
  xsession_stop
}

# Sends one command to the watching probe; its answer goes to LINE.
say() {
  LINE=
  echo "$*" >&"${PROBE_IO[1]}"
  IFS= read -r -t 10 -u "${PROBE_IO[0]}" LINE || fail "no answer to '$*'"
}

field() {
  local f
  for f in $LINE; do
    case $f in "$1="*) echo "${f#*=}"; return ;; esac
  done
}

expect() {
  local got
  got=$(field "$1")
  [ "$got" = "$2" ] || fail "$3: $1 is '$got', expected '$2' ($LINE)"
}

# Asks until FIELD reads VALUE (events take a moment to arrive), at most 3 s.
ask_until() {
  local i
  for i in $(seq 1 60); do
    say ask
    [ "$(field "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$3: $1 stayed '$(field "$1")', expected '$2' ($LINE)"
}

# Asks until the placement matches the frame of window $1: the window
# manager changes state, frame and extents in steps.
ask_until_frame() {
  local i want=
  for i in $(seq 1 60); do
    want=$(frame_in_work_area "$1")
    say ask
    [ "$(field rn)" = "$want" ] && return 0
    sleep 0.05
  done
  fail "$2: rn stayed '$(field rn)', expected '$want' ($LINE)"
}

# Once the window manager has settled, an ask sends no request. It may still
# be finishing a change (a late property), hence a few tries.
expect_cached() {
  local i
  for i in $(seq 1 20); do
    say ask
    [ "$(field req)" = 0 ] && return 0
    sleep 0.05
  done
  fail "$1: every ask sent requests ($LINE)"
}

# Like expect_cached, for after a change whose events the window manager
# sends over a while: three asks in a row, 0.1 s apart, send nothing.
expect_settled() {
  local i quiet=0
  for i in $(seq 1 40); do
    say ask
    if [ "$(field req)" = 0 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ "$quiet" -ge 3 ] && return 0
    sleep 0.1
  done
  fail "$1: asks kept sending requests ($LINE)"
}

# Opens a probe window; its id goes to WIN.
open_window() {
  local out
  out=$(mktemp "$XSESSION_DIR/win.XXXXXX")
  "$PROBE" window "$@" >"$out" &
  WINDOW_PIDS+=($!)
  WIN_OUT=$out
  WIN=
  local i
  for i in $(seq 1 50); do
    WIN=$(head -n 1 "$out")
    [ -n "$WIN" ] && return 0
    sleep 0.05
  done
  fail "window '$1' did not open"
}

# The work area as the window manager publishes it: left,top,right,bottom.
work_area() {
  local desk
  desk=$(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}')
  xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' |
    awk -v d="$desk" '{x=$(4*d+1); y=$(4*d+2); print x "," y "," x+$(4*d+3) "," y+$(4*d+4)}'
}

# A window's outer frame, relative to the work area, from its geometry and
# its frame extents: "left,top,right,bottom".
frame_in_work_area() {
  local geo ext wa
  geo=$(geometry_of "$1")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  wa=$(work_area)
  echo "$geo $ext ${wa//,/ }" | awk '{l=$5; r=$6; t=$7; b=$8; print $1-l-$9 "," $2-t-$10 "," $1+$3+r-$9 "," $2+$4+b-$10}'
}

top_extent() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g' | awk '{print $3}'
}

pointer() { pointer_at | tr ' ' ,; }

scenario() {
  echo "== an empty desktop"
  say ask
  expect active 0 "no window yet"
  expect saver 0 "no window yet"
  expect wa "$(work_area)" "no window yet"
  expect cursor "$(pointer)" "no window yet"
  expect cap 19 "no active window"
  expect_cached "empty desktop"

  echo "== a panel takes its strip off the work area"
  open_window Panel 0 0 1024 30 --type dock --strut-top 30
  DOCK=$WIN
  ask_until wa 0,30,1024,768 "panel with a 30 px strut"

  echo "== desktop, panel and menu windows are the shell windows when active"
  open_window Desktop 0 0 1024 768 --type desktop
  DESK=$WIN
  open_window Menu 20 40 120 200 --type menu
  MENU=$WIN
  for row in "desktop $DESK" "taskbar $DOCK" "startmenu $MENU"; do
    read -r part id <<<"$row"
    "$PROBE" request "$id" activate
    ask_until active "$id" "$part window activated"
    expect shell "$part" "$part window active"
    expect_cached "$part window active"
  done

  echo "== a normal window: its frame relative to the work area"
  open_window "Probe Main" 100 150 400 300
  MAIN=$WIN
  ask_until active "$MAIN" "new window"
  expect shell none "normal window active"
  expect parent 0 "normal window"
  expect root "$MAIN" "normal window"
  expect show normal "normal window"
  ask_until_frame "$MAIN" "normal window"
  expect cap "$(top_extent "$MAIN")" "normal window"
  expect_cached "normal window"

  echo "== the first move after the window was read is followed from its frame's event"
  # The read took the frame's place too, so even its first event is a
  # known step: no request, as for every move after it.
  xdotool windowmove "$MAIN" 300 260
  sleep 0.2
  ask_until_frame "$MAIN" "moved window"
  expect req 0 "first move after the read"
  expect_cached "moved window"

  echo "== a move of the frame alone is followed from its events, without a request"
  for to in "340 280" "280 300" "300 260"; do
    read -r tx ty <<<"$to"
    xdotool windowmove "$MAIN" "$tx" "$ty"
    sleep 0.2
    ask_until_frame "$MAIN" "window moved to $to"
    expect req 0 "window moved to $to"
  done
  NORMAL_RN=$(frame_in_work_area "$MAIN")

  if [ -n "$MODE" ]; then
    echo "== only the followed window's changes wake the timers"
    open_window "Probe Other" 600 450 200 100
    OTHER=$WIN
    "$PROBE" request "$MAIN" activate
    ask_until active "$MAIN" "main window active again"
    expect_settled "main window active again"
    say news
    xdotool windowmove "$OTHER" 620 470
    xprop -id "$OTHER" -f _HEMU_TEST 8s -set _HEMU_TEST x
    sleep 0.3
    say ask
    say news
    expect news 0 "another window moved and changed"
    xdotool windowmove "$MAIN" 310 270
    sleep 0.3
    say news
    [ "$(field news)" -gt 0 ] || fail "followed window moved: no wake ($LINE)"
    ask_until_frame "$MAIN" "followed window moved"
    xdotool windowmove "$MAIN" 300 260
    sleep 0.2
    ask_until_frame "$MAIN" "followed window moved back"
  fi

  if [ -z "$MODE" ]; then
    # While the placement timer ticks, its own questions read the events. A
    # change that lands between a step's first answers and a later question
    # was not seen by that step, which must then not settle on them.
    echo "== news in the middle of a step"
    expect_settled "before the change"
    say late
    expect quiet 1 "nothing arrived during the step"
    "$PROBE" request "$MAIN" maximize
    sleep 0.3
    say late
    expect quiet 0 "the window was maximised after the step's answers"
    ask_until show maximised "the next step sees the maximised window"
    "$PROBE" request "$MAIN" restore
    ask_until show normal "restored again"
    ask_until rn "$NORMAL_RN" "restored again"
  fi

  echo "== maximised and restored"
  "$PROBE" request "$MAIN" maximize
  ask_until show maximised "maximised window"
  ask_until_frame "$MAIN" "maximised window"
  expect rn 0,0,1024,738 "maximised window fills the work area"
  expect_cached "maximised window"
  "$PROBE" request "$MAIN" restore
  ask_until show normal "restored window"
  ask_until rn "$NORMAL_RN" "restored window"

  echo "== an owned dialog leads to its owner"
  open_window "Probe Dialog" 350 300 200 100 --owner "$MAIN"
  DIALOG=$WIN
  ask_until active "$DIALOG" "dialog"
  expect parent "$MAIN" "dialog"
  expect root "$MAIN" "dialog"
  expect show normal "dialog"
  expect rn "$NORMAL_RN" "dialog"
  expect cap "$(top_extent "$DIALOG")" "dialog"
  expect_cached "dialog"

  echo "== a minimised window"
  "$PROBE" request "$MAIN" minimize
  for i in $(seq 1 60); do
    say place "$MAIN"
    [ "$(field show)" = minimised ] && break
    sleep 0.05
  done
  expect show minimised "minimised window"
  "$PROBE" request "$MAIN" activate
  ask_until active "$MAIN" "window activated again"
  expect show normal "window activated again"

  echo "== the pointer"
  # Away from the program's own windows the pointer is not looked at: the
  # answer stays the last one, and asking sends nothing. The window manager
  # is still rewriting the restored window's states for a while: the move
  # waits until three asks in a row have sent nothing.
  expect_settled "before the pointer moves"
  before=$(field cursor)
  xdotool mousemove_relative -- -40 25
  sleep 0.1
  say ask
  expect cursor "$before" "pointer moved by a device, no window of ours"
  expect req 0 "pointer moved by a device, no window of ours"
  open_window Strip 600 500 92 18
  STRIP=$WIN
  ask_until active "$STRIP" "strip window"
  say own "$STRIP"
  say ask
  expect_cached "our window watched"
  read -r sx sy _ _ <<<"$(geometry_of "$STRIP")"
  # pointer_move warp|device X Y
  pointer_move() {
    if [ "$1" = warp ]; then xdotool mousemove "$2" "$3"; return; fi
    local cx cy
    read -r cx cy <<<"$(pointer_at)"
    xdotool mousemove_relative -- $(($2 - cx)) $(($3 - cy))
  }
  for how in device warp; do
    # Onto our window and on it: its crossing and motion events.
    pointer_move "$how" $((sx + 5)) $((sy + 5))
    ask_until cursor "$((sx + 5)),$((sy + 5))" "pointer moved onto our window ($how)"
    expect_cached "pointer still on our window ($how)"
    pointer_move "$how" $((sx + 30)) $((sy + 9))
    ask_until cursor "$((sx + 30)),$((sy + 9))" "pointer moved on our window ($how)"
    pointer_move "$how" 50 650
    ask_until cursor 50,650 "pointer moved off our window ($how)"
    expect_cached "pointer away ($how)"
    xdotool mousemove_relative -- 30 20
    sleep 0.1
    say ask
    expect cursor 50,650 "pointer moved far from our window ($how)"
    expect req 0 "pointer moved far from our window ($how)"
    # Into the rows below the window, where the hover zone reaches (19 rows
    # from the corner): no window of ours there, yet the move is seen.
    pointer_move "$how" $((sx + 40)) $((sy + 19))
    ask_until cursor "$((sx + 40)),$((sy + 19))" "pointer moved below our window ($how)"
    pointer_move "$how" $((sx + 60)) $((sy + 18))
    ask_until cursor "$((sx + 60)),$((sy + 18))" "pointer moved on below our window ($how)"
    pointer_move "$how" 80 650
    ask_until cursor 80,650 "pointer moved away from below our window ($how)"
    expect_cached "pointer away again ($how)"
  done
  # What stands in for the rows below our window steps aside once the
  # pointer is there, so a click goes to the window beneath.
  pointer_move warp $((sx + 40)) $((sy + 19))
  ask_until cursor "$((sx + 40)),$((sy + 19))" "pointer warped below our window"
  sleep 0.05
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  if xwininfo -id "${under:-0}" 2>/dev/null | grep -q 'Class: *InputOnly'; then
    fail "an input-only window stays under the pointer below our window"
  fi
  pointer_move warp 80 650
  xdotool mousemove $((sx + 5)) $((sy + 5))
  ask_until cursor "$((sx + 5)),$((sy + 5))" "pointer warped onto our window"
  xdotool windowunmap "$STRIP"
  sleep 0.1
  xdotool mousemove 50 700
  ask_until cursor 50,700 "pointer warped off our hidden window"
  xdotool windowmap "$STRIP"
  ask_until active "$STRIP" "our window shown again"
  expect_settled "our window shown again"
  say idle 20 10
  expect idle_requests 0 "our window shown again, pointer still"

  # Our window moved under a pointer that went there unseen: the server's
  # crossing events for the moved window, or for what stands in for the
  # rows below it, say so, without a look at the pointer on the move.
  # moved_under DX DY: the pointer goes unseen to where (DX, DY) of the
  # window will be once it has moved 150 px right, then the window moves.
  moved_under() {
    local x y ax ay
    read -r x y _ _ <<<"$(geometry_of "$STRIP")"
    # Where the window lands when asked 150 px to the right (its frame's
    # decorations may shift it), from a move there and back first.
    xdotool windowmove "$STRIP" $((x + 150)) "$y"
    sleep 0.3
    read -r ax ay _ _ <<<"$(geometry_of "$STRIP")"
    xdotool windowmove "$STRIP" "$x" "$y"
    sleep 0.3
    # The probe reads events when asked, as the program does on its ticks:
    # the rows below the window are covered where the window now is.
    say ask
    pointer_move device $((ax + $1)) $((ay + $2))
    sleep 0.1
    say ask
    expect cursor 50,700 "pointer moved far from our window before it moves"
    xdotool windowmove "$STRIP" $((x + 150)) "$y"
    ask_until cursor "$((ax + $1)),$((ay + $2))" "our window moved under the pointer at ($1, $2) of it"
    pointer_move warp 50 700
    ask_until cursor 50,700 "pointer away from the moved window"
  }
  moved_under 40 9
  moved_under 40 19

  echo "== the screen saver"
  "$PROBE" saver activate
  ask_until saver 1 "screen saver activated"
  say idle 20 10
  expect idle_requests 0 "screen saver running"
  "$PROBE" saver reset
  ask_until saver 0 "screen saver reset"

  echo "== idle: a hundred ticks with nothing changed send no request"
  "$PROBE" request "$MAIN" activate
  ask_until active "$MAIN" "main window active for the idle run"
  say idle 100 10
  expect idle_requests 0 "idle ticks"

  echo "== a new window with the id of one that was gone when asked about"
  # The server hands a closed client's ids to the next client. A window
  # manager a moment late leaves the gone window named active, and the
  # desktop's read of it fails; a window with that id later is another
  # window, which must be read afresh once it is active.
  open_window Reused 200 200 300 150
  GONE=$WIN
  kill "${WINDOW_PIDS[-1]}" 2>/dev/null || true
  for i in $(seq 1 50); do xwininfo -id "$GONE" >/dev/null 2>&1 || break; sleep 0.05; done
  "$PROBE" name-active "$GONE"
  ask_until active "$GONE" "the gone window named active"
  open_window Reused 250 220 300 150
  if [ "$WIN" = "$GONE" ]; then
    "$PROBE" request "$WIN" activate
    ask_until_frame "$WIN" "a new window with a gone window's id"
    expect root "$WIN" "a new window with a gone window's id"
  else
    echo "   (the server gave the new window another id, $WIN; nothing to check)"
  fi

  echo "== the work area of the current desktop, else the screen"
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 5,6,700,500
  ask_until wa 5,6,705,506 "work area set for desktop 0"
  xdotool set_desktop 1
  ask_until wa 0,0,1024,768 "desktop 1 has no work area entry"

  # Any client may set these: values at the ends of the 32-bit range are
  # held to +-2^24 before any sum, so the answers stay in range (and the
  # sanitizer build of the probe sees no overflow).
  echo "== hostile geometry properties on the root and on the followed window"
  xdotool set_desktop 0
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 2147483647,2147483647,4294967295,2147483647
  ask_until wa 16777216,16777216,16777216,33554432 "an extreme work area"
  xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 4294967295
  sleep 0.2
  say ask
  expect wa 16777216,16777216,16777216,33554432 "desktop -1 as CARD32 is held to 0"
  xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0
  open_window Hostile 100 100 300 150
  "$PROBE" request "$WIN" activate
  ask_until active "$WIN" "the hostile window active"
  xprop -id "$WIN" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 4294967295,2147483647,2147483648,2147483647
  local i rn=
  for i in $(seq 1 60); do
    say ask
    rn=$(field rn)
    [ "$(field cap)" = 19 ] && [ "$rn" != "$(frame_in_work_area "$WIN")" ] && break
    sleep 0.05
  done
  echo "$rn" | awk -F, -v lim=$((3 * 16777216)) '{for (i = 1; i <= 4; ++i) if ($i + 0 > lim || $i + 0 < -lim) exit 1; exit NF != 4}' ||
    fail "extreme frame extents: rn '$rn' out of range ($LINE)"
  expect cap 19 "a top extent past the range is no caption"
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1024,768

  # Twenty owners above the active window, more than the desktop keeps
  # answers for: the walk stops after a few, and asking again costs nothing.
  echo "== an owner chain of depth 20"
  local chain=() owner=
  for i in $(seq 0 20); do
    open_window "Chain$i" $((40 + 10 * i)) $((40 + 10 * i)) 200 100 ${owner:+--owner "$owner"}
    chain+=("$WIN")
    owner=$WIN
  done
  "$PROBE" request "$WIN" activate
  ask_until active "$WIN" "the deepest window of the chain active"
  expect root "${chain[20 - 8]}" "the walk stops eight owners up"
  expect_settled "a chain of depth 20"

  # X gives the ids of a client that left to the next one. A window asked
  # about while its id named nothing must, once a new window has that id, be
  # looked at afresh, or none of the new window's changes would be told.
  echo "== a window id that comes into being after it was asked about"
  open_window "Probe Gone" 200 200 200 100
  GONE=$WIN
  kill "${WINDOW_PIDS[-1]}" 2>/dev/null || true
  wait "${WINDOW_PIDS[-1]}" 2>/dev/null || true
  sleep 0.2
  say part "$GONE"
  open_window "Probe Reborn" 220 210 200 100
  if [ "$WIN" != "$GONE" ]; then
    echo "skip: the new window has id $WIN, not the reused $GONE"
  else
    sleep 0.3
    for i in 1 2 3; do say place "$WIN"; [ "$(field show)" = normal ] && break; done
    # Its frame is watched afresh in any case; its own properties are not.
    "$PROBE" request "$WIN" maximize
    for i in $(seq 1 30); do say place "$WIN"; [ "$(field show)" = maximised ] && break; sleep 0.05; done
    expect show maximised "the window with the reused id maximised"
  fi

  # The root's news passed on to the client of our windows (Qt's, in the
  # program): the work area and the window manager's support, and nothing
  # else.
  open_window "Probe Toolkit" 600 500 120 60
  local toolkitOut=$WIN_OUT
  say own "$WIN"
  say pass-root
  xprop -root -f HEMU_TEST_ROOT_NEWS 32c -set HEMU_TEST_ROOT_NEWS 1
  xprop -root -f _NET_VIRTUAL_ROOTS 32x -set _NET_VIRTUAL_ROOTS 0
  for i in $(seq 1 40); do
    say ask
    grep -q "^root _NET_VIRTUAL_ROOTS$" "$toolkitOut" && break
    sleep 0.05
  done
  grep -q "^root _NET_VIRTUAL_ROOTS$" "$toolkitOut" || fail "a change of _NET_VIRTUAL_ROOTS was not passed on"
  if grep -q "^root HEMU_TEST_ROOT_NEWS$" "$toolkitOut"; then fail "a root property the toolkit does not use was passed on"; fi
  xprop -root -remove _NET_VIRTUAL_ROOTS
}

# The probe reads X events in its queries, as a program without an event
# loop would; then as the program does, its event loop watching the socket.
for mode in "" --loop; do
  echo "=== probe watch $mode"
  xsession_start
  trap stop_all EXIT
  MODE=$mode
  coproc PROBE_IO { "$PROBE" watch $mode 2>"$XSESSION_DIR/probe.log"; }
  scenario
  stop_all
done

report_summary "linux desktop test"
