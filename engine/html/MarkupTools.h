#pragma once
// The engine's text tools on markup: change the case of tag and attribute
// names, remove the tags and keep the text, quote attribute values, and fill
// in a template's date and time. Each returns the new text; an unchanged
// text comes back equal to its input.

#include <string>
#include <string_view>

namespace MarkupTools {

// Element and attribute names to lower or upper case; text, comments,
// scripts, server-side blocks and SVG or MathML content keep theirs.
std::string ChangeTagCase(std::string_view text, bool upper);
// The text without tags, comments, declarations, server-side blocks, scripts and style sheets.
std::string RemoveTags(std::string_view text);
// Unquoted attribute values in double quotes (single quotes when the value holds a double quote).
std::string QuoteAttributeValues(std::string_view text, int& quoted);
// "%DATE%" and "%TIME%" replaced by the given texts.
std::string FillTemplate(std::string_view text, std::string_view date, std::string_view time, int& filled);

} // namespace MarkupTools
