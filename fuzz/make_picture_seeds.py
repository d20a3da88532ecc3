#!/usr/bin/env python3
"""Writes the small PNG seeds of the level picture fuzzer in colour types the game's levels do not
use (grey, palette with transparency, 16-bit, interlaced), beside two shipped levels and a caption."""
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    (out / "grey_1x1.png").write_bytes(png(1, 1, 8, 0, [b"\x80"]))
    palette = chunk(b"PLTE", bytes([22, 24, 34, 186, 88, 52, 46, 104, 214])) + chunk(b"tRNS", bytes([255, 128, 0]))
    (out / "palette_3x2.png").write_bytes(png(3, 2, 8, 3, [b"\x00\x01\x02", b"\x02\x01\x00"], palette))
    wide = [struct.pack(">8H", 0xFFFF, 0, 0, 0xFFFF, 0, 0x8000, 0, 0x7FFF)] * 2
    (out / "rgba16_2x2.png").write_bytes(png(2, 2, 16, 6, wide))
    # Interlaced, the rows come pass by pass: of a 4 x 4 picture, rows of 1, 1, 2, 2, 2, 4 and 4 pixels.
    steel = bytes([168, 178, 192])
    (out / "interlaced_rgb_4x4.png").write_bytes(png(4, 4, 8, 2, [steel * n for n in (1, 1, 2, 2, 2, 4, 4)], interlace=1))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "corpus" / "level_picture")
