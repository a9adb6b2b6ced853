// Number texts: reading a decimal integer, checking a number text against
// the form a field allows, and the plural of a counted word.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "platform/CharClass.h"
#include <climits>

using platform::IsSpace;
using stringparts::IsDigit;

namespace {

// --- Number texts ------------------------------------------------------------------

struct NumberScan {
    int digits = 0;
    int dots = 0;
    bool minus = false;
    bool percent = false;
    double value = 0;
};

// Step 2 of the check: the number part. Returns 0, or -2 or -3 which end the check.
int ScanNumberPart(const char16_t*& p, unsigned flags, NumberScan& scan)
{
    const bool minusAllowed = (flags & (kNumberAllowMinus | kNumberRequireMinus)) != 0;
    const bool dotAllowed = (flags & (kNumberAllowDot | kNumberRequireDot)) != 0;
    double fractionScale = 1;
    for (;; ++p) {
        const char16_t c = *p;
        if (IsDigit(c)) {
            ++scan.digits;
            if (scan.dots == 0) {
                scan.value = scan.value * 10 + (c - u'0');
            } else {
                fractionScale /= 10;
                scan.value += (c - u'0') * fractionScale;
            }
        } else if (c == u'-' && minusAllowed) {
            if (scan.minus || scan.digits > 0 || scan.dots > 0)
                return kNumberMisplacedMinus;
            scan.minus = true;
        } else if (c == u'.' && dotAllowed) {
            if (scan.dots > 0)
                return kNumberSecondDot;
            scan.dots = 1;
        } else {
            return kNumberValid;
        }
    }
}

int NumberCode(const NumberScan& scan, unsigned flags, bool charactersLeft)
{
    int code = kNumberValid;
    if ((flags & kNumberRequireMinus) && !scan.minus)
        code = kNumberMissingMinus;
    else if ((flags & kNumberRequireDot) && scan.dots != 1)
        code = kNumberMissingDot;
    else if ((flags & kNumberRequirePercent) && !scan.percent)
        code = kNumberMissingPercent;
    else if (scan.digits == 0)
        code = kNumberNoDigit;
    if (charactersLeft)
        code = kNumberTrailingText;
    return code;
}

int NumberResult(int code, unsigned flags)
{
    if (!(flags & kNumberReturnCode))
        return code == kNumberValid ? 1 : 0;
    return code;
}

} // namespace

// =====================================================================================
// Numbers and words
// =====================================================================================

int ParseInt(const char16_t* text, const char16_t** end)
{
    if (end)
        *end = text;
    if (!text)
        return 0;
    const char16_t* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    if (!IsDigit(*p))
        return 0;
    // Accumulated as a negative number, whose range includes INT_MIN.
    int64_t value = 0;
    for (; IsDigit(*p); ++p)
        value = std::max<int64_t>(value * 10 - (*p - u'0'), int64_t(INT_MIN) - 1);
    if (end)
        *end = p;
    if (negative)
        return int(std::max<int64_t>(value, INT_MIN));
    return int(std::min<int64_t>(-value, INT_MAX));
}

int CheckNumberText(const char16_t* text, unsigned flags)
{
    if (!text)
        return NumberResult(kNumberInvalid, flags);
    const char16_t* p = text;
    if (flags & kNumberSkipLeadingSpace) {
        while (IsSpace(*p))
            ++p;
    }
    NumberScan scan;
    if (const int code = ScanNumberPart(p, flags, scan); code != kNumberValid)
        return NumberResult(code, flags);
    if ((flags & (kNumberAllowPercent | kNumberRequirePercent)) && *p == u'%') {
        scan.percent = true;
        ++p;
    }
    if (flags & kNumberSkipTrailingSpace) {
        while (IsSpace(*p))
            ++p;
    }
    const int code = NumberCode(scan, flags, *p != 0);
    if (code == kNumberValid && (flags & kNumberReturnCode) && (flags & kNumberFlagPercentAbove100) && scan.percent
        && !scan.minus && scan.value > 100)
        return kNumberPercentAbove100;
    return NumberResult(code, flags);
}

StrStoreW Pluralize(const char16_t* word, int count)
{
    StrStoreW result(word);
    if (word && count != 1)
        result.appendString(u"s");
    return result;
}
