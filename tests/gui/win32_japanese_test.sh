#!/usr/bin/env bash
# A Japanese title that the system's caption font has no glyphs for, under
# Wine (whose caption faces lack them): the about box, whose title bar shows
# "Hemuについて" as boxes, shows it readably in the margin above its
# controls. A row of missing glyphs is one box drawn over and over, so the
# ink of drawn text splits into glyphs of many shapes, and boxes into one
# shape repeated. (The popup menu's entries are read the same way in the
# Win32 UI tests, which can give the menu a Japanese entry.)
# Usage: bash win32_japanese_test.sh path/to/hemu.exe path/to/hemu_layout.exe
EXE=$(readlink -f "${1:?usage: $0 hemu.exe hemu_layout.exe}")
LAYOUT_TOOL=$(readlink -f "${2:?usage: $0 hemu.exe hemu_layout.exe}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
prog_session_start
prog_init win32 "$EXE" own
layout_load "$LAYOUT_TOOL" || exit 1

# glyph_shapes png: "glyphs shapes" of the ink (grey below 110) in a crop:
# the runs of columns that hold ink, and how many different pictures they
# make.
glyph_shapes() {
  convert "$1" -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' '
      NR == 1 { next }
      { if ($1 + 1 > w) w = $1 + 1; if ($2 + 1 > h) h = $2 + 1
        if ($3 < 110) ink[$1, $2] = 1 }
      END {
        glyphs = 0; shapes = 0; shape = ""
        for (x = 0; x <= w; x++) {
          col = ""
          if (x < w) for (y = 0; y < h; y++) if (ink[x, y]) col = col y ","
          if (col != "") { if (shape == "") start = x; shape = shape (x - start) ":" col ";"; continue }
          if (shape != "") { glyphs++; if (!(shape in seen)) { seen[shape] = 1; shapes++ }; shape = "" }
        }
        print glyphs + 0, shapes + 0
      }'
}

prog_case japanese '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x= 4500' 'cd-y= 1500'
start_strip 20 || exit 1
sleep 1

step "the about box"
if menu_command a && wait_window '^Hemuについて$' 10; then
  ABOUT=$WIN
  sleep 1
  read -r AX AY <<<"$(client_origin "$ABOUT" about.ok)"
  read -r AW _ <<<"$(geometry_of "$ABOUT" | awk '{print $3, $4}')"
  # The margin above the icon, the first control from the top, as the
  # layout tool prints it: "control about icon X Y W H".
  IY=$(awk '$1 == "control" && $2 == "about" && $3 == "icon" {print $5; exit}' "$LAYOUT_FILE")
  screenshot about
  crop "$AX" "$AY" "$((AW - 6))" "$IY" "$XSESSION_DIR/heading.png"
  read -r glyphs shapes <<<"$(glyph_shapes "$XSESSION_DIR/heading.png")"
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

report_summary "A Japanese title on Windows"
