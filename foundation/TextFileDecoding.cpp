#include "foundation/TextFileDecoding.h"

#include "foundation/StrStoreW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/FileNames.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodePages = platform::CodePages;

namespace {

using platform::ToLowerAscii;

constexpr int32_t kUtf8 = CodePages::kUtf8;
constexpr int32_t kUtf16LE = CodePages::kUtf16LE;
constexpr int32_t kUtf16BE = CodePages::kUtf16BE;

// The first bytes the Unicode test looks at: all a document's head holds, in whole units.
constexpr size_t kUnicodeTestWindow = 1022;
// Bytes decoded per piece when decoding in place.
constexpr size_t kPieceBytes = 16 * 1024;

inline unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

bool StartsWith(const char* bytes, size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

bool StartsWithNoCase(const char* text, std::string_view prefix)
{
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] == 0 || ToLowerAscii(text[i]) != ToLowerAscii(prefix[i]))
            return false;
    }
    return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Looks a narrow charset name up; names longer than any known one cannot match.
bool LookUpCharset(const char* name, size_t length, int32_t& codePageOut)
{
    if (length == 0 || length > 32)
        return false;
    std::u16string wide;
    for (size_t i = 0; i < length; ++i)
        wide.push_back(char16_t(Byte(name + i)));
    const int32_t codePage = CharsetToCodePage(wide.c_str());
    if (codePage < 0)
        return false;
    codePageOut = codePage;
    return true;
}

// The name between the first double quote after `from` and the next one.
// A character of `stops` (or the NUL) ends either search without a name.
bool QuotedCharset(const char* from, const char* stops, int32_t& codePageOut)
{
    const char* quote = from;
    while (*quote && *quote != '"' && !std::strchr(stops, *quote))
        ++quote;
    if (*quote != '"')
        return false;
    const char* name = quote + 1;
    const char* end = name;
    while (*end && *end != '"' && !std::strchr(stops, *end))
        ++end;
    return *end == '"' && LookUpCharset(name, size_t(end - name), codePageOut);
}

bool XmlDeclarationCharset(const char* text, int32_t& codePageOut)
{
    // The declaration must close with "?>" on its own line; another ">" ends it early.
    const char* p = text + 5;
    while (*p && *p != '\r' && *p != '\n' && *p != '?' && p[1] != '>')
        ++p;
    if (!(*p == '?' && p[1] == '>'))
        return false;
    const std::string declaration(text, size_t(p + 2 - text));
    const int at = FindNoCaseA(declaration.c_str(), "encoding");
    if (at < 0)
        return false;
    return QuotedCharset(text + at + 8, "", codePageOut);
}

bool MetaCharset(const char* text, int32_t& codePageOut)
{
    if (*text == 0)
        return false;
    const int meta = FindNoCaseA(text + 1, "<meta");
    if (meta < 0)
        return false;
    const char* afterMeta = text + 1 + meta;
    const int charset = FindNoCaseA(afterMeta, "charset=");
    if (charset < 0)
        return false;
    const char* p = afterMeta + charset + 8;
    const char* const limit = p + std::min<size_t>(32, std::strlen(p));
    while (p < limit && std::isspace(Byte(p)))
        ++p;
    if (p == limit || !IsAsciiLetter(*p))
        return false;
    const char* end = p + 1;
    while (end < limit && (IsAsciiLetter(*end) || IsAsciiDigit(*end) || *end == '-' || *end == '_'))
        ++end;
    return LookUpCharset(p, size_t(end - p), codePageOut);
}

// --- Declarations of a web document ---------------------------------------------------------

const char* SkipSpace(const char* p)
{
    while (*p && std::isspace(Byte(p)))
        ++p;
    return p;
}

bool IsCharsetNameChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_'; }

