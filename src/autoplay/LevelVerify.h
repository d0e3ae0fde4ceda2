#pragma once
// The level verifier behind `vozi-levels verify`: the autoplayer plays every normal level at speed
// levels 1, 2 and 3 and every endless world for a number of seeds, and each level and speed gets one
// line with the result, the game time played and, on a failure, where and what went wrong.
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"

namespace vozi::autoplay {

inline constexpr int kVerifySeeds = 10;  // seeds tried by default
inline constexpr int kVerifyEndlessCells = 400;

struct VerifyCase {
    int levelNum = 1;
    int speedLevel = 1;  // endless worlds are played from speed level 1 and speed up on their way
};

// What one level at one speed came to over its seeds.
struct VerifyLine {
    VerifyCase which;
    int seeds = 0;  // seeds added so far
    int passedSeeds = 0;
    double seconds = 0;        // game time over all seeds
    double longest = 0;        // the longest single attempt
    int searched = 0;          // seeds that needed more than one attempt
    int lowestSpeedLevel = 0;  // endless: the lowest speed level reached at the end over the seeds
    int minCells = 0;          // endless: the fewest cells laid over the seeds
    // The first failing seed, and what the autoplayer reports for it.
    uint64_t failedSeed = 0;
    AutoPlayResult failure;
    std::vector<uint64_t> stepDigests;  // each seed's physics step digest, in order (when kept)
    bool passed() const { return passedSeeds == seeds; }
};

// Every normal level at speeds 1..3, then the four endless worlds.
std::vector<VerifyCase> AllVerifyCases();
// The cases of one level number: a normal level at speeds 1..3, an endless world once.
std::vector<VerifyCase> VerifyCasesOf(int levelNum);
bool IsVerifiableLevel(int levelNum);

// Plays one case over the seeds 1..seeds.
VerifyLine VerifyOne(const VerifyCase& which, int seeds);
// One seed of a case, and how its result adds to the case's line (seeds added in order 1, 2, ...
// give the line VerifyOne gives).
// With `stepDigest` the physics world's step digest of the seed is kept (see AutoPlayResult).
AutoPlayResult VerifySeed(const VerifyCase& which, int seed, bool stepDigest = false);
void AddSeed(VerifyLine& line, int seed, const AutoPlayResult& r);

// The text of one line of the tool's output.
std::string Describe(const VerifyLine& line);

}  // namespace vozi::autoplay
