/*
 * Searches, edits, decodes and encodes UTF-16 texts, both as members of StrStoreW and as free
 * functions on NUL-terminated texts. The two groups share helpers that take a pointer and a
 * length: members pass their stored length, free functions measure the text first. Positions and
 * lengths are counted in UTF-16 units, and the index searches answer -1 when nothing matches.
 * Edits that may overlap their own source build the new text aside and assign it last. The
 * functions keep no state between calls; what they share are constant tables.
 */
#include "foundation/StringFunctions.h"

#include "foundation/EntityTable.h"
#include "foundation/PathProcessorW.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/PathStyle.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>

using platform::IsSpace;
using platform::TextLength;
using platform::ToLower;
using platform::ToUpper;

namespace {

// --- Small helpers ------------------------------------------------------------

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Limited to ASCII on purpose of its callers' formats: an accented letter ends a reference name in
// DecodeNamedReference and is percent-encoded by UrlEncode.
bool IsAsciiLetterOrDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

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

// Assigns a text built aside; the builder's own terminator ends it.
void AssignBuilt(StrStoreW& target, const std::u16string& built)
{
    // The builder owns its units, so callers may fill it from target's own text and the old text
    // is still intact until this assignment.
    target.setStringAndStringLength(built.c_str(), int(built.size()));
}

// Reads n units from both sides without looking for a terminator, so callers must first make sure
// that each side has that many.
bool SameUnits(const char16_t* a, const char16_t* b, size_t n, bool ignoreCase)
{
    return ignoreCase ? platform::EqualsNoCaseN(a, b, n) : std::equal(a, a + n, b);
}

// Index of the first occurrence of sub at or after from, or -1.
int SearchForward(const char16_t* text, size_t n, const char16_t* sub, size_t m, size_t from, bool ignoreCase)
{
    // m > n has to be tested first: the sizes are unsigned and n - m would wrap to a huge value.
    // The last possible start is n - m itself, so with n = 5 and m = 2 a from of 3 is still
    // searched and 4 is not.
    if (m > n || from > n - m)
        return -1;
    if (!ignoreCase) {
        const size_t at = std::u16string_view(text, n).find(std::u16string_view(sub, m), from);
        return at == std::u16string_view::npos ? -1 : int(at);
    }
    // An empty sub matches at from, as it does in the case-sensitive branch. The loop below could
    // not handle it, because m - 1 would wrap.
    if (m == 0)
        return int(from);
    const char16_t first = ToLower(sub[0]);
    // The first unit is compared on its own as a cheap filter; the full comparison runs only where
    // it already matches.
    for (size_t i = from; i <= n - m; ++i) {
        if (ToLower(text[i]) == first && platform::EqualsNoCaseN(text + i + 1, sub + 1, m - 1))
            return int(i);
    }
    return -1;
}

// Index of the last occurrence of sub (m > 0), or -1.
int SearchBackward(const char16_t* text, size_t n, const char16_t* sub, size_t m, bool ignoreCase)
{
    // Unlike SearchForward, an empty sub is not found here.
    if (m == 0 || m > n)
        return -1;
    // i is decremented before the body uses it, so an unsigned counter can still reach 0. With n =
    // 5 and m = 2 the starts tried are 3, 2, 1 and 0.
    for (size_t i = n - m + 1; i-- > 0;) {
        if (SameUnits(text + i, sub, m, ignoreCase))
            return int(i);
    }
    return -1;
}

// FindEx on a text of known length.
int FindInText(const char16_t* text, size_t n, const char16_t* sub, unsigned flags)
{
    if (!text || !sub)
        return -1;
    const bool ignoreCase = (flags & StrStoreW::kFindIgnoreCase) != 0;
    const size_t m = TextLength(sub);
    // Only the tail is compared, and the result is where it begins: ".txt" in "report.txt" gives
    // 6. An earlier occurrence does not count in this mode.
    if (flags & StrStoreW::kFindAtEnd) {
        if (m > n || !SameUnits(text + n - m, sub, m, ignoreCase))
            return -1;
        return int(n - m);
    }
    return SearchForward(text, n, sub, m, 0, ignoreCase);
}

bool TextEndsWith(const char16_t* text, size_t n, const char16_t* end, bool ignoreCase)
{
    if (!text || !end)
        return false;
    // An empty end matches any text that is not null. The length test stands before the comparison
    // because n - m must not wrap.
    const size_t m = TextLength(end);
    return m <= n && SameUnits(text + n - m, end, m, ignoreCase);
}

// --- Character references -------------------------------------------------------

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
    // Digits are still consumed after the value has left the range, so i reaches the unit behind
    // the whole run. For "#x41;" the value goes 4, then 4 * 16 + 65 - 64 = 65, and i stops at 4,
    // on the ";".
    for (int digit; (digit = DigitValue(afterAmpersand[i], base)) >= 0; ++i) {
        if (inRange) {
            value = value * base + char32_t(digit);
            inRange = value <= 0x10FFFF;
        }
    }
    // A body without digits, without the closing ";" or beyond 0x10FFFF is refused. So is the
    // value 0, because 0 is what tells the caller that nothing was decoded.
    if (i == firstDigit || afterAmpersand[i] != u';' || !inRange || value == 0)
        return 0;
    *used = int(i + 1);
    return value;
}

