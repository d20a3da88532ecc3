#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "services/moregames/MoregameInfor.hpp"

namespace mirello::moregames {

// The catalogue's rules, apart from the component that runs them.

// The games of the catalogue, in order, whose package is not installed.
std::vector<MoregameInfor> NotInstalled(const std::vector<MoregameInfor>& games,
                                        const std::function<std::string(const std::string& link)>& package,
                                        const std::function<bool(const std::string& package)>& installed);

// The index of the first game with Feature set, else of the first with a full-screen picture.
std::optional<size_t> FeatureIndex(const std::vector<MoregameInfor>& games);

// Every position from the last down to 1 swaps with one chosen from 0 to p - 1: with two games or
// more, no game stays where it was.
template <class T>
void ShuffleNeverInPlace(std::vector<T>& items, RandomGenerator& random) {
    for (size_t p = items.size(); p-- > 1;) {
        const auto q = static_cast<size_t>(random.Range(0, static_cast<int32_t>(p) - 1));
        std::swap(items[p], items[q]);
    }
}

// The next game to hand out: when none is left, the oldest handed out comes back first; then one
// at a random place is moved from `canUse` to the end of `used`. None for an empty catalogue.
std::optional<MoregameInfor> HandOut(std::vector<MoregameInfor>& canUse, std::vector<MoregameInfor>& used,
                                     RandomGenerator& random);

}  // namespace mirello::moregames
