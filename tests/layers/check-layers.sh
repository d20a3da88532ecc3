#!/usr/bin/env bash
# Checks that the includes keep to the layers of the build (the library list in CMakeLists.txt).
# Usage: check-layers.sh <src folder> <game layers, bottom up, comma-separated>
#   A game layer is a folder under src/, or several joined by "+" that share it:
#   check-layers.sh src base,localisation,game,audio+services,ui+screentext
#
# - Above the platform (the game folders, src/scenes, src/app) a file includes only standard
#   headers (<vector>, <cstdint>: no dot, no slash) and project headers that exist under src/.
#   Every library is reached through what src/platform exposes; the app is no exception, its
#   state dump takes JSON from platform/core/Json.hpp like the game does.
# - Project headers come from the file's own folder or a layer below it:
#   platform < the game layers in their order < scenes < app. Folders of one layer do not see each
#   other, so no two folders include each other in a circle.
# - src/platform includes only its own project headers. Its .cpp files may include any library;
#   its headers are what the game sees, so they include only standard headers, except
#   platform/core/Json.hpp, which is the platform's JSON type, and platform/core/Coroutine.hpp,
#   which takes the experimental coroutine header where the standard one is missing.
# - Every folder under src/ belongs to a layer; one that does not would silently not be built.
set -uo pipefail

src=${1:?source folder}
IFS=, read -r -a game_layers <<<"${2:?game layers}"
declare -A layer_by_folder=([platform]=0)
for i in "${!game_layers[@]}"; do
    IFS=+ read -r -a peers <<<"${game_layers[i]}"
    for folder in "${peers[@]}"; do layer_by_folder[$folder]=$((i + 1)); done
done
layer_by_folder[scenes]=$((${#game_layers[@]} + 1))
layer_by_folder[app]=$((${#game_layers[@]} + 2))

layer_of() { [[ -n $1 ]] && echo "${layer_by_folder[$1]:--1}" || echo -1; }

problems=()
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    [[ $(layer_of "$folder") == -1 ]] &&
        problems+=("src/$folder: no library builds this folder; add it to MIRELLO_GAME_LAYERS in CMakeLists.txt")
done

std_re='^[a-z_0-9]+$'
angle_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>'
quote_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r -d '' path; do
    file=${path#"$src"/}
    from=${file%%/*}
    layer=$(layer_of "$from")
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
            to=${name%%/*}
            target=$(layer_of "$to")
            if [[ $name != */* || ! -f $src/$name || $target == -1 ]]; then
                problems+=("$where: \"$name\" is not a project header under src/ (a library header, or a path not from src/)")
            elif ((target > layer)); then
                problems+=("$where: $from code includes $to header \"$name\" ($to is a layer above $from)")
            elif ((target == layer)) && [[ $to != "$from" ]]; then
                problems+=("$where: $from code includes $to header \"$name\" ($from and $to share a layer and see only the ones below)")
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
