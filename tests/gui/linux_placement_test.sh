# Where the Linux program's strip stands and whether it is shown, as a person
# sees it on a virtual display with a window manager: hidden under the
# pointer but not under its grip, parked during the screen saver, following
# the active window's title bar; the tray icon and its menu; and the settings
# saved when the program is told to end by a signal.
# Usage: bash linux_placement_test.sh path/to/hemu path/to/test_window [path/to/hemu_layout]
HEMU=${1:?usage: linux_placement_test.sh path/to/hemu path/to/test_window [layout tool]}
TW=${2:?usage: linux_placement_test.sh path/to/hemu path/to/test_window [layout tool]}
# `xset s activate|reset`, or the same request from test_window where xset
# is not installed.
saver() {
  if command -v xset >/dev/null 2>&1; then xset s "$1"; else "$TW" saver "$1"; fi
}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
LAYOUT_TOOL=${3:-$(layout_tool_beside "$HEMU")}
# What the screen looked like at each failure.
FAIL_SCREENSHOTS=1
xsession_start

trap 'prog_cleanup; stop_windows; xsession_stop' EXIT
prog_init linux "$HEMU"
layout_load "$LAYOUT_TOOL"

# A fresh settings and runtime folder for each case, the settings file
# holding the lines given (CRLF, as the program writes them).
new_case() {
  step "$1"
  prog_case "$@"
}

# Starts the program and waits for its strip, drawn in its background colour
# (r,g,b; the first-run blue unless given); sets PID and WID. The window is
# mapped while start-up still runs; the timed checks begin once the event
# loop has painted it.
start_hemu() {
  local background=${1:-0,0,255} i x y seen=
  start_strip 5 || return 1
  WID=$STRIP
  for i in $(seq 1 50); do
    read -r x y _ <<<"$(geometry_of "$WID")"
    import -window root "$CASE_DIR/screen.png" 2>/dev/null &&
      seen=$(pixel_at "$CASE_DIR/screen.png" $((x + 45)) $((y + 4)) 2>/dev/null || true)
    [ "$seen" = "$background" ] && return 0
    sleep 0.1
  done
  fail "strip never drawn: pixel (45, 4) is '$seen', expected $background"
  return 1
}

# wait_position "x y" LIMIT_MS
wait_position() {
  local start
  start=$(now_ms)
  while :; do
    SEEN=$(position_of "$WID")
    [ "$SEEN" = "$1" ] && return 0
    [ $(($(now_ms) - start)) -ge "$2" ] && return 1
    sleep 0.03
  done
}

# The pointer goes where a person would put it: "warp" jumps there (as
# xdotool's absolute move does: no device motion, the server only moves the
# pointer), "device" moves it by a relative device motion, as a mouse does.
AWAY_X=900 AWAY_Y=700
pointer_to() {
  local how=$1 x=$2 y=$3 cx cy
  if [ "$how" = warp ]; then
    xdotool mousemove "$x" "$y"
    return 0
  fi
  read -r cx cy <<<"$(pointer_at)"
  xdotool mousemove_relative -- $((x - cx)) $((y - cy))
  read -r cx cy <<<"$(pointer_at)"
  [ "$cx $cy" = "$x $y" ] || fail "a relative move to ($x, $y) ended at ($cx, $cy)"
}

# The row below the strip, wherever the strip now stands, is in its hover
# zone: the pointer coming there, by a device's move or by a jump, hides it,
# though no window of ours is drawn there.
hover_below_hides() {
  local what=$1 how sx sy
  read -r sx sy _ _ <<<"$(geometry_of "$WID")"
  for how in device warp; do
    pointer_to "$how" "$AWAY_X" "$AWAY_Y"
    wait_map "$WID" IsViewable 1500 || { fail "$what, $how: strip still hidden ${ELAPSED} ms after the pointer left"; continue; }
    pointer_to "$how" $((sx + 40)) $((sy + 18))
    if wait_map "$WID" IsUnMapped 300; then
      echo "   $what, $how: the row below the strip at ($sx, $sy) hides it after ${ELAPSED} ms"
    else
      fail "$what, $how: pointer in the row below the strip at ($sx, $sy): strip is '$(map_state "$WID")' after 300 ms, expected hidden"
    fi
    pointer_to "$how" "$AWAY_X" "$AWAY_Y"
    wait_map "$WID" IsViewable 1500 || fail "$what, $how: strip still hidden ${ELAPSED} ms after the pointer left"
  done
}

