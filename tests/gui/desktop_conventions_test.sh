#!/usr/bin/env bash
# The dialogs and the tray icon as a desktop's conventions have them, the
# same walk for the Linux program and for the Windows program under Wine:
# Enter and Escape in every dialog, a focus mark on every Tab stop of the
# options dialog, the about box's keyboard and its settings path, the colour
# dialog's starting colour and custom colours, and the tray icon's tooltip
# with the live readings. Every check looks at the screen, the keyboard's
# effect or the settings file.
#
# Usage: desktop_conventions_test.sh linux path/to/hemu [path/to/hemu_layout]
#        desktop_conventions_test.sh win32 path/to/hemu.exe [path/to/hemu_layout.exe]
# HEMU_DOCS_SHOTS=dir also saves <program>-focus.png there: every Tab stop
# of the options dialog with its focus mark.
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"
set +e
export LANG=C LC_ALL=C
unset LANGUAGE LC_MESSAGES

PARK_X=1010 PARK_Y=755
park_pointer() { xdotool mousemove "$PARK_X" "$PARK_Y"; }

# open_dialog key title what: the dialog from the menu; waits until it shows
# and holds the keyboard. Sets DLG.
open_dialog() {
  local i hex
  DLG=
  menu_command "$1" || return 1
  if ! wait_window "$2" 10; then
    fail "$3: no window titled \"$2\""
    return 1
  fi
  DLG=$WIN
  hex=$(printf '0x%x' "$DLG")
  for i in $(seq 1 30); do
    [ "$(active_window)" = "$hex" ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "$3: the dialog does not hold the keyboard (active window $(active_window), the dialog $hex)"
  return 0
}

# --- the run --------------------------------------------------------------------
prog_session_start
prog_init "$KIND" "$EXE" shared || exit 1
layout_load "$LAYOUT_TOOL" || exit 1
park_pointer

prog_case keys
prog_start
if ! settled_strip 20; then
  fail "no strip appeared"
  cat "$PROG_LOG" >&2
  report_summary "$PROGRAM desktop conventions"
fi

step "1. Enter and Escape in every dialog"
# key: what to type once the dialog holds the keyboard; then what follows.
#   unchanged: the dialog went and the settings file is as it was
#   time2 N: the dialog went and OK stored the interval N
#   stored: the chooser went and stored its choice
#   gone: the dialog went
KEY_CASES="
o|^Option\$|options: Escape is Cancel|Escape|unchanged
o|^Option\$|options: Enter on the focused Cancel|Return|unchanged
o|^Option\$|options: Enter on the interval list is OK|Tab Tab Down Return|time2  2000
o|^Option\$|options: Enter on the focused OK|Tab Tab Up shift+Tab Return|time2  1000
c|^Network Interface\$|chooser: Escape is the close button|Escape|stored
c|^Network Interface\$|chooser: Enter on the list is OK|Return|stored
a|^Hemu.|about box: Escape closes it|Escape|gone
a|^Hemu.|about box: Enter presses its OK|Return|gone
"
LINES_OF_IF=$(ls /sys/class/net | wc -l)
while IFS='|' read -r key title what keys outcome; do
  [ -n "$key" ] || continue
  cp "$INI" "$XSESSION_DIR/before.ini" 2>/dev/null || : >"$XSESSION_DIR/before.ini"
  open_dialog "$key" "$title" "$what" || continue
  want_if=
  if [ "$outcome" = stored ] && [ "$LINES_OF_IF" -ge 2 ]; then
    # Another line, so that the store shows in the file.
    was=$(ini_value Check InterFace | tr -d ' ')
    if [ "${was:-0}" -ge 1 ]; then xdotool key Up; want_if=$((was - 1)); else xdotool key Down; want_if=$((was + 1)); fi
    sleep 0.3
  fi
  # shellcheck disable=SC2086
  xdotool key --delay 150 $keys
  if wait_gone "$title" 5; then ok "$what: the dialog went"; else fail "$what: the dialog is still shown after $keys"; continue; fi
  case $outcome in
    unchanged)
      sleep 0.5
      if cmp -s "$INI" "$XSESSION_DIR/before.ini"; then ok "$what: nothing stored"; else fail "$what: the settings file changed: $(diff "$XSESSION_DIR/before.ini" "$INI" | tr '\n' ' ')"; fi
      ;;
    time2*) expect_ini "$what" "TimeInterval|Time2|${outcome#time2 }" ;;
    stored) [ -n "$want_if" ] && expect_ini "$what" "Check|InterFace|$(blank_signed "$want_if")" ;;
  esac
  prog_running || { fail "$what: the program ended"; break; }
