#!/usr/bin/env python3
"""Expands level drafts drawn on a coarse grid into level text sources.

A draft is 13 lines, top line first, of either 7 characters (the left half and the middle
column, mirrored onto the right) or 13 characters (the whole width). Each character is a
2 x 2 group of cells, the size of a tank, so a one-character lane is exactly one tank wide:

  .  empty      #  brick      @  steel      %  forest    ~  water    =  escalator
  ^  brick top row only      _  brick bottom row only   [  brick left column   ]  brick right column
  "  steel top row only      ,  steel bottom row only   {  steel left column   }  steel right column
  E  enemy spawn point (the anchor is the group's top-left cell)   F  the same, in forest
  +  forest over the top row, brick under it      -  brick top row, forest under it

The base, its ring and the player's start cells are always stamped over the draft.
Usage: expand.py <drafts.txt> <out folder>   (drafts separated by blank lines, numbered 01...)
"""
import os
import sys

MIRROR = {"[": "]", "]": "[", "{": "}", "}": "{"}
# Each group: top-left, top-right, bottom-left, bottom-right.
GROUPS = {
    ".": "....", "#": "####", "@": "@@@@", "%": "%%%%", "~": "~~~~", "=": "====",
    "^": "##..", "_": "..##", "[": "#.#.", "]": ".#.#",
    '"': "@@..", ",": "..@@", "{": "@.@.", "}": ".@.@",
    "E": "E...", "F": "E%%%", "+": "%%##", "-": "##%%",
}


def expand(draft):
    assert len(draft) == 13, f"draft has {len(draft)} lines"
    rows = []
    for line in draft:
        if len(line) == 7:
            line = line + "".join(MIRROR.get(c, c) for c in reversed(line[:6]))
        assert len(line) == 13, f"bad draft line {line!r}"
        top, bottom = [], []
        for c in line:
            g = GROUPS[c]
            top += g[0:2]
            bottom += g[2:4]
        rows += ["".join(top), "".join(bottom)]
    grid = [list(r) for r in rows]  # grid[0] is the top row (row 25)

    def put(x, y, ch):
        grid[25 - y][x] = ch

    for x in range(11, 15):
        put(x, 2, "w")
    for y in (0, 1):
        put(11, y, "w")
        put(14, y, "w")
        put(12, y, "B")
        put(13, y, "B")
        put(8, y, ".")
        put(9, y, ".")
    return ["".join(r) for r in grid]


def main():
    src, out = sys.argv[1], sys.argv[2]
    drafts, cur = [], []
    for line in open(src).read().splitlines():
        line = line.split("  ")[0].rstrip() if not line.startswith(" ") else ""
        if not line:
            if cur:
                drafts.append(cur)
                cur = []
            continue
        cur.append(line)
    if cur:
        drafts.append(cur)
    os.makedirs(out, exist_ok=True)
    for i, d in enumerate(drafts, 1):
        try:
            lines = expand(d)
        except AssertionError as e:
            sys.exit(f"{src}: draft {i}: {e}")
        with open(os.path.join(out, f"{i:02d}.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
    print(f"{len(drafts)} levels -> {out}")


if __name__ == "__main__":
    main()
