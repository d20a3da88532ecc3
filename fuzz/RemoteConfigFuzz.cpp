// The remote configuration's answer as a server could send it: the map of key → text, then the
// ads configuration record read from its value the way the facade reads it. Nothing may crash or
// throw; a record that reads must read back the same after a round trip through its JSON; and
// carriage returns never change what a record means.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "services/ads/API.hpp"
#include "services/ads/ApiInfor.hpp"

namespace {

void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

void CheckRecord(const std::string& value) {
    const std::string text = mirello::CorrectString(value);
    Require(text.find('\r') == std::string::npos);
    const auto record = mirello::ApiInfor::Parse(text);
    if (!record) {
        Require(!record.error().empty());
        return;
    }
    const mirello::Json once = record->ToJson();
    Require(mirello::ApiInfor::FromJson(once).ToJson() == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        mirello::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const auto values = mirello::RemoteConfig::ParseValues(body)) {
        for (const auto& [key, value] : *values) CheckRecord(value);
    } else {
        Require(!values.error().empty());
        // The body itself as a record's text, as if the server sent the record bare.
        CheckRecord(body);
    }
    return 0;
}
