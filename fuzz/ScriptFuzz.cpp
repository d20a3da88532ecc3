// The automation script's parser on arbitrary text: it never crashes, and its result always holds
// together (a good parse lists valid commands in time order; a bad one names its line).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Script.hpp"
#include "platform/render/Renderer.hpp"

namespace {

// Stops the run on a broken promise, naming the line that states it.
void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = mirello::ParseScript(text);
    if (!parsed) {
        // "script error: line N: " with N a line of the text.
        const std::string& error = parsed.error();
        Require(error.rfind("script error: line ", 0) == 0);
        int line = 0;
        for (size_t k = std::string_view("script error: line ").size();
             k < error.size() && error[k] >= '0' && error[k] <= '9'; ++k)
            line = line * 10 + (error[k] - '0');
        Require(line >= 1);
        return 0;
    }
    Require(parsed.error().empty());
    const mirello::ParsedScript& result = *parsed;
    int lines = 1;
    for (const char c : text) lines += c == '\n';
    // Timed lines in time order, then the lines of a recording in frame order.
    double last = 0;
    int64_t lastFrame = -1;
    for (const auto& command : result.commands) {
        Require(std::isfinite(command.at) && command.line >= 1 && command.line <= lines);
        Require(std::isfinite(command.point.x) && std::isfinite(command.point.y));
        // A window's size is one a frame can have.
        if (command.kind == mirello::ScriptCommand::Kind::WindowSize)
            Require(command.size.first >= 1 && command.size.first <= mirello::RenderOptions::kMaxWidth &&
                    command.size.second >= 1 && command.size.second <= mirello::RenderOptions::kMaxHeight);
        if (command.frame < 0) {
            Require(lastFrame < 0 && command.at >= last);
            last = command.at;
        } else {
            Require(command.frame >= lastFrame);
            lastFrame = command.frame;
        }
    }
    // The same text parses the same way.
    const auto again = mirello::ParseScript(text);
    Require(again && again->commands.size() == result.commands.size());
    return 0;
}