# ---------------------------------------------------------------------------
# Chase mode off ("Time1" 0) keeps the strip at its stored place, 300 x 100
# pixels (4500 x 1500 twips at 15 twips per pixel), whatever is active.
new_case "hover and screen saver, chase mode off" \
  '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
xdotool mousemove "$AWAY_X" "$AWAY_Y"
if start_hemu; then
  L=300 T=100
  [ "$(geometry_of "$WID")" = "$L $T 92 17" ] || fail "strip at/size '$(geometry_of "$WID")', expected '$L $T 92 17'"

  # The hover zone is 87 x 18 pixels from the strip's top-left corner,
  # bounds included, less the 90 twips (6 px) of the grip end at the right:
  # columns 0 to 81, rows 0 to 18 (one row below the 17-pixel window).
  # "dx dy what" relative to the strip's corner.
  HOVER_CASES=(
    "0 0 hides top-left corner"
    "81 8 hides last column before the grip end"
    "40 18 hides row below the window, still in the zone"
    "82 8 stays first column of the grip end"
    "90 16 stays on the grip"
    "-1 8 stays left of the strip"
    "40 -1 stays above the strip"
    "40 19 stays below the zone"
  )
  for how in warp device; do
    for c in "${HOVER_CASES[@]}"; do
      read -r dx dy want what <<<"$c"
      pointer_to "$how" "$AWAY_X" "$AWAY_Y"
      wait_map "$WID" IsViewable 1500 || { fail "$how: strip still hidden ${ELAPSED} ms after the pointer left"; continue; }
      pointer_to "$how" $((L + dx)) $((T + dy))
      if [ "$want" = hides ]; then
        if wait_map "$WID" IsUnMapped 300; then
          echo "   $how ($dx, $dy) $what: hidden after ${ELAPSED} ms"
        else
          fail "$how: pointer at (+$dx, +$dy), $what: strip is '$(map_state "$WID")' after 300 ms, expected hidden"
          continue
        fi
        pointer_to "$how" "$AWAY_X" "$AWAY_Y"
        wait_map "$WID" IsViewable 1000 || fail "$how: pointer left (+$dx, +$dy): strip still hidden after 1000 ms"
      else
        stays_map "$WID" IsViewable 600 || fail "$how: pointer at (+$dx, +$dy), $what: strip hid"
      fi
    done
    # From a hidden strip straight onto the grip end: it shows again there,
    # so the grip can be reached.
    pointer_to "$how" $((L + 40)) $((T + 8))
    if wait_map "$WID" IsUnMapped 300; then
      pointer_to "$how" $((L + 85)) $((T + 8))
      if wait_map "$WID" IsViewable 1000; then
        echo "   $how: hidden strip shown after ${ELAPSED} ms with the pointer on its grip end"
        stays_map "$WID" IsViewable 600 || fail "$how: strip hid again with the pointer on its grip end"
      else
        fail "$how: pointer moved from the strip onto its grip end: strip still hidden after 1000 ms"
      fi
    else
      fail "$how: pointer at (+40, +8): strip not hidden after 300 ms"
    fi
  done
  pointer_to warp "$AWAY_X" "$AWAY_Y"
  wait_map "$WID" IsViewable 1500 || fail "strip still hidden after the hover checks"

  # The screen saver parks the strip at -300 twips, (-20, -20) px. Openbox
  # keeps a tenth of an ordinary window on the screen, so the top stops at
  # -15 and two of its 17 rows show at the screen's top edge; the left edge
  # is not clamped. The pointer stays still: any input ends the saver.
  saver activate
  start=$(now_ms)
  parked=
  while [ $(($(now_ms) - start)) -lt 1500 ]; do
    read -r px py pw ph <<<"$(geometry_of "$WID")"
    if [ "$px" = -20 ] && [ "$py" -ge -20 ] && [ "$py" -le -15 ]; then parked=1; break; fi
    sleep 0.03
  done
  if [ -n "$parked" ]; then
    echo "   screen saver: strip parked at ($px, $py) after $(($(now_ms) - start)) ms"
    [ "$(map_state "$WID")" = IsViewable ] || fail "parked strip is '$(map_state "$WID")', expected mapped"
    stays_map "$WID" IsViewable 500 || fail "parked strip hid"
    [ "$(position_of "$WID")" = "$px $py" ] || fail "parked strip moved on to $(position_of "$WID")"
  else
    fail "screen saver on: strip at ($px, $py), expected (-20, -20), or (-20, -15) as the window manager clamps it"
  fi
  saver reset
  wait_position "$L $T" 1500 || fail "screen saver off: strip at ($SEEN), expected back at ($L $T)"
