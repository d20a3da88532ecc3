#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Random.hpp"

namespace mirello {

struct APIExtention {
    // An empty text becomes no text; otherwise the text without any carriage return.
    static std::optional<std::string> CorrectString(std::string_view text);

    // Each position from the last down to 1 swaps with one drawn from 0 to the position before
    // it, never itself, on the shared generator: every entry leaves its place (a list of two
    // always swaps).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int p = static_cast<int>(list.size()) - 1; p >= 1; --p) {
            const int other = Random::Range(0, p - 1);
            using std::swap;
            swap(list[p], list[other]);
        }
    }
};

}  // namespace mirello
