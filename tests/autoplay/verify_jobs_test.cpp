// The verifier on worker processes: the same lines as one job, bit for bit, in the cases' order,
// each handed on as soon as it and those before it are complete.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "autoplay/LevelVerify.h"
#include "autoplay/VerifyJobs.h"

namespace {

using vozi::autoplay::Describe;
using vozi::autoplay::VerifyCase;
using vozi::autoplay::VerifyLine;

void ExpectSameLine(const VerifyLine& a, const VerifyLine& b) {
    EXPECT_EQ(Describe(a), Describe(b));
    EXPECT_EQ(std::memcmp(&a.seconds, &b.seconds, sizeof a.seconds), 0) << a.seconds << " vs " << b.seconds;
    EXPECT_EQ(a.longest, b.longest);
    EXPECT_EQ(a.failure.presses.size(), b.failure.presses.size());
}

TEST(VerifyJobsTest, WorkersGiveTheOneJobLinesInOrder) {
    const std::vector<VerifyCase> cases = {{1, 3}, {1, 1}, {2, 2}, {1, 2}};
    const int seeds = 2;
    std::vector<VerifyLine> alone;
    for (const VerifyCase& c : cases) alone.push_back(vozi::autoplay::VerifyOne(c, seeds));

    for (int jobs : {1, 2}) {
        std::vector<VerifyLine> heard;
        const std::vector<VerifyLine> lines =
            vozi::autoplay::VerifyAll(cases, seeds, jobs, [&](const VerifyLine& l) { heard.push_back(l); });
        ASSERT_EQ(lines.size(), cases.size()) << jobs << " jobs";
        ASSERT_EQ(heard.size(), cases.size()) << jobs << " jobs";
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << jobs << " jobs, line " << i);
            EXPECT_EQ(lines[i].which.levelNum, cases[i].levelNum);
            EXPECT_EQ(lines[i].which.speedLevel, cases[i].speedLevel);
            EXPECT_EQ(lines[i].seeds, seeds);
            ExpectSameLine(lines[i], alone[i]);
            ExpectSameLine(heard[i], alone[i]);
        }
    }
}

// More jobs than seeds to play: one worker per seed, the same line.
TEST(VerifyJobsTest, MoreJobsThanSeedsGiveTheSameLine) {
    const std::vector<VerifyCase> cases = {{1, 3}};
    const std::vector<VerifyLine> lines = vozi::autoplay::VerifyAll(cases, 2, 50);
    ASSERT_EQ(lines.size(), 1u);
    ExpectSameLine(lines[0], vozi::autoplay::VerifyOne(cases[0], 2));
}

TEST(VerifyJobsTest, NothingToPlayGivesNoLines) {
    EXPECT_TRUE(vozi::autoplay::VerifyAll({}, 3, 4).empty());
    EXPECT_GE(vozi::autoplay::DefaultVerifyJobs(), 1);
}

}  // namespace
