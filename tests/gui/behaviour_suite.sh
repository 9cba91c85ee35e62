#!/usr/bin/env bash
# One walk through the program as a person uses it, the same for the Linux
# program and for the Windows program under Wine: the strip, its popup menu,
# the options dialog and its colour dialog, the interface chooser, the two
# check marks and the tray icon, the about box, a drag, the double-click
# that ends it, a second start from what was saved, and the Japanese
# captions. Every check looks at what is on the screen (windows by title and
# geometry, screenshot pixels) or in the settings file.
#
# Usage: behaviour_suite.sh linux path/to/hemu [path/to/hemu_layout]
#        behaviour_suite.sh win32 path/to/hemu.exe [path/to/hemu_layout.exe]
# The layout tool gives the controls' places; without it the one beside the
# program is used.
# HEMU_DOCS_SHOTS=dir also saves the screenshots of the documentation there:
# <program>-strip.png (and -strip-4x.png), -menu.png, -options.png, -about.png.
# The Windows program runs in the Wine prefix HEMU_WINEPREFIX when that is
# set, else in a new one of its own; that prefix's Wine server is ended at
# the end.
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"
# Failures are counted, not fatal: one wrong step must not hide the others.
set +e
export LANG=C LC_ALL=C
unset LANGUAGE LC_MESSAGES

# The screen, and where the pointer rests when it is not needed: away from
# the strip, the dialogs, the tray windows and the menus.
SCREEN_W=1024 SCREEN_H=768
PARK_X=1010 PARK_Y=755

# docs_shot name x y w h: a part of the last screenshot for the documentation.
docs_shot() {
  [ -n "${HEMU_DOCS_SHOTS:-}" ] || return 0
  mkdir -p "$HEMU_DOCS_SHOTS"
  local x=$2 y=$3 w=$4 h=$5
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  crop "$x" "$y" "$w" "$h" "$HEMU_DOCS_SHOTS/$PROGRAM-$1.png"
  echo "   saved $HEMU_DOCS_SHOTS/$PROGRAM-$1.png"
}

