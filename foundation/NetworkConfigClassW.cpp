#include "foundation/NetworkConfigClassW.h"

StrStoreW& GetDefaultUserAgent(StrStoreW& out, unsigned flags)
{
    out.setString(u"");
    if (!(flags & 0x01))
        return out;
    out.setString(u"Markvane Zaru ");
    if (!(flags & 0x02))
        out.appendString(u"11.02 ");
    out.appendString(u"(");
    out.appendString(kMakerHomePageAddress);
    out.appendString(u")");
    return out;
}

NetworkConfigClassW::NetworkConfigClassW()
{
    setDefaults(0x02);
}

NetworkConfigClassW::~NetworkConfigClassW() = default;

int NetworkConfigClassW::setDefaults(unsigned defaultFlags)
{
    if (defaultFlags & 0x02) {
        proxyPort.setString(u"80");
        flags = kDefaultFlags;
        GetDefaultUserAgent(userAgent, 0x01);
    }
    return 0;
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
        client.proxy.clear();
        client.proxyPort.clear();
        client.proxyUsername.clear();
        client.proxyPassword.clear();
    }
}
