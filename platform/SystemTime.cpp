/*
 * Fills the broken-down local time from Qt's clock and turns Unix times into 100-nanosecond file
 * times.
 */
#include "platform/SystemTime.h"

#include <QDateTime>

namespace platform {

SYSTEMTIME LocalTimeNow()
{
    // One reading serves both date and time, so midnight cannot fall between them.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    SYSTEMTIME result;
    result.wYear = uint16_t(date.year());
    result.wMonth = uint16_t(date.month());
    // Qt numbers Monday 1 to Sunday 7; the remainder makes Sunday 0.
    result.wDayOfWeek = uint16_t(date.dayOfWeek() % 7);
    result.wDay = uint16_t(date.day());
    result.wHour = uint16_t(time.hour());
    result.wMinute = uint16_t(time.minute());
    result.wSecond = uint16_t(time.second());
    result.wMilliseconds = uint16_t(time.msec());
    return result;
}

FILETIME FileTimeFromUnix(int64_t seconds, int64_t nanoseconds)
{
    const int64_t since1601 = seconds + kSecondsFrom1601To1970;
    // Checked while signed: the unsigned cast would wrap a negative count.
    if (since1601 < 0)
        return FILETIME{};
    // 1 s and 250 ns give 116444736010000000 + 2.
    return FileTimeFromUInt64(uint64_t(since1601) * 10000000u + uint64_t(nanoseconds / 100));
}

} // namespace platform
