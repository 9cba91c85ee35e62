#!/usr/bin/env python3
"""The sampler on an interface that goes away and comes back, for real: in a
network namespace of its own, a veth pair d0/d1 carries raw Ethernet frames
from d1 to the monitored d0 (no IP address needed). Mid-run d0 is deleted
and made again under the same name; the sampler must show nothing while it
is gone, and the rate again within 3 s of its return, without a restart.

Needs root (CI runs as root); anything else is a skip (exit 77)."""
import json
import os
import socket
import subprocess
import sys
import time

SKIP = 77
RATE = 2_000_000          # bytes per second sent from d1
FRAME = 1514              # a full Ethernet frame, as d0 counts it
TICKS = 16
DELETE_AT = 5             # after this tick d0 goes
RECREATE_AT = 8           # and after this one it comes back
BACK_WITHIN = 3.0         # seconds


def ip(ns, *args, check=True):
    return subprocess.run(["ip", "-n", ns, *args], check=check, capture_output=True, text=True)


def make_pair(ns):
    ip(ns, "link", "add", "d0", "type", "veth", "peer", "name", "d1")
    ip(ns, "link", "set", "d0", "up")
    ip(ns, "link", "set", "d1", "up")


def send_frames(device, rate):
    """Runs inside the namespace: broadcast frames of an experimental
    ethertype out of `device` at `rate` bytes a second, for ever, riding out
    the device's absence."""
    frame = b"\xff" * 6 + b"\x02\x00\x00\x00\x00\x01" + b"\x88\xb5" + b"\x5a" * (FRAME - 14)
    per_second = rate / FRAME
    sock = None
    sent = 0
    start = time.monotonic()
    while True:
        try:
            if sock is None:
                sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
                sock.bind((device, 0))
            due = int((time.monotonic() - start) * per_second)
            while sent < due:
                sock.send(frame)
                sent += 1
            time.sleep(0.005)
        except OSError:
            # The device is gone (or not up yet): try again shortly.
            if sock is not None:
                sock.close()
                sock = None
            sent = int((time.monotonic() - start) * per_second)
            time.sleep(0.05)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--send":
        send_frames(sys.argv[2], RATE)
        return 0
    sampler = sys.argv[1]
    if os.geteuid() != 0:
        print("SKIP: needs root to make a network namespace")
        return SKIP
    ns = f"hemu-veth-{os.getpid()}"
    if subprocess.run(["ip", "netns", "add", ns], capture_output=True).returncode != 0:
        print("SKIP: no network namespaces here")
        return SKIP
    sender = proc = None
    failures = []
    ticks = []
    recreated = None
    try:
        # No IPv6 chatter (router solicitations and the like) on the pair.
        subprocess.run(["ip", "netns", "exec", ns, "sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1",
                        "net.ipv6.conf.default.disable_ipv6=1"], capture_output=True)
        make_pair(ns)
        sender = subprocess.Popen(["ip", "netns", "exec", ns, sys.executable, __file__, "--send", "d1"])
        proc = subprocess.Popen(["ip", "netns", "exec", ns, sampler, "--ticks", str(TICKS), "--interface", "d0"],
                                stdout=subprocess.PIPE, text=True)
        for line in proc.stdout:
            tick = json.loads(line)
            ticks.append(tick)
            print(f"tick {tick['tick']:2}: receive {tick['receiveText']:>5}  interface {tick['interface']!r}"
                  f"  looking for {tick['lookingFor']!r}")
            if tick["tick"] == DELETE_AT:
                # Deleting one end of a pair deletes both.
                ip(ns, "link", "del", "d0")
            elif tick["tick"] == RECREATE_AT:
                make_pair(ns)
                recreated = time.monotonic()
        if proc.wait() != 0:
            failures.append(f"sampler exit status {proc.returncode}")
    finally:
        for p in (proc, sender):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        subprocess.run(["ip", "netns", "del", ns], capture_output=True)

    if len(ticks) != TICKS:
        failures.append(f"{len(ticks)} ticks printed, {TICKS} asked for")
    by_tick = {t["tick"]: t for t in ticks}
    # Before: the frames' rate, within a tenth (the sender paces by 5 ms).
    steady = [by_tick[k]["receiveRate"] * 1000 for k in range(3, DELETE_AT + 1) if k in by_tick]
    for rate in steady:
        if abs(rate - RATE) > RATE * 0.1:
            failures.append(f"before the deletion {rate:.0f} B/s, sent {RATE}")
    # Gone: nothing shown, the name looked for.
    gone = [by_tick[k] for k in range(DELETE_AT + 2, RECREATE_AT + 1) if k in by_tick]
    for t in gone:
        if t["receiveText"] != "0.00" or t["interface"] != "" or t["lookingFor"] != "d0":
            failures.append(f"tick {t['tick']} while d0 is gone: {t['receiveText']!r}, "
                            f"interface {t['interface']!r}, looking for {t['lookingFor']!r}")
    # Back: the first tick that shows the frames' rate on d0 again.
    back = None
    if recreated is not None:
        for t in ticks:
            if t["tick"] > RECREATE_AT and t["interface"] == "d0" and abs(t["receiveRate"] * 1000 - RATE) < RATE * 0.1:
                back = t["micros"] / 1e6 - recreated
                break
    if back is None:
        failures.append("the rate never came back after d0 was made again")
    else:
        print(f"rate back {back:.2f} s after d0 was made again")
        if back > BACK_WITHIN:
            failures.append(f"the rate came back after {back:.2f} s, more than {BACK_WITHIN} s")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
