#!/usr/bin/env bash
# Checks that the includes keep to the layers of the build (the library list in CMakeLists.txt).
# Usage: check-layers.sh <src folder> <game folders, comma-separated>
#
# - Above the platform (the game folders, src/scenes, src/app) a file includes only standard
#   headers (<vector>, <cstdint>: no dot, no slash) and project headers that exist under src/.
#   Every library is reached through what src/platform exposes; the app is no exception, its
#   state dump takes JSON from platform/core/Json.hpp like the game does.
# - Project headers come from the file's own layer or one below it:
#   platform < game folders < scenes < app.
# - src/platform includes only its own project headers. Its .cpp files may include any library;
#   its headers are what the game sees, so they include only standard headers, except
#   platform/core/Json.hpp, which is the platform's JSON type, and platform/core/Coroutine.hpp,
#   which takes the experimental coroutine header where the standard one is missing.
# - Every folder under src/ belongs to a layer; one that does not would silently not be built.
set -uo pipefail

src=${1:?source folder}
IFS=, read -r -a game_folders <<<"${2:?game folders}"
names=(platform game scenes app)

layer_of() {
    case $1 in
    platform) echo 0 ;;
    scenes) echo 2 ;;
    app) echo 3 ;;
    *)
        for g in "${game_folders[@]}"; do [[ $1 == "$g" ]] && { echo 1; return; }; done
        echo -1
        ;;
    esac
}

problems=()
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    [[ $(layer_of "$folder") == -1 ]] &&
        problems+=("src/$folder: no library builds this folder; add it to MIRELLO_GAME_FOLDERS in CMakeLists.txt")
done

std_re='^[a-z_0-9]+$'
angle_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>'
quote_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r -d '' path; do
    file=${path#"$src"/}
    layer=$(layer_of "${file%%/*}")
    [[ $layer == -1 ]] && continue
    header=0
    [[ $file =~ \.(hpp|h|inl|ipp)$ ]] && header=1
    while IFS=: read -r number line; do
        where="src/$file:$number"
        if [[ $line =~ $angle_re ]]; then
            name=${BASH_REMATCH[1]}
            [[ $name =~ $std_re ]] && continue
            if ((layer > 0)); then
                problems+=("$where: library header <$name> outside src/platform; reach it through a platform header")
            elif ((header)) && ! [[ $file == platform/core/Json.hpp && $name == nlohmann/json.hpp ]] &&
                ! [[ $file == platform/core/Coroutine.hpp && $name == experimental/coroutine ]]; then
                problems+=("$where: platform header includes library header <$name>; move it into the .cpp (JSON comes from platform/core/Json.hpp)")
            fi
        elif [[ $line =~ $quote_re ]]; then
            name=${BASH_REMATCH[1]}
            target=$(layer_of "${name%%/*}")
            if [[ $name != */* || ! -f $src/$name || $target == -1 ]]; then
                problems+=("$where: \"$name\" is not a project header under src/ (a library header, or a path not from src/)")
            elif ((target > layer)); then
                problems+=("$where: ${names[layer]} code includes ${names[target]} header \"$name\"")
            fi
        else
            problems+=("$where: an include the layer check cannot read: $line")
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$path")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.hpp' -o -name '*.h' -o -name '*.inl' -o -name '*.ipp' \) -print0 | sort -z)

if ((${#problems[@]})); then
    printf '%s\n' "${problems[@]}"
    echo "${#problems[@]} include(s) break the layers"
    exit 1
fi
echo "includes keep to the layers"
