/*
 * Tests that settings written to a SQLite file come back unchanged, and that the store keeps
 * working when the file is damaged, locked, read-only or left by a killed process. Each fixture
 * test gets its own temporary folder; most write through one store, close it by leaving a scope,
 * and read through another store so that the values come from the file. Helpers reach past the
 * store, reading the file over a connection of their own or flipping chosen bits in it, after
 * which the old file must lie beside the fresh one under a damaged name. Child processes take the
 * parts that need another program: a user without write permission, a holder of the write lock,
 * and a writer that is killed. They report through pipes, so the order in which pipe ends are
 * closed and children awaited matters.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "TestFiles.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// Gives each test an empty folder and the path where its store will be. The store file itself does
// not exist until a test opens a store or writes bytes there.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        // An empty path means there is no folder; going on would make file_ relative to the
        // current folder, and the tests would write there.
        ASSERT_FALSE(dir_.empty());
        file_ = dir_ / SettingsStore::kFileName;
    }
    static void WriteBytes(const fs::path& file, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes can be
        // read by others from the next line on. Truncating drops the tail of a longer earlier
        // file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Lists the copies that were moved aside, one entry per damaged store, in whatever order the
    // folder gives them.
    std::vector<fs::path> DamagedFiles() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // SQLite's side files may be moved along with the main file and share its prefix;
            // counting them would make one damaged store look like several.
            if (name.rfind("settings.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
                out.push_back(entry.path());
        }
        return out;
    }

    testing::TempFolder folder_{"services_store"};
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
        // The scope closes this store before the second one opens the same file, so what is read
        // below must have reached the disk.
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        for (const auto& c : cases) {
            // Each case fills one of the three optionals, and that one decides which setter and,
            // later, which getter is used.
            if (c.i) store.SetInt(c.key, *c.i);
            if (c.f) store.SetFloat(c.key, *c.f);
            if (c.s) store.SetString(c.key, *c.s);
        }
        // Kept out of the table because NaN is not equal to itself and would fail the comparison
        // there.
        store.SetFloat("not a number", std::numeric_limits<float>::quiet_NaN());
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsPersistent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Separates a stored value from a fallback, which matters most for the empty text.
        ASSERT_TRUE(store.HasKey(c.key));
        if (c.i) {
            // The fallback is a number no case stores, so a getter that lost the value cannot pass
            // by returning it.
            EXPECT_EQ(store.GetInt(c.key, 12345), *c.i);
        }
        if (c.f) {
            // Compared exactly on purpose: the smallest float, a huge one and infinity must come
            // back without any rounding.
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
    // No kind is converted into another: the text "7" read as an integer gives the fallback -1 and
    // not 7, and the integer 5 read as a float gives -1.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "none"), c.asText);
    }

    // Setting with another kind replaces the value and its kind, also after a reopen.
    store.SetString("int", "now text");
    // The same object may be closed and opened again; the reads after it show what the file holds.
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
        // Deleting a key that was never set does nothing and leaves the other keys alone.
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
        // Written after DeleteAll to show that the store stays usable and that the clearing does
        // not swallow a later value when the file is reopened.
        store.SetInt("after", 3);
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_FALSE(store.HasKey("Vibro"));
    EXPECT_FALSE(store.HasKey("Accepted"));
    EXPECT_EQ(store.GetInt("after"), 3);
}

// Keys full of quotes, separators and SQL words must be treated as plain data. Each value repeats
// its key, so a value stored under the wrong key is noticed as well.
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
    // Ten keys were set and one deleted, so nine must be left; two keys merged into one would make
    // the count smaller.
    EXPECT_EQ(store.Dump().size(), keys.size() - 1);
    // The key with a zero byte inside is stored whole and not cut at the zero, so its first three
    // letters alone find nothing.
    EXPECT_FALSE(store.HasKey("nul"));
}

TEST_F(SettingsStoreTest, DumpKeepsKinds) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("HiScore", 1200);
    store.SetFloat("SFX Volume", 0.7f);
    store.SetString("FirstOpen", "1");
    // The byte FF never occurs in valid UTF-8, and a JSON writer in its default strict mode throws
    // on such text.
    store.SetString("odd bytes", std::string("ok\xFF", 3));

    const nlohmann::json dump = store.Dump();
    ASSERT_TRUE(dump.is_object());
    // Indexing a const JSON object requires that the key is there, so these lines rely on the dump
    // holding all the keys set above.
    EXPECT_TRUE(dump["HiScore"].is_number_integer());
    EXPECT_EQ(dump["HiScore"], 1200);
    EXPECT_TRUE(dump["SFX Volume"].is_number_float());
    // 0.7f widened to double is about 0.69999999, which this comparison would refuse. The dump
    // therefore has to give the short decimal 0.7 and not the widened float.
    EXPECT_DOUBLE_EQ(dump["SFX Volume"].get<double>(), 0.7);
    EXPECT_TRUE(dump["FirstOpen"].is_string());
    EXPECT_EQ(dump["FirstOpen"], "1");
    // The dump must stay writable even when a stored text is not valid UTF-8.
    EXPECT_NO_THROW((void)dump.dump());
    // Only the valid start is compared, which leaves open what stands in the dump for the bad
    // byte.
    EXPECT_EQ(dump["odd bytes"].get<std::string>().substr(0, 2), "ok");
}

TEST_F(SettingsStoreTest, CreatesMissingFolders) {
    // Neither of the two folders in between exists, so Open has to create both.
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

// Writes a valid SQLite file with a table the store does not know and returns its bytes, so the
// case can put them where the store belongs.
std::string ForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);", nullptr,
                 nullptr, nullptr);
    // Closed before the file is read, so that everything written is in it.
    sqlite3_close(db);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndReplaced) {
    // A real store cut short in the middle of its pages.
    std::string whole, cut;
    {
        // The donor store closes with its inner scope, before its file is read as plain bytes.
        const fs::path donor = dir_ / "donor.sqlite";
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(donor));
            for (int i = 0; i < 400; ++i) store.SetString("k" + std::to_string(i), std::string(300, 'v'));
        }
        whole = ReadBytes(donor);
        // 400 values of 300 characters are about 120000 bytes, so the store spans many pages; the
        // cut below needs that.
        ASSERT_GT(whole.size(), 20000u);
        // The extra 100 bytes put the cut inside a page and not on the border between two.
        cut = whole.substr(0, whole.size() / 2 + 100);
    }
    const fs::path foreignFile = dir_ / "foreign.sqlite";
    // One byte of a header field changed: what SQLite will not read, or would only read.
    auto withByte = [&](size_t offset, char byte) {
        // Works on a copy, so each case differs from the healthy donor in its own byte only.
        std::string bytes = whole;
        bytes[offset] = byte;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        // How many of the donor's values the fresh store holds; none means any of them may.
        std::optional<size_t> carried;
    } cases[] = {
        {"garbage", std::string("\x01\x02garbage that is not a database at all\xFF\xFE") + std::string(5000, '#'), 0},
        {"database header then noise", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7F'), 0},
        {"truncated store", cut, std::nullopt},
        {"another program's database", ForeignDatabase(foreignFile), 0},
        {"schema format from the future", withByte(47, '\x09'), 0},
        {"readable only: write version from the future", withByte(18, '\x03'), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies left by the case before are removed so that the count of one below speaks for
        // this case alone.
        for (auto& old : DamagedFiles()) fs::remove(old);
        WriteBytes(file_, c.bytes);

        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.IsPersistent());

        const auto damaged = DamagedFiles();
        // Fatal because the next lines use the first entry.
        ASSERT_EQ(damaged.size(), 1u);
        // Compared as a whole; a failure prints sizes, not kilobytes of binary.
        const std::string kept = ReadBytes(damaged[0]);
        EXPECT_TRUE(kept == c.bytes) << "kept " << kept.size() << " bytes of " << c.bytes.size();
        // The warnings must name both the file that was damaged and the place it was moved to, so
        // that it can be found again.
        EXPECT_TRUE(log.Contains(file_.string(), LogLevel::Warning));
        EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Warning));

        store.SetInt("HiScore", 77);
        store.Close();
        // Opened a second time to show that the replacement is itself a healthy store that keeps
        // new values.
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("HiScore"), 77);
        // What was carried over is the donor's, value for value.
        const auto dump = store.Dump();
        if (c.carried) {
            // The one added is the HiScore set above: 400 carried values give 401 entries, and a
            // file with nothing to carry gives 1.
            EXPECT_EQ(dump.size(), *c.carried + 1);
        }
        // For the truncated store the number of carried values is left open, but whichever values
        // came over must be complete.
        for (const auto& [key, value] : dump.items()) {
            if (key != "HiScore") {
                EXPECT_EQ(value, std::string(300, 'v')) << key;
            }
        }
    }
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesEarlierCopies) {
    const std::string first = "first broken file, not a database" + std::string(3000, '1');
    const std::string second = "second broken file, not a database" + std::string(3000, '2');
    // Both rounds follow each other at once on the same path, so the two copies need different
    // names even when they are made at nearly the same time.
    for (const auto& bytes : {first, second}) {
        WriteBytes(file_, bytes);
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
    }
    std::vector<std::string> kept;
    for (auto& path : DamagedFiles()) kept.push_back(ReadBytes(path));
    ASSERT_EQ(kept.size(), 2u);
    // The folder is listed in no particular order, so either order of the two copies is accepted.
    EXPECT_TRUE((kept[0] == first && kept[1] == second) || (kept[0] == second && kept[1] == first));
}

// Something that is not a file at all stands where the store should be.
TEST_F(SettingsStoreTest, FolderInThePlaceOfTheStoreIsMovedAside) {
    // Puts a folder with a file in it exactly where the store file is expected, so no database can
    // be opened there until it is moved.
    fs::create_directories(file_);
    WriteBytes(file_ / "inside", "kept");

    LogCapture log;
    SettingsStore store;
    EXPECT_TRUE(store.Open(file_));
    const auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    // The folder is moved whole, with what was inside it.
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
    // Capturing starts after the first store has closed, so the log holds only what the second
    // open says.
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
    // False here means that nothing will be saved, not that the store cannot be used: it is open
    // in memory and serves reads and writes until it is destroyed.
    EXPECT_FALSE(store.Open(impossible));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(log.lines().empty());
    // The last thing logged is an error, as the player's changes will be lost at the end of the
    // run.
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);

    store.SetInt("Sound", 1);
    store.SetString("lastBonus", "3");
    EXPECT_EQ(store.GetInt("Sound"), 1);
    EXPECT_EQ(store.GetString("lastBonus"), "3");
    // The regular file that stood in the way must be left as it was.
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "x");
}

// Setting and reading work even before any Open, in memory only; both IsOpen and IsPersistent stay
// false.
TEST_F(SettingsStoreTest, UnopenedStoreWorksInMemory) {
    SettingsStore store;
    EXPECT_FALSE(store.IsOpen());
    store.SetFloat("Music Volume", 0.25f);
    EXPECT_EQ(store.GetFloat("Music Volume"), 0.25f);
    EXPECT_FALSE(store.IsPersistent());
}

// What a connection of its own reads from the store file: one integer or text of the first row.
std::string QueryText(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // Stays in place when any step fails, which keeps a failure apart from an empty or NULL
    // result, both given as empty text.
    std::string out = "(failed)";
    // Opened read-only so that looking at the file cannot create or change it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // SQLite gives a null pointer for NULL, which a string cannot be built from. The text
            // is copied here because finalizing the statement frees it.
            out = text ? text : "";
        }
        // Must come before the close, which refuses while a statement is still alive; a null
        // statement from a failed prepare is accepted.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Where the key index's root page starts in the file.
size_t IndexPageOffset(const fs::path& file) {
    // If the query failed, its text is not a number and stoul throws, which ends the test instead
    // of going on with a wrong offset.
    const size_t pageSize = std::stoul(QueryText(file, "PRAGMA page_size"));
    const size_t root = std::stoul(
        QueryText(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'settings'"));
    // SQLite counts pages from 1, so root page 3 with pages of 4096 bytes starts at 2 * 4096 =
    // 8192.
    return (root - 1) * pageSize;
}

// Inverts the given bits of one byte in place. Opening for both reading and writing keeps the rest
// of the file, where opening for writing alone would empty it.
void FlipBits(const fs::path& file, size_t offset, unsigned char bits) {
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    io.get(byte);
    // Reading moved the position on by one, and a file stream needs a seek between a read and a
    // write.
    io.seekp(static_cast<std::streamoff>(offset));
    io.put(static_cast<char>(byte ^ bits));
}

// One wrong byte in the key index (the top bit of the type byte in front of a key's text): the
// quick check passes the file, the values read, but every write into the index fails as malformed.
TEST_F(SettingsStoreTest, IndexDamageIsFoundAtOpenAndTheValuesAreCarried) {
    const std::vector<std::pair<std::string, int32_t>> stored = {
        {"HiScore", 20000}, {"PassedLevelsInt", 12}, {"Sound", 1}, {"Buttons", 2}, {"GameLaunch", 5}};
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        for (const auto& [key, value] : stored) store.SetInt(key, value);
        store.SetString("Accepted", "yes");
    }
    // A leftover write-ahead file could hold newer copies of pages, and a change made in the main
    // file would then go unnoticed.
    ASSERT_FALSE(fs::exists(file_.string() + "-wal")) << "the store must be all in its main file";
    const std::string bytes = ReadBytes(file_);
    const size_t page = IndexPageOffset(file_);
    // The key's text also stands in the table, so the search starts at the index page to find the
    // index's copy.
    const size_t key = bytes.find("HiScore", page);
    // Stops the test if the match lies beyond the index page or there is none, before a byte
    // somewhere else is damaged.
    ASSERT_LT(key, page + 4096);
    // The key's type byte is followed by one for the row id and then by the text. For 7 letters it
    // is 2 * 7 + 13 = 27, or 1B; with the top bit set it is 9B, which says the number continues in
    // the next byte.
    FlipBits(file_, key - 2, 0x80);
    // Without this the test could pass on damage that any check finds, and would say nothing about
    // the index.
    ASSERT_EQ(QueryText(file_, "PRAGMA quick_check"), "ok") << "the damage must be of the kind the quick check misses";

    {
        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.IsPersistent());
        for (const auto& [key, value] : stored) EXPECT_EQ(store.GetInt(key, -1), value) << key;
        EXPECT_EQ(store.GetString("Accepted"), "yes");
        const auto damaged = DamagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Warning));
        // A changed value, a new key and a deleted key all touch the index, so each would fail if
        // the damaged one were still in use.
        store.SetInt("HiScore", 25000);
        store.SetInt("Vibro", 0);
        store.DeleteKey("Buttons");
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("HiScore"), 25000);
    EXPECT_EQ(store.GetInt("Vibro", -1), 0);
    EXPECT_FALSE(store.HasKey("Buttons"));
    EXPECT_EQ(store.GetInt("PassedLevelsInt"), 12);
    EXPECT_EQ(store.GetString("Accepted"), "yes");
    // Still a single copy: the fresh store was found healthy when it was opened again.
    EXPECT_EQ(DamagedFiles().size(), 1u);
}

// A broken page of the table stops a plain read of the rows at that page; the rows on every other
// page are still carried into the fresh store.
TEST_F(SettingsStoreTest, BrokenTablePageLosesOnlyTheValuesOnIt) {
    // Large enough that the table needs several leaf pages; with a single page there would be no
    // other rows to carry over.
    constexpr int kKeys = 400;
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        for (int i = 0; i < kKeys; ++i) store.SetString("k" + std::to_string(i), std::string(300, 'v'));
    }
    // The table's first leaf, the left child of its root's first cell, gets a page type that is none.
    const size_t pageSize = std::stoul(QueryText(file_, "PRAGMA page_size"));
    const size_t root = std::stoul(QueryText(file_, "SELECT rootpage FROM sqlite_master WHERE name = 'settings'"));
    const std::string bytes = ReadBytes(file_);
    // The cast keeps bytes of 80 and above positive; as signed chars they would spoil the shifts
    // below.
    auto at = [&](size_t offset) { return static_cast<unsigned char>(bytes[offset]); };
    const size_t rootAt = (root - 1) * pageSize;
    // 05 marks an inner page of a table, one that points to other pages. A table small enough for
    // one page would have a leaf as its root, and the steps below would misread it.
    ASSERT_EQ(at(rootAt), 0x05) << "the table must span more than one page";
    // The header of an inner page takes 12 bytes; after it comes the list of cell positions, two
    // bytes each with the high byte first, counted from the start of the page. 0F FB would mean 15
    // * 256 + 251 = 4091.
    const size_t cell = rootAt + (size_t{at(rootAt + 12)} << 8 | at(rootAt + 13));
    // A cell of an inner page begins with the number of its left child page, in four bytes with
    // the highest first.
    const size_t leaf = size_t{at(cell)} << 24 | size_t{at(cell + 1)} << 16 | size_t{at(cell + 2)} << 8 | at(cell + 3);
    // Inverting every bit turns the leaf type 0D into F2, which is no page type, so SQLite refuses
    // the page.
    FlipBits(file_, (leaf - 1) * pageSize, 0xFF);

    SettingsStore store;
    EXPECT_TRUE(store.Open(file_));
    EXPECT_EQ(DamagedFiles().size(), 1u);
    const auto dump = store.Dump();
    // A 4 KiB page holds a dozen of these values.
    EXPECT_GE(dump.size(), static_cast<size_t>(kKeys - 20));
    // Fewer than all shows that the damage really hit a page with rows; otherwise the test would
    // pass without testing anything.
    EXPECT_LT(dump.size(), static_cast<size_t>(kKeys));
    for (const auto& [key, value] : dump.items()) EXPECT_EQ(value, std::string(300, 'v')) << key;
}

// The file is damaged while the game runs: a byte of the index page's header goes bad, and another
// program's write makes the store read that page again at its next write.
TEST_F(SettingsStoreTest, DamageDuringTheRunIsFoundAtTheFirstFailedWrite) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("HiScore", 300);
        store.SetFloat("Music Volume", 0.5f);
        store.SetString("lastBonus", "3");
    }
    LogCapture log;
    SettingsStore store;
    // Opened while the file is still healthy, so the check at opening has nothing to find and the
    // damage must be noticed later.
    ASSERT_TRUE(store.Open(file_));
    // The lowest bit of the page's type byte is flipped: the index leaf type 0A becomes 0B, which
    // is none.
    FlipBits(file_, IndexPageOffset(file_), 0x01);
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        // Two commits from another connection mark the file as changed, so the pages the store has
        // cached no longer count. The value ends at 1.
        EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version = 2; PRAGMA user_version = 1;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }

    // This write meets the broken page. It must not be lost: the value has to end up in the store
    // that replaces the damaged one.
    store.SetInt("HiScore", 400);
    const auto damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(log.Contains(damaged[0].string(), LogLevel::Warning));
    EXPECT_TRUE(store.IsPersistent());
    store.SetInt("Vibro", 1);
    store.Close();

    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("HiScore"), 400);
    EXPECT_EQ(store.GetFloat("Music Volume"), 0.5f);
    EXPECT_EQ(store.GetString("lastBonus"), "3");
    EXPECT_EQ(store.GetInt("Vibro"), 1);
    // The repair during the run left one copy, and opening the new file added none.
    EXPECT_EQ(DamagedFiles().size(), 1u);
}

// Runs `body` in a child process that cannot write where it lacks permission. Root writes
// everywhere, so as root the child gives up root for the nobody user first. None when it cannot.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    // The child must leave through _exit. Returning would run the rest of the tests twice, and a
    // normal exit would run cleanup that belongs to the parent.
    if (child == 0) {
        close(fds[0]);
        Log::SetConsoleEnabled(false);
        constexpr uid_t kNobody = 65534;
        // The groups are dropped first and the user last, because after the change of user the
        // process no longer has the right to change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        const std::string out = body();
        const bool sent = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(sent ? 0 : 3);
    }
    // The parent closes its own writing end; while any copy stays open, the read loop below would
    // never see the end of the report.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Everything is read before waiting for the child. The other way round, a child blocked on a
    // full pipe and a parent waiting for it would both stand still.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed, could not give up root or could not send its report gives none, and
    // the caller skips the test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// A valid store that cannot be written: its values are read, the player is told once that changes
// stay in memory, and the run goes on.
TEST_F(SettingsStoreTest, ReadOnlyStoreLoadsItsValuesAndKeepsChangesInMemory) {
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
    } cases[] = {
        {"read-only folder", fs::perms(0555), fs::perms(0644)},
        {"read-only file in a writable folder", fs::perms(0777), fs::perms(0444)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store gets a subfolder of its own, so that taking away rights does not touch the
        // test's main folder.
        const fs::path folder = dir_ / "ro";
        const fs::path file = folder / SettingsStore::kFileName;
        fs::create_directories(folder);
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(file));
            store.SetInt("HiScore", 4200);
            store.SetFloat("Music Volume", 0.25f);
            store.SetString("Accepted", "yes");
        }
        const std::string before = ReadBytes(file);
        // The child, as nobody when run as root, must be able to reach the folder.
        fs::permissions(dir_, fs::perms(0755));
        fs::permissions(file, c.file);
        // The folder's rights matter even when the file is writable, since SQLite creates its
        // journal files next to the database.
        fs::permissions(folder, c.folder);

        // Checks made in the child would not reach the parent's test result, so the child writes
        // down what it saw and the parent compares the text.
        const auto report = RunUnprivileged([&] {
            // Some systems let this user write in spite of the permissions; the case would then
            // prove nothing, and the marker makes the parent skip it.
            if (access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0) return std::string("writable");
            LogCapture log;
            SettingsStore store;
            std::ostringstream out;
            // The operands of << are evaluated from left to right since C++17, so Open has run
            // before IsPersistent is asked.
            out << "opened " << store.Open(file) << " persistent " << store.IsPersistent() << "\n";
            out << store.GetInt("HiScore") << " " << store.GetFloat("Music Volume") << " "
                << store.GetString("Accepted") << "\n";
            store.SetInt("HiScore", 5000);
            store.DeleteKey("Accepted");
            store.SetString("lastBonus", "2");
            out << store.GetInt("HiScore") << " " << store.HasKey("Accepted") << " " << store.GetString("lastBonus")
                << "\n";
            int told = 0;
            // Everything above debug level counts as telling the player; three changes in a row
            // must still give one message.
            for (const auto& line : log.lines())
                if (line.level != LogLevel::Debug) ++told;
            out << "told " << told << " " << log.Contains(file.string()) << "\n";
            return out.str();
        });
        // Write permission comes back before any skip or check can leave the test, as the files
        // inside could not be deleted otherwise.
        fs::permissions(folder, fs::perms(0755));
        if (!report) GTEST_SKIP() << "cannot run a process without the right to write";
        if (*report == "writable") GTEST_SKIP() << "the folder stays writable to this user";
        EXPECT_EQ(*report,
                  "opened 0 persistent 0\n"
                  "4200 0.25 yes\n"
                  "5000 0 2\n"
                  "told 1 1\n");
        // The changes were seen in memory, but the file must be the same byte for byte.
        EXPECT_TRUE(ReadBytes(file) == before);
        EXPECT_TRUE(DamagedFiles().empty());
        fs::remove_all(folder);
    }
}

// Another program holding the store's write lock (here a child process inside a write transaction
// it keeps open until released).
class ForeignWriteLock {
public:
    // One pipe carries the child's answer about the lock and the other carries the order to let
    // go. The constructor returns only after the answer, so the lock is already held when Locked
    // is true.
    explicit ForeignWriteLock(const fs::path& file) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready_[0]);
            // The child closes its own copy of the writing end, so that its read also ends when
            // the parent dies and no process is left holding the lock.
            close(release_[1]);
            sqlite3* db = nullptr;
            // BEGIN IMMEDIATE takes the write lock at once and not at the first change. The result
            // is sent whether it worked or not, so the parent is not left waiting.
            char locked = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (write(ready_[1], &locked, 1) != 1) _exit(1);
            char go = 0;
            if (read(release_[0], &go, 1) < 0) _exit(1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        // With this copy closed, a child that dies before answering makes the read below return 0
        // instead of blocking.
        close(ready_[1]);
        close(release_[0]);
        char locked = 0;
        locked_ = pid_ > 0 && read(ready_[0], &locked, 1) == 1 && locked == 1;
    }
    ~ForeignWriteLock() { Release(); }
    bool Locked() const { return locked_; }
    // Ends the child and waits for it, so the lock is gone when this returns. The pid is then
    // reset to -1, which lets the destructor call it again after a test already has.
    void Release() {
        if (pid_ <= 0) return;
        const char go = 1;
        // A child that cannot be told to go is killed instead, because the next line waits until
        // it has ended.
        if (write(release_[1], &go, 1) != 1) kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(ready_[0]);
        close(release_[1]);
        pid_ = -1;
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

// Changes made while another program holds the write lock wait for it and reach the file once it
// lets go, whichever way the store is next asked to write.
TEST_F(SettingsStoreTest, WritesBlockedByAnotherProgramAreQueuedAndWrittenLater) {
    // The ways a queue can be emptied: by the next change, by the call made every frame, or by
    // closing the store.
    enum class Then { LaterWrite, FrameRetry, Close };
    struct Case {
        const char* what;
        Then then;
    } cases[] = {
        {"a later write", Then::LaterWrite},
        {"the retry every frame", Then::FrameRetry},
        {"closing the store", Then::Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file_);
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(file_));
            store.SetInt("Sound", 1);
            store.SetInt("Buttons", 2);
        }
        // Taken while this process has no connection to the file of its own.
        ForeignWriteLock lock(file_);
        ASSERT_TRUE(lock.Locked());
        LogCapture log;
        SettingsStore store;
        // The lock is not let go during the wait: a short one shows the same as the game's.
        store.SetLockWait(std::chrono::milliseconds(20));
        // Opening works although the lock is held, as reading does not need the write lock.
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("HiScore", 700);
        store.SetFloat("SFX Volume", 0.75f);
        store.DeleteKey("Buttons");
        store.SetString("lastBonus", "5");
        // Reads give the queued value at once, before it has reached the file.
        EXPECT_EQ(store.GetInt("HiScore"), 700);
        EXPECT_TRUE(store.HasPendingWrites());
        // A retry while the lock is still held must keep the queue and not drop it.
        store.RetryPending();
        EXPECT_TRUE(store.HasPendingWrites());
        int told = 0;
        for (const auto& line : log.lines())
            if (line.level != LogLevel::Debug) ++told;
        // Several blocked changes and a failed retry give one message between them, not one each.
        EXPECT_EQ(told, 1);

        lock.Release();
        if (c.then == Then::LaterWrite) store.SetInt("Vibro", 0);
        if (c.then == Then::FrameRetry) store.RetryPending();
        // A later write and a retry have emptied the queue by now; in the third case nothing has
        // asked for a write yet, and the Close below must do it.
        EXPECT_EQ(store.HasPendingWrites(), c.then == Then::Close);
        store.Close();

        SettingsStore reopened;
        ASSERT_TRUE(reopened.Open(file_));
        EXPECT_EQ(reopened.GetInt("HiScore"), 700);
        EXPECT_EQ(reopened.GetFloat("SFX Volume"), 0.75f);
        EXPECT_FALSE(reopened.HasKey("Buttons"));
        EXPECT_EQ(reopened.GetString("lastBonus"), "5");
        EXPECT_EQ(reopened.GetInt("Sound"), 1);
        // Vibro was set in this case only. Its presence shows that the write which flushed the
        // queue was stored as well.
        if (c.then == Then::LaterWrite) {
            EXPECT_EQ(reopened.GetInt("Vibro", -1), 0);
        }
    }
}

// A write lock let go while a write waits for it lets that write through, with nothing queued.
TEST_F(SettingsStoreTest, WriteWaitingForALockLetGoMeanwhileGoesThrough) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("Sound", 1);
    }
    ForeignWriteLock lock(file_);
    ASSERT_TRUE(lock.Locked());
    SettingsStore store;
    // Far longer than the 100 ms after which the lock is let go, so that a slow machine does not
    // run out of waiting time.
    store.SetLockWait(std::chrono::seconds(20));
    ASSERT_TRUE(store.Open(file_));
    // SetInt blocks this thread while it waits, so the lock has to be released from another one.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.Release();
    });
    store.SetInt("HiScore", 700);
    // Joined before anything that could leave the test, since destroying a running thread object
    // ends the whole program.
    release.join();
    EXPECT_FALSE(store.HasPendingWrites());
    store.Close();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(file_));
    EXPECT_EQ(reopened.GetInt("HiScore"), 700);
}

// Setting a value the file already holds asks nothing of the file: with another program holding
// the write lock it neither waits nor queues, while any real change does both.
TEST_F(SettingsStoreTest, SettingTheValueTheFileHoldsWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> set;
        bool queued;
    } cases[] = {
        {"the same whole number", [](SettingsStore& s) { s.SetInt("Sound", 1); }, false},
        {"the same fraction", [](SettingsStore& s) { s.SetFloat("SFX Volume", 0.5f); }, false},
        {"the same text", [](SettingsStore& s) { s.SetString("lastBonus", "5"); }, false},
        {"another whole number", [](SettingsStore& s) { s.SetInt("Sound", 0); }, true},
        {"the same number as a fraction", [](SettingsStore& s) { s.SetFloat("Sound", 1.0f); }, true},
        {"a key not there yet", [](SettingsStore& s) { s.SetInt("Vibro", 0); }, true},
        {"the same value after it was deleted",
         [](SettingsStore& s) {
             // The queued delete would remove the key from the file, so the Set after it has to be
             // queued too even though the file still holds 1. Skipping it would lose the value.
             s.DeleteKey("Sound");
             s.SetInt("Sound", 1);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file_);
        {
            // Each case starts from a new file with the same three values, written and closed
            // before the lock is taken.
            SettingsStore store;
            ASSERT_TRUE(store.Open(file_));
            store.SetInt("Sound", 1);
            store.SetFloat("SFX Volume", 0.5f);
            store.SetString("lastBonus", "5");
        }
        ForeignWriteLock lock(file_);
        ASSERT_TRUE(lock.Locked());
        LogCapture log;
        SettingsStore store;
        store.SetLockWait(std::chrono::milliseconds(20));
        ASSERT_TRUE(store.Open(file_));
        c.set(store);
        // With the lock held no write can finish, so a pending write shows that the store tried to
        // write and an empty queue shows that it did not.
        EXPECT_EQ(store.HasPendingWrites(), c.queued);
        // Released before the close, so that closing does not have to wait for the lock.
        lock.Release();
        store.Close();
    }
}

// Gives a text that can be worked out again from i and whose length varies: 100 gives 3 letters,
// as 100 % 97 is 3, and then the digits. A cut or swapped value is therefore noticed.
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
        // A bound the writer is not expected to reach; it is killed soon after the first 300
        // reports.
        for (int i = 0; i < 1000000; ++i) {
            store.SetInt("n" + std::to_string(i), i * 3 + 1);
            store.SetFloat("f" + std::to_string(i), static_cast<float>(i) * 0.5f);
            store.SetString("t" + std::to_string(i), ChildText(i));
            // The number is sent after all three Sets have returned, so a report of i vouches for
            // its integer, float and text. A write this small enters a pipe whole, never in parts.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // Otherwise the parent would keep the pipe open itself, and the loop that empties it after the
    // kill would never end.
    close(pipeFds[1]);
    int reported = -1, value = 0;
    while (reported < 300 && read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    // This signal cannot be caught, so the child has no chance to close its store or finish a
    // write.
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is gone, the loop below collects the numbers still in the pipe; those were
    // reported too and raise the number of values that must be found.
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    close(pipeFds[0]);
    // A writer that stopped with an exit code of its own was not interrupted, and the test would
    // show nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
    ASSERT_GE(reported, 300);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    // What a killed writer leaves behind must be recovered as a healthy store and not taken for
    // damage.
    EXPECT_TRUE(DamagedFiles().empty());
    for (int i = 0; i <= reported; ++i) {
        ASSERT_EQ(store.GetInt("n" + std::to_string(i), -1), i * 3 + 1) << i;
        ASSERT_EQ(store.GetFloat("f" + std::to_string(i), -1.0f), static_cast<float>(i) * 0.5f) << i;
        ASSERT_EQ(store.GetString("t" + std::to_string(i)), ChildText(i)) << i;
    }
    // The set that was under way may or may not have landed, but never half.
    const int next = reported + 1;
    // Each value is checked on its own, as the kill may fall between the three Sets; one that is
    // there must be complete.
    if (store.HasKey("t" + std::to_string(next))) {
        EXPECT_EQ(store.GetString("t" + std::to_string(next)), ChildText(next));
    }
    if (store.HasKey("n" + std::to_string(next))) {
        EXPECT_EQ(store.GetInt("n" + std::to_string(next)), next * 3 + 1);
    }
}

// Remembers an environment variable when created and puts it back when destroyed, so that later
// tests in the same process see the original environment.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // The text is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ~ScopedEnv() {
        // No old value means the variable was not set at all, which is restored as unset and not
        // as empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A null pointer removes the variable, while an empty text sets it to empty; the cases need
    // both.
    void Set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME wins. One that is unset, empty or relative is passed over for
// .local/share under HOME, and with no usable HOME either the current folder is the answer.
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
        // Null pointers are replaced by a word first, because a string cannot be built from them.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(SettingsStore::DefaultDataDir(), c.expected);
    }
}

}  // namespace
}  // namespace mirello
