#!/usr/bin/env bash
# The Windows program under Wine on a virtual display, checked as a person
# would see it: the strip steps out from under the pointer, follows the
# active window of another program into its title bar, shows its menu from
# the notification-area icon, and saves every setting when another program
# asks it to close.
# Usage: win32_placement_test.sh path/to/hemu.exe path/to/test_window_win32.exe [path/to/hemu_layout.exe]
# The Wine prefix is $HEMU_WINEPREFIX when set (made on first use), else a
# fresh one of the test's own; its Wine server is ended before and after.
set -euo pipefail

EXE=$(readlink -f "${1:?usage: $0 path/to/hemu.exe path/to/test_window_win32.exe [layout tool]}")
TESTWIN=$(readlink -f "${2:?usage: $0 path/to/hemu.exe path/to/test_window_win32.exe [layout tool]}")
[ -f "$EXE" ] || { echo "FAIL: no program at $EXE" >&2; exit 1; }
[ -f "$TESTWIN" ] || { echo "FAIL: no test window program at $TESTWIN" >&2; exit 1; }
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINE_RUN="$HERE/../../scripts/wine-run"
# shellcheck source=lib.sh
source "$HERE/lib.sh"
LAYOUT_TOOL=${3:-$(layout_tool_beside "$EXE")}

xsession_start
cleanup() {
    prog_cleanup
    xsession_stop
}
trap cleanup EXIT
prog_init win32 "$EXE" shared
layout_load "$LAYOUT_TOOL"

# The parked pointer: on no strip place and no test window of this test.
AWAY_X=600 AWAY_Y=700
TPX=15  # twips per pixel at 96 dpi, both ways

# Each case has a folder of its own (prog_case), holding the program and
# its settings file; the program is given 20 s to show its strip.
STRIP=""
# Waits up to $2 tenths of a second for the program to end; STATUS is its
# exit status, or "running".
STATUS=""
wait_strip_exit() {
    STATUS=running
    for _ in $(seq 1 "$2"); do
        if ! kill -0 "$1" 2>/dev/null; then
            set +e
            wait "$1"
            STATUS=$?
            set -e
            return 0
        fi
        sleep 0.1
    done
}

park_pointer() {
    xdotool mousemove "$AWAY_X" "$AWAY_Y"
    wait_map "$STRIP" IsViewable 2000 || true
}

# --- the screen saver ----------------------------------------------------------
# Parking the strip off the screen while a screen saver runs cannot be seen
# under Wine: its SPI_GETSCREENSAVERRUNNING answers 0 whatever the X server
# does, so after `xset s activate` the strip simply stays where it is. Only
# the unit tests of the placement tick, on a scripted desktop, see parking.

# --- a: hover, following off ----------------------------------------------------
# At 4500, 1500 twips the strip stands at (300, 100). Its hover zone is
# 87 x 18 px from the top-left corner less 90 twips (6 px) at the right, so
# x 0 to 81 and y 0 to 18 of the strip, bounds included: one row more than
# the 17 px of the strip itself, and the grip from x 82 on outside.
prog_case hover "[TimeInterval]" "Time1=0" "[Coord]" "cd-x=4500" "cd-y=1500"
if start_strip 20; then
    read -r X Y W H <<<"$(geometry_of "$STRIP")"
    if [ "$X $Y $W $H" = "300 100 92 17" ]; then ok "hover: strip is 92 x 17 at (300, 100)"; else fail "hover: strip is ${W} x ${H} at ($X, $Y), expected 92 x 17 at (300, 100)"; fi
    park_pointer
    # dx dy (from the strip's top-left), the state wanted, what lies there
    read -r GRIP_X GRIP_Y <<<"$(control_point strip.grip)"
    while read -r dx dy want what; do
        park_pointer
        xdotool mousemove $((X + dx)) $((Y + dy))
        if [ "$want" = IsUnMapped ]; then
            if wait_map "$STRIP" IsUnMapped 300; then
                ok "pointer at ($dx, $dy), $what: strip hidden after $ELAPSED ms"
            else
                fail "pointer at ($dx, $dy), $what: strip still $(map_state "$STRIP") after $ELAPSED ms, expected hidden within 300 ms"
            fi
        else
            if stays_map "$STRIP" IsViewable 500; then
                ok "pointer at ($dx, $dy), $what: strip stays shown"
            else
                fail "pointer at ($dx, $dy), $what: strip became $(map_state "$STRIP"), expected it to stay shown"
            fi
        fi
    done <<EOF
