#pragma once
#include <array>
#include <optional>
#include <string>

namespace mirello {

// The three cartridge names shown for a world, left to right; the world's own cartridge is always
// the middle one. None for anything but "1" to "5": the labels then keep what they show.
std::optional<std::array<std::string, 3>> WorldLabels(const std::optional<std::string>& currWorld);

}  // namespace mirello
