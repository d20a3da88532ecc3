#!/usr/bin/env bash
# The game as a packager ships it: installed into a prefix that is then moved, or unpacked from its
# .deb into a throw-away root, it runs from another folder on its own data, with its desktop files.
# usage: installed-game.sh prefix|deb <build folder>
set -euo pipefail
mode=$1 build=$(cd "$2" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = prefix ]; then
  cmake --install "$build" --prefix "$tmp/first" >/dev/null
  mv "$tmp/first" "$tmp/moved"
  root=$tmp/moved
elif [ "$mode" = deb ]; then
  (cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
  deb=$(ls "$tmp"/package/mirello_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for needed in libsdl2 libsdl2-mixer libsdl2-image libsdl2-ttf libsqlite3 libcurl fonts-dejavu-core fonts-wqy-microhei; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
  done
  for tooling in gtest gmock benchmark -dev clang; do
    ! grep -q -- "$tooling" <<<"$depends" || fail "the package depends on test or build tooling ($tooling)"
  done
  dpkg -x "$deb" "$tmp/root"
  root=$tmp/root/usr
else
  fail "unknown mode $mode"
fi

# From another working folder, on nothing but the installed files.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
env -u MIRELLO_ASSETS XDG_STATE_HOME="$tmp/state" "$root/bin/mirello" --headless --seed 3 --menu --run-for 2 \
  --data-dir "$tmp/data" --dump-state "$tmp/dump.json" --screenshot "$tmp/shot.png" 2>"$tmp/err.txt" \
  || { cat "$tmp/err.txt" >&2; fail "the installed game did not run"; }
grep -Eq '"screen": *"worldChoice"' "$tmp/dump.json" || fail "the installed game is not on the world choice"
grep -Eq '"LanguageLoaded": *true' "$tmp/dump.json" || fail "the installed game read no language table"
! grep -Eq '"entries": *0,' "$tmp/dump.json" || fail "the installed game's language table is empty"
[ "$(head -c 8 "$tmp/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no screenshot"
! grep -qi 'error' "$tmp/err.txt" || { cat "$tmp/err.txt" >&2; fail "the installed game logged errors"; }
[ -z "${MIRELLO_INSTALL_SHOT:-}" ] || cp "$tmp/shot.png" "$MIRELLO_INSTALL_SHOT"

# The desktop's view of it: the entry, its icons at every size and scalable, the AppStream file.
id=com.halvenworks.zolvar
share=$root/share
[ -f "$share/applications/$id.desktop" ] || fail "no desktop entry"
grep -q '^StartupWMClass=mirello$' "$share/applications/$id.desktop" || fail "the entry names another window class"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$share/applications/$id.desktop"; fi
for size in 16 24 32 48 64 128 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no $size px icon"
  width=$((16#$(od -An -tx1 -j16 -N4 "$icon" | tr -d ' \n')))
  [ "$width" = "$size" ] || fail "the $size px icon is $width px wide"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "the AppStream file does not validate"

# Without its data, the game says where it looked and refuses to start.
mkdir -p "$tmp/bare/bin"
cp "$root/bin/mirello" "$tmp/bare/bin/"
set +e
"$tmp/bare/bin/mirello" --headless --run-for 1 --data-dir "$tmp/data2" 2>"$tmp/bare-err.txt"
status=$?
set -e
[ "$status" = 1 ] || fail "a game without its data exited with $status"
grep -q "$tmp/bare/share/mirello" "$tmp/bare-err.txt" || { cat "$tmp/bare-err.txt" >&2; fail "the error names no folder searched"; }
echo "ok: $mode"
