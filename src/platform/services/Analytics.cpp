/*
 * Records game events as JSON lines, in memory and on disk. LogEvent stamps the event with the
 * time and the run's id, adds it to a bounded list, and then appends it to the log file if there
 * is a data folder. Reading, clearing and resetting work on the same mutex-guarded state and leave
 * the file alone.
 */
#include "platform/services/Analytics.hpp"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>

#include "platform/core/Log.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Files.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

struct AnalyticsState {
    std::mutex mutex;
    std::deque<Json> recent;
    bool warned = false;
};
// The state is never destroyed, so an event logged while static objects are being torn down still
// finds it.
AnalyticsState& S() {
    static AnalyticsState* state = new AnalyticsState;
    return *state;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Keeps the part below a second: 1,500 ms since the epoch gives 500.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
}
}  // namespace

const std::string& Analytics::RunId() {
    static const std::string id = [] {
        std::random_device device;
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        for (int i = 0; i < 8; ++i) {
            const unsigned word = device();
            // Each random word gives four digits from its low 16 bits, so eight words make 32.
            for (int j = 0; j < 4; ++j) out += kHex[(word >> (j * 4)) & 15];
        }
        return out;
    }();
    return id;
}

void Analytics::LogEvent(std::string_view event, std::string_view parameterName, std::string_view parameterValue) {
    Json line = {{"time", UtcNow()},
                 {"run", RunId()},
                 {"event", std::string(event)},
                 {"name", std::string(parameterName)},
                 {"value", std::string(parameterValue)}};
    // Texts that are not UTF-8 are written with replacement characters rather than refused.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::lock_guard lock(S().mutex);
    S().recent.push_back(line);
    if (S().recent.size() > 1000) S().recent.pop_front();
    const fs::path folder = ServiceConfig::DataFolder();
    if (folder.empty()) return;
    const fs::path file = folder / kFileName;
    std::error_code ec;
    // The size is checked before the append, so one line can carry the file past the limit. The
    // rename replaces an earlier old file, leaving at most two.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > kMaxFileBytes)
        fs::rename(file, folder / "analytics.old.jsonl", ec);
    if (auto written = AppendToRegularFile(file, text + '\n'); !written && !S().warned) {
        // Later failures stay quiet until ResetForTests, so an unwritable folder does not fill the
        // log.
        S().warned = true;
        Log::Warning("cannot write analytics to " + file.string() + ": " + written.error());
    }
}

std::vector<Json> Analytics::Recent() {
    std::lock_guard lock(S().mutex);
    return {S().recent.begin(), S().recent.end()};
}

void Analytics::ClearRecent() {
    std::lock_guard lock(S().mutex);
    S().recent.clear();
}

void Analytics::ResetForTests() {
    std::lock_guard lock(S().mutex);
    S().recent.clear();
    S().warned = false;
}

}  // namespace mirello
