#!/usr/bin/env bash
# The history window of either program, at 96 and at 192 dpi (Xft.dpi for
# the Linux program, the prefix's LogPixels under Wine): the menu's History
# opens a normal window with a taskbar entry, its four graphs stand where the
# layout puts them and carry the few seconds recorded, the pointer over a
# graph shows the read-out, the span selector picks 24 hours, a second
# History brings an iconified window back, and closing it leaves the strip
# running. HEMU_DOCS_SHOTS=DIR keeps the window at each DPI and span there.
# Usage: bash history_window_test.sh linux|win32 path/to/program [layout tool]
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"
# Failures are counted, not fatal: one wrong step must not hide the others.
set +e
export LANG=C LC_ALL=C
FAIL_SCREENSHOTS=1
# Room for the window at 192 dpi with its frame.
XSESSION_SCREEN=2048x1536
prog_session_start
set +e
prog_init "$KIND" "$EXE" || exit 1
layout_load "$LAYOUT_TOOL" || { fail "no layout table"; report_summary "history window ($KIND)"; }
PARK_X=2040 PARK_Y=1530

# ink_in x y w h rgb: pixels of a part of the last screenshot that are not `rgb`.
ink_in() {
  convert "$SHOT" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
    awk -v c="$5" 'NR > 1 { split($0, a, "[()]"); split(a[2], v, ","); if (int(v[1]) "," int(v[2]) "," int(v[3]) != c) n++ } END { print n + 0 }'
}
# strip_menu_key key: the grip's menu, at any scale, then the entry of that
# mnemonic. F is the scale of the strip (1 at 96 dpi).
strip_menu_key() {
  local w g x y gw gh
  park_pointer
  for w in $(windows_titled '^Hemu$'); do
    g=$(geometry_of "$w")
    read -r x y gw gh <<<"$g"
    [ "${gw:-0}" -gt 20 ] && break
  done
  [ "${gw:-0}" -gt 20 ] || { fail "no strip to open the menu on"; return 1; }
  read -r gx gy <<<"$(control_point strip.grip)"
  xdotool mousemove $((x + gx * F)) $((y + gy * F))
  sleep 0.3
  xdotool click 3
  sleep 1
  xdotool key "$1"
  sleep 0.5
  park_pointer
}
# window_shot name: the history window with its frame, for the documentation.
window_shot() {
  [ -n "${HEMU_DOCS_SHOTS:-}" ] || return 0
  mkdir -p "$HEMU_DOCS_SHOTS"
  local x y w h
  read -r x y w h <<<"$(frame_of "$HW")"
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  crop "$x" "$y" "$w" "$h" "$HEMU_DOCS_SHOTS/$PROGRAM-$1.png"
  echo "   saved $HEMU_DOCS_SHOTS/$PROGRAM-$1.png"
}
# history_rect role: "x y w h" on the screen, in the window at HX HY.
history_rect() {
  local x y w h
  read -r x y w h <<<"$(control_rect "$1")"
  echo "$((HX + x)) $((HY + y)) $w $h"
}

