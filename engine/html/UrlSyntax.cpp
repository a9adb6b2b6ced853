/*
 * Judges the text of a URL without fetching or rewriting it, and gives back the first fault found
 * as the end of a sentence, or an empty string when there is none. Check cuts off the scheme,
 * which decides the way from there: script is accepted as it is, an address such as "mailto:x" has
 * just its characters read, and a "//" sends the part after it through the host and port rules.
 * What follows the host then goes through CheckRest, which knows path, query and fragment apart.
 * CheckAbsolute adds the demand for a scheme on top of Check. A separate table tells which
 * attributes hold a URL and whether it may be empty.
 */
#include "engine/html/UrlSyntax.h"

#include "engine/shared/AsciiText.h"
#include "engine/html/UrlHostSyntax.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using AsciiText::IsAlpha;
using AsciiText::IsDigit;
using AsciiText::IsSpace;
using AsciiText::LowerCase;

bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The schemes whose URLs have a host after "//".
constexpr std::array<std::string_view, 5> kHostSchemes{"http", "https", "ftp", "ws", "wss"};

// Both names are compared exactly, so rows are written in lower case and callers must pass lower
// case. A row naming an element has to stand before the "*" row of the same attribute: with the
// "*" row for href first, an empty href on a link would no longer count as Url.
struct UrlAttribute {
    std::string_view element; // "*" for any element
    std::string_view attribute;
    UrlSyntax::Holds holds;
};
// The first row that fits decides.
constexpr std::array kUrlAttributes{
    UrlAttribute{"a", "href", UrlSyntax::Holds::Url},
    UrlAttribute{"area", "href", UrlSyntax::Holds::Url},
    UrlAttribute{"base", "href", UrlSyntax::Holds::Url},
    UrlAttribute{"*", "href", UrlSyntax::Holds::NonEmptyUrl},
    UrlAttribute{"*", "src", UrlSyntax::Holds::NonEmptyUrl},
    UrlAttribute{"form", "action", UrlSyntax::Holds::NonEmptyUrl},
    UrlAttribute{"*", "cite", UrlSyntax::Holds::Url},
    UrlAttribute{"video", "poster", UrlSyntax::Holds::NonEmptyUrl},
    UrlAttribute{"object", "data", UrlSyntax::Holds::NonEmptyUrl},
    UrlAttribute{"*", "formaction", UrlSyntax::Holds::NonEmptyUrl},
};

// The characters no part of a URL may hold raw, besides white space.
constexpr std::string_view kRefused = "\"<>`{}|^[]\\";

std::string Escape(char c)
{
    // The cast matters where char is signed: a byte above 0x7F would otherwise give a negative
    // index. A "|" is 0x7C, so it becomes "%7C".
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("%") + kHex[(unsigned char)c >> 4] + kHex[(unsigned char)c & 15];
}

// Raw characters and broken escapes in the path, query or fragment; an
// opaque path (of mailto:, tel: ...) has no segments that "\\" could part.
std::string CheckRest(std::string_view rest, bool opaque)
{
    // This is the state of the scan as well as a word for the message: the branches test its first
    // letter, 'p', 'q' or 'f'. It moves only forward, from path to query to fragment.
    const char* part = "path";
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // Only the first "?" of the path starts the query. A later one reaches none of the
        // refusals and is allowed.
        if (c == '?' && part[0] == 'p') {
            part = "query";
        } else if (c == '#' && part[0] != 'f') {
            part = "fragment";
        } else if (c == '%' && !(i + 2 < rest.size() && IsHex(rest[i + 1]) && IsHex(rest[i + 2]))) {
            // Both digits must lie inside the text, so "%4" at the end fails while "%41" passes;
            // its digits are then read as ordinary characters.
            return "\"%\" must be followed by two hexadecimal digits; write a \"%\" itself as \"%25\".";
        } else if (c == '\\' && part[0] == 'p' && !opaque) {
            // In a query, a fragment or an opaque path the backslash falls through to the last
            // branch, which advises "%5C" instead.
            return "\"\\\" is not a path separator in a URL; write \"/\".";
        } else if (c == '\t' || c == '\n' || c == '\r') {
            return "a URL may not hold tabs or line breaks.";
        } else if (c == ' ' || c == '\f' || c == '#' || kRefused.find(c) != std::string_view::npos) {
            // Only a "#" after the fragment's own comes here.
            return std::string("the ") + part + " of a URL may not hold " +
                   (c == ' ' ? std::string("spaces; write each") : "\"" + std::string(1, c) + "\"; write it") +
                   " as \"" + Escape(c) + "\".";
        }
    }
    return std::string();
}

