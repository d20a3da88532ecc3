/*
 * Runs a local promo-server for each test and points the promotion client at it, so that a test
 * can check what the client asked for, reported and tried to open. SetUp fills the served folder
 * with pictures and starts the server; a test then writes its feed, runs frames and reads what the
 * server received. The static builders make the XML for those feeds.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "game/GameHarness.hpp"
#include "platform/services/OsBridge.hpp"
#include "promo-server/PromoServer.hpp"
#include "services/crosspromo/Main.hpp"
#include "services/crosspromo/Reports.hpp"

namespace mirello::testing {

// The client against a promo-server of its own on 127.0.0.1, serving a fresh folder of feeds.
// Links the client opens are caught, not opened.
class CrosspromoTest : public GameTest {
protected:
    TempFolder folder{"crosspromo"};
    TempFolder reportLogs{"crosspromo-reports"};
    std::unique_ptr<promo::PromoServer> server;
    std::vector<std::string> opened;

    // A failed ASSERT here skips the test body but not TearDown, which therefore has to cope with
    // a server that was never made.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder.path() / "images");
        const auto pictures = std::filesystem::path(MIRELLO_SOURCE_DIR) / "tools/promo-server/example/images";
        for (const auto& entry : std::filesystem::directory_iterator(pictures))
            std::filesystem::copy_file(entry.path(), folder.path() / "images" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_FALSE(reportLogs.path().empty());
        server = std::make_unique<promo::PromoServer>(
            folder.path(), promo::ServerOptions{.reportLog = reportLogs.path() / "reports.log"});
        ASSERT_TRUE(server->Start());
        UseServer(server->BaseUrl());
        OsBridge::SetOpenHook([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The hook holds `this`, so it has to go before the fixture does; a link opened later
        // would be pushed into a destroyed vector.
        OsBridge::SetOpenHook({});
        Crosspromo::Reports::CancelAll();
        server.reset();
        GameTest::TearDown();
    }

    // The client's first use, pointed at this address, on a device in English.
    static void UseServer(const std::string& base) {
        // FirstUse takes the run's own language, so the fixed values are set after it.
        Crosspromo::Main::FirstUse();
        Crosspromo::Main::ServerURL = base;
        Crosspromo::Main::systemLanguage = "English";
    }

    // Replaces the file if it exists, so a test can change the feed between scene loads. The
    // stream closes at the end of the statement, which leaves the text complete on disk.
    void WriteFeed(const std::string& file, const std::string& text) const {
        std::ofstream(folder.path() / file, std::ios::binary) << text;
    }

    // Frames until the server has `count` reports; false after ten seconds.
    bool FramesUntilReports(size_t count) {
        // More than `count` also passes; a test that needs an exact number checks it itself.
        return FramesUntil([&] { return server->reports().size() >= count; });
    }

    // Feeds in the shape the server sends: declaration, root, entries.
    static std::string Feed(const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Feed>" + entries + "</Feed>\n";
    }
    static std::string App(const std::string& name, const std::string& bundle) {
        return "<App><AppName>" + name + "</AppName><BundleName>" + bundle +
               "</BundleName><ButtonText>Get</ButtonText><ButtonURL>https://store.example.org/app/" + bundle +
               "</ButtonURL><ImageURL>{base}images/pebble_post.png</ImageURL><PromoText>About " + name +
               "</PromoText></App>";
    }
    static std::string Apps(int count) {
        std::string out;
        for (int i = 1; i <= count; ++i) out += App("App " + std::to_string(i), "org.example.app" + std::to_string(i));
        return out;
    }
    // The values go in unescaped, so an id with "&" or control bytes reaches the feed as it
    // stands, in the link as well.
    static std::string Campaign(const std::string& id, const std::string& showCount, const std::string& name = "Lake") {
        return "<Campaign><Id>" + id + "</Id><AppName>" + name +
               "</AppName><ButtonText>Play</ButtonText><ButtonURL>https://store.example.org/app/" + id +
               "</ButtonURL><ImageURL>{base}images/lantern_lake.png</ImageURL><PromoText>Try " + name +
               "</PromoText><ShowCount>" + showCount + "</ShowCount></Campaign>";
    }
};

}  // namespace mirello::testing
