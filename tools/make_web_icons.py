#!/usr/bin/env python3
"""Writes the page's home-screen icons (web/icon-192.png, web/icon-512.png): a tile with an
"L" on the game's blue, drawn here so that the icons are rebuilt the same way each time.

    tools/make_web_icons.py
"""

import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BLUE = (0x1D, 0x35, 0x57)
TILE = (0xF4, 0xE3, 0xB1)
INK = (0x1D, 0x35, 0x57)


def pixel(x, y, n):
    u, v = x / n, y / n
    # A rounded tile in the middle, an "L" on it.
    inset, radius = 0.16, 0.08
    cx = min(max(u, inset + radius), 1 - inset - radius)
    cy = min(max(v, inset + radius), 1 - inset - radius)
    if (u - cx) ** 2 + (v - cy) ** 2 > radius**2:
        return BLUE
    if (0.36 <= u <= 0.47 and 0.28 <= v <= 0.72) or (0.36 <= u <= 0.66 and 0.61 <= v <= 0.72):
        return INK
    return TILE


def png(n):
    rows = b"".join(b"\0" + bytes(c for x in range(n) for c in pixel(x, y, n)) for y in range(n))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


for size in (192, 512):
    with open(os.path.join(ROOT, "web", f"icon-{size}.png"), "wb") as f:
        f.write(png(size))
