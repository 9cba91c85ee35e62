#!/usr/bin/env bash
# The Windows program under Wine on a virtual display, checked as a person
# would see it: where the strip appears, its colours, that it stays on top
# and out of the taskbar, and that a second copy leaves at once.
# Usage: win32_gui_test.sh path/to/hemu.exe
set -euo pipefail

EXE=$(readlink -f "${1:?usage: $0 path/to/hemu.exe}")
[ -f "$EXE" ] || { echo "FAIL: no program at $EXE" >&2; exit 1; }
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xsession.sh
source "$HERE/xsession.sh"
# shellcheck source=first_run_interface.sh
source "$HERE/first_run_interface.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

xsession_start
# A prefix of its own, so ending its Wine server touches nothing else.
export WINEPREFIX="$XSESSION_DIR/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys=d"
cleanup() {
    wineserver -k 2>/dev/null || true
    xsession_stop
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1 || true
wineserver -w

# A folder of its own per case: the settings live next to the program.
new_case() {
    local dir="$XSESSION_DIR/$1"
    mkdir -p "$dir"
    cp "$EXE" "$dir/hemu.exe"
    echo "$dir"
}

# Starts the program in the background and waits for its visible window.
STRIP=""
start_strip() {
    (cd "$1" && exec wine "$1/hemu.exe" >"$1/wine.log" 2>&1) &
    STRIP_PID=$!
    STRIP=""
    local i
    for i in $(seq 1 150); do
        STRIP=$(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null | head -1 || true)
        [ -n "$STRIP" ] && return 0
        sleep 0.1
    done
    return 1
}

stop_all() {
    wineserver -k 2>/dev/null || true
    wait "${STRIP_PID:-}" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
        [ -z "$(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
}

geometry_of() {
    local info
    info=$(xwininfo -id "$1")
    echo "$(awk '/Absolute upper-left X/ {print $4}' <<<"$info") $(awk '/Absolute upper-left Y/ {print $4}' <<<"$info") $(awk '/Width:/ {print $2}' <<<"$info") $(awk '/Height:/ {print $2}' <<<"$info")"
}

# Screenshot of the whole screen once the strip shows `rgb` at its (x, y).
SHOT=""
shot_when() {
    local ox=$1 oy=$2 x=$3 y=$4 rgb=$5 i
    SHOT="$XSESSION_DIR/shot-$RANDOM.png"
    for i in $(seq 1 30); do
        import -window root "$SHOT"
        [ "$(pixel_at "$SHOT" $((ox + x)) $((oy + y)))" = "$rgb" ] && return 0
        sleep 0.1
    done
    return 0
}

# expect_pixel label ox oy x y rgb: the strip pixel (x, y) has colour rgb.
expect_pixel() {
    local got
    got=$(pixel_at "$SHOT" $(($2 + $4)) $(($3 + $5)))
    if [ "$got" = "$6" ]; then ok "$1 at ($4, $5) is $6"; else fail "$1 at ($4, $5) is $got, expected $6"; fi
}

# Pure white pixels in a rectangle of the strip.
white_in() {
    convert "$SHOT" -crop "$3x$4+$1+$2" +repage -fill black +opaque white \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}

expect_text() {
    local n
    n=$(white_in $(($2 + $4)) $(($3 + $5)) "$6" "$7")
    if [ "$n" -ge "$8" ]; then ok "$1: $n white text pixels"; else fail "$1: $n white text pixels, expected at least $8"; fi
}

folder_state() { (cd "$1" && find . -path ./wine.log -prune -o -type f -print0 | sort -z | xargs -0 sha1sum); }

# --- a: first run in an empty folder ----------------------------------------
A=$(new_case empty)
if ! start_strip "$A"; then
    fail "no window named Hemu appeared within 15 s"
    cat "$A/wine.log" >&2 || true
    exit 1
fi
read -r X Y W H < <(geometry_of "$STRIP")
# 300 twips at 15 twips per pixel (96 dpi).
if [ "$X $Y $W $H" = "20 20 92 17" ]; then ok "strip is 92 x 17 at (20, 20)"; else fail "strip is ${W} x ${H} at ($X, $Y), expected 92 x 17 at (20, 20)"; fi
STATE=$(xprop -id "$STRIP" _NET_WM_STATE)
case "$STATE" in *_NET_WM_STATE_ABOVE*) ok "window manager keeps it above" ;; *) fail "not above: $STATE" ;; esac
case "$STATE" in *_NET_WM_STATE_SKIP_TASKBAR*) ok "no taskbar entry" ;; *) fail "taskbar entry: $STATE" ;; esac

