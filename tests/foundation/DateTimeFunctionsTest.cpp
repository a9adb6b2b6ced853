/*
 * Checks the date and time formatting and the reading of a file's last write time. The Date and
 * Time helpers run FormatDate and FormatTime on a store that already holds text and hand back the
 * result as a plain string, mostly for one fixed moment in US English. The tests go from pictures
 * through locale defaults to failures, which yield a fixed error text instead of a partial result.
 * The file tests work on real files in temporary folders and compare the time as a count of 100 ns
 * steps since 1601.
 */
#include "foundation/DateTimeFunctions.h"
#include "support/StrStoreText.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

using platform::FILETIME;
using platform::SYSTEMTIME;

namespace {

// Wednesday, 4 March 2009, 15:07:09.250; the stored weekday is wrong on purpose.
SYSTEMTIME FixedTime()
{
    SYSTEMTIME t;
    t.wYear = 2009;
    t.wMonth = 3;
    // 0 stands for Sunday in a SYSTEMTIME, yet the pictures below expect "Wed", so the name must
    // be worked out from year, month and day.
    t.wDayOfWeek = 0;
    t.wDay = 4;
    t.wHour = 15;
    t.wMinute = 7;
    t.wSecond = 9;
    t.wMilliseconds = 250;
    return t;
}

// Seconds, milliseconds and the wrong weekday stay those of FixedTime. Nothing is checked, so
// impossible dates such as month 13 can be built for the failure tests.
SYSTEMTIME At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0)
{
    SYSTEMTIME t = FixedTime();
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    return t;
}

// A fixed locale keeps the expected names and AM/PM marks independent of the machine's settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

std::u16string Date(const char16_t* format, const SYSTEMTIME& time, const QLocale& locale = kEnglish)
{
    // The old content must be replaced: if the function appended, or left the store alone on
    // failure, "old" would show up in the comparison.
    StrStoreW out(u"old");
    return Units(FormatDate(out, format, &time, locale));
}

std::u16string Time(const char16_t* format, const SYSTEMTIME& time, const QLocale& locale = kEnglish)
{
    StrStoreW out(u"old");
    return Units(FormatTime(out, format, &time, locale));
}

// Both members are bare pointers, so the loops turn them into strings first; comparing them
// directly would compare addresses.
struct PictureCase {
    const char16_t* picture;
    const char16_t* text;
};

} // namespace

TEST(FormatDate, Pictures)
{
    // A run longer than the longest known one acts like that one: "ddddd" gives the same as
    // "dddd", and "yyyyy" the same as "yyyy". Within quotes a doubled quote stands for one, and a
    // quote left open runs to the end of the picture.
    const PictureCase cases[] = {
        {u"d", u"4"},
        {u"dd", u"04"},
        {u"ddd", u"Wed"},
        {u"dddd", u"Wednesday"},
        {u"ddddd", u"Wednesday"},
        {u"M", u"3"},
        {u"MM", u"03"},
        {u"MMM", u"Mar"},
        {u"MMMM", u"March"},
        {u"y", u"9"},
        {u"yy", u"09"},
        {u"yyy", u"09"},
        {u"yyyy", u"2009"},
        {u"yyyyy", u"2009"},
        {u"gg", u"A.D."},
        {u"dddd',' MMMM d',' yyyy", u"Wednesday, March 4, 2009"},
        {u"M/d/yyyy", u"3/4/2009"},
        {u"'It''s' d", u"It's 4"},
        {u"'dd' hh:mm tt", u"dd hh:mm tt"},  // quoted text and time letters are copied
        {u"'open", u"open"},
        {u"", u""},
    };
    for (const PictureCase& c : cases)
        EXPECT_EQ(Date(c.picture, FixedTime()), std::u16string(c.text)) << testing::PrintToString(std::u16string(c.picture));

    // A single "y" only drops the leading zero of the two-digit year: 2009 gives "9", but 2015
    // gives "15" and not "5".
    EXPECT_EQ(Date(u"y yy", At(2015, 1, 1)), u"15 15");
}

