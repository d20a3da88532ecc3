#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.hpp"

namespace mirello {
namespace {

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Outside JSON is refused by its nesting and size only; brackets inside its texts are text, so the
// JSON texts the remote configuration carries in its values never count against the bound.
TEST(BoundedJson, NestingAndSizeAreBoundedAndTextsAreNotCounted) {
    const JsonLimits limits{.maxBytes = 4096, .maxDepth = 8};
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;  // nullptr: read
    } cases[] = {
        {"nested to the bound", Nested(8), nullptr},
        {"one deeper", Nested(9), "nests deeper than 8"},
        {"objects count as arrays do", "{\"a\":" + Nested(7) + "}", nullptr},
        {"objects one deeper", "{\"a\":{\"b\":" + Nested(7) + "}}", "nests deeper than 8"},
        {"brackets inside a text", "{\"a\": \"" + std::string(100, '[') + "\"}", nullptr},
        {"brackets after an escaped quote, still inside the text", R"(["\" [[[[[[[[[[[[ \\\" [[[[[[["])", nullptr},
        {"a text that ends on an escaped backslash", R"(["\\", [[[[[[[]]]]]]]])", nullptr},
        {"the bracket after a text that ends on a backslash", R"(["\\", [[[[[[[[]]]]]]]]])", "nests deeper than 8"},
        {"over the size", "\"" + std::string(4095, 'a') + "\"", "over 4096 bytes"},
        {"not JSON", "{\"a\": ", "not JSON"},
        {"empty", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<Json> value = ParseBoundedJson(c.text, limits);
        if (!c.refusal) {
            ASSERT_TRUE(value) << value.error();
            EXPECT_EQ(*value, Json::parse(c.text));
            EXPECT_EQ(value.error(), "");
        } else {
            EXPECT_FALSE(value);
            EXPECT_NE(value.error().find(c.refusal), std::string::npos) << value.error();
        }
    }
}

// The depth that overflowed the stack: refused at once, whatever the size bound allows.
TEST(BoundedJson, AHundredThousandNestedArraysAreRefused) {
    const Result<Json> value = ParseBoundedJson(Nested(100'000), {.maxBytes = 1u << 20, .maxDepth = 64});
    EXPECT_FALSE(value);
    EXPECT_NE(value.error().find("nests deeper than 64"), std::string::npos) << value.error();
}

}  // namespace
}  // namespace mirello
