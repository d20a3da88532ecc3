/*
 * Runs remote configuration fetches and the published spreadsheet's download against local HTTP
 * servers, and checks what the advert setup makes of the answers. A fetch ends some time after it
 * is asked for, so a test runs frames until the completion flag or its own callback says so, and
 * only then looks at the results. A restart is played by StopApi, then UseRemote, then StartApi:
 * values activated in one run are looked for in the next, by way of the store file in the test's
 * folder. UseRemote comes before StartApi because it sets the address that start will ask.
 */
#include "platform/services/RemoteConfig.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>

#include "LocalHttpServer.hpp"
#include "TestFiles.hpp"
#include "platform/core/Log.hpp"
#include "services/AdsHarness.hpp"

namespace mirello {
namespace {

using namespace std::chrono_literals;

// The facade against a local configuration server.
class RemoteConfigFetch : public testing::AdsTest {
protected:
    // Counts the requests to /config and /throttled together; the other routes leave it alone. It
    // is atomic because the handlers run on the server's threads while the test reads it.
    std::atomic<int> configAsked{0};
    // What the handlers answer; set before the server starts and kept until it stops.
    const std::string remoteRecord =
        "{\r\n  \"IsUseBanner\": false,\r\n  \"IsUseInterstitial\": true,\r\n  \"InterstitialId\": \"remote/unit\",\r\n"
        "  \"InterstitialInterval\": 45\r\n}\r\n";
    // 200,002 bytes of valid JSON, since spaces may come before the object: only the size limit
    // can be the reason for refusing it.
    const std::string hugeBody = std::string(200000, ' ') + "{}";
    // Declared after the counter and the texts its handlers use, so it is destroyed before them.
    testing::LocalHttpServer local;

