/*
 * Shifts the current time by 8 hours by way of whole seconds; the device offset subtracted in
 * ConvertDateTimeInt is added back in ConvertIntDatetime.
 */
#include "services/UTC.h"

namespace {
// The epoch as the device's local wall clock shows it.
int64_t LocalEpochMs() {
    return int64_t{engine::WallClock::UtcOffsetMinutes()} * 60000;
}
}  // namespace

int32_t UTC::ConvertDateTimeInt(const engine::DateTime& time) {
    return static_cast<int32_t>((time.ToUnixMs() - LocalEpochMs()) / 1000);
}

engine::DateTime UTC::ConvertIntDatetime(int32_t utc) {
    // Widened first, because a present-day utc times 1000 does not fit in 32 bits.
    return engine::DateTime::FromUnixMs(LocalEpochMs() + int64_t{utc} * 1000 + int64_t{8} * 3600 * 1000);
}

engine::DateTime UTC::GetEastEighthDistrictDateTime() {
    return ConvertIntDatetime(ConvertDateTimeInt(engine::WallClock::UtcNow()));
}
