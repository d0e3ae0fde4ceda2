// The engine log: long lines are cut so that an outsized name cannot flood the log file.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>

TEST(EngineLog, ALineOfMegabytesIsCutAndSaysHowMuchWasLeftOut) {
    engine::LogCapture log;
    const std::string name(50u << 20, 'n');
    engine::Debug::Log("Clicked " + name);
    engine::Debug::Log("short line");
    // A cut never splits a character of several bytes.
    std::string accents;
    for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";
    engine::Debug::Log(accents);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_LT(log.Lines()[0].size(), 2100u);
    EXPECT_EQ(log.Lines()[0].rfind("Clicked nnn", 0), 0u);
    EXPECT_NE(log.Lines()[0].find(" more bytes)"), std::string::npos);
    EXPECT_EQ(log.Lines()[1], "short line");
    const std::string& cut = log.Lines()[2];
    const std::string kept = cut.substr(0, cut.find("..."));
    EXPECT_EQ(kept.size() % 2, 0u);
    EXPECT_EQ(static_cast<unsigned char>(kept[0]), 0xC3u);
}
