#pragma once
// Calendar times and file times in the shapes their callers were written
// against: a broken-down local time with 16-bit fields, and a file time that
// counts 100-nanosecond intervals since 1601-01-01 UTC in two 32-bit halves.

#include <cstdint>

namespace platform {

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;      // 1 = January
    uint16_t wDayOfWeek = 0;  // 0 = Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

// The local time now.
SYSTEMTIME LocalTimeNow();

inline uint64_t FileTimeToUInt64(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME FileTimeFromUInt64(uint64_t intervals)
{
    return FILETIME{uint32_t(intervals), uint32_t(intervals >> 32)};
}

// -1, 0 or 1 as a is earlier than, equal to or later than b.
inline int CompareFileTime(const FILETIME& a, const FILETIME& b)
{
    const uint64_t x = FileTimeToUInt64(a);
    const uint64_t y = FileTimeToUInt64(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Seconds from 1601-01-01 to the Unix epoch.
inline constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// The file time of a Unix time; instants before 1601 give zero.
FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

} // namespace platform
