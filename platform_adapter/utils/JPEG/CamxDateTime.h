// The host's broken-down date and time (command 2's value1).
#ifndef PLATFORM_ADAPTER_UTILS_JPEG_CAMXDATETIME_H
#define PLATFORM_ADAPTER_UTILS_JPEG_CAMXDATETIME_H

#include <cstddef>
#include <cstdint>

struct CamxDateTime {
    int64_t hostField0;      // the host's; not written here
    int64_t microseconds;    // within the second
    int32_t seconds;         // 0 ... 60
    int32_t minutes;         // 0 ... 59
    int32_t hours;           // 0 ... 23
    int32_t dayOfMonth;      // 1 ... 31
    int32_t month;           // months since January
    int32_t year;            // years since 1900
    int32_t weekday;         // days since Sunday
    int32_t dayOfYear;       // 0 ... 365
    int32_t daylightSaving;  // as in POSIX broken-down time
    int64_t utcOffset;       // seconds east of UTC
};
static_assert(offsetof(CamxDateTime, microseconds) == 8, "host layout");
static_assert(offsetof(CamxDateTime, seconds) == 16, "host layout");
static_assert(offsetof(CamxDateTime, minutes) == 20, "host layout");
static_assert(offsetof(CamxDateTime, hours) == 24, "host layout");
static_assert(offsetof(CamxDateTime, dayOfMonth) == 28, "host layout");
static_assert(offsetof(CamxDateTime, month) == 32, "host layout");
static_assert(offsetof(CamxDateTime, year) == 36, "host layout");
static_assert(offsetof(CamxDateTime, weekday) == 40, "host layout");
static_assert(offsetof(CamxDateTime, dayOfYear) == 44, "host layout");
static_assert(offsetof(CamxDateTime, daylightSaving) == 48, "host layout");
static_assert(offsetof(CamxDateTime, utcOffset) == 56, "host layout");
static_assert(sizeof(CamxDateTime) == 64, "host layout");

#endif
