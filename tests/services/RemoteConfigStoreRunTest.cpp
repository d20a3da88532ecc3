#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LocalHttpServer.hpp"
#include "TestFiles.hpp"
#include "platform/core/Json.hpp"
#include "platform/services/RemoteConfig.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string err;
    Json dump;
};

// The real executable, headless on the world choice, on one data folder kept from start to start:
// what it makes of the remote configuration's store file there.
class StoreFileRun : public ::testing::Test {
protected:
    testing::TempFolder dir{"store-run"};
    fs::path data = dir.path() / "data";
    fs::path store = data / RemoteConfig::kStoreFileName;

    StoreFileRun() { fs::create_directories(data); }

    // `env` goes before the program. A start that hangs is ended after a minute (status 124, or
    // 137 when it does not heed the first signal), so a test that finds one fails rather than
    // waiting for good.
    GameRun RunOnce(const std::string& env) const {
        const fs::path dump = dir.path() / "dump.json", err = dir.path() / "stderr.txt";
        fs::remove(dump);
        const std::string cmd = env + " timeout -k 5 60 '" + MIRELLO_EXE + "' --headless --seed 3 --menu --run-for 2 " +
                                "--data-dir '" + data.string() + "' --dump-state '" + dump.string() + "' 2>'" +
                                err.string() + "' >/dev/null";
        const int raw = std::system(cmd.c_str());
        GameRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = testing::ReadBytes(err);
        if (std::string text = testing::ReadBytes(dump); !text.empty()) r.dump = Json::parse(text, nullptr, false);
        return r;
    }
    // The catalogue is read once the configuration service's worker has answered, which a run on a
    // loaded machine can end before: such a run is made again, from `before` on.
    GameRun Run(const std::function<void()>& before = {}, const std::string& env = "") const {
        GameRun r;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (before) before();
            r = RunOnce(env);
            if (r.status != 0 || r.dump.is_discarded() ||
                r.dump["state"]["MoregameManager"]["IsMoregameLoaded"] == true)
                break;
        }
        return r;
    }
    void Store(const std::string& bytes) const { std::ofstream(store, std::ios::binary) << bytes; }
    // Every game the more-games catalogue of the run offers, by name: the built-in ones, or those
    // of the stored configuration when it was used.
    static std::set<std::string> Games(const Json& dump) {
        std::set<std::string> names;
        const Json& m = dump.contains("moregames") ? dump["moregames"] : Json();
        if (!m.is_object()) return names;
        for (const char* list : {"canUse", "used"})
            for (const Json& name : m[list]) names.insert(name.get<std::string>());
        if (m["featureItem"].is_string()) names.insert(m["featureItem"].get<std::string>());
        return names;
    }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename().string().rfind(std::string(RemoteConfig::kStoreFileName) + ".damaged-", 0) == 0)
                out.push_back(entry.path());
        return out;
    }
    static std::string StoredCatalogue(const std::string& game) {
        const std::string games =
            Json{{"Moregames", {{{"GameName", game}, {"GameLink", "https://example.com/" + game}}}}}.dump();
        return Json{{"active", {{"moregameInfor_android", games}, {"moregameInfor", games}}}}.dump();
    }
};

