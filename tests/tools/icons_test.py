#!/usr/bin/env python3
"""The icons in resources/ are the ones draw_icons.py draws now, and the
installed theme icons have the sizes their folders claim.

    python3 icons_test.py path/to/resources
"""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def main():
    resources = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(resources, "draw_icons.py"), fresh], check=True)
        for name in sorted(os.listdir(fresh)):
            with open(os.path.join(fresh, name), "rb") as f:
                drawn = f.read()
            try:
                with open(os.path.join(resources, name), "rb") as f:
                    kept = f.read()
            except FileNotFoundError:
                kept = None
            if kept != drawn:
                print(f"FAIL: resources/{name} is not what draw_icons.py draws; run it and commit the result")
                failures += 1
            else:
                print(f"ok: {name}")
    for size in (16, 32, 48):
        with open(os.path.join(resources, f"hemu-{size}.png"), "rb") as f:
            header = f.read(24)
        width, height = struct.unpack(">II", header[16:24])
        if (width, height) != (size, size):
            print(f"FAIL: hemu-{size}.png is {width} x {height}")
            failures += 1
    svg = ET.parse(os.path.join(resources, "hemu.svg")).getroot()
    if svg.get("viewBox") != "0 0 32 32" or not svg.findall("{http://www.w3.org/2000/svg}rect"):
        print("FAIL: hemu.svg has no 32-unit view box with rectangles")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
