#pragma once
// The syntax of a URL in an attribute (href, src, action ...): characters a
// URL may not hold raw, percent escapes, the slashes after a scheme, and the
// host and port, which libcurl's URL parser judges.

#include <string>
#include <string_view>

class UrlSyntax {
public:
    // Why the URL is wrong, for the end of a "Bad value" message; nothing
    // when it is right. White space around the URL is allowed.
    static std::string Check(std::string_view url);
    // The same for a URL that must be absolute: one that begins with its scheme.
    static std::string CheckAbsolute(std::string_view url);
    // Whether the attribute holds a URL on that element.
    static bool HoldsUrl(std::string_view element, std::string_view attribute);
};
