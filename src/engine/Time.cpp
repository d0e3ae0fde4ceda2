/*
 * Converts between seconds counted from 1970-01-01T00:00:00, calendar fields and fixed-width text.
 * Nothing here applies a time zone except SystemLocalNow, which encodes the local wall clock as if
 * it were UTC, so its result differs from a Unix timestamp by the local offset. Parse relies on
 * FromCivil and ToCivil being exact inverses for real dates.
 */
#include "engine/Time.h"

#include <cstdio>
#include <ctime>

namespace engine {
namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end. 2000-03-01 gives era 5 with doe 0, hence 730485 - 719468 = 11017.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

CivilTime Clock::ToCivil(int64_t seconds) {
    // Rounds towards minus infinity, which keeps rem within 0 to 86399: -1 gives day -1 and rem
    // 86399, that is 1969-12-31T23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rem = seconds - days * 86400;
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. On the last day of an era, 146096 - 100 + 4 - 1 =
    // 145999 gives year 399; without the final term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    CivilTime t;
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>((rem % 3600) / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

int64_t Clock::FromCivil(const CivilTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

bool Clock::Parse(const std::string& text, int64_t& out) {
    CivilTime t;
    char tail = 0;
    // The length is tested first, which makes the indexed reads valid.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // Six conversions mean that tail stayed unread, so nothing follows the seconds.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return false;
    out = FromCivil(t);
    // Reject dates such as 02-30 that would roll over.
    CivilTime back = ToCivil(out);
    // 2023-02-30 comes back as 03-02 and fails. By then out has been written, so its value counts
    // just when the result is true.
    return back.day == t.day && back.month == t.month;
}

std::string Clock::Format(int64_t seconds) {
    CivilTime t = ToCivil(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

int64_t Clock::SystemLocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CivilTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
    return FromCivil(t);
}

}  // namespace engine