shot_when "$X" "$Y" 45 4 "0,0,255"
expect_pixel background "$X" "$Y" 45 4 "0,0,255"
expect_pixel background "$X" "$Y" 45 12 "0,0,255"
expect_pixel "top edge" "$X" "$Y" 45 0 "128,128,255"
expect_pixel "left edge" "$X" "$Y" 0 12 "128,128,255"
expect_pixel "bottom edge" "$X" "$Y" 45 16 "0,0,128"
expect_pixel "right edge" "$X" "$Y" 91 4 "0,0,128"
# Live readings. The memory bar Shape9 starts 360 twips in (pixel 24) and is
# RoundValue(M * 0.16, 0, 5) of the strip's 87 units wide, each unit 92/87 px.
# Wine derives M from /proc/meminfo, with or without MemAvailable depending
# on its version, and memory moves a little between the tick and this look:
# every load in that band is accepted.
memory_band() {
    awk '/^MemTotal:/ {t=$2} /^MemAvailable:/ {a=$2} /^MemFree:/ {f=$2} /^Buffers:/ {b=$2} /^Cached:/ {c=$2}
         END {
             m1 = int((t - a) * 100 / t); m2 = int((t - f - b - c) * 100 / t)
             lo = (m1 < m2 ? m1 : m2) - 1; hi = (m1 > m2 ? m1 : m2) + 1
             if (lo < 0) lo = 0; if (hi > 100) hi = 100
             left = 360 * 87 / 1380
             for (m = lo; m <= hi; m++) {
                 w = int((16 * m + 50) / 100)
                 px = int((left + w) * 92 / 87 + 0.5) - 24
                 printf "%d ", px
             }
         }' /proc/meminfo
}
# The bar's drawn width: from pixel 24 to the last yellow pixel of rows 2 to 7
# (the label's glyphs may lie over its first pixels).
memory_bar_px() {
    convert "$SHOT" -crop "40x6+$(($1 + 24))+$(($2 + 2))" +repage txt:- |
        awk -F'[,: ]+' '/#FFFF00/ {if ($1 + 1 > w) w = $1 + 1} END {print w + 0}'
}
check_live() {
    local band px
    band=$(memory_band)
    px=$(memory_bar_px "$X" "$Y")
    case " $band " in
        *" $px "*) ok "$1: memory bar $px px wide (band $band)" ;;
        *) fail "$1: memory bar $px px wide, expected one of $band" ;;
    esac
    expect_text "$1: memory label" "$X" "$Y" 0 0 24 9 8
    expect_text "$1: CPU label" "$X" "$Y" 0 8 24 9 8
}
# Wait for the first sampling tick to draw the bar, then look twice, 3 s apart.
for i in $(seq 1 60); do
    import -window root "$SHOT"
    case " $(memory_band) " in *" $(memory_bar_px "$X" "$Y") "*) break ;; esac
    sleep 0.1
done
check_live "first look"
sleep 3
SHOT="$XSESSION_DIR/shot-live2.png"
import -window root "$SHOT"
check_live "3 s later"
expect_text "send label" "$X" "$Y" 40 0 26 9 3
expect_text "receive label" "$X" "$Y" 40 8 26 9 3
if [ -n "${KEEP_GUI_ARTIFACTS:-}" ]; then cp "$SHOT" "$XSESSION_DIR/strip-default.png"; fi

# Another window over the strip's place must not hide it.
xmessage -geometry 200x80+0+0 "covering" &
COVER_PID=$!
for i in $(seq 1 50); do
    xdotool search --onlyvisible --name '^xmessage$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name '^xmessage$' windowactivate --sync >/dev/null 2>&1 || true
