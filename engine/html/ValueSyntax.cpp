/*
 * Checks the text of attribute values: dates, times and durations, integers, floating-point
 * numbers, steps, colours and boolean attributes. The checks return an empty string for a good
 * value and otherwise the reason it is bad. For moments, CheckMoment finds the rule of the wanted
 * kind and tries its shape functions in turn, each reading through a Cursor. A shape returns false
 * when the text is not of its form, but notes a Fault when the form is right and a number is out
 * of range, so that "2024-13" is told about its month and not that a month is required. The
 * numeric checks work on the characters themselves, so long numbers cannot overflow.
 */
#include "engine/html/ValueSyntax.h"

#include "engine/shared/AsciiText.h"

#include <algorithm>
#include <array>

namespace {

using AsciiText::IsDigit;
using AsciiText::IsSpace;
using AsciiText::Lower;

bool EqualsLower(std::string_view text, std::string_view lower)
{
    // The sizes must be compared first, since std::equal reads as many characters of the second
    // text as the first one has. Only the first text is lowered; the second must already be in
    // lower case.
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) { return Lower(a) == b; });
}

std::string QuotedChar(char c)
{
    return "\"" + std::string(1, c) + "\"";
}

// Reads a value from left to right; a failed step leaves the cursor where
// it stopped, and the caller gives the whole attempt up.
struct Cursor {
    std::string_view text;
    // Never goes beyond text.size(), because every step tests the end before it reads.
    size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    bool Take(char c)
    {
        // The cursor moves only on a match, so callers can use this for optional parts and ignore
        // the result.
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool TakeAny(std::string_view chars)
    {
        if (at < text.size() && chars.find(text[at]) != std::string_view::npos) {
            ++at;
            return true;
        }
        return false;
    }
    // `count` digits, whatever follows them.
    bool Exactly(size_t count, long& value)
    {
        value = 0;
        // Unlike Digits, this accepts a further digit afterwards, which lets a zone such as
        // "+0530" be read as 05 and then 30.
        for (size_t i = 0; i < count; ++i, ++at) {
            if (at == text.size() || !IsDigit(text[at]))
                return false;
            value = value * 10 + (text[at] - '0');
        }
        return true;
    }
    // Between `least` and `most` digits, and no digit after them.
    bool Digits(size_t least, size_t most, long& value)
    {
        size_t count = 0;
        value = 0;
        // Callers ask for at most nine digits, which fit a long even where it has 32 bits.
        while (at < text.size() && IsDigit(text[at]) && count < most) {
            value = value * 10 + (text[at++] - '0');
            ++count;
        }
        // The look at the next character is what refuses "123" for a two-digit field, instead of
        // reading 12 and leaving the 3.
        return count >= least && !(at < text.size() && IsDigit(text[at]));
    }
    // One digit or more, as many as there are; a number of any length has no value to hold.
    bool AnyDigits()
    {
        const size_t from = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at > from;
    }
};

// The first fault of a value that has the right shape; a later fault does
// not replace it.
struct Fault {
    std::string why;
    void Note(bool bad, const char* text)
    {
        // An empty text stands for no fault, so the messages passed in must not be empty.
        if (bad && why.empty())
            why = text;
    }
};

int DaysIn(long year, long month)
{
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, or the index leaves the table. Callers test that earlier in the
    // same condition.
    return month == 2 && leap ? 29 : kDays[size_t(month - 1)];
}

bool Year(Cursor& c, long& year, Fault& fault)
{
    // Four digits are the least, so "999" is no year at all, while "0000" has the right form and
    // gets the fault below.
    if (!c.Digits(4, 9, year))
        return false;
    fault.Note(year < 1, "the year must be 1 or later.");
    return true;
}

bool Month(Cursor& c, long& month, Fault& fault)
{
    if (!c.Digits(2, 2, month))
        return false;
    fault.Note(month > 12, "the month must be 12 or less.");
    fault.Note(month < 1, "the month must be 1 or more.");
    return true;
}

bool YearMonth(Cursor& c, long& year, long& month, Fault& fault)
{
    return Year(c, year, fault) && c.Take('-') && Month(c, month, fault);
}

bool Date(Cursor& c, Fault& fault)
{
    long year = 0, month = 0, day = 0;
    if (!YearMonth(c, year, month, fault) || !c.Take('-') || !c.Digits(2, 2, day))
        return false;
    // A month out of range has already been noted, and DaysIn must not be called with it. For
    // 2023-02-29 DaysIn gives 28, so the day is at fault.
    fault.Note(month >= 1 && month <= 12 && (day < 1 || day > DaysIn(year, month)), "that month has no such day.");
    return true;
}

bool YearlessDate(Cursor& c, Fault& fault)
{
    long month = 0, day = 0;
    // Two leading dashes or none: "--01-31" and "01-31" go on, "-01-31" does not.
    if (c.Take('-') && !c.Take('-'))
        return false;
    if (!Month(c, month, fault) || !c.Take('-') || !c.Digits(2, 2, day))
        return false;
    // Year 4 stands in as a leap year, so that 02-29 is accepted when no year is given.
    fault.Note(month >= 1 && month <= 12 && (day < 1 || day > DaysIn(4, month)), "that month has no such day.");
    return true;
}

bool Week(Cursor& c, Fault& fault)
{
    long year = 0, week = 0;
    if (!Year(c, year, fault) || !c.Take('-') || !c.Take('W') || !c.Digits(2, 2, week))
        return false;
    // Week 53 is accepted for every year; whether that year has one is not worked out.
    fault.Note(week < 1 || week > 53, "a year has weeks 01 to 52 or 53.");
    return true;
}

bool Time(Cursor& c, Fault& fault)
{
    long hour = 0, minute = 0, second = 0, fraction = 0;
    if (!c.Digits(2, 2, hour) || !c.Take(':') || !c.Digits(2, 2, minute))
        return false;
    fault.Note(hour > 23, "the hour must be 23 or less.");
    fault.Note(minute > 59, "the minute must be 59 or less.");
    // Seconds are optional, and so is their fraction of one to three digits. Once a colon or a dot
    // is there, though, its digits must follow: "10:30:" fails.
    if (c.Take(':')) {
        if (!c.Digits(2, 2, second))
            return false;
        fault.Note(second > 59, "the second must be 59 or less.");
        if (c.Take('.') && !c.Digits(1, 3, fraction))
            return false;
    }
    return true;
}

bool LocalDateTime(Cursor& c, Fault& fault)
{
    return Date(c, fault) && c.TakeAny("T ") && Time(c, fault);
}

bool Zone(Cursor& c, Fault& fault)
{
    if (c.Take('Z'))
        return true;
    long hours = 0, minutes = 0;
    // Digits would fail here on "+0530", because more digits follow the hours.
    if (!c.TakeAny("+-") || !c.Exactly(2, hours))
        return false;
    // The colon is optional, so the result is ignored: "+05:30" and "+0530" are the same to this
    // reader.
    c.Take(':');
    if (!c.Digits(2, 2, minutes))
        return false;
    fault.Note(hours > 23, "the hours of the time zone must be 23 or less.");
    fault.Note(minutes > 59, "the minutes of the time zone must be 59 or less.");
    return true;
}

bool GlobalDateTime(Cursor& c, Fault& fault)
{
    return LocalDateTime(c, fault) && Zone(c, fault);
}

// Drops the numbers that YearMonth hands out, so that the function has the signature the table of
// shapes needs.
bool MonthOnly(Cursor& c, Fault& fault)
{
    long year = 0, month = 0;
    return YearMonth(c, year, month, fault);
}

bool YearOnly(Cursor& c, Fault& fault)
{
    long year = 0;
    return Year(c, year, fault);
}

bool ZoneOnly(Cursor& c, Fault& fault)
{
    return Zone(c, fault);
}

// "P1DT2H30M5.5S".
bool IsoDuration(Cursor& c, Fault&)
{
    long number = 0;
    if (!c.Take('P'))
        return false;
    bool any = false;
    // Digits moves the cursor even when the unit after them is wrong, so the place is kept to
    // return to.
    const size_t start = c.at;
    if (c.Digits(1, 9, number) && c.Take('D'))
        any = true;
    else
        c.at = start;
    if (c.Take('T')) {
        bool timed = false;
        // The units are tried in this order and may be left out. In "PT30M" the try for H reads
        // 30, meets M and goes back, and the try for M reads it again. Units in the wrong order,
        // as in "PT5M2H", leave text over, which CheckMoment refuses.
        for (char unit : {'H', 'M', 'S'}) {
            const size_t before = c.at;
            long fraction = 0;
            // Only seconds may have a fraction: for H and M the dot is not taken, so the unit
            // after it is not found.
            if (c.Digits(1, 9, number) && (unit != 'S' || !c.Take('.') || c.Digits(1, 3, fraction)) && c.Take(unit))
                timed = true;
            else
                c.at = before;
        }
        // A "T" promises a time part, so "PT" and "P1DT" fail.
        if (!timed)
            return false;
        any = true;
    }
    // Still false for a bare "P".
    return any;
}

// "1h 30m": numbers with units w, d, h, m and s, each unit once.
bool SpokenDuration(Cursor& c, Fault&)
{
    // Holds the units met so far. It refuses a second "h" in "1h 2h", and when empty at the end it
    // shows that the value held no duration.
    std::string seen;
    while (true) {
        while (!c.AtEnd() && IsSpace(c.text[c.at]))
            ++c.at;
        if (c.AtEnd())
            return !seen.empty();
        long number = 0, fraction = 0;
        if (!c.Digits(1, 9, number))
            return false;
        // The unit is not known yet, so whether a fraction is allowed is decided below, once it
        // has been read.
        const bool fractional = c.Take('.');
        if (fractional && !c.Digits(1, 3, fraction))
            return false;
        while (!c.AtEnd() && IsSpace(c.text[c.at]))
            ++c.at;
        if (c.AtEnd())
            return false;
        // The end was ruled out just above, so there is a character to read. Upper-case units
        // count as well.
        const char unit = Lower(c.text[c.at++]);
        if (std::string_view("wdhms").find(unit) == std::string_view::npos || seen.find(unit) != std::string::npos ||
            (fractional && unit != 's'))
            return false;
        seen += unit;
    }
}

using Shape = bool (*)(Cursor&, Fault&);

// The shapes are held by value (unused places stay null): a static table must not hold
// std::initializer_list members, whose arrays die with the temporaries that built them.
struct MomentRule {
    ValueSyntax::Moment kind;
    // The size is that of the longest list, the one for AnyMoment; a further shape there needs a
    // larger array. Shapes must fill it from the front, because the reader stops at the first
    // null.
    std::array<Shape, 11> shapes;
    const char* expected;
};
// The text in a row is given only when none of its shapes fits the whole value; a shape that fits
// brings its own fault.
const std::array kMomentRules{
    MomentRule{ValueSyntax::Moment::Date, {Date}, "a date such as 2024-01-31 is required."},
    MomentRule{ValueSyntax::Moment::Month, {MonthOnly}, "a month such as 2024-01 is required."},
    MomentRule{ValueSyntax::Moment::Week, {Week}, "a week such as 2024-W05 is required."},
    MomentRule{ValueSyntax::Moment::Time, {Time}, "a time such as 10:30 or 10:30:15 is required."},
    MomentRule{ValueSyntax::Moment::LocalDateTime, {LocalDateTime},
               "a date and time without a time zone, such as 2024-01-31T10:30, is required."},
    MomentRule{ValueSyntax::Moment::DateOrGlobal, {Date, GlobalDateTime},
               "a date such as 2024-01-31, or a date and time with its time zone such as 2024-01-31T10:30Z, is "
               "required."},
    MomentRule{ValueSyntax::Moment::AnyMoment,
               {Date, MonthOnly, YearlessDate, Time, LocalDateTime, GlobalDateTime, ZoneOnly, Week, YearOnly,
                IsoDuration, SpokenDuration},
               "a date, a time, a date and time, a time zone or a duration is required, such as 2024-01-31, 10:30, "
               "2024-01-31T10:30Z or PT2H."},
};

} // namespace