fi
prog_stop

# ---------------------------------------------------------------------------
# Chase mode: the strip goes into the active window's title bar. Positions
# are computed as the program does, in twips (15 per pixel), from the frame
# the window manager gave the window, the caption height it reports for the
# active window (the top frame extent), the work area and the offsets of the
# settings file; a dock at the top (trayer reserving 24 px) makes the work
# area start below the screen's top.

# Outer frame of a window as test_window reads it: "left top right bottom
# caption".
tw_frame() { "$TW" frame "$1"; }

# normal_target "frame of the root window" caption: the pixel position the
# strip is moved to, then the target in twips (unclamped), as "x y xtw ytw".
normal_target() {
  local fl ft fr fb _cap
  read -r fl ft fr fb _cap <<<"$1"
  awk -v fr="$fr" -v ft="$ft" -v cap="$2" -v wa="$WA" -v xx="$XX" -v yy="$YY" 'BEGIN {
    split(wa, a, " "); wl = a[1]; wt = a[2]; wr = a[3]; wb = a[4]
    # The placement is relative to the work area, which the formula adds back.
    x = 15 * (fr - wl - 3 * cap - 95) + 15 * wl + xx * 15
    y = 15 * (ft - wt + 5) + 15 * wt + yy * 15
    maxl = 15 * wr - 1370; maxt = 15 * wb - 240
    l = x < 0 ? 0 : (x > maxl ? maxl : x)
    t = y < 0 ? 0 : (y > maxt ? maxt : y)
    # Whole twips already; to pixels as the toolkit rounds (half away from 0).
    printf "%d %d %d %d\n", px(l), px(t), x, y
  }
  function px(tw) { return tw >= 0 ? int(tw / 15 + 0.5) : -int(-tw / 15 + 0.5) }'
}

maximized_target() {
  awk -v cap="$1" -v wa="$WA" 'BEGIN {
    split(wa, a, " ")
    x = 15 * a[3] - (15 * 4 * cap + 1400); y = 15 * a[2]
    printf "%d %d\n", int(x / 15 + 0.5), int(y / 15 + 0.5)
  }'
}

# Opens a test window (window X Y W H TITLE, or dialog OWNER W H TITLE);
# sets TWIN to its id.
open_window() {
  local out i
  out=$(mktemp "$CASE_DIR/window.XXXXXX")
  "$TW" "$@" >"$out" &
  WIN_PIDS+=($!)
  TWIN=
  for i in $(seq 1 50); do
    TWIN=$(head -n 1 "$out")
    [ -n "$TWIN" ] && break
    sleep 0.05
  done
  [ -n "$TWIN" ] || { fail "test_window $* printed no window id"; return 1; }
}

