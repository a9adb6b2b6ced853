#pragma once
// Helpers shared by the files that implement foundation/StringFunctions.h
// (String*.cpp beside it); not for use elsewhere.

#include "foundation/StrStoreW.h"
#include "platform/CharClass.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace stringparts {

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline bool IsAsciiLetterOrDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Assigns a text built aside; the builder's own terminator ends it.
inline void AssignBuilt(StrStoreW& target, const std::u16string& built)
{
    target.setStringAndStringLength(built.c_str(), int(built.size()));
}

inline bool SameUnits(const char16_t* a, const char16_t* b, size_t n, bool ignoreCase)
{
    return ignoreCase ? platform::EqualsNoCaseN(a, b, n) : std::equal(a, a + n, b);
}

// Index of the first occurrence of sub at or after from, or -1.
inline int SearchForward(const char16_t* text, size_t n, const char16_t* sub, size_t m, size_t from, bool ignoreCase)
{
    if (m > n || from > n - m)
        return -1;
    if (!ignoreCase) {
        const size_t at = std::u16string_view(text, n).find(std::u16string_view(sub, m), from);
        return at == std::u16string_view::npos ? -1 : int(at);
    }
    if (m == 0)
        return int(from);
    const char16_t first = platform::ToLower(sub[0]);
    for (size_t i = from; i <= n - m; ++i) {
        if (platform::ToLower(text[i]) == first && platform::EqualsNoCaseN(text + i + 1, sub + 1, m - 1))
            return int(i);
    }
    return -1;
}

// Index of the last occurrence of sub (m > 0), or -1.
inline int SearchBackward(const char16_t* text, size_t n, const char16_t* sub, size_t m, bool ignoreCase)
{
    if (m == 0 || m > n)
        return -1;
    for (size_t i = n - m + 1; i-- > 0;) {
        if (SameUnits(text + i, sub, m, ignoreCase))
            return int(i);
    }
    return -1;
}

// Index of the unit that closes a quote opened at open (the same quote
// character), or n when it is not closed.
inline size_t ClosingQuote(const char16_t* text, size_t n, size_t open)
{
    for (size_t i = open + 1; i < n; ++i) {
        if (text[i] == text[open])
            return i;
    }
    return n;
}

} // namespace stringparts
