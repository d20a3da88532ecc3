#!/usr/bin/env python3
"""Writes the enemy rosters table of src/game/enemies/Rosters.cpp (run from the repo root).

Kinds: 0 basic, 1 fast, 2 quick gun, 3 heavy armour. Level L of 35 has p = (L - 1) / 34;
heavy = round(7p), quick gun = round(5p), fast = round(2 + 3p), basic = the rest of 20.
Each kind is spread evenly over the release order, but the heavier kinds start late in the
early levels: kind k begins at the fraction 0.6 * (k / 3) * (1 - p) of the twenty slots.
Ties go to the heavier kind.
"""
import sys


def roster(level):
    p = (level - 1) / 34
    counts = [0, round(2 + 3 * p), round(5 * p), round(7 * p)]
    counts[0] = 20 - sum(counts)
    slots = []
    for kind, n in enumerate(counts):
        start = 0.6 * (kind / 3) * (1 - p)
        for j in range(n):
            slots.append((start + (1 - start) * (j + 0.5) / n, -kind))
    slots.sort()
    return [-k for _, k in slots]


def main():
    rows = [roster(level) for level in range(1, 36)]
    for level, r in enumerate(rows, 1):
        assert len(r) == 20
        line = ", ".join(str(k) for k in r)
        sys.stdout.write(f"    {{{line}}},  // {level}\n")


if __name__ == "__main__":
    main()
