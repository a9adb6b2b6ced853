/*
 * Writes dates and times as text by walking a Windows-style picture, and separately reads a file's
 * last-write time. FormatDate and FormatTime both go through Format, which checks the time, takes
 * the caller's picture or translates the locale's Qt pattern into one, and has PictureRenderer
 * fill it in. A failure travels as an empty optional as far as Assign, which turns it into the
 * error text. Translating first means that one renderer serves both the caller's pictures and the
 * locale's own.
 */
#include "foundation/DateTimeFunctions.h"

#include "platform/FileNames.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

// Results must fit a buffer of this many units with its NUL.
constexpr qsizetype kFormatBufferSize = 256;

// The era of the Gregorian calendar; the locale data carries no era names.
const QString kEraText = QStringLiteral("A.D.");

enum class PictureKind { Date, Time };

// Case matters: M is a month in a date picture, m a minute in a time picture. A letter of the
// other kind is plain text, so an h in a date picture is copied as it stands.
bool IsPictureLetter(PictureKind kind, QChar c)
{
    if (kind == PictureKind::Date)
        return c == u'd' || c == u'M' || c == u'y' || c == u'g';
    return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
}

// Pads to two digits at most and never cuts: 5 gives "5" for a count of 1 and "05" for 2 or more,
// while 12 gives "12" for either.
QString Number(int value, int count) { return QStringLiteral("%1").arg(value, count >= 2 ? 2 : 1, 10, QChar(u'0')); }

// Gives 0 at the end of the text, since the bounds test comes before the index.
qsizetype RunLength(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == text[at])
        ++end;
    return end - at;
}

// Skips a quoted run starting at its opening quote; returns the index after it.
qsizetype SkipQuoted(QStringView text, qsizetype at)
{
    ++at;
    while (at < text.size()) {
        // An apostrophe closes the run unless another follows it. For a pair, this step and the
        // one at the end of the loop pass both, so 'o''clock' is skipped as one run. A run without
        // a closing quote reaches to the end of the text.
        if (text[at] == u'\'') {
            ++at;
            if (at >= text.size() || text[at] != u'\'')
                break;
        }
        ++at;
    }
    return at;
}

// Whether a day number (d or dd) follows, past blanks and quoted text: then a
// full month name takes its genitive form, as when a day number came before.
bool DayNumberFollows(QStringView picture, qsizetype at)
{
    while (at < picture.size()) {
        if (picture[at] == u'\'')
            at = SkipQuoted(picture, at);
        else if (picture[at] == u' ')
            ++at;
        else
            break;
    }
    // Three or more d are a weekday name and do not count: "MMMM dd" gives true, "MMMM dddd"
    // false. Other text, such as a comma outside quotes, ends the search with false.
    return at < picture.size() && picture[at] == u'd' && RunLength(picture, at) < 3;
}

// Renders one picture from left to right. It keeps references to the locale and the time, so both
// must outlive it, and it carries state from field to field, so each picture needs a new object.
class PictureRenderer {
public:
    // The weekday comes from this date and not from the time's own weekday field. For a time
    // picture the date may be invalid, which does no harm because no time letter reads it.
    PictureRenderer(PictureKind kind, const QLocale& locale, const platform::SYSTEMTIME& time)
        : kind_(kind), locale_(locale), time_(time), date_(time.wYear, time.wMonth, time.wDay)
    {
    }

    QString render(QStringView picture)
    {
        QString out;
        qsizetype at = 0;
        while (at < picture.size()) {
            const QChar c = picture[at];
            if (c == u'\'') {
                at = appendQuoted(out, picture, at);
            } else if (IsPictureLetter(kind_, c)) {
                const qsizetype count = RunLength(picture, at);
                // The index moves past the run before the field is rendered, because a month name
                // has to look at what follows it.
                at += count;
                out += field(c, int(count), picture, at);
            } else {
                out += c;
                ++at;
            }
        }
        return out;
    }

private:
    // Walks quotes by the same rule as SkipQuoted, and the two must stay in step. 'o''clock' gives
    // o'clock, '' alone gives nothing, and '''' gives one apostrophe.
    static qsizetype appendQuoted(QString& out, QStringView picture, qsizetype at)
    {
        ++at;
        while (at < picture.size()) {
            if (picture[at] == u'\'') {
                ++at;
                if (at >= picture.size() || picture[at] != u'\'')
                    break;
            }
            out += picture[at];
            ++at;
        }
        return at;
    }

