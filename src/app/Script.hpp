#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Result.hpp"

namespace mirello {

// One line of an automation script: "at <seconds> <command> [arguments]".
struct ScriptCommand {
    enum class Kind {
        KeyDown,
        KeyUp,
        Press,
        PointerDown,
        PointerMove,
        PointerUp,
        FocusLost,
        FocusGained,
        Dump,
        Screenshot,
        Set,
        Bonus,
        FrameTime,
        Stick,
        Drop,
        Answer,
        WindowSize,
        Quit
    };
    double at = 0;
    // "at frame N ...": once frame N is over, for recordings (a window's frames are not evenly
    // spaced, so a time would not find the same frame again); -1 for a time.
    int64_t frame = -1;
    double seconds = 0;    // "frame-time": how long the next frame lasts
    uint64_t request = 0;  // "answer": the number of a server's answer, taken at `frame`
    Kind kind = Kind::Quit;
    std::string argument;  // key name, object name or file
    Vec2 point{};          // screen pixels, or the world position of a bonus
    int bonusType = 0;
    std::pair<int, int> size{};   // "window-size": the window's width and height, in screen coordinates
    std::function<void()> apply;  // "set": the checked assignment
    int line = 0;
    std::string source;  // the command and its arguments as written, for a recording
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;  // in time order (stable for equal times)
    // A recording's header: the seed and the flags the run was made with, which a replay must
    // repeat ("# recorded seed N", "# recorded flags ...").
    std::optional<uint64_t> recordedSeed;
    std::optional<std::string> recordedFlags;
};

// The commands, or the reason the script is refused: "script error: line N: ..." for its first
// faulty line. Nothing of a refused script runs.
Result<ParsedScript> ParseScript(const std::string& text);

// A recording's header lines begin so.
constexpr const char* kRecordedSeed = "# recorded seed ";
constexpr const char* kRecordedFlags = "# recorded flags ";

// A longer script is refused: so is a stream that never ends, rather than read without limit.
constexpr size_t kMaxScriptBytes = 4u << 20;

}  // namespace mirello
