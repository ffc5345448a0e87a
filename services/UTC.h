#pragma once
// The reference date of the reminders: the current time in UTC+8, whatever the device's zone.
#include <cstdint>

#include "engine/core/WallClock.h"

class UTC {
public:
    // Whole seconds (fraction dropped towards zero) from 1970-01-01 00:00:00 UTC, taken as a device-local
    // wall-clock value, to time; both are compared as wall-clock values.
    static int32_t ConvertDateTimeInt(const engine::DateTime& time);
    // 1970-01-01 00:00:00 UTC in device-local time, plus utc seconds, plus 8 hours.
    static engine::DateTime ConvertIntDatetime(int32_t utc);
    // The current UTC time plus 8 hours, to whole seconds (the local offsets cancel).
    static engine::DateTime GetEastEighthDistrictDateTime();
};
