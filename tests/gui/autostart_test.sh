#!/usr/bin/env bash
# Start at login on either program, as the session sees it: the menu's
# "Start at login(&L)" makes the entry and takes it away again, the entry
# starts this very program, the menu's mark shows what is there when the
# menu opens (also after another tool removed the entry or switched it off),
# and a start from the entry alone, with no settings yet, shows the strip.
#
# Linux: $XDG_CONFIG_HOME/autostart/hemu.desktop. Windows: the value "Hemu"
# under HKCU\Software\Microsoft\Windows\CurrentVersion\Run, in the test's
# own Wine prefix.
#
# Usage: autostart_test.sh linux path/to/hemu [path/to/hemu_layout]
#        autostart_test.sh win32 path/to/hemu.exe [path/to/hemu_layout.exe]
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"
FAIL_SCREENSHOTS=1

prog_session_start
prog_init "$KIND" "$EXE" own
layout_load "$LAYOUT_TOOL"
if [ "$PROGRAM" = linux ]; then START_LIMIT=5; else START_LIMIT=15; fi

RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
APPROVED_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'

# The Windows registry value NAME under KEY as reg.exe prints it: "TYPE DATA",
# or nothing when there is no such value.
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+/, ""); print; exit }' || true
}

# The entry as the session finds it: ENTRY (the file, or "TYPE DATA" of the
# registry value), "" when there is none.
entry_path() { echo "$XDG_CONFIG_HOME/autostart/hemu.desktop"; }
read_entry() {
  if [ "$PROGRAM" = linux ]; then
    ENTRY=$(cat "$(entry_path)" 2>/dev/null || true)
  else
    ENTRY=$(reg_value "$RUN_KEY" Hemu)
  fi
}
# wait_entry present|absent: the program acts on the menu's choice after
# the menu has closed.
wait_entry() {
  local i
  for i in $(seq 1 30); do
    read_entry
    if [ "$1" = present ] && [ -n "$ENTRY" ]; then return 0; fi
    if [ "$1" = absent ] && [ -z "$ENTRY" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The command line the entry starts, one argument a line. Linux: the Exec
# key, unescaped as a desktop entry's string and then split by its quoting
# rules, which are the shell's double quotes. Windows: the quoted path.
entry_command() {
  if [ "$PROGRAM" = linux ]; then
    local exec
    exec=$(sed -n 's/^Exec=//p' <<<"$ENTRY" | head -n 1)
    exec=${exec//\\\\/\\}
    exec=${exec//%%/%}
    eval "set -- $exec"
    printf '%s\n' "$@"
  else
    local data=${ENTRY#REG_SZ}
    data=${data#"${data%%[![:space:]]*}"}
    case "$data" in
      \"*\") printf '%s\n' "${data:1:${#data}-2}" ;;
      *) echo "unquoted: $data" ;;
    esac
  fi
}

# The program's own path as the entry should name it.
own_path() {
  if [ "$PROGRAM" = linux ]; then echo "$PROG_EXE"; else winepath -w "$CASE_DIR/hemu.exe" 2>/dev/null | tr -d '\r'; fi
}

# Another tool (the desktop's startup settings, Task Manager) switches the
# entry off without removing it.
switch_off_elsewhere() {
  if [ "$PROGRAM" = linux ]; then
    printf 'Hidden=true\n' >>"$(entry_path)"
  else
    wine reg add "$APPROVED_KEY" /v Hemu /t REG_BINARY /d 030000000000000000000000 /f >/dev/null 2>&1
  fi
}
switched_off_elsewhere() {
  if [ "$PROGRAM" = linux ]; then
    grep -q '^Hidden=true' "$(entry_path)" 2>/dev/null
  else
    case "$(reg_value "$APPROVED_KEY" Hemu)" in REG_BINARY*03*) return 0 ;; esac
    return 1
  fi
}
remove_elsewhere() {
  if [ "$PROGRAM" = linux ]; then
    rm -f "$(entry_path)"
  else
    wine reg delete "$RUN_KEY" /v Hemu /f >/dev/null 2>&1 || true
  fi
}

# expect_login_mark what on|off: the open menu's marks, the first run's
# ("Chase a active window" on, "Task tray icon" off) beside it.
expect_login_mark() {
  if open_menu; then
    expect_marks "$1" on off "$2"
    close_menu
  fi
}

toggle() { menu_command l || true; }

step "1. a first run: no entry, the mark off"
prog_case first-run
start_strip "$START_LIMIT" || report_summary "autostart ($PROGRAM)"
read_entry
[ -z "$ENTRY" ] && ok "no entry before the menu's choice" || fail "an entry is there before any choice: $ENTRY"
expect_login_mark "before the choice" off

step "2. Start at login: the entry, starting this program"
toggle
if wait_entry present; then
  ok "the entry appeared"
  mapfile -t command < <(entry_command)
  want=$(own_path)
  if [ "${#command[@]}" = 1 ] && [ "${command[0]}" = "$want" ]; then
    ok "it starts the running program: ${command[0]}"
  else
    fail "it starts '${command[*]}', expected the running program '$want' alone (entry: $ENTRY)"
  fi
  if [ "$PROGRAM" = linux ]; then
    [ "$(sed -n 's/^TryExec=//p' <<<"$ENTRY")" = "$PROG_EXE" ] && ok "TryExec names it" || fail "TryExec does not name $PROG_EXE"
    if command -v desktop-file-validate >/dev/null 2>&1; then
      if out=$(desktop-file-validate "$(entry_path)" 2>&1); then ok "the entry is a valid desktop entry"; else fail "desktop-file-validate: $out"; fi
    fi
  else
    case "$ENTRY" in REG_SZ*) ok "a string value" ;; *) fail "the value is not a string: $ENTRY" ;; esac
  fi
else
  fail "no entry after \"Start at login(&L)\""
fi
expect_login_mark "after the choice" on

step "3. the mark is read when the menu opens"
remove_elsewhere
expect_login_mark "entry removed by another tool" off
toggle
wait_entry present && ok "made again" || fail "no entry after choosing it again"
switch_off_elsewhere
expect_login_mark "entry switched off by another tool" off
toggle
wait_entry present || true
sleep 0.3
if switched_off_elsewhere; then fail "choosing it again left the entry switched off"; else ok "choosing it again switched the entry back on"; fi
expect_login_mark "switched on again" on

step "4. choosing it once more removes the entry"
toggle
wait_entry absent && ok "the entry is gone" || fail "the entry is still there: $ENTRY"
expect_login_mark "after removing" off

step "5. a start from the entry alone, with no settings: the strip shows"
toggle
wait_entry present || fail "no entry to start from"
mapfile -t command < <(entry_command)
prog_stop
rm -f "$INI"
if [ "$PROGRAM" = linux ]; then
  # A session starts it with its own small environment, from the home folder.
  (cd / && exec env -i DISPLAY="$DISPLAY" HOME="$CASE_DIR" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" PATH=/usr/bin:/bin "${command[@]}" >>"$PROG_LOG" 2>&1) &
else
  # Windows starts the Run key's programs from the system folder.
  (cd "$WINEPREFIX/drive_c/windows/system32" && exec wine "${command[@]}" >>"$PROG_LOG" 2>&1) &
fi
PID=$!
STRIP=
for i in $(seq 1 $((START_LIMIT * 10))); do
  STRIP=$(window_titled '^Hemu$')
  [ -n "$STRIP" ] && break
  sleep 0.1
done
if [ -n "$STRIP" ]; then
  ok "the strip shows, started by the entry's command"
  if settled_strip; then ok "at ($SX, $SY)"; fi
  expect_login_mark "started from the entry" on
else
  fail "no strip from the entry's command '${command[*]}'"
  cat "$PROG_LOG" >&2 || true
fi
toggle
wait_entry absent && ok "switched off again: no entry left" || fail "the entry stayed: $ENTRY"
prog_stop

report_summary "autostart ($PROGRAM)"