0 0 IsUnMapped top-left corner
40 8 IsUnMapped middle
81 16 IsUnMapped last column before the grip end
40 18 IsUnMapped row below the strip, inside the 18 px zone
82 8 IsViewable grip end
$GRIP_X $GRIP_Y IsViewable grip
40 19 IsViewable second row below the strip
-1 8 IsViewable column left of the strip
40 -1 IsViewable row above the strip
EOF

    # From hidden: onto the grip, and away, each show it again.
    for target in grip "place away"; do
        park_pointer
        xdotool mousemove $((X + 40)) $((Y + 8))
        wait_map "$STRIP" IsUnMapped 2000 || fail "hover: the strip did not hide before moving $target"
        if [ "$target" = grip ]; then xdotool mousemove $(point_in strip.grip "$X" "$Y"); else xdotool mousemove "$AWAY_X" "$AWAY_Y"; fi
        if wait_map "$STRIP" IsViewable 300; then
            ok "pointer from the strip to the $target: shown again after $ELAPSED ms"
        else
            fail "pointer from the strip to the $target: still $(map_state "$STRIP") after $ELAPSED ms, expected shown within 300 ms"
        fi
    done
    read -r X2 Y2 _ _ <<<"$(geometry_of "$STRIP")"
    if [ "$X2 $Y2" = "$X $Y" ]; then ok "hover: hiding and showing left the strip at ($X, $Y)"; else fail "hover: the strip moved to ($X2, $Y2)"; fi
    park_pointer
    "$WINE_RUN" "$TESTWIN" close-hemu || fail "hover: the close request found no strip"
    wait_strip_exit "$PID" 100
    if [ "$STATUS" = 0 ]; then ok "hover: closed with status 0"; else fail "hover: after the close request the program is $STATUS (exit status or still running)"; fi
fi

# --- b: following the active window ---------------------------------------------
# The expected places come from the formula with the values the program
# itself is given: the test window writes its placement, the caption height
# and the work area into a state file, through the same calls.
state_path() { echo "Z:${1//\//\\}"; }
# Fields of a state file: NORMAL (left top right bottom), SHOW, CAP,
# WORK (left top right bottom), ACTIVE.
read_state() {
    NORMAL="" SHOW="" CAP="" WORK="" ACTIVE=""
    local text
    [ -f "$1" ] || return 0
    text=$(tr -d '\r' <"$1")
    NORMAL=$(awk '$1 == "normal" {print $2, $3, $4, $5}' <<<"$text")
    SHOW=$(awk '$1 == "show" {print $2}' <<<"$text")
    CAP=$(awk '$1 == "caption" {print $2}' <<<"$text")
    WORK=$(awk '$1 == "workarea" {print $2, $3, $4, $5}' <<<"$text")
    ACTIVE=$(awk '$1 == "active" {print $2}' <<<"$text")
}
# Waits up to 10 s for the state file to report show state $2 and active $3.
wait_state() {
    for _ in $(seq 1 100); do
        read_state "$1"
        [ "$SHOW" = "$2" ] && [ "$ACTIVE" = "$3" ] && return 0
        sleep 0.1
    done
    fail "the test window reports show '$SHOW' and active '$ACTIVE', expected $2 and $3 ($(tr '\r\n' ' ;' 2>/dev/null <"$1"))"
    return 1
}
# Whole twips to the pixel the window lands on (to nearest; the twips here
# are whole multiples of 1/15 px, so no tie arises).
px() { if [ "$1" -ge 0 ]; then echo $(((2 * $1 + TPX) / (2 * TPX))); else echo $(((2 * $1 - TPX) / (2 * TPX))); fi; }
# EXPECT "x y" for the state read last, with offsets xx, yy in pixels.
# UNCLAMPED is the normal target before the limits, in pixels.
expect_target() {
    local t r wl wt wr wb x y maxx maxy
    read -r _ t r _ <<<"$NORMAL"
    read -r wl wt wr wb <<<"$WORK"
    if [ "$SHOW" = 3 ]; then
        x=$((TPX * wr - (TPX * 4 * CAP + 1400)))
        y=$((TPX * wt))
        UNCLAMPED="$(px $x) $(px $y)"
    else
        x=$((TPX * (r - 3 * CAP - 95) + TPX * wl + $1 * TPX))
        y=$((TPX * (t + 5) + TPX * wt + $2 * TPX))
        UNCLAMPED="$(px $x) $(px $y)"
        maxx=$((TPX * wr - 1370))
        maxy=$((TPX * wb - 240))
        if [ "$x" -lt 0 ]; then x=0; elif [ "$x" -gt "$maxx" ]; then x=$maxx; fi
        if [ "$y" -lt 0 ]; then y=0; elif [ "$y" -gt "$maxy" ]; then y=$maxy; fi
    fi
    EXPECT="$(px $x) $(px $y)"
}
# Waits up to 3 s for the strip's top-left to be "$1"; reports as $2.
expect_strip_at() {
    local got="" got_x got_y
    for _ in $(seq 1 60); do
        read -r got_x got_y _ _ <<<"$(geometry_of "$STRIP")"
        got="$got_x $got_y"
        [ "$got" = "$1" ] && { ok "$2: strip at ($got)"; return 0; }
        sleep 0.05
    done
    fail "$2: strip at ($got), expected ($1) from normal ($NORMAL), show $SHOW, caption $CAP, work area ($WORK)"
    return 1
}