// A host whose last label is a number is an IPv4 address: up to four
// decimal parts, the last of which may fill the bytes the others leave.
std::string CheckNumericHost(std::string_view host)
{
    if (host.ends_with('.'))
        host.remove_suffix(1);
    const size_t dot = host.rfind('.');
    const std::string_view last = host.substr(dot == std::string_view::npos ? 0 : dot + 1);
    if (last.empty() || !(IsDigit(last[0]) || last.starts_with("0x") || last.starts_with("0X")))
        return std::string();
    // A label that only begins with a digit, such as "3com", makes the host a name. One that
    // begins with "0x" goes on as a number, and is refused below for not being plain decimal.
    if (!std::all_of(last.begin(), last.end(), IsDigit) && !last.starts_with("0x") && !last.starts_with("0X"))
        return std::string();
    std::vector<std::string_view> parts;
    // The last part ends at host.size(), which puts start one past it and ends the loop.
    for (size_t start = 0; start <= host.size();) {
        const size_t end = std::min(host.find('.', start), host.size());
        parts.push_back(host.substr(start, end - start));
        start = end + 1;
    }
    // This must come before the limits below, whose shift by 8 * (5 - parts) only makes sense for
    // one to four parts.
    if (parts.size() > 4)
        return "the IPv4 address " + std::string(host) + " has more than four parts.";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // A leading zero is refused because many address parsers read "010" as octal; a single "0"
        // is fine.
        if (part.empty() || !std::all_of(part.begin(), part.end(), IsDigit) || (part.size() > 1 && part[0] == '0'))
            return "the IPv4 address " + std::string(host) + " holds a part that is not a plain decimal number.";
        // Every part but the last is one byte. With four parts the last may reach 255, with two
        // 16777215, and with one 4294967295, so "127.1" passes.
        const uint64_t limit = i + 1 < parts.size() ? 255 : (uint64_t(1) << (8 * (5 - parts.size()))) - 1;
        // The length is tested first so that std::stoull gets at most ten digits and cannot
        // overflow.
        if (part.size() > 10 || std::stoull(std::string(part)) > limit)
            return "the IPv4 address " + std::string(host) + " has a part out of range.";
    }
    return std::string();
}

std::string CheckHostAndPort(std::string_view authority)
{
    // Refused before the port is looked for, since in "user:pw@host" the last colon would make
    // "pw@host" the port.
    if (authority.find('@') != std::string_view::npos)
        return "a URL may not hold a user name or password before \"@\".";
    if (authority.starts_with('[') && authority.find(']') == std::string_view::npos)
        return "the IPv6 address after \"[\" lacks its closing \"]\".";
    std::string_view host = authority;
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    // A colon before the closing bracket belongs to the IPv6 address: "[::1]" has no port,
    // "[::1]:80" has one.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const std::string_view port = authority.substr(colon + 1);
        const auto bad = std::find_if(port.begin(), port.end(), [](char c) { return !IsDigit(c); });
        if (bad != port.end())
            return "the port may hold only digits, not \"" + std::string(1, *bad) + "\".";
        // An empty port, as in "example.com:", is accepted. The limit of five digits keeps
        // std::stol within range.
        if (port.size() > 5 || (!port.empty() && std::stol(std::string(port)) > 65535))
            return "the port must be a number from 0 to 65535.";
        host = authority.substr(0, colon);
    }
    if (host.empty())
        return "the host is missing after \"//\".";
    // A single dot at the end is not an empty label here, so "example.com." passes.
    if (host.front() != '[' && (host.find("..") != std::string_view::npos || host.front() == '.'))
        return "the host " + std::string(host) + " has an empty label between dots.";
    if (host.front() != '[') {
        // Looked for ahead of the general verdict so that the message can name the character.
        // Bracketed hosts are left out, as their brackets and the "%" of a zone id would be
        // refused.
        if (const size_t bad = host.find_first_of(" \t#%/<>?@[\\]^|"); bad != std::string_view::npos)
            return "the host name " + std::string(host) + " may not hold \"" + std::string(1, host[bad]) + "\".";
        if (std::string why = CheckNumericHost(host); !why.empty())
            return why;
    }
    // The host arrives here without its port but with its brackets, by which Judge tells an
    // address from a name.
    switch (UrlHostSyntax::Judge(host)) {
    case UrlHostSyntax::Verdict::Good:
        return std::string();
    case UrlHostSyntax::Verdict::BadIpv6:
        return "the IPv6 address " + std::string(host) + " is not valid.";
    case UrlHostSyntax::Verdict::BadName:
        break;
    }
    return "the host name " + std::string(host) + " is not valid.";
}

} // namespace

