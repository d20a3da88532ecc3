#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mirello {

enum class LogLevel { Debug, Info, Warning, Error };

// The developer log. Lines go to stderr (from the configured level up) and to every attached sink.
// Safe to call from any thread; sinks are called on the thread that logs, one line at a time.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    // What a bug report wants to know of a run (which renderer drew it, ...); not a fault.
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // "debug", "info", "warning", "error".
    static const char* LevelName(LogLevel level);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines below this level are not printed to stderr; sinks still receive every line.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// Collects log lines while it lives; tests assert on what was logged.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: other threads may still be logging into it.
    std::vector<Line> lines() const;
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sinkId_ = 0;
};

}  // namespace mirello
