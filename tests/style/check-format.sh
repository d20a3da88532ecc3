#!/usr/bin/env bash
# Every C++ file of the tree is in the house format (the root's .clang-format): clang-format names
# each line that is not, and the check fails.
#   check-format.sh [ROOT]     ROOT defaults to this repository
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
folders=()
for f in src tests bench fuzz tools; do [ -d "$f" ] && folders+=("$f"); done
mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: no C++ files under $root" >&2
    exit 2
fi
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 2 clang-format --dry-run -Werror --ferror-limit=3; then
    echo "check-format: the files named above are not in the house format; clang-format -i FILE mends one" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files in the house format"