    QString field(QChar letter, int count, QStringView picture, qsizetype after)
    {
        // The flag is read before it is cleared. Month letters and literal text leave it alone,
        // any other field clears it, and only d or dd sets it again. So the month in "d MMMM"
        // counts as following a day number, but the one in "d yyyy MMMM" does not.
        const bool dayNumberBefore = dayNumberBefore_;
        if (letter != u'M')
            dayNumberBefore_ = false;
        switch (letter.unicode()) {
        case u'd':
            if (count >= 4)
                return locale_.dayName(date_.dayOfWeek(), QLocale::LongFormat);
            if (count == 3)
                return locale_.dayName(date_.dayOfWeek(), QLocale::ShortFormat);
            dayNumberBefore_ = true;
            return Number(time_.wDay, count);
        case u'M':
            if (count >= 4) {
                if (dayNumberBefore || DayNumberFollows(picture, after))
                    return locale_.monthName(time_.wMonth, QLocale::LongFormat);
                // With no day number beside it the month stands alone, as in "MMMM yyyy", and some
                // languages spell that form differently.
                return locale_.standaloneMonthName(time_.wMonth, QLocale::LongFormat);
            }
            if (count == 3)
                return locale_.standaloneMonthName(time_.wMonth, QLocale::ShortFormat);
            return Number(time_.wMonth, count);
        case u'y':
            if (count >= 4)
                return QString::number(time_.wYear);
            // The last two digits of the year: 2005 gives "5" for y and "05" for yy.
            return Number(time_.wYear % 100, count);
        case u'g':
            return kEraText;
        case u'h':
            // The 12-hour clock has no hour 0: hours 0 and 12 both give 12, and 13 gives 1.
            return Number(time_.wHour % 12 == 0 ? 12 : time_.wHour % 12, count);
        case u'H':
            return Number(time_.wHour, count);
        case u'm':
            return Number(time_.wMinute, count);
        case u's':
            return Number(time_.wSecond, count);
        case u't': {
            const QString marker = time_.wHour < 12 ? locale_.amText() : locale_.pmText();
            return count == 1 ? marker.left(1) : marker;
        }
        }
        // Not reached: every letter that IsPictureLetter accepts has a case above.
        return QString();
    }

    PictureKind kind_;
    const QLocale& locale_;
    const platform::SYSTEMTIME& time_;
    QDate date_;
    // True while the last field other than a month was a day number.
    bool dayNumberBefore_ = false;
};

// --- The locale's own formats, which use Qt's pattern language ----------------

struct FormatToken {
    QChar letter;  // a pattern letter, or 0 for literal text
    int count = 0;
    QString text;  // literal text
};

// The AM/PM letters are not listed because the tokenizer reads them in a branch of its own.
bool IsQtPatternLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y' || c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'z'
        || c == u't';
}

// Neighbouring literals are joined into one token. Left apart, x and y would be written as 'x''y',
// which the renderer reads as x'y. Joining also lets DropZoneAndMilliseconds find all the text
// beside a zone in one token.
void AppendLiteral(std::vector<FormatToken>& tokens, const QString& text)
{
    if (!tokens.empty() && tokens.back().letter.isNull())
        tokens.back().text += text;
    else
        tokens.push_back({QChar(), 0, text});
}

