#!/usr/bin/env bash
# Start-up of either program as a person sees it on a virtual display with a
# window manager: where the strip appears, that it stays on top and out of
# the taskbar, its colours and live readings, the interface it stores and
# the interface chooser from its menu, a stored place and colour, and that a
# second copy leaves at once and changes nothing.
#
# Usage: startup_test.sh linux path/to/hemu [path/to/hemu_layout]
#        startup_test.sh win32 path/to/hemu.exe [path/to/hemu_layout.exe]
# The layout tool gives the controls' places; without it the one beside the
# program is used. The Windows program runs in a Wine prefix of the test's
# own, so ending its Wine server touches nothing else.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"

prog_session_start
prog_init "$KIND" "$EXE" own
layout_load "$LAYOUT_TOOL"

BLUE=0,0,255 LIGHT=128,128,255 DARK=0,0,128 YELLOW=255,255,0 GREEN=0,255,0

# How long the strip may take to show: the Windows program's includes
# Wine's start.
if [ "$PROGRAM" = linux ]; then START_LIMIT=5; else START_LIMIT=15; fi

# expect_strip_at "x y w h" what
expect_strip_at() {
  local got
  got=$(geometry_of "$STRIP")
  if [ "$got" = "$1" ]; then ok "$2: strip at/size (x y w h) $got"; else fail "$2: strip at/size (x y w h) '$got', expected '$1'"; fi
}

