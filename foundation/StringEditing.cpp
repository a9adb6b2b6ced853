// Edits of a text in place: white space, tags, letters only, letter case,
// suffixes and the last occurrence of a text.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "platform/CharClass.h"
#include <string>

using platform::IsSpace;
using platform::TextLength;
using platform::ToLower;
using platform::ToUpper;
using stringparts::AssignBuilt;
using stringparts::ClosingQuote;
using stringparts::SearchBackward;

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
            // ClosingQuote gives n for a quote that is never closed. The min then keeps end at n,
            // so the rest of the text is copied unchanged, white space included.
            const size_t end = std::min(ClosingQuote(text, n, i) + 1, n);
            built.append(text + i, end - i);
            i = end;
        } else if (IsSpace(c)) {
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

// Copies what lies outside "<...>" and counts the tags. A ">" inside a quoted attribute does not
// end its tag: "<a t='x>y'>b" becomes "b" with a count of 1. A tag without its ">" swallows the
// rest of the text.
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

// Units from 0x00C0 to 0x017F are kept as a block, whatever IsLetter says of them. The result is 1
// even when nothing was removed.
int StrStoreW::keepLettersOnly()
{
    std::u16string built;
    for (uint32_t i = 0; i < length_; ++i) {
        const char16_t c = data_[i];
        if (platform::IsLetter(c) || (c >= 0x00C0 && c <= 0x017F))
            built += c;
    }
    if (built.size() != length_)
        AssignBuilt(*this, built);
    return 1;
}

// One unit replaces one unit, so the length stays as it is and the text can be changed in its own
// buffer.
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
    if (m == 0 || !endsWithNoCase(suffix))
        return 0;
    removeChars(int(m), kRemoveLast);
    return int(m);
}

// The search ignores case, but the replacement is inserted exactly as given; a null replacement
// deletes the match. Returns -1 without a text to find, 0 when nothing matched and 1 after
// replacing.
int StrStoreW::replaceLast(const char16_t* find, const char16_t* replacement)
{
    if (!find || !*find)
        return -1;
    if (isEmpty())
        return 0;
    const int at = SearchBackward(data_, length_, find, TextLength(find), true);
    if (at < 0)
        return 0;
    std::u16string built(data_, size_t(at));
    if (replacement)
        built += replacement;
    const size_t after = size_t(at) + TextLength(find);
    built.append(data_ + after, length_ - after);
    AssignBuilt(*this, built);
    return 1;
}

// Only a word that begins with a letter is changed: "hELLO (ABC" becomes "Hello (ABC".
void CapitalizeWords(char16_t* text)
{
    if (!text)
        return;
    char16_t* p = text;
    while (*p) {
        while (*p && IsSpace(*p))
            ++p;
        if (*p && platform::IsLetter(*p)) {
            *p = ToUpper(*p);
            for (++p; *p && !IsSpace(*p); ++p)
                *p = ToLower(*p);
        }
        // Steps over a word that did not begin with a letter. Without it p would stay on that word
        // and the outer loop would not end.
        while (*p && !IsSpace(*p))
            ++p;
    }
}

// The result counts the upper-case units met, so 0 means the text had none. A null text also gives
// 0.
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
    int wasLower = 0;
    for (char16_t* p = text; p && *p; ++p) {
        if (platform::IsLower(*p)) {
            ++wasLower;
            *p = ToUpper(*p);
        }
    }
    return wasLower;
}