TEST_F(StoreFileRun, ADamagedStoreIsMovedAsideAndTheBuiltInValuesStand) {
    const GameRun clean = Run();
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::set<std::string> builtIn = Games(clean.dump);
    ASSERT_FALSE(builtIn.empty());
    fs::remove(store);

    // A store the game wrote is used: the catalogue is the stored one and the file stays.
    const GameRun kept = Run([this] { Store(StoredCatalogue("Stored Game")); });
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(Games(kept.dump), std::set<std::string>{"Stored Game"});
    EXPECT_TRUE(fs::is_regular_file(store));
    EXPECT_EQ(kept.err.find("damaged"), std::string::npos) << kept.err;
    fs::remove(store);

    const std::string deep = "{\"active\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"arrays nested 100,000 deep", deep},
        {"a text cut short", StoredCatalogue("Cut").substr(0, 40)},
        {"not an object", "[\"active\", {}]"},
        {"no active values", "{\"values\": {}}"},
        {"a value that is no text", "{\"active\": {\"moregameInfor_android\": 5}}"},
        {"a throttle that is no time", "{\"active\": {}, \"throttledEndTime\": \"soon\"}"},
        {"bytes that are not UTF-8", "{\"active\": {\"k\": \"\xff\xfe\"}}"},
        {"larger than any store the game writes", "{\"active\": {\"k\": \"" + std::string(2u << 20, 'a') + "\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun r = Run([&] {
            for (const fs::path& old : MovedAside()) fs::remove(old);
            Store(c.bytes);
        });
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("the file is damaged, moved aside"), std::string::npos) << r.err.substr(0, 2000);
        EXPECT_EQ(Games(r.dump), builtIn);
        const std::vector<fs::path> aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testing::ReadBytes(aside[0]), c.bytes) << "moved as it was, to be looked at";
        // The run keeps no throttle and activates nothing, so it leaves the place empty.
        EXPECT_FALSE(fs::exists(store));
    }
}

TEST_F(StoreFileRun, SomethingOtherThanAFileAtTheStoresPlaceIsNeitherReadNorWaitedFor) {
    const fs::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* what;
        void (*make)(const fs::path& at, const fs::path& pipe);
    } cases[] = {
        {"a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a link to a pipe", [](const fs::path& at, const fs::path& pipe) { fs::create_symlink(pipe, at); }},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun r = Run([&] {
            fs::remove_all(store);
            c.make(store, pipe);
        });
        ASSERT_EQ(r.status, 0) << (r.status == 124 ? "the start waited on it" : r.err);
        EXPECT_NE(r.err.find("is not a regular file and is not read"), std::string::npos) << r.err;
        EXPECT_FALSE(Games(r.dump).empty()) << "the built-in catalogue";
        EXPECT_TRUE(MovedAside().empty()) << "what is not the game's file stays where it is";
        std::error_code ec;
        EXPECT_NE(fs::symlink_status(store, ec).type(), fs::file_type::not_found);
    }
}

// No file of the data folder can hold a start: a pipe under any of their names is neither read
// nor written, and left where it is.
TEST_F(StoreFileRun, APipeUnderTheNameOfAnyFileOfTheDataFolderHoldsNoStart) {
    for (const char* name : {RemoteConfig::kStoreFileName, "analytics.jsonl", "settings.sqlite"}) {
        SCOPED_TRACE(name);
        fs::remove_all(data);
        fs::create_directories(data);
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
        const GameRun r = RunOnce("");
        ASSERT_EQ(r.status, 0) << (r.status == 124 || r.status == 137 ? "the start waited on it" : r.err);
        EXPECT_EQ(fs::symlink_status(data / name).type(), fs::file_type::fifo);
    }
}

// A server that throttles with a Retry-After of an hour is not asked again by the next starts: the
// throttle's end is kept with the stored configuration and honoured.
TEST_F(StoreFileRun, ARetryAfterOutlastsTheRun) {
    std::atomic<int> asked{0};
    testing::LocalHttpServer local;
    local.server.Get("/config", [&asked](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.status = 429;
        res.set_header("Retry-After", "3600");
    });
    local.Start();
    // The shipped service settings with the configuration's address pointing at the local server.
    const fs::path root = dir.path() / "assets";
    fs::create_directories(root / "services");
    Json services = Json::parse(testing::ReadBytes(fs::path(MIRELLO_SOURCE_DIR) / "assets/services/services.json"));
    services["remoteConfig"]["address"] = local.Url("/config");
    std::ofstream(root / "services/services.json") << services.dump();

    const std::string env = "MIRELLO_ASSETS='" + root.string() + "'";
    // A headless second goes by faster than a server may answer: the first start is run again
    // until it has heard the 429 (the store file is written only then).
    for (int tries = 0; tries < 20 && !fs::exists(store); ++tries) {
        const GameRun r = RunOnce(env);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    ASSERT_TRUE(fs::exists(store)) << "no start kept the server's throttle";
    const int heard = asked.load();
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const GameRun r = RunOnce(env);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(asked.load(), heard) << "a start within the hour asked again";
}

}  // namespace
}  // namespace mirello