done <<<"$KEY_CASES"

step "2. a focus mark on every Tab stop of the options dialog"
# The Tab order from the opening focus on Cancel; the unit is the selected
# option button, "KByte" here.
TAB_STOPS="options.cancel options.ok options.interval options.send_scale options.receive_scale options.average
options.base_colour options.receive_colour options.send_colour options.cpu_colour options.text_colour
options.offset_x options.offset_y options.memory_colour options.kbyte"
if open_dialog o '^Option$' "focus marks"; then
  read -r DX DY <<<"$(client_origin "$DLG" options.ok)"
  n=0
  for role in $TAB_STOPS; do
    screenshot "focus-$n"
    n=$((n + 1))
    xdotool key Tab
    sleep 0.25
  done
  # Round again: the focus is back on Cancel.
  screenshot "focus-$n"
  n=0
  tiles=()
  for role in $TAB_STOPS; do
    read -r x y w h <<<"$(control_rect "$role")"
    # A margin of two pixels: some styles ring a control just outside it.
    x=$((DX + x - 2)) y=$((DY + y - 2)) w=$((w + 4)) h=$((h + 4))
    SHOT=$XSESSION_DIR/shot-focus-$n.png
    crop "$x" "$y" "$w" "$h" "$XSESSION_DIR/on-$n.png"
    SHOT=$XSESSION_DIR/shot-focus-$((n + 1)).png
    crop "$x" "$y" "$w" "$h" "$XSESSION_DIR/off-$n.png"
    changed=$(differing_pixels "$XSESSION_DIR/on-$n.png" "$XSESSION_DIR/off-$n.png")
    # A ring round the smallest control (a 17 x 25 up/down control) has
    # some 70 pixels; a handful would be noise, not a mark.
    if [ "${changed:-0}" -ge 12 ]; then
      ok "$role: a focus mark ($changed pixels change as the keyboard leaves it)"
    else
      fail "$role: no visible focus mark (${changed:-0} pixels change as the keyboard leaves it)"
    fi
    tiles+=("$XSESSION_DIR/on-$n.png")
    n=$((n + 1))
  done
  if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then
    mkdir -p "$HEMU_DOCS_SHOTS"
    # Each Tab stop as it looks with the keyboard on it, three times its size.
    montage "${tiles[@]}" -filter point -resize 300% -tile 8x -geometry +6+6 -background '#d0d0d0' \
      "$HEMU_DOCS_SHOTS/$PROGRAM-focus.png" && ok "saved $HEMU_DOCS_SHOTS/$PROGRAM-focus.png"
    SHOT=$XSESSION_DIR/shot-focus-6.png
    read -r _ _ ww wh <<<"$(geometry_of "$DLG")"
    crop "$((DX - 4))" "$((DY - 24))" "$((ww + 8))" "$((wh + 28))" "$HEMU_DOCS_SHOTS/$PROGRAM-options-colour-box-focus.png"
  fi

  step "2b. Space and Enter on a colour box open the colour dialog"
  # Six Tabs from Cancel reach the Base colour box.
  xdotool key --delay 100 Tab Tab Tab Tab Tab Tab
  for key in space Return; do
    xdotool key "$key"
    if wait_window "^$COLOUR_TITLE\$" 10; then
      ok "$key on the colour box opens the colour dialog"
      xdotool key Escape
      wait_gone "^$COLOUR_TITLE\$" 10 || fail "the colour dialog stayed open after Escape"
      sleep 0.3
    else
      fail "$key on the colour box opened no colour dialog"
    fi
  done
  windows_titled '^Option$' | grep -q . && ok "Escape in the colour dialog leaves the options dialog open" ||
    fail "the options dialog went with the colour dialog"
  xdotool key Escape
  wait_gone '^Option$' 5 || fail "the options dialog stayed after Escape"
