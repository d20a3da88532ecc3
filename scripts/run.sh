#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game. Only the
# game's build and runtime packages are needed: the tests are left out of this build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --runtime
build_dir=${BUILD_DIR:-build-game}
cmake -S . -B "$build_dir" -DMIRELLO_TESTS=OFF -DMIRELLO_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target mirello
exec "./$build_dir/mirello" "$@"