# The strip's pixels from its corner (X, Y), as PIX["x,y"]="r,g,b", from the
# last screenshot.
declare -A PIX
load_strip_pixels() {
  local px py rgb
  PIX=()
  while read -r px py rgb; do PIX["$px,$py"]=$rgb; done < <(
    convert "$SHOT" -crop "92x17+$X+$Y" +repage -depth 8 txt:- |
      sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p')
}
# strip_shot name x y rgb: screenshots (3 s at most) until the strip's pixel
# (x, y) is rgb: the first paint may follow the map by a moment.
strip_shot() {
  local i
  for i in $(seq 1 30); do
    screenshot "$1"
    load_strip_pixels
    [ "${PIX[$2,$3]:-}" = "$4" ] && return 0
    sleep 0.1
  done
  return 0
}
# expect_pixels "name|r,g,b|x,y x,y ...": those strip pixels have that colour.
expect_pixels() {
  local name want points p bad=
  IFS='|' read -r name want points <<<"$1"
  for p in $points; do
    [ "${PIX[$p]:-none}" = "$want" ] || { fail "$name at ($p) is ${PIX[$p]:-none}, expected $want"; bad=1; }
  done
  [ -n "$bad" ] || ok "$name is $want at $points"
}
# expect_text "name x y w h least": at least that many pure white text
# pixels in that part of the strip.
expect_text() {
  local name x y w h least n
  IFS='|' read -r name x y w h least <<<"$1"
  n=$(white_in $((X + x)) $((Y + y)) "$w" "$h")
  if [ "$n" -ge "$least" ]; then ok "$2: $name: $n white text pixels"; else fail "$2: $name: $n white text pixels, expected at least $least"; fi
}

# What each program is checked for on its first screen. The Linux program
# is looked at on its first paint, before any reading: the design's bars
# leave the whole background free. The Windows program may already show
# readings then, so only the places no bar reaches are looked at.
if [ "$PROGRAM" = linux ]; then
  FIRST_LOOK=(
    "background|$BLUE|45,4 45,12 30,4 35,12"
    "top edge|$LIGHT|1,0 45,0 88,0"
    "left edge|$LIGHT|0,1 0,8 0,15"
    "bottom edge|$DARK|1,16 45,16 60,16"
    "right edge|$DARK|91,1 91,8 91,15"
    # The memory bar starts inside its box's outline.
    "memory bar|$YELLOW|24,2 24,5 24,7"
  )
  STORED_LOOK=("background|$GREEN|45,4 45,12 30,4")
  # name|x|y|w|h|least: the four numbers, each some text.
  LABELS=(
    "memory number|0|1|23|7|5" "CPU number|0|8|23|7|5" "send number|40|1|26|7|5" "receive number|40|8|26|7|5"
  )
else
  FIRST_LOOK=(
    "background|$BLUE|45,4 45,12"
    "top edge|$LIGHT|45,0"
    "left edge|$LIGHT|0,12"
    "bottom edge|$DARK|45,16"
    "right edge|$DARK|91,4"
  )
  STORED_LOOK=("background|$GREEN|45,4 45,12")
  LABELS=(
    "memory label|0|0|24|9|8" "CPU label|0|8|24|9|8" "send label|40|0|26|9|3" "receive label|40|8|26|9|3"
  )
fi

# --- the memory bar -----------------------------------------------------------
# The bar starts 360 twips in (pixel 24) and is RoundValue(M * 0.16) of the
# strip's 87 drawing units wide, each unit 92/87 px.
if [ "$PROGRAM" = linux ]; then
  # The memory load as the program computes it, a whole percentage.
  memory_load() {
    awk '/^MemTotal:/ {t=$2} /^MemAvailable:/ {a=$2} END {u=t-a; if (u<0) u=0; printf "%d\n", (u*200+t)/(t*2)}' /proc/meminfo
  }
  memory_bar_px() {
    awk -v m="$(memory_load)" 'function r(x) { return int(x + 0.5) }
      BEGIN { u = 1380 / 87 / 15; left = 360 / (1380 / 87); w = r(m * 0.16)
              print r((left + w) * u) - r(left * u) }'
  }
  # Length of the yellow run from the strip's (x, y) to the right.
  yellow_run() {
    local x=$1 n=0
    while [ "${PIX[$x,$2]:-}" = "$YELLOW" ]; do n=$((n + 1)); x=$((x + 1)); done
    echo "$n"
  }
  # The bar as wide as the load gives, a pixel either way for the moment
  # between the tick and this look.
  expect_memory_bar() {
    local want got
    want=$(memory_bar_px)
    got=$(yellow_run 24 5)
    if [ "$got" -ge $((want - 1)) ] && [ "$got" -le $((want + 1)) ]; then
      ok "$1: memory bar $got px wide (load $(memory_load) %)"
    else
      fail "$1: memory bar $got px wide, expected $want (load $(memory_load) %)"
    fi
  }
  # The first sampling tick comes a second after the start.
  wait_first_reading() { sleep 1.5; strip_shot live1 45 4 "$BLUE"; }
else
  # Wine derives M from /proc/meminfo, with or without MemAvailable
  # depending on its version, and memory moves a little between the tick and
  # this look: every load in that band is accepted.
  memory_band() {
    awk '/^MemTotal:/ {t=$2} /^MemAvailable:/ {a=$2} /^MemFree:/ {f=$2} /^Buffers:/ {b=$2} /^Cached:/ {c=$2}
         END {
             m1 = int((t - a) * 100 / t); m2 = int((t - f - b - c) * 100 / t)
             lo = (m1 < m2 ? m1 : m2) - 1; hi = (m1 > m2 ? m1 : m2) + 1
             if (lo < 0) lo = 0; if (hi > 100) hi = 100
             left = 360 * 87 / 1380
             for (m = lo; m <= hi; m++) {
                 w = int((16 * m + 50) / 100)
                 px = int((left + w) * 92 / 87 + 0.5) - 24
                 printf "%d ", px
             }
         }' /proc/meminfo
  }
  # The bar's drawn width: from pixel 24 to the last yellow pixel of rows 2
  # to 7 (the label's glyphs may lie over its first pixels).
  memory_bar_px() {
    convert "$SHOT" -crop "40x6+$((X + 24))+$((Y + 2))" +repage txt:- |
      awk -F'[,: ]+' '/#FFFF00/ {if ($1 + 1 > w) w = $1 + 1} END {print w + 0}'
  }
  expect_memory_bar() {
    local band px
    band=$(memory_band)
    px=$(memory_bar_px)
    case " $band " in
      *" $px "*) ok "$1: memory bar $px px wide (band $band)" ;;
      *) fail "$1: memory bar $px px wide, expected one of $band" ;;
    esac
  }
  # Until the first sampling tick has drawn the bar (6 s at most).
  wait_first_reading() {
    local i
    for i in $(seq 1 60); do
      screenshot live1
      case " $(memory_band) " in *" $(memory_bar_px) "*) break ;; esac
      sleep 0.1
    done
    load_strip_pixels
  }
fi