TW_PIDS=()
open_test_window() {  # title x y w h statefile
    rm -f "$6"
    "$WINE_RUN" "$TESTWIN" window "$2" "$3" "$4" "$5" "$1" "$(state_path "$6")" >"$6.log" 2>&1 &
    TW_PIDS+=($!)
}
send_test_window() { "$WINE_RUN" "$TESTWIN" send "$1" "$2" || fail "could not ask the window \"$1\" to $2"; }

XX=7 YY=-3
prog_case chase "[TimeInterval]" "Time1=100" "[Coord]" "xx=$XX" "yy=$YY"
B=$CASE_DIR
if start_strip 20; then
    park_pointer
    TARGET="$B/target.state" OTHER="$B/other.state"
    open_test_window "Chase Target" 200 150 500 300 "$TARGET"
    if wait_state "$TARGET" 1 window; then
        expect_target "$XX" "$YY"
        NORMAL_TARGET=$EXPECT
        expect_strip_at "$EXPECT" "active normal window, offsets $XX, $YY"
    fi
    send_test_window "Chase Target" maximize
    if wait_state "$TARGET" 3 window; then
        expect_target "$XX" "$YY"
        expect_strip_at "$EXPECT" "maximized active window (offsets not applied)"
    fi
    send_test_window "Chase Target" restore
    if wait_state "$TARGET" 1 window; then
        expect_target "$XX" "$YY"
        expect_strip_at "$EXPECT" "restored active window"
    fi
    # Its caption's right end lies too near the screen's left edge for the
    # strip: held at x 0.
    open_test_window "Other" 0 420 120 150 "$OTHER"
    if wait_state "$OTHER" 1 window; then
        expect_target "$XX" "$YY"
        [ "${UNCLAMPED%% *}" -lt 0 ] || fail "the left window's target x ${UNCLAMPED%% *} is not left of the screen, the limit is not tried"
        expect_strip_at "$EXPECT" "window near the left edge active (unclamped target $UNCLAMPED)"
    fi
    # The dialog stands elsewhere, but the strip takes the owner's place.
    send_test_window "Chase Target" dialog
    if wait_state "$TARGET" 1 dialog; then
        expect_target "$XX" "$YY"
        [ "$EXPECT" = "${NORMAL_TARGET:-}" ] || fail "the owner's target moved: ($EXPECT), was (${NORMAL_TARGET:-})"
        expect_strip_at "$EXPECT" "dialog of the window active"
    fi
    # The program's own about box, active, is left alone: the strip stays
    # where it stood rather than cover the box's caption (a hidden window
    # owns the box to keep it off the taskbar, which must not make it
    # another program's window either).
    read -r sx sy _ _ <<<"$(geometry_of "$STRIP")"
    xdotool mousemove $(point_in strip.grip "$sx" "$sy")
    sleep 0.3
    menu_from_click
    xdotool key a
    park_pointer
    ABOUT=""
    wait_window '^Hemuについて$' 5 && ABOUT=$WIN
    if [ -n "$ABOUT" ]; then
        hex=$(printf '0x%x' "$ABOUT")
        for _ in $(seq 1 30); do [ "$(active_window)" = "$hex" ] && break; sleep 0.1; done
        sleep 0.5
        expect_strip_at "$sx $sy" "the program's own about box active"
        # Its OK, below the small caption.
        click_control "$ABOUT" about.ok
        park_pointer
    else
        fail "no about box after the menu's About(&A)"
    fi
    park_pointer
    "$WINE_RUN" "$TESTWIN" close-hemu || fail "chase: the close request found no strip"
    wait_strip_exit "$PID" 100
    if [ "$STATUS" = 0 ]; then ok "chase: closed with status 0"; else fail "chase: after the close request the program is $STATUS (exit status or still running)"; fi
    # Following on is stored as the placement interval it restores.
    INI=$B/Hemu.ini expect_ini chase "TimeInterval|Time1|100" "Coord|xx| $XX" "Coord|yy|$YY"
    send_test_window "Chase Target" close
    send_test_window "Other" close
