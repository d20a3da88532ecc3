/*
 * Measures a text's size and bracket depth in one pass before nlohmann builds any value from it,
 * so a refused text costs no parse.
 */
#include "platform/core/Json.hpp"

namespace mirello {

Result<Json> ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) return Fail("the text is over " + std::to_string(limits.maxBytes) + " bytes");
    // Brackets inside strings do not nest; the parser below finds every other fault.
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Siblings do not add up: "[[],[]]" reaches depth 2. With the default limit of 64, the
            // 65th bracket open at once fails.
            if (++depth > limits.maxDepth)
                return Fail("the text nests deeper than " + std::to_string(limits.maxDepth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is left to the parser; counting it would wrap the unsigned
            // depth.
            --depth;
        }
    }
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return Fail(text.empty() ? "the text is empty" : "the text is not JSON");
    return parsed;
}

}  // namespace mirello
