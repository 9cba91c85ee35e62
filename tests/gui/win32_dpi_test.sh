#!/usr/bin/env bash
# The Windows program's strip at 100, 125, 150 and 200 % under Wine (the
# prefix's LogPixels): its size follows the DPI, its outermost rows and
# columns are its edges' colours, and no bar colour shows outside the bar
# boxes. HEMU_DOCS_SHOTS=DIR keeps the 200 % strip there.
# Usage: bash win32_dpi_test.sh path/to/hemu.exe
EXE=$(readlink -f "${1:?usage: win32_dpi_test.sh path/to/hemu.exe}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
xsession_start
trap 'prog_cleanup; xsession_stop' EXIT
prog_init win32 "$EXE" own

LIGHT=128,128,255 DARK=0,0,128 YELLOW=255,255,0 GREEN=0,255,0
for c in "96 1" "120 1.25" "144 1.5" "192 2"; do
  read -r DPI F <<<"$c"
  step "LogPixels $DPI ($F x)"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  # A busy CPU bar and a memory bar wide enough to see, from the start.
  prog_case "dpi$DPI" '[TimeInterval]' 'Time1=0' 'Time2= 500' '[Coord]' 'cd-x= 4500' 'cd-y= 1500'
  start_strip 20 || continue
  sleep 3
  read -r X Y W H <<<"$(geometry_of "$STRIP")"
  want=$(awk -v f="$F" 'BEGIN {printf "%d %d\n", 92 * f + 0.5, 17 * f + 0.5}')
  [ "$W $H" = "$want" ] && ok "strip $W x $H" || fail "strip ${W}x$H, expected $want"
  screenshot "dpi$DPI"
  # Every pixel of the strip as "x y r,g,b".
  convert "$SHOT" -crop "${W}x$H+$X+$Y" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p' >"$CASE_DIR/pixels"
  # The top and left rows light, the bottom and right ones dark, each as
  # thick as a pixel scaled; the corners belong to either.
  t=$(awk -v f="$F" 'BEGIN {printf "%d\n", f + 0.5}')
  bad=$(awk -v w="$W" -v h="$H" -v t="$t" -v light="$LIGHT" -v dark="$DARK" '
    ($2 < t || $1 < 1) && $3 != light && $1 < w - 2 * t && $2 < h - t {n++}
    ($2 >= h - t) && $3 != dark && $1 >= 1 {n++}
    END {print n + 0}' "$CASE_DIR/pixels")
  [ "$bad" = 0 ] && ok "edges whole: top $t rows light, bottom $t rows dark" || fail "$bad edge pixels of another colour"
  # Bar colours only inside the rows the boxes cover.
  bad=$(awk -v h="$H" -v t="$t" -v y="$YELLOW" -v g="$GREEN" '($3 == y || $3 == g) && ($2 < 2 * t || $2 >= h - 2 * t) {n++} END {print n + 0}' "$CASE_DIR/pixels")
  [ "$bad" = 0 ] && ok "no bar pixel on the edges or the boxes' frames" || fail "$bad bar pixels on the edges or frames"
  if [ "$DPI" = 192 ]; then
    # The hover zone is the 96-dpi one scaled: up to column 81 and row 18 of
    # 92 x 17, so here 162 and 36; the grip end beyond stays outside.
    while read -r dx dy want what; do
      park_pointer
      wait_map "$STRIP" IsViewable 1500 || true
      xdotool mousemove $((X + dx)) $((Y + dy))
      if [ "$want" = IsUnMapped ]; then
        if wait_map "$STRIP" IsUnMapped 1500; then ok "pointer at ($dx, $dy), $what: hidden"; else fail "pointer at ($dx, $dy), $what: the strip stayed shown"; fi
      elif stays_map "$STRIP" IsViewable 500; then ok "pointer at ($dx, $dy), $what: stays shown"
      else fail "pointer at ($dx, $dy), $what: the strip hid"; fi
    done <<EOF
$((W * 80 / 92)) $((H - 2)) IsUnMapped bottom right of the readings
162 36 IsUnMapped the zone's far corner
$((W - 8)) 10 IsViewable grip end
EOF
    park_pointer
  fi
  if [ "$DPI" = 192 ] && [ -n "${HEMU_DOCS_SHOTS:-}" ]; then
    convert "$SHOT" -crop "${W}x$H+$X+$Y" +repage "$HEMU_DOCS_SHOTS/win32-strip-200.png"
    convert "$HEMU_DOCS_SHOTS/win32-strip-200.png" -scale 400% "$HEMU_DOCS_SHOTS/win32-strip-200-4x.png"
  fi
  prog_stop
done

report_summary "Windows strip drawing at each DPI"
