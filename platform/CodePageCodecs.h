#pragma once
// The codecs behind CodePages, private to the platform library. Each decoder
// writes into a buffer the caller sized with CodePages::MaxDecodedUnits and
// returns the units written; each encoder appends to out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::CodePages::detail {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// --- Unicode encodings written by us ----------------------------------------
size_t DecodeUtf8(const uint8_t* bytes, size_t byteCount, char16_t* out);
void EncodeUtf8(const char16_t* units, size_t count, std::string& out);

// UTF-16 keeps every unit, lone surrogates included, so a file read and
// written again is unchanged.
size_t DecodeUtf16(const uint8_t* bytes, size_t byteCount, bool bigEndian, char16_t* out);
void EncodeUtf16(const char16_t* units, size_t count, bool bigEndian, std::string& out);

size_t DecodeUtf32(const uint8_t* bytes, size_t byteCount, bool bigEndian, char16_t* out);
void EncodeUtf32(const char16_t* units, size_t count, bool bigEndian, std::string& out);

size_t DecodeAscii(const uint8_t* bytes, size_t byteCount, char16_t* out);
void EncodeAscii(const char16_t* units, size_t count, std::string& out);

// The index of the first surrogate without its partner, or count.
size_t FindLoneSurrogate(const char16_t* units, size_t count);

// --- Single-byte pages --------------------------------------------------------
// A decode table and its reverse. Every byte decodes to exactly one unit, and
// every decoded unit encodes back to its byte (to the lowest one, should a
// page ever give two bytes the same character).
class SingleByteTable {
public:
    // Builds the table from the iconv converter of that name; null when the
    // converter does not exist here.
    static std::unique_ptr<SingleByteTable> Build(const char* iconvName);

    size_t decode(const uint8_t* bytes, size_t byteCount, char16_t* out) const;
    void encode(const char16_t* units, size_t count, std::string& out) const;
    // The index of the first unit that has no byte of the page, or count.
    size_t findUnencodable(const char16_t* units, size_t count) const;

private:
    bool holds(char16_t unit) const { return decode_[blocks_[blockOf_[unit >> 8]][unit & 0xFF]] == unit; }
    void buildReverse();

    std::array<char16_t, 256> decode_ {};
    // True when bytes 0x00..0x7F decode to themselves, which allows copying
    // ASCII runs without the table.
    bool asciiIsIdentity_ = false;
    // Reverse lookup in two levels: the high byte of a unit selects a block
    // of 256 candidate bytes (block 0 is all zeros). A candidate is right only
    // when it decodes back to the unit, which also rejects unmapped units.
    std::array<uint16_t, 256> blockOf_ {};
    std::vector<std::array<uint8_t, 256>> blocks_;
};

// --- Pages converted by iconv -------------------------------------------------
// One cached descriptor per page and direction. Not thread-safe by itself:
// the caller serialises use of one converter.
class IconvConverter {
public:
    IconvConverter() = default;
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // Opens the descriptor on first use; false when iconv does not know the page.
    bool openDecoder(const char* iconvName);
    bool openEncoder(const char* iconvName);

    // Undecodable bytes give U+FFFD each and decoding goes on; a sequence cut
    // off at the end gives one U+FFFD. capacity is the room in out, in units.
    size_t decode(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t capacity);
    // Characters the page cannot hold become replacement (itself converted,
    // so stateful encoders stay consistent); the output ends in the initial
    // shift state.
    void encode(const char16_t* units, size_t count, char16_t replacement, std::string& out);
    // The index of the first character the page cannot hold, or count.
    size_t findUnencodable(const char16_t* units, size_t count);

private:
    bool open(const char* to, const char* from);
    void reset();
    // Writes at out[used], where the caller left room for it.
    void appendReplacement(char16_t replacement, std::string& out, size_t& used);

    void* cd_ = nullptr; // iconv_t; null until opened
    bool tried_ = false;
};

} // namespace platform::CodePages::detail
