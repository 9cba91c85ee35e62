#!/usr/bin/env bash
# The Linux program at 96, 144 and 192 dpi (Xft.dpi, which Qt turns into a
# scale of 1, 1.5 and 2): the window manager and the pointer answer in
# device pixels, the strip moves in Qt's pixels. Chase mode must put the
# strip at the design's offsets from the active window's title bar, scaled,
# within a pixel; a maximised window takes it to the work area's top right;
# the pointer on the strip hides it.
# Usage: bash linux_dpi_test.sh path/to/hemu path/to/test_window
HEMU=${1:?usage: linux_dpi_test.sh path/to/hemu path/to/test_window}
TW=${2:?usage: linux_dpi_test.sh path/to/hemu path/to/test_window}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
FAIL_SCREENSHOTS=1
xsession_start
trap 'prog_cleanup; stop_windows; xsession_stop' EXIT
prog_init linux "$HEMU"

# within_1 got want: both "x y", each coordinate at most 1 px apart.
within_1() {
  awk -v g="$1" -v w="$2" 'BEGIN { split(g, a, " "); split(w, b, " ")
    dx = a[1] - b[1]; dy = a[2] - b[2]; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
    exit !(a[1] != "" && dx <= 1 && dy <= 1) }'
}
# wait_near want what: polls 3 s until the strip stands within a pixel of
# "x y", then reports.
wait_near() {
  local start seen
  start=$(now_ms)
  while :; do
    seen=$(position_of "$STRIP")
    within_1 "$seen" "$1" && break
    [ $(($(now_ms) - start)) -ge 3000 ] && break
    sleep 0.05
  done
  if within_1 "$seen" "$1"; then ok "$2: strip at ($seen), the design's place ($1)"; else fail "$2: strip at ($seen), expected ($1) within a pixel"; fi
}

# "dpi factor"
for c in "96 1" "144 1.5" "192 2"; do
  read -r DPI F <<<"$c"
  echo "Xft.dpi: $DPI" | xrdb -merge
  step "Xft.dpi $DPI: the strip's own size"
  prog_case dpi '[TimeInterval]' 'Time1=100' '[Coord]' 'cd-x=4500' 'cd-y=1500'
  xdotool mousemove 1000 700
  if start_strip 5; then
    read -r _ _ SW SH <<<"$(geometry_of "$STRIP")"
    want=$(awk -v f="$F" 'BEGIN {printf "%d %d\n", 92 * f + 0.5, 17 * f + 0.5}')
    [ "$SW $SH" = "$want" ] && ok "strip $SW x $SH device pixels, 92 x 17 scaled by $F" || fail "strip ${SW}x$SH device pixels, expected $want"

    step "chase mode at $DPI dpi"
    out="$XSESSION_DIR/window"
    "$TW" window 101 305 500 300 "Test window" >"$out" &
    WIN_PIDS+=($!)
    TWIN=
    for i in $(seq 1 50); do TWIN=$(head -n 1 "$out"); [ -n "$TWIN" ] && break; sleep 0.05; done
    if [ -n "$TWIN" ]; then
      wait_active "$TWIN"
      sleep 0.3
      read -r fl ft fr fb cap <<<"$("$TW" frame "$TWIN")"
      read -r wl wt wr wb <<<"$("$TW" workarea)"
      # The design's offsets in device pixels: 3 captions and 95 pixels left
      # of the frame's right edge, 5 pixels below its top, each pixel scaled.
      wait_near "$(awk -v r="$fr" -v t="$ft" -v cap="$cap" -v f="$F" 'BEGIN {printf "%d %d\n", r - 3 * cap - 95 * f + 0.5, t + 5 * f + 0.5}')" \
        "normal window, frame ($fl $ft $fr $fb), caption $cap"
      "$TW" maximize "$TWIN"
      sleep 0.5
      read -r _ _ _ _ cap <<<"$("$TW" frame "$TWIN")"
      # 4 captions and 1400 twips (93 1/3 pixels, scaled) left of the work
      # area's right edge, at its top.
      wait_near "$(awk -v r="$wr" -v t="$wt" -v cap="$cap" -v f="$F" 'BEGIN {printf "%d %d\n", r - 4 * cap - f * 1400 / 15 + 0.5, t}')" \
        "maximised window, work area ($wl $wt $wr $wb), caption $cap"
      stop_windows
    else
      fail "the test window printed no id"
    fi

    step "the pointer on the strip at $DPI dpi"
    read -r sx sy _ _ <<<"$(geometry_of "$STRIP")"
    # The middle of the readings, well left of the grip.
    xdotool mousemove $((sx + SW * 40 / 92)) $((sy + SH / 2))
    if wait_map "$STRIP" IsUnMapped 1500; then ok "hidden after $ELAPSED ms with the pointer at its middle"; else fail "the pointer on the strip's middle did not hide it"; fi
    xdotool mousemove $((sx + 300)) $((sy + 300))
    if wait_map "$STRIP" IsViewable 1500; then ok "shown again after $ELAPSED ms"; else fail "the strip stayed hidden"; fi
    # The zone's far end, scaled: column 80 of 92 and the bottom row.
    xdotool mousemove $((sx + SW * 80 / 92)) $((sy + SH - 1))
    if wait_map "$STRIP" IsUnMapped 1500; then ok "hidden with the pointer just left of the grip end"; else fail "the pointer just left of the grip end did not hide it"; fi
    xdotool mousemove $((sx + 300)) $((sy + 300))
    wait_map "$STRIP" IsViewable 1500 || fail "the strip stayed hidden"
  fi
  prog_stop
done

report_summary "Linux high-dpi test"
