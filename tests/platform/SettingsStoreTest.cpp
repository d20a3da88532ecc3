#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/core/Log.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "services_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / SettingsStore::kFileName;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static std::string ReadBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::vector<fs::path> DamagedFiles() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
                out.push_back(entry.path());
        }
        return out;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenExactly) {
    const std::string longText(100000, 'q');
    struct Case {
        std::string key;
        std::optional<int32_t> i;
        std::optional<float> f;
        std::optional<std::string> s;
    } cases[] = {
        {"HiScore", 20000, {}, {}},
        {"zero", 0, {}, {}},
        {"negative", -1, {}, {}},
        {"lowest", std::numeric_limits<int32_t>::min(), {}, {}},
        {"highest", std::numeric_limits<int32_t>::max(), {}, {}},
        {"Music Volume", {}, 0.7f, {}},
        {"tiny", {}, std::numeric_limits<float>::denorm_min(), {}},
        {"huge", {}, -3.0e38f, {}},
        {"infinite", {}, std::numeric_limits<float>::infinity(), {}},
        {"empty text", {}, {}, std::string()},
        {"words", {}, {}, std::string("Привет, 世界 \"quoted\" 'single'")},
        {"long", {}, {}, longText},
        {"nul inside", {}, {}, std::string("a\0b", 3)},
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        for (const auto& c : cases) {
            if (c.i) store.SetInt(c.key, *c.i);
            if (c.f) store.SetFloat(c.key, *c.f);
            if (c.s) store.SetString(c.key, *c.s);
        }
        store.SetFloat("not a number", std::numeric_limits<float>::quiet_NaN());
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsPersistent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(store.HasKey(c.key));
        if (c.i) {
            EXPECT_EQ(store.GetInt(c.key, 12345), *c.i);
        }
        if (c.f) {
            EXPECT_EQ(store.GetFloat(c.key, 12345.0f), *c.f);
        }
        if (c.s) {
            EXPECT_EQ(store.GetString(c.key, "fallback"), *c.s);
        }
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("not a number", 1.0f)));
}

// A key read through a getter of another kind gives the fallback, as a missing key does.
TEST_F(SettingsStoreTest, MissingOrOtherKindReadsFallback) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "7");

    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing", -4), -4);
    EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("missing", "x"), "x");

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        std::string asText;
    } cases[] = {
        {"int", 5, -1.0f, "none"},
        {"float", -1, 2.5f, "none"},
        {"text", -1, -1.0f, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "none"), c.asText);
    }

    // Setting with another kind replaces the value and its kind, also after a reopen.
    store.SetString("int", "now text");
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(SettingsStoreTest, HasKeyDeleteKeyAndDeleteAllLast) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_FALSE(store.HasKey("Sound"));
        store.SetInt("Sound", 1);
        store.SetInt("Vibro", 0);
        store.SetString("Accepted", "yes");
        EXPECT_TRUE(store.HasKey("Sound"));
        store.DeleteKey("Sound");
        store.DeleteKey("never set");
        EXPECT_FALSE(store.HasKey("Sound"));
        EXPECT_TRUE(store.HasKey("Vibro"));
    }
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_FALSE(store.HasKey("Sound"));
        EXPECT_TRUE(store.HasKey("Vibro"));
        EXPECT_EQ(store.GetString("Accepted"), "yes");
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("Vibro"));
        EXPECT_TRUE(store.Dump().empty());
        store.SetInt("after", 3);
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_FALSE(store.HasKey("Vibro"));
    EXPECT_FALSE(store.HasKey("Accepted"));
    EXPECT_EQ(store.GetInt("after"), 3);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeSqlAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "it's", "say \"hi\"", "a; b; c",     "x'); DROP TABLE settings; --", "' OR '1'='1",
        "%_*?", "settings",   "line\nbreak", std::string("nul\0key", 7),     "ShowTime campaign-7",
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], "value of " + keys[i]);
        // A pattern-like key must delete itself only.
        store.DeleteKey("%_*?");
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        if (key == "%_*?") {
            EXPECT_FALSE(store.HasKey(key));
            continue;
        }
        EXPECT_EQ(store.GetString(key), "value of " + key);
    }
    EXPECT_EQ(store.Dump().size(), keys.size() - 1);
    EXPECT_FALSE(store.HasKey("nul"));
}

TEST_F(SettingsStoreTest, DumpKeepsKinds) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("HiScore", 1200);
    store.SetFloat("SFX Volume", 0.7f);
    store.SetString("FirstOpen", "1");
    store.SetString("odd bytes", std::string("ok\xFF", 3));

    const nlohmann::json dump = store.Dump();
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["HiScore"].is_number_integer());
    EXPECT_EQ(dump["HiScore"], 1200);
    EXPECT_TRUE(dump["SFX Volume"].is_number_float());
    EXPECT_DOUBLE_EQ(dump["SFX Volume"].get<double>(), 0.7);
    EXPECT_TRUE(dump["FirstOpen"].is_string());
    EXPECT_EQ(dump["FirstOpen"], "1");
    // The dump must stay writable even when a stored text is not valid UTF-8.
    EXPECT_NO_THROW((void)dump.dump());
    EXPECT_EQ(dump["odd bytes"].get<std::string>().substr(0, 2), "ok");
}

TEST_F(SettingsStoreTest, CreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / SettingsStore::kFileName;
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(nested));
        store.SetInt("GameLaunch", 4);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    SettingsStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.GetInt("GameLaunch"), 4);
}

