#pragma once
// How the checks' messages name a piece of the document: in double quotes,
// an element as its tag.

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

// An element by its name: "<p>".
inline std::string QuotedTag(std::string_view name)
{
    return "\"<" + std::string(name) + ">\"";
}
inline std::string QuotedEndTag(std::string_view name)
{
    return "\"</" + std::string(name) + ">\"";
}