sleep 0.3
shot_when "$X" "$Y" 45 4 "0,0,255"
expect_pixel "strip over an active window" "$X" "$Y" 45 4 "0,0,255"
case " $(memory_band) " in
    *" $(memory_bar_px "$X" "$Y") "*) ok "strip over an active window: memory bar drawn" ;;
    *) fail "strip over an active window: memory bar $(memory_bar_px "$X" "$Y") px, expected one of $(memory_band)" ;;
esac
kill "$COVER_PID" 2>/dev/null || true
wait "$COVER_PID" 2>/dev/null || true

# Resting the pointer on the grip (Image1, x 84 to 90) brings up its tool tip,
# a second small window of the program near the pointer.
xdotool mousemove $((X + 60)) $((Y + 8))
sleep 0.2
xdotool mousemove $((X + 87)) $((Y + 8))
TIP=""
for i in $(seq 1 40); do
    for w in $(xdotool search --onlyvisible --classname '^hemu\.exe$' 2>/dev/null || true); do
        [ "$w" = "$STRIP" ] && continue
        read -r TX TY TW TH < <(geometry_of "$w")
        if [ "$TW" -gt 5 ] && [ "$TH" -gt 5 ] && [ "$TY" -gt "$Y" ] && [ "$TY" -lt $((Y + 80)) ]; then
            TIP="$TW x $TH at ($TX, $TY)"
        fi
    done
    [ -n "$TIP" ] && break
    sleep 0.1
done
if [ -n "$TIP" ]; then ok "tool tip over the grip: $TIP"; else fail "no tool tip over the grip"; fi
xdotool mousemove 600 600

# --- c: a second copy while the first runs ----------------------------------
BEFORE=$(folder_state "$A")
START=$(date +%s%N)
set +e
(cd "$A" && wine "$A/hemu.exe" >"$A/wine2.log" 2>&1)
STATUS=$?
set -e
rm -f "$A/wine2.log"
MS=$((($(date +%s%N) - START) / 1000000))
if [ "$STATUS" -eq 0 ]; then ok "second copy exited with status 0"; else fail "second copy exited with status $STATUS"; fi
# Wine's own start-up is most of this; the program itself returns at once.
if [ "$MS" -lt 3000 ]; then ok "second copy ended after $MS ms"; else fail "second copy took $MS ms"; fi
COUNT=$(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null | wc -l || true)
if [ "$COUNT" -eq 1 ]; then ok "still one strip on screen"; else fail "$COUNT strips on screen"; fi
if [ "$(folder_state "$A")" = "$BEFORE" ]; then ok "second copy left the folder unchanged"; else fail "second copy changed the folder"; fi