fi
for pid in "${TW_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done

# --- b2: a full-screen window -------------------------------------------------
# Wine's shell tells no full-screen state, so the window is one that covers
# its monitor without a frame, as a video player makes itself. It hides the
# strip; back in its frame, the strip shows at its place; with "Hide in full
# screen" off the strip stays.
TW_PIDS=()
prog_case fullscreen "[TimeInterval]" "Time1=0" "[Coord]" "cd-x=4500" "cd-y=1500"
F=$CASE_DIR/full.state
if start_strip 20; then
    park_pointer
    open_test_window "Full Screen" 200 150 400 300 "$F"
    if wait_state "$F" 1 window; then
        send_test_window "Full Screen" fullscreen
        if wait_map "$STRIP" IsUnMapped 2000; then ok "full screen: the strip hid after $ELAPSED ms"; else fail "full screen: the strip is $(map_state "$STRIP") after $ELAPSED ms, expected hidden"; fi
        send_test_window "Full Screen" windowed
        if wait_map "$STRIP" IsViewable 2000; then ok "full screen ended: the strip shows after $ELAPSED ms"; else fail "full screen ended: the strip is still hidden after $ELAPSED ms"; fi
        read -r X2 Y2 _ _ <<<"$(geometry_of "$STRIP")"
        if [ "$X2 $Y2" = "300 100" ]; then ok "full screen: the strip came back at (300, 100)"; else fail "full screen: the strip came back at ($X2, $Y2), expected (300, 100)"; fi
        menu_command f
        send_test_window "Full Screen" fullscreen
        if wait_state "$F" 1 window && stays_map "$STRIP" IsViewable 1500; then ok "full screen with the mark off: the strip stays"; else fail "full screen with the mark off: the strip is $(map_state "$STRIP")"; fi
        send_test_window "Full Screen" close
    fi
    park_pointer
    "$WINE_RUN" "$TESTWIN" close-hemu || fail "full screen: the close request found no strip"
    wait_strip_exit "$PID" 100
    INI=$CASE_DIR/Hemu.ini expect_ini "full screen" "Check|FullScreenHide|0"
fi
for pid in "${TW_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done

# --- c: tray icon and popup menu; d: close request and the saved settings -------
# Every key is given without its value form's blank: what the file holds
# afterwards was written by the shutdown.
prog_case tray \
    "[ComRange]" "sendVol=30" "receVol=20" \
    "[TimeInterval]" "Time1=0" "Time2=1500" \
    "[Coord]" "cd-x=4500" "cd-y=1500" "xx=-35" "yy=35" \
    "[Check]" "TaskDisp=1" "SoeAve=9" "bps=8" "InterFace=0" \
    "[Color]" "base=8388608" "send=255" "rece=32768" "cpu=16776960" "text=0" "mem=8421504"