// The scan stops one unit past the longest known name, so a long run of letters after a stray "&"
// is not walked to its end. The count handed back includes the ";" but not the "&": "amp;" gives
// 4.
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
    // The offset above 0x10000 has 20 bits, ten for each surrogate. For 0x1F600 it is 0xF600: the
    // upper bits 0x3D give 0xD83D and the lower bits 0x200 give 0xDE00. The caller must have room
    // for two units.
    codePoint -= 0x10000;
    out[0] = char16_t(0xD800 + (codePoint >> 10));
    out[1] = char16_t(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

// --- Charsets and extensions ----------------------------------------------------

struct CharsetCodePage {
    // Compared without regard to case but otherwise as a whole, so spellings such as "shift-jis"
    // and "shift_jis" need a row each.
    const char16_t* name;
    int32_t codePage;
};

// "utf-16" without a suffix is big-endian here.
const CharsetCodePage kCharsets[] = {
    {u"utf-8", 65001},        {u"utf-16", 1201},        {u"utf-16be", 1201},      {u"utf-16le", 1200},
    {u"iso-8859-1", 28591},   {u"us-ascii", 20127},     {u"iso-8859-2", 28592},   {u"iso-8859-3", 28593},
    {u"iso-8859-4", 28594},   {u"iso-8859-5", 28595},   {u"iso-8859-6", 28596},   {u"iso-8859-7", 28597},
    {u"iso-8859-8", 28598},   {u"iso-8859-9", 28599},   {u"iso-8859-15", 28605},  {u"shift-jis", 932},
    {u"shift_jis", 932},      {u"utf-32", 12001},       {u"utf-32be", 12001},     {u"utf-32le", 12000},
    {u"utf-7", 65000},        {u"windows-874", 874},    {u"windows-1250", 1250},  {u"windows-1251", 1251},
    {u"windows-1252", 1252},  {u"windows-1253", 1253},  {u"windows-1257", 1257},  {u"windows-1258", 1258},
};

// Decides where a charset value ends: at the first quote, semicolon, white space or terminator,
// none of which is accepted here.
bool IsCharsetUnit(char16_t c)
{
    return IsDigit(c) || c == u'-' || c == u'_' || platform::IsLetter(c);
}

// Language codes of content-negotiated names such as page.html.en.
const char16_t* const kLanguageCodes[] = {
    u"dk", u"nl", u"en", u"ee", u"fr", u"de", u"el", u"he", u"it", u"ja", u"kr", u"nn",
    u"no", u"po", u"pt", u"pt-br", u"lu", u"ca", u"es", u"se", u"cz", u"ru", u"tw", u"",
};

// The "." that begins the extension of [begin, end), or null; the separator
// flags of StrStoreW::extractExtension apply.
const char16_t* FindExtensionDot(const char16_t* begin, const char16_t* end, unsigned flags)
{
    // Walks backward, so the first "." met is the last one in the text. A separator met earlier
    // means that the dots further left belong to a folder or host name: with the URL flag
    // "a.b/file" has no extension. Without either flag a dot counts wherever it stands.
    const char16_t pathSeparator = platform::PathSeparator();
    for (const char16_t* p = end; p != begin;) {
        const char16_t c = *--p;
        if (c == u'.')
            return p;
        if ((flags & StrStoreW::kExtensionOfPath) && c == pathSeparator)
            return nullptr;
        if ((flags & StrStoreW::kExtensionOfUrl) && (c == u'/' || c == u'\\'))
            return nullptr;
    }
    return nullptr;
}

bool FileExists(const StrStoreW& path)
{
    return platform::FileExists(QStringView(path.getString(), path.getLength()));
}

// --- Tokens ----------------------------------------------------------------------

// Length of the first token of text. With quotedParts a double-quoted part
// may hold spaces, and the token ends at its closing quote.
size_t FirstTokenLength(const char16_t* text, bool quotedParts)
{
    // A quote may also open in the middle of a token: with quotedParts, /p="a b" x has a first
    // token of 8 units. The closing quote ends the token even when more text follows directly.
    // Inside quotes only the plain space is kept, so a tab or line break still ends the token, and
    // an unclosed quote runs to such a unit or to the end.
    bool inQuotes = false;
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        const char16_t c = text[i];
        if (quotedParts && c == u'"') {
            if (inQuotes)
                return i + 1;
            inQuotes = true;
        } else if (IsSpace(c) && !(inQuotes && c == u' ')) {
            break;
        }
    }
    return i;
}

// Index of the unit that closes a quote opened at open (the same quote
// character), or n when it is not closed.
size_t ClosingQuote(const char16_t* text, size_t n, size_t open)
{
    // There is no escape character; a backslash before a quote does not protect it. Callers that
    // step past the result must clamp to n, since n itself is the answer for an unclosed quote.
    for (size_t i = open + 1; i < n; ++i) {
        if (text[i] == text[open])
            return i;
    }
    return n;
}

// --- Number texts ------------------------------------------------------------------

