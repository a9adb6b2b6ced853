// UTF-8, UTF-16, UTF-32 and US-ASCII, written by hand: they need no tables,
// and UTF-8 must be fast because most documents are UTF-8.

#include "platform/CodePageCodecs.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::CodePages::detail {

namespace {

inline bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Writes one or two units and returns the position after them. U+1F600 leaves 0xF600 after the
// subtraction; its upper part is 0x3D and its low ten bits are 0x200, which gives D83D DE00.
// Callers must pass at most U+10FFFF, or the first unit would leave the high surrogate range.
inline char16_t* PutCodePoint(char32_t cp, char16_t* out)
{
    if (cp < 0x10000) {
        *out++ = char16_t(cp);
    } else {
        cp -= 0x10000;
        *out++ = char16_t(0xD800 + (cp >> 10));
        *out++ = char16_t(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

// Undoes the split made by PutCodePoint: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. The caller must have tested both halves, since nothing is checked here.
inline char32_t CombineSurrogates(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Reads one code point at units[i]: a valid pair gives its supplementary
// value and advances i past both units; a lone surrogate gives U+FFFD.
inline char32_t NextCodePoint(const char16_t* units, size_t count, size_t& i)
{
    // i moves on before any test, so a loop over this function makes progress even on bad input,
    // and units[i] is then the possible partner.
    char16_t u = units[i++];
    if (!IsSurrogate(u))
        return u;
    if (IsHighSurrogate(u) && i < count && IsLowSurrogate(units[i]))
        return CombineSurrogates(u, units[i++]);
    return kReplacement;
}

// Decodes the non-ASCII sequence starting at p (which is < end). Follows the
// well-formed byte table of Unicode: overlongs, surrogates and values above
// U+10FFFF are refused, and each maximal invalid subpart gives one U+FFFD.
inline const uint8_t* DecodeUtf8Sequence(const uint8_t* p, const uint8_t* end, char16_t*& o)
{
    const uint8_t lead = p[0];
    const size_t available = size_t(end - p);
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (available >= 2 && IsContinuation(p[1])) {
            *o++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            return p + 2;
        }
        *o++ = kReplacement;
        // Only the lead is consumed, because the next byte may begin a character of its own: C3 41
        // gives U+FFFD and then "A".
        return p + 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 with a second byte below A0 would spell a value that fits in two bytes, and ED with
        // one above 9F would spell a surrogate. Narrowing the second byte's range refuses both
        // before a value is computed.
        const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
        if (available < 2 || p[1] < low || p[1] > high) {
            *o++ = kReplacement;
            return p + 1;
        }
        // The first two bytes were a valid beginning, so they are replaced together: E2 82 41
        // gives one U+FFFD and then "A".
        if (available < 3 || !IsContinuation(p[2])) {
            *o++ = kReplacement;
            return p + 2;
        }
        *o++ = char16_t(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return p + 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs at least 90 to reach 0x10000, and F4 must stop at 8F because F4 90 80 80 would
        // be 0x110000.
        const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
        const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
        if (available < 2 || p[1] < low || p[1] > high) {
            *o++ = kReplacement;
            return p + 1;
        }
        // k is also the number of bytes accepted so far. When p[k] is missing or wrong, those k
        // bytes become one U+FFFD and decoding resumes at p[k], so F0 9F 98 at the end of the
        // input gives a single replacement.
        for (size_t k = 2; k < 4; ++k) {
            if (available <= k || !IsContinuation(p[k])) {
                *o++ = kReplacement;
                return p + k;
            }
        }
        const char32_t cp = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                            (char32_t(p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
        o = PutCodePoint(cp, o);
        return p + 4;
    }
    // A continuation byte without a lead, C0/C1 (always overlong) or F5..FF.
    *o++ = kReplacement;
    return p + 1;
}

// Must count exactly what NextCodePoint and PutUtf8 will produce, because EncodeUtf8 sizes its
// output from this and then writes without bounds checks. A change to the pairing rule or to the
// replacement has to be made on both sides.
size_t Utf8Length(const char16_t* units, size_t count)
{
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3; // lone surrogates included: they become EF BF BD
        }
    }
    return bytes;
}

// Surrogates are not tested here; NextCodePoint has already turned lone ones into U+FFFD. U+20AC
// splits into 2, 2 and 0x2C, which gives E2 82 AC.
inline char* PutUtf8(char32_t cp, char* o)
{
    if (cp < 0x80) {
        *o++ = char(cp);
    } else if (cp < 0x800) {
        *o++ = char(0xC0 | (cp >> 6));
        *o++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = char(0xE0 | (cp >> 12));
        *o++ = char(0x80 | ((cp >> 6) & 0x3F));
        *o++ = char(0x80 | (cp & 0x3F));
    } else {
        *o++ = char(0xF0 | (cp >> 18));
        *o++ = char(0x80 | ((cp >> 12) & 0x3F));
        *o++ = char(0x80 | ((cp >> 6) & 0x3F));
        *o++ = char(0x80 | (cp & 0x3F));
    }
    return o;
}

inline char16_t LoadUnit(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? char16_t((p[0] << 8) | p[1]) : char16_t(p[0] | (p[1] << 8));
}

inline void StoreUnit(char16_t u, bool bigEndian, char* o)
{
    o[bigEndian ? 0 : 1] = char(u >> 8);
    o[bigEndian ? 1 : 0] = char(u & 0xFF);
}

} // namespace

// Alternates between a block loop for ASCII and single sequences. DecodeUtf8Sequence consumes at
// least one byte, so the loop ends on any input. Bad bytes are not reported as an error; they show
// up as U+FFFD in the result.
size_t DecodeUtf8(const uint8_t* bytes, size_t byteCount, char16_t* out)
{
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + byteCount;
    char16_t* o = out;
    while (p < end) {
#if defined(__SSE2__)
        // Widen 16 ASCII bytes at a time. The store may write up to 16 units
        // although fewer are kept; that stays inside out because no byte ever
        // gives more than one unit before this point.
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(chunk, zero));
            // The mask has one bit per byte, and its lowest set bit marks the first non-ASCII
            // byte. With "abc" before C3 that is bit 3, so both pointers move by 3; the units
            // stored beyond are overwritten later or lie past the returned count.
            const unsigned nonAscii = unsigned(_mm_movemask_epi8(chunk));
            if (nonAscii != 0) {
                const unsigned asciiRun = unsigned(std::countr_zero(nonAscii));
                p += asciiRun;
                o += asciiRun;
                break;
            }
            p += 16;
            o += 16;
        }
        // The block loop can use up the input exactly, and *p below would then read past its end.
        if (p == end)
            break;
#endif
        if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
        p = DecodeUtf8Sequence(p, end, o);
    }
    return size_t(o - out);
}

void EncodeUtf8(const char16_t* units, size_t count, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + Utf8Length(units, count));
    char* o = out.data() + start;
    size_t i = 0;
    while (i < count) {
#if defined(__SSE2__)
        // Narrow 8 ASCII units at a time.
        const __m128i highBits = _mm_set1_epi16(int16_t(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (count - i >= 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i isAscii = _mm_cmpeq_epi16(_mm_and_si128(chunk, highBits), zero);
            if (_mm_movemask_epi8(isAscii) != 0xFFFF)
                break;
            // Packing fills 16 bytes, but only the lower 8 are stored, which matches the eight
            // units read and stays within the length computed beforehand.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(chunk, chunk));
            i += 8;
            o += 8;
        }
        if (i == count)
            break;
#endif
        o = PutUtf8(NextCodePoint(units, count, i), o);
    }
}

size_t DecodeUtf16(const uint8_t* bytes, size_t byteCount, bool bigEndian, char16_t* out)
{
    const size_t units = byteCount / 2;
    const bool swap = bigEndian != (std::endian::native == std::endian::big);
    if (!swap) {
        std::memcpy(out, bytes, units * 2);
    } else {
        for (size_t i = 0; i < units; ++i)
            out[i] = LoadUnit(bytes + 2 * i, bigEndian);
    }
    // An odd last byte is half a unit and becomes U+FFFD, so 5 bytes give 3 units and out needs
    // room for the third.
    if (byteCount % 2 != 0) {
        out[units] = kReplacement;
        return units + 1;
    }
    return units;
}

void EncodeUtf16(const char16_t* units, size_t count, bool bigEndian, std::string& out)
{
    const size_t start = out.size();
    out.resize(start + count * 2);
    char* o = out.data() + start;
    for (size_t i = 0; i < count; ++i)
        StoreUnit(units[i], bigEndian, o + 2 * i);
}

size_t DecodeUtf32(const uint8_t* bytes, size_t byteCount, bool bigEndian, char16_t* out)
{
    char16_t* o = out;
    const size_t values = byteCount / 4;
    for (size_t i = 0; i < values; ++i) {
        const uint8_t* p = bytes + 4 * i;
        const char32_t cp = bigEndian
            ? (char32_t(p[0]) << 24) | (char32_t(p[1]) << 16) | (char32_t(p[2]) << 8) | p[3]
            : (char32_t(p[3]) << 24) | (char32_t(p[2]) << 16) | (char32_t(p[1]) << 8) | p[0];
        // Surrogate values are refused as well as values above U+10FFFF: written as they are, two
        // of them in a row could join into a pair that the input never held.
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        o = PutCodePoint(valid ? cp : kReplacement, o);
    }
    // One to three leftover bytes share one U+FFFD: 7 bytes give one whole value and one
    // replacement.
    if (byteCount % 4 != 0)
        *o++ = kReplacement;
    return size_t(o - out);
}

void EncodeUtf32(const char16_t* units, size_t count, bool bigEndian, std::string& out)
{
    // An upper bound, since a surrogate pair needs four bytes for its two units.
    out.reserve(out.size() + count * 4);
    size_t i = 0;
    while (i < count) {
        const char32_t cp = NextCodePoint(units, count, i);
        char value[4];
        // k counts from the lowest byte, which goes last in big-endian order.
        for (int k = 0; k < 4; ++k)
            value[bigEndian ? 3 - k : k] = char((cp >> (8 * k)) & 0xFF);
        out.append(value, 4);
    }
}

size_t DecodeAscii(const uint8_t* bytes, size_t byteCount, char16_t* out)
{
    for (size_t i = 0; i < byteCount; ++i)
        out[i] = bytes[i] < 0x80 ? char16_t(bytes[i]) : kReplacement;
    return byteCount;
}

void EncodeAscii(const char16_t* units, size_t count, std::string& out)
{
    out.reserve(out.size() + count);
    size_t i = 0;
    while (i < count) {
        const char16_t u = units[i];
        if (u < 0x80) {
            out.push_back(char(u));
            ++i;
        } else {
            // Called for its effect on i alone; the code point it returns is dropped.
            NextCodePoint(units, count, i); // a pair is one character, one "?"
            out.push_back('?');
        }
    }
}

size_t FindLoneSurrogate(const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!IsSurrogate(units[i]))
            continue;
        // The end test stands before units[i + 1] is read, so a high surrogate in last place is
        // reported without reading past the text.
        if (!IsHighSurrogate(units[i]) || i + 1 == count || !IsLowSurrogate(units[i + 1]))
            return i;
        ++i;
    }
    return count;
}

} // namespace platform::CodePages::detail

namespace platform::CodePages {

// Accepts the sequences that DecodeUtf8Sequence decodes without a replacement, so the byte bounds
// of the two must change together. An empty text is valid.
bool IsValidUtf8(const char* bytes, size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + n;
    while (p < end) {
        // Runs of ASCII, the bulk of most texts, go a word at a time.
        uint64_t word;
        // memcpy allows any alignment, and the mask tests the top bit of all eight bytes at once,
        // so byte order does not matter.
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
            p += 8;
        if (p == end)
            break;
        unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else
            return false;
        // The length is tested first, so p[1] and the bytes after it are read only inside the
        // text. ED A0 80 fails here because A0 is above the 9F allowed after ED.
        if (size_t(end - p) < length || p[1] < low || p[1] > high)
            return false;
        for (size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

} // namespace platform::CodePages
