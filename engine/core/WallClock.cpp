/*
 * Converts between calendar dates and milliseconds since 1970, and supplies the current time from
 * either the system clock or a fixed one. Both directions of the conversion go through a day
 * count. The fixed clock is process-wide state: SetFixed switches it on, Advance moves it and
 * UseSystemClock switches back.
 */
#include "engine/core/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {
bool g_fixed = false;
double g_fixedMs = 0.0;
int g_fixedOffset = 0;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and the result is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, and the next line moves
    // those into the following year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int FloorDiv(int64_t a, int64_t b, int64_t& rem) {
    int64_t q = a / b;
    rem = a % b;
    // Division truncates toward zero, which is wrong before 1970. For -1 ms it gives 0 remainder
    // -1, corrected here to day -1 and 86399999 ms, the last millisecond of 1969-12-31.
    if (rem < 0) {
        rem += b;
        --q;
    }
    return static_cast<int>(q);
}
}  // namespace

int64_t DateTime::ToUnixMs() const {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60000 + int64_t{second} * 1000 + millisecond;
}

DateTime DateTime::FromUnixMs(int64_t ms) {
    int64_t rem;
    int64_t days = FloorDiv(ms, 86400000, rem);
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600000);
    t.minute = static_cast<int>(rem / 60000 % 60);
    t.second = static_cast<int>(rem / 1000 % 60);
    t.millisecond = static_cast<int>(rem % 1000);
    return t;
}

int DateTime::DayOfWeek() const {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // The remainder is negative for early dates: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int DateTime::DayOfYear() const {
    return static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                            DaysFromCivil(year, 1, 1)) +
           1;
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

int64_t WallClock::UtcNowMs() {
    if (g_fixed) return static_cast<int64_t>(g_fixedMs);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int WallClock::UtcOffsetMinutes() {
    if (g_fixed) return g_fixedOffset;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

void WallClock::SetFixed(int64_t utcMs, int utcOffsetMinutes) {
    g_fixed = true;
    g_fixedMs = static_cast<double>(utcMs);
    g_fixedOffset = utcOffsetMinutes;
}

void WallClock::SetFixedLocal(const DateTime& local, int utcOffsetMinutes) {
    // Local time is UTC plus the offset, so 12:00 at +120 minutes is stored as 10:00 UTC.
    SetFixed(local.ToUnixMs() - int64_t{utcOffsetMinutes} * 60000, utcOffsetMinutes);
}

void WallClock::Advance(double seconds) {
    // Kept as a double so that fractions of a millisecond add up over many frames; UtcNowMs drops
    // the fraction only when reading.
    if (g_fixed) g_fixedMs += seconds * 1000.0;
}

void WallClock::UseSystemClock() {
    g_fixed = false;
}
bool WallClock::IsFixed() {
    return g_fixed;
}

}  // namespace engine
