/*
 * Tests attribute values against short keyword arrays and character rules, stopping at a fault and
 * wording it for the user. The messages list keywords from the same arrays the tests use, so a
 * keyword added to an array is both accepted and shown. Array lookups are exact, so checks that
 * ignore case make a lower-case copy first, while custom element names keep their case because an
 * upper-case letter is itself a fault there. No state is kept between calls.
 */
#include "engine/html/KeywordSyntax.h"

#include "engine/shared/AsciiText.h"
#include "engine/html/HtmlNodeTools.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using AsciiText::IsAlpha;
using AsciiText::IsDigit;
using AsciiText::IsSpace;
using AsciiText::LowerCase;

// Compares exactly, so the word must already be in lower case where case does not matter.
template <size_t N>
bool KeywordIn(const std::array<std::string_view, N>& keywords, std::string_view word)
{
    return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

template <size_t N>
std::string KeywordList(const std::array<std::string_view, N>& keywords)
{
    std::string list;
    for (std::string_view keyword : keywords)
        list += (list.empty() ? "" : ", ") + std::string(keyword);
    return list;
}

// The size is written out, so it must change together with the list: too small does not compile,
// and too large leaves empty entries that would match an empty word and show up in messages.
constexpr std::array<std::string_view, 13> kSandboxFlags{
    "allow-downloads",      "allow-forms",        "allow-modals",
    "allow-orientation-lock", "allow-pointer-lock", "allow-popups",
    "allow-popups-to-escape-sandbox", "allow-presentation", "allow-same-origin",
    "allow-scripts",        "allow-top-navigation", "allow-top-navigation-by-user-activation",
    "allow-top-navigation-to-custom-protocols",
};

// The names a target may give for a browsing context the page does not name.
constexpr std::array<std::string_view, 4> kContextKeywords{"_blank", "_self", "_parent", "_top"};

constexpr std::array<std::string_view, 5> kPragmas{"content-type", "default-style", "refresh", "x-ua-compatible",
                                                   "content-security-policy"};

// A pragma whose content is fixed.
struct PragmaContent {
    std::string_view pragma;
    std::string_view content; // in lower case; ASCII case does not matter
    std::string_view written; // as a message shows it
};
constexpr std::array kPragmaContents{
    PragmaContent{"x-ua-compatible", "ie=edge", "IE=edge"},
};

// Hyphenated names that SVG and MathML had before custom elements.
constexpr std::array<std::string_view, 8> kReservedElementNames{
    "annotation-xml", "color-profile", "font-face",     "font-face-src",
    "font-face-uri",  "font-face-format", "font-face-name", "missing-glyph"};

// The characters of a token in a MIME type.
bool IsTokenChar(char c)
{
    return IsAlpha(c) || IsDigit(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Returns the index of the first character that is no token character, or the size of the text.
// Callers compare the result with the size to learn whether the whole rest is a token.
size_t TokenEnd(std::string_view text, size_t at)
{
    while (at < text.size() && IsTokenChar(text[at]))
        ++at;
    return at;
}

// One file type of accept: ".ext", "type/subtype" or "type/*".
std::string CheckFileType(std::string_view type)
{
    const std::string quoted = "\"" + std::string(type) + "\"";
    // Dots are token characters, so ".tar.gz" passes as one extension, while "." alone is refused
    // by its size.
    if (type.starts_with('.')) {
        if (type.size() == 1 || TokenEnd(type, 1) != type.size())
            return quoted + " is no file name extension: give letters or digits after \".\", such as .jpg.";
        return std::string();
    }
    const size_t slash = type.find('/');
    if (slash == std::string_view::npos)
        return quoted + " is no MIME type or file name extension; write it such as image/png or .png.";
    const std::string_view major = type.substr(0, slash);
    const std::string_view minor = type.substr(slash + 1);
    if (major.empty() || major.starts_with('*') || TokenEnd(major, 0) != major.size())
        return "the MIME type " + quoted + " needs a type before \"/\", such as image/*.";
    if (minor.empty() || (minor.starts_with('*') && minor.size() > 1) || TokenEnd(minor, 0) != minor.size())
        return "the MIME type " + quoted + " needs a subtype or \"*\" after \"/\" and no parameters.";
    return std::string();
}

} // namespace

std::string KeywordSyntax::CheckSandbox(std::string_view value)
{
    std::vector<std::string> seen;
    std::string why;
    // The visitor returns false as soon as a reason is set. Flags are compared in lower case, so
    // "allow-forms Allow-Forms" counts as given twice. An empty value has no tokens and is right:
    // a sandbox with no flags.
    HtmlNodeTools::ForEachToken(value, [&](std::string_view token) {
        std::string flag = LowerCase(token);
        if (!KeywordIn(kSandboxFlags, flag))
            why = "\"" + std::string(token) + "\" is not a sandbox flag; use " + KeywordList(kSandboxFlags) + ".";
        else if (std::find(seen.begin(), seen.end(), flag) != seen.end())
            why = "\"" + flag + "\" is given twice.";
        // The flag is moved away only after the tests above have read it; pushing it earlier would
        // make each flag look like its own duplicate.
        seen.push_back(std::move(flag));
        return why.empty();
    });
    const auto has = [&seen](std::string_view flag) { return std::find(seen.begin(), seen.end(), flag) != seen.end(); };
    // This pair can be judged only after the whole list is read, because the two flags may come in
    // either order.
    if (why.empty() && has("allow-top-navigation") && has("allow-top-navigation-by-user-activation"))
        why = "\"allow-top-navigation\" and \"allow-top-navigation-by-user-activation\" may not stand together: the "
              "first makes the second void.";
    return why;
}

// Names without a leading "_" pass in both modes. "_Blank" passes with `keywords` true, since case
// is ignored, and fails with it false; "_other" fails in both, with different advice.
std::string KeywordSyntax::CheckBrowsingContext(std::string_view value, bool keywords)
{
    if (value.empty())
        return "a browsing context name may not be empty.";
    if (!value.starts_with('_') || (keywords && KeywordIn(kContextKeywords, LowerCase(value))))
        return std::string();
    if (!keywords)
        return "names that begin with \"_\" are kept for the keywords of \"target\".";
    return "names that begin with \"_\" are kept for the keywords " + KeywordList(kContextKeywords) +
           "; give a name without \"_\".";
}

std::string KeywordSyntax::CheckHttpEquiv(std::string_view value)
{
    const std::string pragma = LowerCase(value);
    if (KeywordIn(kPragmas, pragma))
        return std::string();
    if (pragma == "content-language")
        return "declaring the page's language here is obsolete; give \"lang\" on \"<html>\" instead.";
    return "use one of " + KeywordList(kPragmas) + "; other headers have no effect in a page.";
}

std::string KeywordSyntax::CheckPragmaContent(std::string_view pragma, std::string_view content)
{
    const std::string lower = LowerCase(AsciiText::Trimmed(pragma));
    for (const PragmaContent& rule : kPragmaContents) {
        // Content is compared whole but for case: "IE=Edge" becomes "ie=edge" and passes, while
        // "IE=edge,chrome=1" does not.
        if (rule.pragma == lower && LowerCase(content) != rule.content)
            return "with http-equiv=\"" + std::string(pragma) + "\" the content must be \"" +
                   std::string(rule.written) + "\".";
    }
    return std::string();
}

// The order of the tests picks the message: "My-el" is told about its first letter, "my-El" about
// upper case, and "myel" about the hyphen. The empty test must stay first, since the next one
// reads value[0].
std::string KeywordSyntax::CheckCustomElementName(std::string_view value)
{
    if (value.empty())
        return "a custom element name may not be empty.";
    if (value[0] < 'a' || value[0] > 'z')
        return "a custom element name must begin with a lower-case ASCII letter.";
    if (const size_t bad = value.find_first_of(" \t\n\r\f/"); bad != std::string_view::npos)
        return "a custom element name may not hold " +
               (value[bad] == '/' ? std::string("\"/\"") : std::string("white space")) + ".";
    if (std::any_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return "a custom element name may not hold upper-case ASCII letters.";
    if (value.find('-') == std::string_view::npos)
        return "a custom element name must hold a hyphen, such as my-element.";
    // An exact comparison is enough here, as upper-case letters have been turned down above.
    if (KeywordIn(kReservedElementNames, value))
        return "\"" + std::string(value) + "\" is kept for SVG and MathML and may not name a custom element.";
    return std::string();
}

std::string KeywordSyntax::CheckAccept(std::string_view value)
{
    if (AsciiText::Trimmed(value).empty())
        return "name at least one MIME type or file name extension, such as image/* or .pdf.";
    // The loop runs while start <= size so that a trailing comma is seen. For ".jpg," the first
    // entry ends at 4 and start becomes 5, equal to the size, which yields an empty entry and its
    // message. Without that comma start ends at size + 1 and the loop stops.
    for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view type = AsciiText::Trimmed(value.substr(start, comma - start));
        if (type.empty())
            return "an empty entry stands between commas; remove the extra comma.";
        // Comes before CheckFileType so that ".jpg .png" gets advice about commas rather than a
        // complaint about a bad extension.
        if (std::any_of(type.begin(), type.end(), IsSpace))
            return "separate the file types with commas, not spaces.";
        if (std::string why = CheckFileType(type); !why.empty())
            return why;
        start = comma + 1;
    }
    return std::string();
}

std::string KeywordSyntax::CheckMapName(std::string_view value)
{
    if (value.empty())
        return "a map name may not be empty.";
    if (std::any_of(value.begin(), value.end(), IsSpace))
        return "a map name may not hold white space.";
    return std::string();
}

std::string KeywordSyntax::CheckHashName(std::string_view value)
{
    if (!value.starts_with('#'))
        return "a map is named by \"#\" and its name, such as #map.";
    if (value.size() == 1)
        return "give the map's name after \"#\".";
    return std::string();
}
