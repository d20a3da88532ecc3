/*
 * Turns the desktop settings file into a DesktopConfig and back. Load vets the file and hands its
 * text to Parse, which starts from the defaults and overrides them line by line; Format writes
 * lines that Parse reads back, and Save passes them to WriteOutputFile. Problems end in a logged
 * warning and usable settings, not in an error for the caller.
 */
#include "platform/storage/DesktopConfig.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.hpp"
#include "platform/storage/Files.hpp"

namespace mirello {
namespace fs = std::filesystem;
namespace {

// The carriage return counts as blank, so a file with Windows line ends parses the same.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<bool> YesNo(const std::string& value) {
    if (value == "yes" || value == "true" || value == "on" || value == "1") return true;
    if (value == "no" || value == "false" || value == "off" || value == "0") return false;
    return std::nullopt;
}

std::optional<std::pair<int, int>> Size(const std::string& value) {
    const auto x = value.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    auto [p1, e1] = std::from_chars(value.data(), value.data() + x, w);
    auto [p2, e2] = std::from_chars(value.data() + x + 1, value.data() + value.size(), h);
    // Both numbers must fill their side of the 'x': "1600x900" gives 1600 and 900, while "1600 x
    // 900" is refused because the first number stops at the space.
    if (e1 != std::errc() || e2 != std::errc() || p1 != value.data() + x || p2 != value.data() + value.size())
        return std::nullopt;
    // from_chars accepts a minus sign, so the lower bound also turns away negative sizes.
    if (w < 1 || h < 1 || w > 7680 || h > 4320) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

fs::path DesktopConfig::DefaultFolder() {
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "mirello";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config/mirello";
    return fs::temp_directory_path() / "mirello-config";
}

DesktopConfig DesktopConfig::Parse(const std::string& text, const std::string& where) {
    DesktopConfig config;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut is at the first '#' anywhere in the line, so neither a name nor a value can
        // contain one.
        const std::string content = Trim(std::string_view(line).substr(0, line.find('#')));
        if (content.empty()) continue;
        const auto equals = content.find('=');
        // A line without '=' becomes a name with an empty value, which every branch below refuses,
        // so it ends at the warning.
        const std::string name = equals == std::string::npos ? content : Trim(content.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(content.substr(equals + 1));
        bool taken = false;
        if (name == "fullscreen") {
            // An unreadable value leaves the field as it was, be it the default or what an earlier
            // line set.
            if (auto v = YesNo(value)) config.fullscreen = *v, taken = true;
        } else if (name == "vsync") {
            if (auto v = YesNo(value)) config.vsync = *v, taken = true;
        } else if (name == "window") {
            if (auto v = Size(value)) config.window = *v, taken = true;
        } else if (name.rfind("key.", 0) == 0 && name.size() > 4 && !value.empty()) {
            // "key.J = Space" stores "J" with "Space"; a later line for the same physical key
            // replaces it.
            config.keys[name.substr(4)] = value;
            taken = true;
        }
        if (!taken) Log::Warning(where + ":" + std::to_string(number) + ": this line is not understood and is skipped");
    }
    return config;
}

std::string DesktopConfig::Format() const {
    std::string text = "# Mirello's desktop settings (the game's own are in its settings store).\n";
    // Unset options are left out, so they are still unset after the next Load instead of turning
    // into a fixed choice.
    if (fullscreen) text += std::string("fullscreen = ") + (*fullscreen ? "yes" : "no") + "\n";
    if (window) text += "window = " + std::to_string(window->first) + "x" + std::to_string(window->second) + "\n";
    text += std::string("vsync = ") + (vsync ? "yes" : "no") + "\n";
    text += "# key.PHYSICAL = GAME: the physical key acts as the game's key, e.g. key.J = Space\n";
    for (const auto& [physical, game] : keys) text += "key." + physical + " = " + game + "\n";
    return text;
}

DesktopConfig DesktopConfig::Load(const fs::path& folder) {
    const fs::path file = folder / kName;
    std::error_code ec;
    // No file is the ordinary first run, so the defaults are returned without a warning.
    if (!fs::exists(file, ec)) return {};
    // Only a plain file: a pipe or a device here must not hold up the start.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxBytes) {
        Log::Warning(file.string() + " is not a settings file the game can read; the defaults hold");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

bool DesktopConfig::Save(const fs::path& folder) const {
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, WriteOutputFile finds it
    // missing and its reason is logged below.
    fs::create_directories(folder, ec);
    auto written = WriteOutputFile(folder / kName, Format());
    if (written) return true;
    Log::Warning("cannot keep the window settings in " + (folder / kName).string() + ": " + written.error());
    return false;
}

}  // namespace mirello