for DPI in 96 192; do
  if [ "$DPI" = 96 ]; then R=history F=1; else R=history2x F=2; fi
  if [ "$PROGRAM" = linux ]; then
    echo "Xft.dpi: $DPI" | xrdb -merge
  else
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
  step "$DPI dpi: a few seconds recorded, then History from the menu"
  # The strip out of the window's way, at the screen's bottom right.
  prog_case "history$DPI" '[TimeInterval]' 'Time1=0' 'Time2= 500' '[Coord]' 'cd-x= 27000' 'cd-y= 21000'
  start_strip 20 || continue
  sleep 6
  strip_menu_key h || { prog_stop; continue; }
  if ! wait_window '^Hemu History$' 10; then
    fail "no window titled \"Hemu History\" after the menu's History"
    prog_stop
    continue
  fi
  HW=$WIN
  sleep 1
  read -r HX HY HWIDTH HHEIGHT <<<"$(geometry_of "$HW")"
  read -r _ _ want_w want_h <<<"$(awk -v n="$([ "$DPI" = 96 ] && echo history || echo history@192)" '$1 == "window" && $2 == n' "$LAYOUT_FILE")"
  [ "$HWIDTH $HHEIGHT" = "$want_w $want_h" ] && ok "client area $HWIDTH x $HHEIGHT, the layout's size at $DPI dpi" ||
    fail "client area $HWIDTH x $HHEIGHT, expected $want_w x $want_h"
  case "$(wm_state "$HW")" in
    *SKIP_TASKBAR*) fail "the history window has no taskbar entry" ;;
    *) ok "the history window has a taskbar entry" ;;
  esac

  step "$DPI dpi: four graphs where the layout puts them, with the recorded samples"
  screenshot "history-$DPI"
  FACE=$(rgb_at $((HX + 2)) $((HY + HHEIGHT / 2)))
  PLOT=
  for g in memory cpu send receive; do
    read -r x y w h <<<"$(history_rect "$R.$g")"
    centre=$(rgb_at $((x + w / 3)) $((y + h / 2)))
    [ -z "$PLOT" ] && PLOT=$centre
    [ "$centre" = "$PLOT" ] && [ "$centre" != "$FACE" ] && ok "$g graph's plot at ($x, $y) in $centre, the face around in $FACE" ||
      fail "$g graph: $centre at its centre, expected the plot colour $PLOT apart from the face $FACE"
  done
  read -r x y w h <<<"$(history_rect "$R.cpu")"
  # Seconds of samples stand at the right end of ten minutes; the left end
  # has only the grid.
  band=$((w / 20))
  right=$(ink_in $((x + w - band)) "$y" "$band" "$h" "$PLOT")
  left=$(ink_in "$x" "$y" "$band" "$h" "$PLOT")
  [ "$right" -gt $((left + 3 * F)) ] && ok "the CPU line at the span's end ($right pixels of ink against $left at its start)" ||
    fail "no line at the CPU graph's end ($right pixels of ink, $left at its start)"
  window_shot "history-10min-$DPI"

  step "$DPI dpi: the pointer over a graph shows the time and the four values"
  read -r rx ry rw rh <<<"$(history_rect "$R.readout")"
  before=$(ink_in "$rx" "$ry" "$rw" "$rh" "$FACE")
  read -r x y w h <<<"$(history_rect "$R.receive")"
  xdotool mousemove $((x + w - 3)) $((y + h / 2))
  sleep 0.3
  xdotool mousemove $((x + w - 2)) $((y + h / 2))
  sleep 0.7
  screenshot "history-pointer-$DPI"
  after=$(ink_in "$rx" "$ry" "$rw" "$rh" "$FACE")
  [ "$before" = 0 ] && [ "$after" -gt 40 ] && ok "the read-out line: $after pixels of text with the pointer on the graph, none before" ||
    fail "the read-out line: $before pixels of text before, $after with the pointer on the graph"
  park_pointer
  sleep 0.5

  step "$DPI dpi: the span selector's 24 hours"
  screenshot "history-ten-$DPI"
  read -r x y w h <<<"$(history_rect "$R.span_day")"
  was=$(rgb_at $((x + 3)) $((y + 3)))
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 1
  park_pointer
  sleep 0.3
  screenshot "history-day-$DPI"
  now=$(rgb_at $((x + 3)) $((y + 3)))
  [ "$now" != "$was" ] && ok "24 hours chosen: its button from $was to $now" || fail "24 hours not shown as chosen ($now)"
  window_shot "history-24h-$DPI"

  step "$DPI dpi: a second History brings the iconified window back"
  xdotool windowminimize "$HW" 2>/dev/null || true
  sleep 1
  [ "$(map_state "$HW")" = IsViewable ] && fail "the window did not iconify" || ok "the window iconified"
  strip_menu_key h || true
  for i in $(seq 1 30); do [ "$(map_state "$HW")" = IsViewable ] && break; sleep 0.1; done
  [ "$(map_state "$HW")" = IsViewable ] && ok "shown again by History" || fail "History left the window iconified"
  n=$(windows_titled '^Hemu History$' | wc -l)
  [ "$n" = 1 ] && ok "one history window" || fail "$n history windows"

  step "$DPI dpi: closing the window leaves the strip running"
  xdotool windowactivate --sync "$HW" 2>/dev/null || true
  sleep 0.3
  xdotool key alt+F4
  wait_gone '^Hemu History$' 10 && ok "the history window closed" || fail "the history window stayed after Alt+F4"
  sleep 0.5
  if prog_running && [ -n "$(window_titled '^Hemu$')" ]; then ok "the strip runs on"; else fail "the strip went with the history window"; fi
  strip_menu_key x || true
  for i in $(seq 1 50); do prog_running || break; sleep 0.1; done
  prog_running && fail "End left the program running"
  prog_stop
done
if [ "$PROGRAM" = linux ]; then echo "Xft.dpi: 96" | xrdb -merge; fi
report_summary "history window ($PROGRAM)"
