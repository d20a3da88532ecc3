#pragma once
#include <string>

namespace mirello {

// "Mirello 1.0.0" and one line per library the game runs on, built-against and running versions
// where they can differ.
std::string VersionText();

}  // namespace mirello
