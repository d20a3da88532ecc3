#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "promo-server/PromoServer.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

class PromoServerTest : public ::testing::Test {
protected:
    testing::TempFolder folder{"promo"};
    std::unique_ptr<promo::PromoServer> server;

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories((folder.path() / file).parent_path());
        std::ofstream(folder.path() / file, std::ios::binary) << text;
    }
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        Write("crosslinks.xml", "<?xml version=\"1.0\"?><L><A><ImageURL>{base}images/a.png</ImageURL></A></L>");
        Write("Russian/crosslinks.xml", "<?xml version=\"1.0\"?><L>ru</L>");
        Write("images/a.png", "\x89PNG picture bytes");
        Write("secret.txt", "not for anyone");
        server = std::make_unique<promo::PromoServer>(folder.path());
        ASSERT_TRUE(server->Start());
    }
    httplib::Result Get(const std::string& target) {
        httplib::Client client("127.0.0.1", server->port());
        return client.Get(target);
    }
};

TEST_F(PromoServerTest, ServesTheFolderFeedsWithItsOwnAddressFilledIn) {
    auto r = Get("/CrossPromotionXMLOut.php?language=English&platform=Android&bundlename=x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body,
              "<?xml version=\"1.0\"?><L><A><ImageURL>" + server->BaseUrl() + "images/a.png</ImageURL></A></L>");
    EXPECT_EQ(Get("/CrossPromotionXMLOut.php?language=Russian")->body, "<?xml version=\"1.0\"?><L>ru</L>");
    EXPECT_EQ(Get("/images/a.png")->body, "\x89PNG picture bytes");
    EXPECT_EQ(Get("/BannerXMLOut.php")->status, 404) << "no banner.xml in the folder";
    EXPECT_EQ(server->feedRequests("CrossPromotionXMLOut.php"), 2);
    EXPECT_EQ(server->feedRequests("BannerXMLOut.php"), 1);
}

// Nothing from a request becomes a path beyond the fixed feed names and checked picture names.
TEST_F(PromoServerTest, RequestsNeverReachOtherFiles) {
    for (const char* target : {"/images/../secret.txt", "/images/..%2Fsecret.txt", "/images/%2e%2e%2fsecret.txt",
                               "/images/secret.txt", "/secret.txt", "/images/a.png.txt", "/images/.png"}) {
        auto r = Get(target);
        ASSERT_TRUE(r) << target;
        EXPECT_EQ(r->status, 404) << target;
        EXPECT_EQ(r->body.find("not for anyone"), std::string::npos) << target;
    }
    // A language that is no plain name falls back to the top-level feed.
    auto r = Get("/CrossPromotionXMLOut.php?language=..%2F..%2Fetc");
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find("images/a.png"), std::string::npos);

    struct Case {
        const char* name;
        bool picture;
    } names[] = {{"a.png", true},     {"icon_2-b.png", true}, {".png", false},        {"a.PNG", false},
                 {"../a.png", false}, {"a/b.png", false},     {"a.png\n.png", false}, {"a b.png", false}};
    for (const Case& c : names) EXPECT_EQ(promo::IsPictureName(c.name), c.picture) << c.name;
    EXPECT_TRUE(promo::IsLanguageName("Russian"));
    EXPECT_FALSE(promo::IsLanguageName(""));
    EXPECT_FALSE(promo::IsLanguageName(".."));
    EXPECT_FALSE(promo::IsLanguageName(std::string(33, 'a')));
}

TEST_F(PromoServerTest, EveryReportIsKeptAndLoggedOnOneLine) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server->SetReportLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    auto r = Get("/ReportReceiver.php?platform=Android&ReportType=PushShow&PushCampaignId=a%20b%26c%0Aforged");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto reports = server->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Get("PushCampaignId"), "a b&c\nforged");
    EXPECT_EQ(reports[0].Get("ReportType"), "PushShow");
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "report PushCampaignId=a b&c?forged ReportType=PushShow platform=Android");
}

// A request's parameter names are the client's text too: their control bytes never reach the
// server's terminal.
TEST_F(PromoServerTest, ParameterNamesAreLoggedEscaped) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    server->SetReportLog([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    auto r = Get("/ReportReceiver.php?Report%1B%5B31mType=PushShow&a%0Ab=c");
    ASSERT_TRUE(r);
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "report Report\\x1b[31mType=PushShow a\\x0ab=c");
}

}  // namespace
}  // namespace mirello
