// Searching in UTF-16 texts: forward and backward, with and without case,
// for whole words, delimited items and list entries, and the comparisons of
// a text's start and end.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "platform/CharClass.h"

using platform::IsSpace;
using platform::TextLength;
using platform::ToLower;
using stringparts::SameUnits;
using stringparts::SearchBackward;
using stringparts::SearchForward;

namespace {

// FindEx on a text of known length.
int FindInText(const char16_t* text, size_t n, const char16_t* sub, unsigned flags)
{
    if (!text || !sub)
        return -1;
    const bool ignoreCase = (flags & StrStoreW::kFindIgnoreCase) != 0;
    const size_t m = TextLength(sub);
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
    const size_t m = TextLength(end);
    return m <= n && SameUnits(text + n - m, end, m, ignoreCase);
}

} // namespace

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
    return at == haystack.end() && !needle.empty() ? -1 : int(at - haystack.begin());
}

int FindLast(const char16_t* text, const char16_t* sub, unsigned flags)
{
    if (!text || !sub)
        return -1;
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
    for (int at = SearchForward(text, n, sub, m, 0, true); at >= 0;
         at = SearchForward(text, n, sub, m, size_t(at) + 1, true)) {
        const size_t after = size_t(at) + m;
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
    return FindDelimited(text, word, u'"') >= 0;
}

bool IsInStringList(const char16_t* text, const char16_t* const* list)
{
    if (!text || !list)
        return false;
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
    for (uint32_t i = length_; i > 0; --i) {
        if (!IsSpace(data_[i - 1]))
            return data_[i - 1];
    }
    return 0;
}


bool StartsWithNoCase(const StrStoreW& text, const char16_t* prefix)
{
    return text.getLength() >= platform::TextLength(prefix)
           && platform::EqualsNoCaseN(text.getString(), prefix, platform::TextLength(prefix));
}

bool EqualsNoCase(const StrStoreW& text, const char16_t* other)
{
    return platform::CompareNoCase(text.getString(), other) == 0;
}
