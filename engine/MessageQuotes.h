#pragma once
// How the checks' messages name a piece of the document: in double quotes.

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Cut to a length that keeps a message on one readable line.
inline std::string QuotedExcerpt(std::string_view text)
{
    return Quoted(text.substr(0, 80));
}
