// The designer's top view of a laid track (vozi-levels print).
#include <gtest/gtest.h>

#include <string>

#include "autoplay/TrackPrint.h"
#include "content/TrackTemplates.h"

namespace vozi::autoplay {
namespace {

// Builds whole tracks with PrintTrack and checks the text by substring, so wording around the
// parts named here may change freely. The track templates are registered before each test.
class TrackPrintTest : public ::testing::Test {
protected:
    void SetUp() override { content::RegisterTrackTemplates(); }
};

TEST_F(TrackPrintTest, LevelOneIsDrawnCellByCellWithItsCheckpointsAndFinish) {
    // The label is the cell's z and each column is 2 units of x. In the row labelled 4, the stars
    // in columns 1 and 5 are the cells at (2, 4) and (10, 4) checked below.
    const std::string expected =
        "  18 ......QQQQQ\n"
        "  16 ......QQQQQ\n"
        "  14 ......QQQQQ\n"
        "  12 ......QQQQQ\n"
        "  10 ......QQQQQ\n"
        "   8 ......N....\n"
        "   6 ......N....\n"
        "   4 N*NNN*N....\n"
        "   2 o..........\n"
        "   0 o..........\n";
    for (uint64_t seed : {1u, 8u}) {
        const std::string text = PrintTrack(1, seed);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_NE(text.find("cell 1 \"RX\" at (2, 4) shows 20"), std::string::npos) << text;
        EXPECT_NE(text.find("cell 5 \"RX\" at (10, 4) shows 60"), std::string::npos) << text;
        EXPECT_NE(text.find("legend:"), std::string::npos);
    }
}

TEST_F(TrackPrintTest, MarksFalsePlatformsEndlessMapsAndALevelWithNoMap) {
    const std::string level10 = PrintTrack(10, 3);
    EXPECT_NE(level10.find("false platforms: 2"), std::string::npos) << level10;
    EXPECT_NE(level10.find('b'), std::string::npos);
    // Only the drawing above the legend is searched, so the legend's own text cannot trip this
    // check.
    EXPECT_EQ(level10.substr(0, level10.find("legend:")).find('!'), std::string::npos)
        << "no two pieces on one spot";

    const std::string endless = PrintTrack(2000, 1);
    EXPECT_NE(endless.find("maps: eMap02_07 "), std::string::npos) << endless;
    EXPECT_NE(endless.find(std::to_string(kEndlessPrintCells) + " cells laid of an endless run"),
              std::string::npos);

    const std::string missing = PrintTrack(17, 1);
    // rfind from position 0 is a prefix test: the note must open the text.
    EXPECT_EQ(missing.rfind("note: Level 17 has no map", 0), 0u) << missing;
    EXPECT_NE(missing.find("level 1 (gameMap011)"), std::string::npos);
}

}  // namespace
}  // namespace vozi::autoplay