# expect_target WHAT WINDOW_TO_PLACE_BY ACTIVE [maximized]: the strip
# reaches the target within 3 s. The frame and the extents settle in steps
# after a change, so the target is computed afresh on every look.
expect_target() {
  local what=$1 owner=$2 active=$3 kind=${4:-normal} start want frame cap
  start=$(now_ms)
  while :; do
    frame=$(tw_frame "$owner")
    cap=$(tw_frame "$active" | awk '{print $5}')
    if [ "$kind" = maximized ]; then
      want=$(maximized_target "$cap")
    else
      TARGET=$(normal_target "$frame" "$cap")
      want=$(echo "$TARGET" | awk '{print $1, $2}')
    fi
    SEEN=$(position_of "$WID")
    if [ "$SEEN" = "$want" ]; then
      echo "   $what: strip at ($SEEN) after $(($(now_ms) - start)) ms (frame $frame, caption $cap)"
      return 0
    fi
    if [ $(($(now_ms) - start)) -ge 3000 ]; then
      fail "$what: strip at ($SEEN), expected ($want) from frame '$frame', caption $cap, work area '$WA'"
      return 1
    fi
    sleep 0.05
  done
}

# A dock at the top: trayer's panel, reserving 24 px of the work area.
start_trayer() {
  tray_host_start "$CASE_DIR/trayer.log"
  local i
  for i in $(seq 1 50); do
    WA=$("$TW" workarea)
    [ "$WA" = "0 24 1024 768" ] && return 0
    sleep 0.1
  done
  fail "with trayer at the top the work area is '$WA', expected '0 24 1024 768'"
  return 1
}

new_case "chase mode: active window, maximized, owned dialog" \
  '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500' 'xx=7' 'yy=-3'
XX=7 YY=-3
xdotool mousemove "$AWAY_X" "$AWAY_Y"
start_trayer
if start_hemu; then
  # No window is active yet: the stored place holds.
  [ "$(position_of "$WID")" = "300 100" ] || fail "with no active window the strip is at $(position_of "$WID"), expected 300 100"

  # "name X Y W H": the middle of the screen; so far left that the target
  # is left of the screen (held at 0); so far right that it passes the
  # right-hand limit (15 x right - 1370 twips); so low that it passes the
  # bottom limit (15 x bottom - 240 twips).
  for c in "middle 200 150 400 300" "left-edge 10 300 100 80" "right-edge 800 400 300 200" \
    "bottom-edge 300 760 200 100"; do
    read -r name x y w h <<<"$c"
    open_window window "$x" "$y" "$w" "$h" "Test $name" || continue
    wait_active "$TWIN" || { stop_windows; continue; }
    expect_target "$name window" "$TWIN" "$TWIN"
    case $name in
      left-edge)
        # The saver parks the strip; afterwards it returns to the last
        # target as computed, left of the screen, and stays there since
        # the target has not changed.
        read -r _ _ xtw ytw <<<"$TARGET"
        [ "$xtw" -lt 0 ] || fail "left-edge case: target $xtw twips is not left of the screen"
        saver activate
        start=$(now_ms)
        while [ $(($(now_ms) - start)) -lt 1500 ]; do
          [ "$(position_of "$WID" | awk '{print $1}')" = -20 ] && break
          sleep 0.03
        done
        [ "$(position_of "$WID" | awk '{print $1}')" = -20 ] || fail "screen saver: strip at $(position_of "$WID"), expected parked"
        saver reset
        want="$(awk -v x="$xtw" -v y="$ytw" 'BEGIN {printf "%d %d\n", -int(-x / 15 + 0.5), int(y / 15 + 0.5)}')"
        if wait_position "$want" 1500; then
          echo "   after the screen saver: strip at ($SEEN), the unclamped target"
          sleep 0.3
          [ "$(position_of "$WID")" = "$want" ] || fail "after the screen saver the strip moved on to $(position_of "$WID")"
        else
          fail "after the screen saver: strip at ($SEEN), expected the unclamped target ($want)"
        fi
        ;;
      middle)
        OWNER=$TWIN
        hover_below_hides "strip on the active window"
        # Maximized: the top right of the work area, offsets ignored.
        "$TW" maximize "$OWNER"
        expect_target "maximized window" "$OWNER" "$OWNER" maximized
        "$TW" restore "$OWNER"
        expect_target "restored window" "$OWNER" "$OWNER"
        hover_below_hides "strip back on the restored window"
        # A dialog owned by the window becomes active: the strip keeps to
        # the owner's title bar, not the dialog's.
        if open_window dialog "$OWNER" 200 100 "Test dialog"; then
          DIALOG=$TWIN
          wait_active "$DIALOG" &&
            expect_target "dialog owned by the window" "$OWNER" "$DIALOG" &&
            { "$TW" maximize "$OWNER"; expect_target "owner maximized under its active dialog" "$OWNER" "$DIALOG" maximized; }
        fi
        ;;
    esac
    stop_windows
  done

  # The program's own about box, active, is left alone: the strip stays
  # where it stood rather than cover the box's caption (Qt names an unseen
  # group leader as the owner of a dialog without a parent, which must not
  # make the box another program's window either).
  read -r sx sy _ _ <<<"$(geometry_of "$WID")"
  read -r gx gy <<<"$(point_in strip.grip "$sx" "$sy")"
  xdotool mousemove "$gx" "$gy"
  sleep 0.3
  menu_from_click
  xdotool key a
  xdotool mousemove "$AWAY_X" "$AWAY_Y"
  ABOUT=
  wait_window '^Hemuについて$' 5 && ABOUT=$WIN
  if [ -n "$ABOUT" ]; then
    if wait_active "$ABOUT"; then
      sleep 0.5
      if [ "$(position_of "$WID")" = "$sx $sy" ]; then ok "the program's own about box active: the strip stays at ($sx $sy)"
      else fail "the program's own about box active: the strip moved from ($sx $sy) to ($(position_of "$WID"))"; fi
    fi
    "$TW" close "$ABOUT"
  else
    fail "no about box after the menu's About(&A)"
  fi
