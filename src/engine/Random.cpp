/*
 * Turns one seed into a repeatable stream of 64-bit numbers and cuts them down to ranges. Seed
 * fills the four state words and Next advances them. Both Range overloads draw through Next, so an
 * extra draw shifts what later callers get.
 */
#include "engine/Random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    // The mix is one-to-one and its counter differs each time, so the four words are never all
    // zero, a state Next could not leave.
    for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256**: small, fast, and the same numbers on every platform.
uint64_t RandomGenerator::Next() {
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

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting: INT_MIN to INT_MAX spans 4294967295, too much for an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomGenerator::Range(float min, float max) {
    // Dividing by the largest 24-bit value lets unit reach exactly 1.
    double unit = static_cast<double>(Next() >> 40) / static_cast<double>((1ULL << 24) - 1);  // [0, 1]
    return static_cast<float>(min + (max - min) * unit);
}

}  // namespace engine
