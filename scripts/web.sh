#!/usr/bin/env bash
# The game as a web page, built with Debian's emscripten from Debian's own source packages.
#   scripts/web.sh deps    the toolchain, Chromium and the libraries (SDL2 and its image, font and
#                          mixer libraries, zlib, libpng, FreeType, SQLite, pugixml), built once
#                          into the cache folder and reused
#   scripts/web.sh build   the page: build-web/page/ (index.html, the wasm, the packed data)
#   scripts/web.sh serve   a local static server of the page (PORT, default 8765)
#   scripts/web.sh test    the page in headless Chromium, step by step (tests/web/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${MIRELLO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirello-web}
src=$cache/src
prefix=$cache/prefix
work=$cache/build
jobs=${JOBS:-4}
page_build=${WEB_BUILD_DIR:-$root/build-web}
native_build=${NATIVE_BUILD_DIR:-$root/build-web-native}
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

packages=(emscripten binaryen node-acorn dpkg-dev tcl chromium python3-websocket python3 cmake pkg-config
  nlohmann-json3-dev fonts-dejavu-core fonts-wqy-microhei)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "run as root: $*" >&2
    exit 1
  fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # The sources come from the suites the binaries come from.
  local list=/etc/apt/sources.list.d/debian-src.sources
  local fresh=0
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    local main=/etc/apt/sources.list.d/debian.sources
    [ -f "$main" ] || { echo "no $main to take the suites from; add a deb-src entry by hand" >&2; exit 1; }
    sed 's/^Types: deb$/Types: deb-src/' "$main" | as_root tee "$list" >/dev/null
    fresh=1
  fi
  if [ ${#missing[@]} -gt 0 ] || [ $fresh -eq 1 ]; then
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive as_root apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
      --no-install-recommends "${missing[@]}"
  fi
}

# Unpacks a Debian source package (with Debian's patches) once; prints its folder.
fetch_source() {
  local name=$1
  mkdir -p "$src"
  local dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$name" >/dev/null 2>&1) || {
      echo "the source package $name cannot be had" >&2
      exit 1
    }
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -1)
  fi
  echo "$dir"
}

# emcmake configure, build and install one CMake library into the prefix, once.
cmake_lib() {
  local name=$1 pattern=$2
  shift 2
  [ -f "$prefix/.done-$name" ] && return 0
  local dir
  dir=$(fetch_source "$name" "$pattern")
  echo "building $name"
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.log" 2>&1 || {
    tail -30 "$work/$name.log"
    exit 1
  }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || {
    tail -30 "$work/$name.log"
    exit 1
  }
  cmake --install "$work/$name" >>"$work/$name.log" 2>&1
  touch "$prefix/.done-$name"
}

# SQLite's tree makes its single-file amalgamation with a native build, then emcc compiles that.
sqlite_lib() {
  [ -f "$prefix/.done-sqlite3" ] && return 0
  local dir
  dir=$(fetch_source sqlite3 'sqlite3-*')
  echo "building sqlite3"
  rm -rf "$work/sqlite3" && mkdir -p "$work/sqlite3" "$prefix/lib" "$prefix/include"
  (cd "$work/sqlite3" && "$dir/configure" --disable-tcl >"$work/sqlite3.log" 2>&1 &&
    make sqlite3.c >>"$work/sqlite3.log" 2>&1) || {
    tail -30 "$work/sqlite3.log"
    exit 1
  }
  # No threads in the page; the store is the one user and the page has one thread.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/sqlite3/sqlite3.c" \
    -o "$work/sqlite3/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
  cp "$work/sqlite3/sqlite3.h" "$work/sqlite3/sqlite3ext.h" "$prefix/include/"
  touch "$prefix/.done-sqlite3"
}

# Debian's zlib source has no Windows folder, which its CMake list names; its own configure serves.
zlib_lib() {
  [ -f "$prefix/.done-zlib" ] && return 0
  local dir
  dir=$(fetch_source zlib 'zlib-*')
  echo "building zlib"
  rm -rf "$work/zlib" && cp -r "$dir" "$work/zlib"
  (cd "$work/zlib" && emconfigure ./configure --static --prefix="$prefix" >"$work/zlib.log" 2>&1 &&
    emmake make -j "$jobs" libz.a >>"$work/zlib.log" 2>&1 && emmake make install >>"$work/zlib.log" 2>&1) || {
    tail -30 "$work/zlib.log"
    exit 1
  }
  touch "$prefix/.done-zlib"
}

deps() {
  install_packages
  mkdir -p "$work" "$prefix"
  zlib_lib
  cmake_lib libpng1.6 'libpng1.6-*' -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DM_LIBRARY=
  cmake_lib freetype 'freetype-*' -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  cmake_lib libsdl2 'libsdl2-2*' -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  cmake_lib libsdl2-image 'libsdl2-image-*' -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DZLIB_ROOT="$prefix"
  cmake_lib libsdl2-ttf 'libsdl2-ttf-*' -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DZLIB_ROOT="$prefix"
  # The game's sounds are WAV; every other codec stays out.
  cmake_lib libsdl2-mixer 'libsdl2-mixer-*' -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON
  cmake_lib pugixml 'pugixml-*' -DPUGIXML_BUILD_TESTS=OFF
  sqlite_lib
  # JSON for Modern C++ is headers only: Debian's own, as the desktop build uses.
  mkdir -p "$prefix/include"
  cp -r /usr/include/nlohmann "$prefix/include/"
  echo "libraries in $prefix"
}

# The page. Its generated assets (levels, atlases, sounds) come from a desktop build's tools.
build() {
  [ -f "$prefix/.done-sqlite3" ] || deps
  export CCACHE_DIR=${CCACHE_DIR:-$cache/ccache}
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # A desktop build folder of its own, or one given that is already set up (CI's): only its tools run.
  if [ ! -f "$native_build/CMakeCache.txt" ]; then
    # The asset tools are desktop programs: what the game's own build needs, on a fresh machine too.
    "$root/scripts/install-deps.sh" --runtime
    cmake -S . -B "$native_build" -DMIRELLO_TESTS=OFF -DMIRELLO_BENCH=OFF "${launcher[@]}" >/dev/null
  fi
  cmake --build "$native_build" -j "$jobs" --target assets
  emcmake cmake -S . -B "$page_build" -DCMAKE_BUILD_TYPE=Release -DMIRELLO_TESTS=OFF -DMIRELLO_BENCH=OFF \
    -DMIRELLO_WEB_PREFIX="$prefix" -DMIRELLO_WEB_NATIVE_ASSETS="$native_build/assets" "${launcher[@]}" >/dev/null
  cmake --build "$page_build" -j "$jobs" --target mirello webclient-test
  echo "the page is in $page_build/page"
}

# Debian's own Python has the websocket module the browser test speaks DevTools with.
python=/usr/bin/python3

serve() {
  [ -f "$page_build/page/index.html" ] || build
  exec "$python" tests/web/serve.py "$page_build/page" "${PORT:-8765}"
}

# The browser test; its screenshots and the measured goals go to build-web/browser-test/.
test_page() {
  build
  "$python" tests/web/webclient-test.py "$page_build/page-tests"
  "$python" tests/web/browser-test.py "$page_build/page" "$page_build/browser-test"
}

case "${1:-}" in
  deps) deps ;;
  build) build ;;
  serve) serve ;;
  test) test_page ;;
  *)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