C=$CASE_DIR
popup_windows() {
    local w
    for w in $(windows_of_class '^hemu\.exe$'); do
        [ "$w" = "$STRIP" ] && continue
        read -r _ _ _ h <<<"$(geometry_of "$w")"
        # The menu: nine entries and four separators, not a tool tip.
        [ "${h:-0}" -gt 60 ] && echo "$w"
    done
    return 0
}
if start_strip 20; then
    park_pointer
    TRAY=""
    for _ in $(seq 1 100); do
        TRAY=$(tray_icon_window)
        [ -n "$TRAY" ] && break
        sleep 0.1
    done
    if [ -n "$TRAY" ]; then
        read -r TX TY TW TH <<<"$(geometry_of "$TRAY")"
        ok "tray icon shown: Wine System Tray window ${TW} x ${TH} at ($TX, $TY)"
        # The first icon's cell is the window's left end.
        IX=$((TX + 10)) IY=$((TY + TH / 2))
        xdotool mousemove "$IX" "$IY" click 1
        opened=""
        for _ in $(seq 1 8); do
            opened=$(popup_windows)
            [ -n "$opened" ] && break
            sleep 0.1
        done
        if [ -z "$opened" ]; then ok "a left click on the icon opens nothing"; else fail "a left click on the icon opened a window"; xdotool mousemove "$AWAY_X" "$AWAY_Y" click 1; fi
        park_pointer
        MENU=""
        xdotool mousemove "$IX" "$IY" click 3
        for _ in $(seq 1 50); do
            MENU=$(popup_windows | head -1)
            [ -n "$MENU" ] && break
            sleep 0.1
        done
        if [ -n "$MENU" ]; then
            read -r MX MY MW MH <<<"$(geometry_of "$MENU")"
            if [ $((MX - IX)) -ge -2 ] && [ $((MX - IX)) -le 2 ] && [ $((MY - IY)) -ge -2 ] && [ $((MY - IY)) -le 2 ]; then
                ok "a right press on the icon opens the menu, ${MW} x ${MH} at the pointer ($MX, $MY)"
            else
                fail "menu ${MW} x ${MH} at ($MX, $MY), expected its corner at the pointer ($IX, $IY)"
            fi
            # Escape does not reach Wine's menu while the X focus stays on
            # the tray's window, as it does after this press: a click
            # elsewhere closes it.
            xdotool mousemove "$AWAY_X" "$AWAY_Y" click 1
            closed=""
            for _ in $(seq 1 50); do
                [ "$(map_state "$MENU")" != IsViewable ] && { closed=1; break; }
                sleep 0.1
            done
            if [ -n "$closed" ]; then ok "a click elsewhere closes the menu"; else fail "the menu stayed open 5 s after a click elsewhere"; fi
        else
            fail "no menu window after a right press on the icon at ($IX, $IY)"
        fi
    else
        fail "no Wine System Tray window with TaskDisp 1"
    fi

    park_pointer
    "$WINE_RUN" "$TESTWIN" close-hemu || fail "tray: the close request found no strip"
    wait_strip_exit "$PID" 100
    if [ "$STATUS" = 0 ]; then ok "a close request from another program ends it with status 0"; else fail "after the close request the program is $STATUS (exit status or still running)"; fi
    if [ -n "$TRAY" ]; then
        if [ "$(map_state "$TRAY")" != IsViewable ]; then ok "the tray icon went with it"; else fail "the tray window still shows after the end"; fi
    fi

    # All seventeen keys of the shutdown, each in its value form.
    mapfile -t SAVED <<'EOF'
Coord|cd-x| 4500
Coord|cd-y| 1500
TimeInterval|Time1|0
TimeInterval|Time2| 1500
Check|TaskDisp|1
ComRange|sendVol| 30
ComRange|receVol| 20
Check|SoeAve| 9
Coord|xx|-35
Coord|yy| 35
Check|bps| 8
Color|base| 8388608
Color|send| 255
Color|rece| 32768
Color|cpu| 16776960
Color|text| 0
Color|mem| 8421504
EOF
    INI=$C/Hemu.ini expect_ini "close request" "${SAVED[@]}"
fi

report_summary "win32 placement test"
