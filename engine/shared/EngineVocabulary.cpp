/*
 * Answers questions about lower-case element and property names, and turns small numeric ids into
 * display names. Larger name sets are sorted tables searched by Contains, while short ones are
 * compared name by name. The file's own data is constant, so the functions depend on no order of
 * calls. EndTagMayBeOmitted looks at one element alone, whereas IsClosedByStartTag judges a pair
 * of an open element and the tag that follows it.
 */
#include "engine/shared/EngineVocabulary.h"

#include "engine/css/CssData.h"

#include <algorithm>
#include <array>

namespace {

// The tables are sorted, for binary search.
inline constexpr std::string_view kElements[] = {
    "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b", "base", "basefont",
    "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br", "button", "canvas", "caption", "center",
    "cite", "code", "col", "colgroup", "data", "datalist", "dd", "del", "details", "dfn", "dialog", "dir", "div",
    "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font", "footer", "form", "frame", "frameset",
    "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "i", "iframe", "ilayer", "img",
    "input", "ins", "isindex", "kbd", "keygen", "label", "layer", "legend", "li", "link", "listing", "main", "map",
    "mark", "marquee", "math", "menu", "menuitem", "meta", "meter", "multicol", "nav", "nextid", "nobr", "noembed",
    "noframes", "nolayer", "nosave", "noscript", "object", "ol", "optgroup", "option", "output", "p", "param",
    "picture", "plaintext", "pre", "progress", "q", "rb", "rbc", "rp", "rt", "rtc", "ruby", "s", "samp", "script",
    "search", "section", "select", "server", "servlet", "slot", "small", "source", "spacer", "span", "strike",
    "strong", "style", "sub", "summary", "sup", "svg", "table", "tbody", "td", "template", "textarea", "tfoot",
    "th", "thead", "time", "title", "tr", "track", "tt", "u", "ul", "var", "video", "wbr", "xmp",
};

// Each name here is also in kElements, so a void element is always a known one; a name added here
// belongs in both tables.
inline constexpr std::string_view kVoidElements[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input", "isindex", "keygen",
    "link", "meta", "param", "source", "spacer", "track", "wbr",
};

// The table's size is deduced from the array, so entries can be added without touching a count. An
// entry out of byte order may be missed without any error: digits sort before letters ("h6" before
// "head"), and a prefix before the longer name ("col" before "colgroup").
template <size_t N>
bool Contains(const std::string_view (&table)[N], std::string_view name)
{
    return std::binary_search(std::begin(table), std::end(table), name);
}

// Elements that end an open paragraph when they start.
inline constexpr std::string_view kParagraphClosers[] = {
    "address", "article", "aside",  "blockquote", "center", "details", "dialog", "dir",    "div",    "dl",
    "fieldset", "figcaption", "figure", "footer", "form", "h1",      "h2",     "h3",     "h4",     "h5",
    "h6",      "header",  "hgroup", "hr",         "main",   "menu",    "nav",    "ol",     "p",      "pre",
    "search",  "section", "table",  "ul",
};

} // namespace

namespace EngineVocabulary {

bool IsKnownElement(std::string_view lowerName)
{
    return Contains(kElements, lowerName);
}

bool IsVoidElement(std::string_view lowerName)
{
    return Contains(kVoidElements, lowerName);
}

// A leading hyphen is enough for any name of three or more characters, so "--x" is known without a
// lookup. "-" and "--" alone are too short for that and go to the table like plain names.
bool IsKnownCssProperty(std::string_view lowerName)
{
    if (lowerName.size() > 2 && lowerName[0] == '-')
        return true;
    return CssData::FindProperty(lowerName) != nullptr;
}

// The list is walked from start to end, so unlike the tables above it needs no sorted order.
bool EndTagMayBeOmitted(std::string_view lowerName)
{
    for (std::string_view name : {"p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "thead", "tbody",
                                  "tfoot", "colgroup", "rb", "rt", "rp", "rtc", "html", "head", "body"}) {
        if (lowerName == name)
            return true;
    }
    return false;
}

// Cells and captions are left out because they can hold text themselves.
bool HoldsOnlyTableParts(std::string_view lowerName)
{
    for (std::string_view name : {"table", "thead", "tbody", "tfoot", "tr"}) {
        if (lowerName == name)
            return true;
    }
    return false;
}

// Judges one pair only and knows nothing of the other open elements. For a next tag "tr", an open
// "td" gives true, an open "tr" gives true and an open "tbody" gives false, so the new row ends
// the old cell and row but stays in the row group.
bool IsClosedByStartTag(std::string_view opened, std::string_view next)
{
    if (opened == "p")
        return Contains(kParagraphClosers, next);
    if (opened == "li")
        return next == "li";
    if (opened == "dt" || opened == "dd")
        return next == "dt" || next == "dd";
    // The relation is one-sided: a new group ends an open option, but an option does not end an
    // open group, since it belongs inside it.
    if (opened == "option")
        return next == "option" || next == "optgroup";
    if (opened == "optgroup")
        return next == "optgroup";
    if (opened == "tr")
        return next == "tr" || next == "tbody" || next == "tfoot" || next == "thead";
    if (opened == "td" || opened == "th")
        return next == "td" || next == "th" || next == "tr" || next == "tbody" || next == "tfoot";
    if (opened == "thead" || opened == "tbody")
        return next == "tbody" || next == "tfoot";
    if (opened == "rb" || opened == "rt" || opened == "rp" || opened == "rtc")
        return next == "rb" || next == "rt" || next == "rp" || next == "rtc";
    // Everything else stays open whatever follows, including "html", "head" and "body", although
    // EndTagMayBeOmitted accepts those.
    return false;
}

const char16_t* TypeName(int type)
{
    static constexpr std::array<const char16_t*, 4> kNames = {u"Error", u"Warning", u"Comment", u"Message"};
    // The range is checked before the subtraction, since type 0 would otherwise become a huge
    // index. Type 3 reads entry 2, "Comment".
    return type >= 1 && type <= 4 ? kNames[size_t(type - 1)] : nullptr;
}

// The ids have a gap: 6 to 10 give null, as does anything above 13. The names are literals, so
// callers never free them.
const char16_t* ToolName(int tool)
{
    switch (tool) {
    case 1: return u"Quick Lowercase Tags";
    case 2: return u"Quick Uppercase Tags";
    case 3: return u"Quick Remove Tags/Extract Text";
    case 4: return u"Template";
    case 5: return u"Convert Text File Format";
    case 11: return u"Quick Quote Attribute Values";
    case 12: return u"HTML Tidy (with dialog)";
    case 13: return u"HTML Tidy";
    default: return nullptr;
    }
}

} // namespace EngineVocabulary