// The name at p, after white space and an opening quote of either kind.
bool CharsetNameAt(const char* p, const char* end, int32_t& codePageOut)
{
    while (p < end && std::isspace(Byte(p)))
        ++p;
    if (p < end && (*p == '"' || *p == '\''))
        ++p;
    const char* name = p;
    while (p < end && IsCharsetNameChar(*p))
        ++p;
    return LookUpCharset(name, size_t(p - name), codePageOut);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

// encoding="name" or encoding='name' inside the declaration that ends at the first "?>".
bool XmlEncoding(const char* text, int32_t& codePageOut)
{
    const char* close = std::strstr(text, "?>");
    if (!close)
        return false;
    const std::string declaration(text, close);
    const int at = FindNoCaseA(declaration.c_str(), "encoding");
    if (at < 0)
        return false;
    const char* p = SkipSpace(declaration.c_str() + at + 8);
    if (*p != '=')
        return false;
    p = SkipSpace(p + 1);
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return false;
    const char* name = ++p;
    while (*p && *p != quote)
        ++p;
    return *p == quote && LookUpCharset(name, size_t(p - name), codePageOut);
}

struct TagAttribute {
    std::string_view name;
    std::string_view value;
};

// The attribute at p inside a tag, p moved past it; false at the tag's end.
bool NextAttribute(const char*& p, TagAttribute& attribute)
{
    while (*p && (std::isspace(Byte(p)) || *p == '/'))
        ++p;
    if (*p == 0 || *p == '>')
        return false;
    const char* name = p;
    while (*p && !std::isspace(Byte(p)) && *p != '=' && *p != '>' && *p != '/')
        ++p;
    attribute = {std::string_view(name, size_t(p - name)), {}};
    const char* q = SkipSpace(p);
    if (*q != '=')
        return true;
    q = SkipSpace(q + 1);
    const char* value = q;
    if (*q == '"' || *q == '\'') {
        const char quote = *q;
        value = ++q;
        while (*q && *q != quote)
            ++q;
        attribute.value = std::string_view(value, size_t(q - value));
        p = *q ? q + 1 : q;
        return true;
    }
    while (*q && !std::isspace(Byte(q)) && *q != '>')
        ++q;
    attribute.value = std::string_view(value, size_t(q - value));
    p = q;
    return true;
}

// A meta element's charset attribute, or the charset= part of its content attribute.
bool MetaElementCharset(const char* attributes, int32_t& codePageOut)
{
    const char* p = attributes;
    TagAttribute attribute;
    while (NextAttribute(p, attribute)) {
        const char* value = attribute.value.data();
        const char* const end = value + attribute.value.size();
        if (EqualsNoCase(attribute.name, "charset") && CharsetNameAt(value, end, codePageOut))
            return true;
        if (!EqualsNoCase(attribute.name, "content"))
            continue;
        const std::string content(attribute.value);
        const int at = FindNoCaseA(content.c_str(), "charset");
        if (at < 0)
            continue;
        const char* after = value + at + 7;
        while (after < end && std::isspace(Byte(after)))
            ++after;
        if (after < end && *after == '=' && CharsetNameAt(after + 1, end, codePageOut))
            return true;
    }
    return false;
}

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence at p (lead byte >= 0x80), or 0.
inline size_t WellFormedUtf8Sequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    const size_t available = size_t(end - p);
    if (lead >= 0xC2 && lead <= 0xDF)
        return available >= 2 && IsContinuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return available >= 3 && p[1] >= low && p[1] <= high && IsContinuation(p[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return available >= 4 && p[1] >= low && p[1] <= high && IsContinuation(p[2]) && IsContinuation(p[3]) ? 4
                                                                                                              : 0;
    }
    return 0;
}

// Where a piece of UTF-8 may end at or before `cut` without splitting a
// character: before a byte that is not a continuation byte. Four continuation
// bytes in a row cannot belong to one character, so the cut then stays.
size_t Utf8Cut(const char* bytes, size_t cut)
{
    for (size_t back = 0; back < 4 && back < cut; ++back) {
        if (!IsContinuation(Byte(bytes + cut - back)))
            return cut - back;
    }
    return cut;
}

std::string NarrowMode(const char16_t* mode)
{
    std::string narrow;
    for (const char16_t* p = mode ? mode : u"rb"; *p && *p != u','; ++p)
        narrow.push_back(*p < 0x80 ? char(*p) : '?');
    return narrow;
}

} // namespace

// --- Opening --------------------------------------------------------------------------------

FILE* OpenTextFile(const char16_t* path, const char16_t* mode, int& error)
{
    if (!path || !*path) {
        error = ENOENT;
        return nullptr;
    }
    const QByteArray name = platform::EncodeFileName(QStringView(path));
    const std::string narrowMode = NarrowMode(mode);
    if (narrowMode.empty() || narrowMode[0] != 'r' || narrowMode.find('+') != std::string::npos) {
        FILE* file = std::fopen(name.constData(), narrowMode.c_str());
        error = file ? 0 : errno;
        return file;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, narrowMode.c_str());
    if (!file) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    error = 0;
    return file;
}

// --- Sniffing ---------------------------------------------------------------------------------