TEST(FormatTime, Pictures)
{
    const PictureCase cases[] = {
        {u"h", u"3"},
        {u"hh", u"03"},
        {u"H", u"15"},
        {u"HH", u"15"},
        {u"HHH", u"15"},
        {u"m", u"7"},
        {u"mm", u"07"},
        {u"s", u"9"},
        {u"ss", u"09"},
        {u"t", u"P"},
        {u"tt", u"PM"},
        {u"h':'mm':'ss tt", u"3:07:09 PM"},
        {u"hh 'o''clock'", u"03 o'clock"},
        {u"d/M/y", u"d/M/y"},  // date letters are copied
    };
    for (const PictureCase& c : cases)
        EXPECT_EQ(Time(c.picture, FixedTime()), std::u16string(c.text)) << testing::PrintToString(std::u16string(c.picture));

    // The twelve-hour clock has no hour 0: midnight and noon both read 12, and only the mark tells
    // them apart.
    EXPECT_EQ(Time(u"h H tt", At(2009, 3, 4, 0, 5)), u"12 0 AM");
    EXPECT_EQ(Time(u"h H tt", At(2009, 3, 4, 12, 0)), u"12 12 PM");
}

// Some languages inflect the month beside a day number, as in Russian, where "March" alone and "4
// March" use different words.
TEST(FormatDate, FullMonthNameNextToADayNumberTakesTheFormatForm)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const std::u16string formatForm = russian.monthName(3, QLocale::LongFormat).toStdU16String();
    const std::u16string standalone = russian.standaloneMonthName(3, QLocale::LongFormat).toStdU16String();
    // Were both forms equal in the locale data, the checks below could not tell which one was
    // picked.
    ASSERT_NE(formatForm, standalone);
    EXPECT_EQ(Date(u"MMMM", FixedTime(), russian), standalone);
    EXPECT_EQ(Date(u"d MMMM", FixedTime(), russian), u"4 " + formatForm);
    // The day number counts on either side of the month, even with quoted text in between.
    EXPECT_EQ(Date(u"MMMM 'x' dd", FixedTime(), russian), formatForm + u" x 04");
    // A weekday name is no day number, so the month keeps its standalone form. Qt counts days from
    // Monday as 1, which makes 3 Wednesday.
    EXPECT_EQ(Date(u"MMMM dddd", FixedTime(), russian), standalone + u" "
                                                            + russian.dayName(3).toStdU16String());
}

TEST(FormatDate, WithoutPictureUsesTheLocalesLongDate)
{
    const QDate date(2009, 3, 4);
    for (const char* name : {"en_US", "de_DE", "fr_FR", "pt_BR", "ru_RU", "ja_JP", "es_ES"}) {
        const QLocale locale(QString::fromLatin1(name));
        // The expected text comes from Qt itself, so the test holds when a Qt update changes the
        // locale data.
        EXPECT_EQ(Date(nullptr, FixedTime(), locale), locale.toString(date, QLocale::LongFormat).toStdU16String())
            << name;
    }
}

TEST(FormatTime, WithoutPictureUsesTheLocalesTimeWithSecondsAndNoZone)
{
    struct Case { const char* locale; const char16_t* text; };
    // The zone goes together with the blanks or brackets around it, whether it stands first or
    // last: "H:mm:ss (t)" leaves "15:07:09" with nothing trailing.
    const Case cases[] = {
        {"en_US", u"3:07:09 PM"},
        {"de_DE", u"15:07:09"},
        {"es_ES", u"15:07:09"},            // "H:mm:ss (t)"
        {"zh_CN", u"15:07:09"},            // "t HH:mm:ss"
        {"ko_KR", u"오후 3시 7분 9초"},      // "AP h시 m분 s초 t"
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time(nullptr, FixedTime(), QLocale(QString::fromLatin1(c.locale))), std::u16string(c.text))
            << c.locale;
}

