/*
 * Removes carriage returns; a text made up only of them becomes an empty string, not nullopt.
 */
#include "services/social/APIExtention.hpp"

#include <algorithm>

namespace mirello {

std::optional<std::string> APIExtention::CorrectString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string out(text);
    std::erase(out, '\r');
    return out;
}

}  // namespace mirello