struct NumberScan {
    // Counts the digits on both sides of the dot, so ".5" and "5." each have one and pass the test
    // for a missing digit.
    int digits = 0;
    int dots = 0;
    bool minus = false;
    bool percent = false;
    // The magnitude alone; the sign is held in minus.
    double value = 0;
};

// Step 2 of the check: the number part. Returns 0, or -2 or -3 which end the check.
int ScanNumberPart(const char16_t*& p, unsigned flags, NumberScan& scan)
{
    // Requiring a sign or a dot also allows it, so callers need not set both flags.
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
                // Each further digit weighs a tenth of the one before: "12.5" goes 1, 12, then 12
                // + 5 * 0.1.
                fractionScale /= 10;
                scan.value += (c - u'0') * fractionScale;
            }
        } else if (c == u'-' && minusAllowed) {
            // A minus is accepted only as the very first character of the number part, and only
            // once.
            if (scan.minus || scan.digits > 0 || scan.dots > 0)
                return kNumberMisplacedMinus;
            scan.minus = true;
        } else if (c == u'.' && dotAllowed) {
            if (scan.dots > 0)
                return kNumberSecondDot;
            scan.dots = 1;
        } else {
            // Any other character merely ends the number part, including a "-" or "." that the
            // flags do not allow. p stays on it, and CheckNumberText decides whether it may stand
            // there.
            return kNumberValid;
        }
    }
}

// When several requirements fail, the first one in this chain is reported: minus, dot, percent,
// then digits.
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
    // Leftover characters override whatever the chain found, so "abc" is reported as trailing text
    // and not as lacking a digit.
    if (charactersLeft)
        code = kNumberTrailingText;
    return code;
}

// Without kNumberReturnCode the caller gets a plain yes or no, 1 or 0; with it the code passes
// through unchanged.
int NumberResult(int code, unsigned flags)
{
    if (!(flags & kNumberReturnCode))
        return code == kNumberValid ? 1 : 0;
    return code;
}

} // namespace

// =====================================================================================
// Character references
// =====================================================================================

char32_t StrStoreW::decodeCharacterReference(const char16_t* afterAmpersand, int* used)
{
    // Gives the decoders a place to write to, so that they can set *used without testing it for
    // null.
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
    // Without kCountDecoded the result is not a count: 1 means that the text holds no "&" at all,
    // and 0 that it was scanned, whether or not anything decoded.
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
        // The "&" stays as literal text and the search goes on one unit later, so in "&&amp;" the
        // second one is still decoded.
        if (codePoint == 0) {
            amp = view.find(u'&', amp + 1);
            continue;
        }
        // Before the first decoded reference the text is already in its place, so out starts at
        // that "&". In "a&lt;b" it starts at 1, "<" moves it to 2, copied becomes 5, and the final
        // copy of "b" leaves a length of 3.
        out = out ? std::copy(text + copied, text + amp, out) : text + amp;
        out += WriteCodePoint(out, codePoint);
        copied = amp + 1 + size_t(used);
        ++count;
        // The search resumes behind the reference and never looks at decoded text again, so
        // "&amp;lt;" becomes "&lt;" and not "<".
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
    // kEncodeLessThan brings back the encoding of "<" alone while kKeepAngleBrackets leaves ">" as
    // it is.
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
        // An empty view means that the character is copied as it is. Measuring and writing both
        // ask this one function, which is what makes the measured size fit the written text.
        return {};
    };
    // Measured first, then written into a buffer of the exact size: on a
    // large selection the fresh memory touched is what costs, not the loop.
    const size_t n = TextLength(source);
    // Kept in 64 bits because a quote grows to six units, so the sum can pass the 32-bit length
    // before it is checked. "a<b&c" measures 1 + 4 + 1 + 5 + 1 = 12 with a count of 2.
    uint64_t total = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t replaced = replacementOf(source[i]).size();
        total += replaced > 0 ? replaced : 1;
        count += replaced > 0 ? 1 : 0;
    }
    // The limit leaves room for the + 1 in the length passed to setStringLength, which must not
    // wrap in 32 bits.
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
    // With this flag the caller receives a new object to delete, and whatever *target pointed to
    // before is not deleted here. Without it *target must already hold a string, which is
    // overwritten; if it is null nothing happens.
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
        // A surrogate pair is taken as one code point, a lone surrogate by its own value. Looking
        // at *p after a high surrogate is within bounds, since at worst it is the terminator.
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
    // The 3 stands for "&", "#" and ";". "A" is 65, so it takes 3 + 2 units as "&#65;". count
    // advances once per code point, so a surrogate pair counts as one.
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
        // Division yields the lowest digit first, so the digits are filled in from the right: for
        // 65 out[1] gets "5", then out[0] gets "6".
        for (int i = width - 1; i >= 0; --i, rest /= 10)
            out[i] = char16_t(u'0' + rest % 10);
        out += width;
        *out++ = u';';
    }
    if (outCount)
        *outCount = count;
    return result;
}

// =====================================================================================
// Charsets, paths, extensions, URLs
// =====================================================================================

