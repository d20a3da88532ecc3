#!/usr/bin/env bash
# The format and function-size checks against small fixture trees: a clean tree passes, and each
# fault added to it is caught and named.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# --- format ---------------------------------------------------------------------------------------
tree=$work/format
mkdir -p "$tree/src/game" "$tree/tests"
cp "$here/../../.clang-format" "$tree/"
printf '#include "game/Tank.hpp"\n\nint Tank::Lives() const { return lives_; }\n' >"$tree/src/game/Tank.cpp"
printf '#pragma once\n\nstruct Tank {\n    int Lives() const;\n    int lives_ = 3;\n};\n' >"$tree/src/game/Tank.hpp"
"$here/check-format.sh" "$tree" >/dev/null 2>&1 || fail "the clean format tree was refused"
# file | text | what the report must say
cases=(
    "src/game/Bad.cpp|int Sum(int a,int b){return a+b;}|src/game/Bad.cpp:1:"
    "tests/BadTest.cpp|#include <vector>\n  int x = 1;|tests/BadTest.cpp:1:"
    "src/game/Tabs.hpp|#pragma once\nstruct T {\n\tint a;\n};|src/game/Tabs.hpp:2:"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file text expect <<<"$c"
    printf "$text\n" >"$tree/$file"
    if out=$("$here/check-format.sh" "$tree" 2>&1); then
        fail "format: $file passed"
    elif [[ "$out" != *"$expect"* ]]; then
        fail "format: $file: the report does not say '$expect':"$'\n'"$out"
    fi
    rm "$tree/$file"
done

# --- function size --------------------------------------------------------------------------------
size=$here/function-size.py
# body <lines>: a body of that many lines, braces included in the count as clang-tidy counts them.
body() {
    echo "{"
    for ((k = 1; k < $1; ++k)) do echo "    step($k);"; done
    echo "}"
}
src=$work/size/src
mkdir -p "$src"
{
    echo 'namespace mirello {'
    echo 'void AtTheBound() '; body 80
    echo 'struct Holder {'
    echo '    int Inline() const '; body 80
    echo '};'
    # Braces and words that are not code, a member initialised with braces, a table and a lambda.
    echo 'Holder::Holder(int a) : a_{a}, b_(a) '; body 40
    echo 'const char* kText = "} { void Fake() {";'
    echo 'const char* kRaw = R"x(} void F() { )x";'
    echo '// void Commented() {'
    echo 'const Row kRows[] = {{1, 2}, {3, 4}};'
    echo 'auto kShort = [](int v) { return v; };'
    echo '}  // namespace mirello'
} >"$src/Clean.cpp"
if ! out=$(python3 "$size" "$src" 2>&1); then
    fail "the clean size tree was refused:"$'\n'"$out"
fi
# file | code | what the report must say
cases=(
    "Free.cpp|void Stage()|Free.cpp:2: Stage is 81 lines"
    "Member.cpp|int Game::Run(int argc, char** argv) const noexcept|Game::Run is 81 lines"
    "Ctor.cpp|Game::Game(int a) : a_{a}, b_(a)|Game::Game is 81 lines"
    "Inline.hpp|struct S {\n    void Update() override|Update is 81 lines"
    "Lambda.cpp|static auto kPump = [](int frames)|lambda is 81 lines"
    "Tail.cpp|auto Make() -> std::vector<int>|Make is 81 lines"
    "Nested.cpp|namespace a { namespace {\nvoid Deep()|Deep is 81 lines"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file code expect <<<"$c"
    { printf "$code\n"; body 81; [[ "$code" == *"{"* ]] && echo "};" ; [[ "$code" == namespace* ]] && echo "}"; } >"$src/$file"
    if out=$(python3 "$size" "$src" 2>&1); then
        fail "size: $file passed"
    elif [[ "$out" != *"$expect"* ]]; then
        fail "size: $file: the report does not say '$expect':"$'\n'"$out"
    fi
    rm "$src/$file"
done
# A file whose braces do not balance is not read as passing.
printf 'void Open() {\n' >"$src/Open.cpp"
python3 "$size" "$src" >/dev/null 2>&1
[ $? -eq 2 ] || fail "size: an unbalanced file did not stop the check"
rm "$src/Open.cpp"

[ "$failures" -eq 0 ] && echo "every case caught"
exit $((failures > 0))
