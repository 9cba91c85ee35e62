# The Linux program's settings file under the hard cases, as a user meets
# them: killed in the middle of the shutdown save, a FIFO, a symbolic link
# or a byte-order mark at the settings path, a read-only settings folder, a
# save that fails at End, and the X server going away.
# Usage: bash linux_settings_test.sh path/to/hemu [kill runs, default 40]
HEMU=${1:?usage: linux_settings_test.sh path/to/hemu [runs]}
RUNS=${2:-40}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/xsession.sh"
xsession_start

FAILED=0
HEMU_PID=
TRACER_PID=

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

stop_hemu() {
  if [ -n "$HEMU_PID" ]; then
    kill "$HEMU_PID" 2>/dev/null || true
    wait "$HEMU_PID" 2>/dev/null || true
  fi
  if [ -n "$TRACER_PID" ]; then
    kill -9 "$TRACER_PID" 2>/dev/null || true
    wait "$TRACER_PID" 2>/dev/null || true
  fi
  HEMU_PID=
  TRACER_PID=
}
trap 'stop_hemu; xsession_stop' EXIT

new_case() {
  CASE_DIR=$(mktemp -d "$XSESSION_DIR/case.XXXXXX")
  export XDG_CONFIG_HOME=$CASE_DIR/config XDG_RUNTIME_DIR=$CASE_DIR/run
  mkdir -p "$XDG_CONFIG_HOME/hemu" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  INI=$XDG_CONFIG_HOME/hemu/Hemu.ini
  [ -n "${QUIET:-}" ] || echo "== $1"
}

# The strip's window: named Hemu and 92 pixels wide (a message box of the
# program has the same name).
strip_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 92$' && { echo "$w"; return 0; }
  done
  return 1
}

# Another visible window named Hemu: the program's message box.
message_box() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Hemu$' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Width: 92$' || { echo "$w"; return 0; }
  done
  return 1
}

# Answers the message box as a user would: it gets the focus, then the key.
# A key sent with --window to a box without the focus was seen to make a
# later copy's box close at once.
dismiss_box() {
  xdotool windowactivate --sync "$(message_box)" 2>/dev/null && xdotool key Return 2>/dev/null
  return 0
}

