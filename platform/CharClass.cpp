/*
 * Classifies and folds single UTF-16 units, answering ASCII with plain range tests and leaving the
 * rest to QChar. Both comparisons fold unit by unit through ToLower, so their order is that of the
 * lower-case values. The surrogate search relies on the inline tests of the header. No state is
 * kept between calls.
 */
#include "platform/CharClass.h"

#include <QChar>

namespace platform {

bool IsSpace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return QChar::isSpace(c);
}

bool IsLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return QChar::isLetter(c);
}

bool IsUpper(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z';
    return QChar::isUpper(c);
}

bool IsLower(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z';
    return QChar::isLower(c);
}

char16_t ToLower(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (QChar::isSurrogate(c))
        return c;
    return char16_t(QChar::toLower(char32_t(c)));
}

char16_t ToUpper(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    if (QChar::isSurrogate(c))
        return c;
    const char32_t upper = QChar::toUpper(char32_t(c));
    // A result above U+FFFF would be cut by the cast, so the input is kept instead.
    return upper > 0xFFFF ? c : char16_t(upper);
}

int CompareNoCase(const char16_t* a, const char16_t* b)
{
    static const char16_t empty = 0;
    // Null is redirected to a text holding just the terminator, so null against u"a" compares 0
    // with 0x61 and gives -1.
    if (!a) a = &empty;
    if (!b) b = &empty;
    for (;; ++a, ++b) {
        const char16_t fa = ToLower(*a);
        const char16_t fb = ToLower(*b);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        // The units are equal here, so one zero means both texts end together.
        if (fa == 0)
            return 0;
    }
}

int CompareNoCaseN(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const char16_t fa = ToLower(a[i]);
        const char16_t fb = ToLower(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return 0;
}

size_t TextLength(const char16_t* text)
{
    if (!text)
        return 0;
    const char16_t* p = text;
    while (*p)
        ++p;
    return size_t(p - text);
}

size_t FindUnpairedSurrogate(const char16_t* text, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!IsSurrogate(text[i]))
            continue;
        if (!IsSurrogatePairAt(text, count, i))
            return i;
        // Steps over the low half, which would otherwise be reported as unpaired.
        ++i;
    }
    return count;
}

} // namespace platform
