#pragma once
#include <filesystem>
#include <string>

#include "TestFiles.hpp"
#include "platform/core/Json.hpp"
#include "platform/services/ServiceConfig.hpp"

namespace mirello::testing {

// The service settings the game ships, read from the source tree: other fixtures put settings of
// their own in force, so a test about the shipped ones puts these back first.
inline Json ShippedServiceSettings() {
    return Json::parse(ReadBytes(std::filesystem::path(MIRELLO_SOURCE_DIR) / "assets" / ServiceConfig::kResource),
                       nullptr, false);
}

// The game's package id, the one setting every service names the game by.
inline std::string ShippedPackageId() {
    const Json shipped = ShippedServiceSettings();
    return shipped.is_object() ? shipped.value("packageId", "") : "";
}

}  // namespace mirello::testing
