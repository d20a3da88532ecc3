#!/usr/bin/env bash
# CPU time of the game's process (user + system) per frame in a real window on a virtual X server,
# the present included: the difference between a long and a short run of the same scene, so the
# start-up drops out. Peak RSS is that of a third, long run without the state dump (whose making at
# the end would add its own few megabytes).
# usage: bench/window-frames.sh [EXE] [SIZES...]      e.g. bench/window-frames.sh build/mirello 1280x720 1920x1080
# Scenes: "battle" (the fullest level, world 3 level 31, the tank kept alive, firing) and "menu"
# (the world choice). Needs xvfb-run; runs each scene once per size.
set -euo pipefail
exe=${1:-build/mirello}; shift || true
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)"; exit 2; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
keep=$tmp/keepalive.txt
{
  echo "at 0.1 set GameLevelProgress.playerLifes 99"
  for t in $(seq 3 3 60); do echo "at $t set GameLevelProgress.playerLifes 99"; echo "at $t.5 bonus Base_Defense 288 16"; done
  for t in $(seq 2 1 59); do echo "at $t key down Space"; echo "at $t.2 key up Space"; done
} >"$keep"

run() {  # size seconds dump flags... -> "cpu_seconds frames peak_kb" (frames 0 without the dump)
  local size=$1 secs=$2 dump=$3; shift 3
  local d; d=$(mktemp -d -p "$tmp")
  local out=(); [ "$dump" = dump ] && out=(--dump-state "$d/dump.json")
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$d" XDG_STATE_HOME="$d" \
    /usr/bin/time -f "%U %S %M" -o "$d/time" "$exe" --windowed --window-size "$size" --seed 1 \
    --data-dir "$d/data" --run-for "$secs" "${out[@]}" "$@" >/dev/null 2>"$d/err"
  read -r u s m <"$d/time"
  local f=0; [ "$dump" = dump ] && f=$(grep -o '"frame": *[0-9]*' "$d/dump.json" | head -1 | grep -o '[0-9]*$')
  echo "$(echo "$u + $s" | bc) $f $m"
}

for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  for scene in battle menu; do
    flags=(--world 3 --level 31 --script "$keep")
    [ "$scene" = menu ] && flags=(--menu --ads no-fill)
    screen="-screen 0 $((w > 1920 ? w : 1920))x$((h > 1080 ? h : 1080))x24"
    read -r c1 f1 _ < <(xvfb-run -a -s "$screen" bash -c "$(declare -f run); exe='$exe' tmp='$tmp' run $size 8 dump ${flags[*]}")
    read -r c2 f2 _ < <(xvfb-run -a -s "$screen" bash -c "$(declare -f run); exe='$exe' tmp='$tmp' run $size 16 dump ${flags[*]}")
    read -r _ _ m2 < <(xvfb-run -a -s "$screen" bash -c "$(declare -f run); exe='$exe' tmp='$tmp' run $size 16 none ${flags[*]}")
    printf '%-10s %-7s cpu_ms_per_frame=%s peak_rss_MB=%s\n' "$size" "$scene" \
      "$(echo "scale=3; ($c2 - $c1) * 1000 / ($f2 - $f1)" | bc)" "$((m2 / 1024))"
  done
done
