/*
 * Holds one process-wide settings tree, loaded from the game's assets on first use, with the
 * services' data folder beside it. Readers walk the tree by a slash-separated path and get a copy
 * of what stands there. One mutex covers loading, replacing and resetting.
 */
#include "platform/services/ServiceConfig.hpp"

#include <mutex>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {
namespace {
struct ConfigState {
    std::mutex mutex;
    std::optional<Json> shipped;
    std::filesystem::path dataFolder;
};
ConfigState& S() {
    static ConfigState* state = new ConfigState;  // read by workers until the very end
    return *state;
}

Json ReadShipped() {
    std::optional<std::string> text = Assets().LoadText(ServiceConfig::kResource);
    if (!text) {
        Log::Error(std::string("no service settings: ") + ServiceConfig::kResource + " is missing");
        return Json::object();
    }
    // With exceptions turned off, broken text parses to a discarded value, which is not an object
    // either, so both cases end in the same branch.
    Json parsed = Json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        Log::Error(std::string("service settings ") + ServiceConfig::kResource + " are not a JSON object");
        return Json::object();
    }
    return parsed;
}
}  // namespace

const Json& ServiceConfig::Shipped() {
    std::lock_guard lock(S().mutex);
    // A failed read stores an empty object too, so its error is logged once and the resource is
    // not tried again at each lookup.
    if (!S().shipped) S().shipped = ReadShipped();
    return *S().shipped;
}

void ServiceConfig::SetShipped(Json settings) {
    std::lock_guard lock(S().mutex);
    S().shipped = settings.is_object() ? std::move(settings) : Json::object();
}

Json ServiceConfig::At(std::string_view path) {
    const Json* at = &Shipped();
    // For "remoteConfig/address" the first pass steps into "remoteConfig" and the second into
    // "address"; an empty path returns the whole tree.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        if (!at->is_object() || !at->contains(name)) return nullptr;
        at = &(*at)[name];
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return *at;
}

std::string ServiceConfig::Text(std::string_view path, std::string fallback) {
    Json value = At(path);
    // An absent member arrives as null, which is no string, so it takes the fallback like a wrong
    // type.
    return value.is_string() ? value.get<std::string>() : fallback;
}

std::string ServiceConfig::PackageId() { return Text("packageId"); }

void ServiceConfig::SetDataFolder(std::filesystem::path folder) {
    std::lock_guard lock(S().mutex);
    S().dataFolder = std::move(folder);
}

std::filesystem::path ServiceConfig::DataFolder() {
    std::lock_guard lock(S().mutex);
    return S().dataFolder;
}

void ServiceConfig::ResetForTests() {
    std::lock_guard lock(S().mutex);
    S().shipped.reset();
    S().dataFolder.clear();
}

}  // namespace mirello
