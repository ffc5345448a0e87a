#pragma once
// Wall-clock time: UTC and the device's local time. Tests fix it and move it by hand; a fixed
// clock also moves with the frames of the world (real delta), so timed rules can be checked.
#include <cstdint>
#include <string>

namespace engine {

// A calendar date and time of day, without a zone.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;

    // Milliseconds since 1970-01-01 00:00 of the same zone.
    int64_t ToUnixMs() const;
    static DateTime FromUnixMs(int64_t ms);
    // 0 = Sunday.
    int DayOfWeek() const;
    int DayOfYear() const;
    DateTime AddMilliseconds(int64_t ms) const { return FromUnixMs(ToUnixMs() + ms); }
    DateTime AddSeconds(double s) const { return AddMilliseconds(static_cast<int64_t>(s * 1000.0)); }
    DateTime AddDays(int d) const { return AddMilliseconds(int64_t{d} * 86400000); }
    DateTime Date() const { return {year, month, day, 0, 0, 0, 0}; }
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;
    auto operator<=>(const DateTime& o) const { return ToUnixMs() <=> o.ToUnixMs(); }
    bool operator==(const DateTime& o) const { return ToUnixMs() == o.ToUnixMs(); }
};

class WallClock {
public:
    static int64_t UtcNowMs();
    static DateTime UtcNow() { return DateTime::FromUnixMs(UtcNowMs()); }
    static DateTime Now() { return DateTime::FromUnixMs(UtcNowMs() + int64_t{UtcOffsetMinutes()} * 60000); }
    // The device's time-zone offset from UTC.
    static int UtcOffsetMinutes();

    // Fixes the clock (tests); the zone offset is the device's from then on.
    static void SetFixed(int64_t utcMs, int utcOffsetMinutes);
    static void SetFixedLocal(const DateTime& local, int utcOffsetMinutes);
    static void Advance(double seconds);
    static void UseSystemClock();
    static bool IsFixed();
};

}  // namespace engine
