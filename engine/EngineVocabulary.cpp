/*
 * Answers questions about HTML and CSS names and turns numeric codes into display text, all from
 * constant tables built into the program. The name questions end in a binary search over a sorted
 * table or in a few direct comparisons, and they expect names already in lower case, since nothing
 * here folds case. An unknown name gives false and an unknown code gives null, so no call reports
 * an error. Nothing is changed after start-up, so the functions need no set-up and can be called
 * in any order and from several threads at once.
 */
#include "engine/EngineVocabulary.h"

#include <algorithm>
#include <array>

namespace {

// Both tables are sorted, for binary search.
inline constexpr std::string_view kCssProperties[] = {
    "align-content", "align-items", "align-self", "all", "animation", "animation-composition", "animation-delay",
    "animation-direction", "animation-duration", "animation-fill-mode", "animation-iteration-count",
    "animation-name", "animation-play-state", "animation-timing-function", "appearance", "aspect-ratio",
    "backdrop-filter", "backface-visibility", "background", "background-attachment", "background-blend-mode",
    "background-clip", "background-color", "background-image", "background-origin", "background-position",
    "background-position-x", "background-position-y", "background-repeat", "background-size", "block-size",
    "border", "border-block", "border-block-color", "border-block-end", "border-block-end-color",
    "border-block-end-style", "border-block-end-width", "border-block-start", "border-block-start-color",
    "border-block-start-style", "border-block-start-width", "border-block-style", "border-block-width",
    "border-bottom", "border-bottom-color", "border-bottom-left-radius", "border-bottom-right-radius",
    "border-bottom-style", "border-bottom-width", "border-collapse", "border-color", "border-end-end-radius",
    "border-end-start-radius", "border-image", "border-image-outset", "border-image-repeat", "border-image-slice",
    "border-image-source", "border-image-width", "border-inline", "border-inline-color", "border-inline-end",
    "border-inline-end-color", "border-inline-end-style", "border-inline-end-width", "border-inline-start",
    "border-inline-start-color", "border-inline-start-style", "border-inline-start-width", "border-inline-style",
    "border-inline-width", "border-left", "border-left-color", "border-left-style", "border-left-width",
    "border-radius", "border-right", "border-right-color", "border-right-style", "border-right-width",
    "border-spacing", "border-start-end-radius", "border-start-start-radius", "border-style", "border-top",
    "border-top-color", "border-top-left-radius", "border-top-right-radius", "border-top-style", "border-top-width",
    "border-width", "bottom", "box-decoration-break", "box-shadow", "box-sizing", "break-after", "break-before",
    "break-inside", "caption-side", "caret-color", "clear", "clip", "clip-path", "clip-rule", "color",
    "color-interpolation", "color-scheme", "column-count", "column-fill", "column-gap", "column-rule",
    "column-rule-color", "column-rule-style", "column-rule-width", "column-span", "column-width", "columns",
    "contain", "container", "container-name", "container-type", "content", "content-visibility",
    "counter-increment", "counter-reset", "counter-set", "cue", "cue-after", "cue-before", "cursor", "direction",
    "display", "dominant-baseline", "elevation", "empty-cells", "fill", "fill-opacity", "fill-rule", "filter",
    "flex", "flex-basis", "flex-direction", "flex-flow", "flex-grow", "flex-shrink", "flex-wrap", "float",
    "flood-color", "flood-opacity", "font", "font-family", "font-feature-settings", "font-kerning",
    "font-language-override", "font-optical-sizing", "font-palette", "font-size", "font-size-adjust",
    "font-stretch", "font-style", "font-synthesis", "font-variant", "font-variant-alternates", "font-variant-caps",
    "font-variant-east-asian", "font-variant-ligatures", "font-variant-numeric", "font-variant-position",
    "font-variation-settings", "font-weight", "forced-color-adjust", "gap", "grid", "grid-area",
    "grid-auto-columns", "grid-auto-flow", "grid-auto-rows", "grid-column", "grid-column-end", "grid-column-gap",
    "grid-column-start", "grid-gap", "grid-row", "grid-row-end", "grid-row-gap", "grid-row-start", "grid-template",
    "grid-template-areas", "grid-template-columns", "grid-template-rows", "hanging-punctuation", "height",
    "hyphenate-character", "hyphens", "image-orientation", "image-rendering", "ime-mode", "inline-size", "inset",
    "inset-block", "inset-block-end", "inset-block-start", "inset-inline", "inset-inline-end", "inset-inline-start",
    "isolation", "justify-content", "justify-items", "justify-self", "left", "letter-spacing", "lighting-color",
    "line-break", "line-height", "list-style", "list-style-image", "list-style-position", "list-style-type",
    "margin", "margin-block", "margin-block-end", "margin-block-start", "margin-bottom", "margin-inline",
    "margin-inline-end", "margin-inline-start", "margin-left", "margin-right", "margin-top", "marker", "marker-end",
    "marker-mid", "marker-offset", "marker-start", "marks", "mask", "mask-border", "mask-clip", "mask-composite",
    "mask-image", "mask-mode", "mask-origin", "mask-position", "mask-repeat", "mask-size", "mask-type",
    "math-depth", "math-style", "max-block-size", "max-height", "max-inline-size", "max-width", "min-block-size",
    "min-height", "min-inline-size", "min-width", "mix-blend-mode", "object-fit", "object-position", "offset",
    "offset-anchor", "offset-distance", "offset-path", "offset-position", "offset-rotate", "opacity", "order",
    "orphans", "outline", "outline-color", "outline-offset", "outline-style", "outline-width", "overflow",
    "overflow-anchor", "overflow-block", "overflow-clip-margin", "overflow-inline", "overflow-wrap", "overflow-x",
    "overflow-y", "overscroll-behavior", "overscroll-behavior-block", "overscroll-behavior-inline",
    "overscroll-behavior-x", "overscroll-behavior-y", "padding", "padding-block", "padding-block-end",
    "padding-block-start", "padding-bottom", "padding-inline", "padding-inline-end", "padding-inline-start",
    "padding-left", "padding-right", "padding-top", "page", "page-break-after", "page-break-before",
    "page-break-inside", "paint-order", "pause", "pause-after", "pause-before", "perspective", "perspective-origin",
    "pitch", "pitch-range", "place-content", "place-items", "place-self", "play-during", "pointer-events",
    "position", "print-color-adjust", "quotes", "resize", "richness", "right", "rotate", "row-gap", "ruby-align",
    "ruby-position", "scale", "scroll-behavior", "scroll-margin", "scroll-margin-block", "scroll-margin-block-end",
    "scroll-margin-block-start", "scroll-margin-bottom", "scroll-margin-inline", "scroll-margin-inline-end",
    "scroll-margin-inline-start", "scroll-margin-left", "scroll-margin-right", "scroll-margin-top",
    "scroll-padding", "scroll-padding-block", "scroll-padding-block-end", "scroll-padding-block-start",
    "scroll-padding-bottom", "scroll-padding-inline", "scroll-padding-inline-end", "scroll-padding-inline-start",
    "scroll-padding-left", "scroll-padding-right", "scroll-padding-top", "scroll-snap-align", "scroll-snap-stop",
    "scroll-snap-type", "scrollbar-color", "scrollbar-gutter", "scrollbar-width", "shape-image-threshold",
    "shape-margin", "shape-outside", "shape-rendering", "size", "speak", "speak-header", "speak-numeral",
    "speak-punctuation", "speech-rate", "src", "stop-color", "stop-opacity", "stress", "stroke", "stroke-dasharray",
    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-opacity", "stroke-width",
    "tab-size", "table-layout", "text-align", "text-align-last", "text-anchor", "text-combine-upright",
    "text-decoration", "text-decoration-color", "text-decoration-line", "text-decoration-skip-ink",
    "text-decoration-style", "text-decoration-thickness", "text-emphasis", "text-emphasis-color",
    "text-emphasis-position", "text-emphasis-style", "text-indent", "text-justify", "text-orientation",
    "text-overflow", "text-rendering", "text-shadow", "text-size-adjust", "text-transform", "text-underline-offset",
    "text-underline-position", "text-wrap", "top", "touch-action", "transform", "transform-box", "transform-origin",
    "transform-style", "transition", "transition-delay", "transition-duration", "transition-property",
    "transition-timing-function", "translate", "unicode-bidi", "unicode-range", "user-select", "vector-effect",
    "vertical-align", "visibility", "voice-family", "volume", "white-space", "widows", "width", "will-change",
    "word-break", "word-spacing", "word-wrap", "writing-mode", "z-index", "zoom",
};

// Obsolete names such as "blink" and "marquee" are listed too, so being found here means that a
// name is recognised, not that a page should use it. Of embedded vocabularies only the roots "svg"
// and "math" appear; a child such as "path" is not found, nor is a custom name with a hyphen. Keep
// byte order when adding a name: digits sort before letters, which is why "h1" to "h6" stand
// before "head".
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

// These elements take no content and no end tag. Each name is also in kElements, but the two
// tables are searched independently, so a new void element has to be entered in both, at its
// sorted place.
inline constexpr std::string_view kVoidElements[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input", "isindex", "keygen",
    "link", "meta", "param", "source", "spacer", "track", "wbr",
};

// Taking the table by reference to an array lets the compiler work out N, so std::end knows where
// the table stops; a plain pointer would lose that length. The search compares bytes and relies on
// the order of the table: an entry in the wrong place raises no error, it just makes some lookups
// fail. A hyphen sorts before any letter, so "column-width" must come before "columns", and
// "scroll-snap-type" before "scrollbar-color". An empty name is not found, because no table holds
// one.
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

// The name must be the bare tag name in lower case, without angle brackets: "div" is found, while
// "DIV" and "<div" are not.
bool IsKnownElement(std::string_view lowerName)
{
    return Contains(kElements, lowerName);
}

// False covers two cases, an element that can have content and a name that is not known at all. A
// caller that must tell them apart has to ask IsKnownElement as well.
bool IsVoidElement(std::string_view lowerName)
{
    return Contains(kVoidElements, lowerName);
}

bool IsKnownCssProperty(std::string_view lowerName)
{
    // A leading hyphen marks a vendor property such as "-webkit-mask" or a custom one such as
    // "--gap". Such names are open-ended, so they are accepted without a lookup, even when
    // misspelt. At least three characters are needed: "--x" passes, but a bare "-" or "--" goes on
    // to the table and fails there. The size is tested first, so an empty name is never indexed.
    if (lowerName.size() > 2 && lowerName[0] == '-')
        return true;
    return Contains(kCssProperties, lowerName);
}

// Tells whether the start tag `next` ends the element `opened` when its end tag was left out. It
// judges this one pair and knows nothing of other open elements, so a caller with several open has
// to ask about each. The first test that matches `opened` gives the final answer. For example,
// "li" followed by "li" is true, but "li" followed by "ul" is false, so a nested list stays inside
// its item.
bool IsClosedByStartTag(std::string_view opened, std::string_view next)
{
    // Paragraphs have the longest list and so use a table: "p" followed by "div" is true, while
    // "p" followed by "span" is false because inline content belongs in the paragraph.
    if (opened == "p")
        return Contains(kParagraphClosers, next);
    if (opened == "li")
        return next == "li";
    // Terms and descriptions end each other as well as themselves, since they are siblings in one
    // list.
    if (opened == "dt" || opened == "dd")
        return next == "dt" || next == "dd";
    // With an option open inside an optgroup, a new "option" ends only the option, while a new
    // "optgroup" ends both, the group through the next test.
    if (opened == "option")
        return next == "option" || next == "optgroup";
    if (opened == "optgroup")
        return next == "optgroup";
    if (opened == "tr")
        return next == "tr" || next == "tbody" || next == "tfoot" || next == "thead";
    // A new row ends the cell as well as the row. With a td open inside a tr, "tr" is true for the
    // td here and for the tr in the test above, so a caller working from the innermost element
    // outwards closes both.
    if (opened == "td" || opened == "th")
        return next == "td" || next == "th" || next == "tr" || next == "tbody" || next == "tfoot";
    if (opened == "thead" || opened == "tbody")
        return next == "tbody" || next == "tfoot";
    if (opened == "rb" || opened == "rt" || opened == "rp" || opened == "rtc")
        return next == "rb" || next == "rt" || next == "rp" || next == "rtc";
    // An element without a rule above, such as "div" or "span", is not ended by any start tag; an
    // empty name ends up here too.
    return false;
}

const char16_t* TypeName(int type)
{
    static constexpr std::array<const char16_t*, 4> kNames = {u"Error", u"Warning", u"Comment", u"Message"};
    // Types count from 1 and the array from 0, so type 2 reads index 1, "Warning". The range is
    // tested before the cast to size_t, because a negative number would turn into a huge index.
    // Types such as 0 or 5 give null.
    return type >= 1 && type <= 4 ? kNames[size_t(type - 1)] : nullptr;
}

// The codes have a gap: 6 to 10 give null, like any other number not listed, so the caller must
// test the result before using it as text. The names are string literals that last as long as the
// program and must not be freed.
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
