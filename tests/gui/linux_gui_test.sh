# The Linux program as a person sees it, on a virtual display with a window
# manager: where the strip appears, how it is stacked, what it looks like,
# and that a second copy does nothing.
# Usage: bash linux_gui_test.sh path/to/hemu
HEMU=${1:?usage: linux_gui_test.sh path/to/hemu}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/xsession.sh"
source "$HERE/first_run_interface.sh"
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

expect_labels() {
  local label n
  for label in "memory 0 1 22 7" "cpu 0 8 22 14" "send 40 1 65 7" "receive 40 8 65 14"; do
    set -- $label
    n=$(count_colour "$WHITE" "$2" "$3" "$4" "$5")
    [ "$n" -ge 5 ] || fail "$1 number: $n white pixels, expected its text"
  done
}

# The memory load as the program computes it, a whole percentage.
memory_load() {
  awk '/^MemTotal:/ {t=$2} /^MemAvailable:/ {a=$2} END {u=t-a; if (u<0) u=0; printf "%d\n", (u*200+t)/(t*2)}' /proc/meminfo
}

# Pixels of the memory bar: RoundValue(load * 0.16) drawing units from the
# bar's left edge, 87 units across the strip's 1380 twips.
memory_bar_px() {
  awk -v m="$(memory_load)" 'function r(x) { return int(x + 0.5) }
    BEGIN { u = 1380 / 87 / 15; left = 360 / (1380 / 87); w = r(m * 0.16)
            print r((left + w) * u) - r(left * u) }'
}

# Length of the yellow run from (x, y) to the right.
yellow_run() {
  local x=$1 n=0
  while [ "${PIX[$x,$2]:-}" = "255,255,0" ]; do n=$((n + 1)); x=$((x + 1)); done
  echo "$n"
}

# The rows of the interface table in ascending ifindex: "index type wireless".
interface_rows() {
  local d
  for d in /sys/class/net/*/; do
    [ -r "$d/ifindex" ] || continue
    echo "$(cat "$d/ifindex") $(cat "$d/type" 2>/dev/null || echo 0) $([ -e "$d/wireless" ] || [ -e "$d/phy80211" ] && echo 1 || echo 0)"
  done | sort -n
}
interface_count() { interface_rows | wc -l; }
# The list position of the first Ethernet row, -1 when there is none.
first_ethernet_position() {
  interface_rows | awk 'BEGIN {p=-1} $2 == 1 && $3 == 0 && p < 0 {p=NR-1} END {print p}'
}

# expect_stored_interface what position: "InterFace= <n>", blank-signed.
expect_stored_interface() {
  local want i line
  if [ "$2" -ge 0 ]; then want="InterFace= $2"; else want="InterFace=$2"; fi
  for i in $(seq 1 20); do
    line=$(grep -as '^InterFace=' "$INI" | tr -d '\r')
    [ "$line" = "$want" ] && return 0
    sleep 0.1
  done
  fail "$1: Hemu.ini holds '${line:-no InterFace}', expected '$want'"
}

# Right press on the strip's grip, then the menu's "Change network
# interface(&C)" by its mnemonic; sets DLG to the chooser's window.
open_chooser() {
  local i sx sy sw sh strip
  # The strip follows the active window (chase mode is on at a first run),
  # so its grip is wherever it stands now.
  strip=$(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null | head -n 1)
  if [ -n "$strip" ]; then read -r sx sy sw sh <<<"$(geometry_of "$strip")"; else sx=$1 sy=$2; fi
  xdotool mousemove $((sx + 87)) $((sy + 8))
  sleep 0.2
  xdotool click 3
  sleep 0.5
  xdotool key c
  DLG=
  for i in $(seq 1 30); do
    DLG=$(xdotool search --onlyvisible --name '^Network Interface$' 2>/dev/null | head -n 1)
    [ -n "$DLG" ] && return 0
    sleep 0.1
  done
  fail "no chooser window appeared"
  return 1
}

# Clicks the chooser's OK (1215 x 375 twips at 2400, 840: pixels 160 to 241
# across, 56 to 81 down) and waits until
# the window is gone.
press_ok() {
  local i
  xdotool mousemove --window "$DLG" 200 61 click 1
  for i in $(seq 1 30); do
    [ -z "$(xdotool search --onlyvisible --name '^Network Interface$' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "OK left the chooser shown"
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
  # The memory bar starts inside its box's outline.
  expect_pixels "memory bar" "$YELLOW" 24,2 24,5 24,7
  expect_labels
  # Live readings: two screenshots 3 s apart, each with the bar as wide as
  # the memory load at that moment gives, and every number drawn.
  for shot in 1 2; do
    sleep "$([ "$shot" = 1 ] && echo 1.5 || echo 3)"
    grab_strip 20 20 92 17 "$BLUE"
    want=$(memory_bar_px)
    got=$(yellow_run 24 5)
    [ "$got" -ge $((want - 1)) ] && [ "$got" -le $((want + 1)) ] ||
      fail "screenshot $shot: memory bar $got px wide, expected $want (load $(memory_load) %)"
    expect_labels
  done
  # Start-up's last step stores the chosen interface, creating the file.
  INI=$XDG_CONFIG_HOME/hemu/Hemu.ini
  # A first run monitors the interface that carries traffic, and remembers
  # its name beside the position.
  FIRST_RUN=$(first_run_position)
  expect_stored_interface "after start-up" "$FIRST_RUN"
  name=$(grep -as '^InterFaceName=' "$INI" | tr -d '\r')
  [ "$name" = "InterFaceName=$(interface_at "$FIRST_RUN")" ] ||
    fail "after start-up: Hemu.ini holds '${name:-no InterFaceName}', expected 'InterFaceName=$(interface_at "$FIRST_RUN")'"

  # The chooser, through the grip's popup menu.
  if open_chooser 20 20; then
    [ "$(xdotool getwindowname "$DLG")" = "Network Interface" ] || fail "chooser title: $(xdotool getwindowname "$DLG")"
    case "$(xprop -id "$DLG" _NET_WM_STATE)" in *SKIP_TASKBAR*) ;; *) fail "chooser has a taskbar entry" ;; esac
    read -r dx dy dw dh <<<"$(geometry_of "$DLG")"
    # The outer 3960 x 1380 twips less today's frame would cut the list and
    # OK off, so the client area holds the controls with the design's
    # 120-twip margin: 3975 x 1335 twips.
    [ "$dw $dh" = "265 89" ] || fail "chooser client area ${dw}x$dh, expected 265x89"
    press_ok
    expect_stored_interface "after OK" "$FIRST_RUN"
    # The list holds one line per interface: End selects the last one.
    if open_chooser 20 20; then
      xdotool key End
      sleep 0.3
      press_ok
      expect_stored_interface "after End and OK" $(($(interface_count) - 1))
    fi
  fi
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
  # No stored choice: the list's own preselection, the first Ethernet row.
  INI=$XDG_CONFIG_HOME/hemu/Hemu.ini
  expect_stored_interface "no stored choice" "$(first_ethernet_position)"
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
