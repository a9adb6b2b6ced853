// Everything that touches iconv: building the single-byte tables, and the
// converters of the multi-byte and stateful pages.

#include "platform/CodePageCodecs.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::CodePages::detail {

// iconv's wide side is "UTF-16LE", read and written as char16_t in place.
static_assert(std::endian::native == std::endian::little, "UTF-16LE is the native unit order");

namespace {

constexpr const char* kWideSide = "UTF-16LE";
const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t kIconvError = static_cast<size_t>(-1);
// Room for one replacement character with the escapes around it.
constexpr size_t kReplacementRoom = 32;

class ScopedIconv {
public:
    ScopedIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~ScopedIconv()
    {
        if (isOpen())
            iconv_close(cd_);
    }
    ScopedIconv(const ScopedIconv&) = delete;
    ScopedIconv& operator=(const ScopedIconv&) = delete;
    bool isOpen() const { return cd_ != kInvalidDescriptor; }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// What a byte the page does not define stands for: the C1 control of the
// same value, or a private-use character, so that it survives a round trip.
char16_t HoleUnit(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? char16_t(byte) : char16_t(0xF700 + byte);
}

// Decodes one byte alone. The converter is flushed after it, so a decoder
// that waits for a combining mark (1258 composes "a" + tone mark) gives the
// byte's own character instead of a composed one.
bool DecodeSingleByte(iconv_t cd, uint8_t byte, char16_t& unit)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char input = char(byte);
    char* in = &input;
    size_t inLeft = 1;
    char16_t produced[4] = {};
    char* o = reinterpret_cast<char*>(produced);
    size_t outLeft = sizeof produced;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == kIconvError || inLeft != 0)
        return false;
    if (iconv(cd, nullptr, nullptr, &o, &outLeft) == kIconvError)
        return false;
    const size_t units = (sizeof produced - outLeft) / 2;
    if (units != 1 || IsSurrogate(produced[0]))
        return false;
    unit = produced[0];
    return true;
}

} // namespace

// --- SingleByteTable -----------------------------------------------------------

std::unique_ptr<SingleByteTable> SingleByteTable::Build(const char* iconvName)
{
    ScopedIconv cd(kWideSide, iconvName);
    if (!cd.isOpen())
        return nullptr;
    auto table = std::make_unique<SingleByteTable>();
    table->asciiIsIdentity_ = true;
    for (int value = 0; value < 256; ++value) {
        const uint8_t byte = uint8_t(value);
        char16_t unit = 0;
        table->decode_[byte] = DecodeSingleByte(cd.get(), byte, unit) ? unit : HoleUnit(byte);
        if (byte < 0x80 && table->decode_[byte] != byte)
            table->asciiIsIdentity_ = false;
    }
    table->buildReverse();
    return table;
}

void SingleByteTable::buildReverse()
{
    blocks_.assign(1, {}); // block 0: the all-zero block for unmapped high bytes
    blockOf_.fill(0);
    // Highest byte first, so that when two bytes give the same character the
    // lower byte is the one that encodes it.
    for (int value = 255; value >= 0; --value) {
        const char16_t unit = decode_[value];
        uint16_t& block = blockOf_[unit >> 8];
        if (block == 0) {
            block = uint16_t(blocks_.size());
            blocks_.push_back({});
        }
        blocks_[block][unit & 0xFF] = uint8_t(value);
    }
}

size_t SingleByteTable::decode(const uint8_t* bytes, size_t byteCount, char16_t* out) const
{
    size_t i = 0;
#if defined(__SSE2__)
    if (asciiIsIdentity_) {
        const __m128i zero = _mm_setzero_si128();
        for (; byteCount - i >= 16; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (_mm_movemask_epi8(chunk) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
            } else {
                for (size_t k = i; k < i + 16; ++k)
                    out[k] = decode_[bytes[k]];
            }
        }
    }
#endif
    for (; i < byteCount; ++i)
        out[i] = decode_[bytes[i]];
    return byteCount;
}

void SingleByteTable::encode(const char16_t* units, size_t count, std::string& out) const
{
    const size_t start = out.size();
    out.resize(start + count);
    char* const begin = out.data() + start;
    char* o = begin;
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (holds(unit)) {
            *o++ = char(blocks_[blockOf_[unit >> 8]][unit & 0xFF]);
            continue;
        }
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1]))
            ++i; // one character, one "?"
        *o++ = '?';
    }
    out.resize(start + size_t(o - begin));
}

