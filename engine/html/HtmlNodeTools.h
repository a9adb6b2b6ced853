#pragma once
// Small readings of the parsed tree shared by the checks that walk it.

#include "engine/shared/AsciiText.h"

#include <gumbo.h>

#include <string>
#include <string_view>

namespace HtmlNodeTools {

using AsciiText::IsSpace;
using AsciiText::LowerCase;
using AsciiText::Trimmed;
const GumboAttribute* Attribute(const GumboElement& element, const char* name);
// The element's name in lower case, also for elements the parser does not know.
std::string NameOf(const GumboElement& element);
bool IsElementNode(const GumboNode* node);
// Whether `word` is one of the space-separated words of `list`.
bool ListHas(std::string_view list, std::string_view word);
// The space-separated words of `list` separated by commas, for messages.
std::string CommaList(std::string_view list);

// Calls `each` with every white-space-separated token of `text`; stops early when it returns false.
template <typename Each>
void ForEachToken(std::string_view text, Each each)
{
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        size_t end = at;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        if (end > at && !each(text.substr(at, end - at)))
            return;
        at = end;
    }
}

} // namespace HtmlNodeTools