bool DetectEncodingFromContent(const char* bytes, int32_t& codePageOut, int32_t hint)
{
    if (!bytes)
        return false;
    const size_t head = strnlen(bytes, 3);
    if (StartsWith(bytes, head, "\xEF\xBB\xBF")) {
        codePageOut = kUtf8;
        return true;
    }
    if (StartsWith(bytes, head, "\xFF\xFE")) {
        codePageOut = kUtf16LE;
        return true;
    }
    if (StartsWith(bytes, head, "\xFE\xFF")) {
        codePageOut = kUtf16BE;
        return true;
    }
    const char* text = bytes;
    while (*text && std::isspace(Byte(text)))
        ++text;
    if (std::strncmp(text, "<?xml", 5) == 0)
        return XmlDeclarationCharset(text, codePageOut);
    const bool looksLikeHtml = StartsWithNoCase(text, "<!DOCTYPE ") || StartsWithNoCase(text, "<html");
    if (hint != kExpectHtml && !looksLikeHtml) {
        if (std::strncmp(text, "@charset", 8) == 0)
            return QuotedCharset(text + 8, "\r\n", codePageOut);
        return false;
    }
    return MetaCharset(text, codePageOut);
}

bool DetectDeclaredCharset(const char* bytes, int32_t& codePageOut)
{
    if (!bytes)
        return false;
    const char* text = SkipSpace(bytes);
    if (std::strncmp(text, "<?xml", 5) == 0 && XmlEncoding(text, codePageOut))
        return true;
    if (std::strncmp(text, "@charset", 8) == 0)
        return QuotedCharset(text + 8, "\r\n", codePageOut);
    for (const char* p = std::strchr(text, '<'); p; p = std::strchr(p + 1, '<')) {
        if (std::strncmp(p, "<!--", 4) == 0) {
            p = std::strstr(p + 4, "-->");
            if (!p)
                return false;
        } else if (StartsWithNoCase(p, "<meta") && (std::isspace(Byte(p + 5)) || p[5] == '/') &&
                   MetaElementCharset(p + 5, codePageOut)) {
            return true;
        }
    }
    return false;
}

int32_t DetectFileEncoding(const char16_t* path, int32_t hint)
{
    int error = 0;
    FILE* file = OpenTextFile(path, u"r", error);
    if (!file)
        return -1;
    char head[1024];
    const size_t got = std::fread(head, 1, sizeof head - 1, file);
    std::fclose(file);
    head[got] = 0;
    int32_t codePage = -1;
    return DetectEncodingFromContent(head, codePage, hint) ? codePage : -1;
}

// --- The detection chain ---------------------------------------------------------------------

namespace {

// What the units of a sample are, read in one byte order.
struct UnitCensus {
    size_t units = 0;
    size_t narrow = 0;     // U+0001 to U+00FF, controls aside: ASCII and Latin-1 text
    size_t byteText = 0;   // both bytes printable ASCII or white space: 8-bit text taken two bytes at a time
    size_t controls = 0;   // U+0000 and the other C0 and C1 controls, rare in any text
    bool broken = false;   // a surrogate without its partner, or U+FFFE or U+FFFF
};

inline bool IsTextByte(unsigned char b)
{
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r' || b == '\f';
}

UnitCensus CountUnits(const unsigned char* bytes, size_t count, bool bigEndian)
{
    UnitCensus census;
    census.units = count / 2;
    bool lowDue = false;
    for (size_t i = 0; i + 1 < count; i += 2) {
        const unsigned char low = bytes[i + (bigEndian ? 1 : 0)];
        const unsigned char high = bytes[i + (bigEndian ? 0 : 1)];
        const unsigned unit = unsigned(high) << 8 | low;
        const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate cut off by the end of the sample may well have its partner behind it.
        if (lowSurrogate != lowDue || unit >= 0xFFFE)
            census.broken = true;
        lowDue = unit >= 0xD800 && unit <= 0xDBFF;
        if (IsTextByte(low) && IsTextByte(high))
            ++census.byteText;
        if (high != 0)
            continue;
        if (low == 0 || (low < 0x20 && !IsTextByte(low)) || (low >= 0x7F && low < 0xA0))
            ++census.controls;
        else
            ++census.narrow;
    }
    return census;
}

// Real UTF-16 pairs its surrogates and holds almost no controls; and 8-bit
// text with a stray NUL, read two bytes at a time, gives units made of two
// printable ASCII bytes far more often than UTF-16 text ever does.
bool LooksLikeUtf16(const UnitCensus& census)
{
    return census.units > 0 && !census.broken && census.controls * 32 <= census.units &&
           census.byteText * 2 < census.units;
}

} // namespace

