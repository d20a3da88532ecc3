#pragma once
#include <string>
#include <string_view>

#include "services/crosspromo/Main.hpp"

namespace mirello::Crosspromo {

// Tells the server about impressions, taps and the app's start. Each report is one GET whose
// answer is ignored; a server that is down loses it.
class Reports {
public:
    static void ReportPushMessageShowed(std::string_view PushCampaignId);
    static void ReportPushMessageTransition(std::string_view PushCampaignId);
    static void ReportCrossLnikTransition(std::string_view TargetBundleName);
    static void ReportBannerTransition(std::string_view TargetBundleName);
    static void ReportApplicationStarted();

    // The address of one report: every query value percent-encoded. `tail` is the report's own
    // query name and value, unencoded ("PushCampaignId", id), or empty names for none.
    static std::string ReportURL(ReportType type, std::string_view tailName = {}, std::string_view tailValue = {});

    // Reports sent and not yet answered (their requests are kept until then).
    static int InFlight();
    // Drops every unanswered report; between tests.
    static void CancelAll();

private:
    static void Send(ReportType type, std::string_view tailName = {}, std::string_view tailValue = {});
};

}  // namespace mirello::Crosspromo
