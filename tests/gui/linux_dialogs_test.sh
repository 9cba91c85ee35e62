#!/usr/bin/env bash
# The Linux program's dialogs as a desktop, its theme and a screen reader
# meet them, on two monitors with the strip on the second: Qt's own options
# on the command line; the options dialog centred on the strip's monitor;
# it and the about box without a way to iconify them into nowhere; its
# labels readable under a dark theme (contrast read from the screen); every
# control named, with the value the user sees, over AT-SPI, and Increase
# raising a value; the strip's readings for the screen reader; the keyboard
# back with the user's window after a menu command; the desktop's font size
# at 9, 12 and 14 points kept, with the dialogs grown to hold every caption
# whole, none over another.
# Run inside a D-Bus session of its own:
#   dbus-run-session -- bash linux_dialogs_test.sh hemu test_window hemu_layout hemu_monitors
# HEMU_DOCS_SHOTS=dir also saves linux-options-dark.png, linux-options-9pt.png
# and linux-options-14pt.png there.
HEMU=${1:?usage: linux_dialogs_test.sh hemu test_window hemu_layout hemu_monitors}
TW=${2:?usage: linux_dialogs_test.sh hemu test_window hemu_layout hemu_monitors}
LAYOUT_TOOL=${3:?usage: linux_dialogs_test.sh hemu test_window hemu_layout hemu_monitors}
MONITORS_TOOL=${4:?usage: linux_dialogs_test.sh hemu test_window hemu_layout hemu_monitors}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DUMP="/usr/bin/python3 $HERE/../tools/atspi_dump.py"
# shellcheck source=lib.sh
source "$HERE/lib.sh"
FAIL_SCREENSHOTS=1
export LANG=C LC_ALL=C
unset LANGUAGE LC_MESSAGES
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "run inside dbus-run-session" >&2; exit 2; }

XSESSION_SCREEN=2048x768 xsession_start
MON_PID= ATSPI_PID=
trap 'prog_cleanup; stop_windows; for p in $MON_PID $ATSPI_PID; do kill "$p" 2>/dev/null; done; xsession_stop' EXIT
prog_init linux "$HEMU"
layout_load "$LAYOUT_TOOL" || exit 1
PARK_X=2000 PARK_Y=740
XSHOTS=$XSESSION_DIR/shots

"$MONITORS_TOOL" left 0 0 1024 768 out right 1024 0 1024 768 >"$XSESSION_DIR/monitors.log" 2>&1 &
MON_PID=$!
for i in $(seq 1 30); do grep -q ready "$XSESSION_DIR/monitors.log" && break; sleep 0.1; done
# The window manager reads the monitors when it starts.
openbox --restart
sleep 1
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$XSESSION_DIR/atspi.log" 2>&1 &
ATSPI_PID=$!
sleep 0.5