# Waits for the strip to show `rgb` at its (x, y), then keeps that screenshot.
strip_shot_when() {
  local i
  for i in $(seq 1 30); do
    find_strip && screenshot strip && [ "$(rgb_at $((SX + $1)) $((SY + $2)))" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# expect_strip_colours what background: the strip's background where no
# text or bar lies, and its edges in the shades of that background.
expect_strip_colours() {
  local p got
  for p in "45 4" "45 12" "30 4"; do
    set -- $p
    got=$(rgb_at $((SX + $1)) $((SY + $2)))
    [ "$got" = "$BG" ] || { fail "$WHAT: background at ($1, $2) is $got, expected $BG"; return 1; }
  done
  ok "$WHAT: strip background $BG"
}

# The four edge lines, shades of the background: "top left bottom right".
strip_edges() {
  echo "$(rgb_at $((SX + 45)) "$SY") $(rgb_at "$SX" $((SY + 8))) $(rgb_at $((SX + 45)) $((SY + 16))) $(rgb_at $((SX + 91)) $((SY + 8)))"
}
# expect_edges same|differ reference
expect_edges() {
  local now
  now=$(strip_edges)
  if [ "$1" = same ]; then
    [ "$now" = "$2" ] && ok "$WHAT: edge lines $now" || fail "$WHAT: edge lines (top left bottom right) $now, expected $2"
  else
    [ "$now" != "$2" ] && ok "$WHAT: edge lines recoloured to $now" || fail "$WHAT: edge lines still $now"
  fi
}

# --- the options dialog ---------------------------------------------------------
# Opens it through the menu; sets DLG and DX DY (its client corner).
open_options() {
  menu_command o || return 1
  if ! wait_window '^Option$' 10; then
    fail "no window titled Option after the menu's \"Option(&O)\""
    return 1
  fi
  DLG=$WIN
  local i
  for i in $(seq 1 20); do
    read -r DX DY _ _ <<<"$(geometry_of "$DLG")"
    [ -n "$DX" ] && break
    sleep 0.1
  done
  # Its controls are drawn just after the map.
  sleep 0.5
}
# dlg_click role [spot]: a left click on a control of the options dialog.
dlg_click() {
  local x y
  read -r x y <<<"$(point_in "$1" "$DX" "$DY" "${2:-centre}")"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.3
}
# dlg_crop role file ox oy [spot]: that control, or a spot of it, in the
# last screenshot of the options dialog with its client corner at (ox, oy).
dlg_crop() {
  local x y w h
  read -r x y w h <<<"$(control_region "$1" "${5:-whole}")"
  convert "$SHOT" -crop "${w}x$h+$(($3 + x))+$(($4 + y))" +repage "$2"
}
# Its OK or Cancel button.
press_options_button() {
  if [ "$1" = OK ]; then dlg_click options.ok; else dlg_click options.cancel; fi
  wait_gone '^Option$' 10 || { fail "$1 left the options dialog open"; return 1; }
  park_pointer
}
# The colour dialog over the options dialog, from its colour box for the
# strip's background: waits for it and sets CDLG.
open_colour_dialog() {
  dlg_click options.base_colour
  if ! wait_window "^$COLOUR_TITLE\$" 10; then
    fail "no colour dialog (\"$COLOUR_TITLE\") after a click on the colour box"
    return 1
  fi
  CDLG=$WIN
  sleep 0.5
}

# --- the run --------------------------------------------------------------------
prog_session_start
prog_init "$KIND" "$EXE" shared || exit 1
prog_case "$PROGRAM"
# The tray icon's checks want a notification area.
[ "$PROGRAM" = linux ] && tray_host_start "$XSESSION_DIR/trayer.log"
layout_load "$LAYOUT_TOOL" || exit 1
park_pointer

# wait_end what: the program ends by itself within 15 s, with status 0.
wait_end() {
  local i status
  for i in $(seq 1 150); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$PID" 2>/dev/null; then
    fail "$1: the program still runs 15 s later"
    kill "$PID" 2>/dev/null
    wait "$PID" 2>/dev/null
  else
    wait "$PID"
    status=$?
    if [ "$status" = 0 ]; then ok "$1: the program ended with status 0"; else fail "$1: the program ended with status $status"; fi
  fi
  PID=
  wait_gone '^Hemu$' 5 || fail "$1: a window titled Hemu is still shown"
}

step "1. first start, empty settings folder"
prog_start
if ! settled_strip 20; then
  fail "no strip appeared"
  cat "$CASE_DIR"/*.log >&2
  KEEP_GUI_ARTIFACTS=1
  exit 1
fi
if [ "$(geometry_of "$STRIP")" = "20 20 92 17" ]; then ok "strip 92 x 17 at its design place (20, 20)"; else fail "strip at/size $(geometry_of "$STRIP"), expected 20 20 92 17"; fi
BG=0,0,255 WHAT="first start"
strip_shot_when 45 4 "$BG"
expect_strip_colours
FIRST_EDGES=$(strip_edges)
if [ "$FIRST_EDGES" = "128,128,255 128,128,255 0,0,128 0,0,128" ]; then ok "edge lines light above and left, dark below and right"; else fail "edge lines (top left bottom right) $FIRST_EDGES"; fi
if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then
  # With readings: the first sampling tick replaces the design texts.
  crop "$SX" "$SY" 92 17 "$XSESSION_DIR/strip-first.png"
  for i in $(seq 1 50); do
    sleep 0.1
    screenshot strip-live
    crop "$SX" "$SY" 92 17 "$XSESSION_DIR/strip-live.png"
    [ "$(differing_pixels "$XSESSION_DIR/strip-first.png" "$XSESSION_DIR/strip-live.png")" != 0 ] && break
  done
  docs_shot strip "$SX" "$SY" 92 17
  convert "$HEMU_DOCS_SHOTS/$PROGRAM-strip.png" -scale 400% "$HEMU_DOCS_SHOTS/$PROGRAM-strip-4x.png"
fi

step "2. right press on the grip: the menu with the marks of a first run"
if open_menu; then
  ok "menu ${MW} x ${MH} at ($MX, $MY), the pointer at ($GX, $GY)"
  expect_marks "first run" on off
  # Kept for the Japanese menu of step 13.
  EN_MENU_SHOT=$XSESSION_DIR/menu-en.png EN_MENU="$MX $MY $MW $MH"
  cp "$SHOT" "$EN_MENU_SHOT"
  # The menu beside the strip it came from.
  x0=$((SX < MX ? SX : MX)) y0=$((SY < MY ? SY : MY))
  docs_shot menu $((x0 - 6)) $((y0 - 6)) $((MX + MW - x0 + 12)) $((MY + MH - y0 + 12))
  close_menu
fi

step "3. \"Option(&O)\": the options dialog, centred, in English"
if open_options; then
  ok "window titled Option"
  read -r fx fy fw fh <<<"$(outer_of "$DLG")"
  cx=$((fx + fw / 2 - SCREEN_W / 2)) cy=$((fy + fh / 2 - SCREEN_H / 2))
  # The design's outer size is 272 x 312; the client area may grow to hold
  # the controls under today's frame.
  if [ "${cx#-}" -le 12 ] && [ "${cy#-}" -le 12 ]; then ok "dialog ${fw} x ${fh} at ($fx, $fy): centred ($cx, $cy off)"; else fail "dialog ${fw} x ${fh} at ($fx, $fy): $cx, $cy px off the screen's centre"; fi
  screenshot options-en
  read -r fx fy fw fh <<<"$(frame_of "$DLG")"
  docs_shot options "$fx" "$fy" "$fw" "$fh"
  # English is shown by a C locale; step 13 compares it with Japanese.
  if [ "$PROGRAM" = linux ]; then
    # An iconified dialog has no taskbar entry: the command brings it back.
    xdotool windowminimize --sync "$DLG" 2>/dev/null || true
    sleep 0.3
    menu_command o
    back=
    for i in $(seq 1 30); do
      if xwininfo -id "$DLG" 2>/dev/null | grep -q IsViewable && [ "$(active_window)" = "$(printf '0x%x' "$DLG")" ]; then back=1; break; fi
      sleep 0.1
    done
    if [ -n "$back" ]; then ok "a second \"Option(&O)\" shows and activates the open dialog"; else fail "a second \"Option(&O)\" left the dialog $(map_state "$DLG"), active $(active_window)"; fi
    sleep 0.5
    read -r DX DY _ _ <<<"$(geometry_of "$DLG")"
  fi

  step "4. interval 2seq, Kbps, send scale up three steps, colour dialog cancelled, OK"
  # Open the interval list: one line down is "2seq".
  dlg_click options.interval
  xdotool key Down Return
  sleep 0.3
  # The unit "Kbps".
  dlg_click options.kbps indicator
  # The upper arrow of the send scale raises it by 10.
  for i in 1 2 3; do dlg_click options.send_scale up; done
  # The Base colour box.
  if open_colour_dialog; then
    xdotool key Escape
    if wait_gone "^$COLOUR_TITLE\$" 10; then ok "colour dialog cancelled"; else fail "the colour dialog stayed open after Escape"; fi
  fi
  press_options_button OK && ok "OK closed the dialog"
  expect_ini "after OK" "TimeInterval|Time2| 2000" "Check|bps| 8" "ComRange|sendVol| 40"
  BG=0,0,255 WHAT="after OK"
  settled_strip
  strip_shot_when 45 4 "$BG"
  expect_strip_colours
  expect_edges same "$FIRST_EDGES"
  # The placement timer runs again: the pointer on the strip hides it.
  settled_strip
  xdotool mousemove $((SX + 40)) $((SY + 8))
  hidden=
  for i in $(seq 1 30); do find_strip || { hidden=1; break; }; sleep 0.1; done
  if [ -n "$hidden" ]; then ok "the pointer on the strip hides it: the placement timer runs"; else fail "the strip stays under the pointer: the placement timer is not running"; fi
  park_pointer
  settled_strip 5 && ok "the strip shows again once the pointer has left" || fail "the strip did not come back after the pointer left"
fi

step "5. averaging count up one, Base colour from the colour dialog, OK"
COMBO_REF=$XSESSION_DIR/combo-2seq.png
NEW_BG=
if open_options; then
  screenshot options-2
  dlg_crop options.interval "$COMBO_REF" "$DX" "$DY"
  # The upper arrow of the averaging count: 21 samples become 22.
  dlg_click options.average up
  if open_colour_dialog; then
    read -r ox oy <<<"$COLOUR_SWATCH"
    read -r cdx cdy _ _ <<<"$(geometry_of "$CDLG")"
    screenshot colour
    NEW_BG=$(rgb_at $((cdx + ox)) $((cdy + oy)))
    xdotool mousemove $((cdx + ox)) $((cdy + oy)) click 1
    sleep 0.3
    read -r ox oy <<<"$COLOUR_OK"
    xdotool mousemove $((cdx + ox)) $((cdy + oy)) click 1
    if wait_gone "^$COLOUR_TITLE\$" 10; then ok "colour $NEW_BG picked"; else fail "the colour dialog stayed open after its OK"; fi
  fi
  press_options_button OK
  if [ -n "$NEW_BG" ]; then
    IFS=, read -r r g b <<<"$NEW_BG"
    NEW_BASE=$((b * 65536 + g * 256 + r))
    expect_ini "after OK" "Check|SoeAve| 21" "Color|base| $NEW_BASE"
    BG=$NEW_BG WHAT="new colour"
    settled_strip
    strip_shot_when 45 4 "$BG"
    expect_strip_colours
    expect_edges differ "$FIRST_EDGES"
    NEW_EDGES=$(strip_edges)
  fi
fi

step "6. Cancel stores nothing"
if open_options; then
  cp "$INI" "$XSESSION_DIR/before-cancel.ini"
  # Changes that Cancel drops: one more sample, and the unit KByte.
  dlg_click options.average up
  dlg_click options.kbyte indicator
  press_options_button Cancel
  # Longer than a user change's save takes to come: a Cancel that started
  # one would have written by now.
  sleep 1
  if cmp -s "$INI" "$XSESSION_DIR/before-cancel.ini"; then ok "Hemu.ini unchanged byte for byte"; else fail "Cancel changed Hemu.ini: $(diff "$XSESSION_DIR/before-cancel.ini" "$INI" | tr '\n' ' ')"; fi
fi

# drag_grip dx dy: a left drag of the grip by (dx, dy) pixels.
drag_grip() {
  settled_strip || return 1
  local gx gy i
  read -r gx gy <<<"$(point_in strip.grip "$SX" "$SY")"
  xdotool mousemove "$gx" "$gy"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq 1 10); do
    xdotool mousemove $((gx + $1 * i / 10)) $((gy + $2 * i / 10))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
  park_pointer
}

step "7. \"Change network interface(&C)\": the chooser at Left - 2000, Top + 250 twips"
# Openbox keeps every dialog window inside the screen, whatever its program
# asks, and the chooser lies 133 px left of the strip: the strip is moved
# right first, so that the position seen is the program's.
settled_strip
drag_grip $((300 - SX)) $((200 - SY))
settled_strip
[ "$SX" -ge 140 ] || skip "the strip stays at ($SX, $SY): the chooser may be kept on the screen by the window manager"
if open_menu; then
  # Where the strip stands when the command runs.
  find_strip
  LEFT_TW=$((SX * 15)) TOP_TW=$((SY * 15))
  xdotool key c
  park_pointer
  if wait_window '^Network Interface$' 10; then
    CHOOSER=$WIN
    sleep 0.3
    read -r fx fy fw fh <<<"$(outer_of "$CHOOSER")"
    want_x=$(awk -v t=$((LEFT_TW - 2000)) 'BEGIN {printf "%d", (t < 0 ? -int(-t / 15 + 0.5) : int(t / 15 + 0.5))}')
    want_y=$(awk -v t=$((TOP_TW + 250)) 'BEGIN {printf "%d", int(t / 15 + 0.5)}')
    if [ "$fx $fy" = "$want_x $want_y" ]; then ok "chooser at ($fx, $fy): strip ($LEFT_TW, $TOP_TW) twips - 2000, + 250"; else fail "chooser at ($fx, $fy), expected ($want_x, $want_y) from the strip at ($LEFT_TW, $TOP_TW) twips"; fi
    lines=$(ls /sys/class/net | wc -l)
    was=$(ini_value Check InterFace | tr -d ' ')
    if [ "$lines" -lt 2 ]; then
      skip "one network interface only: no other line to choose"
      now=$was
    else
      # The chooser opens with the keyboard on its list.
      xdotool windowactivate --sync "$CHOOSER" >/dev/null 2>&1
      sleep 0.2
      if [ "${was:-0}" -ge $((lines - 1)) ]; then xdotool key Up; now=$((was - 1)); else xdotool key Down; now=$((was + 1)); fi
      sleep 0.3
    fi
    # The title bar's close button, at the top right of openbox's frame.
    read -r fx fy fw fh <<<"$(frame_of "$CHOOSER")"
    xdotool mousemove $((fx + fw - 11)) $((fy + 10)) click 1
    park_pointer
    if wait_gone '^Network Interface$' 10; then ok "the close button hides the chooser"; else fail "the chooser stayed after its close button"; fi
    find_strip && ok "the program runs on" || fail "closing the chooser took the strip away"
    expect_ini "after the close button" "Check|InterFace|$(blank_signed "$now")"
    NEW_IF=$now
  else
    fail "no window titled Network Interface"
  fi
fi

step "8. the two check marks and the tray icon"
menu_command w
menu_command t
icon=
for i in $(seq 1 50); do tray_icon_shown && { icon=1; break; }; sleep 0.1; done
if [ -n "$icon" ]; then ok "the tray icon appeared"; else fail "no tray icon after \"Task tray icon(&T)\""; fi
if open_menu; then
  expect_marks "chase off, tray on" off on
  close_menu
fi
menu_command t
gone=
for i in $(seq 1 50); do tray_icon_shown || { gone=1; break; }; sleep 0.1; done
if [ -n "$gone" ]; then ok "the tray icon went away"; else fail "the tray icon is still shown"; fi
if open_menu; then
  expect_marks "both off" off off
  close_menu
fi

step "9. \"About(&A)\" and its OK"
ABOUT_TITLE="Hemuについて"
if menu_command a && wait_window '^Hemu.' 10; then
  ABOUT=$WIN
  title=$(xdotool getwindowname "$ABOUT")
  if [ "$title" = "$ABOUT_TITLE" ]; then ok "about box titled \"$title\""; else fail "about box titled \"$title\", expected \"$ABOUT_TITLE\""; fi
  sleep 0.5
  read -r fx fy fw fh <<<"$(frame_of "$ABOUT")"
  if [ -n "${HEMU_DOCS_SHOTS:-}" ] && settled_strip 2 &&
    [ $((SX + 92)) -gt "$fx" ] && [ "$SX" -lt $((fx + fw)) ] && [ $((SY + 17)) -gt "$fy" ] && [ "$SY" -lt $((fy + fh)) ]; then
    # The strip stands over the box: the pointer on it makes it step aside.
    xdotool mousemove $((SX + 40)) $((SY + 8))
    for i in $(seq 1 30); do find_strip || break; sleep 0.1; done
  fi
  screenshot about
  docs_shot about "$fx" "$fy" "$fw" "$fh"
  park_pointer
  click_control "$ABOUT" about.ok
  park_pointer
  if wait_gone '^Hemu.' 10; then ok "OK closed the about box"; else fail "the about box stayed after its OK"; fi
  find_strip && ok "the program runs on" || fail "the strip went away with the about box"
else
  fail "no about box"
fi

step "10. a drag of the grip by (+100, +50)"
# First near the top-left corner, so that the drop lies clear of the middle
# of the screen, where the options dialog opens in the later steps: the
# strip stays above every window and would cover the captions compared there.
settled_strip
drag_grip $((60 - SX)) $((60 - SY))
settled_strip
FROM_X=$SX FROM_Y=$SY
drag_grip 100 50
settled_strip
if [ "$SX $SY" = "$((FROM_X + 100)) $((FROM_Y + 50))" ]; then ok "strip moved from ($FROM_X, $FROM_Y) to ($SX, $SY)"; else fail "strip at ($SX, $SY) after the drag from ($FROM_X, $FROM_Y), expected ($((FROM_X + 100)), $((FROM_Y + 50)))"; fi
DROP_X=$SX DROP_Y=$SY
# Saved once the drag is over, before the program ends.
expect_ini "the drag's save" "Coord|cd-x|$(blank_signed $((DROP_X * 15)))" "Coord|cd-y|$(blank_signed $((DROP_Y * 15)))"

step "11. double-click on the grip ends the program; the shutdown save"
settled_strip
read -r gx gy <<<"$(point_in strip.grip "$SX" "$SY")"
xdotool mousemove "$gx" "$gy"
sleep 0.3
xdotool click --repeat 2 --delay 80 1
park_pointer
wait_end "double-click"
expect_ini "shutdown save" "Check|InterFace|$(blank_signed "${NEW_IF:-0}")" \
  "Coord|cd-x|$(blank_signed $((DROP_X * 15)))" "Coord|cd-y|$(blank_signed $((DROP_Y * 15)))" \
  "TimeInterval|Time1|0" "TimeInterval|Time2| 2000" "Check|TaskDisp|0" \
  "ComRange|sendVol| 40" "ComRange|receVol| 10" "Check|SoeAve| 21" "Coord|xx| 0" "Coord|yy| 0" \
  "Check|bps| 8" "Color|base| ${NEW_BASE:-16711680}" "Color|send| 16711935" "Color|rece| 16776960" \
  "Color|cpu| 65280" "Color|text| 16777215" "Color|mem| 65535"

step "12. a second start: where it was dropped, in its colours, with its interval"
prog_start
if settled_strip 20; then
  if [ "$SX $SY" = "$DROP_X $DROP_Y" ]; then ok "strip back at ($SX, $SY)"; else fail "strip at ($SX, $SY), expected ($DROP_X, $DROP_Y)"; fi
  BG=${NEW_BG:-0,0,255} WHAT="second start"
  strip_shot_when 45 4 "$BG"
  expect_strip_colours
  expect_edges same "${NEW_EDGES:-$FIRST_EDGES}"
  if open_options; then
    screenshot options-en2
    dlg_crop options.interval "$XSESSION_DIR/combo-again.png" "$DX" "$DY"
    n=$(differing_pixels "$COMBO_REF" "$XSESSION_DIR/combo-again.png")
    if [ "$n" = 0 ]; then ok "the interval list shows 2seq again"; else fail "the interval list differs from its 2seq look in $n pixels"; fi
    EN_SHOT=$SHOT EN_DX=$DX EN_DY=$DY
    # The places of its controls in English: in Japanese they may differ.
    EN_PLACES=
    if [ -n "$PLACES_FILE" ] && [ -f "$PLACES_FILE" ]; then
      EN_PLACES=$XSESSION_DIR/places-en.txt
      cp "$PLACES_FILE" "$EN_PLACES"
    fi
    EN_TITLE=$(xdotool getwindowname "$DLG")
    press_options_button Cancel
  fi
  menu_command x
  wait_end "End(&X)"
else
  fail "no strip on the second start"
fi

# middle_colours FILE: the colours of the middle half of an image.
middle_colours() { convert "$1" -gravity center -crop 50%x50%+0+0 +repage -unique-colors txt:- | awk 'NR > 1 {print $3}' | tr '\n' ' '; }

step "13. Japanese captions under a Japanese locale"
JA_ENV=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  # Built here, into a folder of our own, when the system has no such locale.
  mkdir -p "$XSESSION_DIR/locale"
  if localedef -i ja_JP -f UTF-8 "$XSESSION_DIR/locale/ja_JP.UTF-8" >"$XSESSION_DIR/localedef.log" 2>&1 ||
    [ -f "$XSESSION_DIR/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    JA_ENV+=(LOCPATH="$XSESSION_DIR/locale")
  else
    JA_ENV=()
    skip "no ja_JP.UTF-8 locale and localedef cannot make one (package locales): $(tail -n 1 "$XSESSION_DIR/localedef.log")"
  fi
fi
if [ ${#JA_ENV[@]} -gt 0 ] && [ -n "${EN_SHOT:-}" ]; then
  prog_start "${JA_ENV[@]}"
  if settled_strip 20 && open_options; then
    screenshot options-ja
    title=$(xdotool getwindowname "$DLG")
    if [ "$title" = "$EN_TITLE" ] && [ "$title" = Option ]; then ok "title \"Option\" in both languages"; else fail "title \"$title\" in Japanese, \"$EN_TITLE\" in English"; fi
    # role spot: the "Sent" and "Base" captions and the colour frame's
    # ("Colors") change with the language; the Base colour box does not.
    JA_SHOT=$SHOT
    for region in "options.sent_caption whole differs" "options.base_caption whole differs" \
      "options.colours_frame caption differs" "options.base_colour whole same"; do
      set -- $region
      PLACES_FILE=$EN_PLACES SHOT=$EN_SHOT dlg_crop "$1" "$XSESSION_DIR/en-$1.png" "$EN_DX" "$EN_DY" "$2"
      SHOT=$JA_SHOT dlg_crop "$1" "$XSESSION_DIR/ja-$1.png" "$DX" "$DY" "$2"
      n=$(differing_pixels "$XSESSION_DIR/en-$1.png" "$XSESSION_DIR/ja-$1.png")
      if [ "$3" = differs ]; then
        [ "${n:-0}" -gt 10 ] && ok "$1 ($2) drawn differently in Japanese ($n pixels)" || fail "$1 ($2) looks the same in Japanese and English ($n pixels differ)"
      elif [ "$(identify -format '%wx%h' "$XSESSION_DIR/en-$1.png")" = "$(identify -format '%wx%h' "$XSESSION_DIR/ja-$1.png")" ]; then
        [ "${n:-1}" = 0 ] && ok "$1 ($2) the same in both languages" || fail "$1 ($2) differs between the languages in $n pixels"
      else
        # The Linux program's layout grows for the captions of each
        # language: a box of another size, drawn alike, has the same middle.
        en_mid=$(middle_colours "$XSESSION_DIR/en-$1.png") ja_mid=$(middle_colours "$XSESSION_DIR/ja-$1.png")
        [ -n "$en_mid" ] && [ "$en_mid" = "$ja_mid" ] && ok "$1 ($2) drawn alike in both languages ($en_mid in the middle)" ||
          fail "$1 ($2) differs between the languages: '$en_mid' in the middle in English, '$ja_mid' in Japanese"
      fi
    done
    SHOT=$JA_SHOT
    press_options_button Cancel
  else
    fail "no options dialog under the Japanese locale"
  fi
  # The menu reads in one language in every locale: "Start at login" keeps
  # its English caption under Japanese, like the entries around it. Qt draws
  # Latin text in another font under a Japanese locale, so rows are compared
  # by their ink: a font changes every row's alike, a caption of other
  # letters (as a Japanese one was, by a third and more) changes that row's
  # alone.
  # Ink of its row against the mean of Option's and About's, in
  # hundredths, in each language.
  if [ -n "${EN_MENU_SHOT:-}" ] && open_menu; then
    screenshot menu-ja
    JA_MENU_SHOT=$SHOT JA_MENU="$MX $MY $MW $MH"
    ja_ink=$(menu_row_ink options login about)
    read -r MX MY MW MH <<<"$EN_MENU"
    en_ink=$(SHOT=$EN_MENU_SHOT menu_row_ink options login about)
    read -r MX MY MW MH <<<"$JA_MENU"
    read -r en1 en5 en6 <<<"$en_ink"
    read -r ja1 ja5 ja6 <<<"$ja_ink"
    if [ -n "${en6:-}" ] && [ -n "${ja6:-}" ] && [ $((en1 + en6)) -gt 0 ] && [ $((ja1 + ja6)) -gt 0 ]; then
      en_ratio=$((200 * en5 / (en1 + en6))) ja_ratio=$((200 * ja5 / (ja1 + ja6)))
      change=$(((ja_ratio - en_ratio) * 100 / en_ratio))
      if [ "${change#-}" -lt 15 ]; then
        ok "\"Start at login\" reads as its neighbours do, in English (ink of its row to its neighbours': $en_ratio% in English, $ja_ratio% in Japanese)"
      else
        fail "\"Start at login\" reads in another language than its neighbours (ink of its row to its neighbours': $en_ratio% in English, $ja_ratio% in Japanese)"
      fi
    else
      fail "menu rows' ink: '$en_ink' in English, '$ja_ink' in Japanese"
    fi
    read -r MX MY MW MH <<<"$JA_MENU"
    close_menu
  fi
  menu_command x
  wait_end "Japanese run"
fi

report_summary "$PROGRAM behaviour suite"