TEST(FormatDateTime, FailuresGiveTheFixedTexts)
{
    // Letters without a meaning are copied one for one, so the length of the picture is also the
    // length of the text: 255 units pass, 256 fail.
    const std::u16string fits(255, u'x');
    const std::u16string tooLong(256, u'x');
    EXPECT_EQ(Date(fits.c_str(), FixedTime()), fits);
    EXPECT_EQ(Date(tooLong.c_str(), FixedTime()), u"error getting date or in date format");
    EXPECT_EQ(Time(fits.c_str(), FixedTime()), fits);
    EXPECT_EQ(Time(tooLong.c_str(), FixedTime()), u"error getting time or in time format");
    // The limit applies to the text made, not to the picture: 25 x "Wednesday " fit, one name more does not.
    std::u16string names;
    // Each round adds 5 units to the picture but 10 to the text, giving 250. The last name makes
    // it 259, over the limit, while the picture has only 129 units.
    for (int i = 0; i < 25; ++i)
        names += u"dddd ";
    EXPECT_EQ(Date(names.c_str(), FixedTime()).size(), 250u);
    names += u"dddd";
    EXPECT_EQ(Date(names.c_str(), FixedTime()), u"error getting date or in date format");

    // In turn: a month past December, 29 February outside a leap year, the last day before 1601,
    // where the calendar of file times begins, and month zero.
    for (const SYSTEMTIME& bad : {At(2009, 13, 1), At(2009, 2, 29), At(1600, 12, 31), At(2009, 0, 1)})
        EXPECT_EQ(Date(u"d", bad), u"error getting date or in date format") << bad.wYear << "-" << bad.wMonth;
    EXPECT_EQ(Date(u"d", At(2008, 2, 29)), u"29");

    SYSTEMTIME badTime = FixedTime();
    // One field at a time is set to the first value out of its range. Even the milliseconds count,
    // although the picture "H" shows only the hour.
    for (uint16_t SYSTEMTIME::*field : {&SYSTEMTIME::wHour, &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond,
                                         &SYSTEMTIME::wMilliseconds}) {
        SYSTEMTIME t = FixedTime();
        t.*field = field == &SYSTEMTIME::wHour ? 24 : (field == &SYSTEMTIME::wMilliseconds ? 1000 : 60);
        EXPECT_EQ(Time(u"H", t), u"error getting time or in time format");
    }
    // Each function checks only its own half.
    badTime.wMonth = 13;
    EXPECT_EQ(Time(u"H", badTime), u"15");
    badTime = FixedTime();
    badTime.wHour = 25;
    EXPECT_EQ(Date(u"d", badTime), u"4");
}

TEST(FormatDate, WithoutTimeUsesNow)
{
    StrStoreW out;
    FormatDate(out, u"yyyy", nullptr);
    const int year = QDate::currentDate().year();
    // The clock is read again after formatting, so a run across New Year may find the text one
    // year behind.
    EXPECT_TRUE(Units(out) == QString::number(year).toStdU16String()
                || Units(out) == QString::number(year - 1).toStdU16String());
}

TEST(GetFileLastWriteTime, KnownTimeAndSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("known.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    // 4 March 2009, 15:07:09 UTC with a fraction, set as both access and write time. The fraction
    // is finer than 100 ns, so the last two digits must be cut off: 123456789 ns become 1234567
    // steps.
    const timespec times[2] = {{1236179229, 123456789}, {1236179229, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    FILETIME time;
    uint64_t size = 0;
    bool opened = false;
    // The returned reference is the caller's own time object, not a copy.
    EXPECT_EQ(&GetFileLastWriteTime(time, path.toStdU16String().c_str(), &size, &opened), &time);
    EXPECT_TRUE(opened);
    EXPECT_EQ(size, 10u);
    // (seconds since 1601) * 10^7 + nanoseconds / 100
    EXPECT_EQ(platform::FileTimeToUInt64(time), 128806528291234567ull);

    // The full size: a file that grew by exactly 4 GiB has changed.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), (int64_t(1) << 32) + 10), 0);
    // The low 32 bits of the new size are again 10, so a size cut to 32 bits would look unchanged.
    // The opened flag may be left out by passing null.
    GetFileLastWriteTime(time, path.toStdU16String().c_str(), &size, nullptr);
    EXPECT_EQ(size, (uint64_t(1) << 32) + 10);
}

TEST(GetFileLastWriteTime, WhatDoesNotOpenGivesZero)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::u16string missing = folder.filePath(QStringLiteral("missing.txt")).toStdU16String();
    const std::u16string directory = folder.path().toStdU16String();
    // A directory exists but counts as not opened, just like a missing file, an empty path and a
    // null path.
    for (const char16_t* path : {missing.c_str(), directory.c_str(), u"", static_cast<const char16_t*>(nullptr)}) {
        // The outputs start out non-zero and true, so the checks fail if a failed call leaves them
        // untouched.
        FILETIME time{7, 7};
        uint64_t size = 7;
        bool opened = true;
        GetFileLastWriteTime(time, path, &size, &opened);
        EXPECT_FALSE(opened);
        EXPECT_EQ(time.dwLowDateTime, 0u);
        EXPECT_EQ(time.dwHighDateTime, 0u);
        EXPECT_EQ(size, 0u);
    }
}
