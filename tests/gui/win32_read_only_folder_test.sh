#!/usr/bin/env bash
# The Windows program in a folder it cannot write to, with a Hemu.ini beside
# it (a read-only bind mount in a mount namespace of its own, which even
# root cannot write; Wine's server opens the files, so it starts in there
# too): the strip stands where that file says, the user is told once that
# the saves go to the application-data folder, that folder's file keeps
# everything the first one held, and the file beside the program is left as
# it was. The next start reads the new file and tells nothing.
# Usage: bash win32_read_only_folder_test.sh path/to/hemu.exe
EXE=$(readlink -f "${1:?usage: win32_read_only_folder_test.sh path/to/hemu.exe}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
prog_session_start
prog_init win32 "$EXE" own

# Windows titled Hemu other than the strip (92 x 17 at 96 dpi).
boxes() {
  local w
  for w in $(windows_titled '^Hemu$'); do
    [ "$(geometry_of "$w" | awk '{print $3, $4}')" = "92 17" ] || echo "$w"
  done
}
# start_read_only: the program in CASE_DIR, mounted read-only for it alone.
start_read_only() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  (cd / && exec unshare -m sh -c "mount --bind '$CASE_DIR' '$CASE_DIR' &&
    mount -o remount,ro,bind '$CASE_DIR' '$CASE_DIR' && cd '$CASE_DIR' && exec wine '$CASE_DIR/hemu.exe'" \
    >>"$PROG_LOG" 2>&1) &
  PID=$!
}

prog_case read-only '[Coord]' 'cd-x= 4500' 'cd-y= 1500' '[TimeInterval]' 'Time1=0' '[Mine]' 'kept=yes'
cp "$INI" "$CASE_DIR/before.ini"
step "first start: the file beside the program is read"
start_read_only
BOX=
for _ in $(seq 1 200); do BOX=$(boxes | head -n 1); [ -n "$BOX" ] && break; sleep 0.1; done
if [ -n "$BOX" ]; then ok "the user is told"; else fail "no message about where the settings go"; cat "$PROG_LOG" >&2; fi
STRIP=$(for w in $(windows_titled '^Hemu$'); do [ "$w" != "$BOX" ] && echo "$w"; done | head -n 1)
if [ -n "$STRIP" ] && [ "$(position_of "$STRIP")" = "300 100" ]; then ok "the strip stands at the file's place (300, 100)"
else fail "the strip is at '$( [ -n "$STRIP" ] && position_of "$STRIP")', expected (300, 100)"; fi
[ -n "$BOX" ] && xdotool windowactivate --sync "$BOX" key Return 2>/dev/null
wait_gone_box() { for _ in $(seq 1 50); do [ -z "$(boxes)" ] && return 0; sleep 0.1; done; return 1; }
wait_gone_box && ok "the message closes" || fail "the message stayed"
SAVED=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Hemu/Hemu.ini' 2>/dev/null | head -n 1)
if [ -n "$SAVED" ] && grep -q $'^cd-x= 4500\r$' "$SAVED" && grep -q $'^kept=yes\r$' "$SAVED" && grep -q '^InterFace=' "$SAVED"; then
  ok "the saves went to $SAVED and kept the first file's keys"
else
  fail "no settings file in the application-data folder with the first file's keys ('$SAVED')"
fi
cmp -s "$CASE_DIR/before.ini" "$INI" && ok "the file beside the program is unchanged" || fail "the file beside the program changed"
prog_stop

step "second start: the new file, nothing told"
[ -n "$SAVED" ] && sed -i 's/^cd-x= 4500/cd-x= 6000/' "$SAVED"
start_read_only
STRIP=
for _ in $(seq 1 200); do STRIP=$(window_titled '^Hemu$'); [ -n "$STRIP" ] && break; sleep 0.1; done
sleep 2
if [ -z "$(boxes)" ]; then ok "no message"; else fail "the user was told again"; fi
if [ -n "$STRIP" ] && [ "$(position_of "$STRIP")" = "400 100" ]; then ok "the strip stands at the new file's place (400, 100)"
else fail "the strip is at '$( [ -n "$STRIP" ] && position_of "$STRIP")', expected (400, 100)"; fi
prog_stop

report_summary "Windows program in a read-only folder"