std::string ForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndReplaced) {
    // A real store cut short in the middle of its pages.
    std::string cut;
    {
        const fs::path donor = dir_ / "donor.sqlite";
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(donor));
            for (int i = 0; i < 400; ++i) store.SetString("k" + std::to_string(i), std::string(300, 'v'));
        }
        const std::string whole = ReadBytes(donor);
        ASSERT_GT(whole.size(), 20000u);
        cut = whole.substr(0, whole.size() / 2 + 100);
    }
    const fs::path foreignFile = dir_ / "foreign.sqlite";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("\x01\x02garbage that is not a database at all\xFF\xFE") + std::string(5000, '#')},
        {"database header then noise", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7F')},
        {"truncated store", cut},
        {"another program's database", ForeignDatabase(foreignFile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& old : DamagedFiles()) fs::remove(old);
        WriteBytes(file_, c.bytes);

        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.IsPersistent());

        const auto damaged = DamagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        // Compared as a whole; a failure prints sizes, not kilobytes of binary.
        const std::string kept = ReadBytes(damaged[0]);
        EXPECT_TRUE(kept == c.bytes) << "kept " << kept.size() << " bytes of " << c.bytes.size();
        EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Warning));
        EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Warning));

        store.SetInt("HiScore", 77);
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("HiScore"), 77);
        EXPECT_EQ(store.Dump().size(), 1u);
    }
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesEarlierCopies) {
    const std::string first = "first broken file, not a database" + std::string(3000, '1');
    const std::string second = "second broken file, not a database" + std::string(3000, '2');
    for (const auto& bytes : {first, second}) {
        WriteBytes(file_, bytes);
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
    }
    std::vector<std::string> kept;
    for (auto& path : DamagedFiles()) kept.push_back(ReadBytes(path));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE((kept[0] == first && kept[1] == second) || (kept[0] == second && kept[1] == first));
}

// Something that is not a file at all stands where the store should be.
TEST_F(SettingsStoreTest, FolderInThePlaceOfTheStoreIsMovedAside) {
    fs::create_directories(file_);
    WriteBytes(file_ / "inside", "kept");

    LogCapture log;
    SettingsStore store;
    EXPECT_TRUE(store.Open(file_));
    const auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(damaged[0] / "inside"), "kept");
    EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Warning));
    store.SetInt("Buttons", 2);
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Buttons"), 2);
}

// A healthy store must open as it is, never be mistaken for damage.
TEST_F(SettingsStoreTest, HealthyStoreIsNotMovedAside) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("PassedLevelsInt", 12);
    }
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("PassedLevelsInt"), 12);
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_FALSE(log.Contains("damaged"));
}

TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    // The store's folder would have to live inside a regular file.
    WriteBytes(dir_ / "plain", "x");
    const fs::path impossible = dir_ / "plain" / SettingsStore::kFileName;

    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(impossible));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);

    store.SetInt("Sound", 1);
    store.SetString("lastBonus", "3");
    EXPECT_EQ(store.GetInt("Sound"), 1);
    EXPECT_EQ(store.GetString("lastBonus"), "3");
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "x");
}

TEST_F(SettingsStoreTest, UnopenedStoreWorksInMemory) {
    SettingsStore store;
    EXPECT_FALSE(store.IsOpen());
    store.SetFloat("Music Volume", 0.25f);
    EXPECT_EQ(store.GetFloat("Music Volume"), 0.25f);
    EXPECT_FALSE(store.IsPersistent());
}

std::string ChildText(int i) { return std::string(static_cast<size_t>(i % 97), 'x') + std::to_string(i); }

// The writer is killed without warning part-way through its stream of Sets; everything it had
// been told was set must be there afterwards.
TEST_F(SettingsStoreTest, KilledWriterLosesNothingItReported) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Log::SetConsoleEnabled(false);
        SettingsStore store;
        if (!store.Open(file_)) _exit(3);
        for (int i = 0; i < 1000000; ++i) {
            store.SetInt("n" + std::to_string(i), i * 3 + 1);
            store.SetFloat("f" + std::to_string(i), static_cast<float>(i) * 0.5f);
            store.SetString("t" + std::to_string(i), ChildText(i));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    int reported = -1, value = 0;
    while (reported < 300 && read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
    ASSERT_GE(reported, 300);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(DamagedFiles().empty());
    for (int i = 0; i <= reported; ++i) {
        ASSERT_EQ(store.GetInt("n" + std::to_string(i), -1), i * 3 + 1) << i;
        ASSERT_EQ(store.GetFloat("f" + std::to_string(i), -1.0f), static_cast<float>(i) * 0.5f) << i;
        ASSERT_EQ(store.GetString("t" + std::to_string(i)), ChildText(i)) << i;
    }
    // The set that was under way may or may not have landed, but never half.
    const int next = reported + 1;
    if (store.HasKey("t" + std::to_string(next))) {
        EXPECT_EQ(store.GetString("t" + std::to_string(next)), ChildText(next));
    }
    if (store.HasKey("n" + std::to_string(next))) {
        EXPECT_EQ(store.GetInt("n" + std::to_string(next)), next * 3 + 1);
    }
}

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void Set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreDataDir, FollowsXdgThenHomeThenCurrentFolder) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/mirello"},   {nullptr, "/home/p", "/home/p/.local/share/mirello"},
        {"", "/home/p", "/home/p/.local/share/mirello"}, {"relative/dir", "/home/p", "/home/p/.local/share/mirello"},
        {nullptr, nullptr, fs::current_path()},          {"", "", fs::current_path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(SettingsStore::DefaultDataDir(), c.expected);
    }
}

}  // namespace
}  // namespace mirello
