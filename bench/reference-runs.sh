#!/bin/sh
# Scripted headless runs whose state dumps must come out byte for byte the same before and after a
# change that is meant to leave the game's behaviour alone:
#
#   bench/reference-runs.sh OLD_EXE /tmp/ref-old
#   bench/reference-runs.sh build/mirello /tmp/ref-new
#   diff -r /tmp/ref-old /tmp/ref-new && echo identical
#
# An executable outside the build tree finds the data through MIRELLO_ASSETS (the build's generated
# assets, then the source assets).
set -eu
exe=$1
out=$2
here=$(cd "$(dirname "$0")/.." && pwd)
: "${MIRELLO_ASSETS:=$here/build/assets:$here/assets}"
export MIRELLO_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lives enough and the base in steel, renewed by a base defence on the tank at its start cell.
keep() {
    echo "at 0 set GameLevelProgress.playerLifes 1000000"
    awk -v end="$1" 'BEGIN { for (t = 2.5; t < end; t += 15) printf "at %.1f bonus Base_Defense 288 16\n", t }'
}
# Space tapped every fifth of a second, a new direction every second and a half from `from` on.
busy() {
    awk -v end="$1" -v from="$2" 'BEGIN {
        for (t = 0; t < end; t += 0.2) printf "at %.1f key down Space\nat %.1f key up Space\n", t, t + 0.1
        n = split("Up Left Up Right Right Up Left Down Left Up", way, " ")
        for (i = 0; from + i * 1.5 < end; ++i)
            printf "at %.1f key down %s\nat %.1f key up %s\n", from + i * 1.5, way[i % n + 1], from + i * 1.5 + 1.4, way[i % n + 1]
    }'
}
# A dump every `step` seconds up to `end`, and one at the end.
dumps() {
    t=$2
    while [ "$t" -lt "$3" ]; do
        echo "at $t dump $out/$1-$t.json"
        t=$((t + $2))
    done
}
run() {
    name=$1
    shift
    "$exe" --headless --data-dir "$work/$name" --script "$work/$name.txt" --dump-state "$out/$name-end.json" "$@"
}

# A plain start: the consent accepted, the world and level chosen by keys, the level played idle.
{
    echo "at 1 press AcceptButton"
    for t in 4 6 8 10; do echo "at $t key down Return"; echo "at $t.1 key up Return"; done
    dumps plain 5 90
} >"$work/plain.txt"
run plain --seed 3 --run-for 90

# A busy level: driving and firing for 60 s.
{
    keep 60
    busy 60 4
    dumps busy 5 60
} >"$work/busy.txt"
run busy --seed 7 --world 1 --level 1 --run-for 60

# The fullest level, its enemies in pursuit and the player firing from its start cell.
{
    keep 70
    busy 70 1000
    dumps fullest 10 70
} >"$work/fullest.txt"
run fullest --seed 9 --world 3 --level 31 --run-for 70

# The last world's last level, the player idle.
{
    keep 60
    dumps last 10 60
} >"$work/last.txt"
run last --seed 5 --world 5 --level 35 --run-for 60
ls "$out" | wc -l
