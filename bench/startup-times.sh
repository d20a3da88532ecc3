#!/bin/sh
# How long starts take, for each executable given (compare two side by side in one run, since the
# machine's load moves every figure):
#
#   bench/startup-times.sh OLD_EXE build/mirello
#
# headless: a level started and run for 0.1 s; screenshot: the fullest level run for 5 s with a
# screenshot at the end (perf stat, 10 runs: CPU time and wall time). window: exec to exit of a
# run of one frame in a 1280x720 window on a virtual display, five runs (an upper bound for the
# first frame, which comes before the exit).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
: "${MIRELLO_ASSETS:=$here/build/assets:$here/assets}"
export MIRELLO_ASSETS SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/window.sh" <<'INNER'
#!/bin/sh
for i in 1 2 3 4 5; do
    s=$(date +%s%N)
    "$1" --windowed --window-size 1280x720 --data-dir "$2/w$i" --world 1 --level 1 --run-for 0.001 >/dev/null 2>&1
    e=$(date +%s%N)
    printf ' %d' $(((e - s) / 1000000))
done
echo ' ms'
INNER
chmod +x "$work/window.sh"
for exe in "$@"; do
    echo "== $exe"
    "$exe" --headless --data-dir "$work/h" --world 1 --level 1 --run-for 0.1 >/dev/null 2>&1
    printf 'headless start:'
    perf stat -r 10 "$exe" --headless --data-dir "$work/h" --world 1 --level 1 --run-for 0.1 2>&1 >/dev/null |
        awk '/task-clock/ {printf " %s ms CPU", $1} /elapsed/ {printf ", %.1f ms wall\n", $1 * 1000}'
    printf 'screenshot run:'
    perf stat -r 10 "$exe" --headless --data-dir "$work/h" --world 3 --level 31 --run-for 5 --screenshot "$work/s.png" \
        2>&1 >/dev/null | awk '/task-clock/ {printf " %s ms CPU", $1} /elapsed/ {printf ", %.1f ms wall\n", $1 * 1000}'
    printf 'window, exec to exit of one frame:'
    SDL_AUDIODRIVER= xvfb-run -a -s "-screen 0 1920x1080x24" "$work/window.sh" "$exe" "$work"
done
