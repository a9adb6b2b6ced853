#pragma once
// The syntax of a URL in an attribute (href, src, action ...): characters a
// URL may not hold raw, percent escapes, the slashes after a scheme, and the
// host and port.

#include <string>
#include <string_view>

class UrlSyntax {
public:
    // Why the URL is wrong, for the end of a "Bad value" message; nothing
    // when it is right. White space around the URL is allowed.
    static std::string Check(std::string_view url);
    // The same for a URL that must be absolute: one that begins with its scheme.
    static std::string CheckAbsolute(std::string_view url);
    enum class Holds {
        Nothing,      // not a URL
        Url,          // a URL, which may be empty (a link to the page itself)
        NonEmptyUrl,  // a URL of something to load, which an empty one cannot be
    };
    // What the attribute holds on that element.
    static Holds WhatHolds(std::string_view element, std::string_view attribute);
};
