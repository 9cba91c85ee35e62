#!/usr/bin/env python3
"""The sampler against real traffic: moves a known number of bytes over
loopback at a steady pace while hemu-sampler watches "lo", then checks that
the receive rates, times the span each one covers, add up to those bytes.

Three paces: 4 MB/s (within 5 %, as always), and 25 MB/s and 250 MB/s, far
above the 15 MB/s that once read as no traffic at all (within 3 %, and the
strip's number in its suffixed form at 250 MB/s).

Run as root, the traffic stays in a network namespace the test makes, whose
loopback carries nothing else; otherwise it runs on the machine's own
loopback, 127.0.0.1 only."""
import json
import os
import socket
import subprocess
import sys
import threading
import time

TICKS = 8
SECONDS = 3.0
# bytes per second, allowed error, whether the shown number must be suffixed
CASES = [
    (4_000_000, 0.05, False),
    (25_000_000, 0.03, True),
    (250_000_000, 0.03, True),
]


def serve(listener, received):
    conn, _ = listener.accept()
    buffer = bytearray(1 << 20)
    view = memoryview(buffer)
    with conn:
        while True:
            n = conn.recv_into(view)
            if not n:
                break
            received[0] += n


def send_paced(port, total, seconds):
    chunk = max(60_000, min(1 << 20, total // 2000))
    with socket.create_connection(("127.0.0.1", port)) as s:
        chunks = total // chunk
        start = time.monotonic()
        block = b"\x5a" * chunk
        for k in range(chunks):
            s.sendall(block)
            lag = start + seconds * (k + 1) / chunks - time.monotonic()
            if lag > 0:
                time.sleep(lag)
        return chunks * chunk


def run_case(sampler, rate, tolerance, suffixed):
    total = int(rate * SECONDS)
    proc = subprocess.Popen([sampler, "--ticks", str(TICKS), "--interface", "lo"],
                            stdout=subprocess.PIPE, text=True)
    ticks = []
    listener = socket.create_server(("127.0.0.1", 0))
    port = listener.getsockname()[1]
    received = [0]
    server = threading.Thread(target=serve, args=(listener, received))
    server.start()
    sender = None
    sent = [0]
    for line in proc.stdout:
        tick = json.loads(line)
        ticks.append(tick)
        # The first tick only takes the baseline; start once the second
        # reading has been made, so every byte falls between two readings.
        if tick["tick"] == 2:
            sender = threading.Thread(
                target=lambda: sent.__setitem__(0, send_paced(port, total, SECONDS)))
            sender.start()
    status = proc.wait()
    if sender:
        sender.join()
    server.join()
    listener.close()

    failures = []
    if status != 0:
        failures.append(f"sampler exit status {status}")
    if len(ticks) != TICKS:
        failures.append(f"{len(ticks)} ticks printed, {TICKS} asked for")
    for t in ticks:
        for key in ("memoryText", "cpuText"):
            if not t[key].endswith("%"):
                failures.append(f"tick {t['tick']}: {key} is {t[key]!r}")
        if t["interface"] != "lo":
            failures.append(f"tick {t['tick']}: interface {t['interface']!r}")
    measured = 0.0
    for before, after in zip(ticks, ticks[1:]):
        if after["tick"] <= 2:
            continue
        span_ms = (after["micros"] - before["micros"]) / 1000.0
        measured += after["receiveRate"] * span_ms   # bytes per ms times ms
    moved = received[0]
    error = abs(measured - moved) / moved if moved else 1.0
    peak = max(ticks, key=lambda t: t["receiveRate"]) if ticks else None
    print(f"{rate / 1e6:g} MB/s: bytes moved {moved}, sum of receiveRate x elapsed {measured:.0f}, "
          f"off by {error * 100:.2f} %; busiest tick shows {peak['receiveText'] if peak else '-'}")
    if moved != sent[0] or moved < total * 0.99:
        failures.append(f"only {moved} of {sent[0]} bytes arrived")
    if error > tolerance:
        failures.append(f"measured {measured:.0f} bytes, moved {moved}: "
                        f"off by more than {tolerance * 100:g} %")
    if suffixed and peak and rate >= 10_000_000 * 1.5:
        # 25 MB/s reads "25M" (kilobytes per second with the M suffix).
        text = peak["receiveText"]
        if not text.endswith("M") or len(text) > 4:
            failures.append(f"busiest tick shows {text!r}, not a four-glyph number in M")
    return failures


def in_namespace(argv):
    """Runs this test again inside a fresh network namespace; None when this
    machine does not let us make one."""
    if os.geteuid() != 0:
        return None
    name = f"hemu-lo-{os.getpid()}"
    if subprocess.run(["ip", "netns", "add", name], capture_output=True).returncode != 0:
        return None
    try:
        subprocess.run(["ip", "-n", name, "link", "set", "lo", "up"], check=True)
        return subprocess.run(["ip", "netns", "exec", name, sys.executable, __file__, "--inside"] +
                              argv[1:]).returncode
    finally:
        subprocess.run(["ip", "netns", "del", name])


def main():
    args = [a for a in sys.argv[1:] if a != "--inside"]
    if "--inside" not in sys.argv:
        status = in_namespace([sys.argv[0]] + args)
        if status is not None:
            return status
        print("(no network namespace: on the machine's own loopback)")
    sampler = args[0]
    failures = []
    for rate, tolerance, suffixed in CASES:
        failures += run_case(sampler, rate, tolerance, suffixed)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
