#pragma once
// The one seeded random generator of a run: same seed, same numbers.
#include <cstdint>

namespace engine {

class Random {
public:
    // A whole number in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, max].
    static float Range(float min, float max);
    static float value();  // [0, 1]
};

// The generator itself; the engine owns one.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();  // 64 random bits
    int Range(int min, int maxExclusive);
    float Range(float min, float max);

private:
    uint64_t s_[4] = {};
};

}  // namespace engine
