#!/usr/bin/env bash
# The layer check against a small fixture tree: the clean tree passes, and each case adds one
# stray include (or folder) that the check must name.
set -uo pipefail

check=$(dirname "$0")/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src

put() {  # put <file under src> <line>...
    mkdir -p "$(dirname "$src/$1")"
    printf '%s\n' "${@:2}" >"$src/$1"
}

put platform/core/Json.hpp '#pragma once' '#include <nlohmann/json.hpp>'
put platform/core/Log.hpp '#pragma once' '#include <string>'
put platform/render/Renderer.cpp '#include "platform/core/Log.hpp"' '#include <SDL.h>' '#include <SDL_ttf.h>'
put platform/storage/Store.cpp '#include <sqlite3.h>' '#include "platform/core/Json.hpp"'
put game/map/Map.hpp '#pragma once' '#include <vector>' '#include "platform/core/Json.hpp"'
put game/map/Map.cpp '#include "game/map/Map.hpp"' '  #  include <cstdint>' '// #include <SDL.h> in a comment is not an include'
put ui/menus/Pause.cpp '#include "game/map/Map.hpp"' '#include "ui/menus/Pause.hpp"'
put ui/menus/Pause.hpp '#pragma once'
put scenes/Scenes.hpp '#pragma once' '#include "game/map/Map.hpp"'
put scenes/Scenes.cpp '#include "scenes/Scenes.hpp"' '#include "ui/menus/Pause.hpp"'
put app/App.hpp '#pragma once'
put app/App.cpp '#include "app/App.hpp"' '#include "scenes/Scenes.hpp"' '#include "platform/core/Json.hpp"'
folders=game,ui

failures=0
if ! out=$("$check" "$src" "$folders"); then
    echo "FAIL: the clean fixture tree was refused:"
    echo "$out"
    failures=1
fi

# file | include line | what the report must say
cases=(
    "game/map/Stray.cpp|#include <SDL.h>|src/game/map/Stray.cpp:1: library header <SDL.h> outside src/platform"
    "game/map/Stray.hpp|   #   include <SDL2/SDL.h>|library header <SDL2/SDL.h> outside"
    "ui/menus/Stray.cpp|#include \"sqlite3.h\"|\"sqlite3.h\" is not a project header"
    "ui/menus/Stray.cpp|#include <curl/curl.h>|library header <curl/curl.h> outside"
    "scenes/Stray.cpp|#include <pugixml.hpp>|library header <pugixml.hpp> outside"
    "app/Stray.cpp|#include <nlohmann/json.hpp>|library header <nlohmann/json.hpp> outside"
    "game/Stray.cpp|#include \"../platform/core/Log.hpp\"|is not a project header"
    "game/Stray.cpp|#include \"game/map/Missing.hpp\"|\"game/map/Missing.hpp\" is not a project header"
    "game/Stray.cpp|#include HEADER_BY_MACRO|an include the layer check cannot read"
    "platform/render/Stray.cpp|#include \"game/map/Map.hpp\"|platform code includes game header \"game/map/Map.hpp\""
    "platform/ui/Stray.hpp|#include \"ui/menus/Pause.hpp\"|platform code includes game header"
    "platform/core/Stray.cpp|#include \"scenes/Scenes.hpp\"|platform code includes scenes header"
    "platform/storage/Stray.hpp|#include <sqlite3.h>|platform header includes library header <sqlite3.h>"
    "platform/render/Stray.hpp|#include <SDL.h>|platform header includes library header <SDL.h>"
    "platform/core/Other.hpp|#include <nlohmann/json.hpp>|platform header includes library header <nlohmann/json.hpp>"
    "game/map/Stray.cpp|#include \"scenes/Scenes.hpp\"|game code includes scenes header"
    "ui/menus/Stray.cpp|#include \"app/App.hpp\"|game code includes app header"
    "scenes/Stray.cpp|#include \"app/App.hpp\"|scenes code includes app header"
    "bonuses/Bonus.cpp|#include <vector>|src/bonuses: no library builds this folder"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file line expect <<<"$c"
    put "$file" "$line"
    if out=$("$check" "$src" "$folders"); then
        echo "FAIL: $file with '$line' passed the check"
        failures=$((failures + 1))
    elif ! grep -qF -- "$expect" <<<"$out"; then
        echo "FAIL: $file with '$line': the report does not say '$expect':"
        echo "$out"
        failures=$((failures + 1))
    fi
    rm -f "$src/$file"
    rmdir -p "$(dirname "$src/$file")" 2>/dev/null
done

((failures)) && exit 1
echo "${#cases[@]} faults caught, the clean tree passes"
