#pragma once
#include <functional>
#include <string>

#include "platform/core/Json.hpp"

namespace mirello {

// Sections of the state dump that game code contributes (its static records, the level grid).
class Diagnostics {
public:
    using Provider = std::function<Json()>;
    // `state` holds one member per record; `grid` is one provider for the level grids.
    static void RegisterState(const std::string& record, Provider provider);
    static void RegisterSection(const std::string& section, Provider provider);
    static Json State();
    static Json Section(const std::string& section);  // null when nobody provides it
};

}  // namespace mirello
