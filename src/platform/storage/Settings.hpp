#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/SettingsStore.hpp"

namespace mirello {

// The game's one settings store, reached statically like every stored key in the game is.
// Until it is opened (in unit tests) it keeps values in memory only.
class Settings {
public:
    // Opens (creating the folder if needed) the store file inside a data folder.
    static bool Open(const std::filesystem::path& dataDir);
    static void Close();
    static SettingsStore& Store();

    static void SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
    static int32_t GetInt(std::string_view key, int32_t fallback = 0) { return Store().GetInt(key, fallback); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static float GetFloat(std::string_view key, float fallback = 0) { return Store().GetFloat(key, fallback); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    static std::string GetString(std::string_view key, std::string fallback = "") {
        return Store().GetString(key, std::move(fallback));
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace mirello
