#!/usr/bin/env python3
"""Draws the example feed's pictures (icons of five made-up apps and one banner) into images/.

The pictures are simple shapes computed per pixel, so they are small, original and easy to
change; run this again after an edit: python3 make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes((max(0, min(255, int(r))), max(0, min(255, int(g))), max(0, min(255, int(b)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


S = 128


def pebble_post(x, y):
    # Three stacked pebbles on a mint field, an envelope flap on the top one.
    col = mix((120, 200, 170), (60, 140, 120), y / S)
    for cx, cy, rx, ry, c in ((64, 96, 40, 18, (150, 140, 130)), (64, 66, 32, 15, (175, 165, 150)),
                              (64, 40, 24, 12, (200, 190, 175))):
        if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
            col = c
    if 46 <= x <= 82 and 32 <= y <= 46 and abs(x - 64) <= (y - 32) * 1.3:
        col = (240, 90, 80)
    return col


def lantern_lake(x, y):
    # A lantern's glow over night water.
    col = mix((20, 24, 60), (40, 60, 110), y / S)
    if y > 84:
        col = mix((20, 40, 80), (10, 20, 50), (y - 84) / 44)
        if int(y) % 9 < 2 and (x + y) % 23 < 12:
            col = (90, 120, 170)
    d = math.hypot(x - 64, y - 56)
    if d < 34:
        col = mix((255, 220, 120), col, d / 34)
    if 56 <= x <= 72 and 44 <= y <= 68:
        col = (255, 240, 190)
    return col


def orbit_bakery(x, y):
    # A round loaf as a planet, with a ring of flour.
    col = mix((250, 200, 210), (200, 120, 170), y / S)
    d = math.hypot(x - 64, y - 64)
    ring = abs(((x - 64) / 58) ** 2 + ((y - 64) / 16) ** 2 - 1) < 0.08
    if d < 36:
        col = mix((230, 170, 90), (170, 100, 40), (y - 28) / 72)
        if abs((x - 64) + (y - 64) * 0.4) % 18 < 3:
            col = (250, 230, 180)
    if ring and not (d < 36 and y < 64):
        col = (255, 250, 240)
    return col


def moss_and_gears(x, y):
    # A green cog with a leaf inside.
    col = mix((60, 70, 60), (30, 40, 35), y / S)
    a = math.atan2(y - 64, x - 64)
    r = math.hypot(x - 64, y - 64)
    edge = 40 + (6 if math.cos(8 * a) > 0.2 else 0)
    if r < edge:
        col = (110, 170, 80)
    if r < 20:
        col = (60, 70, 60)
    lx, ly = (x - 64) / 14, (y - 64) / 8
    if lx * lx + ly * ly < 1:
        col = (190, 240, 120)
    return col


def tide_runner(x, y):
    # Stacked waves under a low sun.
    col = mix((255, 190, 120), (255, 120, 90), y / 60)
    if math.hypot(x - 64, y - 62) < 20:
        col = (255, 240, 200)
    for i, c in enumerate(((60, 150, 210), (40, 110, 190), (25, 80, 160))):
        crest = 70 + i * 18 + 6 * math.sin(x / 10 + i * 1.7)
        if y > crest:
            col = c
    return col


def banner(x, y):
    # The Orbit Bakery banner: a starry dusk with the loaf planet on the right.
    w, h = 1000, 420
    col = mix((40, 30, 80), (230, 120, 140), y / h)
    if (x * 7919 + y * 104729) % 997 == 0:
        col = (255, 255, 240)
    d = math.hypot(x - 760, y - 210)
    if d < 150:
        col = mix((235, 175, 95), (160, 95, 40), (y - 60) / 300)
        if abs((x - 760) + (y - 210) * 0.4) % 60 < 10:
            col = (250, 230, 180)
    if abs(((x - 760) / 250) ** 2 + ((y - 210) / 60) ** 2 - 1) < 0.04 and not (d < 150 and y < 210):
        col = (255, 250, 240)
    return col


def main():
    out = os.path.join(HERE, "images")
    os.makedirs(out, exist_ok=True)
    for name, fn in (("pebble_post", pebble_post), ("lantern_lake", lantern_lake), ("orbit_bakery", orbit_bakery),
                     ("moss_and_gears", moss_and_gears), ("tide_runner", tide_runner)):
        write_png(os.path.join(out, name + ".png"), S, S, fn)
    write_png(os.path.join(out, "banner_orbit_bakery.png"), 1000, 420, banner)


if __name__ == "__main__":
    main()
