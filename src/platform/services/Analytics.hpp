#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.hpp"

namespace mirello {

// The game's analytics: every event (a name and one parameter) is appended as one JSON line to
// "analytics.jsonl" in the services' data folder, with the time and the id of this run:
//   {"time":"2026-12-23T21:40:07.125Z","run":"3f0c...","event":"Ads","name":"banner","value":"request"}
// Without a data folder the lines are only kept in memory. Main thread only.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // A file past this size is moved to "analytics.old.jsonl" before the next line.
    static constexpr size_t kMaxFileBytes = 8u << 20;

    static void LogEvent(std::string_view event, std::string_view parameterName, std::string_view parameterValue);

    // 32 hex digits, new for every process.
    static const std::string& RunId();
    // The lines logged by this run, oldest first (at most the last 1000).
    static std::vector<Json> Recent();
    static void ClearRecent();
    // No recent lines and no warning given yet, as in a fresh process (ProcessState's reset).
    static void ResetForTests();
};

}  // namespace mirello
