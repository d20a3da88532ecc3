#pragma once
// JSON for plain records and state dumps; game code reaches it through this header.
#include <nlohmann/json.hpp>

namespace mirello {
using Json = nlohmann::json;
}
