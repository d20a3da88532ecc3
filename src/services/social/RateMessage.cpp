/*
 * Both answers hide the rate prompt; a yes also stores the rated flag and opens the store's web
 * page, built from the package id's market link. The id and an overriding host are checked
 * character by character first, so neither can bring a slash, a question mark or a hash into the
 * address.
 */
#include "services/social/RateMessage.hpp"

#include <cstdlib>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "services/social/RateMessageControl.hpp"

namespace mirello {
namespace {
constexpr std::string_view kMarketDetails = "market://details?id=";

// From 1 to 255 letters, digits, dots and underscores, with no dot at either end: "a.b" passes,
// ".a" does not.
bool IsPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    for (char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// A host name, optionally with a port: letters, digits, dots, dashes and one colon.
bool IsHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

std::string StoreWebHost() {
    // Read at each call; a value that fails the check is passed over without a message.
    if (const char* host = std::getenv("MIRELLO_STORE_HOST"); host && IsHost(host)) return host;
    return "play.google.com";
}

std::string StoreWebPage(std::string_view marketLink) {
    if (!marketLink.starts_with(kMarketDetails)) return {};
    std::string_view id = marketLink.substr(kMarketDetails.size());
    if (!IsPackageId(id)) return {};
    return "https://" + StoreWebHost() + "/store/apps/details?id=" + std::string(id);
}

std::string RateMessage::StoreLink() { return std::string(kMarketDetails) + ServiceConfig::PackageId(); }

void RateMessage::PushYesButton() {
    // Stored before the page is tried, so the prompts end even when it cannot be opened.
    RateMessageControl::SetRatedStatus();
    RateMessageObject->SetActive(false);
    // A desktop has no store app: the link becomes the store's web page.
    std::string page = StoreWebPage(StoreLink());
    if (page.empty() || !OsBridge::OpenUrl(page)) Log::Warning("the store page cannot be opened");
}

void RateMessage::PushNoButton() { RateMessageObject->SetActive(false); }

void RateMessage::Update() {
    if (Input::GetKeyDown("Escape") || Input::GetKeyDown("GamepadBack")) PushNoButton();
}

}  // namespace mirello