    // The routes are all in place before Start, and googletest builds the fixture before SetUp and
    // the test body, so a test can take a Url at once.
    RemoteConfigFetch() {
        auto& s = local.server;
        s.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++configAsked;
            // The record travels as a text inside the JSON object, not as a nested object. Dumping
            // escapes its line ends, so they reach the client as "\r\n".
            res.set_content(Json{{"t_apiInfor_android", remoteRecord}, {"other", "x"}}.dump(), "application/json");
        });
        s.Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
        s.Get("/throttled", [this](const httplib::Request&, httplib::Response& res) {
            ++configAsked;
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        s.Get("/notjson",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
        s.Get("/numbers", [](const httplib::Request&, httplib::Response& res) {
            // A proper JSON object whose value is a number: what gets refused is the kind of the
            // value, not the syntax.
            res.set_content("{\"a\": 1}", "application/json");
        });
        s.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(hugeBody, "application/json");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Keeps the answer back so that the client's time limit runs out first.
            local.Hold();
            res.set_content("{}", "application/json");
        });
        local.Start();
    }
    // True means that the fetch has ended, not that it went well: a start with no address or a
    // throttled one completes too. Tests check the status or the log for the outcome.
    bool Fetched() {
        return FramesUntil([this] { return api->IsConfigFetchCompleted(); });
    }
};

TEST_F(RemoteConfigFetch, AFetchedConfigurationTakesEffectAtTheNextStartNotInTheSameRun) {
    ApiInfor builtIn = AllAds();
    // Differs from the 45 of the remote record, so the interval tells which of the two records is
    // in use.
    builtIn.InterstitialInterval = 120;
    UseRemote(local.Url("/config"));
    LogCapture log;
    bool fetchEvent = false;
    API::OnFetchCompleted.Subscribe([&] { fetchEvent = true; });
    StartApi(builtIn, /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    Frames(1);
    EXPECT_TRUE(fetchEvent);
    EXPECT_EQ(configAsked.load(), 1);
    EXPECT_TRUE(log.Contains("Fetch completed successfully!", LogLevel::Debug));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time", LogLevel::Debug));
    EXPECT_EQ(RemoteConfig::Shared().Info().lastFetchStatus, RemoteConfig::FetchStatus::Success);
    // This run keeps the built-in record it started with.
    EXPECT_EQ(api->apiInfor.InterstitialId, "unit/interstitial");
    EXPECT_EQ(api->apiInfor.InterstitialInterval, 120);
    ASSERT_TRUE(api->adManager);
    EXPECT_EQ(api->adManager->apiInfor().InterstitialInterval, 120);

    // The next start, with no server at all: the activated record, its "\r\n" line ends read as "\n".
    StopApi();
    // With no address to ask, the remote values seen below can only come from what the first run
    // kept.
    UseRemote("");
    StartApi(builtIn, /*fetch=*/true);
    EXPECT_EQ(api->apiInfor.InterstitialId, "remote/unit");
    EXPECT_EQ(api->apiInfor.InterstitialInterval, 45);
    EXPECT_FALSE(api->apiInfor.IsUseBanner);
    EXPECT_TRUE(api->apiInfor.IsUseInterstitial);
    EXPECT_FALSE(api->apiInfor.IsUseReward) << "members the text leaves out keep their initial values";
    // The fetch without an address still completes, as a failure, and the activated values stay
    // readable after it.
    ASSERT_TRUE(Fetched());
    EXPECT_TRUE(log.Contains("Fetch failed for unknown reason", LogLevel::Debug));
    EXPECT_EQ(RemoteConfig::Shared().GetString("other"), "x");
}

TEST_F(RemoteConfigFetch, FailedFetchesGiveTheirReasonAndKeepTheStoredValues) {
    struct Case {
        std::string path;  // empty: no address configured
        double timeout;
        // A piece of the expected message, searched for within the whole error text.
        std::string error;
    };
    // The 0.0004 seconds are 0.4 ms, which cut down to whole milliseconds would be 0, and curl
    // takes 0 as no limit at all. "/missing" has no handler, so the server itself answers 404.
    const std::vector<Case> cases = {
        {"", 5, "no address configured"},
        {"/down", 5, "503"},
        {"/notjson", 5, "not a JSON object"},
        {"/numbers", 5, "is not a text"},
        {"/huge", 5, "over"},
        {"/slow", 0.3, "timed out"},
        // Below curl's millisecond: still a time limit, as for every other request, never none.
        {"/slow", 0.0004, "timed out"},
        {"/missing", 5, "404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The size limit is 64 << 10 = 65,536 bytes, which the 200,002 of "/huge" exceed and the
        // other bodies stay well under.
        UseRemote(c.path.empty() ? "" : local.Url(c.path), c.timeout, 64u << 10);
        // -1 means no answer yet; the outcomes are compared as numbers from 0 up.
        std::atomic<int> outcome{-1};
        RemoteConfig::Shared().Fetch([&](RemoteConfig::TaskOutcome o) { outcome = static_cast<int>(o); });
        ASSERT_TRUE(FramesUntil([&] { return outcome.load() >= 0; }));
        EXPECT_EQ(outcome.load(), static_cast<int>(RemoteConfig::TaskOutcome::Faulted));
        const auto info = RemoteConfig::Shared().Info();
        EXPECT_EQ(info.lastFetchStatus, RemoteConfig::FetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, RemoteConfig::FailureReason::Error);
        EXPECT_NE(info.error.find(c.error), std::string::npos) << info.error;
        // A failed fetch leaves nothing waiting to be activated.
        EXPECT_FALSE(RemoteConfig::Shared().ActivateFetched());
    }
    // Lets go of any "/slow" handler still held after its client has given up.
    local.Release();
}

TEST_F(RemoteConfigFetch, A429IsThrottledUntilItsRetryAfterAndHoldsTheNextFetchBack) {
    UseRemote(local.Url("/throttled"));
    LogCapture log;
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    StartApi(AllAds(), /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    auto info = RemoteConfig::Shared().Info();
    EXPECT_EQ(info.lastFetchStatus, RemoteConfig::FetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, RemoteConfig::FailureReason::Throttled);
    // Retry-After counts seconds and the end is in milliseconds of the system clock: 120 s gives
    // 120,000. As `before` was taken ahead of the request, the end cannot be earlier than this;
    // the upper bound leaves ten seconds for the start and the answer.
    EXPECT_GE(info.throttledEndTime, before + 120'000);
    EXPECT_LT(info.throttledEndTime, before + 130'000);
    EXPECT_TRUE(log.Contains("Fetch encountered an error.", LogLevel::Debug));
    EXPECT_TRUE(log.Contains("Fetch throttled until " + std::to_string(info.throttledEndTime), LogLevel::Debug));
    // The ads still start, on the built-in record.
    EXPECT_TRUE(api->adManager);

    std::atomic<bool> done{false};
    // A fetch that is held back must still call its callback, or whoever waits for it would wait
    // for good.
    RemoteConfig::Shared().Fetch([&](RemoteConfig::TaskOutcome) { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done.load(); }));
    EXPECT_EQ(RemoteConfig::Shared().Info().lastFetchFailureReason, RemoteConfig::FailureReason::Throttled);
    EXPECT_EQ(configAsked.load(), 1) << "a fetch while throttled never reaches the server";
}

// The throttle is kept beside the activated values: the next start is held back without losing
// them, and once the throttle's end has passed a start asks again.
TEST_F(RemoteConfigFetch, AThrottleIsKeptWithTheStoredValuesUntilItsEnd) {
    // The first of four starts, which puts real values in the store. The request count after each
    // is 1, 2, 2 and 3: only the third start is held back.
    UseRemote(local.Url("/config"));
    StartApi(AllAds(), /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    StopApi();
    ASSERT_EQ(configAsked.load(), 1);

    UseRemote(local.Url("/throttled"));
    StartApi(AllAds(), /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    const int64_t end = RemoteConfig::Shared().Info().throttledEndTime;
    ASSERT_GT(end, 0);
    StopApi();
    ASSERT_EQ(configAsked.load(), 2);

    // The next start, against a server that would answer: held back, on the values kept.
    UseRemote(local.Url("/config"));
    // Checked before StartApi: the throttle and the values are already there once UseRemote has
    // run.
    EXPECT_EQ(RemoteConfig::Shared().Info().throttledEndTime, end);
    EXPECT_EQ(RemoteConfig::Shared().GetString("other"), "x");
    StartApi(AllAds(), /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(RemoteConfig::Shared().Info().lastFetchFailureReason, RemoteConfig::FailureReason::Throttled);
    EXPECT_EQ(api->apiInfor.InterstitialId, "remote/unit");
    StopApi();
    EXPECT_EQ(configAsked.load(), 2) << "a start within the throttle never reaches the server";

    // A throttle that has ended, as a later start finds it in the store: the start asks again.
    const auto file = folder.path() / RemoteConfig::kStoreFileName;
    Json stored = Json::parse(testing::ReadBytes(file));
    ASSERT_EQ(stored["throttledEndTime"], end);
    // One second after the epoch, long past. Nothing else in the store changes, so the ended
    // throttle alone accounts for the new request.
    stored["throttledEndTime"] = 1000;
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // UseRemote and StartApi follow.
    std::ofstream(file) << stored.dump();
    UseRemote(local.Url("/config"));
    StartApi(AllAds(), /*fetch=*/true);
    ASSERT_TRUE(Fetched());
    EXPECT_EQ(RemoteConfig::Shared().Info().lastFetchStatus, RemoteConfig::FetchStatus::Success);
    EXPECT_EQ(configAsked.load(), 3);
}

TEST_F(RemoteConfigFetch, AnUnusableConfigurationTextStartsNoAdsAndTheGameGoesOn) {
    // No text, a text that does not parse, and valid JSON that is an array rather than an object.
    for (const std::string text : {"", "not json at all", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // Drops the listener of the round before, so that only this round's text is put in the
        // defaults.
        API::OnSetDefault.Clear();
        // Listeners run on the service's worker: this one only edits the map it is given.
        API::OnSetDefault.Subscribe([text](std::map<std::string, std::string>& d) { d["t_apiInfor_android"] = text; });
        UseRemote("");
        LogCapture log;
        StartApi(AllAds());
        EXPECT_FALSE(api->adManager);
        EXPECT_TRUE(log.Contains("no adverts this run", LogLevel::Error));
        // Starts as true, so the false below proves that the callback was called. No frame runs in
        // between: the answer comes within ShowFull itself.
        bool answer = true;
        api->ShowFull([&](bool shown) { answer = shown; });
        EXPECT_FALSE(answer);
        EXPECT_FALSE(api->IsRewardLoaded());
        StopApi();
    }
}

TEST_F(RemoteConfigFetch, StoredValuesThatAreDamagedAreNotUsed) {
    { std::ofstream(folder.path() / RemoteConfig::kStoreFileName) << "{\"active\": {\"t_apiInfor_android\": 5}}"; }
    // Begins before UseRemote, so the warning is caught whether the store is read there or in
    // StartApi.
    LogCapture log;
    UseRemote("");
    StartApi(AllAds());
    EXPECT_TRUE(log.Contains("unreadable", LogLevel::Warning));
    EXPECT_EQ(api->apiInfor.InterstitialId, "unit/interstitial");
}

// The published spreadsheet: the real download from a local server, then the table.
class Spreadsheet : public testing::AdsTest {
protected:
    testing::LocalHttpServer local;
    Spreadsheet() {
        local.server.Get("/spreadsheet/ccc", [](const httplib::Request& req, httplib::Response& res) {
            // Any wrong parameter gets a 404, so rows arriving at all show that the address was
            // put together properly.
            const bool right = req.get_param_value("key") == "DOCKEY" && req.get_param_value("gid") == "1234567890" &&
                               req.get_param_value("id") == "KEY" && req.get_param_value("output") == "csv";
            if (!right) {
                res.status = 404;
                return;
            }
            // The third line starts with an empty cell and ends the table, so "Lost" must not
            // appear. The empty second cell of "Tanks" does not end it.
            res.set_content(
                "Name,x,Banner,Full,Reward,App,Alt\r\nTanks,,b1,i1,r1,app1,alt1\r\n,after,an,empty\r\nLost,1,2",
                "text/csv");
        });
        local.Start();
        // Comes after Start, so that the port is the one the server listens on.
        ServiceConfig::SetShipped({{"spreadsheetHost", "http://127.0.0.1:" + std::to_string(local.port())}});
    }
};

TEST_F(Spreadsheet, GetTableStopsAtTheFirstLineWhoseFirstCellIsEmpty) {
    // Empty until the callback runs, which tells a download still under way from a table without
    // rows.
    std::optional<std::vector<std::vector<std::string>>> rows;
    API::GetTable("DOCKEY", "1234567890", [&](std::vector<std::vector<std::string>> r) { rows = std::move(r); });
    ASSERT_TRUE(FramesUntil([&] { return rows.has_value(); }));
    const std::vector<std::vector<std::string>> expected = {{"Name", "x", "Banner", "Full", "Reward", "App", "Alt"},
                                                            {"Tanks", "", "b1", "i1", "r1", "app1", "alt1"}};
    EXPECT_EQ(*rows, expected);

    // The line "," has an empty first cell, so reading stops there and "d" is dropped. Rows keep
    // their own lengths: two cells, then one.
    EXPECT_EQ(API::ParseTable("a,b\nc\n,\nd"), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
    EXPECT_TRUE(API::ParseTable("").empty());
    // The "\r" is not part of the cell, and the line end after the last row adds no empty row.
    EXPECT_EQ(API::ParseTable("a\r\n"), (std::vector<std::vector<std::string>>{{"a"}}));
}

TEST_F(Spreadsheet, TheRowAtRowIndexFillsTheAdIds) {
    StartApi(AllAds());
    api->AndroidSheetId = "DOCKEY";
    api->AndroidGridId = "1234567890";
    // Shared because the download finishes after the call has returned and fills the record then.
    auto record = std::make_shared<ApiInfor>();
    api->LoadAdsIDFromGoogleSheet(record, true);
    // The name serves as the sign that the row has arrived; the ids are checked straight after it,
    // with no further frames.
    ASSERT_TRUE(FramesUntil([&] { return !record->AppName.empty(); }));
    // The record gets the row below the headings, cell by cell: Banner, Full, Reward, App and Alt
    // become the ids, and the empty "x" cell shifts none of them.
    EXPECT_EQ(record->AppName, "Tanks");
    EXPECT_EQ(record->BannerId, "b1");
    EXPECT_EQ(record->InterstitialId, "i1");
    EXPECT_EQ(record->RewardId, "r1");
    EXPECT_EQ(record->AppId, "app1");
    EXPECT_EQ(record->AltNetworkId, "alt1");
}

}  // namespace
}  // namespace mirello