UrlSyntax::Holds UrlSyntax::WhatHolds(std::string_view element, std::string_view attribute)
{
    // An attribute without a fitting row is taken to hold no URL.
    for (const UrlAttribute& rule : kUrlAttributes) {
        if (rule.attribute == attribute && (rule.element == "*" || rule.element == element))
            return rule.holds;
    }
    return Holds::Nothing;
}

std::string UrlSyntax::Check(std::string_view url)
{
    url = AsciiText::Trimmed(url);
    size_t schemeEnd = 0;
    // A scheme is a letter followed by letters, digits, "+", "-" or ".", up to a colon. In
    // "page.html" the scan meets no colon and in "a/b:c" the slash stops it, so schemeEnd returns
    // to 0, which means no scheme. "localhost:8080" does have one, "localhost".
    if (!url.empty() && IsAlpha(url[0])) {
        schemeEnd = 1;
        while (schemeEnd < url.size() && (IsAlpha(url[schemeEnd]) || IsDigit(url[schemeEnd]) ||
                                          std::string_view("+-.").find(url[schemeEnd]) != std::string_view::npos))
            ++schemeEnd;
        if (schemeEnd == url.size() || url[schemeEnd] != ':')
            schemeEnd = 0;
    }
    const std::string scheme = LowerCase(url.substr(0, schemeEnd));
    if (scheme == "javascript")
        return std::string(); // script, not an address
    std::string_view rest = url.substr(schemeEnd == 0 ? 0 : schemeEnd + 1);
    const bool hosted = std::find(kHostSchemes.begin(), kHostSchemes.end(), scheme) != kHostSchemes.end();
    if (hosted && !rest.starts_with("//"))
        return "\"" + scheme + ":\" must be followed by \"//\" and a host.";
    // Addresses such as "mailto:x" or "data:..." have neither host nor segments. A relative URL
    // has an empty scheme and must pass on to the code below.
    if (!scheme.empty() && !hosted && scheme != "file" && !rest.starts_with('/'))
        return CheckRest(rest, true);
    if (rest.starts_with("//") || rest.starts_with("\\\\") || rest.starts_with("/\\")) {
        rest.remove_prefix(2);
        // For "example.com:80/a?b" the end is 14: "example.com:80" is checked as host and port,
        // and "/a?b" remains.
        const size_t end = std::min(rest.find_first_of("/?#\\"), rest.size());
        if (end < rest.size() && rest[end] == '\\')
            return "\"\\\" is not a path separator in a URL; write \"/\".";
        if (scheme != "file") {
            if (end == 0)
                return "the host is missing after \"//\".";
            if (std::string why = CheckHostAndPort(rest.substr(0, end)); !why.empty())
                return why;
        }
        // What remains is empty or begins with "/", "?" or "#", so CheckRest can start in its path
        // state.
        rest.remove_prefix(end);
    }
    return CheckRest(rest, false);
}

std::string UrlSyntax::CheckAbsolute(std::string_view url)
{
    std::string why = Check(url);
    const size_t colon = url.find(':');
    // The test for a colon comes first and guards url[0], because an empty text has no colon. Only
    // scheme characters may precede the colon: "/a:b" and "a/b:c" are relative.
    const bool scheme = colon != std::string_view::npos && colon > 0 && IsAlpha(url[0]) &&
                        std::all_of(url.begin(), url.begin() + long(colon), [](char c) {
                            return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
                        });
    // A fault found by Check is kept, as it tells more than the missing scheme does.
    if (why.empty() && !scheme)
        why = "an absolute URL that begins with its scheme, such as https://example.com/, is required.";
    return why;
}