fi
prog_stop
tray_host_stop

# ---------------------------------------------------------------------------
# A window made full screen (the _NET_WM_STATE request a video player sends)
# hides the strip, on its monitor, and its end shows it again at its place;
# with the menu's "Hide in full screen" off the strip stays.
new_case "full-screen window" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
xdotool mousemove "$AWAY_X" "$AWAY_Y"
if start_hemu && open_window window 200 150 400 300 "Test full screen" && wait_active "$TWIN"; then
  "$TW" fullscreen "$TWIN"
  wait_map "$WID" IsUnMapped 1500 && echo "   hidden ${ELAPSED} ms after the full-screen request" ||
    fail "the strip is '$(map_state "$WID")' 1500 ms after a window went full screen, expected hidden"
  "$TW" windowed "$TWIN"
  wait_map "$WID" IsViewable 1500 && echo "   shown ${ELAPSED} ms after full screen ended" ||
    fail "the strip is still hidden 1500 ms after full screen ended"
  [ "$(position_of "$WID")" = "300 100" ] || fail "after full screen the strip is at $(position_of "$WID"), expected 300 100"
  menu_command f
  xdotool windowactivate "$TWIN" 2>/dev/null || true
  wait_active "$TWIN"
  "$TW" fullscreen "$TWIN"
  stays_map "$WID" IsViewable 1000 && echo "   with the mark off the strip stays over the full-screen window" ||
    fail "with \"Hide in full screen\" off the strip hid"
  "$TW" windowed "$TWIN"
  stop_windows
  # The mark is saved soon after the menu changed it.
  expect_ini "full-screen window" "Check|FullScreenHide|0"
fi
prog_stop

# ---------------------------------------------------------------------------
# Lists the program's visible windows.
program_windows() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | sort || true; }

