# X11 queries: windows by title or class, their places and map states, the
# pointer, screenshots and their pixels. Every query answers (maybe with
# nothing) and succeeds, so a window that has just gone does not end a test
# that runs with `set -e`.

now_ms() { date +%s%3N; }

# "x y w h" of an X window in screen pixels: for the programs' strips and
# dialogs the client area, as the window manager frames it. Nothing once the
# window is gone.
geometry_of() {
  { xwininfo -id "$1" 2>/dev/null || true; } | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w != "") print x, y, w, h}'
}
position_of() { geometry_of "$1" | awk '{print $1, $2}'; }
# "x y w h" of a window with the frame the window manager put around it.
frame_of() {
  local x y w h l r t b
  read -r x y w h <<<"$(geometry_of "$1")"
  read -r l r t b <<<"$({ xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true; } | sed -n 's/.*= *//p' | tr -d ,)"
  echo "$((${x:-0} - ${l:-0})) $((${y:-0} - ${t:-0})) $((${w:-0} + ${l:-0} + ${r:-0})) $((${h:-0} + ${t:-0} + ${b:-0}))"
}
# IsViewable, IsUnMapped (hidden) or gone (destroyed).
map_state() {
  local s
  s=$({ xwininfo -id "$1" 2>/dev/null || true; } | awk '/Map State:/ {print $NF}')
  echo "${s:-gone}"
}
wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null || true; }
active_window() {
  { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null || true; } | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}

# Visible windows whose title matches an extended regular expression ($1),
# or whose WM_CLASS instance name does; the first of them.
windows_titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
window_titled() { windows_titled "$1" | head -n 1; }
windows_of_class() { xdotool search --onlyvisible --classname "$1" 2>/dev/null || true; }
visible_windows() { windows_titled '.*' | sort; }

# wait_window title [seconds]: polls for a window of that title (10 s
# unless given); sets WIN.
wait_window() {
  local i
  WIN=
  for i in $(seq 1 $((${2:-10} * 10))); do
    WIN=$(window_titled "$1")
    [ -n "$WIN" ] && return 0
    sleep 0.1
  done
  return 1
}
# wait_gone title [seconds]: until no window of that title shows.
wait_gone() {
  local i
  for i in $(seq 1 $((${2:-10} * 10))); do
    [ -z "$(window_titled "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_active window: until the window manager has made it the active
# window, asking it again every half second (3 s at most).
wait_active() {
  local want i
  want=$(printf '0x%x' "$1")
  for i in $(seq 1 60); do
    [ "$(active_window)" = "$want" ] && return 0
    [ $((i % 10)) = 0 ] && xdotool windowactivate "$1" 2>/dev/null
    sleep 0.05
  done
  fail "window $want never became active (active: $(active_window))"
  return 1
}

# Test windows a script opens: their processes go in WIN_PIDS, and
# stop_windows ends them all.
WIN_PIDS=()
stop_windows() {
  local pid
  for pid in "${WIN_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  WIN_PIDS=()
}

# wait_map window state limit_ms: polls the map state; ELAPSED is the time
# it took, or the limit.
ELAPSED=0
wait_map() {
  local start
  start=$(now_ms)
  while :; do
    ELAPSED=$(($(now_ms) - start))
    [ "$(map_state "$1")" = "$2" ] && return 0
    [ "$ELAPSED" -ge "$3" ] && return 1
    sleep 0.01
  done
}
# stays_map window state ms: the window keeps that map state so long (the
# programs' placement timer ticks every 100 ms, so a few ticks have had
# their chance to change it).
stays_map() {
  local start
  start=$(now_ms)
  while [ $(($(now_ms) - start)) -lt "$3" ]; do
    [ "$(map_state "$1")" = "$2" ] || return 1
    sleep 0.02
  done
  return 0
}

# The pointer as "x y".
pointer_at() { xdotool getmouselocation | sed 's/x:\([-0-9]*\) y:\([-0-9]*\).*/\1 \2/'; }

# Pixel colour at (x, y) of a PNG as "r,g,b".
pixel_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# screenshot name: the whole screen into SHOT, in the session's folder.
SHOT=
screenshot() {
  SHOT=$XSESSION_DIR/shot-$1.png
  import -window root "$SHOT"
}
# rgb_at x y: "r,g,b" of a screen pixel in the last screenshot.
rgb_at() { pixel_at "$SHOT" "$1" "$2"; }
# crop x y w h file: a part of the last screenshot.
crop() { convert "$SHOT" -crop "$3x$4+$1+$2" +repage "$5"; }
# Number of pixels that differ between two images of the same size.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
# white_in x y w h: pure white pixels in a part of the last screenshot.
white_in() {
  convert "$SHOT" -crop "$3x$4+$1+$2" +repage -fill black +opaque white \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}