# --- the interface list ---------------------------------------------------------
# The rows of the interface table in ascending ifindex, as both programs
# list the Linux interfaces: "index type wireless".
interface_rows() {
  local d
  for d in /sys/class/net/*/; do
    [ -r "$d/ifindex" ] || continue
    echo "$(cat "$d/ifindex") $(cat "$d/type" 2>/dev/null || echo 0) $([ -e "$d/wireless" ] || [ -e "$d/phy80211" ] && echo 1 || echo 0)"
  done | sort -n
}
interface_count() { interface_rows | wc -l; }
# The list position of the first Ethernet row (ARP type 1, not wireless),
# -1 when there is none.
first_ethernet_position() {
  interface_rows | awk 'BEGIN {p=-1} $2 == 1 && $3 == 0 && p < 0 {p=NR-1} END {print p}'
}
# What a first run monitors: first_run_position and interface_at.
# shellcheck source=first_run_interface.sh
source "$HERE/first_run_interface.sh"
expect_interface() { expect_ini "$1" "Check|InterFace|$(blank_signed "$2")"; }

# --- the chooser --------------------------------------------------------------
# Right press on the strip's grip, then the menu's "Change network
# interface(&C)" by its mnemonic; sets CHOOSER.
open_chooser() {
  local sx sy gx gy
  CHOOSER=
  # The strip follows the active window (chase mode is on at a first run),
  # so its grip is wherever it stands now.
  read -r sx sy _ _ <<<"$(geometry_of "$STRIP")"
  read -r gx gy <<<"$(point_in strip.grip "${sx:-0}" "${sy:-0}")"
  xdotool mousemove "$gx" "$gy"
  sleep 0.2
  menu_from_click || return 1
  xdotool key c
  if wait_window '^Network Interface$' 5; then
    CHOOSER=$WIN
    return 0
  fi
  fail "no window titled Network Interface after the menu's \"c\""
  return 1
}
chooser_visible() { [ -n "$(window_titled '^Network Interface$')" ]; }
# Keys reach the chooser only while it has the X focus.
chooser_keys() {
  xdotool windowactivate --sync "$CHOOSER" >/dev/null 2>&1 || true
  sleep 0.2
  xdotool key "$@"
  sleep 0.5
}

# ---------------------------------------------------------------------------
step "first run in an empty settings folder: design place, default colours"
prog_case first
if start_strip "$START_LIMIT"; then
  # 300 twips at 15 twips per pixel (96 dpi).
  expect_strip_at "20 20 92 17" "first run"
  read -r X Y _ _ <<<"$(geometry_of "$STRIP")"
  STATE=$(wm_state "$STRIP")
  case "$STATE" in *_NET_WM_STATE_ABOVE*) ok "the window manager keeps it above" ;; *) fail "strip is not top-most: $STATE" ;; esac
  case "$STATE" in *_NET_WM_STATE_SKIP_TASKBAR*) ok "no taskbar entry" ;; *) fail "strip has a taskbar entry: $STATE" ;; esac
  if [ "$PROGRAM" = linux ]; then
    case "$STATE" in *_NET_WM_STATE_SKIP_PAGER*) ok "no pager entry" ;; *) fail "strip shows in pagers: $STATE" ;; esac
    # Window managers keep "on every workspace" as desktop 0xFFFFFFFF; some
    # also list the sticky state.
    DESK=$(xprop -id "$STRIP" _NET_WM_DESKTOP 2>/dev/null || true)
    case "$DESK" in *4294967295*) ok "on every workspace" ;; *) fail "strip is on one workspace: $DESK" ;; esac
    # The user switches to the second workspace and back: the strip stays in view.
    xdotool set_num_desktops 2 2>/dev/null || true
    xdotool set_desktop 1 && sleep 0.5
    [ "$(xdotool get_desktop 2>/dev/null)" = 1 ] || fail "the workspace switch did not happen"
    if xwininfo -id "$STRIP" 2>/dev/null | grep -q 'IsViewable'; then ok "still shown on the second workspace"
    else fail "strip vanished on the second workspace"; fi
    xdotool set_desktop 0 && sleep 0.3
  fi
  strip_shot first 45 4 "$BLUE"
  for look in "${FIRST_LOOK[@]}"; do expect_pixels "$look"; done
  if [ "$PROGRAM" = linux ]; then
    for label in "${LABELS[@]}"; do expect_text "$label" "first paint"; done
  fi
  [ -n "${KEEP_GUI_ARTIFACTS:-}" ] && cp "$SHOT" "$XSESSION_DIR/strip-default.png"

  # Live readings: two screenshots 3 s apart, each with the bar as wide as
  # the memory load at that moment gives, and every number drawn.
  wait_first_reading
  expect_memory_bar "first look"
  for label in "${LABELS[@]}"; do expect_text "$label" "first look"; done
  sleep 3
  strip_shot live2 45 4 "$BLUE"
  expect_memory_bar "3 s later"
  for label in "${LABELS[@]}"; do expect_text "$label" "3 s later"; done

  # The Windows program only: the Linux one, chasing at a first run, steps
  # into the title bar of any new active window, the covering one too; and
  # the Windows program's tool tip is a window of the program's own class.
  if [ "$PROGRAM" = win32 ]; then
    # Another window over the strip's place must not hide it.
    xmessage -geometry 200x80+0+0 "covering" &
    COVER_PID=$!
    wait_window '^xmessage$' 5 && xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
    sleep 0.3
    strip_shot covered 45 4 "$BLUE"
    expect_pixels "strip over an active window: background|$BLUE|45,4"
    expect_memory_bar "strip over an active window"
    kill "$COVER_PID" 2>/dev/null || true
    wait "$COVER_PID" 2>/dev/null || true

    # Resting the pointer on the grip brings up its tool tip, a second small
    # window of the program near the pointer.
    read -r gx gy <<<"$(point_in strip.grip "$X" "$Y")"
    xdotool mousemove $((X + 60)) "$gy"
    sleep 0.2
    xdotool mousemove "$gx" "$gy"
    TIP=
    for i in $(seq 1 40); do
      for w in $(windows_of_class '^hemu\.exe$'); do
        [ "$w" = "$STRIP" ] && continue
        read -r TX TY TW TH <<<"$(geometry_of "$w")"
        if [ "${TW:-0}" -gt 5 ] && [ "${TH:-0}" -gt 5 ] && [ "${TY:-0}" -gt "$Y" ] && [ "${TY:-0}" -lt $((Y + 80)) ]; then
          TIP="$TW x $TH at ($TX, $TY)"
        fi
      done
      [ -n "$TIP" ] && break
      sleep 0.1
    done
    if [ -n "$TIP" ]; then ok "tool tip over the grip: $TIP"; else fail "no tool tip over the grip"; fi
    xdotool mousemove 600 600
  fi

  # Start-up's last step stores the chosen interface, creating the file. A
  # first run monitors the interface that carries traffic.
  FIRST_RUN=$(first_run_position)
  expect_interface "after start-up ($(interface_count) interfaces)" "$FIRST_RUN"
  # ...and remembers its name beside the position.
  expect_ini "after start-up" "Check|InterFaceName|$(interface_at "$FIRST_RUN")"

  step "a second copy while the first runs"
  # The state of the settings folder: everything in it for the Linux
  # program; the Windows program's folder also holds its output, which
  # Wine may add to meanwhile. The first copy's own save of its traffic
  # totals, once a minute while it counts, may fall in between: that file
  # (and its temporary) is left out, and so are the folders' times, which
  # its replacement moves.
  folder_now() {
    if [ "$PROGRAM" = linux ]; then
      (cd "$XDG_CONFIG_HOME" && find . ! -name '*Hemu-traffic.txt*' \( -type d -printf '%p %m\n' -o -printf '%p %s %T@ %m\n' \) | sort &&
        find . -type f ! -name '*Hemu-traffic.txt*' -exec md5sum {} + | sort)
    else
      folder_contents "$CASE_DIR" wine.log | grep -v 'Hemu-traffic\.txt'
    fi
  }
  BEFORE=$(folder_now)
  # Every window that the server maps meanwhile, the window manager's
  # frames included, shows up here.
  xev -root -event substructure >"$XSESSION_DIR/xev.log" 2>&1 &
  XEV_PID=$!
  sleep 0.2
  START=$(now_ms)
  STATUS=0
  prog_again "$XSESSION_DIR/second.log" || STATUS=$?
  MS=$(($(now_ms) - START))
  sleep 0.2
  kill "$XEV_PID" 2>/dev/null || true
  wait "$XEV_PID" 2>/dev/null || true
  if grep -q MapNotify "$XSESSION_DIR/xev.log"; then fail "second copy mapped a window"; else ok "second copy mapped no window"; fi
  if [ -s "$XSESSION_DIR/second.log" ]; then fail "second copy printed: $(cat "$XSESSION_DIR/second.log")"; else ok "second copy printed nothing"; fi
  if [ "$STATUS" = 0 ]; then ok "second copy exited with status 0"; else fail "second copy exited with status $STATUS"; fi
  # Under Wine, Wine's own start-up is most of this; the program itself
  # returns at once.
  if [ "$MS" -lt 3000 ]; then ok "second copy ended after $MS ms"; else fail "second copy took $MS ms to exit"; fi
  STRIPS=$(windows_titled '^Hemu$' | tr '\n' ' ')
  if [ "$STRIPS" = "$STRIP " ]; then ok "still the one strip on screen"; else fail "visible strips after the second copy: $STRIPS (expected $STRIP)"; fi
  if [ "$(folder_now)" = "$BEFORE" ]; then ok "second copy left the settings folder unchanged"; else fail "second copy changed the settings folder"; fi
  if prog_running; then ok "the first copy runs on"; else fail "the first copy ended"; fi

  step "the interface chooser from the grip's menu"
  if open_chooser; then
    ok "the menu's \"Change network interface\" shows the chooser"
    TITLE=$(xdotool getwindowname "$CHOOSER")
    [ "$TITLE" = "Network Interface" ] && ok "chooser titled \"$TITLE\"" || fail "chooser title: $TITLE"
    case "$(wm_state "$CHOOSER")" in *SKIP_TASKBAR*) ok "chooser has no taskbar entry" ;; *) fail "chooser has a taskbar entry" ;; esac
    read -r _ _ DW DH <<<"$(geometry_of "$CHOOSER")"
    # The outer 3960 x 1380 twips less today's frame would cut the list and
    # OK off, so the client area holds the controls with the design's
    # 120-twip margin: 3975 x 1335 twips. The Linux program grows that
    # layout for the desktop's font, and says by how much.
    WANT="265 89"
    [ "$KIND" = linux ] && WANT=$(reported_size chooser)
    read -r WW WH <<<"$WANT"
    if [ "$DW $DH" = "$WANT" ] && [ "${WW:-0}" -ge 265 ] && [ "${WH:-0}" -ge 89 ]; then
      ok "chooser client area $DW x $DH"
    else
      fail "chooser client area ${DW}x$DH, expected $WANT (265 x 89 or more)"
    fi
    # Its OK button, clicked.
    click_control "$CHOOSER" chooser.ok
    if wait_gone '^Network Interface$' 3; then ok "OK hides the chooser"; else fail "OK left the chooser shown"; fi
    expect_interface "after OK (a first run keeps its own choice)" "$FIRST_RUN"

    # The list holds one line per interface: End selects the last one. The
    # focus starts on the list, and Enter there presses OK, the dialog's
    # default button; Tab leads to OK, and Space presses it too.
    if open_chooser; then
      chooser_keys End Return
      if chooser_visible; then fail "Enter in the list left the chooser open"; else ok "Enter in the list presses OK"; fi
      expect_interface "after End and Enter: one line per interface" $(($(interface_count) - 1))
    fi
    if open_chooser; then
      chooser_keys Home Tab space
      if chooser_visible; then fail "Tab and Space left the chooser shown"; else ok "Tab and Space press OK"; fi
      expect_interface "after Home, Tab and Space" 0
    fi

    # A close request from outside hides it and keeps the program running.
    # xdotool's windowclose destroys the X window, which Wine turns into the
    # window's close; the Linux program's chooser is closed by its title
    # bar's button in the behaviour suite.
    if [ "$PROGRAM" = win32 ] && open_chooser; then
      xdotool windowclose "$CHOOSER" 2>/dev/null || wmctrl -c 'Network Interface' 2>/dev/null || true
      wait_gone '^Network Interface$' 5 || true
      if chooser_visible; then fail "a close request left the chooser shown"; else ok "a close request hides the chooser"; fi
      if [ -n "$(window_titled '^Hemu$')" ]; then ok "the strip runs on after closing the chooser"; else fail "closing the chooser ended the program"; fi
    fi
  fi
fi
prog_stop

# ---------------------------------------------------------------------------
step "stored place and background, following off"
prog_case stored '[Color]' 'base=65280' '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=4500' 'cd-y=1500'
if start_strip "$START_LIMIT"; then
  expect_strip_at "300 100 92 17" "stored place"
  read -r X Y _ _ <<<"$(geometry_of "$STRIP")"
  strip_shot stored 45 4 "$GREEN"
  for look in "${STORED_LOOK[@]}"; do expect_pixels "$look"; done
  [ -n "${KEEP_GUI_ARTIFACTS:-}" ] && cp "$SHOT" "$XSESSION_DIR/strip-green.png"
  # A file without a stored choice is no first run: the list's own
  # preselection stands, the first Ethernet row.
  expect_interface "no stored choice" "$(first_ethernet_position)"
fi
prog_stop

report_summary "$PROGRAM start-up test"
