#!/usr/bin/env python3
"""Contrast of a text on its background in a screenshot, as WCAG 2 measures it.

usage: contrast.py SHOT.png X Y W H [X Y W H ...]

For each rectangle (screen pixels, from the top-left corner): the background is the colour most
of its pixels have, the text the colour of at least 1% of them that differs most from it in
relative luminance (the glyphs' solid middles, not their blended edges). Prints both colours and
the ratio; 4.5 is the least WCAG AA asks of normal text.
"""
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def main():
    if len(sys.argv) < 6 or (len(sys.argv) - 2) % 4:
        raise SystemExit(__doc__)
    width, height, channels, rows = read_png(sys.argv[1])
    args = list(map(int, sys.argv[2:]))
    for k in range(0, len(args), 4):
        x, y, w, h = args[k:k + 4]
        counts = Counter()
        for yy in range(max(0, y), min(height, y + h)):
            row = rows[yy]
            for xx in range(max(0, x), min(width, x + w)):
                counts[tuple(row[xx * channels:xx * channels + 3])] += 1
        total = sum(counts.values())
        if not total:
            print(f"{x} {y} {w} {h}: outside the picture")
            continue
        background = counts.most_common(1)[0][0]
        common = [c for c, n in counts.items() if n >= total / 100 and c != background]
        text = max(common, key=lambda c: ratio(c, background), default=background)
        print(f"{x} {y} {w} {h}: background #{bytes(background).hex()} text #{bytes(text).hex()} "
              f"contrast {ratio(text, background):.2f}:1")


if __name__ == "__main__":
    main()
