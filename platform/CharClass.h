#pragma once
// Character classes and case folding on UTF-16 code units. They follow Unicode
// data (QChar), never the C locale, so results do not depend on the
// environment. Case-insensitive comparison folds each unit to lower case;
// surrogates compare unchanged.

#include <cstddef>
#include <cstdint>

namespace platform {

bool IsSpace(char16_t c);
bool IsLetter(char16_t c);
bool IsUpper(char16_t c);
bool IsLower(char16_t c);
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);

// Folds ASCII letters only; for narrow texts, whose encoding is unknown here.
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// <0, 0 or >0 like wcscmp after lower-case folding. Null counts as empty.
int CompareNoCase(const char16_t* a, const char16_t* b);
// The same over exactly n units of each text (NULs included).
int CompareNoCaseN(const char16_t* a, const char16_t* b, size_t n);
inline bool EqualsNoCaseN(const char16_t* a, const char16_t* b, size_t n) { return CompareNoCaseN(a, b, n) == 0; }

// Length of a NUL-terminated UTF-16 text; null counts as empty.
size_t TextLength(const char16_t* text);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// True when text[i] and text[i + 1] are a high and a low surrogate, one character.
inline bool IsSurrogatePairAt(const char16_t* text, size_t count, size_t i)
{
    return i + 1 < count && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
}

// The position of the first surrogate that is not half of a pair, or count
// when there is none. UTF-8 cannot carry such a unit: a writer of UTF-8 that
// must keep it escapes it or writes UTF-16 instead.
size_t FindUnpairedSurrogate(const char16_t* text, size_t count);

} // namespace platform
