#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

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
        Drop,
        Quit
    };
    double at = 0;
    Kind kind = Kind::Quit;
    std::string argument;  // key name, object name or file
    Vec2 point{};          // screen pixels, or the world position of a bonus
    int bonusType = 0;
    std::function<void()> apply;  // "set": the checked assignment
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // in time order (stable for equal times)
    bool ok = true;
    int errorLine = 0;
    std::string error;  // "script error: line N: ..." when not ok
};

ScriptParseResult ParseScript(const std::string& text);

// A longer script is refused: so is a stream that never ends, rather than read without limit.
constexpr size_t kMaxScriptBytes = 4u << 20;

}  // namespace mirello