size_t SingleByteTable::findUnencodable(const char16_t* units, size_t count) const
{
    // No page has a byte for a surrogate, so a pair stops here at its first unit.
    size_t i = 0;
    while (i < count && holds(units[i]))
        ++i;
    return i;
}

// --- IconvConverter ---------------------------------------------------------------

IconvConverter::~IconvConverter()
{
    if (cd_ != nullptr)
        iconv_close(static_cast<iconv_t>(cd_));
}

bool IconvConverter::open(const char* to, const char* from)
{
    if (!tried_) {
        tried_ = true;
        iconv_t cd = iconv_open(to, from);
        if (cd != kInvalidDescriptor)
            cd_ = cd;
    }
    return cd_ != nullptr;
}

bool IconvConverter::openDecoder(const char* iconvName) { return open(kWideSide, iconvName); }

bool IconvConverter::openEncoder(const char* iconvName) { return open(iconvName, kWideSide); }

void IconvConverter::reset() { iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr); }

size_t IconvConverter::decode(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t capacity)
{
    const iconv_t cd = static_cast<iconv_t>(cd_);
    reset();
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = byteCount;
    char* const begin = reinterpret_cast<char*>(out);
    char* o = begin;
    size_t outLeft = capacity * 2;
    auto putReplacement = [&] {
        if (outLeft >= 2) {
            std::memcpy(o, &kReplacement, 2);
            o += 2;
            outLeft -= 2;
        }
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != kIconvError)
            break;
        if (errno == EILSEQ) {
            putReplacement();
            ++in;
            --inLeft;
        } else if (errno == EINVAL) {
            putReplacement(); // a sequence cut off by the end of the input
            inLeft = 0;
        } else {
            break; // E2BIG: cannot happen with a capacity from MaxDecodedUnits
        }
    }
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    return size_t(o - begin) / 2;
}

void IconvConverter::appendReplacement(char16_t replacement, std::string& out, size_t& used)
{
    const iconv_t cd = static_cast<iconv_t>(cd_);
    char16_t candidates[2] = {replacement, u'?'};
    for (char16_t candidate : candidates) {
        char buffer[kReplacementRoom];
        char* in = reinterpret_cast<char*>(&candidate);
        size_t inLeft = 2;
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != kIconvError) {
            const size_t n = sizeof buffer - outLeft;
            std::memcpy(out.data() + used, buffer, n);
            used += n;
            return;
        }
    }
    out[used++] = '?';
}

void IconvConverter::encode(const char16_t* units, size_t count, char16_t replacement, std::string& out)
{
    const iconv_t cd = static_cast<iconv_t>(cd_);
    reset();
    char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
    size_t inLeft = count * 2;
    size_t used = out.size();
    out.resize(used + count * 2 + 16);
    auto convert = [&](char** input, size_t* inputLeft) {
        for (;;) {
            char* o = out.data() + used;
            size_t outLeft = out.size() - used;
            const size_t result = iconv(cd, input, inputLeft, &o, &outLeft);
            used = size_t(o - out.data());
            if (result != kIconvError || errno != E2BIG)
                return result;
            out.resize(out.size() * 2 + 64);
        }
    };
    while (inLeft > 0) {
        if (convert(&in, &inLeft) != kIconvError)
            break;
        // EILSEQ (a character the page lacks, or a lone surrogate) or EINVAL
        // (a high surrogate at the very end): skip one code point.
        const char16_t* unit = reinterpret_cast<const char16_t*>(in);
        const bool pair = inLeft >= 4 && IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1]);
        const size_t skip = pair ? 4 : 2;
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        if (out.size() - used < kReplacementRoom)
            out.resize(out.size() + 2 * kReplacementRoom);
        appendReplacement(replacement, out, used);
    }
    convert(nullptr, nullptr); // back to the initial shift state
    out.resize(used);
}

size_t IconvConverter::findUnencodable(const char16_t* units, size_t count)
{
    const iconv_t cd = static_cast<iconv_t>(cd_);
    reset();
    char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
    size_t inLeft = count * 2;
    // The bytes are not wanted: iconv stops at the first character it cannot
    // convert (EILSEQ), or at a high surrogate that ends the text (EINVAL).
    char scratch[4096];
    while (inLeft > 0) {
        char* o = scratch;
        size_t outLeft = sizeof scratch;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != kIconvError || errno != E2BIG)
            break;
    }
    reset();
    return count - inLeft / 2;
}

} // namespace platform::CodePages::detail
