#!/usr/bin/env bash
# Japanese texts that the system's fonts have no glyphs for, under Wine
# (whose menu and caption faces lack them): the menu's "ログイン時に起動(&L)"
# is drawn in a face that has them, beside the system's own entries with
# their check marks in the same column, and chosen by its letter; the about
# box, whose title bar shows "Hemuについて" as boxes, shows it readably above
# its controls. A row of missing glyphs is one box drawn over and over, so
# the ink of drawn text splits into glyphs of many shapes, and boxes into
# one shape repeated.
# Usage: bash win32_japanese_test.sh path/to/hemu.exe path/to/hemu_layout.exe
EXE=$(readlink -f "${1:?usage: $0 hemu.exe hemu_layout.exe}")
LAYOUT_TOOL=$(readlink -f "${2:?usage: $0 hemu.exe hemu_layout.exe}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
prog_session_start
prog_init win32 "$EXE" own
layout_load "$LAYOUT_TOOL" || exit 1

# glyph_shapes png band: "glyphs shapes" of the ink (grey below 110) of one
# line of text in a crop: the runs of columns that hold ink, and how many
# different pictures they make. `band` picks the line: 0 for all the crop,
# k for the k-th run of rows with ink, counted from the top, whose text is
# taken from where the first run's starts (a menu's check marks lie left of
# that).
glyph_shapes() {
  convert "$1" -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' -v band="$2" '
      NR == 1 { next }
      { if ($1 + 1 > w) w = $1 + 1; if ($2 + 1 > h) h = $2 + 1
        if ($3 < 110) { ink[$1, $2] = 1; row[$2]++ } }
      END {
        top = 0; bottom = h - 1; left = 0
        if (band > 0) {
          n = 0; inband = 0
          for (y = 0; y < h; y++) {
            if (row[y] > 0 && !inband) { n++; tops[n] = y; inband = 1 }
            if (row[y] == 0 && inband) { bottoms[n] = y - 1; inband = 0 }
          }
          if (inband) bottoms[n] = h - 1
          left = w
          for (y = tops[1]; y <= bottoms[1]; y++) for (x = 0; x < w; x++) if (ink[x, y] && x < left) left = x
          top = tops[band]; bottom = bottoms[band]; left -= 1
        }
        glyphs = 0; shapes = 0; shape = ""
        for (x = left; x <= w; x++) {
          col = ""
          if (x < w) for (y = top; y <= bottom; y++) if (ink[x, y]) col = col y - top ","
          if (col != "") { if (shape == "") start = x; shape = shape (x - start) ":" col ";"; continue }
          if (shape != "") { glyphs++; if (!(shape in seen)) { seen[shape] = 1; shapes++ }; shape = "" }
        }
        print glyphs + 0, shapes + 0
      }'
}

prog_case japanese '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x= 4500' 'cd-y= 1500'
start_strip 20 || exit 1
sleep 1

step "the menu"
if open_menu; then
  expect_marks "the menu beside a drawn entry" off off
  crop "$MX" "$MY" "$MW" "$MH" "$XSESSION_DIR/menu.png"
  read -r glyphs shapes <<<"$(glyph_shapes "$XSESSION_DIR/menu.png" "$(menu_row login)")"
  # Eight glyphs and "(L)": at least eight runs, of at least seven shapes.
  if [ "${glyphs:-0}" -ge 8 ] && [ "${shapes:-0}" -ge 7 ]; then
    ok "\"ログイン時に起動(&L)\" drawn: $glyphs glyphs of $shapes shapes"
  else
    fail "\"ログイン時に起動(&L)\" shows ${glyphs:-no} glyphs of ${shapes:-no} shapes, not the text"
  fi
  xdotool key l
  for _ in $(seq 1 30); do menu_open || break; sleep 0.1; done
  menu_open && fail "the letter L left the menu open" || ok "the letter L closes the menu"
  park_pointer
  sleep 1
  if open_menu; then
    expect_marks "after the letter L" off off on
    close_menu
  fi
fi

step "the about box"
if menu_command a && wait_window '^Hemuについて$' 10; then
  ABOUT=$WIN
  sleep 1
  read -r AX AY <<<"$(client_origin "$ABOUT" about.ok)"
  read -r AW _ <<<"$(geometry_of "$ABOUT" | awk '{print $3, $4}')"
  # The margin above the icon, the first control from the top.
  read -r _ IY _ _ <<<"$(control_rect about.icon)"
  screenshot about
  crop "$AX" "$AY" "$((AW - 6))" "$IY" "$XSESSION_DIR/heading.png"
  read -r glyphs shapes <<<"$(glyph_shapes "$XSESSION_DIR/heading.png" 0)"
  # "Hemu" and five kana: at least eight runs, of at least seven shapes.
  if [ "${glyphs:-0}" -ge 8 ] && [ "${shapes:-0}" -ge 7 ]; then
    ok "the about box's title readable above its controls: $glyphs glyphs of $shapes shapes"
  else
    fail "above the about box's controls: ${glyphs:-no} glyphs of ${shapes:-no} shapes, not its title"
  fi
else
  fail "no about box"
fi
prog_stop

report_summary "Japanese texts on Windows"