fi

step "4. the colour dialog starts at the colour being changed"
# Enter in the colour dialog takes the colour it opened on; then OK stores
# that as the Base colour. A dialog that opens on black would store 0.
before=$(ini_value Color base | tr -d ' ')
if open_dialog o '^Option$' "colour start"; then
  xdotool key --delay 100 Tab Tab Tab Tab Tab Tab space
  if wait_window "^$COLOUR_TITLE\$" 10; then
    wait_active "$WIN"
    xdotool key Return
    if wait_gone "^$COLOUR_TITLE\$" 10; then ok "Enter accepts the colour dialog"; else fail "the colour dialog stayed open after Enter"; fi
    wait_active "$DLG"
    # Enter is OK on any control but a button or a colour box, which opens
    # its own dialog: on to the horizontal offset first.
    xdotool key --delay 100 Tab Tab Tab Tab Tab Return
    wait_gone '^Option$' 5 || fail "colour start: the options dialog stayed after Enter"
    expect_ini "colour start: Base kept through the colour dialog" "Color|base| ${before:-16711680}"
  else
    fail "colour start: no colour dialog"
  fi
fi

prog_stop

step "3. the about box: the keyboard on OK, the whole settings path readable and copyable"
prog_case about-path
# Named on the command line, relative to the folder the program starts in;
# far wider than the field.
LONG_FOLDER=a-settings-folder-whose-name-is-far-too-long-for-the-field
mkdir -p "$CASE_DIR/$LONG_FOLDER"
PROG_ARGS=(--settings "$LONG_FOLDER/Hemu.ini")
prog_start
PROG_ARGS=()
if settled_strip 20 && open_dialog a '^Hemu.' "about box"; then
  ok "the about box holds the keyboard when it opens"
  read -r AX AY <<<"$(client_origin "$DLG" about.path)"
  read -r x y w h <<<"$(control_rect about.path)"
  x=$((AX + x)) y=$((AY + y))
  screenshot about
  bg=$(rgb_at "$x" "$y")
  # Pixels not in the field's background colour: the text.
  ink() {
    convert "$SHOT" -crop "$3x$4+$1+$2" +repage -fill white -opaque "rgb($bg)" -fill black +opaque white \
      -format "%[fx:int((1-mean)*w*h+0.5)]" info:
  }
  if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then
    read -r _ _ ww wh <<<"$(geometry_of "$DLG")"
    crop "$((AX - 4))" "$((AY - 24))" "$((ww + 8))" "$((wh + 28))" "$HEMU_DOCS_SHOTS/$PROGRAM-about-path.png"
  fi
  text_px=$(ink "$x" "$y" "$w" "$h")
  edge_px=$(ink $((x + w - 3)) "$y" 3 "$h")
  if [ "${text_px:-0}" -ge 30 ] && [ "${edge_px:-1}" -eq 0 ]; then
    ok "the path is shortened within the field ($text_px text pixels, none in its last 3 columns)"
  else
    fail "the path runs to the field's edge: cut off ($text_px text pixels, $edge_px in its last 3 columns)"
  fi
  # The tool tip over the field.
  # Windows that show now, whatever their class; Wine keeps a tool tip's
  # X window from its creation, unmapped until it shows.
  shown_windows() { xdotool search --onlyvisible --class '.*' 2>/dev/null | sort; }
  before=$(shown_windows)
  read -r px py <<<"$(control_at "$DLG" about.path)"
  xdotool mousemove "$px" "$py"
  sleep 0.3
  xdotool mousemove_relative -- 3 0
  tip=
  for i in $(seq 1 30); do
    for wid in $(comm -13 <(echo "$before") <(shown_windows)); do
      read -r _ _ tw th <<<"$(geometry_of "$wid")"
      [ "${tw:-0}" -gt "$w" ] && [ "${th:-0}" -lt 60 ] && { tip=$wid; break 2; }
    done
    sleep 0.1
  done
  if [ -n "$tip" ]; then ok "a tool tip wider than the field (${tw}x$th) shows over it"; else fail "no tool tip over the shortened path"; fi
  park_pointer
  # The whole path, not the shortened one, is what is selected and copied.
  if command -v xclip >/dev/null; then
    click_control "$DLG" about.path
    xdotool key --delay 100 ctrl+a ctrl+c
    sleep 0.5
    copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
    case $copied in
      *"$LONG_FOLDER"[/\\]Hemu.ini) ok "the whole path is copied: $copied" ;;
      *) fail "the copied path is not the whole one: '$copied'" ;;
    esac
  else
    skip "no xclip to read the clipboard"
  fi
  xdotool key Escape
  wait_gone '^Hemu.' 5 >/dev/null || true
