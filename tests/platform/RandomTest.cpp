#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/Random.hpp"

namespace mirello {
namespace {

// Published output of xoshiro256** for the state {1, 2, 3, 4}.
TEST(Random, GeneratorMatchesPublishedSequence) {
    RandomGenerator generator;
    generator.SetState({1, 2, 3, 4});
    const uint64_t expected[] = {11520u,
                                 0u,
                                 1509978240u,
                                 1215971899390074240u,
                                 1216172134540287360u,
                                 607988272756665600u,
                                 16172922978634559625u,
                                 8476171486693032832u,
                                 10595114339597558777u,
                                 2904607092377533576u};
    for (uint64_t want : expected) EXPECT_EQ(generator.Next64(), want);

    // A state of zeros would never leave zero.
    generator.SetState({0, 0, 0, 0});
    EXPECT_EQ(generator.State(), RandomGenerator(0).State());
}

// A mixed run of every kind of draw, so any call that ignores the seed shows up.
std::vector<double> Draws(uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(Random::Range(-50, 50));
        out.push_back(Random::Range(-2.5f, 7.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    const auto first = Draws(42);
    EXPECT_EQ(Draws(42), first);
    EXPECT_EQ(Random::CurrentSeed(), 42u);
    EXPECT_NE(Draws(43), first);
    EXPECT_NE(Draws(0), first);

    // The shared generator and a private one on the same seed agree.
    RandomGenerator own(42);
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(own.Range(0, 1000), Random::Range(0, 1000));
}

TEST(Random, SeedFromClockReportsTheSeedItUsed) {
    const uint64_t seed = Random::SeedFromClock();
    EXPECT_EQ(Random::CurrentSeed(), seed);
    const int32_t a = Random::Range(0, 1 << 30);
    Random::Seed(seed);
    EXPECT_EQ(Random::Range(0, 1 << 30), a);
}

TEST(Random, IntegerRangesIncludeBothEnds) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t a, b;  // as passed; the range is [min(a, b), max(a, b)]
    } cases[] = {
        {0, 1}, {-3, 3}, {5, 5}, {7, 2}, {-1, -4}, {kMin, kMin + 2}, {kMax - 2, kMax}, {kMax, kMax},
    };
    RandomGenerator generator(7);
    for (const auto& c : cases) {
        const int32_t lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        std::map<int32_t, int> seen;
        for (int i = 0; i < 3000; ++i) {
            const int32_t v = generator.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(int64_t{hi} - lo + 1)) << c.a << ".." << c.b;
    }
}

TEST(Random, FullIntegerRangeReachesBothSigns) {
    RandomGenerator generator(11);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int32_t v = generator.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// Each value of a small range turns up about equally often; an end value drawn at a different
// rate from the middle ones is the classic off-by-one of inclusive ranges.
TEST(Random, SmallRangeIsEven) {
    RandomGenerator generator(3);
    std::map<int32_t, int> counts;
    for (int i = 0; i < 40000; ++i) ++counts[generator.Range(1, 4)];
    ASSERT_EQ(counts.size(), 4u);
    for (auto [value, count] : counts) {
        EXPECT_GT(count, 9400) << value;
        EXPECT_LT(count, 10600) << value;
    }
}

TEST(Random, FloatRangesStayInsideAndReachTheirEnds) {
    const float one = 1.0f, next = std::nextafter(1.0f, 2.0f);
    struct Case {
        float a, b;
        bool bothEndsSeen;  // only checked where the ends are likely enough to show up
    } cases[] = {
        {0.0f, 1.0f, false}, {-2.5f, 7.0f, false}, {3.0f, -3.0f, false},   {4.25f, 4.25f, true},
        {one, next, true},   {next, one, true},    {-1e30f, 1e30f, false},
    };
    RandomGenerator generator(5);
    for (const auto& c : cases) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 2000; ++i) {
            const float v = generator.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            sawLo = sawLo || v == lo;
            sawHi = sawHi || v == hi;
        }
        if (c.bothEndsSeen) {
            EXPECT_TRUE(sawLo && sawHi) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, ValueCoversTheUnitInterval) {
    RandomGenerator generator(9);
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = generator.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

}  // namespace
}  // namespace mirello
