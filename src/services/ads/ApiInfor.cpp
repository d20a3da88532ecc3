/*
 * Converts the ad configuration between its struct and JSON. Parse is the strict entrance: it
 * bounds the text's size and depth and fails unless the text is a JSON object, then hands over to
 * FromJson. FromJson is lenient and works field by field, so one bad value costs that field and
 * not the whole configuration. ToJson writes the same keys that FromJson reads, so a new field has
 * to be added to both.
 */
#include "services/ads/ApiInfor.hpp"

#include <limits>

#include "platform/core/Log.hpp"
#include "platform/services/RemoteConfig.hpp"

namespace mirello {

const char* RatingName(MaxAdContentRating rating) {
    switch (rating) {
        case MaxAdContentRating::None: return "";
        case MaxAdContentRating::G: return "G";
        case MaxAdContentRating::PG: return "PG";
        case MaxAdContentRating::T: return "T";
        case MaxAdContentRating::MA: return "MA";
    }
    // Reached only by a value outside the listed ones, which a cast can produce; it then reads
    // like None.
    return "";
}

Json ApiInfor::ToJson() const {
    return {{"versionCode", versionCode},
            {"BundleId", BundleId},
            {"StoreLink", StoreLink},
            {"IsUseBanner", IsUseBanner},
            {"IsUseInterstitial", IsUseInterstitial},
            {"IsUseReward", IsUseReward},
            {"AppName", AppName},
            {"AppId", AppId},
            {"snowFall", snowFall},
            {"BannerId", BannerId},
            {"InterstitialId", InterstitialId},
            {"RewardId", RewardId},
            {"AltNetworkId", AltNetworkId},
            {"InterstitialInterval", InterstitialInterval},
            {"NumTryLoad", NumTryLoad},
            {"TestDevices", TestDevices},
            {"KeyWords", KeyWords},
            {"MaxAdContentRating", static_cast<int>(MaxAdContentRating)}};
}

// Starts from the struct's initial values and overwrites what it can read. An absent key is passed
// over silently, a value of the wrong type is noted, and anything but an object gives the initial
// values without a warning.
ApiInfor ApiInfor::FromJson(const Json& j) {
    ApiInfor r;
    if (!j.is_object()) return r;
    std::string wrong;
    // Collects the bad keys into one line, such as "AppId, NumTryLoad", so a single warning covers
    // them all.
    auto note = [&](const char* key) { wrong += (wrong.empty() ? "" : ", ") + std::string(key); };
    auto text = [&](const char* key, std::string& into) {
        if (!j.contains(key)) return;
        if (j[key].is_string())
            into = j[key].get<std::string>();
        else
            note(key);
    };
    auto flag = [&](const char* key, bool& into) {
        if (!j.contains(key)) return;
        if (j[key].is_boolean())
            into = j[key].get<bool>();
        else
            note(key);
    };
    auto number = [&](const char* key, int32_t& into) {
        if (!j.contains(key)) return;
        const Json& v = j[key];
        // The range is checked in 64 bits before narrowing: 3000000000 is above 2147483647 and is
        // noted instead of wrapping to a negative number. A fraction form such as 2.0 does not
        // count as an integer.
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int32_t>::max())
            into = static_cast<int32_t>(v.get<int64_t>());
        else
            note(key);
    };
    auto list = [&](const char* key, std::vector<std::string>& into) {
        if (!j.contains(key)) return;
        const Json& v = j[key];
        if (!v.is_array()) return note(key);
        // Filled aside and moved in at the end, so a list is taken whole or not at all: ["a", 5]
        // leaves the field as it was.
        std::vector<std::string> out;
        for (const Json& e : v) {
            if (!e.is_string()) return note(key);
            out.push_back(e.get<std::string>());
        }
        into = std::move(out);
    };
    number("versionCode", r.versionCode);
    text("BundleId", r.BundleId);
    text("StoreLink", r.StoreLink);
    flag("IsUseBanner", r.IsUseBanner);
    flag("IsUseInterstitial", r.IsUseInterstitial);
    flag("IsUseReward", r.IsUseReward);
    text("AppName", r.AppName);
    text("AppId", r.AppId);
    flag("snowFall", r.snowFall);
    text("BannerId", r.BannerId);
    text("InterstitialId", r.InterstitialId);
    text("RewardId", r.RewardId);
    text("AltNetworkId", r.AltNetworkId);
    number("InterstitialInterval", r.InterstitialInterval);
    number("NumTryLoad", r.NumTryLoad);
    list("TestDevices", r.TestDevices);
    list("KeyWords", r.KeyWords);
    // Read as a plain number first, because a cast would accept one that names no rating. 7 is
    // noted and the field stays untouched, while an absent key passes through as 0.
    int32_t rating = 0;
    number("MaxAdContentRating", rating);
    // The type is written with its namespace because the struct has a member of the same name.
    if (rating >= 0 && rating <= 4)
        r.MaxAdContentRating = static_cast<::mirello::MaxAdContentRating>(rating);
    else
        note("MaxAdContentRating");
    if (!wrong.empty()) Log::Warning("ads configuration: wrong type of " + wrong + "; initial values kept");
    return r;
}

Result<ApiInfor> ApiInfor::Parse(const std::string& text) {
    // The text comes with the remote configuration: bounded as its answer is.
    Result<Json> read =
        ParseBoundedJson(text, {.maxBytes = RemoteConfig::kMaxAnswerBytes, .maxDepth = RemoteConfig::kMaxDepth});
    if (!read) return Fail(read.error());
    // Checked here because FromJson would quietly turn a list or a bare number into the initial
    // values, and the caller could not tell that from a real configuration.
    if (!read->is_object()) return Fail("the text is not a JSON object");
    return FromJson(*read);
}

}  // namespace mirello
