#pragma once
// How the text file store finds the encoding of a file and decodes it: the
// content sniffer for a declared character set, the Windows Unicode test as
// this system emulates it, the choice of the code page a load decodes with,
// and a byte buffer laid out so that a large file decodes without holding
// its bytes and its text side by side.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class StrStoreW;

// --- Opening ----------------------------------------------------------------------

// Opens a file as _wfopen does (mode such as "rb", "wb" or "ab"); null with the
// error number on failure. Reading opens without blocking, so a named pipe
// cannot hold the caller, and refuses a folder, which cannot be read as a file.
FILE* OpenTextFile(const char16_t* path, const char16_t* mode, int& error);

// --- Sniffing ---------------------------------------------------------------------

// The sniff hints: what the text is expected to be.
inline constexpr int32_t kNoSniffHint = 0;
inline constexpr int32_t kExpectHtml = 1;

// True, with the code page in codePageOut, when the NUL-terminated bytes begin
// with a byte-order mark or declare their character set: an XML declaration's
// encoding, a style sheet's @charset rule (not with kExpectHtml nor for a text
// that begins like HTML), or a meta element's charset= (with kExpectHtml or for
// a text that begins like HTML).
bool DetectEncodingFromContent(const char* bytes, int32_t& codePageOut, int32_t hint);

// The character set a web document declares in its NUL-terminated first bytes,
// read the way the page's own readers read it: the encoding of a leading XML
// declaration (either quote), a leading style-sheet @charset rule, or else the
// first meta element whose charset attribute (quoted or not) or content
// attribute (its charset= part) names a known set, wherever the element
// stands; a commented-out element does not count. True with the code page in
// codePageOut. Byte-order marks are not looked at.
bool DetectDeclaredCharset(const char* bytes, int32_t& codePageOut);

// The code page DetectEncodingFromContent finds in the first 1023 bytes of the
// file, or -1 for a missing or empty path, a file that cannot be opened and a
// file that declares nothing.
int32_t DetectFileEncoding(const char16_t* path, int32_t hint);

// --- The detection chain of a load --------------------------------------------------

// The Unicode test of a load, for an even-sized text: true when the bytes
// begin FF FE, or when UnmarkedUtf16CodePage finds UTF-16 in them.
bool PassesUnicodeTest(const char* bytes, size_t size);

// 1200 or 1201 when an even-sized text without a mark looks like UTF-16 as a
// whole in that byte order, else -1. Its first 1022 bytes are the sample:
// they must hold a zero byte, pair their surrogates, hold next to no control
// characters, and not read like 8-bit text taken two bytes at a time (as
// ASCII with a stray NUL does). Of the two orders, the one that reads more
// units as Latin text is tried alone. The caller's bytes hold at least the sample.
int32_t UnmarkedUtf16CodePage(const char* bytes, size_t size);

// Whether the bytes are well-formed UTF-8 holding at least one multi-byte sequence.
bool IsUtf8WithMultiByte(const char* bytes, size_t size);

// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool IsWellFormedUtf8(const char* bytes, size_t size);

// Whether any byte is above 0x7F.
bool HasNonAsciiByte(const char* bytes, size_t size);

// Flags of ChooseLoadCodePage and ChooseLoadEncoding; FileStoreW's load flags
// of the same names pass through unchanged.
inline constexpr unsigned kChooseNoUnicodeTest = 0x2;
inline constexpr unsigned kChooseSniffContent = 0x4;    // with no code page given, a declared character set decides

// The code page a load decodes with (see FileStoreW::loadWholeFile): a given
// 65001 stands; with no code page given (negative) and kChooseSniffContent a
// declaration found by DetectEncodingFromContent stands; otherwise the given
// page (0 when none), changed to 1200 or 1201 by the Unicode test (not with
// kChooseNoUnicodeTest nor for an odd size), 1200 to 1201 by FE FF, and 0 to
// 65001 by EF BB BF or by text that is UTF-8 with a multi-byte sequence. The
// bytes are followed by a NUL.
int32_t ChooseLoadCodePage(const char* bytes, size_t size, int32_t givenCodePage, unsigned flags, int32_t hint);

// The same without its last step, for a caller that settles it more cheaply:
// with utf8IfValid the code page is ANSI unless IsUtf8WithMultiByte holds.
struct LoadEncoding {
    int32_t codePage;
    bool utf8IfValid;
};
LoadEncoding ChooseLoadEncoding(const char* bytes, size_t size, int32_t givenCodePage, unsigned flags, int32_t hint);

// --- Decoding a loaded file ---------------------------------------------------------

// Room for the bytes of a file, followed by two NULs, placed at the end of a
// buffer large enough for their decoded text: UTF-8, UTF-16 and single-byte
// text is then decoded in place from the front, and the bytes already read
// are overwritten by the text made of them.
class TextLoadBuffer {
public:
    TextLoadBuffer() = default;
    TextLoadBuffer(const TextLoadBuffer&) = delete;
    TextLoadBuffer& operator=(const TextLoadBuffer&) = delete;

    // False when the buffer cannot be allocated; the bytes are then unusable.
    bool allocate(size_t byteCount);
    char* bytes() const { return bytes_; }
    size_t size() const { return size_; }

    struct Decoded {
        int64_t length = 0;   // units of the text
        bool hadMark = false; // the byte-order mark of the code page led the bytes (1200, 1201, 65001)
    };
    // Decodes the bytes into out, as a load does: 0 is the ANSI code page up to the
    // first NUL byte; 1200 and 1201 skip their own mark, 65001 skips EF BB BF. Code
    // pages that cannot be decoded in place go through StrStoreW::setStringFromCodePage,
    // with its fallbacks. The buffer is used up.
    Decoded decodeInto(StrStoreW& out, int32_t codePage);

private:
    struct FreeDeleter {
        void operator()(void* p) const;
    };
    // Returns the units written at the front of the buffer.
    size_t decodeInPlace(const char* from, size_t count, int32_t codePage);
    size_t moveUtf16InPlace(const char* from, size_t count, bool bigEndian);
    void handTo(StrStoreW& out, size_t units);

    std::unique_ptr<char, FreeDeleter> block_;
    char* bytes_ = nullptr;
    size_t size_ = 0;
};
