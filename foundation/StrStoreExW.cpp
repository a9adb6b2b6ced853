/*
 * Reads a string in pieces through a cursor, an index into the text. Line reading and delimiter
 * scanning both search with findFromCursor, which leaves the cursor alone, and then store the new
 * position themselves. The integer-list reader ignores the cursor and starts at the beginning,
 * while the writer resets cursor and flag.
 */
#include "foundation/StrStoreExW.h"

#include "foundation/IntStoreW.h"
#include "foundation/StringFunctions.h"
#include "platform/Exception.h"

#include <cstdio>
#include <string>

StrStoreExW::StrStoreExW(const StrStoreW& text, unsigned flags) : StrStoreW(text, flags) {}

StrStoreExW::StrStoreExW(const char16_t* text, unsigned flags) : StrStoreW(text, flags) {}

StrStoreExW::StrStoreExW(const StrStoreExW& other, unsigned flags)
    : StrStoreW(other, flags), cursor_(other.cursor_), flag_(other.flag_)
{
}

StrStoreExW& StrStoreExW::operator=(const StrStoreExW& other)
{
    if (this == &other)
        return *this;
    StrStoreW::operator=(other);
    cursor_ = other.cursor_;
    flag_ = other.flag_;
    return *this;
}

void StrStoreExW::clear()
{
    // The size includes the terminator, so 1 means length 0.
    setStringLength(1, nullptr);
    cursor_ = 0;
    flag_ = 0;
}

// The 64-bit result keeps -1 apart from every uint32_t index. A cursor at or past the end finds
// nothing.
int64_t StrStoreExW::findFromCursor(char16_t a, char16_t b, char16_t c) const
{
    const char16_t* text = getString();
    const uint32_t length = getLength();
    for (uint32_t i = cursor_; i < length; ++i) {
        const char16_t unit = text[i];
        if (unit == a || unit == b || unit == c)
            return i;
    }
    return -1;
}

bool StrStoreExW::getNextLine(StrStoreW& out)
{
    try {
        out.setStringAndStringLength(u"", 0);
        const uint32_t length = getLength();
        if (cursor_ >= length)
            return false;
        const char16_t* text = getString();
        const uint32_t lineStart = cursor_;
        // The search takes three units, so the line feed is passed twice.
        const int64_t breakAt = findFromCursor(u'\r', u'\n', u'\n');
        const uint32_t lineEnd = breakAt < 0 ? length : uint32_t(breakAt);
        uint32_t next = lineEnd;
        if (breakAt >= 0) {
            next = lineEnd + 1;
            // In "a\r\nb" the break is at 1 and the cursor moves to 3, so CRLF does not produce an
            // extra empty line.
            if (text[lineEnd] == u'\r' && next < length && text[next] == u'\n')
                ++next;
        }
        // setRange takes an inclusive end. An empty line skips the call and leaves out empty, yet
        // the method still returns true.
        if (lineEnd > lineStart)
            out.setRange(text + lineStart, text + lineEnd - 1);
        cursor_ = next;
        return true;
    } catch (const Exception& e) {
        throw WrappedException(u"20110411118", e);
    }
}

int StrStoreExW::scanToDelimiter(char16_t delimiter, uint32_t& quoteState)
{
    const uint32_t length = getLength();
    const char16_t* text = getString();
    for (;;) {
        if (quoteState & (InsideApostrophes | InsideDoubleQuotes)) {
            const char16_t closing = (quoteState & InsideApostrophes) ? u'\'' : u'"';
            const int64_t at = findFromCursor(closing, closing, closing);
            if (at < 0) {
                cursor_ = length;
                return -1;
            }
            cursor_ = uint32_t(at) + 1;
            quoteState &= ~(InsideApostrophes | InsideDoubleQuotes);
        }
        // With a comma as delimiter, a="x,y",b stops at the quote at 2, resumes after its partner
        // at 6 and returns 7; the comma at 4 is passed over.
        const int64_t at = findFromCursor(u'\'', u'"', delimiter);
        if (at < 0) {
            cursor_ = length;
            return -1;
        }
        cursor_ = uint32_t(at) + 1;
        const char16_t found = text[at];
        if (found == delimiter)
            return int(at);
        quoteState |= found == u'\'' ? InsideApostrophes : InsideDoubleQuotes;
    }
}

// "1,3,10,20,30," gives 3 and "1,0," gives 0. Another version number, a missing comma or text
// after the last value gives -1.
int StrStoreExW::parseIntList(IntStoreW& out) const
{
    out.clear();
    const char16_t* p = getString();
    const char16_t* const textEnd = p + getLength();
    // Each number of the list must be followed by a comma.
    auto readNumber = [&p](int32_t& value) {
        const char16_t* end = p;
        value = int32_t(ParseInt(p, &end));
        if (*end != u',')
            return false;
        p = end + 1;
        return true;
    };
    int32_t version = 0;
    int32_t count = 0;
    if (!readNumber(version) || version != 1 || !readNumber(count) || count < 0)
        return -1;
    // The count is not trusted for an allocation: a corrupt setting would ask for gigabytes.
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!readNumber(value))
            return -1;
        out.resize(int(out.getCount()) + 1, value);
    }
    return p == textEnd ? count : -1;
}

bool StrStoreExW::setIntList(const IntStoreW& list)
{
    // The values 5 and -2 become "1,2,5,-2,"; an empty list becomes "1,0,".
    std::string text = "1," + std::to_string(list.getCount()) + ",";
    for (uint32_t i = 0; i < list.getCount(); ++i) {
        text += std::to_string(list.getItems()[i]);
        text += ',';
    }
    // Digits, minus signs and commas are ASCII, so copying each char into one unit is a correct
    // conversion.
    const std::u16string wide(text.begin(), text.end());
    clear();
    appendString(wide.c_str(), int(wide.size()));
    return true;
}