# wait_popup BEFORE LIMIT_MS: a program window that was not there before
# appears, override-redirect as popup menus are; sets POPUP.
wait_popup() {
  local start w
  start=$(now_ms)
  POPUP=
  while [ $(($(now_ms) - start)) -lt "$2" ]; do
    for w in $(comm -13 <(echo "$1") <(program_windows)); do
      if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
        POPUP=$w
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

# Escape closes the popup.
close_popup() {
  local i
  xdotool key Escape
  for i in $(seq 1 40); do
    [ "$(map_state "$POPUP")" != IsViewable ] && return 0
    sleep 0.05
  done
  fail "$1: popup menu still shown after Escape"
}

new_case "tray icon" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500' '[Check]' 'TaskDisp=1'
xdotool mousemove "$AWAY_X" "$AWAY_Y"
start_trayer
if start_hemu; then
  # The icon is a 22 x 22 window of the program, embedded in trayer's panel.
  if ! wait_tray_icon; then
    fail "no 22x22 icon of the program in trayer's panel"
    for panel in $(tray_panels); do xwininfo -id "$panel" -tree >&2; done
  else
    pid=$(xprop -id "$ICON" _NET_WM_PID | awk '{print $NF}')
    [ "$pid" = "$PID" ] || fail "icon window $ICON belongs to process '$pid', not the program ($PID)"
    read -r ix iy iw ih <<<"$(geometry_of "$ICON")"
    echo "   icon $ICON at ($ix, $iy), ${iw}x$ih"
    # A picture in it, not an empty slot of the panel's colour.
    colours=0
    for i in $(seq 1 20); do
      import -window root "$CASE_DIR/screen.png" 2>/dev/null &&
        colours=$(convert "$CASE_DIR/screen.png" -crop "22x22+$ix+$iy" +repage -format '%k' info: 2>/dev/null || echo 0)
      [ "$colours" -ge 3 ] && break
      sleep 0.1
    done
    [ "$colours" -ge 3 ] || fail "the icon's 22x22 pixels hold $colours colour(s), expected a picture"
    # Left press: nothing opens.
    before=$(program_windows)
    xdotool mousemove $((ix + 11)) $((iy + 11)) click 1
    ! wait_popup "$before" 600 || fail "a left press on the icon opened window $POPUP"
    # Right press: the popup menu.
    before=$(program_windows)
    xdotool mousemove $((ix + 11)) $((iy + 11)) click 3
    if wait_popup "$before" 2000; then
      TRAY_MENU=$(geometry_of "$POPUP" | awk '{print $3 "x" $4}')
      echo "   right press on the icon: popup $POPUP, $TRAY_MENU"
      close_popup "icon"
    else
      fail "a right press on the icon opened no popup (windows: $(program_windows | tr '\n' ' '))"
    fi
    # The grip's right press opens the same menu, as large.
    pointer_to warp $(point_in strip.grip 300 100)
    wait_map "$WID" IsViewable 1000 || true
    before=$(program_windows)
    xdotool click 3
    if wait_popup "$before" 2000; then
      GRIP_MENU=$(geometry_of "$POPUP" | awk '{print $3 "x" $4}')
      echo "   right press on the grip: popup $POPUP, $GRIP_MENU"
      [ "$GRIP_MENU" = "${TRAY_MENU:-}" ] || fail "grip menu $GRIP_MENU, tray menu ${TRAY_MENU:-none}: not the same menu"
      close_popup "grip"
    else
      fail "a right press on the grip opened no popup"
    fi
    xdotool mousemove "$AWAY_X" "$AWAY_Y"
  fi
fi
prog_stop
tray_host_stop

# ---------------------------------------------------------------------------
# A termination signal ends the program as the end of the session does: exit
# status 0, all seventeen keys of the shutdown save written from the live
# state, each in its value form (blank-signed numbers, the "TaskDisp" flag,
# the "Time1" chase flag). The file starts with every value in another text
# form, so each line that comes out right was written anew.

# signal_case SIGNAL SETUP CHASE TRAY: SETUP is what happens before the
# signal ("none", "popup" opens the grip's menu, "window" makes a test window
# active with chase mode on, "saver" ends the session with the screen saver
# running and the strip parked: the place stored is the user's).
signal_case() {
  local sig=$1 setup=$2 time1=$3 tray=$4 rc start ms cdx=" 4500" cdy=" 1500" want missing
  new_case "SIG$sig ($setup)" \
    '[ComRange]' 'sendVol=20' 'receVol=30' \
    '[TimeInterval]' "Time1=$time1" 'Time2=1500' \
    '[Coord]' 'cd-x=4500' 'cd-y=1500' 'xx=-35' 'yy=35' \
    '[Check]' "TaskDisp=$tray" 'SoeAve=5' 'bps=8' 'InterFace=0' \
    '[Color]' 'base=65280' 'send=255' 'rece=16776960' 'cpu=0' 'text=0' 'mem=128'
  xdotool mousemove "$AWAY_X" "$AWAY_Y"
  start_hemu 0,255,0 || return 0
  case $setup in
    popup)
      # A nested event loop runs while the menu is open.
      pointer_to warp $(point_in strip.grip 300 100)
      local before
      before=$(program_windows)
      xdotool click 3
      wait_popup "$before" 2000 || fail "SIG$sig: the grip's menu did not open"
      ;;
    window)
      WA=$("$TW" workarea) XX=-35 YY=35
      if open_window window 200 150 400 300 "Test signal" && wait_active "$TWIN" &&
        expect_target "SIG$sig window" "$TWIN" "$TWIN"; then
        read -r _ _ xtw ytw <<<"$TARGET"
        cdx=" $xtw" cdy=" $ytw"
      fi
      ;;
    saver)
      sleep 0.5
      saver activate
      local j px py
      for j in $(seq 1 50); do
        read -r px py _ <<<"$(geometry_of "$WID")"
        [ "$px" = -20 ] && break
        sleep 0.03
      done
      [ "$px" = -20 ] || fail "SIG$sig: the screen saver did not park the strip (at $px, $py)"
      ;;
  esac
  # Sampled a few times at 1500 ms, so the save does not race start-up.
  sleep 0.5
  start=$(now_ms)
  kill -s "$sig" "$PID"
  for i in $(seq 1 100); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  ms=$(($(now_ms) - start))
  if kill -0 "$PID" 2>/dev/null; then
    fail "SIG$sig: the program still runs after $ms ms"
    prog_stop
    stop_windows
    return 0
  fi
  [ "$setup" = saver ] && saver reset
  rc=0
  wait "$PID" || rc=$?
  PID=
  stop_windows
  echo "   ended after $ms ms with status $rc"
  [ "$rc" = 0 ] || fail "SIG$sig: exit status $rc, expected 0"
  local chase=0
  [ "$time1" = 0 ] || chase=100
  want=(
    "Coord/cd-x=$cdx" "Coord/cd-y=$cdy" "TimeInterval/Time1=$chase" "TimeInterval/Time2= 1500"
    "Check/TaskDisp=$tray" "ComRange/sendVol= 20" "ComRange/receVol= 30" "Check/SoeAve= 5"
    "Coord/xx=-35" "Coord/yy= 35" "Check/bps= 8" "Color/base= 65280" "Color/send= 255"
    "Color/rece= 16776960" "Color/cpu= 0" "Color/text= 0" "Color/mem= 128"
  )
  missing=0
  for entry in "${want[@]}"; do
    if ! ini_entries "$INI" | grep -Fxq -- "$entry"; then
      fail "SIG$sig: Hemu.ini lacks '$entry' (has '$(ini_entries "$INI" | grep -F -- "${entry%%=*}=" | tr '\n' ' ')')"
      missing=1
    fi
  done
  [ "$missing" = 0 ] || { echo "--- Hemu.ini:" >&2; cat -A "$INI" >&2; }
}

signal_case TERM none 0 0
signal_case TERM popup 0 1
signal_case INT window 100 1
signal_case HUP none 0 0
signal_case TERM saver 0 0

report_summary "linux placement test"
