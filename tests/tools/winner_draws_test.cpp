// When the winner service names a draw's winner: a draw is named by the player's local date and
// hour, and the service names its winner as soon as it has ended somewhere, in the earliest time
// zone (UTC+14), judged on UTC alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WinnerDraws.h"

using namespace vozi::winner;

namespace {
constexpr const char* kSecret = "a-test-secret-of-some-length";

// Seconds from 1970 UTC of a UTC date and time.
int64_t Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    Draw day{"", 0, "day"};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, mo, d);
    day.date = date;
    return DrawEnd(day) - 86400 + h * 3600 + mi * 60 + s;
}

std::string Status(const std::string& date, const std::string& hour, const std::string& type, int64_t nowUtc,
                   int earliest = kEarliestZoneMinutes) {
    const Answer a = AnswerFor(date, hour, type, kSecret, nowUtc, std::nullopt, earliest);
    return nlohmann::json::parse(a.body).value("status", "");
}
}  // namespace

TEST(WinnerDraws, ADrawEndsForTheServiceWhenItEndsInTheEarliestZone) {
    struct Case {
        const char* what;
        std::string date, hour, type;
        int64_t nowUtc;
        const char* status;
    };
    const std::vector<Case> cases = {
        // 2027-01-01 10:00-11:00 ends at 11:00 in UTC+14, which is 2026-12-31 21:00 UTC.
        {"a second before", "2027-01-01", "10", "hour", Utc(2026, 12, 31, 20, 59, 59), "not_ended"},
        {"on the second", "2027-01-01", "10", "hour", Utc(2026, 12, 31, 21), "ok"},
        {"when it ends in UTC", "2027-01-01", "10", "hour", Utc(2027, 1, 1, 11), "ok"},
        // A daily draw ends at the next midnight: 2027-01-02 00:00 in UTC+14 is 2027-01-01 10:00 UTC.
        {"day, a second before", "2027-01-01", "0", "day", Utc(2027, 1, 1, 9, 59, 59), "not_ended"},
        {"day, on the second", "2027-01-01", "7", "day", Utc(2027, 1, 1, 10), "ok"},
        // The last hour of a year and a leap day.
        {"new year", "2024-12-31", "23", "hour", Utc(2024, 12, 31, 9, 59, 59), "not_ended"},
        {"new year", "2024-12-31", "23", "hour", Utc(2024, 12, 31, 10), "ok"},
        {"leap day", "2024-02-29", "0", "day", Utc(2024, 2, 29, 10), "ok"},
        {"leap day", "2024-02-29", "0", "day", Utc(2024, 2, 29, 9, 59, 59), "not_ended"},
        // The first hour of a day ends the evening before in UTC.
        {"midnight hour", "2027-03-01", "0", "hour", Utc(2027, 2, 28, 10, 59, 59), "not_ended"},
        {"midnight hour", "2027-03-01", "0", "hour", Utc(2027, 2, 28, 11), "ok"},
        {"a bad request stays one", "2027-03-01", "24", "hour", Utc(2027, 3, 2, 0), "error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status(c.date, c.hour, c.type, c.nowUtc), c.status)
            << c.what << ": " << c.date << " " << c.hour << " " << c.type;
}

// Players in every zone, each asking when their own hour is over: every one of them gets the winner,
// and the winner is the same whichever zone asks and whenever.
TEST(WinnerDraws, EveryZoneGetsTheWinnerOnceItsOwnHourIsOver) {
    const int zones[] = {-720, -600, -300, -210, 0, 60, 330, 345, 525, 600, 765, 780, 840};
    const Draw draw{"2027-06-15", 17, "hour"};
    const int expected = WinnerId(kSecret, draw);
    for (int zone : zones) {
        // The player's 18:00 on their own clock is this moment in UTC.
        const int64_t endsForPlayer = DrawEnd(draw) - zone * 60;
        const Answer a = AnswerFor(draw.date, "17", "hour", kSecret, endsForPlayer, std::nullopt);
        const auto j = nlohmann::json::parse(a.body);
        EXPECT_EQ(j.value("status", ""), "ok") << "zone " << zone;
        EXPECT_EQ(j.value("winner_id", 0), expected) << "zone " << zone;
        EXPECT_EQ(j.value("type", ""), "hour") << "zone " << zone;
        // Still running in every zone one second before it is over in the earliest one.
        EXPECT_EQ(Status(draw.date, "17", "hour", DrawEnd(draw) - 840 * 60 - 1), "not_ended");
        // A service told that its players live no further east than `zone` waits for that zone.
        EXPECT_EQ(Status(draw.date, "17", "hour", endsForPlayer - 1, zone), "not_ended") << "zone " << zone;
        EXPECT_EQ(Status(draw.date, "17", "hour", endsForPlayer, zone), "ok") << "zone " << zone;
    }
}
