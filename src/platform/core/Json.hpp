#pragma once
// JSON for plain records and state dumps; game code reaches it through this header.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.hpp"

namespace mirello {
using Json = nlohmann::json;

// Bounds for JSON that comes from outside (the data folder's files, servers' answers). Parsing
// itself does not recurse, but dumping, copying and comparing a value do: a deep enough text would
// overflow the stack long after it was read.
struct JsonLimits {
    size_t maxBytes = 1u << 20;
    size_t maxDepth = 64;
};

// The value of a JSON text within the limits; the reason there is none for a text that is not
// JSON, is longer than maxBytes or nests arrays and objects deeper than maxDepth.
Result<Json> ParseBoundedJson(std::string_view text, const JsonLimits& limits);

}  // namespace mirello
