#!/usr/bin/env python3
"""The sampler against real traffic: moves a known number of bytes over
loopback while hemu-sampler watches "lo", then checks that the receive rates,
times the span each one covers, add up to those bytes within 5 %."""
import json
import socket
import subprocess
import sys
import threading
import time

PAYLOAD = 12_000_000     # bytes; paced to stay far below the rate limit
CHUNK = 60_000
PACE_SECONDS = 3.0
TICKS = 8


def serve(listener, received):
    conn, _ = listener.accept()
    with conn:
        while True:
            data = conn.recv(1 << 20)
            if not data:
                break
            received[0] += len(data)


def send_paced(port):
    with socket.create_connection(("127.0.0.1", port)) as s:
        chunks = PAYLOAD // CHUNK
        start = time.monotonic()
        block = b"\x5a" * CHUNK
        for k in range(chunks):
            s.sendall(block)
            lag = start + PACE_SECONDS * (k + 1) / chunks - time.monotonic()
            if lag > 0:
                time.sleep(lag)


def main():
    sampler = sys.argv[1]
    proc = subprocess.Popen([sampler, "--ticks", str(TICKS), "--interface", "lo"],
                            stdout=subprocess.PIPE, text=True)
    ticks = []
    listener = socket.create_server(("127.0.0.1", 0))
    port = listener.getsockname()[1]
    received = [0]
    server = threading.Thread(target=serve, args=(listener, received))
    server.start()
    sender = None
    for line in proc.stdout:
        tick = json.loads(line)
        ticks.append(tick)
        # The first tick only takes the baseline; start once the second
        # reading has been made, so every byte falls between two readings.
        if tick["tick"] == 2:
            sender = threading.Thread(target=send_paced, args=(port,))
            sender.start()
    status = proc.wait()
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
    print(f"bytes moved {moved}, sum of receiveRate x elapsed {measured:.0f}, "
          f"off by {error * 100:.2f} %")
    if moved != PAYLOAD:
        failures.append(f"only {moved} of {PAYLOAD} bytes arrived")
    if error > 0.05:
        failures.append(f"measured {measured:.0f} bytes, moved {moved}: off by more than 5 %")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
