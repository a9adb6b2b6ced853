#pragma once
// Text functions on NUL-terminated UTF-16 texts: character references,
// charsets, extensions, query encoding, searching, letter case and number
// texts. The StrStoreW members of the same families are implemented beside
// them. Indexes are unit positions; -1 means "not found". Ignoring case
// folds through platform/CharClass.h.

#include "foundation/StrStoreW.h"

#include <cstdint>
#include <vector>

// --- Character references --------------------------------------------------

// Flags of DecodeBasicEntities.
inline constexpr unsigned kDecodeAmpersand = 0x01;
inline constexpr unsigned kDecodeLessThan = 0x02;
inline constexpr unsigned kDecodeGreaterThan = 0x04;
inline constexpr unsigned kDecodeDoubleQuote = 0x08;
inline constexpr unsigned kDecodeIntoNewString = 0x10;

// Copies source into the string at *target and replaces the chosen references
// case-sensitively, "&amp;" last, so that "&amp;lt;" becomes "&lt;". With
// kDecodeIntoNewString a new string of exact capacity is allocated and stored
// at *target; the caller owns it and any string *target held before is left
// alone. Without it a null target does nothing.
void DecodeBasicEntities(StrStoreW** target, const char16_t* source, unsigned flags);

// Every code point of source as "&#" + decimal value + ";"; a valid surrogate
// pair is one reference, a lone surrogate is written by its own value.
// outCount (optional) receives the number of references written.
StrStoreW EncodeNumericCharRefs(const char16_t* source, int* outCount = nullptr);

// --- Charsets, paths, extensions, URLs ----------------------------------------

// The Windows code page of a charset name (ignoring case), or -1.
int32_t CharsetToCodePage(const char16_t* name);

// Flag of AddDefaultExtension.
inline constexpr unsigned kExtendOnlyWithoutFile = 0x01;   // append only when no file exists at the path

// out = path, with "." + extension appended when the path has no extension of
// its own and extension is not empty; a trailing "." of path is dropped first.
// out may hold path.
void AddDefaultExtension(StrStoreW& out, const char16_t* path, const char16_t* extension, unsigned flags);

// Cuts text in place after its last file-path separator (StrStoreW::kDropSeparator:
// at it, dropping the separator). False when there is none or the text is empty.
bool TruncateAtLastBackslash(char16_t* text, unsigned flags);

// Letters A-Z and a-z and digits stay, a space becomes "+", every other unit
// becomes "%" + its lower-case hexadecimal value (at least two digits).
StrStoreW UrlEncode(const char16_t* text);

// --- Searching ---------------------------------------------------------------

// The flags of StrStoreW::find (kFindIgnoreCase, kFindAtEnd).
int FindEx(const char16_t* text, const char16_t* sub, unsigned flags);
// Case-sensitive, from start on (a negative start counts as 0); the index
// counts from the text's start. FindCharFrom likewise.
int FindFrom(const char16_t* text, const char16_t* sub, int start);
int FindNoCase(const char16_t* text, const char16_t* sub);
// Narrow texts of unknown encoding: only ASCII letters fold.
int FindNoCaseA(const char* text, const char* sub);
// Flag of FindLast.
inline constexpr unsigned kFindLastCaseSensitive = 0x02;
// Last occurrence, ignoring case unless kFindLastCaseSensitive; -1 for a null or empty text or sub.
int FindLast(const char16_t* text, const char16_t* sub, unsigned flags);
int FindCharFrom(const char16_t* text, char16_t c, int start);
const char16_t* FindLastChar(const char16_t* text, char16_t c);
inline char16_t* FindLastChar(char16_t* text, char16_t c)
{
    return const_cast<char16_t*>(FindLastChar(static_cast<const char16_t*>(text), c));
}
// First occurrence of sub (ignoring case) with the delimiter or the text's
// start or end on both sides.
int FindDelimited(const char16_t* text, const char16_t* sub, char16_t delimiter);
// Whether word stands alone (ignoring case) at its first occurrence, between
// white space or the text's ends, or occurs anywhere enclosed in double quotes.
bool ContainsWord(const char16_t* text, const char16_t* word);
// Lists are arrays of texts ended by an empty text.
bool IsInStringList(const char16_t* text, const char16_t* const* list);
bool StartsWithAnyInList(const char16_t* text, const char16_t* const* list);
bool EndsWithNoCase(const char16_t* text, const char16_t* end);
bool StartsWithNoCase(const StrStoreW& text, const char16_t* prefix);
bool EqualsNoCase(const StrStoreW& text, const char16_t* other);

// --- Letter case ---------------------------------------------------------------

// In place: each white-space separated word that begins with a letter gets an
// upper-case first letter and lower-case other letters.
void CapitalizeWords(char16_t* text);
// In place; return how many letters were upper-case (respectively lower-case) before.
int LowerCaseInPlace(char16_t* text);
int UpperCaseInPlace(char16_t* text);

// --- Numbers and words -------------------------------------------------------------

// The decimal integer after leading white space (optional sign, digits; none
// give 0; saturates at the int range). *end receives the position after the
// sign and digits, or text when there are no digits.
int ParseInt(const char16_t* text, const char16_t** end = nullptr);

// Flags of CheckNumberText.
enum : unsigned {
    kNumberSkipLeadingSpace = 0x01,
    kNumberSkipTrailingSpace = 0x02,
    kNumberAllowMinus = 0x04,
    kNumberRequireMinus = 0x08,
    kNumberAllowDot = 0x10,
    kNumberRequireDot = 0x20,
    kNumberAllowPercent = 0x40,
    kNumberRequirePercent = 0x80,
    kNumberReturnCode = 0x100,
    kNumberFlagPercentAbove100 = 0x200,
};

// Result codes of CheckNumberText with kNumberReturnCode.
enum : int {
    kNumberPercentAbove100 = 1,
    kNumberValid = 0,
    kNumberInvalid = -1,
    kNumberMisplacedMinus = -2,
    kNumberSecondDot = -3,
    kNumberMissingMinus = -4,
    kNumberMissingDot = -5,
    kNumberMissingPercent = -6,
    kNumberTrailingText = -7,
    kNumberNoDigit = -8,
};

// Validates a number text. Without kNumberReturnCode: 1 valid, 0 invalid.
int CheckNumberText(const char16_t* text, unsigned flags);

// word + "s" unless count is 1; a null word gives the empty text.
StrStoreW Pluralize(const char16_t* word, int count);

// The tokens that StrStoreW::takeFirstToken with kTakeTokenOff and the
// other flags given takes off the text in turn, up to the first empty one,
// in one pass over the text (taking them off one by one copies the rest of
// a long command line for every token).
std::vector<StrStoreW> TokensOf(const StrStoreW& text, unsigned flags);