# --- d: the interface chooser -------------------------------------------------
# Rows come in ascending ifindex, as Wine lists the Linux interfaces.
IFACES=()
while read -r _ name; do IFACES+=("$name"); done < <(
    for d in /sys/class/net/*; do [ -f "$d/ifindex" ] && echo "$(cat "$d/ifindex") $(basename "$d")"; done | sort -n)
stored_interface() { tr -d '\r' <"$A/Hemu.ini" | grep -o '^InterFace=.*' || true; }
# The value form of a stored position: a blank before a number that is not negative.
blank_signed() { if [ "$1" -ge 0 ]; then echo "InterFace= $1"; else echo "InterFace=$1"; fi; }
# A first run monitors the interface that carries traffic (the default
# route's, as GetBestInterfaceEx answers it from the Linux routing table).
FIRST_RUN=$(first_run_position)
GOT=$(stored_interface)
if [ "$GOT" = "$(blank_signed "$FIRST_RUN")" ]; then ok "start-up stored \"$GOT\""; else fail "start-up stored \"$GOT\", expected \"$(blank_signed "$FIRST_RUN")\" (${IFACES[*]})"; fi

CHOOSER=""
open_chooser() {
    CHOOSER=""
    # The strip follows the active window (chase mode is on at a first
    # run), so its grip is wherever it stands now.
    read -r X Y W H < <(geometry_of "$STRIP")
    xdotool mousemove $((X + 87)) $((Y + 8))
    sleep 0.2
    xdotool click 3
    sleep 0.5
    xdotool key c
    for i in $(seq 1 50); do
        CHOOSER=$(xdotool search --onlyvisible --name '^Network Interface$' 2>/dev/null | head -1 || true)
        [ -n "$CHOOSER" ] && return 0
        sleep 0.1
    done
    return 1
}
chooser_visible() { [ -n "$(xdotool search --onlyvisible --name '^Network Interface$' 2>/dev/null || true)" ]; }
# Keys reach the chooser only while it has the X focus.
chooser_keys() {
    xdotool windowactivate --sync "$CHOOSER" >/dev/null 2>&1 || true
    sleep 0.2
    xdotool key "$@"
    sleep 0.5
}

if open_chooser; then
    ok "the menu's \"Change network interface\" shows the chooser"
    # The focus starts on the list; Tab leads to OK, Space presses it.
    chooser_keys Tab space
    if chooser_visible; then fail "OK did not hide the chooser"; else ok "OK hides the chooser"; fi
    GOT=$(stored_interface)
    if [ "$GOT" = "$(blank_signed "$FIRST_RUN")" ]; then ok "OK stored \"$GOT\" (the first run's choice kept)"; else fail "OK stored \"$GOT\", expected \"$(blank_signed "$FIRST_RUN")\""; fi

    # The list holds one line per interface: End selects the last one.
    # Enter in the list must not press OK.
    if open_chooser; then
        chooser_keys End Return
        if chooser_visible; then ok "Enter in the list leaves the chooser open"; else fail "Enter in the list closed the chooser"; fi
        if [ -n "${KEEP_GUI_ARTIFACTS:-}" ]; then import -window root "$XSESSION_DIR/chooser.png"; fi
        chooser_keys Tab space
        LAST=$((${#IFACES[@]} - 1))
        GOT=$(stored_interface)
        if [ "$GOT" = "$(blank_signed "$LAST")" ]; then ok "the list has ${#IFACES[@]} lines, one per interface"; else fail "after End and OK: \"$GOT\", expected \"$(blank_signed "$LAST")\" (${IFACES[*]})"; fi
    else
        fail "the chooser did not come back a second time"
    fi
    # The title bar's close hides it and keeps the program running.
    if open_chooser; then
        xdotool windowclose "$CHOOSER" 2>/dev/null || wmctrl -c 'Network Interface' 2>/dev/null || true
        sleep 0.5
        if chooser_visible; then fail "a close request left the chooser shown"; else ok "a close request hides the chooser"; fi
        if [ -n "$(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null || true)" ]; then ok "the strip runs on after closing the chooser"; else fail "closing the chooser ended the program"; fi
    fi
else
    fail "no window titled Network Interface after the menu's \"c\""
fi
stop_all

# --- b: stored colour and place, following off ------------------------------
B=$(new_case stored)
printf '[Color]\r\nbase=65280\r\n[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x=4500\r\ncd-y=1500\r\n' >"$B/Hemu.ini"
if start_strip "$B"; then
    read -r X Y W H < <(geometry_of "$STRIP")
    if [ "$X $Y $W $H" = "300 100 92 17" ]; then ok "stored place: 92 x 17 at (300, 100)"; else fail "stored place: ${W} x ${H} at ($X, $Y), expected 92 x 17 at (300, 100)"; fi
    shot_when "$X" "$Y" 45 4 "0,255,0"
    expect_pixel "green background" "$X" "$Y" 45 4 "0,255,0"
    expect_pixel "green background" "$X" "$Y" 45 12 "0,255,0"
    if [ -n "${KEEP_GUI_ARTIFACTS:-}" ]; then cp "$SHOT" "$XSESSION_DIR/strip-green.png"; fi
else
    fail "no window named Hemu appeared with the stored settings"
    cat "$B/wine.log" >&2 || true
fi
stop_all

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