std::string ValueSyntax::CheckMoment(std::string_view value, Moment kind)
{
    // Only this kind forgives white space around the value; for the others a space at either end
    // makes the shape fail.
    if (kind == Moment::AnyMoment)
        value = AsciiText::Trimmed(value);
    for (const MomentRule& rule : kMomentRules) {
        if (rule.kind != kind)
            continue;
        for (Shape shape : rule.shapes) {
            if (!shape)
                break;
            // Both are made anew for each shape, so neither the position nor a fault noted by a
            // failed attempt reaches the next one.
            Cursor cursor{value};
            Fault fault;
            // A shape may succeed on just the beginning: Date reads "2024-01-31T10:30Z" up to the
            // "T", and the test for the end sends the value on to a later shape. "2024-02-30" fits
            // Date completely, so its fault is the answer.
            if (shape(cursor, fault) && cursor.AtEnd())
                return fault.why;
        }
        return rule.expected;
    }
    // A kind without a row in the table is accepted unchecked.
    return std::string();
}

std::string ValueSyntax::CheckInteger(std::string_view value, Integer kind)
{
    const bool signedValue = kind == Integer::Any;
    std::string_view digits = value;
    // The sign is cut off only where negative numbers are allowed; elsewhere it is reported as a
    // wrong character.
    if (signedValue && digits.starts_with('-'))
        digits.remove_prefix(1);
    const auto bad = std::find_if(digits.begin(), digits.end(), [](char c) { return !IsDigit(c); });
    const std::string wanted = signedValue ? "an integer is required" : "a whole number is required";
    // Both iterators point into the same text. They are equal only when the first character is
    // wrong and no minus was cut off: "x" could have begun with a minus sign, but "-x" needs a
    // digit.
    if (bad != digits.end())
        return wanted + "; expected " + (signedValue && bad == value.begin() ? "a minus sign or a digit" : "a digit") +
               " but saw " + QuotedChar(*bad) + ".";
    // Reached by an empty value and by a lone "-".
    if (digits.empty())
        return wanted + ".";
    // Found from the characters, so "000" is refused and "007" accepted whatever the length.
    if (kind == Integer::Positive && digits.find_first_not_of('0') == std::string_view::npos)
        return "zero is not allowed; the least is 1.";
    return std::string();
}

