#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and tests, and runs every test.
# Extra arguments go to cmake's configure step (e.g. -DMIRELLO_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -DMIRELLO_WERROR="${MIRELLO_WERROR:-OFF}" -DMIRELLO_TESTS=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j "$jobs"