std::vector<FormatToken> TokenizeQtFormat(QStringView format)
{
    std::vector<FormatToken> tokens;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        if (c == u'\'') {
            // Outside quotes, a doubled apostrophe is one literal apostrophe in Qt's language. In
            // a Windows picture the same pair is an empty quoted run, so it cannot be passed on
            // unchanged.
            if (at + 1 < format.size() && format[at + 1] == u'\'') {
                AppendLiteral(tokens, QStringLiteral("'"));
                at += 2;
                continue;
            }
            QString quoted;
            for (++at; at < format.size(); ++at) {
                if (format[at] == u'\'') {
                    if (at + 1 < format.size() && format[at + 1] == u'\'') {
                        quoted += u'\'';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                quoted += format[at];
            }
            AppendLiteral(tokens, quoted);
        } else if (IsQtPatternLetter(c)) {
            const qsizetype count = RunLength(format, at);
            tokens.push_back({c, int(count), QString()});
            at += count;
        } else if (c == u'a' || c == u'A') {
            // a, A, ap and AP all become one A token, as the renderer takes the marker's spelling
            // from the locale. It is not stored as t, which means the time zone in Qt patterns and
            // is dropped later.
            tokens.push_back({QChar(u'A'), 1, QString()});
            ++at;
            if (at < format.size() && (format[at] == u'p' || format[at] == u'P'))
                ++at;
        } else {
            AppendLiteral(tokens, QString(c));
            ++at;
        }
    }
    return tokens;
}

bool IsBlank(QChar c) { return c.isSpace(); }

void TrimEnd(QString& text)
{
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
}

void TrimStart(QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && IsBlank(text[n]))
        ++n;
    text.remove(0, n);
}

// Drops time-zone tokens and milliseconds, which the Windows time pictures do
// not have, with the blanks and brackets around a time zone.
void DropZoneAndMilliseconds(std::vector<FormatToken>& tokens)
{
    // There is no step in the loop header: after an erase, the next token already stands at i.
    for (size_t i = 0; i < tokens.size();) {
        const QChar letter = tokens[i].letter;
        if (letter != u't' && letter != u'z') {
            ++i;
            continue;
        }
        tokens.erase(tokens.begin() + qsizetype(i));
        if (letter == u'z')
            continue;
        // After the erase, i is the token that followed the zone. In "h:mm:ss AP (t)" the ")" is
        // removed and its empty token erased, then " (" loses its bracket and blank and goes too.
        // Nothing follows, so no blank is put back and "h:mm:ss AP" remains.
        if (i < tokens.size() && tokens[i].letter.isNull()) {
            QString& after = tokens[i].text;
            if (after.startsWith(u')') || after.startsWith(u']'))
                after.remove(0, 1);
            TrimStart(after);
            if (after.isEmpty())
                tokens.erase(tokens.begin() + qsizetype(i));
        }
        if (i > 0 && tokens[i - 1].letter.isNull()) {
            QString& before = tokens[i - 1].text;
            TrimEnd(before);
            if (before.endsWith(u'(') || before.endsWith(u'['))
                before.chop(1);
            TrimEnd(before);
            // Erasing the token before the zone shifts the rest down, so i steps back with them
            // and still marks the place where the zone stood.
            if (before.isEmpty())
                tokens.erase(tokens.begin() + qsizetype(--i));
        }
        // A zone between two parts leaves one blank between them.
        if (i > 0 && i < tokens.size())
            tokens.insert(tokens.begin() + qsizetype(i), FormatToken{QChar(), 0, QStringLiteral(" ")});
    }
}