char16_t* StrStoreW::extractCharset(const char16_t* text)
{
    // FindNoCase answers -1 for a null text too, so that case ends here with an empty string.
    const int at = FindNoCase(text, u"charset=");
    if (at < 0) {
        setString(u"");
        return data_;
    }
    // Steps over the eight units of "charset=". An opening quote is skipped next, and the closing
    // one ends the value: charset="UTF-8" gives UTF-8, in the spelling of the source.
    const char16_t* begin = text + at + 8;
    if (*begin == u'"')
        ++begin;
    const char16_t* end = begin;
    while (IsCharsetUnit(*end))
        ++end;
    AssignUnitsCopy(*this, begin, end);
    return data_;
}

int32_t CharsetToCodePage(const char16_t* name)
{
    // The whole name has to match a row, so surrounding blanks or quotes make it unknown. Both an
    // unknown and a null name give -1.
    if (!name)
        return -1;
    for (const CharsetCodePage& entry : kCharsets) {
        if (platform::CompareNoCase(name, entry.name) == 0)
            return entry.codePage;
    }
    return -1;
}

StrStoreW& StrStoreW::extractExtension(const char16_t* source, unsigned flags)
{
    // Declared outside the if because source may be pointed into its text; it has to live until
    // the extension has been copied.
    StrStoreW lastSegment;
    if (flags & kExtensionOfLastUrlSegment) {
        GetLastUrlSegment(lastSegment, source, 0);
        StripFragment(lastSegment, lastSegment.getString());
        source = lastSegment.getString();
    }
    if (!source) {
        setString(u"");
        return *this;
    }
    const char16_t* const end = source + TextLength(source);
    const char16_t* dot = FindExtensionDot(source, end, flags);
    const char16_t* extensionEnd = end;
    // Looks one extension further left when the last one is a language code. In "page.html.en" the
    // "en" is in the list, so the result is "html", ending at the second dot. "readme.en" has no
    // earlier dot and keeps "en".
    if (dot && (flags & kExtensionBeforeLanguageCode)) {
        const StrStoreW extension(dot + 1, end - 1, 0);
        if (IsInStringList(extension.getString(), kLanguageCodes)) {
            if (const char16_t* previous = FindExtensionDot(source, dot, flags)) {
                extensionEnd = dot;
                dot = previous;
            }
        }
    }
    AssignUnitsCopy(*this, dot ? dot + 1 : nullptr, extensionEnd);
    return *this;
}

void AddDefaultExtension(StrStoreW& out, const char16_t* path, const char16_t* extension, unsigned flags)
{
    StrStoreW result(path);
    // A trailing dot goes first, so that "name." with "txt" becomes "name.txt" without a doubled
    // dot. It is removed even when no extension is given.
    if (result.getLength() > 0 && result.getString()[result.getLength() - 1] == u'.')
        result.removeChars(1, StrStoreW::kRemoveLast);
    if (extension && *extension) {
        StrStoreW existing;
        existing.extractExtension(result.getString(), StrStoreW::kExtensionOfPath);
        // A path that already has an extension is left alone. With kExtendOnlyWithoutFile the bare
        // name also stays when a file of that name exists.
        if (existing.isEmpty() && !((flags & kExtendOnlyWithoutFile) && FileExists(result))) {
            result.appendString(u".");
            result.appendString(extension);
        }
    }
    // out is assigned last, so path and extension may point into its old text.
    out = std::move(result);
}

int StrStoreW::removeLastPathSegment(unsigned flags)
{
    // The file-path flag wins when both are set. Without either there is no separator to look for
    // and the answer is -1; 0 means that nothing was cut and 1 that the text was shortened.
    char16_t separator = 0;
    if (flags & kFilePathSegments)
        separator = platform::PathSeparator();
    else if (flags & kUrlSegments)
        separator = u'/';
    else
        return -1;

    // Trimming works on a copy, so the string keeps its outer white space when the function
    // returns 0.
    StrStoreW trimmed(*this);
    trimmed.trim();
    const char16_t* const text = trimmed.getString();
    size_t n = trimmed.getLength();
    // One trailing separator belongs to the last segment: for "a/b/" n drops to 3, the search
    // finds the "/" at index 1, and "a" remains.
    if (n > 0 && text[n - 1] == separator)
        --n;
    size_t at = n;
    while (at > 0 && text[at - 1] != separator)
        --at;
    if (at == 0)
        return 0;
    const size_t separatorIndex = at - 1;
    // The "//" after a URL's scheme belongs to the host part and is never cut.
    const size_t firstDoubleSlash = std::u16string_view(text, trimmed.getLength()).find(u"//");
    if (firstDoubleSlash != std::u16string_view::npos
        && (separatorIndex == firstDoubleSlash || separatorIndex == firstDoubleSlash + 1))
        return 0;
    AssignUnitsCopy(*this, text, text + separatorIndex);
    return 1;
}

bool TruncateAtLastBackslash(char16_t* text, unsigned flags)
{
    if (!text || !*text)
        return false;
    char16_t* separator = FindLastChar(text, platform::PathSeparator());
    if (!separator)
        return false;
    // The text is shortened in the caller's buffer. Writing behind the separator stays within it,
    // because that place holds at worst the terminator already.
    if (flags & StrStoreW::kDropSeparator)
        separator[0] = 0;
    else
        separator[1] = 0;
    return true;
}

