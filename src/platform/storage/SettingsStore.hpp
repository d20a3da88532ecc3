#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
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
// Nothing here throws. A store file that is not a usable database is moved aside to
// "<file>.damaged-<UTC time>" (kept, never overwritten) and a fresh one takes its place; when no
// file can be used at all the store keeps its values in memory for this run and logs an error.
// Before Open, and after Close, the store works in memory only.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates, with its folder) the store file and loads every value. False when the
    // store could only be kept in memory; values set then still read back until the run ends.
    bool Open(const std::filesystem::path& file);
    void Close();
    // True after Open until Close, whether the values reach a file or not.
    bool IsOpen() const;
    // True while values are written to a file.
    bool IsPersistent() const;
    const std::filesystem::path& File() const { return file_; }

    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string fallback = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already through; kept so callers can mark the points where settings must be safe.
    void Save();

    // Every key with its value: integers and floats as numbers, texts as strings.
    Json Dump() const;

    // $XDG_DATA_HOME/mirello, else $HOME/.local/share/mirello, else the current folder.
    static std::filesystem::path DefaultDataDir();
    static constexpr const char* kFileName = "settings.sqlite";

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Write(std::string_view key, const Value& value);
    bool Exec(const char* sql);
    void CloseDb();

    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool open_ = false;
};

}  // namespace mirello