std::string ValueSyntax::CheckFloat(std::string_view value)
{
    if (value.empty())
        return "a number is required.";
    Cursor c{value};
    c.Take('-');
    const bool whole = c.AnyDigits();
    // With a digit after the dot the whole part may be missing, so ".5" is a number.
    const bool fraction = c.Take('.') && c.AnyDigits();
    // For "." the cursor stands at the end, where there is no character to quote, so the first one
    // is quoted instead. It exists because an empty value was turned away above.
    if (!whole && !fraction)
        return "expected a minus sign or a digit but saw " + QuotedChar(value[c.at < value.size() ? c.at : 0]) + ".";
    // The sign of the exponent is optional, but its digits are not: "1e-3" passes, "1e" and "1e+"
    // fail.
    if (c.TakeAny("eE")) {
        c.TakeAny("+-");
        if (!c.AnyDigits())
            return "the exponent after \"e\" needs digits.";
    }
    if (!c.AtEnd())
        return "expected a digit but saw " + QuotedChar(value[c.at]) + ".";
    return std::string();
}

std::string ValueSyntax::CheckStep(std::string_view value)
{
    if (EqualsLower(value, "any"))
        return std::string();
    std::string why = CheckFloat(value);
    // Decides whether the number is above zero without converting it: a digit other than 0 must
    // come before any exponent. "0.5" passes; in "0e5" the 5 comes after the "e", so the value is
    // zero and refused. Without an exponent the second search gives npos, which no position
    // exceeds.
    if (why.empty() && (value.starts_with('-') || value.find_first_of("123456789") == std::string_view::npos ||
                        value.find_first_of("123456789") > value.find_first_of("eE")))
        why = "the step must be \"any\" or a number above zero.";
    return why;
}

