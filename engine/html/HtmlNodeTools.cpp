/*
 * Reads attributes, names and word lists from Gumbo's tree for the checks; both list functions run
 * on ForEachToken.
 */
#include "engine/html/HtmlNodeTools.h"

namespace HtmlNodeTools {

const GumboAttribute* Attribute(const GumboElement& element, const char* name)
{
    return gumbo_get_attribute(&element.attributes, name);
}

std::string NameOf(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    // The call below narrows the piece to the bare name in place, so it gets a copy: "<My-Box
    // id=a>" leaves "My-Box".
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return LowerCase(std::string_view(piece.data, piece.length));
}

bool IsElementNode(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool ListHas(std::string_view list, std::string_view word)
{
    bool found = false;
    ForEachToken(list, [&](std::string_view each) {
        // Stopping at the match keeps a later word from clearing the result.
        found = each == word;
        return !found;
    });
    return found;
}

std::string CommaList(std::string_view list)
{
    std::string joined;
    ForEachToken(list, [&joined](std::string_view word) {
        joined += (joined.empty() ? "" : ", ") + std::string(word);
        return true;
    });
    return joined;
}

} // namespace HtmlNodeTools
