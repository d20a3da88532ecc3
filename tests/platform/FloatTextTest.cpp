#include "platform/core/FloatText.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace mirello {
namespace {

// The page reads the script's times and coordinates with strtod: it must take and refuse what
// from_chars does on the desktop, and give the same value.
TEST(FloatText, ThePagesReadingAgreesWithFromChars) {
    const char* const kCases[] = {"0",     "1",     "3.5", "-2.25", ".5",    "5.",  "1e3",  "1E-2", "640",  "1e39",
                                  "-1e39", "1e400", "",    " 1",    "1 ",    "+1",  "0x10", "1,5",  "inf",  "nan",
                                  "-",     "e5",    "1e",  "1.2.3", "12abc", "--1", "\n1",  "\t2",  "1e5\n"};
    for (const char* text : kCases) {
        const std::string_view t(text);
        double byChars = -7, byStrtod = -7;
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), byChars);
        const bool charsTook = ec == std::errc() && ptr == t.data() + t.size();
        const bool strtodTook = ReadFloatingByStrtod(t, byStrtod);
        // A number past a double's range is refused by from_chars and read as infinite by strtod:
        // both end as a refusal where the script checks that the number is finite.
        const bool charsFinite = charsTook && std::isfinite(byChars);
        const bool strtodFinite = strtodTook && std::isfinite(byStrtod);
        EXPECT_EQ(charsFinite, strtodFinite) << "\"" << text << "\"";
        if (charsFinite && strtodFinite) {
            EXPECT_EQ(byChars, byStrtod) << "\"" << text << "\"";
        }
    }
}

TEST(FloatText, FloatsPastTheirRangeAreNotFinite) {
    float value = 0;
    ASSERT_TRUE(ReadFloatingByStrtod("1e39", value));
    EXPECT_FALSE(std::isfinite(value));
    ASSERT_TRUE(ReadFloatingByStrtod("0.1", value));
    EXPECT_EQ(value, 0.1f);
}

}  // namespace
}  // namespace mirello
