#include "engine/html/UrlHostSyntax.h"

#include "engine/shared/AsciiText.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using AsciiText::IsDigit;
using HostVerdict = UrlHostSyntax::Verdict;

// The longest URL the parser takes, and what "http://" and "/" add to the host.
constexpr size_t kLongestUrl = 8000000;
constexpr size_t kProbeFrame = 8;
constexpr uint64_t kHighestPort = 0xffff;
constexpr size_t kLongestZoneId = 15;
// "[::]" is the shortest address in brackets.
constexpr size_t kShortestBracketed = 4;
constexpr std::string_view kIpv6Characters = "0123456789abcdefABCDEF:.";
// What a host name may not hold, after its escapes are decoded.
constexpr std::string_view kNameRefuses = " \r\n\t/:#?!@{}[]\\$'\"^`*<>=;,+&()";

// Control characters, DEL and the space, which no part of a URL may hold.
bool IsHostJunk(char c)
{
    return (unsigned char)c <= 0x20 || c == 0x7f;
}
bool HoldsHostJunk(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), IsHostJunk);
}

int HostHexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

HostVerdict JudgeBracketed(std::string_view host)
{
    if (host.size() < kShortestBracketed)
        return HostVerdict::BadIpv6;
    std::string_view address = host.substr(1, host.size() - 2);
    const size_t end = std::min(address.find_first_not_of(kIpv6Characters), address.size());
    if (end < address.size()) {
        if (address[end] != '%')
            return HostVerdict::BadIpv6;
        std::string_view zone = address.substr(end + 1);
        // "%25" is an escaped "%" before the zone id.
        if (zone.starts_with("25") && zone.size() > 2)
            zone.remove_prefix(2);
        if (zone.empty() || zone.size() > kLongestZoneId)
            return HostVerdict::BadIpv6;
        address = address.substr(0, end);
    }
    unsigned char bytes[16];
    return inet_pton(AF_INET6, std::string(address).c_str(), bytes) == 1 ? HostVerdict::Good : HostVerdict::BadIpv6;
}

HostVerdict JudgeName(std::string_view host)
{
    std::string decoded;
    decoded.reserve(host.size());
    for (size_t i = 0; i < host.size(); ++i) {
        char c = host[i];
        if (c == '%' && host.size() - i > 2 && HostHexValue(host[i + 1]) >= 0 && HostHexValue(host[i + 2]) >= 0) {
            c = char(HostHexValue(host[i + 1]) * 16 + HostHexValue(host[i + 2]));
            i += 2;
        }
        if ((unsigned char)c < 0x20)
            return HostVerdict::BadName;
        decoded += c;
    }
    // The parser reads a numeric IPv4 address in any form before this test,
    // but every such form passes it, so this alone decides.
    if (decoded.empty() || decoded.find_first_of(kNameRefuses) != std::string::npos)
        return HostVerdict::BadName;
    return HostVerdict::Good;
}

// Cuts the port off `host`; false when it is not a number up to 65535. A
// colon with nothing after it means the scheme's own port.
bool CutPort(std::string_view& host)
{
    size_t colon = host.find(':');
    if (host.starts_with('[')) {
        colon = host.find(']') + 1;
        if (colon == host.size())
            return true;
        if (host[colon] != ':')
            return false;
    }
    if (colon == std::string_view::npos)
        return true;
    const std::string_view port = host.substr(colon + 1);
    host = host.substr(0, colon);
    uint64_t value = 0;
    for (const char c : port) {
        if (!IsDigit(c))
            return false;
        value = std::min(value * 10 + uint64_t(c - '0'), kHighestPort + 1);
    }
    return value <= kHighestPort;
}

} // namespace

UrlHostSyntax::Verdict UrlHostSyntax::Judge(std::string_view host)
{
    if (host.empty() || host.size() + kProbeFrame > kLongestUrl)
        return HostVerdict::BadName;
    if (const size_t at = host.find('@'); at != std::string_view::npos) {
        if (HoldsHostJunk(host.substr(0, at)))
            return HostVerdict::BadName;
        host.remove_prefix(at + 1);
    }
    if (host.starts_with('[') && host.find(']') == std::string_view::npos)
        return HostVerdict::BadIpv6;
    if (!CutPort(host) || HoldsHostJunk(host))
        return HostVerdict::BadName;
    return host.starts_with('[') ? JudgeBracketed(host) : JudgeName(host);
}
