#pragma once
// The proxy and User-Agent settings that every HTTP request of the program
// uses: one record per user of the HTTP client, filled from the validator
// engine's configuration and copied onto the client before a request.

#include "foundation/StrStoreW.h"

namespace platform {
class HttpClient;
}

#include <QString>

#include <cstdint>

// The maker's home page, named in the default User-Agent. A setting: the
// reserved example domain stands in until the real address is chosen.
inline constexpr char16_t kMakerHomePageAddress[] = u"https://www.nortavel.example/";

// What an HTTP client takes from a NetworkConfigClassW: the agent and the four
// proxy fields. Empty proxy fields mean "no proxy".
struct HttpClientSettings {
    QString agent;
    QString proxy;
    QString proxyPort;
    QString proxyUsername;
    QString proxyPassword;
};

// Flags of GetDefaultUserAgent.
inline constexpr unsigned kProductAgent = 0x01;          // "Markvane Zaru 11.02 (address)"
inline constexpr unsigned kAgentWithoutVersion = 0x02;   // with kProductAgent: the same without "11.02 "
// The product's own agent text (empty without kProductAgent); returns out.
StrStoreW& GetDefaultUserAgent(StrStoreW& out, unsigned flags);

class NetworkConfigClassW {
public:
    enum : uint32_t {
        kUseProxy = 0x1,
        kDefaultFlags = 32766, // every bit but kUseProxy: the proxy is off
    };

    // Flag of setDefaults; without it nothing changes.
    static constexpr unsigned kResetToDefaults = 0x02;

    NetworkConfigClassW();
    ~NetworkConfigClassW();

    // kResetToDefaults: port "80", flags kDefaultFlags and the product agent
    // with its version. Host, user name and password are not touched. Returns 0.
    int setDefaults(unsigned flags);

    // The agent always; host, port, user name and password only when kUseProxy
    // is set, else those four empty (no proxy).
    void applyToHttpClient(HttpClientSettings& client) const;
    // The same onto the client itself, before its request starts.
    void applyToHttpClient(platform::HttpClient& client) const;

    uint32_t flags = 0;      // bits other than kUseProxy are carried as the configuration gives them
    StrStoreW proxyHost;
    StrStoreW proxyPort;     // the port as text
    StrStoreW proxyUserName;
    StrStoreW proxyPassword;
    StrStoreW userAgent;
};