bool StrStoreW::truncateAtLastBackslash(unsigned flags)
{
    const char16_t* separator = isEmpty() ? nullptr : FindLastChar(data_, platform::PathSeparator());
    if (!separator)
        return false;
    // The number of units to keep. When the separator is the last unit and stays, this equals the
    // length: nothing is removed, yet the answer is still true because a separator was found.
    const uint32_t keep = uint32_t(separator - data_) + ((flags & kDropSeparator) ? 0 : 1);
    if (keep < length_)
        removeChars(int(length_ - keep), kRemoveLast);
    return true;
}

int StrStoreW::removeFragment(StrStoreW* removed)
{
    const char16_t* hash = isEmpty() ? nullptr : FindLastChar(data_, u'#');
    if (!hash) {
        if (removed)
            removed->setString(u"");
        return 0;
    }
    const int count = int(length_ - uint32_t(hash - data_));
    // Copied before the cut, since hash points into the text that removeChars is about to shorten.
    // The "#" belongs to the fragment: "page#a" leaves "page", hands over "#a" and returns 2.
    StrStoreW fragment(hash);
    removeChars(count, kRemoveLast);
    if (removed)
        *removed = std::move(fragment);
    return count;
}

int StrStoreW::findInCommaList(const char16_t* list, unsigned flags) const
{
    if (!(flags & kFindListItem) || isEmpty() || !list)
        return -1;
    // Both sides are wrapped in commas so that only a whole item can match. Searching ",b," in
    // ",a,b,c," gives 2, which is also where "b" stands in "a,b,c", because the added comma shifts
    // both by one. Blanks around items are not ignored.
    StrStoreW items(u",");
    items.appendString(list);
    items.appendString(u",");
    StrStoreW item(u",");
    item.appendString(*this);
    item.appendString(u",");
    return SearchForward(items.getString(), items.getLength(), item.getString(), item.getLength(), 0, true);
}

StrStoreW UrlEncode(const char16_t* text)
{
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string built;
    for (const char16_t* p = text; p && *p; ++p) {
        const char16_t c = *p;
        if (IsAsciiLetterOrDigit(c)) {
            built += c;
        } else if (c == u' ') {
            built += u'+';
        } else {
            built += u'%';
            // Each UTF-16 unit gives one "%" followed by the hex digits of its own value, at least
            // two of them: a line feed becomes "%0a", 0xE4 becomes "%e4" and 0x20AC becomes
            // "%20ac". The text is not turned into UTF-8 bytes.
            const int digitCount = c > 0xFFF ? 4 : c > 0xFF ? 3 : 2;
            for (int shift = (digitCount - 1) * 4; shift >= 0; shift -= 4)
                built += kHex[(c >> shift) & 0xF];
        }
    }
    return StrStoreW(built.c_str());
}

// =====================================================================================
// Searching
// =====================================================================================

int FindEx(const char16_t* text, const char16_t* sub, unsigned flags)
{
    return FindInText(text, TextLength(text), sub, flags);
}

int StrStoreW::find(const char16_t* sub, unsigned flags) const
{
    return FindInText(data_, length_, sub, flags);
}

int FindFrom(const char16_t* text, const char16_t* sub, int start)
{
    if (!text || !sub)
        return -1;
    // A negative start counts as 0, and one behind the last possible match gives -1.
    return SearchForward(text, TextLength(text), sub, TextLength(sub), size_t(std::max(start, 0)), false);
}

int FindNoCase(const char16_t* text, const char16_t* sub)
{
    return FindEx(text, sub, StrStoreW::kFindIgnoreCase);
}

int FindNoCaseA(const char* text, const char* sub)
{
    if (!text || !sub)
        return -1;
    const std::string_view haystack(text);
    const std::string_view needle(sub);
    const auto same = [](char a, char b) { return platform::ToLowerAscii(a) == platform::ToLowerAscii(b); };
    const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same);
    // std::search returns the beginning for an empty needle, which equals the end when the text is
    // empty too. The needle test keeps the answer 0 there instead of -1.
    return at == haystack.end() && !needle.empty() ? -1 : int(at - haystack.begin());
}

int FindLast(const char16_t* text, const char16_t* sub, unsigned flags)
{
    if (!text || !sub)
        return -1;
    // Case is ignored unless the flag asks otherwise, the reverse of FindEx, where ignoring case
    // is what needs a flag.
    return SearchBackward(text, TextLength(text), sub, TextLength(sub), !(flags & kFindLastCaseSensitive));
}

int FindCharFrom(const char16_t* text, char16_t c, int start)
{
    if (!text)
        return -1;
    const std::u16string_view view(text, TextLength(text));
    const size_t at = view.find(c, size_t(std::max(start, 0)));
    return at == std::u16string_view::npos ? -1 : int(at);
}

const char16_t* FindLastChar(const char16_t* text, char16_t c)
{
    if (!text)
        return nullptr;
    // The view leaves out the terminator, so searching for the character 0 finds nothing.
    const std::u16string_view view(text, TextLength(text));
    const size_t at = view.rfind(c);
    return at == std::u16string_view::npos ? nullptr : text + at;
}

