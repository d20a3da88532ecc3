#!/usr/bin/env bash
# Plays the levels headless with the bot. Part one: each level from its own start screen in its
# own process, a lost level tried again (another seed) up to SOAK_TRIES times, in parallel; then a
# table: world, level, result, tries, game seconds to clear, frames, peak RSS, warnings logged.
# Part two: each world's levels in one process, level to level through the normal flow, and the
# resident memory's slope per level.
#
#   scripts/soak.sh                                  # all 175 levels, then the five worlds
#   SOAK_WORLDS="1" SOAK_LEVELS="1 2 3" SOAK_TRIES=1 SOAK_CHAIN=0 scripts/soak.sh
#
# EXE (default build/mirello), JOBS (default: the cores), SOAK_SEED (first seed, default 1),
# SOAK_OUT (folder of the runs' logs and the table, default a new temporary folder).
# Exit status 1 when a run crashed, or a sanitizer or an error line was logged.
set -uo pipefail
cd "$(dirname "$0")/.."
EXE=$(realpath "${EXE:-build/mirello}")
JOBS=${JOBS:-$(nproc)}
WORLDS=${SOAK_WORLDS:-1 2 3 4 5}
LEVELS=${SOAK_LEVELS:-$(seq -s ' ' 1 35)}
TRIES=${SOAK_TRIES:-3}
SEED=${SOAK_SEED:-1}
CHAIN=${SOAK_CHAIN:-1}
OUT=${SOAK_OUT:-$(mktemp -d /tmp/mirello-soak.XXXXXX)}
mkdir -p "$OUT"
# A level is at most 15 minutes of game time; a run past it is counted as lost.
LIMIT=900
[[ -x $EXE ]] || { echo "soak: no executable at $EXE (build first)" >&2; exit 1; }

# One level, tried until won or out of tries: one line "world level result tries seconds frames rss warnings crash".
one() {
    local w=$1 l=$2 try result=lost seconds=- frames=- rss=0 warnings=0 crash=0
    for ((try = 1; try <= TRIES; ++try)); do
        local base="$OUT/w$w-l$l-t$try" data
        data=$(mktemp -d "$OUT/data.XXXXXX")
        /usr/bin/time -f '%M' -o "$base.rss" "$EXE" --headless --ads no-fill --data-dir "$data" --world "$w" --level "$l" \
            --autoplay --autoplay-levels 1 --seed $((SEED + try - 1)) --run-for $LIMIT >"$base.out" 2>"$base.err"
        local status=$?
        rm -rf "$data"
        local peak
        peak=$(tail -1 "$base.rss" 2>/dev/null | tr -dc 0-9)
        ((${peak:-0} > rss)) && rss=${peak:-0}
        warnings=$((warnings + $(grep -c -i 'warning' "$base.err")))
        if ((status != 0)) || grep -q -E 'Sanitizer|runtime error|error:' "$base.err"; then crash=1; fi
        local line
        line=$(grep '^autoplay:' "$base.out" | tail -1)
        if [[ $line == *" won "* ]]; then
            result=won
            seconds=$(awk '{print $10}' <<<"$line")
            frames=$(awk '{print $8}' <<<"$line")
            break
        fi
    done
    ((try > TRIES)) && try=$TRIES
    echo "$w $l $result $try $seconds $frames $rss $warnings $crash"
}
export -f one
export EXE TRIES SEED OUT LIMIT

jobs=()
for w in $WORLDS; do for l in $LEVELS; do jobs+=("$w $l"); done; done
total=${#jobs[@]}
printf '%s\n' "${jobs[@]}" | xargs -P "$JOBS" -L 1 bash -c 'one "$0" "$1"' >"$OUT/levels.txt" &
runner=$!
while kill -0 $runner 2>/dev/null; do
    printf '\rsoak: %d of %d levels played' "$(wc -l <"$OUT/levels.txt")" "$total" >&2
    sleep 2
done
wait $runner
printf '\rsoak: %d of %d levels played\n' "$(wc -l <"$OUT/levels.txt")" "$total" >&2

sort -n -k1,1 -k2,2 "$OUT/levels.txt" >"$OUT/levels.sorted"
{
    echo "| world | level | result | tries | game s to clear | frames | peak RSS KiB | warnings |"
    echo "|---|---|---|---|---|---|---|---|"
    awk '{printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8}' "$OUT/levels.sorted"
} | tee "$OUT/table.md"
awk '{n[$1]++; if ($3 == "won" && $4 == 1) f[$1]++; if ($3 == "won") a[$1]++; c += $9}
     END {for (w in n) printf "world %s: first try %d of %d, won %d of %d\n", w, f[w], n[w], a[w], n[w];
          printf "crashes or sanitizer reports: %d\n", c}' "$OUT/levels.sorted" | sort | tee "$OUT/summary.txt"
crashes=$(awk '{c += $9} END {print c + 0}' "$OUT/levels.sorted")

if ((CHAIN)); then
    # Level to level in one process: the resident memory after each level, and its slope.
    chain() {
        local w=$1 data
        data=$(mktemp -d "$OUT/data.XXXXXX")
        local count
        count=$(wc -w <<<"$LEVELS")
        "$EXE" --headless --ads no-fill --data-dir "$data" --world "$w" --level 1 --autoplay \
            --autoplay-levels "$((count * TRIES))" --seed "$SEED" --run-for $((LIMIT * count * TRIES)) \
            >"$OUT/chain-w$w.out" 2>"$OUT/chain-w$w.err"
        echo "$w $? $(grep -c -E 'Sanitizer|runtime error' "$OUT/chain-w$w.err")"
        rm -rf "$data"
    }
    export -f chain
    export LEVELS
    for w in $WORLDS; do echo "$w"; done | xargs -P "$JOBS" -I{} bash -c 'chain {}' >"$OUT/chain.txt"
    for w in $WORLDS; do
        read -r _ status reports < <(grep "^$w " "$OUT/chain.txt")
        ((status != 0 || reports != 0)) && crashes=$((crashes + 1))
        # Least squares over (levels played, RSS after it), from the second level on (the first
        # brings the level's assets in).
        grep '^autoplay:' "$OUT/chain-w$w.out" | awk -v w="$w" -v status="$status" '
            {n++; if (n < 2) next; x = n; y = $12; k++; sx += x; sy += y; sxx += x * x; sxy += x * y}
            END {slope = (k > 1) ? (k * sxy - sx * sy) / (k * sxx - sx * sx) : 0;
                 printf "world %s in one process: %d levels played, exit %s, RSS slope %.1f KiB per level\n", w, n, status, slope}'
    done | tee -a "$OUT/summary.txt"
fi
echo "soak: logs and table in $OUT" >&2
((crashes == 0))
