#pragma once
// What may stand between "//" and the path of a URL: a host name, an IPv4
// address in any of the forms an address parser takes, or an IPv6 address in
// brackets with its zone id, each with a port. The rules are those of
// libcurl's URL parser (7.88), which judged the hosts of pages before and
// whose verdicts pages keep; the worker does without the library itself,
// which would cost every run the loading of some thirty shared libraries.

#include <string_view>

class UrlHostSyntax {
public:
    enum class Verdict {
        Good,
        BadIpv6, // in brackets, but not an IPv6 address with an optional zone id
        BadName, // anything else that is wrong, the port included
    };
    // The verdict on `host` as the host of "http://<host>/": it may carry a
    // port and user details, but no "/", "?" or "#", which would end it.
    static Verdict Judge(std::string_view host);
};
