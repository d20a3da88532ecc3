#include "platform/core/Log.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/Printable.hpp"

namespace mirello {
namespace {
struct LogState {
    // Recursive: a sink may log, or detach itself, from inside its own call.
    std::recursive_mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Warning;
    bool consoleEnabled = true;
};
// Never destroyed: a worker thread may log while the program's statics go away.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Lines carry outside text (addresses, feed fields, file names), and a terminal obeys the control
// bytes in it: each is shown as \xNN. A line break stays one, indented, so no text from outside
// can pass for a line of its own.
std::string ForTerminal(std::string_view line) {
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = line.find('\n', start);
        out += Printable(line.substr(start, end == std::string_view::npos ? end : end - start), std::string::npos);
        if (end == std::string_view::npos) return out;
        out += "\n  ";
        start = end + 1;
    }
}

// Any thread may log. Lines come out whole, and a sink is never called after RemoveSink returns:
// the sinks run under the lock that RemoveSink takes.
void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel) {
        const std::string shown = ForTerminal(line);
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(shown.size()), shown.data());
    }
    // Copy: a sink may detach itself while it is called.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace mirello
