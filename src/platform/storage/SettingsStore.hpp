#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Json.hpp"

struct sqlite3;

namespace mirello {

// The player's stored settings: integer, float and text values by key, kept in an SQLite file.
//
// Every Set is committed before it returns, so killing the game at any moment loses nothing that
// was set. Each key holds one kind of value; setting it again with another kind replaces both.
// Reading a key with a getter of another kind (GetFloat on a key set with SetInt, ...) returns the
// fallback, as does reading a missing key: a missing integer reads 0, float 0, text "".
//
// Nothing here throws. A store file that is not a usable database, found at Open or at the first
// write it refuses as damaged, is moved aside to "<file>.damaged-<UTC time>" (kept, never
// overwritten) and a fresh one takes its place, holding every value that could still be read. A
// store that can be read but not written gives its values and keeps changes in memory. A write the
// file cannot take now (another program holds its write lock) waits once, briefly, and then stays
// queued until the file takes it. When no file can be used at all the store keeps its values in
// memory for this run and logs an error. Before Open, and after Close, the store works in memory only.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates, with its folder) the store file and loads every value. False when the
    // store could only be kept in memory; values set then still read back until the run ends.
    bool Open(const std::filesystem::path& file);
    // How long one write waits for another program's write lock before it is queued.
    static constexpr std::chrono::milliseconds kLockWait{2000};
    // For tests that hold the lock on purpose.
    void SetLockWait(std::chrono::milliseconds wait) {
        std::lock_guard lock(mutex_);
        lockWait_ = wait;
    }
    void Close();
    // True after Open until Close, whether the values reach a file or not.
    bool IsOpen() const;
    // True while values are written to a file.
    bool IsPersistent() const;
    const std::filesystem::path& File() const { return file_; }
    // True while changes wait to reach the file. They are tried again at every change, at
    // RetryPending and, with one more brief wait, at Close.
    bool HasPendingWrites() const;
    // Tries once more, without waiting, to write the changes that wait. Cheap when none wait, so
    // the game calls it every frame.
    void RetryPending();

    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string fallback = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already through, or queued; this marks a point where settings must be safe, and
    // tries the queued ones once more as RetryPending does.
    void Save();

    // Every key with its value: integers and floats as numbers, texts as strings.
    Json Dump() const;

    // $XDG_DATA_HOME/mirello, else $HOME/.local/share/mirello, else the current folder.
    static std::filesystem::path DefaultDataDir();
    static constexpr const char* kFileName = "settings.sqlite";

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Write(std::string_view key, const Value& value);
    void Changed(std::string_view key);
    // Writes the changes that wait, in one transaction; false while they still wait.
    bool Flush(bool wait, bool mayStartAfresh = true);
    int WritePending(std::string& why);
    bool Pending() const { return clearPending_ || !pendingKeys_.empty(); }
    // The file went bad: moves it aside and carries every value into a fresh store.
    bool StartAfresh(const std::string& reason);
    // A last try for the changes that wait, then the file is let go.
    void Shut();
    void CloseDb();
    int LockWaitMs() const { return static_cast<int>(lockWait_.count()); }

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool open_ = false;
    // Changes the file has not taken yet: keys to write (or delete, when no longer in values_),
    // after emptying the table when clearPending_ is set.
    std::set<std::string, std::less<>> pendingKeys_;
    bool clearPending_ = false;
    // Set from the first refused write until the changes are through: logged once, no more waits.
    bool blocked_ = false;
    std::chrono::milliseconds lockWait_ = kLockWait;
};

}  // namespace mirello
