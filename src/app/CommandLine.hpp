#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.hpp"

namespace mirello {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct Options {
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::string> language;
    bool headless = false;
    bool windowed = false;
    bool fullscreen = false;
    std::optional<WindowSize> windowSize;
    std::optional<std::filesystem::path> script;
    std::optional<double> runFor;
    std::optional<std::filesystem::path> dumpState;
    std::optional<std::filesystem::path> screenshot;
    // Playtest: start this world's level at once.
    int world = 0;
    int level = 0;
    bool showcase = false;
    // Playtest: open the game scene at the world choice at once.
    bool menu = false;
    // Every enemy shows its weight maps as labels.
    bool debugAI = false;
    // A development host: the ads facade shows no adverts and counts every video as watched.
    bool dev = false;
    // Opens the ads test screen instead of the game.
    bool testAds = false;
    // The local ad network's fill for every kind of advert: "fill", "no-fill" or "offline".
    std::optional<std::string> adFill;
    // The bot plays; a key or a gamepad press hands the game back.
    bool autoplay = false;
    // With --autoplay: the run ends once the bot has played this many levels to their end (0: never).
    int autoplayLevels = 0;
    // Every input of the run, written as a script stamped by frame.
    std::optional<std::filesystem::path> record;
    // Debug lines in the log too.
    bool verbose = false;
    bool version = false;
    bool help = false;
};

// "1280x720"; none unless both sides are whole numbers from 1 up to the largest frame
// (RenderOptions::kMaxWidth x kMaxHeight).
std::optional<WindowSize> ParseWindowSize(std::string_view text);
// The options, or the reason the command line is refused (one line, its words made printable).
Result<Options> ParseCommandLine(int argc, const char* const* argv);
// Every flag, with its value and what it does, from the table the parser reads.
const std::string& Usage();
// The flags that choose what a run plays, as a recording's header keeps them ("--world 1 --level 2
// --ads no-fill"): not the window, the outputs, the script, the bot or the recording itself.
std::string GameFlags(const Options& options);
// The flags' names in the help's order ("--data-dir", ...).
std::vector<std::string> FlagNames();

}  // namespace mirello
