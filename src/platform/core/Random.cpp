/*
 * Turns a four-word state into integers and floats. The integer Range scales the upper half of a
 * Next64 word, Value picks a step through that Range, and the float Range stretches Value. The
 * static Random calls forward to one shared generator without a lock.
 */
#include "platform/core/Random.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace mirello {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63; 0 would shift by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// 2^24 + 1 evenly spaced steps from 0 to 1; every one is exact in a float.
constexpr uint32_t kValueSteps = 1u << 24;

// Kept apart because draws move the state on. Seeding through Shared() directly leaves this value
// as it was.
uint64_t gSeed = 0;

}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix advances x on each call and maps different inputs to different outputs, so the
    // state cannot end up all zero.
    for (auto& word : s_) word = SplitMix(x);
}

void RandomGenerator::SetState(const std::array<uint64_t, 4>& state) {
    if (state == std::array<uint64_t, 4>{})
        Seed(0);
    else
        s_ = state;
}

uint64_t RandomGenerator::Next64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    if (min > max) std::swap(min, max);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;  // 1 .. 2^32
    if (span == (1ull << 32)) return static_cast<int32_t>(Next32());
    // Multiply-and-shift with rejection of the short tail: unbiased, and plain integer
    // arithmetic so the result is the same everywhere.
    const uint64_t threshold = ((1ull << 32) - span) % span;
    // The upper half of m is the offset from min, the lower half decides rejection. For 1 to 6,
    // span is 6 and threshold 4: a draw of 2^31 gives a lower half of 0 and is redrawn, while 2^31
    // + 1 gives 6 and offset 3, so 4.
    uint64_t m;
    do {
        m = static_cast<uint64_t>(Next32()) * span;
    } while ((m & 0xFFFFFFFFull) < threshold);
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::Value() {
    const auto step = static_cast<uint32_t>(Range(0, static_cast<int32_t>(kValueSteps)));
    return static_cast<float>(step) / static_cast<float>(kValueSteps);
}

float RandomGenerator::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    const float t = Value();
    if (t >= 1.0f) return max;
    const double v = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    // Rounding to float must not step outside the range.
    return std::clamp(static_cast<float>(v), min, max);
}

RandomGenerator& Random::Shared() {
    static RandomGenerator generator;
    return generator;
}

void Random::Seed(uint64_t seed) {
    gSeed = seed;
    Shared().Seed(seed);
}

uint64_t Random::SeedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    uint64_t x = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const uint64_t seed = SplitMix(x);
    Seed(seed);
    return seed;
}

uint64_t Random::CurrentSeed() { return gSeed; }
int32_t Random::Range(int32_t min, int32_t max) { return Shared().Range(min, max); }
float Random::Range(float min, float max) { return Shared().Range(min, max); }
float Random::Value() { return Shared().Value(); }

}  // namespace mirello
