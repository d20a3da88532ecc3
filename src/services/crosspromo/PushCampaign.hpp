#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/StoredKeys.hpp"

namespace mirello::Crosspromo {

// A full-screen message for one promoted app, with the rules of when this device shows it.
struct PushCampaign {
    static constexpr std::string_view ShowCountPrefix = keys::kCountPrefix;
    static constexpr std::string_view ShowTimePrefix = keys::kShowTimePrefix;

    std::string PushCampaignId;
    std::string AppName;
    std::string PromoText;
    std::string ButtonText;
    std::string ButtonURL;
    std::string ImageURL;
    int32_t ShowCount = 0;  // how many times this device may show it

    // Never shown, or last shown two whole days ago or more.
    bool IsTimeToShow() const;
    // Below its count and time to show: counts it as shown and answers true.
    bool isPassibleToShow() const;
    void markAsShowed() const;

    std::string CountKey() const { return std::string(ShowCountPrefix) + PushCampaignId; }
    std::string TimeKey() const { return std::string(ShowTimePrefix) + PushCampaignId; }

    // Local date and time in the locale's general form ("%x %X"), and back; none when the text is
    // not one.
    static std::string FormatLocalTime(std::chrono::system_clock::time_point when);
    static std::optional<std::chrono::system_clock::time_point> ParseLocalTime(std::string_view text);
};

}  // namespace mirello::Crosspromo
