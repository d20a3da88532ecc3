/*
 * Builds the address of each report and sends it through the shared web client. The public report
 * methods choose a type and an optional extra parameter and pass them to Send, which gets the
 * address from ReportURL and stores the request's handle in one list for the whole process.
 * InFlight and CancelAll work on that same list.
 */
#include "services/crosspromo/Reports.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/services/OsBridge.hpp"

namespace mirello::Crosspromo {
namespace {
// A report's request lives as long as its handle; these are kept until answered.
std::vector<WebHandle>& Pending() {
    // Allocated once and not deleted, so no handle is destroyed during static destruction at exit.
    static auto* pending = new std::vector<WebHandle>();
    return *pending;
}
constexpr double kReportTimeout = 10;
constexpr size_t kReportBodyLimit = 16u << 10;
}  // namespace

std::string Reports::ReportURL(ReportType type, std::string_view tailName, std::string_view tailValue) {
    Main::FirstUse();
    std::string url = Main::ServerURL;
    url += "ReportReceiver.php?platform=";
    url += UrlEncode(PlatformName(Main::platform));
    url += "&language=";
    url += UrlEncode(Main::LanguageName());
    url += "&BundleName=";
    url += UrlEncode(Main::bundleId);
    url += "&ReportType=";
    url += ReportTypeName(type);
    // The name goes in as it is, so it must already be fit for a query; only the value is encoded.
    // PushCampaignId with "a&b" adds "&PushCampaignId=a%26b".
    if (!tailName.empty()) {
        url += '&';
        url += tailName;
        url += '=';
        url += UrlEncode(tailValue);
    }
    return url;
}

void Reports::Send(ReportType type, std::string_view tailName, std::string_view tailValue) {
    auto& pending = Pending();
    // Answered handles are removed here, at the next send, and not when the answer arrives.
    // InFlight therefore counts by pending() and does not use the list's size.
    std::erase_if(pending, [](const WebHandle& h) { return !h.pending(); });
    WebRequest request = WebRequest::Get(ReportURL(type, tailName, tailValue));
    request.timeoutSeconds = kReportTimeout;
    request.maxBodyBytes = kReportBodyLimit;
    pending.push_back(WebClient::Shared().Send(std::move(request), [](const WebResponse&) {}));
}

void Reports::ReportPushMessageShowed(std::string_view PushCampaignId) {
    Send(ReportType::PushShow, "PushCampaignId", PushCampaignId);
}

void Reports::ReportPushMessageTransition(std::string_view PushCampaignId) {
    Send(ReportType::PushTransition, "PushCampaignId", PushCampaignId);
}

void Reports::ReportCrossLnikTransition(std::string_view TargetBundleName) {
    Send(ReportType::CrosspromoTransition, "TargetBundleName", TargetBundleName);
}

void Reports::ReportBannerTransition(std::string_view TargetBundleName) {
    Send(ReportType::BannerTransition, "TargetBundleName", TargetBundleName);
}

void Reports::ReportApplicationStarted() {
    Send(ReportType::AppStart);
    // The start is reported in any case, the install only when there is a referrer to pass on.
    const std::string link = OsBridge::InstallReferrer();
    if (!link.empty()) Send(ReportType::AppInstall, "RefLink", link);
}

int Reports::InFlight() {
    auto& pending = Pending();
    return static_cast<int>(
        std::count_if(pending.begin(), pending.end(), [](const WebHandle& h) { return h.pending(); }));
}

void Reports::CancelAll() { Pending().clear(); }

}  // namespace mirello::Crosspromo
