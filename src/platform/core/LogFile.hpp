#pragma once
#include <filesystem>

#include "platform/core/Log.hpp"

namespace mirello {

// The log of a player's run, kept where a bug report can find it: $XDG_STATE_HOME/mirello/mirello.log
// (else ~/.local/state/mirello). Each run starts a new file; the runs before it are kept as
// mirello.log.1 (the last) to mirello.log.<kKept>, so the folder stays bounded.
class LogFile {
public:
    static std::filesystem::path DefaultFolder();
    // Lines from `level` up, each with its time; a run writes at most kMaxBytes, then one line
    // saying the rest was left out.
    static bool Open(const std::filesystem::path& folder, LogLevel level);
    static void Close();
    static std::filesystem::path Path();

    static constexpr const char* kName = "mirello.log";
    static constexpr int kKept = 3;
    static constexpr size_t kMaxBytes = 4u << 20;
};

// On a fatal signal, writes crash-<time>.txt into the folder with the signal, a backtrace and the
// last lines of the log, says on stderr where it went, and lets the signal end the process as before.
class CrashReport {
public:
    static void Install(const std::filesystem::path& folder);
    static constexpr int kKeptLines = 60;
};

}  // namespace mirello
