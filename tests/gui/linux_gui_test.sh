# The Linux program as a person sees it, on a virtual display with a window
# manager: where the strip appears, how it is stacked, what it looks like,
# and that a second copy does nothing.
# Usage: bash linux_gui_test.sh path/to/hemu
HEMU=${1:?usage: linux_gui_test.sh path/to/hemu}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/xsession.sh"
xsession_start

FAILED=0
HEMU_PID=

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

stop_hemu() {
  if [ -n "$HEMU_PID" ]; then
    kill "$HEMU_PID" 2>/dev/null || true
    wait "$HEMU_PID" 2>/dev/null || true
    HEMU_PID=
  fi
}
trap 'stop_hemu; xsession_stop' EXIT

# A fresh settings and runtime folder for each case.
new_case() {
  CASE_DIR=$(mktemp -d "$XSESSION_DIR/case.XXXXXX")
  export XDG_CONFIG_HOME=$CASE_DIR/config XDG_RUNTIME_DIR=$CASE_DIR/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  echo "== $1"
}

visible_strips() {
  xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null || true
}

# Starts the program and waits for its strip; sets HEMU_PID and WID.
start_hemu() {
  "$HEMU" >"$CASE_DIR/hemu.log" 2>&1 &
  HEMU_PID=$!
  WID=
  local i
  for i in $(seq 1 50); do
    WID=$(visible_strips | head -n 1)
    [ -n "$WID" ] && return 0
    kill -0 "$HEMU_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no visible window named Hemu appeared"
  cat "$CASE_DIR/hemu.log" >&2
  return 1
}

geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

expect_geometry() {
  local got
  got=$(geometry_of "$WID")
  [ "$got" = "$1" ] || fail "strip at/size (x y w h) '$got', expected '$1'"
}

expect_wm_states() {
  local states
  states=$(xprop -id "$WID" _NET_WM_STATE)
  case "$states" in *_NET_WM_STATE_ABOVE*) ;; *) fail "strip is not top-most: $states" ;; esac
  case "$states" in *_NET_WM_STATE_SKIP_TASKBAR*) ;; *) fail "strip has a taskbar entry: $states" ;; esac
}

# Takes a screenshot and loads the strip's pixels, relative to its top-left
# corner, into PIX["x,y"]="r,g,b". The first paint may follow the map by a
# moment, so it retries until the pixel at (probe_x, probe_y) is `probe`.
declare -A PIX
grab_strip() {
  local x0=$1 y0=$2 w=$3 h=$4 probe=$5 i
  for i in $(seq 1 20); do
    import -window root "$CASE_DIR/screen.png"
    PIX=()
    while read -r px py rgb; do PIX["$px,$py"]=$rgb; done < <(
      convert "$CASE_DIR/screen.png" -crop "${w}x${h}+${x0}+${y0}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p')
    [ "${PIX[45,4]:-}" = "$probe" ] && return 0
    sleep 0.1
  done
  return 0
}

# expect_pixels name r,g,b x,y ...
expect_pixels() {
  local name=$1 want=$2 p
  shift 2
  for p in "$@"; do
    [ "${PIX[$p]:-none}" = "$want" ] || fail "$name at ($p) is ${PIX[$p]:-none}, expected $want"
  done
}

# count_colour r,g,b x0 y0 x1 y1: pixels of that colour in the inclusive box.
count_colour() {
  local want=$1 n=0 x y
  for ((y = $3; y <= $5; y++)); do
    for ((x = $2; x <= $4; x++)); do
      [ "${PIX[$x,$y]:-}" = "$want" ] && n=$((n + 1))
    done
  done
  echo "$n"
}

# Identifies the settings folder's state: names, sizes, times and contents.
folder_state() {
  (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# ---------------------------------------------------------------------------
new_case "first run: design place, default colours"
if start_hemu; then
  expect_geometry "20 20 92 17"
  expect_wm_states
  BLUE=0,0,255 LIGHT=128,128,255 DARK=0,0,128 YELLOW=255,255,0 WHITE=255,255,255
  grab_strip 20 20 92 17 "$BLUE"
  expect_pixels background "$BLUE" 45,4 45,12 30,4 35,12
  expect_pixels "top edge" "$LIGHT" 1,0 45,0 88,0
  expect_pixels "left edge" "$LIGHT" 0,1 0,8 0,15
  expect_pixels "bottom edge" "$DARK" 1,16 45,16 60,16
  expect_pixels "right edge" "$DARK" 91,1 91,8 91,15
  # The memory bar is 30 twips wide: two pixels, inside its box's outline.
  expect_pixels "memory bar" "$YELLOW" 24,2 25,2 24,5 25,5 24,7 25,7
  expect_pixels "right of the memory bar" "$BLUE" 26,2 26,5 26,7
  for label in "memory 0 1 22 7" "cpu 0 8 22 14" "send 40 1 65 7" "receive 40 8 65 14"; do
    set -- $label
    n=$(count_colour "$WHITE" "$2" "$3" "$4" "$5")
    [ "$n" -ge 5 ] || fail "$1 number: $n white pixels, expected its text"
  done
  # Start-up's last step stores the chosen interface, creating the file.
  grep -qs '^InterFace=' "$XDG_CONFIG_HOME/hemu/Hemu.ini" ||
    echo "note: no InterFace stored yet in $XDG_CONFIG_HOME/hemu/Hemu.ini"
fi
stop_hemu

# ---------------------------------------------------------------------------
new_case "stored place and background"
mkdir -p "$XDG_CONFIG_HOME/hemu"
printf '[Color]\r\nbase=65280\r\n[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x=4500\r\ncd-y=1500\r\n' \
  >"$XDG_CONFIG_HOME/hemu/Hemu.ini"
if start_hemu; then
  expect_geometry "300 100 92 17"
  grab_strip 300 100 92 17 0,255,0
  expect_pixels background 0,255,0 45,4 45,12 30,4
fi
stop_hemu

# ---------------------------------------------------------------------------
new_case "a second copy"
if start_hemu; then
  first=$WID
  before=$(folder_state "$XDG_CONFIG_HOME")
  # Every window that the server maps meanwhile, the window manager's frames
  # included, shows up here.
  xev -root -event substructure >"$CASE_DIR/xev.log" 2>&1 &
  XEV_PID=$!
  sleep 0.2
  start=$(date +%s%N)
  rc=0
  timeout 10 "$HEMU" >"$CASE_DIR/second.log" 2>&1 || rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  sleep 0.2
  kill "$XEV_PID" 2>/dev/null || true
  wait "$XEV_PID" 2>/dev/null || true
  [ "$rc" = 0 ] || fail "second copy exited with status $rc"
  [ "$ms" -lt 3000 ] || fail "second copy took $ms ms to exit"
  ! grep -q MapNotify "$CASE_DIR/xev.log" || fail "second copy mapped a window"
  strips=$(visible_strips | tr '\n' ' ')
  [ "$strips" = "$first " ] || fail "visible strips after the second copy: $strips (expected $first)"
  [ "$(folder_state "$XDG_CONFIG_HOME")" = "$before" ] || fail "second copy changed the settings folder"
  [ ! -s "$CASE_DIR/second.log" ] || fail "second copy printed: $(cat "$CASE_DIR/second.log")"
  kill -0 "$HEMU_PID" 2>/dev/null || fail "the first copy ended"
fi
stop_hemu

if [ "$FAILED" != 0 ]; then
  echo "linux GUI test FAILED (artifacts kept in $XSESSION_DIR)" >&2
  KEEP_GUI_ARTIFACTS=1
  exit 1
fi
echo "linux GUI test passed"