bool StrStoreW::containsChar(char16_t c) const
{
    return std::u16string_view(data_, length_).find(c) != std::u16string_view::npos;
}

int FindDelimited(const char16_t* text, const char16_t* sub, char16_t delimiter)
{
    if (!text || !sub || !*sub)
        return -1;
    const size_t n = TextLength(text);
    const size_t m = TextLength(sub);
    // The next search starts one unit after a rejected match, not behind it, so overlapping
    // occurrences are tried as well. For "ab" with a comma in "xab,ab" the match at 1 fails on the
    // "x" and the one at 4 is returned.
    for (int at = SearchForward(text, n, sub, m, 0, true); at >= 0;
         at = SearchForward(text, n, sub, m, size_t(at) + 1, true)) {
        const size_t after = size_t(at) + m;
        // The beginning and the end of the text count as delimiters, and testing for them first
        // keeps both reads inside the text.
        const bool openOk = at == 0 || text[at - 1] == delimiter;
        const bool closeOk = after == n || text[after] == delimiter;
        if (openOk && closeOk)
            return at;
    }
    return -1;
}

bool ContainsWord(const char16_t* text, const char16_t* word)
{
    if (!text || !word || !*word)
        return false;
    const int at = FindNoCase(text, word);
    if (at < 0)
        return false;
    const char16_t after = text[size_t(at) + TextLength(word)];
    if ((at == 0 || IsSpace(text[at - 1])) && (after == 0 || IsSpace(after)))
        return true;
    // A word in double quotes fails the white-space test above, because its neighbours are the
    // quotes; this second search accepts it.
    return FindDelimited(text, word, u'"') >= 0;
}

bool IsInStringList(const char16_t* text, const char16_t* const* list)
{
    if (!text || !list)
        return false;
    // A null pointer or an empty text ends the list, so a table needs one of them as its last
    // element. An empty text can therefore never match.
    for (; *list && **list; ++list) {
        if (platform::CompareNoCase(text, *list) == 0)
            return true;
    }
    return false;
}

bool StartsWithAnyInList(const char16_t* text, const char16_t* const* list)
{
    if (!text || !list)
        return false;
    const size_t n = TextLength(text);
    for (; *list && **list; ++list) {
        // An entry longer than the text cannot be its beginning, and comparing m units would read
        // past the end of the text.
        const size_t m = TextLength(*list);
        if (m <= n && platform::EqualsNoCaseN(text, *list, m))
            return true;
    }
    return false;
}

bool StrStoreW::endsWith(const char16_t* text, unsigned flags) const
{
    return TextEndsWith(data_, length_, text, (flags & kEndsWithIgnoreCase) != 0);
}

bool StrStoreW::endsWithCaseSensitive(const char16_t* text) const
{
    return TextEndsWith(data_, length_, text, false);
}

bool StrStoreW::endsWithNoCase(const char16_t* text) const
{
    return TextEndsWith(data_, length_, text, true);
}

bool EndsWithNoCase(const char16_t* text, const char16_t* end)
{
    return TextEndsWith(text, TextLength(text), end, true);
}

bool StrStoreW::endsWithSpace() const
{
    return length_ > 0 && IsSpace(data_[length_ - 1]);
}

char16_t StrStoreW::lastNonSpaceChar() const
{
    // i runs one above the index it reads, so the unsigned counter stops at 0 without wrapping.
    // The result is 0 for an empty text or one of white space only.
    for (uint32_t i = length_; i > 0; --i) {
        if (!IsSpace(data_[i - 1]))
            return data_[i - 1];
    }
    return 0;
}

// =====================================================================================
// Command-line tokens
// =====================================================================================

void StrStoreW::takeFirstToken(StrStoreW& source, unsigned flags)
{
    // The caller's string loses its outer white space even when the token is not taken off. The
    // pointer below is fetched after this, because trimming may change the text it refers to.
    source.trim();
    const char16_t* const text = source.getString();
    const size_t tokenLength = FirstTokenLength(text, (flags & kQuotedTokenParts) != 0);
    StrStoreW token;
    AssignUnitsCopy(token, text, text + tokenLength);
    if (flags & kStripTokenQuotes)
        token.stripQuotes();
    if (flags & kTakeTokenOff) {
        // The rest is copied before source is replaced, as text points into source. It may begin
        // with white space, which the next call trims away. For "a b" the token is "a" and the
        // rest is " b".
        StrStoreW rest(text + tokenLength);
        source = std::move(rest);
    }
    *this = std::move(token);
}

