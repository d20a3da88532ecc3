/*
 * Keeps two name-keyed tables of callbacks that return JSON and runs them only when a dump is
 * asked for, so nothing is computed at registration.
 */
#include "platform/core/Diagnostics.hpp"

#include <map>

namespace mirello {
namespace {
// Built on first call, so registering during static initialisation works too.
std::map<std::string, Diagnostics::Provider>& States() {
    static std::map<std::string, Diagnostics::Provider> m;
    return m;
}
std::map<std::string, Diagnostics::Provider>& Sections() {
    static std::map<std::string, Diagnostics::Provider> m;
    return m;
}
}  // namespace

// Registering a name again replaces its earlier provider.
void Diagnostics::RegisterState(const std::string& record, Provider provider) {
    States()[record] = std::move(provider);
}

void Diagnostics::RegisterSection(const std::string& section, Provider provider) {
    Sections()[section] = std::move(provider);
}

Json Diagnostics::State() {
    Json out = Json::object();
    for (auto& [name, provider] : States()) out[name] = provider();
    return out;
}

Json Diagnostics::Section(const std::string& section) {
    auto it = Sections().find(section);
    return it == Sections().end() ? Json() : it->second();
}

}  // namespace mirello
