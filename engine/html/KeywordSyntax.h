#pragma once
// The attribute values made of keywords and names: the flags of a sandbox,
// browsing-context names and their "_" keywords, the pragmas of
// http-equiv, custom element names, the file types of accept and the names
// of image maps. Each check returns why a value is wrong, in a sentence for
// the end of a "Bad value" message, or nothing when the value is right.

#include <string>
#include <string_view>

class KeywordSyntax {
public:
    // The sandbox flags of an iframe: known, each once, not contradicting each other.
    static std::string CheckSandbox(std::string_view value);
    // A target: a name, or one of the keywords that begin with "_"; `keywords`
    // false for the name a frame gives itself, which may be no keyword.
    static std::string CheckBrowsingContext(std::string_view value, bool keywords);
    // The pragma of <meta http-equiv>.
    static std::string CheckHttpEquiv(std::string_view value);
    // The content a pragma needs, or nothing when any content will do.
    static std::string CheckPragmaContent(std::string_view pragma, std::string_view content);
    // A name for a custom element: "is", or the name of an element the vocabulary lacks.
    static std::string CheckCustomElementName(std::string_view value);
    // MIME types and file name extensions, separated by commas.
    static std::string CheckAccept(std::string_view value);
    // The name of a <map>, and a reference to one: "#" and the name.
    static std::string CheckMapName(std::string_view value);
    static std::string CheckHashName(std::string_view value);
};
