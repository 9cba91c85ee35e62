#!/usr/bin/env bash
# The Windows options dialog's offset labels at 96 and 192 dpi under Wine,
# at the ends and the middle of their range: each label's window text is the
# value, and on the screen its box holds one glyph per character, none of
# them cut at the box's edge (a box too narrow for "-100" showed "100", and
# "-99" ran over its caption). The "Memory" caption keeps its last letter,
# and the about box's icon grows with the screen's scale.
# Usage: bash win32_dialog_scale_test.sh path/to/hemu.exe path/to/test_window_win32.exe path/to/hemu_layout.exe
EXE=$(readlink -f "${1:?usage: $0 hemu.exe test_window_win32.exe hemu_layout.exe}")
TESTWIN=$(readlink -f "${2:?usage: $0 hemu.exe test_window_win32.exe hemu_layout.exe}")
LAYOUT_TOOL=$(readlink -f "${3:?usage: $0 hemu.exe test_window_win32.exe hemu_layout.exe}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
prog_session_start
prog_init win32 "$EXE" own
layout_load "$LAYOUT_TOOL" || exit 1

# glyph_columns png skip: "groups first last width" of the dark columns of
# a crop: how many runs of columns hold ink above its lowest `skip` rows
# (where a "1" stands on a foot that touches the next digit), and the first
# and last column with any ink.
glyph_columns() {
  convert "$1" -colorspace Gray -threshold 50% -depth 8 txt:- |
    awk -F'[,: ]+' -v skip="$2" 'NR > 1 { if ($1 + 1 > w) w = $1 + 1
        if ($0 ~ /black|#000000/) { n++; xs[n] = $1; ys[n] = $2; if ($2 > bottom) bottom = $2 } }
      END { first = -1; last = -1
        for (i = 1; i <= n; i++) {
          if (first < 0 || xs[i] < first) first = xs[i]; if (xs[i] > last) last = xs[i]
          if (ys[i] <= bottom - skip) ink[xs[i]] = 1 }
        g = 0; prev = 0
        for (x = 0; x < w; x++) { if (ink[x] && !prev) g++; prev = ink[x] }
        print g, first, last, w }'
}

# check_label role value F [whole]: the label's text and its glyphs on the
# screen; "whole" asks only that no ink touches the box's edges, for a word
# whose letters may touch.
check_label() {
  local x y w h text groups first last width want
  read -r x y w h <<<"$(control_rect "$1")"
  x=$(awk -v v="$x" -v f="$3" 'BEGIN {printf "%d", v * f + 0.5}'); y=$(awk -v v="$y" -v f="$3" 'BEGIN {printf "%d", v * f + 0.5}')
  w=$(awk -v v="$w" -v f="$3" 'BEGIN {printf "%d", v * f + 0.5}'); h=$(awk -v v="$h" -v f="$3" 'BEGIN {printf "%d", v * f + 0.5}')
  text=$(awk -v x="$x" -v y="$y" '($1 - x) ^ 2 <= 4 && ($2 - y) ^ 2 <= 4 {sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ ?/, ""); print; exit}' "$CASE_DIR/texts")
  [ "$text" = "$2" ] && ok "$1 at $DPI dpi: window text '$text'" || fail "$1 at $DPI dpi: window text '$text', expected '$2'"
  crop $((DX + x)) $((DY + y)) "$w" "$h" "$CASE_DIR/$1.png"
  read -r groups first last width <<<"$(glyph_columns "$CASE_DIR/$1.png" "$3")"
  want=${#2}
  # A right-aligned value may touch its box's right edge, and a cut shows on
  # the left; a left-aligned word may start at its box's left edge, and a
  # cut shows on the right.
  local left=0 right=$width
  [ "${4:-}" = whole ] && { want=$groups; left=-1; right=$((width - 1)); }
  if [ "$groups" = "$want" ] && [ "$first" -gt "$left" ] && [ "$last" -lt "$right" ]; then
    ok "$1 at $DPI dpi: $groups glyphs for '$2', columns $first to $last of $width"
  else
    fail "$1 at $DPI dpi: $groups glyphs (columns $first to $last of $width) for '$2', expected $want inside the box"
  fi
}

for c in "96 1" "192 2"; do
  read -r DPI F <<<"$c"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  for values in "-100 -99" "0 100"; do
    read -r VX VY <<<"$values"
    step "LogPixels $DPI, offsets $VX and $VY"
    prog_case "dpi$DPI$VX" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x= 4500' 'cd-y= 1500' "xx=$VX" "yy=$(blank_signed "$VY")"
    start_strip 20 || continue
    sleep 1
    # The menu from the grip at the strip's right end, at any scale.
    read -r SX SY SW SH <<<"$(geometry_of "$STRIP")"
    xdotool mousemove $((SX + SW - 3 * F)) $((SY + SH / 2))
    sleep 0.3
    if ! { menu_from_click && xdotool key o && wait_window '^Option$' 10; }; then
      fail "no options dialog at $DPI dpi"
      prog_stop
      continue
    fi
    DLG=$WIN
    sleep 1
    read -r DX DY <<<"$(client_origin "$DLG" options.ok)"
    "$HERE/../../scripts/wine-run" "$TESTWIN" texts Option | tr -d '\r' >"$CASE_DIR/texts"
    screenshot "options$DPI$VX"
    check_label options.offset_x_value "$VX" "$F"
    check_label options.offset_y_value "$VY" "$F"
    if [ "$VX" = 0 ]; then
      check_label options.memory_caption Memory "$F" whole
      xdotool key Escape
      wait_gone '^Option$' 5 || true
      xdotool mousemove $((SX + SW - 3 * F)) $((SY + SH / 2))
      sleep 0.3
      if menu_from_click && xdotool key a && wait_window '^Hemuについて$' 10; then
        sleep 1
        read -r AX AY AW AH <<<"$(geometry_of "$WIN")"
        screenshot "about$DPI"
        # The icon's yellow bar, the only yellow in the box's left part: its
        # width follows the icon's size.
        span=$(convert "$SHOT" -crop "$((80 * F))x$AH+$AX+$AY" +repage -fuzz 10% -fill black +opaque 'rgb(255,255,0)' \
          -fuzz 0 -trim -format '%w' info: 2>/dev/null)
        if [ "$DPI" = 96 ]; then ICON_SPAN=$span; ok "about box icon at 96 dpi: its bar $span pixels wide"
        elif [ "${span:-0}" -ge $((${ICON_SPAN:-1} * 2 - 1)) ]; then ok "about box icon at $DPI dpi: its bar $span pixels wide, ${ICON_SPAN:-?} at 96 dpi"
        else fail "about box icon at $DPI dpi: its bar ${span:-no} pixels wide, ${ICON_SPAN:-?} at 96 dpi"; fi
      else
        fail "no about box at $DPI dpi"
      fi
    fi
    prog_stop
  done
done

report_summary "Windows dialogs at 100 and 200 %"
