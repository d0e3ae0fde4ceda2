/*
 * Turns a draw's date, hour and type into the JSON reply naming its winner. AnswerFor drives the
 * rest: ParseDraw checks the text and fills a Draw, DrawEnded compares its end with the clock, and
 * only then is a winner taken, forced or from WinnerId. No state is kept between calls. WinnerId
 * and DrawEnd read the Draw's fields without checking them, so ParseDraw must have accepted it
 * first.
 */
#include "WinnerDraws.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

namespace vozi::winner {

namespace {
bool AllDigits(const std::string& s, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Counting years from March puts the leap day last, so month lengths follow one formula. For
    // 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::string ErrorBody(const std::string& message) {
    return nlohmann::ordered_json{{"status", "error"}, {"error", message}}.dump();
}

bool ParseDraw(const std::string& date, const std::string& hour, const std::string& type, Draw& out,
               std::string& error) {
    if (type != "hour" && type != "day") {
        error = "type must be \"hour\" or \"day\"";
        return false;
    }
    // The length test comes first, since the indexing and AllDigits do no bounds checks of their
    // own.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !AllDigits(date, 0, 4) ||
        !AllDigits(date, 5, 2) || !AllDigits(date, 8, 2)) {
        error = "date must be yyyy-MM-dd";
        return false;
    }
    const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)),
              d = std::stoi(date.substr(8, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked before it indexes kDays.
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
        error = "date must be a calendar date";
        return false;
    }
    // A daily draw needs a valid hour too, though its value is then dropped.
    if (hour.empty() || hour.size() > 2 || !AllDigits(hour, 0, hour.size()) || std::stoi(hour) > 23) {
        error = "hour must be a whole number from 0 to 23";
        return false;
    }
    out.date = date;
    out.type = type;
    // Zeroing it gives every request for one day the same hashed message.
    out.hour = type == "day" ? 0 : std::stoi(hour);  // a daily draw has no hour
    return true;
}

int WinnerId(const std::string& secret, const Draw& draw) {
    // Changing this layout changes every winner. The hour is a number here, so "07" and "7" hash
    // alike.
    const std::string message = draw.type + "|" + draw.date + "|" + std::to_string(draw.hour);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &macLength);
    uint64_t n = 0;
    // Shifting bytes in, first one highest, gives the same number whatever the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) n = (n << 8) | mac[i];
    return 1000000 + static_cast<int>(n % 9000000);
}

int64_t DrawEnd(const Draw& draw) {
    const int y = std::stoi(draw.date.substr(0, 4)), m = std::stoi(draw.date.substr(5, 2)),
              d = std::stoi(draw.date.substr(8, 2));
    const int64_t dayStart = DaysFromCivil(y, m, d) * 86400;
    // Hour 23 ends at dayStart + 86400, the next midnight.
    return draw.type == "day" ? dayStart + 86400 : dayStart + (draw.hour + 1) * 3600;
}

// With 840 minutes, a daily draw ends at 10:00 UTC on its own date.
bool DrawEnded(const Draw& draw, int64_t nowUtc, int earliestZoneMinutes) {
    // The clock of the earliest zone reads UTC plus its offset; the draw's end is on that reading.
    return nowUtc + static_cast<int64_t>(earliestZoneMinutes) * 60 >= DrawEnd(draw);
}

Answer AnswerFor(const std::string& date, const std::string& hour, const std::string& type,
                 const std::string& secret, int64_t nowUtc, std::optional<int> forcedWinner,
                 int earliestZoneMinutes) {
    Draw draw;
    std::string error;
    if (!ParseDraw(date, hour, type, draw, error)) return {400, ErrorBody(error)};
    // This comes before the winner is chosen, so a forced winner is also withheld until the end.
    if (!DrawEnded(draw, nowUtc, earliestZoneMinutes))
        return {200, nlohmann::ordered_json{{"status", "not_ended"}, {"type", draw.type}}.dump()};
    const int winner = forcedWinner ? *forcedWinner : WinnerId(secret, draw);
    return {200, nlohmann::ordered_json{{"status", "ok"}, {"winner_id", winner}, {"type", draw.type}}.dump()};
}

}  // namespace vozi::winner
