# The Linux program and the Windows program under Wine behind one set of
# functions, so that a test walks either the same way; only this file knows
# where each keeps its settings, how it is started and ended, and how its
# windows are framed.
#
# prog_session_start: the virtual display (xsession_start), with the
#   program, its Wine server and the display taken down when the script
#   ends, also when a time limit's signal ends it.
# prog_init linux|win32 PROGRAM [own|shared]: once, after xsession_start.
#   For the Windows program: "own" makes a Wine prefix in the session's
#   folder; "shared" uses HEMU_WINEPREFIX when set (made on first use), else
#   an own one. A Wine server left in that prefix from before is ended: it
#   would still draw on its old display.
# prog_case NAME [LINE...]: a new settings folder for a case: CASE_DIR, and
#   INI, the settings file the program uses there, holding the lines given
#   (none: no file yet). PROG_LOG collects the program's output.
# prog_start [VAR=value...]: starts the program in the background with that
#   extra environment and the arguments in the array PROG_ARGS (none unless
#   a test sets it); sets PID.
# start_strip SECONDS: prog_start, then waits so long for a visible window
#   titled Hemu; sets STRIP, or reports the failure with the program's output.
# prog_running: whether the program started last still runs.
# prog_again LOG: a second copy in the foreground (10 s at most), its output
#   to LOG; returns its exit status.
# prog_stop: ends the program (the Windows one with its prefix's Wine
#   server) and waits until no window titled Hemu shows.
# prog_cleanup: for the exit trap.
# outer_of WINDOW: "x y w h" of a dialog as its program places it.
# find_strip, settled_strip [seconds]: the strip on the screen; STRIP, SX, SY.
# tool_client_offset: where a tool window's client area starts in its X window.
# tray_host_start LOG / tray_host_stop: a notification area for the Linux
#   program (Wine shows icons in a window of its own).
# tray_panels: trayer's windows. tray_icon_window: the window showing the
#   program's tray icon, or nothing; tray_icon_shown: whether there is one.
# COLOUR_TITLE, COLOUR_SWATCH, COLOUR_OK: the system colour dialog's title,
#   a basic-colour swatch and its OK button, from its client corner.
PROGRAM=
PROG_EXE=
PROG_ARGS=()
PID=
TRAYER_PID=

prog_init() {
  PROGRAM=$1
  PROG_EXE=$(readlink -f "$2")
  case "$PROGRAM" in
    linux)
      PLACES_FILE=$XSESSION_DIR/places.txt
      export HEMU_CONTROL_PLACES=$PLACES_FILE
      COLOUR_TITLE="Select Color"
      COLOUR_SWATCH="25 114"
      COLOUR_OK="392 381"
      ;;
    win32)
      COLOUR_TITLE="Color"
      COLOUR_SWATCH="16 92"
      COLOUR_OK="43 261"
      if [ "${3:-own}" = shared ] && [ -n "${HEMU_WINEPREFIX:-}" ]; then
        WINEPREFIX=$HEMU_WINEPREFIX
      else
        WINEPREFIX=$XSESSION_DIR/prefix
      fi
      export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
      export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys=d"
      # Nothing left running from before, bound to another display.
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 || true
        wineserver -w 2>/dev/null || true
      fi
      ;;
    *)
      echo "unknown program kind '$PROGRAM' (linux or win32)" >&2
      return 1
      ;;
  esac
}