// Quotes keep the letters of literal text from being read as picture letters: the d in "de" would
// otherwise print the day. Apostrophes inside are doubled, so o'clock becomes 'o''clock'.
QString QuotedLiteral(QString text)
{
    if (text.isEmpty())
        return text;
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// The Windows picture that renders like the locale's Qt format.
QString PictureFromQtFormat(QStringView format, PictureKind kind)
{
    std::vector<FormatToken> tokens = TokenizeQtFormat(format);
    if (kind == PictureKind::Time)
        DropZoneAndMilliseconds(tokens);
    // In Qt, h means the 12-hour clock only when the pattern has an AM/PM marker; in a Windows
    // picture it always does. The whole pattern is searched first because the marker may stand
    // after the hour. Without a marker h becomes H, so "h:mm" shows 15:05 as 15:05 and not as
    // 3:05.
    bool twelveHourClock = false;
    for (const FormatToken& token : tokens)
        twelveHourClock = twelveHourClock || token.letter == u'A';

    QString picture;
    for (const FormatToken& token : tokens) {
        if (token.letter.isNull())
            picture += QuotedLiteral(token.text);
        else if (token.letter == u'A')
            picture += QStringLiteral("tt");
        else if (token.letter == u'h' && !twelveHourClock)
            picture += QString(token.count, QChar(u'H'));
        else
            picture += QString(token.count, token.letter);
    }
    return picture;
}

// The day is checked against its month and year: 29 February passes for 2024 and fails for 2023.
bool IsValidDate(const platform::SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 30827 && QDate::isValid(t.wYear, t.wMonth, t.wDay);
}

// Milliseconds must be in range although no picture shows them. A second of 60 is refused.
bool IsValidTime(const platform::SYSTEMTIME& t)
{
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

std::optional<QString> Format(PictureKind kind, const char16_t* format, const platform::SYSTEMTIME* time,
                              const QLocale& locale)
{
    // A local copy, so that the renderer's reference holds for the current time as well as for the
    // caller's.
    const platform::SYSTEMTIME when = time ? *time : platform::LocalTimeNow();
    // Only the half that will be shown is checked, so a time of day with an all-zero date can
    // still be formatted, and a date with an impossible hour too.
    if (kind == PictureKind::Date ? !IsValidDate(when) : !IsValidTime(when))
        return std::nullopt;
    QString picture;
    // Null asks for the locale's format, while an empty picture is a picture of its own and gives
    // empty text without an error. The picture must end with a NUL, as no length is passed.
    if (format)
        picture = QString::fromUtf16(format);
    else if (kind == PictureKind::Date)
        picture = PictureFromQtFormat(locale.dateFormat(QLocale::LongFormat), kind);
    else
        picture = PictureFromQtFormat(locale.timeFormat(QLocale::LongFormat), kind);
    QString text = PictureRenderer(kind, locale, when).render(picture);
    // 255 units still fit with the NUL; 256 give the error. The text is never cut short.
    if (text.size() >= kFormatBufferSize)
        return std::nullopt;
    return text;
}

// Overwrites out in both cases, so the caller can tell a failure only by the error text.
StrStoreW& Assign(StrStoreW& out, const std::optional<QString>& text, const char16_t* errorText)
{
    if (text)
        out = StrStoreW(*text);
    else
        out.setString(errorText);
    return out;
}

} // namespace

StrStoreW& FormatDate(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time)
{
    return FormatDate(out, format, time, QLocale::system());
}

StrStoreW& FormatDate(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time,
                      const QLocale& locale)
{
    // The text is complete before out changes, so format may point into the old contents of out.
    return Assign(out, Format(PictureKind::Date, format, time, locale), kDateFormatErrorText);
}

StrStoreW& FormatTime(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time)
{
    return FormatTime(out, format, time, QLocale::system());
}

StrStoreW& FormatTime(StrStoreW& out, const char16_t* format, const platform::SYSTEMTIME* time,
                      const QLocale& locale)
{
    return Assign(out, Format(PictureKind::Time, format, time, locale), kTimeFormatErrorText);
}

platform::FILETIME& GetFileLastWriteTime(platform::FILETIME& out, const char16_t* path, uint64_t* size, bool* opened)
{
    // The results start as those of a failure and change only once the file is open and its status
    // is read. Each way out therefore leaves all of them set, also for a null or empty path, which
    // is not opened at all.
    out = platform::FILETIME{};
    bool isOpen = false;
    uint64_t fileSize = 0;
    if (path && *path) {
        const QByteArray name = platform::EncodeFileName(QStringView(path));
        // Non-blocking, so that a named pipe cannot hold the caller.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            struct stat status {};
            // A folder does not open as a file.
            if (::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode)) {
                // Time and size come from the open descriptor, so both describe the same file even
                // if the path is replaced meanwhile.
                out = platform::FileTimeFromUnix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
                fileSize = uint64_t(status.st_size);
                isOpen = true;
            }
            ::close(fd);
        }
    }
    if (size)
        *size = fileSize;
    // Tells that the file could be opened and read for its status; the descriptor is closed again
    // by now.
    if (opened)
        *opened = isOpen;
    return out;
}