std::vector<StrStoreW> TokensOf(const StrStoreW& text, unsigned flags)
{
    // The rest of the text is trimmed before each token: its end is the text's
    // end without trailing white space, where the token search stops as well.
    const std::u16string_view whole(text.getString(), text.getLength());
    size_t end = whole.size();
    while (end > 0 && IsSpace(whole[end - 1]))
        --end;
    // A copy of its own, because FirstTokenLength relies on a terminator and must find it where
    // the trailing white space began.
    const std::u16string trimmed(whole.substr(0, end));
    std::vector<StrStoreW> tokens;
    size_t at = 0;
    for (;;) {
        while (at < trimmed.size() && IsSpace(trimmed[at]))
            ++at;
        const size_t length = FirstTokenLength(trimmed.c_str() + at, (flags & StrStoreW::kQuotedTokenParts) != 0);
        StrStoreW token;
        AssignUnitsCopy(token, trimmed.data() + at, trimmed.data() + at + length);
        if (flags & StrStoreW::kStripTokenQuotes)
            token.stripQuotes();
        // At the end of the text the token length is 0, and this is where the loop stops. It has
        // to, since at would no longer advance.
        if (token.isEmpty())
            return tokens;
        tokens.push_back(std::move(token));
        // Advances by the length in the text, quotes included, and not by the length of the token
        // after its quotes were stripped.
        at += length;
    }
}

bool StrStoreW::stripQuotes()
{
    if (length_ < 2 || data_[0] != u'"')
        return false;
    // The first quote after the opening one closes the part, and whatever follows it is dropped
    // too: "a" b becomes a. Without a closing quote the text stays as it is.
    const size_t closing = std::u16string_view(data_, length_).find(u'"', 1);
    if (closing == std::u16string_view::npos)
        return false;
    AssignUnitsCopy(*this, data_ + 1, data_ + closing);
    return true;
}

int StrStoreW::removeOptionWithValue(const char16_t* option)
{
    const int at = find(option, kFindIgnoreCase);
    // A null option has already given -1 in find, so it is not dereferenced here. The result 1
    // means that nothing was removed, 2 that the option was cut out.
    if (at < 0 || !*option)
        return 1;
    const char16_t* const text = data_;
    const size_t n = length_;
    // The range from start to end is cut. In "app -o file x" with "-o" it begins at 4, the value
    // ends at 11, the space behind it moves end to 12, and "app x" remains.
    size_t start = size_t(at);
    // A quote directly before the option is removed together with it.
    if (start > 0 && text[start - 1] == u'"')
        --start;

    size_t end = size_t(at) + TextLength(option);
    // Skips whatever is attached to the option; the value is looked for behind the next white
    // space.
    while (end < n && !IsSpace(text[end]))
        ++end;
    while (end < n && IsSpace(text[end]))
        ++end;
    if (end < n && text[end] == u'"') {
        // A quoted value may contain spaces and goes up to and including its closing quote, or to
        // the end of the text when it is not closed.
        end = std::min(ClosingQuote(text, n, end) + 1, n);
    } else {
        while (end < n && !IsSpace(text[end]))
            ++end;
    }
    // The white space before the option stays, so the white space behind the value goes; otherwise
    // two runs would meet at the cut.
    if (start == 0 || IsSpace(text[start - 1])) {
        while (end < n && IsSpace(text[end]))
            ++end;
    }

    std::u16string built(text, start);
    built.append(text + end, n - end);
    AssignBuilt(*this, built);
    return 2;
}

// =====================================================================================
// Editing
// =====================================================================================

void StrStoreW::collapseWhiteSpace(unsigned flags)
{
    const bool keepQuoted = (flags & kKeepQuotedWhiteSpace) != 0;
    const bool removeRuns = (flags & kRemoveWhiteSpaceRuns) != 0;
    const char16_t* const text = data_;
    const size_t n = length_;
    std::u16string built;
    built.reserve(n);
    for (size_t i = 0; i < n;) {
        const char16_t c = text[i];
        if (keepQuoted && (c == u'"' || c == u'\'')) {
            const size_t end = std::min(ClosingQuote(text, n, i) + 1, n);
            built.append(text + i, end - i);
            i = end;
        } else if (IsSpace(c)) {
            // The whole run is consumed before anything is written, so "a", a tab, a line break
            // and "b" give "a b", or "ab" with the remove flag. Runs at either end of the text are
            // treated the same way and not trimmed.
            while (i < n && IsSpace(text[i]))
                ++i;
            if (!removeRuns)
                built += u' ';
        } else {
            built += c;
            ++i;
        }
    }
    AssignBuilt(*this, built);
}

int StrStoreW::removeTags()
{
    const char16_t* const text = data_;
    const size_t n = length_;
    std::u16string built;
    int count = 0;
    for (size_t i = 0; i < n;) {
        if (text[i] != u'<') {
            built += text[i++];
            continue;
        }
        // j must end on the ">" or on n. ClosingQuote may already return n for an open quote,
        // which is why the step forward is guarded.
        size_t j = i + 1;
        while (j < n && text[j] != u'>') {
            if (text[j] == u'"' || text[j] == u'\'')
                j = ClosingQuote(text, n, j);
            if (j < n)
                ++j;
        }
        ++count;
        i = j + 1; // past the ">", or past the end when the tag is not closed
    }
    if (count > 0)
        AssignBuilt(*this, built);
    return count;
}

int StrStoreW::keepLettersOnly()
{
    std::u16string built;
    for (uint32_t i = 0; i < length_; ++i) {
        const char16_t c = data_[i];
        if (platform::IsLetter(c) || (c >= 0x00C0 && c <= 0x017F))
            built += c;
    }
    // Units are only ever dropped, so an equal length proves that the text is unchanged and the
    // assignment can be spared.
    if (built.size() != length_)
        AssignBuilt(*this, built);
    return 1;
}