# contrast FILE X Y W H: the contrast ratio of a label's text against its
# background within that part of a screenshot (the most frequent colour is
# the background, the pixel that differs most from it the text), and the
# background's luminance: "ratio luminance".
contrast() {
  convert "$1" -crop "$4x$5+$2+$3" +repage txt:- | awk '
    function hex(s,   i, v) { s = tolower(s); for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
    function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function lum(h) { return 0.2126 * lin(hex(substr(h, 2, 2))) + 0.7152 * lin(hex(substr(h, 4, 2))) + 0.0722 * lin(hex(substr(h, 6, 2))) }
    /^[0-9]/ { for (i = 1; i <= NF; i++) if ($i ~ /^#[0-9A-Fa-f]/ && length($i) >= 7) { n[substr($i, 1, 7)]++; break } }
    END {
      for (c in n) if (n[c] > most) { most = n[c]; bg = c }
      lb = lum(bg); best = 1
      for (c in n) { l = lum(c); r = l > lb ? (l + 0.05) / (lb + 0.05) : (lb + 0.05) / (l + 0.05); if (r > best) best = r }
      printf "%.2f %.3f\n", best, lb
    }'
}

step "Qt's own options are Qt's: -style Fusion starts the strip"
prog_case dialogs '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=22500' 'cd-y=10500'
PROG_ARGS=(-style Fusion)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# A dark theme through the GTK platform theme, which needs no desktop.
export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
if ! start_strip 10; then report_summary "Linux dialogs test"; fi
ok "the strip runs with -style Fusion"
settled_strip 5 || fail "the strip did not settle"
[ "$SX" -ge 1024 ] && ok "the strip stands on the second monitor at $SX,$SY" || fail "the strip stands at $SX,$SY"

step "the options dialog on the strip's monitor, and not to be iconified"
menu_command o
if wait_window '^Option$' 10; then
  DLG=$WIN
  sleep 0.5
  read -r dx dy dw dh <<<"$(geometry_of "$DLG")"
  cx=$((dx + dw / 2)) cy=$((dy + dh / 2))
  # The frame's caption shifts the client area down by its height.
  if [ $((cx - 1536)) -ge -8 ] && [ $((cx - 1536)) -le 8 ] && [ $((cy - 384)) -ge -8 ] && [ $((cy - 384)) -le 24 ]; then
    ok "centred on the right monitor: client ($dx $dy $dw $dh)"
  else
    fail "the dialog's client ($dx $dy $dw $dh) is not centred on the right monitor (1024 0 1024 768)"
  fi
  hints=$(xprop -id "$DLG" _MOTIF_WM_HINTS | sed 's/.*= //')
  functions=$(awk -F', ' '{print $2}' <<<"$hints")
  if [ -n "$functions" ] && [ $((functions & 0x18)) -eq 0 ]; then ok "its hints offer no iconify or maximise ($hints)"; else fail "its hints: '$hints'"; fi
  xdotool windowminimize "$DLG"
  sleep 1
  [ "$(map_state "$DLG")" = IsViewable ] && ok "an iconify from the window manager leaves it on the screen" || fail "iconified, the dialog is $(map_state "$DLG")"

  step "a dark theme: the labels stand out from the dialog's face"
  import -window "$DLG" "$XSESSION_DIR/options-dark.png"
  if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then mkdir -p "$HEMU_DOCS_SHOTS" && cp "$XSESSION_DIR/options-dark.png" "$HEMU_DOCS_SHOTS/linux-options-dark.png"; fi
  for role in options.sent_caption options.base_caption; do
    read -r lx ly lw lh <<<"$(control_rect "$role")"
    read -r ratio face <<<"$(contrast "$XSESSION_DIR/options-dark.png" "$lx" "$ly" "$lw" "$lh")"
    if awk -v r="$ratio" -v f="$face" 'BEGIN { exit !(r >= 4.5 && f < 0.2) }'; then
      ok "$role: $ratio : 1 on a dark face (luminance $face)"
    else
      fail "$role: $ratio : 1 on a face of luminance $face (want 4.5 : 1 on a dark face)"
    fi
  done

  step "a screen reader: every control named, with the value the user sees"
  $DUMP Hemu Option >"$XSESSION_DIR/options.atspi" 2>&1
  sed 's/^/    /' "$XSESSION_DIR/options.atspi"
  # name|what the line must hold besides it
  EXPECTED="
Sent|role='spin button'.* text='10 KByte' labelled-by=\['Sent'\] actions=Increase,Decrease
Received|role='spin button'.* text='10 KByte' labelled-by=\['Received'\]
sampling|role='spin button' .*value=21 range=2..60 text='21'
Width|role='spin button' .*value=0 range=-100..100 text='0' labelled-by=\['Width'\]
Height|role='spin button' .*value=0 range=-100..100 text='0' labelled-by=\['Height'\]
Base|role='push button' .*description='red 0, green 0, blue 255' labelled-by=\['Base'\] actions=Press
Memory|role='push button' .*description='red 255, green 255, blue 0' labelled-by=\['Memory'\] actions=Press
KByte|role='radio button'
Kbps|role='radio button'
Colors|role='panel'
Position|role='panel'
Interval|role='panel'
Interval|role='combo box' .*text='1seq' labelled-by=\['Interval'\]
OK|role='push button'
Cancel|role='push button'
"
  while IFS='|' read -r name want; do
    [ -n "$name" ] || continue
    if grep -E "name='$name'" "$XSESSION_DIR/options.atspi" | grep -Eq "$want"; then ok "$name: $want"; else fail "no object named '$name' with $want"; fi
  done <<<"$EXPECTED"
  unnamed=$(grep -E "role='(spin button|push button|radio button|combo box|check box)' name=''" "$XSESSION_DIR/options.atspi" || true)
  [ -z "$unnamed" ] && ok "no control without a name" || fail "controls without a name: $unnamed"

  $DUMP Hemu Option --do Sent Increase || fail "no Increase on the send scale"
  sleep 0.5
  after=$($DUMP Hemu Option | grep -E "role='spin button' name='Sent'")
  if grep -q "value=20 .*text='20 KByte'" <<<"$after"; then ok "Increase raises it: $after"; else fail "after Increase: $after"; fi
  xdotool key Escape
  wait_gone '^Option$' 5 || fail "Escape left the dialog open"
else
  fail "no options dialog"
fi

step "the about box, iconified by the window manager, stays on the screen"
if menu_command a && wait_window '^Hemu.' 10; then
  ABOUT=$WIN
  sleep 0.5
  xdotool windowminimize "$ABOUT"
  sleep 1
  [ "$(map_state "$ABOUT")" = IsViewable ] && ok "an iconify from the window manager leaves the about box on the screen" || fail "iconified, the about box is $(map_state "$ABOUT")"
  xdotool windowactivate --sync "$ABOUT" key Escape 2>/dev/null || true
  wait_gone '^Hemu.' 5 || fail "Escape left the about box open"
else
  fail "no about box"
fi

step "the strip tells its readings"
strip_line=$($DUMP Hemu Hemu 2>&1 | head -n 1)
if grep -Eq "name='Hemu' description='Hemu .* CPU [0-9]+ %, memory [0-9]+ %" <<<"$strip_line"; then ok "$strip_line"; else fail "the strip tells: $strip_line"; fi

step "after a menu command the keyboard is back with the user's window"
out="$XSESSION_DIR/window"
"$TW" window 1200 300 400 300 "Users window" >"$out" &
WIN_PIDS+=($!)
TWIN=
for i in $(seq 1 50); do TWIN=$(head -n 1 "$out"); [ -n "$TWIN" ] && break; sleep 0.05; done
if [ -n "$TWIN" ]; then
  wait_active "$TWIN"
  want=$(printf '0x%x' "$TWIN")
  # Chase on and off again: two commands that open no window.
  for key in w w; do
    menu_command "$key"
    for i in $(seq 1 30); do [ "$(active_window)" = "$want" ] && break; sleep 0.1; done
    [ "$(active_window)" = "$want" ] && ok "menu key $key: the user's window has the keyboard" || fail "menu key $key: the active window is $(active_window), not the user's $want"
  done
else
  fail "the test window printed no id"
fi

step "the desktop's font size: the text keeps it, and the dialogs grow to hold it"
unset GTK_THEME
PROG_ARGS=()
mkdir -p "$XSHOTS"
# points|the options dialog's least client size: the design's 273 x 305 at
# 9 points, and in proportion above it
FONT_CASES="
9|273 305
12|364 406
14|424 474
"
while IFS='|' read -r points least; do
  [ -n "$points" ] || continue
  prog_stop
  stop_windows
  prog_case "font-$points" '[TimeInterval]' 'Time1=0' '[Coord]' 'cd-x=22500' 'cd-y=10500'
  mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
  printf '[Settings]\ngtk-font-name=Sans %s\n' "$points" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  if ! start_strip 10; then continue; fi
  for dialog in "options|o|^Option$" "about|a|^Hemu."; do
    IFS='|' read -r window key title <<<"$dialog"
    if ! { menu_command "$key" && wait_window "$title" 10; }; then
      fail "$points pt: no $window dialog"
      continue
    fi
    sleep 0.5
    read -r dw dh shown <<<"$(awk -v w="$window" '$1 == "window" && $2 == w {r = $3 " " $4 " " $6} END {print r}' "$PLACES_FILE")"
    [ "$shown" = "points=$points" ] && ok "$points pt: the $window dialog's text at the desktop's $points points" ||
      fail "$points pt: the $window dialog's text at '$shown'"
    faults=$(drawn_faults "$window")
    [ -z "$faults" ] && ok "$points pt: every control of the $window dialog drawn whole inside it, none over another ($dw x $dh)" ||
      fail "$points pt, the $window dialog ($dw x $dh): $(tr '\n' ';' <<<"$faults")"
    if [ "$window" = options ]; then
      read -r lw lh <<<"$least"
      [ "$dw" -ge "$lw" ] && [ "$dh" -ge "$lh" ] && ok "$points pt: the options dialog grew to $dw x $dh" ||
        fail "$points pt: the options dialog is $dw x $dh, less than $lw x $lh"
      import -window "$WIN" "$XSHOTS/linux-options-${points}pt.png"
    fi
    xdotool windowactivate --sync "$WIN" key Escape 2>/dev/null || true
    wait_gone "$title" 5 || fail "$points pt: Escape left the $window dialog open"
  done
done <<<"$FONT_CASES"
if [ -n "${HEMU_DOCS_SHOTS:-}" ]; then cp "$XSHOTS"/linux-options-9pt.png "$XSHOTS"/linux-options-14pt.png "$HEMU_DOCS_SHOTS/" 2>/dev/null || true; fi

report_summary "Linux dialogs test"