wait_for() {
  local i
  for i in $(seq 1 "${2:-60}"); do
    eval "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program (under strace when TRACE is set, which slows the save's
# own system calls down) and waits for its strip.
start_hemu() {
  if [ -n "${TRACE:-}" ]; then
    # fchmod, fsync and rename are the save's own calls: the temporary file
    # stands for the whole of the delays, and the rename is the switch.
    strace -f -o /dev/null --seccomp-bpf -e trace=fchmod,fsync,rename \
      -e inject=fchmod,fsync,rename:delay_enter="$TRACE" "$HEMU" >"$CASE_DIR/hemu.log" 2>&1 &
    TRACER_PID=$!
    wait_for 'HEMU_PID=$(pgrep -P "$TRACER_PID" | head -n 1); [ -n "$HEMU_PID" ]' 50
    HEMU_PID=$(pgrep -P "$TRACER_PID" | head -n 1)
  else
    "$HEMU" >"$CASE_DIR/hemu.log" 2>&1 &
    HEMU_PID=$!
  fi
  if ! wait_for strip_window 100; then
    fail "no strip appeared"
    cat "$CASE_DIR/hemu.log" >&2
    return 1
  fi
}

end_hemu() {
  kill -TERM "$HEMU_PID" 2>/dev/null || true
  wait_for '! kill -0 "$HEMU_PID"' 100 || fail "the program did not end on SIGTERM"
  wait "$HEMU_PID" 2>/dev/null || true
  [ -n "$TRACER_PID" ] && wait "$TRACER_PID" 2>/dev/null || true
  HEMU_PID=
  TRACER_PID=
}

temporaries() { find "$1" -maxdepth 1 -name '.Hemu.ini.??????' | wc -l; }

# What the program starts from: chase off, so its place stays as stored.
START_FILE=$'[TimeInterval]\r\nTime1=0\r\nTime2= 2000\r\n[Coord]\r\ncd-x= 1500\r\ncd-y= 3000\r\nxx= 5\r\nyy=-5\r\n'\
$'[Check]\r\nInterFace= 0\r\nTaskDisp=0\r\nSoeAve= 9\r\nbps= 8\r\n[ComRange]\r\nsendVol= 100\r\nreceVol= 200\r\n'\
$'[Color]\r\nbase= 1\r\nsend= 2\r\nrece= 3\r\ncpu= 4\r\ntext= 5\r\nmem= 6\r\n'
# What the file holds once the program runs: every key different from what
# it will save, so the file after a kill is wholly this, wholly the save, or
# neither.
OLD_FILE=${START_FILE//= /= 7}
OLD_FILE=${OLD_FILE//=0/=70}
OLD_FILE=${OLD_FILE//=-/=-7}

# ---- SIGKILL during the shutdown save ---------------------------------------
kill_during_save() {
  local delay_us=20000 old_n=0 new_n=0 temp_n=0 run at_ms
  local new=$XSESSION_DIR/new.ini old=$XSESSION_DIR/old.ini
  printf '%s' "$OLD_FILE" >"$old"
  new_case "one save, one replacement: SIGKILL at $RUNS moments of the shutdown save"
  # The save as it ends without a kill.
  printf '%s' "$START_FILE" >"$INI"
  start_hemu || return
  sleep 0.5
  printf '%s' "$OLD_FILE" >"$INI"
  end_hemu
  cp "$INI" "$new"
  ! cmp -s "$new" "$old" || { fail "the unkilled save changed nothing"; return; }
  for run in $(seq 0 $((RUNS - 1))); do
    QUIET=1 new_case "kill run $run"
    printf '%s' "$START_FILE" >"$INI"
    TRACE=$delay_us start_hemu || return
    sleep 0.5
    printf '%s' "$OLD_FILE" >"$INI"
    # From the signal through the save's three slowed calls and beyond.
    at_ms=$((run * 100 / RUNS))
    kill -TERM "$HEMU_PID"
    sleep "$(printf '0.%03d' "$at_ms")"
    kill -KILL "$HEMU_PID" 2>/dev/null || true
    wait "$TRACER_PID" 2>/dev/null || true
    HEMU_PID=
    TRACER_PID=
    if cmp -s "$INI" "$old"; then
      old_n=$((old_n + 1))
    elif cmp -s "$INI" "$new"; then
      new_n=$((new_n + 1))
    else
      fail "run $run (kill ${at_ms} ms after SIGTERM): the file is neither the old nor the new key set:"
      cat "$INI" >&2
    fi
    local left name
    left=$(find "$XDG_CONFIG_HOME/hemu" -maxdepth 1 -name '.Hemu.ini.??????')
    [ -n "$left" ] && temp_n=$((temp_n + 1))
    # The next start removes what the killed save left (its own start-up
    # save may have a temporary file of its own for a moment).
    start_hemu || return
    for name in $left; do
      [ ! -e "$name" ] || fail "run $run: $name survived the next start"
    done
    end_hemu
    [ "$(temporaries "$XDG_CONFIG_HOME/hemu")" -eq 0 ] || fail "run $run: a temporary file is left after a clean end"
  done
  echo "  $RUNS kills: $old_n left the old key set, $new_n the new one, $temp_n a temporary file (removed by the next start)"
  [ "$old_n" -gt 0 ] && [ "$new_n" -gt 0 ] && [ "$temp_n" -gt 0 ] ||
    fail "the kills did not land before, during and after the save"
}

# ---- A FIFO at the settings path ------------------------------------------------
fifo_at_the_path() {
  new_case "a FIFO at the settings path: start-up goes on, warns once, never writes over it"
  mkfifo "$INI"
  start_hemu || return
  wait_for message_box 50 || fail "no warning about the unreadable settings file"
  dismiss_box
  wait_for '! message_box' 50 || fail "the warning did not close"
  end_hemu
  [ -p "$INI" ] || fail "the FIFO was replaced"
  ! grep -q "could not be saved to $INI" "$CASE_DIR/hemu.log" || fail "the failed save at exit was told again"
  # And a later start is not locked out.
  start_hemu || return
  wait_for message_box 50 && dismiss_box
  end_hemu
}

# ---- A symbolic link, and a byte-order mark ----------------------------------------
symlink_and_mark() {
  new_case "a symbolic link is followed and stays; a UTF-8 mark keeps the first section"
  mkdir -p "$CASE_DIR/dotfiles"
  printf '\xef\xbb\xbf[ComRange]\r\nsendVol= 500\r\nreceVol= 600\r\n' >"$CASE_DIR/dotfiles/Hemu.ini"
  ln -s ../../dotfiles/Hemu.ini "$INI"
  start_hemu || return
  sleep 0.3
  end_hemu
  [ -L "$INI" ] || fail "the link is no link any more"
  local target=$CASE_DIR/dotfiles/Hemu.ini
  [ "$(head -c 3 "$target" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the mark was lost"
  [ "$(grep -c 'ComRange' "$target")" -eq 1 ] || fail "the first section was added a second time"
  grep -q $'^sendVol= 500\r$' "$target" || fail "the user's send scale was lost"
  grep -q $'^mem= 65535\r$' "$target" || fail "the save did not reach the link's target"
}

# ---- A read-only settings folder --------------------------------------------------
read_only_folder() {
  new_case "a read-only settings folder: told once, at start-up"
  # Without "mem", so the save has something to write.
  printf '%s' "${START_FILE%mem= 6$'\r\n'}" >"$INI"
  cp "$INI" "$CASE_DIR/before.ini"
  # A read-only bind mount in a mount namespace of the program's own: even
  # root cannot write there.
  unshare -m sh -c "mount --bind '$XDG_CONFIG_HOME/hemu' '$XDG_CONFIG_HOME/hemu' &&
    mount -o remount,ro,bind '$XDG_CONFIG_HOME/hemu' && exec '$HEMU'" >"$CASE_DIR/hemu.log" 2>&1 &
  HEMU_PID=$!
  wait_for strip_window 100 || { fail "no strip on a read-only folder"; cat "$CASE_DIR/hemu.log" >&2; return; }
  wait_for message_box 50 || fail "no warning that the settings cannot be saved"
  dismiss_box
  wait_for '! message_box' 50 || fail "the warning did not close"
  end_hemu
  ! grep -q "could not be saved" "$CASE_DIR/hemu.log" || fail "the failed save at exit was told again"
  cmp -s "$CASE_DIR/before.ini" "$INI" || fail "the file changed"
}

# ---- A save that fails at End ---------------------------------------------------
failed_save_at_end() {
  new_case "a save that fails as the user ends the program: told in a message box"
  printf '%s' "${START_FILE%mem= 6$'\r\n'}" >"$INI"
  start_hemu || return
  chattr +i "$INI" 2>/dev/null || { echo "  (skipped: no immutable files here)"; end_hemu; return; }
  cp "$INI" "$CASE_DIR/before.ini"
  local x y
  read -r x y <<<"$(xwininfo -id "$(strip_window)" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')"
  # The grip: the strip's rightmost 7 pixels.
  xdotool mousemove $((x + 87)) $((y + 8))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  xdotool mousemove 0 0
  wait_for message_box 50 || fail "no message box about the failed save"
  dismiss_box
  wait_for '! kill -0 "$HEMU_PID"' 100 || fail "the program did not end after the box"
  wait "$HEMU_PID" 2>/dev/null || true
  HEMU_PID=
  chattr -i "$INI"
  grep -q "could not be saved to $INI" "$CASE_DIR/hemu.log" || fail "the failed save is not on stderr as well"
  cmp -s "$CASE_DIR/before.ini" "$INI" || fail "the file changed"
}

# ---- The X server goes away --------------------------------------------------------
lost_display() {
  new_case "the X server goes away: the settings are saved first"
  printf '%s' "$START_FILE" >"$INI"
  local n display xvfb
  for n in $(seq 141 180); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  display=:$n
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$CASE_DIR/xvfb.log" 2>&1 &
  xvfb=$!
  wait_for "DISPLAY=$display xdpyinfo" 50 || { fail "no second display"; return; }
  DISPLAY=$display "$HEMU" >"$CASE_DIR/hemu.log" 2>&1 &
  HEMU_PID=$!
  wait_for "DISPLAY=$display xdotool search --onlyvisible --name '^Hemu$'" 100 || { fail "no strip"; return; }
  sleep 0.3
  printf '%s' "$OLD_FILE" >"$INI"
  kill -KILL "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  wait_for '! kill -0 "$HEMU_PID"' 100 || fail "the program outlived its display"
  wait "$HEMU_PID" 2>/dev/null || true
  HEMU_PID=
  grep -q $'^base= 1\r$' "$INI" && grep -q $'^cd-x= 1500\r$' "$INI" || {
    fail "nothing was saved when the display went away"
    cat "$INI" "$CASE_DIR/hemu.log" >&2
  }
}

kill_during_save
fifo_at_the_path
symlink_and_mark
read_only_folder
failed_save_at_end
lost_display

if [ "$FAILED" -ne 0 ]; then
  echo "linux settings test: FAILED"
  exit 1
fi
echo "linux settings test: all cases passed"
