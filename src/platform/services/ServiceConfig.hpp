#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Json.hpp"

namespace mirello {

// The settings shipped with the game for its services (resource "services/services.json": hosts,
// identifiers, the local ad network), and the data folder the services keep their files in.
class ServiceConfig {
public:
    static constexpr const char* kResource = "services/services.json";

    // The shipped settings, read once; an empty object (and an error line) when the file is
    // missing or is not a JSON object.
    static const Json& Shipped();
    // Replaces the shipped settings (tests, or a run that reads another file).
    static void SetShipped(Json settings);
    // A text member at a path of names such as "remoteConfig/address"; `fallback` when absent or
    // not a text.
    static std::string Text(std::string_view path, std::string fallback = "");
    // The member at a path; null when absent.
    static Json At(std::string_view path);
    // The game's own package id ("packageId"), the one every service names the game by: store and
    // rate links, the usage report, cross-promotion. Empty when the settings lack it.
    static std::string PackageId();

    // Where the services write (remote configuration, analytics). Empty until set: the services
    // then keep everything in memory.
    static void SetDataFolder(std::filesystem::path folder);
    static std::filesystem::path DataFolder();

    // The shipped settings read again at their next use, and no data folder (ProcessState's reset).
    static void ResetForTests();
};

}  // namespace mirello