int StrStoreW::toggleCase()
{
    int changed = 0;
    for (uint32_t i = 0; i < length_; ++i) {
        const char16_t c = data_[i];
        char16_t swapped = c;
        if (platform::IsUpper(c))
            swapped = ToLower(c);
        else if (platform::IsLower(c))
            swapped = ToUpper(c);
        // A letter whose other case is the same unit is neither written nor counted.
        if (swapped != c) {
            data_[i] = swapped;
            ++changed;
        }
    }
    return changed;
}

int StrStoreW::removeSuffixNoCase(const char16_t* suffix)
{
    const size_t m = TextLength(suffix);
    // An empty suffix is turned away here, because endsWithNoCase would accept it.
    if (m == 0 || !endsWithNoCase(suffix))
        return 0;
    removeChars(int(m), kRemoveLast);
    return int(m);
}

int StrStoreW::replaceLast(const char16_t* find, const char16_t* replacement)
{
    if (!find || !*find)
        return -1;
    if (isEmpty())
        return 0;
    const int at = SearchBackward(data_, length_, find, TextLength(find), true);
    if (at < 0)
        return 0;
    // Head, replacement and tail are joined aside, so replacement may point into this string's own
    // text.
    std::u16string built(data_, size_t(at));
    if (replacement)
        built += replacement;
    const size_t after = size_t(at) + TextLength(find);
    built.append(data_ + after, length_ - after);
    AssignBuilt(*this, built);
    return 1;
}

void CapitalizeWords(char16_t* text)
{
    if (!text)
        return;
    char16_t* p = text;
    while (*p) {
        while (*p && IsSpace(*p))
            ++p;
        // The rest of a word is lowered only if its first unit is a letter; "3RD" keeps its
        // capitals.
        if (*p && platform::IsLetter(*p)) {
            *p = ToUpper(*p);
            for (++p; *p && !IsSpace(*p); ++p)
                *p = ToLower(*p);
        }
        while (*p && !IsSpace(*p))
            ++p;
    }
}

int LowerCaseInPlace(char16_t* text)
{
    int wasUpper = 0;
    for (char16_t* p = text; p && *p; ++p) {
        if (platform::IsUpper(*p)) {
            ++wasUpper;
            *p = ToLower(*p);
        }
    }
    return wasUpper;
}

int UpperCaseInPlace(char16_t* text)
{
    // Counts the lower-case units found, so a caller can tell from 0 that the text needed no
    // change.
    int wasLower = 0;
    for (char16_t* p = text; p && *p; ++p) {
        if (platform::IsLower(*p)) {
            ++wasLower;
            *p = ToUpper(*p);
        }
    }
    return wasLower;
}

// =====================================================================================
// Numbers and words
// =====================================================================================

int ParseInt(const char16_t* text, const char16_t** end)
{
    // Set before any test, so that after a failure *end equals text. That is how a caller tells
    // "no number" from a parsed 0; a lone "-" also ends this way.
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
    // The value is held at one below INT_MIN, which keeps 64 bits from overflowing on long digit
    // runs while p still passes every digit. "99999999999" stops at that bound, is negated to
    // INT_MAX + 1 and returned as INT_MAX.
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
    // A misplaced minus or a second dot ends the check at once, before any missing part or
    // trailing text is considered.
    if (const int code = ScanNumberPart(p, flags, scan); code != kNumberValid)
        return NumberResult(code, flags);
    // One "%" is taken, directly behind the number. Where the flags do not allow it, it stays and
    // counts as trailing text.
    if ((flags & (kNumberAllowPercent | kNumberRequirePercent)) && *p == u'%') {
        scan.percent = true;
        ++p;
    }
    if (flags & kNumberSkipTrailingSpace) {
        while (IsSpace(*p))
            ++p;
    }
    const int code = NumberCode(scan, flags, *p != 0);
    // Reported only to callers that ask for codes, since the text is a valid number otherwise.
    // "120%" gets this code; "100%" and "-120%" do not.
    if (code == kNumberValid && (flags & kNumberReturnCode) && (flags & kNumberFlagPercentAbove100) && scan.percent
        && !scan.minus && scan.value > 100)
        return kNumberPercentAbove100;
    return NumberResult(code, flags);
}

StrStoreW Pluralize(const char16_t* word, int count)
{
    StrStoreW result(word);
    // Every count other than 1 takes the "s", 0 and negative counts included.
    if (word && count != 1)
        result.appendString(u"s");
    return result;
}

bool StartsWithNoCase(const StrStoreW& text, const char16_t* prefix)
{
    // The length is compared first, so that the prefix comparison cannot run past the end of the
    // text.
    return text.getLength() >= platform::TextLength(prefix)
           && platform::EqualsNoCaseN(text.getString(), prefix, platform::TextLength(prefix));
}

bool EqualsNoCase(const StrStoreW& text, const char16_t* other)
{
    return platform::CompareNoCase(text.getString(), other) == 0;
}
