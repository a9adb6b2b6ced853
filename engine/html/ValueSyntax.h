#pragma once
// The microsyntaxes of HTML attribute values: dates and times, numbers,
// colours and boolean attributes. Each check returns why a value is wrong,
// in a sentence for the end of a "Bad value" message, or nothing when the
// value is right.

#include <string>
#include <string_view>

class ValueSyntax {
public:
    // The kinds of date and time value an attribute may hold.
    enum class Moment {
        Date,          // 2024-01-31
        Month,         // 2024-01
        Week,          // 2024-W05
        Time,          // 10:30, 10:30:15.250
        LocalDateTime, // 2024-01-31T10:30
        DateOrGlobal,  // a date, or a date and time with its zone (ins and del)
        AnyMoment,     // whatever the datetime of <time> may hold, durations too
    };
    enum class Integer {
        Any,         // -3
        NonNegative, // 0 and up
        Positive,    // 1 and up
    };

    static std::string CheckMoment(std::string_view value, Moment kind);
    static std::string CheckInteger(std::string_view value, Integer kind);
    static std::string CheckFloat(std::string_view value);
    // A step: "any" or a number above zero.
    static std::string CheckStep(std::string_view value);
    // A simple colour: "#" and six hexadecimal digits.
    static std::string CheckColour(std::string_view value);
    // A boolean attribute holds nothing or its own name, in any case.
    static bool IsBooleanAttribute(std::string_view attribute);
    static std::string CheckBoolean(std::string_view attribute, std::string_view value);
};
