/*
 * Filters the catalogue, picks the featured game and hands games out at random. HandOut keeps no
 * state of its own: the caller must pass the same two lists each time.
 */
#include "services/moregames/MoregameCatalogue.hpp"

namespace mirello::moregames {

std::vector<MoregameInfor> NotInstalled(const std::vector<MoregameInfor>& games,
                                        const std::function<std::string(const std::string& link)>& package,
                                        const std::function<bool(const std::string& package)>& installed) {
    std::vector<MoregameInfor> out;
    for (const MoregameInfor& g : games)
        if (!installed(package(g.GameLink))) out.push_back(g);
    return out;
}

std::optional<size_t> FeatureIndex(const std::vector<MoregameInfor>& games) {
    // Two passes, so Feature beats position: a picture at index 0 loses to a Feature game at index
    // 3.
    for (size_t i = 0; i < games.size(); ++i)
        if (games[i].Feature) return i;
    for (size_t i = 0; i < games.size(); ++i)
        if (!games[i].FullLink.empty()) return i;
    return std::nullopt;
}

std::optional<MoregameInfor> HandOut(std::vector<MoregameInfor>& canUse, std::vector<MoregameInfor>& used,
                                     RandomGenerator& random) {
    // With nothing left and A, B handed out, A returns as the only choice and the order becomes B,
    // A. From then on games repeat in the order they were handed out.
    if (canUse.empty() && !used.empty()) {
        canUse.push_back(std::move(used.front()));
        used.erase(used.begin());
    }
    if (canUse.empty()) return std::nullopt;
    const auto at = static_cast<size_t>(random.Range(0, static_cast<int32_t>(canUse.size()) - 1));
    MoregameInfor game = std::move(canUse[at]);
    canUse.erase(canUse.begin() + static_cast<std::ptrdiff_t>(at));
    used.push_back(game);
    return game;
}

}  // namespace mirello::moregames