int32_t UnmarkedUtf16CodePage(const char* bytes, size_t size)
{
    if (size < 2 || size % 2 != 0)
        return -1;
    const size_t sample = std::min(size, kUnicodeTestWindow);
    // Without a zero byte the Windows test never passes, and neither does this one.
    if (std::memchr(bytes, 0, sample) == nullptr)
        return -1;
    const auto* units = reinterpret_cast<const unsigned char*>(bytes);
    const UnitCensus little = CountUnits(units, sample, false);
    const UnitCensus big = CountUnits(units, sample, true);
    // The order that reads more units as Latin text is the only candidate:
    // ASCII read in the wrong order lands far from it (U+6100 for "a").
    if (big.narrow != little.narrow) {
        const bool bigEndian = big.narrow > little.narrow;
        return LooksLikeUtf16(bigEndian ? big : little) ? (bigEndian ? kUtf16BE : kUtf16LE) : -1;
    }
    return LooksLikeUtf16(little) ? kUtf16LE : LooksLikeUtf16(big) ? kUtf16BE : -1;
}

bool PassesUnicodeTest(const char* bytes, size_t size)
{
    if (size >= 2 && size % 2 == 0 && Byte(bytes) == 0xFF && Byte(bytes + 1) == 0xFE)
        return true;
    return UnmarkedUtf16CodePage(bytes, size) >= 0;
}

namespace {

struct Utf8Form {
    bool wellFormed = true;
    bool multiByte = false;
};

Utf8Form Utf8FormOf(const char* bytes, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = p + size;
    Utf8Form form;
    while (p < end) {
#if defined(__SSE2__)
        // ASCII runs are passed sixteen bytes at a time, straight to their first other byte.
        while (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned nonAscii = unsigned(_mm_movemask_epi8(chunk));
            if (nonAscii != 0) {
                p += std::countr_zero(nonAscii);
                break;
            }
            p += 16;
        }
        if (p == end)
            break;
#endif
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const size_t length = WellFormedUtf8Sequence(p, end);
        if (length == 0)
            return {false, form.multiByte};
        form.multiByte = true;
        p += length;
    }
    return form;
}

} // namespace

bool IsUtf8WithMultiByte(const char* bytes, size_t size)
{
    const Utf8Form form = Utf8FormOf(bytes, size);
    return form.wellFormed && form.multiByte;
}

bool IsWellFormedUtf8(const char* bytes, size_t size) { return Utf8FormOf(bytes, size).wellFormed; }

