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
put base/StoredKeys.hpp '#pragma once' '#include <string_view>'
put localisation/Localisation.hpp '#pragma once' '#include "platform/core/Json.hpp"'
put localisation/Localisation.cpp '#include "localisation/Localisation.hpp"' '#include "base/StoredKeys.hpp"'
put game/map/Map.hpp '#pragma once' '#include <vector>' '#include "platform/core/Json.hpp"'
put game/map/Map.cpp '#include "game/map/Map.hpp"' '  #  include <cstdint>' '// #include <SDL.h> in a comment is not an include'
put game/state/Start.cpp '#include "game/map/Map.hpp"' '#include "localisation/Localisation.hpp"' '#include "base/StoredKeys.hpp"'
put audio/Music.cpp '#include "game/map/Map.hpp"' '#include "base/StoredKeys.hpp"'
put audio/Music.hpp '#pragma once'
put services/ads/Ads.hpp '#pragma once' '#include "base/StoredKeys.hpp"'
put services/ads/Ads.cpp '#include "services/ads/Ads.hpp"' '#include "localisation/Localisation.hpp"' '#include "game/map/Map.hpp"'
put ui/menus/Pause.cpp '#include "game/map/Map.hpp"' '#include "ui/menus/Pause.hpp"' '#include "services/ads/Ads.hpp"' '#include "audio/Music.hpp"'
put ui/menus/Pause.hpp '#pragma once'
put screentext/Label.hpp '#pragma once' '#include "localisation/Localisation.hpp"'
put screentext/Label.cpp '#include "screentext/Label.hpp"' '#include "game/map/Map.hpp"'
put scenes/Scenes.hpp '#pragma once' '#include "game/map/Map.hpp"'
put scenes/Scenes.cpp '#include "scenes/Scenes.hpp"' '#include "ui/menus/Pause.hpp"' '#include "screentext/Label.hpp"'
put app/App.hpp '#pragma once'
put app/App.cpp '#include "app/App.hpp"' '#include "scenes/Scenes.hpp"' '#include "platform/core/Json.hpp"'
layers=base,localisation,game,audio+services,ui+screentext

failures=0
if ! out=$("$check" "$src" "$layers"); then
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
    "platform/ui/Stray.hpp|#include \"ui/menus/Pause.hpp\"|platform code includes ui header"
    "platform/core/Stray.cpp|#include \"scenes/Scenes.hpp\"|platform code includes scenes header"
    "platform/storage/Stray.hpp|#include <sqlite3.h>|platform header includes library header <sqlite3.h>"
    "platform/render/Stray.hpp|#include <SDL.h>|platform header includes library header <SDL.h>"
    "platform/core/Other.hpp|#include <nlohmann/json.hpp>|platform header includes library header <nlohmann/json.hpp>"
    "game/map/Stray.cpp|#include \"scenes/Scenes.hpp\"|game code includes scenes header"
    "ui/menus/Stray.cpp|#include \"app/App.hpp\"|ui code includes app header"
    "platform/core/Stray.hpp|#include \"base/StoredKeys.hpp\"|platform code includes base header"
    "base/Stray.hpp|#include \"localisation/Localisation.hpp\"|base code includes localisation header"
    "base/Stray.hpp|#include \"game/map/Map.hpp\"|base code includes game header"
    "localisation/Stray.cpp|#include \"game/map/Map.hpp\"|localisation code includes game header"
    "localisation/Stray.cpp|#include \"screentext/Label.hpp\"|localisation code includes screentext header"
    "game/state/Stray.hpp|#include \"ui/menus/Pause.hpp\"|src/game/state/Stray.hpp:1: game code includes ui header \"ui/menus/Pause.hpp\" (ui is a layer above game)"
    "game/state/Stray.cpp|#include \"audio/Music.hpp\"|game code includes audio header"
    "game/map/Stray.cpp|#include \"services/ads/Ads.hpp\"|game code includes services header"
    "game/map/Stray.cpp|#include \"screentext/Label.hpp\"|game code includes screentext header"
    "audio/Stray.cpp|#include \"services/ads/Ads.hpp\"|audio code includes services header \"services/ads/Ads.hpp\" (audio and services share a layer"
    "services/ads/Stray.cpp|#include \"audio/Music.hpp\"|services code includes audio header"
    "services/ads/Stray.cpp|#include \"ui/menus/Pause.hpp\"|services code includes ui header"
    "ui/menus/Stray.cpp|#include \"screentext/Label.hpp\"|ui code includes screentext header"
    "screentext/Stray.cpp|#include \"ui/menus/Pause.hpp\"|screentext code includes ui header"
    "screentext/Stray.cpp|#include \"scenes/Scenes.hpp\"|screentext code includes scenes header"
    "scenes/Stray.cpp|#include \"app/App.hpp\"|scenes code includes app header"
    "bonuses/Bonus.cpp|#include <vector>|src/bonuses: no library builds this folder"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file line expect <<<"$c"
    put "$file" "$line"
    if out=$("$check" "$src" "$layers"); then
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
