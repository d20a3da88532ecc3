#pragma once
#include <array>
#include <cstdint>

namespace mirello {

// A small generator (xoshiro256** seeded through splitmix64) whose output depends on the seed
// alone: same numbers on every compiler and standard library, so a headless run replays exactly.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t Next64();
    uint32_t Next32() { return static_cast<uint32_t>(Next64() >> 32); }

    // Both ends can occur; bounds given the wrong way round are swapped.
    int32_t Range(int32_t min, int32_t max);
    float Range(float min, float max);
    // In [0, 1], both ends included.
    float Value();

    // The raw state, for saving a run's position and for checking the generator itself. An
    // all-zero state would give zeros for ever, so it is taken as Seed(0) instead.
    std::array<uint64_t, 4> State() const { return s_; }
    void SetState(const std::array<uint64_t, 4>& state);

private:
    std::array<uint64_t, 4> s_ = {};
};

// The engine's one shared generator. Main thread only: a run is reproducible only if every draw
// happens in frame order.
class Random {
public:
    static void Seed(uint64_t seed);
    // Seeds from the clock and returns the seed used, so a run can be logged and replayed.
    static uint64_t SeedFromClock();
    // The seed last given to Seed or SeedFromClock (0 until then).
    static uint64_t CurrentSeed();

    static int32_t Range(int32_t min, int32_t max);
    static float Range(float min, float max);
    static float Value();

    static RandomGenerator& Shared();
};

}  // namespace mirello
