/*
 * Looks up a world's three cartridge names by exact string comparison, so "01" gets none, just as
 * an unset world does.
 */
#include "ui/worlds/WorldLabels.hpp"

namespace mirello {

std::optional<std::array<std::string, 3>> WorldLabels(const std::optional<std::string>& currWorld) {
    if (!currWorld) return std::nullopt;
    const std::string& w = *currWorld;
    if (w == "1") return std::array<std::string, 3>{"BONUS 2", "CLASSIC", "BONUS 3"};
    // Worlds "1" and "2" share the same three names; only the order differs, which puts "CLASSIC"
    // on the left here.
    if (w == "2") return std::array<std::string, 3>{"CLASSIC", "BONUS 2", "BONUS 3"};
    if (w == "3") return std::array<std::string, 3>{"BONUS 2", "BONUS 3", "BONUS 4"};
    if (w == "4") return std::array<std::string, 3>{"BONUS 3", "BONUS 4", "BONUS 5"};
    if (w == "5") return std::array<std::string, 3>{"BONUS 3", "BONUS 5", "BONUS 4"};
    return std::nullopt;
}

}  // namespace mirello