std::string ValueSyntax::CheckColour(std::string_view value)
{
    const auto hex = [](char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); };
    // The length is tested first, which makes value[0] valid. Short forms such as "#f80" are
    // refused, while upper-case digits are accepted.
    if (value.size() != 7 || value[0] != '#' || !std::all_of(value.begin() + 1, value.end(), hex))
        return "a colour is written as \"#\" and six hexadecimal digits, such as #ff8800.";
    return std::string();
}

namespace {
// Attributes whose presence alone means "true".
constexpr std::array<std::string_view, 28> kBooleanAttributes{
    "allowfullscreen", "async", "autofocus", "autoplay", "checked", "controls", "default", "defer", "disabled",
    "formnovalidate", "inert", "ismap", "itemscope", "loop", "multiple", "muted", "nomodule", "novalidate", "open",
    "playsinline", "readonly", "required", "reversed", "selected", "shadowrootclonable", "shadowrootdelegatesfocus",
    "shadowrootserializable", "hidden"};
} // namespace

bool ValueSyntax::IsBooleanAttribute(std::string_view attribute)
{
    // The comparison is exact, so the name must come in lower case.
    return std::find(kBooleanAttributes.begin(), kBooleanAttributes.end(), attribute) != kBooleanAttributes.end();
}

std::string ValueSyntax::CheckBoolean(std::string_view attribute, std::string_view value)
{
    // Only the value is lowered, so the attribute name must be in lower case for its own name to
    // match. "hidden" has one more state, "until-found". The function does not ask whether the
    // attribute is boolean; that is for the caller to know.
    if (value.empty() || EqualsLower(value, attribute) || (attribute == "hidden" && EqualsLower(value, "until-found")))
        return std::string();
    return "a boolean attribute is on when present and takes no value (or its own name, \"" + std::string(attribute) +
           "\"); to turn it off, remove it.";
}
