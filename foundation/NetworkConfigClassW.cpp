/*
 * Supplies default request settings and copies the current ones onto an HTTP client. The
 * constructor fills in the defaults through setDefaults. Both applyToHttpClient forms share one
 * proxy rule, kept in the form that takes the plain settings record; the other fills such a record
 * and hands its fields on.
 */
#include "foundation/NetworkConfigClassW.h"

#include "platform/HttpClient.h"

StrStoreW& GetDefaultUserAgent(StrStoreW& out, unsigned flags)
{
    out.setString(u"");
    if (!(flags & kProductAgent))
        return out;
    out.setString(u"Markvane Zaru ");
    if (!(flags & kAgentWithoutVersion))
        out.appendString(u"11.02 ");
    out.appendString(u"(");
    out.appendString(kMakerHomePageAddress);
    out.appendString(u")");
    return out;
}

NetworkConfigClassW::NetworkConfigClassW()
{
    setDefaults(kResetToDefaults);
}

NetworkConfigClassW::~NetworkConfigClassW() = default;

int NetworkConfigClassW::setDefaults(unsigned defaultFlags)
{
    if (defaultFlags & kResetToDefaults) {
        proxyPort.setString(u"80");
        // Replaces the whole flag word, so a proxy switched on before is off afterwards while its
        // host stays stored.
        flags = kDefaultFlags;
        GetDefaultUserAgent(userAgent, kProductAgent);
    }
    return 0;
}

void NetworkConfigClassW::applyToHttpClient(platform::HttpClient& client) const
{
    HttpClientSettings settings;
    applyToHttpClient(settings);
    client.agent = settings.agent;
    client.proxy = {settings.proxy, settings.proxyPort, settings.proxyUsername, settings.proxyPassword};
}

void NetworkConfigClassW::applyToHttpClient(HttpClientSettings& client) const
{
    client.agent = userAgent.toQString();
    if (flags & kUseProxy) {
        client.proxy = proxyHost.toQString();
        client.proxyPort = proxyPort.toQString();
        client.proxyUsername = proxyUserName.toQString();
        client.proxyPassword = proxyPassword.toQString();
    } else {
        // Clears what an earlier call may have left, as the same record can be filled again.
        client.proxy.clear();
        client.proxyPort.clear();
        client.proxyUsername.clear();
        client.proxyPassword.clear();
    }
}
