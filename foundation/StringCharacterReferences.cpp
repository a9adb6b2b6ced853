// Character references in UTF-16 texts: decoding numeric and named references
// (the names from foundation/EntityTable.h), encoding the characters a markup
// text cannot hold as they are, and every code point as a numeric reference.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "foundation/EntityTable.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include <string>

using platform::TextLength;
using stringparts::IsAsciiLetterOrDigit;
using stringparts::IsDigit;

namespace {

// The value of c as a digit of base 10 or 16, or -1.
int DigitValue(char16_t c, unsigned base)
{
    if (IsDigit(c))
        return c - u'0';
    if (base == 16) {
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
    }
    return -1;
}

// The code point of a numeric reference body ("#65;", "#x41;"), or 0 with
// *used untouched. Accumulation stops once the value leaves the Unicode range,
// so a long digit run cannot wrap back to a small value.
char32_t DecodeNumericReference(const char16_t* afterAmpersand, int* used)
{
    unsigned base = 10;
    size_t i = 1;
    if (afterAmpersand[1] == u'x' || afterAmpersand[1] == u'X') {
        base = 16;
        i = 2;
    }
    const size_t firstDigit = i;
    char32_t value = 0;
    bool inRange = true;
    for (int digit; (digit = DigitValue(afterAmpersand[i], base)) >= 0; ++i) {
        if (inRange) {
            value = value * base + char32_t(digit);
            inRange = value <= 0x10FFFF;
        }
    }
    if (i == firstDigit || afterAmpersand[i] != u';' || !inRange || value == 0)
        return 0;
    *used = int(i + 1);
    return value;
}

char32_t DecodeNamedReference(const char16_t* afterAmpersand, int* used)
{
    size_t n = 0;
    while (n <= kLongestNamedCharRef && IsAsciiLetterOrDigit(afterAmpersand[n]))
        ++n;
    if (afterAmpersand[n] != u';')
        return 0;
    const char16_t value = LookupNamedCharRef(afterAmpersand, n);
    if (value == 0)
        return 0;
    *used = int(n + 1);
    return value;
}

// Writes a code point as one unit or a surrogate pair; returns the units written.
int WriteCodePoint(char16_t* out, char32_t codePoint)
{
    if (codePoint <= 0xFFFF) {
        out[0] = char16_t(codePoint);
        return 1;
    }
    codePoint -= 0x10000;
    out[0] = char16_t(0xD800 + (codePoint >> 10));
    out[1] = char16_t(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

} // namespace

// =====================================================================================
// Character references
// =====================================================================================

char32_t StrStoreW::decodeCharacterReference(const char16_t* afterAmpersand, int* used)
{
    int ignored = 0;
    if (!used)
        used = &ignored;
    *used = 0;
    if (!afterAmpersand)
        return 0;
    if (afterAmpersand[0] == u'#')
        return DecodeNumericReference(afterAmpersand, used);
    return DecodeNamedReference(afterAmpersand, used);
}

int StrStoreW::decodeEntities(unsigned flags)
{
    const bool countResult = (flags & kCountDecoded) != 0;
    char16_t* const text = data_;
    const size_t n = length_;
    const std::u16string_view view(text, n);
    size_t amp = view.find(u'&');
    if (amp == std::u16string_view::npos)
        return countResult ? 0 : 1;

    // A reference never decodes to more units than it takes (a surrogate pair
    // comes from at least nine), so the text is rewritten in place: the write
    // position never passes the read position.
    char16_t* out = nullptr; // null until the first reference decodes
    size_t copied = 0;       // the text before this index is already written
    int count = 0;
    while (amp != std::u16string_view::npos) {
        int used = 0;
        const char32_t codePoint = decodeCharacterReference(text + amp + 1, &used);
        if (codePoint == 0) {
            amp = view.find(u'&', amp + 1);
            continue;
        }
        out = out ? std::copy(text + copied, text + amp, out) : text + amp;
        out += WriteCodePoint(out, codePoint);
        copied = amp + 1 + size_t(used);
        ++count;
        amp = view.find(u'&', copied);
    }
    if (out) {
        out = std::copy(text + copied, text + n, out);
        truncateTo(uint32_t(out - text));
    }
    return countResult ? count : 0;
}

StrStoreW& StrStoreW::encodeEntities(const char16_t* source, int* outCount, unsigned flags)
{
    const bool encodeLess = !(flags & kKeepAngleBrackets) || (flags & kEncodeLessThan);
    const bool encodeGreater = !(flags & kKeepAngleBrackets);
    const bool encodeQuote = !(flags & kKeepDoubleQuotes);
    const auto replacementOf = [&](char16_t c) -> std::u16string_view {
        if (c == u'&')
            return u"&amp;";
        if (c == u'<' && encodeLess)
            return u"&lt;";
        if (c == u'>' && encodeGreater)
            return u"&gt;";
        if (c == u'"' && encodeQuote)
            return u"&quot;";
        return {};
    };
    // Measured first, then written into a buffer of the exact size: on a
    // large selection the fresh memory touched is what costs, not the loop.
    const size_t n = TextLength(source);
    uint64_t total = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t replaced = replacementOf(source[i]).size();
        total += replaced > 0 ? replaced : 1;
        count += replaced > 0 ? 1 : 0;
    }
    if (total >= UINT32_MAX - 1)
        throw EOutOfMemoryError(u"StrStoreW::encodeEntities()");
    StrStoreW result;
    result.setStringLength(uint32_t(total) + 1, nullptr);
    char16_t* out = result.getString();
    for (size_t i = 0; i < n; ++i) {
        const std::u16string_view replacement = replacementOf(source[i]);
        if (replacement.empty())
            *out++ = source[i];
        else
            out = std::copy(replacement.begin(), replacement.end(), out);
    }
    // The source may be this string's own text: it is replaced only now.
    *this = std::move(result);
    if (outCount)
        *outCount = count;
    return *this;
}

void DecodeBasicEntities(StrStoreW** target, const char16_t* source, unsigned flags)
{
    if (!target)
        return;
    if (flags & kDecodeIntoNewString) {
        *target = new StrStoreW(source ? source : u"", StrStoreW::kExactCapacity);
    } else {
        if (!*target)
            return;
        (*target)->setString(source);
    }
    StrStoreW& text = **target;
    if (flags & kDecodeLessThan)
        text.replace(u"&lt;", u"<", true, false);
    if (flags & kDecodeGreaterThan)
        text.replace(u"&gt;", u">", true, false);
    if (flags & kDecodeDoubleQuote)
        text.replace(u"&quot;", u"\"", true, false);
    // Last, so that an encoded reference such as "&amp;lt;" stays a reference.
    if (flags & kDecodeAmpersand)
        text.replace(u"&amp;", u"&", true, false);
}

StrStoreW EncodeNumericCharRefs(const char16_t* source, int* outCount)
{
    // Measured first, then written into the result's own buffer: a large text
    // grows several times over, and is neither regrown nor copied on the way.
    const auto takeCodePoint = [](const char16_t*& p) {
        uint32_t value = *p++;
        if (value >= 0xD800 && value <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
            value = 0x10000 + ((value - 0xD800) << 10) + (*p++ - 0xDC00);
        return value;
    };
    const auto digits = [](uint32_t value) {
        int count = 1;
        for (; value >= 10; value /= 10)
            ++count;
        return count;
    };
    uint64_t total = 0;
    int count = 0;
    for (const char16_t* p = source; p && *p; ++count)
        total += 3 + uint64_t(digits(takeCodePoint(p)));
    if (total >= UINT32_MAX - 1)
        throw EOutOfMemoryError(u"EncodeNumericCharRefs()");
    StrStoreW result;
    result.setStringLength(uint32_t(total) + 1, nullptr);
    char16_t* out = result.getString();
    for (const char16_t* p = source; p && *p;) {
        const uint32_t value = takeCodePoint(p);
        *out++ = u'&';
        *out++ = u'#';
        const int width = digits(value);
        uint32_t rest = value;
        for (int i = width - 1; i >= 0; --i, rest /= 10)
            out[i] = char16_t(u'0' + rest % 10);
        out += width;
        *out++ = u';';
    }
    if (outCount)
        *outCount = count;
    return result;
}
