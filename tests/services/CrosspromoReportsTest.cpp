/*
 * Follows the promotion client's values from Main and the settings into the reports it sends and
 * the feed addresses it builds. The sending tests call a Reports function, run frames until the
 * server has the report and compare the values the server parsed. Addresses are also compared as
 * plain text, without a request. The last test checks that Initialise copies its fields into Main
 * when its object becomes active.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CrosspromoHarness.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"
#include "services/crosspromo/BannerXMLDownloader.hpp"
#include "services/crosspromo/CrossLinksXMLDownloader.hpp"
#include "services/crosspromo/Initialise.hpp"
#include "services/crosspromo/PushCampaignsXMLDownloader.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello {
namespace {
using namespace Crosspromo;

class CrosspromoReports : public testing::CrosspromoTest {};

// Every report reaches the server with its own values intact: spaces, "&", "=", "+", "#" and
// non-ASCII text stay inside their one query value.
TEST_F(CrosspromoReports, EveryReportArrivesWithItsValuesWhole) {
    Main::bundleId = "org.example.tanks & more";
    const std::string awkward = "spring sale & more=50%+ #1 ünï";
    // Ties each sending function to the type it must report and to the name under which its
    // argument travels.
    struct Case {
        void (*send)(std::string_view);
        const char* type;
        const char* tailName;
    } cases[] = {
        {&Reports::ReportPushMessageShowed, "PushShow", "PushCampaignId"},
        {&Reports::ReportPushMessageTransition, "PushTransition", "PushCampaignId"},
        {&Reports::ReportCrossLnikTransition, "CrosspromoTransition", "TargetBundleName"},
        {&Reports::ReportBannerTransition, "BannerTransition", "TargetBundleName"},
    };
    // All four go out before any is awaited, so their order of arrival is open and the check below
    // looks each one up by type.
    for (const Case& c : cases) c.send(awkward);
    ASSERT_TRUE(FramesUntilReports(std::size(cases)));
    // The wait ends at four or more reports; the extra frames and the exact size catch one that is
    // sent twice.
    Frames(2);
    auto reports = server->reports();
    ASSERT_EQ(reports.size(), std::size(cases));
    for (const Case& c : cases) {
        bool found = false;
        for (const auto& r : reports) {
            if (r.Get("ReportType") != c.type) continue;
            found = true;
            // Platform, language, BundleName, ReportType and the tail make five. An unescaped "&"
            // would cut a value in two and change the number.
            EXPECT_EQ(r.values.size(), 5u) << c.type;
            EXPECT_EQ(r.Get("platform"), "Android");
            EXPECT_EQ(r.Get("language"), "English");
            EXPECT_EQ(r.Get("BundleName"), "org.example.tanks & more");
            EXPECT_EQ(r.Get(c.tailName), awkward) << c.type;
        }
        EXPECT_TRUE(found) << c.type;
    }
}

TEST_F(CrosspromoReports, AddressesFollowTheirFixedOrder) {
    // Nothing is sent in this test, so the address needs no server behind it.
    Main::ServerURL = "http://127.0.0.1:9/";
    Main::bundleId = "a b&c";
    // A space is written as %20 and "&" as %26, so "x&y z" becomes x%26y%20z.
    EXPECT_EQ(Reports::ReportURL(ReportType::PushShow, "PushCampaignId", "x&y z"),
              "http://127.0.0.1:9/ReportReceiver.php?platform=Android&language=English&BundleName=a%20b%26c"
              "&ReportType=PushShow&PushCampaignId=x%26y%20z");
    // Without a name and value for the tail, the address ends with the report type and has no
    // empty parameter.
    EXPECT_EQ(Reports::ReportURL(ReportType::AppStart),
              "http://127.0.0.1:9/ReportReceiver.php?platform=Android&language=English&BundleName=a%20b%26c"
              "&ReportType=AppStart");
    // Feed addresses put the language before the platform and spell "bundlename" in lower case,
    // unlike the report addresses above.
    EXPECT_EQ(BannerXMLDownloader::GenerateBannerXMLDownloadURl(),
              "http://127.0.0.1:9/BannerXMLOut.php?language=English&platform=Android&bundlename=a%20b%26c");
    EXPECT_EQ(CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl(),
              "http://127.0.0.1:9/CrossPromotionXMLOut.php?language=English&platform=Android&bundlename=a%20b%26c");
    // Made just before the call whose log line is checked, so the earlier addresses play no part
    // in it.
    LogCapture log;
    EXPECT_EQ(PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl(),
              "http://127.0.0.1:9/PushCampaignXMLOut.php?language=English&platform=Android&bundlename=a%20b%26c");
    EXPECT_TRUE(log.Contains("Создан URL для загрузки XML данных \"Пуш кампаний\": http://127.0.0.1:9/Push"));
}

// A device language the server has no name for goes as "Unknown", from the system's locale on.
TEST_F(CrosspromoReports, LanguagesWithoutANameGoAsUnknown) {
    struct Case {
        const char* locale;
        const char* sent;
    } cases[] = {
        {"ru_RU.UTF-8", "Russian"}, {"be_BY", "Belarusian"}, {"C", "Unknown"}, {"tlh_XX", "Unknown"}, {"", "Unknown"},
    };
    for (const Case& c : cases) {
        Main::systemLanguage = OsBridge::LanguageName(c.locale);
        EXPECT_EQ(Main::LanguageName(), c.sent) << c.locale;
    }
    // Set directly, past the locale lookup, to show that a name the server does not know is
    // replaced when a report is sent as well.
    Main::systemLanguage = "Klingon";
    Reports::ReportBannerTransition("org.example.a");
    ASSERT_TRUE(FramesUntilReports(1));
    EXPECT_EQ(server->reports()[0].Get("language"), "Unknown");
}

// The client takes the run's language when first used: a --lang in place of the desktop's locale,
// and the locale's own name otherwise, traditional Chinese apart from simplified. Feeds are asked
// for and reports sent in it.
TEST_F(CrosspromoReports, FeedsAndReportsGoInTheLanguageOfTheRun) {
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may make the pointer from getenv invalid.
    // Afterwards `saved` only tells whether the variable was set at all.
    const std::string savedAll = saved ? saved : "";
    struct Case {
        const char* lang;
        const char* locale;
        const char* sent;
    } cases[] = {
        {"Russian", "de_DE.UTF-8", "Russian"},
        {"Chinese", "zh_TW.UTF-8", "Chinese"},
        {nullptr, "zh_TW.UTF-8", "ChineseTraditional"},
        {nullptr, "zh_HK", "ChineseTraditional"},
        {nullptr, "zh_CN.UTF-8", "Chinese"},
        {nullptr, "de_DE.UTF-8", "German"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        // SetUp has already used the client once; the reset lets FirstUse take the language again
        // for each case. The server's address then has to be set anew.
        Main::ResetToInitial();
        if (c.lang)
            SystemLanguage::overrideName = c.lang;
        else
            SystemLanguage::overrideName.reset();
        ::setenv("LC_ALL", c.locale, 1);
        Main::FirstUse();
        Main::ServerURL = server->BaseUrl();
        // The closing "&" matters: without it "language=Chinese" would also match
        // "language=ChineseTraditional".
        const std::string language = std::string("language=") + c.sent + "&";
        EXPECT_NE(PushCampaignsXMLDownloader::GeneratePushCampaignXMLDownloadURl().find(language), std::string::npos)
            << c.locale;
        EXPECT_NE(CrossLinksXMLDownloader::GenerateCrossPromotionXMLDownloadURl().find(language), std::string::npos)
            << c.locale;
        Reports::ReportBannerTransition("org.example.a");
        // The server keeps the reports of earlier cases, so the awaited number grows by one each
        // time and the newest is the last.
        ASSERT_TRUE(FramesUntilReports(++sent)) << c.locale;
        EXPECT_EQ(server->reports().back().Get("language"), c.sent) << c.locale;
    }
    if (saved)
        ::setenv("LC_ALL", savedAll.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    SystemLanguage::overrideName.reset();
}

TEST_F(CrosspromoReports, TheStartSendsTheInstallOnlyWithAReferralLink) {
    Reports::ReportApplicationStarted();
    ASSERT_TRUE(FramesUntilReports(1));
    // Once nothing is in flight, a few more frames give an unwanted install report the chance to
    // turn up before the count is checked.
    FramesUntil([] { return Reports::InFlight() == 0; });
    Frames(5);
    auto reports = server->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Get("ReportType"), "AppStart");
    EXPECT_EQ(reports[0].values.size(), 4u);

    const std::string link = "https://referrer.example.org/?utm_source=friend&utm_medium=chat #2";
    Settings::SetString(OsBridge::kInstallReferrerKey, link);
    Reports::ReportApplicationStarted();
    // One report from the first start plus two from the second, AppStart and AppInstall.
    ASSERT_TRUE(FramesUntilReports(3));
    reports = server->reports();
    ASSERT_EQ(reports.size(), 3u);
    int starts = 0, installs = 0;
    // Begins after the first start's report. The other two may arrive in either order, so they are
    // counted by type.
    for (size_t i = 1; i < reports.size(); ++i) {
        starts += reports[i].Get("ReportType") == "AppStart";
        if (reports[i].Get("ReportType") == "AppInstall") {
            ++installs;
            EXPECT_EQ(reports[i].Get("RefLink"), link);
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(installs, 1);
}

// A server that is down loses the report and nothing else happens.
TEST_F(CrosspromoReports, ADownServerLosesTheReportQuietly) {
    // The address is read while the server still exists; after the reset nothing answers there.
    const std::string base = server->BaseUrl();
    server.reset();
    Main::ServerURL = base;
    Reports::ReportPushMessageShowed("x");
    // No frame has run yet, so the report is still pending: the call starts the request and does
    // not wait for it.
    EXPECT_EQ(Reports::InFlight(), 1);
    ASSERT_TRUE(FramesUntil([] { return Reports::InFlight() == 0; }));
}

// Initialise fills the client's configuration and gives a first start the small buttons.
TEST_F(CrosspromoReports, InitialiseFillsMainAndTheButtonsSetting) {
    GameObject* holder = GameObject::Create("Settings");
    // The object is off while the component is added and its fields are set, so Initialise does
    // its work only at SetActive(true) and sees the finished values.
    holder->SetActive(false);
    auto* init = holder->AddComponent<Initialise>();
    init->crossPromoEnabled = true;
    init->debugOn = true;
    init->androidBundleId = "org.example.android";
    init->iosBundleId = "org.example.ios";
    init->twitterButton = false;
    init->facebookLink = "https://social.example.org/p";
    init->twitterLink = "https://news.example.org/p";
    ASSERT_FALSE(Settings::HasKey("Buttons"));
    holder->SetActive(true);
    EXPECT_EQ(Settings::GetString("Buttons"), "00");
    EXPECT_TRUE(Main::enabled);
    EXPECT_TRUE(Main::debugOn);
    EXPECT_EQ(Main::platform, Platform::Android);
    EXPECT_EQ(Main::bundleId, "org.example.android");
    EXPECT_FALSE(Main::twitterButton);
    // facebookButton was not set on the component, so this checks its initial value, while
    // twitterButton above was changed.
    EXPECT_TRUE(Main::facebookButton);
    EXPECT_EQ(Main::facebookLink, "https://social.example.org/p");
    EXPECT_EQ(Main::twitterLink, "https://news.example.org/p");

    // A chosen layout is kept.
    Settings::SetString("Buttons", "01");
    // This object is active from the start, so the component runs as soon as it is added, and the
    // stored "01" must survive that.
    GameObject::Create("Again")->AddComponent<Initialise>();
    EXPECT_EQ(Settings::GetString("Buttons"), "01");
}

}  // namespace
}  // namespace mirello
