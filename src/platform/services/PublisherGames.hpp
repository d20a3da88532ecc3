#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mirello {

// The publisher's other games, from the shipped list "services/publisher-games.json": what the
// local ad network advertises and what a more-games catalogue can offer.
struct PublisherGame {
    std::string name;
    std::string package;
    std::string tagline;
    std::string icon;                // atlas sprite
    uint32_t background = 0x16181e;  // RRGGBB behind the icon
};

class PublisherGames {
public:
    static constexpr const char* kResource = "services/publisher-games.json";
    // Read once; entries without a name or package are left out (with a warning).
    static const std::vector<PublisherGame>& All();
};

}  // namespace mirello