bool HasNonAsciiByte(const char* bytes, size_t size)
{
    // No early exit: the loop vectorises, and such bytes are rare where it matters.
    unsigned char any = 0;
    for (size_t i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return any & 0x80;
}

LoadEncoding ChooseLoadEncoding(const char* bytes, size_t size, int32_t givenCodePage, unsigned flags, int32_t hint)
{
    if (givenCodePage == kUtf8)
        return {kUtf8, false};
    if (givenCodePage < 0 && (flags & kChooseSniffContent)) {
        int32_t declared = -1;
        if (DetectEncodingFromContent(bytes, declared, hint))
            return {declared, false};
    }
    int32_t candidate = givenCodePage < 0 ? CodePages::kAnsi : givenCodePage;
    if (!(flags & kChooseNoUnicodeTest) && PassesUnicodeTest(bytes, size))
        candidate = std::max(kUtf16LE, UnmarkedUtf16CodePage(bytes, size));
    if (candidate == kUtf16LE && StartsWith(bytes, size, "\xFE\xFF"))
        candidate = kUtf16BE;
    // A big-endian mark on text with no zero byte near its start (CJK, say)
    // escapes the Unicode test; read as ANSI it would come out as garbage.
    if (candidate == CodePages::kAnsi && !(flags & kChooseNoUnicodeTest) && size % 2 == 0
        && StartsWith(bytes, size, "\xFE\xFF"))
        candidate = kUtf16BE;
    if (candidate == CodePages::kAnsi && StartsWith(bytes, size, "\xEF\xBB\xBF"))
        candidate = kUtf8;
    // Text edited on this system is UTF-8; real ANSI text is almost never valid UTF-8.
    return {candidate, candidate == CodePages::kAnsi};
}

int32_t ChooseLoadCodePage(const char* bytes, size_t size, int32_t givenCodePage, unsigned flags, int32_t hint)
{
    const LoadEncoding encoding = ChooseLoadEncoding(bytes, size, givenCodePage, flags, hint);
    return encoding.utf8IfValid && IsUtf8WithMultiByte(bytes, size) ? kUtf8 : encoding.codePage;
}

// --- Decoding -----------------------------------------------------------------------------------

void TextLoadBuffer::FreeDeleter::operator()(void* p) const { std::free(p); }

bool TextLoadBuffer::allocate(size_t byteCount)
{
    block_.reset();
    bytes_ = nullptr;
    size_ = 0;
    // The text takes at most one unit per byte (plus its NUL); the bytes and their two
    // NULs sit right behind that, so that writing the text never passes the bytes not yet read.
    const size_t textBytes = (byteCount + 2) * sizeof(char16_t);
    if (byteCount > (SIZE_MAX - 8) / 4)
        return false;
    const size_t offset = textBytes - byteCount - 2;
    block_.reset(static_cast<char*>(std::malloc(textBytes)));
    if (!block_)
        return false;
    bytes_ = block_.get() + offset;
    size_ = byteCount;
    bytes_[byteCount] = 0;
    bytes_[byteCount + 1] = 0;
    return true;
}

size_t TextLoadBuffer::decodeInPlace(const char* from, size_t count, int32_t codePage)
{
    // Each piece is copied out before its text is written: the text of a piece may
    // cover the piece's own bytes, never the bytes after it.
    auto* const units = reinterpret_cast<char16_t*>(block_.get());
    const bool utf8 = codePage == kUtf8;
    char piece[kPieceBytes];
    size_t read = 0;
    size_t written = 0;
    while (read < count) {
        size_t take = std::min(kPieceBytes, count - read);
        if (utf8 && read + take < count)
            take = Utf8Cut(from + read, take);
        std::memcpy(piece, from + read, take);
        written += size_t(CodePages::Decode(piece, take, codePage, units + written));
        read += take;
    }
    return written;
}

size_t TextLoadBuffer::moveUtf16InPlace(const char* from, size_t count, bool bigEndian)
{
    auto* const units = reinterpret_cast<char16_t*>(block_.get());
    const size_t whole = count / 2;
    std::memmove(units, from, whole * sizeof(char16_t));
    if (bigEndian)
        SwapByteOrder(units, whole);
    if (count % 2 == 0)
        return whole;
    units[whole] = 0xFFFD;   // a lone last byte, as the code-page layer reads it
    return whole + 1;
}

void TextLoadBuffer::handTo(StrStoreW& out, size_t units)
{
    // The bytes behind the text are no longer needed: give them back before the text is kept.
    char* block = block_.release();
    if (char* shrunk = static_cast<char*>(std::realloc(block, (units + 1) * sizeof(char16_t))))
        block = shrunk;
    out.adoptBuffer(reinterpret_cast<char16_t*>(block), uint32_t(units));
    bytes_ = nullptr;
    size_ = 0;
}

TextLoadBuffer::Decoded TextLoadBuffer::decodeInto(StrStoreW& out, int32_t codePage)
{
    Decoded result;
    const char* from = bytes_;
    size_t count = size_;
    if (codePage == CodePages::kAnsi)
        count = strnlen(from, count);
    const auto skipMark = [&](std::string_view mark) {
        result.hadMark = StartsWith(from, count, mark);
        if (result.hadMark) {
            from += mark.size();
            count -= mark.size();
        }
    };
    size_t units = 0;
    if (codePage == kUtf16LE || codePage == kUtf16BE) {
        skipMark(codePage == kUtf16LE ? "\xFF\xFE" : "\xFE\xFF");
        units = moveUtf16InPlace(from, count, codePage == kUtf16BE);
    } else if (codePage == kUtf8 || CodePages::IsSingleByte(codePage)) {
        if (codePage == kUtf8)
            skipMark("\xEF\xBB\xBF");
        units = decodeInPlace(from, count, codePage);
    } else {
        // Multi-byte and stateful pages decode into a buffer of their own, with
        // the fallbacks of the string (an unknown page reads as ANSI).
        out.setStringFromCodePage(from, int64_t(count), codePage);
        block_.reset();
        bytes_ = nullptr;
        size_ = 0;
        result.length = out.getLength();
        return result;
    }
    handTo(out, units);
    result.length = int64_t(units);
    return result;
}
