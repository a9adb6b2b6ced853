#pragma once
// Conversions between Windows code pages and UTF-16.
//
// Single-byte pages decode through 256-entry tables: bytes a page leaves
// undefined map to U+0080..U+009F (for 0x80..0x9F) or to U+F700 + byte, and
// encode back to the same byte, so any file survives a load and a save.
// Multi-byte and stateful pages go through iconv; UTF-8, UTF-16 and UTF-32
// are our own. Code page 0 is the ANSI code page of this process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::CodePages {

constexpr int32_t kAnsi = 0;
constexpr int32_t kUtf16LE = 1200;
constexpr int32_t kUtf16BE = 1201;
constexpr int32_t kUtf32LE = 12000;
constexpr int32_t kUtf32BE = 12001;
constexpr int32_t kUtf7 = 65000;
constexpr int32_t kUtf8 = 65001;

// The ANSI code page: ZOV_ANSI_CODEPAGE when set to a known single- or
// multi-byte page, else derived from the locale's language, else 1252.
// Never 65001. Chosen once per process.
int32_t AnsiCodePage();

// The choice behind AnsiCodePage from the given environment values (null or
// empty when unset). An override naming a Unicode encoding or a page that
// cannot be converted here is ignored. The locale is the first set of
// LC_ALL, LC_CTYPE and LANG, as in POSIX; its language (and for Chinese its
// territory) picks the Windows page, anything unknown, C and POSIX give 1252.
int32_t ChooseAnsiCodePage(const char* override, const char* lcAll, const char* lcCtype, const char* lang);

// Replaces code page 0 by the ANSI code page.
int32_t Resolve(int32_t codePage);

// Whether the code page can be converted here (0 always can).
bool IsSupported(int32_t codePage);

// Whether the code page is one of Unicode's (UTF-8, -7, -16, -32), which hold every character.
bool IsUnicode(int32_t codePage);

// Whether every byte of the code page decodes to exactly one unit on its own
// (the table pages and US-ASCII), so that its text can be decoded in pieces cut anywhere.
bool IsSingleByte(int32_t codePage);

// Upper bound of the UTF-16 units that decoding n bytes can give.
size_t MaxDecodedUnits(size_t byteCount, int32_t codePage);

// Decodes byteCount bytes into out, which holds at least
// MaxDecodedUnits(byteCount, codePage) units. Returns the units written, or
// -1 for a code page that is not supported. Invalid input never fails: it
// decodes to U+FFFD (one per maximal invalid subpart for UTF-8, one per
// byte otherwise).
int64_t Decode(const char* bytes, size_t byteCount, int32_t codePage, char16_t* out);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* bytes, size_t count);

// Convenience form; false for an unsupported code page.
bool Decode(const char* bytes, size_t byteCount, int32_t codePage, std::u16string& out);

// Encodes count units into out (replacing its content); characters the page
// cannot hold become "?" (one per surrogate pair). A lone surrogate becomes
// U+FFFD in UTF-8, UTF-7 and UTF-32; UTF-16 keeps every unit as it is.
// Stateful encoders are ended in their initial state, so the output is
// complete. False for an unsupported code page.
bool Encode(const char16_t* units, size_t count, int32_t codePage, std::string& out);

// The index of the first character of the units that the code page cannot
// hold (for a surrogate pair, of its first unit), or count when it holds every
// one: what Encode would write as "?" or U+FFFD. A lone surrogate is held by
// UTF-16 alone. An unsupported page holds nothing (0).
size_t FindUnencodable(const char16_t* units, size_t count, int32_t codePage);

struct CodePageInfo {
    int32_t codePage;
    std::u16string description; // "Western European (Windows)", "Unicode (UTF-8)"
};

// Every code page that is valid here, in the order the encoding list shows them.
const std::vector<CodePageInfo>& List();

// The description of a code page, or an empty text when it is not in the list.
std::u16string Description(int32_t codePage);

} // namespace platform::CodePages