else
  fail "about box: no strip or no box with a settings file named on the command line"
fi
[ -f "$CASE_DIR/$LONG_FOLDER/Hemu.ini" ] && ok "the settings file named on the command line is the one written" ||
  fail "no settings file at $CASE_DIR/$LONG_FOLDER/Hemu.ini"
prog_stop

step "5. the tray icon's tooltip carries the live readings"
# No program can read another's tooltip text off the screen here; its width
# tells the readings from the bare "Hemu" (some 30 pixels) all the same.
prog_case tray '[Check]' 'TaskDisp=1'
[ "$PROGRAM" = linux ] && tray_host_start "$XSESSION_DIR/trayer.log"
prog_start
if settled_strip 20; then
  if ! wait_tray_icon; then
    fail "no tray icon to rest the pointer on"
  else
    read -r ix iy iw ih <<<"$(geometry_of "$ICON")"
    # Wine's tray window holds the icon at its left end; trayer's slot is the icon.
    if [ "$PROGRAM" = linux ]; then px=$((ix + iw / 2)); else px=$((ix + 10)); fi
    py=$((iy + ih / 2))
    # Two samples, so that the tooltip holds readings.
    sleep 2
    shown_windows() { xdotool search --onlyvisible --class '.*' 2>/dev/null | sort; }
    before=$(shown_windows)
    xdotool mousemove "$px" $((py + 40))
    sleep 0.2
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool mousemove_relative -- 1 0
    tip=
    for i in $(seq 1 40); do
      for wid in $(comm -13 <(echo "$before") <(shown_windows)); do
        read -r _ _ tw th <<<"$(geometry_of "$wid")"
        [ "${th:-0}" -lt 60 ] && [ "${tw:-0}" -gt 20 ] && { tip=$wid; break 2; }
      done
      sleep 0.1
    done
    if [ -z "$tip" ]; then
      fail "no tooltip over the tray icon"
    elif [ "$tw" -ge 250 ]; then
      ok "the tray tooltip is a line of readings, ${tw} pixels wide"
      if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then
        screenshot tray-tip
        read -r tx ty _ _ <<<"$(geometry_of "$tip")"
        crop "$tx" "$ty" "$tw" "$th" "$HEMU_DOCS_SHOTS/$PROGRAM-tray-tooltip.png"
      fi
    else
      fail "the tray tooltip is only ${tw} pixels wide: no readings in it"
    fi
    if [ "$PROGRAM" = linux ]; then
      # End from the icon's own menu: the program leaves as from the grip's.
      xdotool mousemove "$px" "$py"
      sleep 0.2
      if menu_from_click; then
        xdotool key x
        rc=gone
        for i in $(seq 1 50); do kill -0 "$PID" 2>/dev/null || { wait "$PID"; rc=$?; break; }; sleep 0.1; done
        if [ "$rc" = 0 ]; then ok "End from the tray icon's menu exits 0"; else fail "End from the tray icon's menu: exit status $rc"; fi
        [ "$rc" != gone ] && PID=
        if [ -e "$XDG_RUNTIME_DIR/hemu.sock" ]; then fail "End from the tray left $XDG_RUNTIME_DIR/hemu.sock"; else ok "no socket left behind"; fi
      fi
    fi
  fi
  park_pointer
else
  fail "no strip for the tray case"
fi
prog_stop
tray_host_stop

report_summary "$PROGRAM desktop conventions"
