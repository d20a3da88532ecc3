#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace mirello {

// The desktop's own settings, beside the game's settings store but apart from it (whose keys are
// the game's): $XDG_CONFIG_HOME/mirello/mirello.conf, else ~/.config/mirello/mirello.conf. Plain
// "name = value" lines; '#' starts a comment:
//
//   fullscreen = yes            # the window as the last run left it
//   window = 1600x900
//   vsync = yes
//   key.J = Space               # the physical key J acts as the game's Space
//
// A line that cannot be read is skipped with a warning; the rest still holds.
struct DesktopConfig {
    std::optional<bool> fullscreen;
    std::optional<std::pair<int, int>> window;
    bool vsync = true;
    // Physical key name -> game key name (the automation script's key names).
    std::map<std::string, std::string> keys;

    static std::filesystem::path DefaultFolder();
    static constexpr const char* kName = "mirello.conf";
    static constexpr size_t kMaxBytes = 64u << 10;

    static DesktopConfig Parse(const std::string& text, const std::string& where);
    std::string Format() const;
    static DesktopConfig Load(const std::filesystem::path& folder);
    // Written whole or not at all; the folder is made when missing.
    bool Save(const std::filesystem::path& folder) const;
};

}  // namespace mirello