CASE_SEQ=0
prog_case() {
  CASE_SEQ=$((CASE_SEQ + 1))
  CASE_DIR=$XSESSION_DIR/case$CASE_SEQ-${1//[^A-Za-z0-9]/-}
  mkdir -p "$CASE_DIR"
  if [ "$PROGRAM" = linux ]; then
    mkdir -p "$CASE_DIR/config" "$CASE_DIR/run"
    chmod 700 "$CASE_DIR/run"
    export XDG_CONFIG_HOME=$CASE_DIR/config XDG_RUNTIME_DIR=$CASE_DIR/run
    INI=$XDG_CONFIG_HOME/hemu/Hemu.ini
    PROG_LOG=$CASE_DIR/hemu.log
  else
    # The settings file lives beside the program.
    cp "$PROG_EXE" "$CASE_DIR/hemu.exe"
    INI=$CASE_DIR/Hemu.ini
    PROG_LOG=$CASE_DIR/wine.log
  fi
  shift
  if [ $# -gt 0 ]; then write_ini "$INI" "$@"; fi
  return 0
}

prog_session_start() {
  xsession_start
  trap 'prog_cleanup; xsession_stop' EXIT
  trap 'exit 1' TERM INT
}

prog_start() {
  if [ "$PROGRAM" = linux ]; then
    (cd "$CASE_DIR" && exec env "$@" "$PROG_EXE" "${PROG_ARGS[@]}" >>"$PROG_LOG" 2>&1) &
  else
    (cd "$CASE_DIR" && exec env "$@" wine "$CASE_DIR/hemu.exe" "${PROG_ARGS[@]}" >>"$PROG_LOG" 2>&1) &
  fi
  PID=$!
}

prog_again() {
  local status=0
  if [ "$PROGRAM" = linux ]; then
    timeout 10 "$PROG_EXE" >"$1" 2>&1 || status=$?
  else
    (cd "$CASE_DIR" && exec timeout 10 wine "$CASE_DIR/hemu.exe" >"$1" 2>&1) || status=$?
  fi
  return "$status"
}

prog_running() { [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; }

start_strip() {
  local i
  prog_start
  STRIP=
  for i in $(seq 1 $(($1 * 10))); do
    STRIP=$(window_titled '^Hemu$')
    [ -n "$STRIP" ] && return 0
    prog_running || break
    sleep 0.1
  done
  fail "no visible window named Hemu appeared within $1 s"
  cat "$PROG_LOG" >&2 || true
  return 1
}

prog_stop() {
  if [ "$PROGRAM" = win32 ]; then
    wineserver -k 2>/dev/null || true
  elif [ -n "$PID" ]; then
    kill "$PID" 2>/dev/null || true
  fi
  [ -n "$PID" ] && { wait "$PID" 2>/dev/null || true; }
  PID=
  wait_gone '^Hemu$' 5 || true
}

prog_cleanup() {
  if [ -n "$PID" ]; then
    kill "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
  fi
  tray_host_stop
  if [ "$PROGRAM" = win32 ]; then wineserver -k 2>/dev/null || true; fi
  return 0
}

outer_of() {
  if [ "$PROGRAM" = linux ]; then
    # Qt places a window by the window manager's frame.
    frame_of "$1"
  else
    # Wine maps a window's client area and lets the window manager draw the
    # frame; the program places the Windows frame around it: 3-pixel
    # borders and a 19-pixel caption at 96 dpi.
    local x y w h
    read -r x y w h <<<"$(geometry_of "$1")"
    echo "$((x - 3)) $((y - 22)) $((w + 6)) $((h + 25))"
  fi
}

# Qt's tool window is framed by the window manager like any other; Wine
# draws a tool window's frame itself, inside the X window: a 3-pixel border
# and the small caption above the client area.
tool_client_offset() { if [ "$PROGRAM" = linux ]; then echo "0 0"; else echo "3 19"; fi; }

# trayer's panel, top right, reserving its height at the screen's top.
tray_host_start() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut true >"$1" 2>&1 &
  TRAYER_PID=$!
  local i
  for i in $(seq 1 50); do
    [ -n "$(xdotool search --pid "$TRAYER_PID" 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  echo "note: trayer's panel did not appear; the tray checks will fail" >&2
  return 0
}
tray_host_stop() {
  if [ -n "${TRAYER_PID:-}" ]; then
    kill "$TRAYER_PID" 2>/dev/null || true
    wait "$TRAYER_PID" 2>/dev/null || true
    TRAYER_PID=
  fi
  return 0
}
tray_panels() { [ -n "${TRAYER_PID:-}" ] && xdotool search --pid "$TRAYER_PID" 2>/dev/null || true; }

tray_icon_window() {
  if [ "$PROGRAM" = linux ]; then
    # A 22 x 22 window named after the program, embedded in trayer's panel.
    local panel icon
    for panel in $(tray_panels); do
      icon=$({ xwininfo -id "$panel" -tree 2>/dev/null || true; } |
        awk '$2 == "\"Hemu\":" && $0 ~ / 22x22\+/ {print $1; exit}')
      [ -n "$icon" ] && { echo "$icon"; return 0; }
    done
  else
    # Wine shows the icons in a window of its own while there is one.
    window_titled '^Wine System Tray$'
  fi
  return 0
}
tray_icon_shown() { [ -n "$(tray_icon_window)" ]; }
# Waits up to 5 s for the tray icon; its window goes to ICON (empty if none).
wait_tray_icon() {
  local i
  ICON=
  for i in $(seq 1 50); do
    ICON=$(tray_icon_window)
    [ -n "$ICON" ] && return 0
    sleep 0.1
  done
  return 1
}

# The strip: the visible 92 x 17 window titled "Hemu" (the Qt menus and list
# pop-ups carry the program's name too). Sets STRIP and SX SY.
find_strip() {
  local w g
  STRIP=
  for w in $(windows_titled '^Hemu$'); do
    g=$(geometry_of "$w")
    case "$g" in *" 92 17") STRIP=$w; read -r SX SY _ _ <<<"$g"; return 0 ;; esac
  done
  return 1
}
# Waits until the strip shows and stands still (the placement timer may be
# moving it); sets STRIP, SX, SY.
settled_strip() {
  local i last=
  for i in $(seq 1 $((${1:-10} * 10))); do
    if find_strip; then
      [ "$last" = "$SX $SY" ] && return 0
      last="$SX $SY"
      sleep 0.2
    else
      last=
      sleep 0.1
    fi
  done
  find_strip
}
