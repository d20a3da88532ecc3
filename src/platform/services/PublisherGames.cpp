/*
 * Parses the shipped JSON list on the first call to All and hands every later call the same
 * vector. A list that cannot be used gives an empty vector for the rest of the run.
 */
#include "platform/services/PublisherGames.hpp"

#include <cstdlib>

#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {

const std::vector<PublisherGame>& PublisherGames::All() {
    static const std::vector<PublisherGame> games = [] {
        std::vector<PublisherGame> out;
        std::optional<std::string> text = Assets().LoadText(kResource);
        // With false as the last argument, bad JSON gives a discarded value instead of an
        // exception, and the is_object test catches it.
        Json list = text ? Json::parse(*text, nullptr, false) : Json();
        if (!list.is_object() || !list.contains("games") || !list["games"].is_array()) {
            Log::Error(std::string("no publisher games: ") + kResource + " is missing or damaged");
            return out;
        }
        for (const Json& g : list["games"]) {
            // Missing fields and fields of another type become empty text.
            auto text = [&](const char* key) {
                return g.is_object() && g.contains(key) && g[key].is_string() ? g[key].get<std::string>() : "";
            };
            PublisherGame game{text("name"), text("package"), text("tagline"), text("icon")};
            const std::string colour = text("background");
            // Only six hex digits count: "ff8000" gives 0xff8000. Otherwise the default background
            // stays.
            if (colour.size() == 6 && colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                game.background = static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16));
            if (game.name.empty() || game.package.empty()) {
                Log::Warning("a publisher game without a name or package is left out");
                continue;
            }
            out.push_back(std::move(game));
        }
        return out;
    }();
    return games;
}

}  // namespace mirello
