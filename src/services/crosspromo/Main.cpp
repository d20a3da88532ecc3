/*
 * Keeps the cross-promotion client's shared static state and turns it into text: fixed names for
 * platforms, reports and languages, and a JSON snapshot. FirstUse sets the server address and the
 * language once, guarded by firstUsed. ResetToInitial clears that flag along with the rest, so the
 * next FirstUse reads both again. The language is stored as given and matched against the known
 * names only when LanguageName is asked.
 */
#include "services/crosspromo/Main.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "localisation/SystemLanguage.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/services/OsBridge.hpp"
#include "services/crosspromo/Coin.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello::Crosspromo {
namespace {
constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// Stands for a reference in the dump by the slot of its game object: a GameObject gives its own, a
// component that of the object it sits on. A reference that leads to nothing gives an empty Json
// value.
template <class T>
Json Id(const Ref<T>& ref) {
    T* target = ref.get();
    if (!target) return Json();
    if constexpr (std::is_base_of_v<GameObject, T>)
        return Json(target->slot());
    else
        return Json(target->gameObject()->slot());
}
}  // namespace

std::string_view PlatformName(Platform platform) {
    switch (platform) {
        case Platform::iOS: return "iOS";
        case Platform::Android: return "Android";
        case Platform::Unknown: break;
    }
    // Reached by Unknown and by a number cast to Platform that matches no enumerator, so there is
    // always a name to send.
    return "Unknown";
}

std::string_view ReportTypeName(ReportType type) {
    switch (type) {
        case ReportType::PushShow: return "PushShow";
        case ReportType::PushTransition: return "PushTransition";
        case ReportType::AppStart: return "AppStart";
        case ReportType::CrosspromoTransition: return "CrosspromoTransition";
        case ReportType::AppInstall: return "AppInstall";
        case ReportType::BannerTransition: return "BannerTransition";
    }
    return "Unknown";
}

std::span<const std::string_view> LanguageNames() { return kLanguageNames; }

void Main::FirstUse() {
    if (firstUsed) return;
    // Later calls return early, so a change to MIRELLO_PROMO_SERVER during the run has no effect
    // until ResetToInitial.
    firstUsed = true;
    // A server address that is not a web address is refused by every request, so it cannot point
    // a report at a file or another protocol.
    const char* configured = std::getenv("MIRELLO_PROMO_SERVER");
    // An unset and an empty variable both fall back to the default, so the string is never empty
    // and back() below is valid.
    ServerURL = configured && *configured ? configured : std::string(kDefaultServerURL);
    // Keeps the address ending in a slash: "abc" becomes "abc/", while "abc/" stays as it is.
    if (ServerURL.back() != '/') ServerURL += '/';
    // The language the run was given (--lang) stands in for the device's, as everywhere else.
    systemLanguage = SystemLanguage::Get();
}

// The match is exact, case included: "French" is found, "french" gives "Unknown", and so does the
// empty string held before FirstUse. The view points at constant text, so it stays valid when
// systemLanguage changes.
std::string_view Main::LanguageName() {
    auto found = std::find(kLanguageNames.begin(), kLanguageNames.end(), systemLanguage);
    return found == kLanguageNames.end() ? std::string_view("Unknown") : *found;
}

// Puts the fields back to the values they are declared with, so a field added to Main needs a line
// here too. The buttons end up off, although Initialise has them on by default.
void Main::ResetToInitial() {
    Reports::CancelAll();
    ServerURL.clear();
    bundleId.clear();
    platform = Platform::Android;
    systemLanguage.clear();
    ShowedInThisLaunch = false;
    enabled = false;
    debugOn = false;
    facebookButton = false;
    twitterButton = false;
    facebookLink.clear();
    twitterLink.clear();
    CrosspromoCanvas.reset();
    CrosslinksVertical.reset();
    CrosslinksHorizontal.reset();
    PushMessages.reset();
    PromoCoin.reset();
    PromoCoinScreenPosition = {};
    firstUsed = false;
}

// Only reads the state; it does not call FirstUse, so before that the address and language show as
// empty.
Json Main::Dump() {
    return Json{{"ServerURL", ServerURL},
                {"bundleId", bundleId},
                {"platform", PlatformName(platform)},
                {"systemLanguage", systemLanguage},
                {"ShowedInThisLaunch", ShowedInThisLaunch},
                {"enabled", enabled},
                {"debugOn", debugOn},
                {"facebookButton", facebookButton},
                {"twitterButton", twitterButton},
                {"facebookLink", facebookLink},
                {"twitterLink", twitterLink},
                {"CrosspromoCanvas", Id(CrosspromoCanvas)},
                {"CrosslinksVertical", Id(CrosslinksVertical)},
                {"CrosslinksHorizontal", Id(CrosslinksHorizontal)},
                {"PushMessages", Id(PushMessages)},
                {"PromoCoin", Id(PromoCoin)},
                {"PromoCoinScreenPosition", {PromoCoinScreenPosition.x, PromoCoinScreenPosition.y}},
                {"reportsInFlight", Reports::InFlight()}};
}

}  // namespace mirello::Crosspromo
