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
# Shape9, 360 + 30 twips wide and 135 high: pixels 24 and 25 of rows 0 to 8
# (row 1 is under the outline of its box, which lies in front).
for y in 2 4 7; do
    expect_pixel "memory bar" "$X" "$Y" 24 "$y" "255,255,0"
    expect_pixel "memory bar" "$X" "$Y" 25 "$y" "255,255,0"
    expect_pixel "past the memory bar" "$X" "$Y" 26 "$y" "0,0,255"
done
expect_text "memory label" "$X" "$Y" 0 0 24 9 8
expect_text "CPU label" "$X" "$Y" 0 8 24 9 8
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
expect_pixel "strip over an active window" "$X" "$Y" 24 4 "255,255,0"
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
