#!/usr/bin/env bash
# Today's traffic totals against bytes really moved: the program monitors
# the loopback interface while a known number of bytes goes over TCP on
# 127.0.0.1; after it ends (which writes the totals), the totals file must
# hold today's bytes sent and received through it within 3 % of them (a
# loopback byte is both sent and received; headers and ACKs add well under
# 1 %). Then a second run must go on from the stored totals.
#
# The Linux program is told to monitor "lo"; the Windows program under Wine
# starts for the first time and takes the one interface the namespace has,
# under whatever name Wine gives it.
#
# The test runs in a network namespace of its own, whose loopback carries
# nothing else: made with "ip netns" as root, else with an unprivileged user
# namespace. Where neither can be made it is a skip (exit 77): the machine's
# own loopback carries other programs' traffic.
# Usage: bash traffic_totals_test.sh linux|win32 path/to/hemu[.exe] [layout tool]
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SELF="$HERE/$(basename "${BASH_SOURCE[0]}")"
MOVED_BYTES=${MOVED_BYTES:-60000000}

if [ "${HEMU_TOTALS_INSIDE:-}" != 1 ]; then
  export HEMU_TOTALS_INSIDE=1
  if [ "$(id -u)" = 0 ]; then
    ns="hemu-totals-$$"
    if ip netns add "$ns" 2>/dev/null; then
      status=0
      ip -n "$ns" link set lo up && ip netns exec "$ns" bash "$SELF" "$@" || status=$?
      ip netns del "$ns"
      exit "$status"
    fi
  fi
  if unshare -rn true 2>/dev/null; then
    exec unshare -rn bash -c 'ip link set lo up && exec bash "$0" "$@"' "$SELF" "$@"
  fi
  echo "SKIP: no network namespace can be made here"
  exit 77
fi

# shellcheck source=lib.sh
source "$HERE/lib.sh"
program_arguments "$@"
xsession_start
trap 'prog_cleanup; xsession_stop' EXIT
prog_init "$KIND" "$EXE"
layout_load "$LAYOUT_TOOL" || exit 1

# end_by_grip: the user's way out, a double-click on the grip, which saves
# the settings and the totals; waits until the program has gone.
end_by_grip() {
  local gx gy i
  settled_strip
  read -r gx gy <<<"$(point_in strip.grip "$SX" "$SY")"
  xdotool mousemove "$gx" "$gy"
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  park_pointer
  for i in $(seq 1 150); do prog_running || break; sleep 0.1; done
  prog_running && fail "the program still runs 15 s after the double-click"
  prog_stop
}

# move BYTES: sends that many bytes over a TCP connection on 127.0.0.1 and
# prints how many arrived.
move() {
  python3 - "$1" <<'PY'
import socket, sys, threading
total = int(sys.argv[1])
listener = socket.create_server(("127.0.0.1", 0))
got = [0]
def serve():
    conn, _ = listener.accept()
    with conn:
        while True:
            n = len(conn.recv(1 << 20))
            if not n:
                break
            got[0] += n
server = threading.Thread(target=serve)
server.start()
block = b"\x5a" * (1 << 20)
with socket.create_connection(listener.getsockname()) as s:
    left = total
    while left > 0:
        s.sendall(block[:min(left, len(block))])
        left -= min(left, len(block))
server.join()
print(got[0])
PY
}

# lo_today FILE: today's "sent received" of the loopback in the totals
# file (the namespace has no other interface).
lo_today() {
  awk -F'\t' -v d="$(date +%F)" '$1 == d {print $2, $3, $4}' "$1"
}

within_3_percent() {
  awk -v g="$1" -v w="$2" 'BEGIN { d = g - w; if (d < 0) d = -d; exit !(w > 0 && d <= w * 0.03) }'
}

step "$KIND: a loopback transfer of $MOVED_BYTES bytes while the loopback is monitored"
if [ "$KIND" = linux ]; then
  prog_case totals '[Check]' 'InterFace= 0' 'InterFaceName=lo'
else
  prog_case totals
fi
TOTALS=$(dirname "$INI")/Hemu-traffic.txt
if start_strip 30; then
  # The first tick only takes the counters it measures from.
  sleep 2.5
  moved=$(move "$MOVED_BYTES")
  # The tick after the transfer counts its last bytes.
  sleep 2.5
  end_by_grip
  if [ ! -f "$TOTALS" ]; then
    fail "no totals file at $TOTALS after the program ended"
  else
    read -r sent received name <<<"$(lo_today "$TOTALS")"
    echo "moved $moved bytes; today's totals of ${name:-no interface}: sent ${sent:-none}, received ${received:-none}"
    if within_3_percent "${sent:-0}" "$moved" && within_3_percent "${received:-0}" "$moved"; then
      ok "today's totals within 3 % of the bytes moved (sent $sent, received $received, moved $moved)"
    else
      fail "today's totals sent ${sent:-none}, received ${received:-none}, moved $moved: more than 3 % apart"
    fi
    head -n 1 "$TOTALS" | grep -qx 'Hemu traffic totals' && ok "the file says what it is" || fail "first line: $(head -n 1 "$TOTALS")"
  fi
  [ -f "$INI" ] && ini_line Check InterFaceName | grep -qxF "InterFaceName=${name:-}" && ok "the settings keep the interface" ||
    fail "the settings name another interface than the totals ($(ini_line Check InterFaceName))"

  step "the next run goes on from the stored totals"
  if start_strip 30; then
    sleep 2.5
    moved2=$(move 10000000)
    sleep 2.5
    end_by_grip
    read -r sent2 _ <<<"$(lo_today "$TOTALS")"
    if within_3_percent "$((${sent2:-0} - ${sent:-0}))" "$moved2"; then
      ok "the second run added its $moved2 bytes to the stored $sent (now $sent2)"
    else
      fail "after the second run of $moved2 bytes lo's sent total is ${sent2:-none}, was ${sent:-none}"
    fi
  fi
fi

report_summary "traffic_totals $KIND"
