#pragma once
// Dates and times as text in the user's format, and a file's last-write time
// for change detection.
//
// Pictures follow the Windows date and time pictures: for dates d dd ddd dddd,
// M MM MMM MMMM, y yy yyyy (more "y" as yyyy), g gg (the era); for times h hh
// (12-hour clock), H HH (24-hour), m mm, s ss, t (first character of the AM/PM
// text) tt (all of it). 'quoted' text is copied as it is ('' inside quotes is
// one apostrophe); every other character is copied too. Names and AM/PM texts
// come from the locale (the system locale unless one is given); digits are
// ASCII.

#include "foundation/StrStoreW.h"
#include "platform/SystemTime.h"

#include <cstdint>

class QLocale;

inline constexpr char16_t kDateFormatErrorText[] = u"error getting date or in date format";
inline constexpr char16_t kTimeFormatErrorText[] = u"error getting time or in time format";

// out = the date of time (null: now) in format (null: the locale's long date).
// A date outside the calendar (month, day, year 1601 to 30827) or a text of 256
// or more units gives kDateFormatErrorText instead. The time fields and the
// day of the week are not read: weekday names follow the date. Returns out.
StrStoreW& FormatDate(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time);
StrStoreW& FormatDate(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time,
                      const QLocale& locale);

// out = the time of day of time (null: now) in format (null: the locale's time
// format with seconds and without a time zone). An hour, minute, second or
// millisecond out of range or a text of 256 or more units gives
// kTimeFormatErrorText instead. Returns out.
StrStoreW& FormatTime(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time);
StrStoreW& FormatTime(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time,
                      const QLocale& locale);

// Opens the file for reading: out = its last-write time (to 100 ns, from the
// file system's nanoseconds), *size (when asked) its full size, *opened (when
// asked) true. A file that does not open (missing, unreadable, a folder) gives
// a zero time, size 0 and opened false. Returns out.
platform::FILETIME& GetFileLastWriteTime(platform::FILETIME& out, const char16_t* path, uint64_t* size = nullptr,
                                         bool* opened = nullptr);
