// The words of a command line: taking tokens off the front with or without
// their quotes, and removing an option with its value.

#include "foundation/StringFunctions.h"
#include "foundation/StringParts.h"
#include "platform/CharClass.h"
#include <utility>
#include <vector>

using platform::IsSpace;
using platform::TextLength;
using stringparts::AssignBuilt;
using stringparts::ClosingQuote;

namespace {

// Length of the first token of text. With quotedParts a double-quoted part
// may hold spaces, and the token ends at its closing quote.
size_t FirstTokenLength(const char16_t* text, bool quotedParts)
{
    bool inQuotes = false;
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        const char16_t c = text[i];
        if (quotedParts && c == u'"') {
            if (inQuotes)
                return i + 1;
            inQuotes = true;
        } else if (IsSpace(c) && !(inQuotes && c == u' ')) {
            break;
        }
    }
    return i;
}

} // namespace

// =====================================================================================
// Command-line tokens
// =====================================================================================

void StrStoreW::takeFirstToken(StrStoreW& source, unsigned flags)
{
    source.trim();
    const char16_t* const text = source.getString();
    const size_t tokenLength = FirstTokenLength(text, (flags & kQuotedTokenParts) != 0);
    StrStoreW token;
    AssignUnitsCopy(token, text, text + tokenLength);
    if (flags & kStripTokenQuotes)
        token.stripQuotes();
    if (flags & kTakeTokenOff) {
        StrStoreW rest(text + tokenLength);
        source = std::move(rest);
    }
    *this = std::move(token);
}

std::vector<StrStoreW> TokensOf(const StrStoreW& text, unsigned flags)
{
    // The rest of the text is trimmed before each token: its end is the text's
    // end without trailing white space, where the token search stops as well.
    const std::u16string_view whole(text.getString(), text.getLength());
    size_t end = whole.size();
    while (end > 0 && IsSpace(whole[end - 1]))
        --end;
    const std::u16string trimmed(whole.substr(0, end));
    std::vector<StrStoreW> tokens;
    size_t at = 0;
    for (;;) {
        while (at < trimmed.size() && IsSpace(trimmed[at]))
            ++at;
        const size_t length = FirstTokenLength(trimmed.c_str() + at, (flags & StrStoreW::kQuotedTokenParts) != 0);
        StrStoreW token;
        AssignUnitsCopy(token, trimmed.data() + at, trimmed.data() + at + length);
        if (flags & StrStoreW::kStripTokenQuotes)
            token.stripQuotes();
        if (token.isEmpty())
            return tokens;
        tokens.push_back(std::move(token));
        at += length;
    }
}

bool StrStoreW::stripQuotes()
{
    if (length_ < 2 || data_[0] != u'"')
        return false;
    const size_t closing = std::u16string_view(data_, length_).find(u'"', 1);
    if (closing == std::u16string_view::npos)
        return false;
    AssignUnitsCopy(*this, data_ + 1, data_ + closing);
    return true;
}

int StrStoreW::removeOptionWithValue(const char16_t* option)
{
    const int at = find(option, kFindIgnoreCase);
    if (at < 0 || !*option)
        return 1;
    const char16_t* const text = data_;
    const size_t n = length_;
    size_t start = size_t(at);
    if (start > 0 && text[start - 1] == u'"')
        --start;

    size_t end = size_t(at) + TextLength(option);
    while (end < n && !IsSpace(text[end]))
        ++end;
    while (end < n && IsSpace(text[end]))
        ++end;
    if (end < n && text[end] == u'"') {
        end = std::min(ClosingQuote(text, n, end) + 1, n);
    } else {
        while (end < n && !IsSpace(text[end]))
            ++end;
    }
    if (start == 0 || IsSpace(text[start - 1])) {
        while (end < n && IsSpace(text[end]))
            ++end;
    }

    std::u16string built(text, start);
    built.append(text + end, n - end);
    AssignBuilt(*this, built);
    return 2;
}
