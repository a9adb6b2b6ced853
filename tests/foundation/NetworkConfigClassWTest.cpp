/*
 * Checks that a network configuration record starts with the right defaults and copies its proxy
 * and agent fields onto an HTTP client. The tests fill the record, call applyToHttpClient on a
 * target that already holds other values, and compare the target field by field, so a field that
 * was not overwritten shows up as a stale value. Two kinds of target are covered,
 * HttpClientSettings and platform::HttpClient. The expected agent text is built from
 * kMakerHomePageAddress, so it follows that constant.
 */
#include "foundation/NetworkConfigClassW.h"
#include "support/StrStoreText.h"

#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

namespace {

const std::u16string kAgentWithVersion = u"Markvane Zaru 11.02 (" + std::u16string(kMakerHomePageAddress) + u")";

// Gives the agent and the proxy fields non-empty text, so a later isEmpty() check can pass only if
// applyToHttpClient really cleared the field.
HttpClientSettings FilledSettings()
{
    return {QStringLiteral("agent"), QStringLiteral("proxy"), QStringLiteral("8080"), QStringLiteral("user"),
            QStringLiteral("secret")};
}

} // namespace

TEST(GetDefaultUserAgent, VersionOnlyWithoutTheFlagThatDropsIt)
{
    struct Case { unsigned flags; std::u16string agent; };
    // kAgentWithoutVersion only alters the product agent. Without kProductAgent it selects
    // nothing, so the last row is as empty as the row for 0.
    const Case cases[] = {
        {kProductAgent, kAgentWithVersion},
        {kProductAgent | kAgentWithoutVersion, u"Markvane Zaru (" + std::u16string(kMakerHomePageAddress) + u")"},
        {0, u""},
        {kAgentWithoutVersion, u""},
    };
    for (const Case& c : cases) {
        // The store starts with text, so the two empty rows prove that old content is replaced.
        // The returned reference must be this same store, which lets callers chain on it.
        StrStoreW out(u"old");
        EXPECT_EQ(&GetDefaultUserAgent(out, c.flags), &out);
        EXPECT_EQ(Units(out), c.agent) << "flags " << c.flags;
    }
}

TEST(NetworkConfigClassW, NewRecordAppliesNoProxyAndTheProductAgent)
{
    const NetworkConfigClassW config;
    EXPECT_EQ(config.flags, 32766u);
    EXPECT_EQ(Units(config.proxyPort), u"80");
    EXPECT_EQ(Units(config.proxyHost), u"");
    EXPECT_EQ(Units(config.proxyUserName), u"");
    EXPECT_EQ(Units(config.proxyPassword), u"");

    HttpClientSettings client = FilledSettings();
    config.applyToHttpClient(client);
    EXPECT_EQ(client.agent.toStdU16String(), kAgentWithVersion);
    EXPECT_TRUE(client.proxy.isEmpty());
    // The record holds port "80" by default, yet the client's port is emptied: without kUseProxy
    // no proxy field is passed on, not even one with a value.
    EXPECT_TRUE(client.proxyPort.isEmpty());
    EXPECT_TRUE(client.proxyUsername.isEmpty());
    EXPECT_TRUE(client.proxyPassword.isEmpty());
}

TEST(NetworkConfigClassW, ProxyBitCopiesTheProxyFields)
{
    NetworkConfigClassW config;
    // The bit is added to the default flags, and proxyPort is left alone, so the client must
    // receive the default "80" below.
    config.flags |= NetworkConfigClassW::kUseProxy;
    config.proxyHost.setString(u"proxy.example");
    config.proxyUserName.setString(u"u");
    config.proxyPassword.setString(u"p");
    config.userAgent.setString(u"");

    HttpClientSettings client = FilledSettings();
    config.applyToHttpClient(client);
    EXPECT_EQ(client.proxy, QStringLiteral("proxy.example"));
    EXPECT_EQ(client.proxyPort, QStringLiteral("80"));
    EXPECT_EQ(client.proxyUsername, QStringLiteral("u"));
    EXPECT_EQ(client.proxyPassword, QStringLiteral("p"));
    EXPECT_TRUE(client.agent.isEmpty()); // the agent is applied even when empty
}

// The client gets the same fields: the proxy only with the proxy bit, and an
// agent left over from an earlier request never survives.
TEST(NetworkConfigClassW, AppliesItsFieldsToTheHttpClient)
{
    NetworkConfigClassW config;
    config.proxyHost.setString(u"proxy.example");
    config.proxyPort.setString(u"3128");
    config.proxyUserName.setString(u"u");
    config.proxyPassword.setString(u"p");
    config.userAgent.setString(u"");
    for (const bool useProxy : {true, false}) {
        // Plain assignment drops the other default bits, so the two passes differ in this bit
        // alone. With 0 the record still holds its proxy texts, but the client's old ones must be
        // blanked.
        config.flags = useProxy ? NetworkConfigClassW::kUseProxy : 0;
        platform::HttpClient client;
        client.agent = QStringLiteral("old agent");
        client.proxy = {QStringLiteral("old"), QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("y")};
        config.applyToHttpClient(client);
        EXPECT_TRUE(client.agent.isEmpty());
        const QStringList expected =
            useProxy ? QStringList{"proxy.example", "3128", "u", "p"} : QStringList{"", "", "", ""};
        EXPECT_EQ((QStringList{client.proxy.host, client.proxy.port, client.proxy.username, client.proxy.password}),
                  expected);
    }
}

TEST(NetworkConfigClassW, SetDefaultsKeepsHostAndCredentials)
{
    NetworkConfigClassW config;
    // The flags, port and agent are set to values unlike the defaults, so both a skipped and an
    // unwanted reset can be seen.
    config.flags = 1;
    config.proxyHost.setString(u"h");
    config.proxyPort.setString(u"3128");
    config.proxyUserName.setString(u"u");
    config.proxyPassword.setString(u"p");
    config.userAgent.setString(u"mine");

    // Without kResetToDefaults the call changes nothing, and it returns 0 just as the resetting
    // call does, so the return value does not tell which of the two happened.
    EXPECT_EQ(config.setDefaults(0), 0);
    EXPECT_EQ(config.flags, 1u);
    EXPECT_EQ(Units(config.proxyPort), u"3128");
    EXPECT_EQ(Units(config.userAgent), u"mine");

    EXPECT_EQ(config.setDefaults(NetworkConfigClassW::kResetToDefaults), 0);
    EXPECT_EQ(config.flags, 32766u);
    EXPECT_EQ(Units(config.proxyPort), u"80");
    EXPECT_EQ(Units(config.userAgent), kAgentWithVersion);
    EXPECT_EQ(Units(config.proxyHost), u"h");
    EXPECT_EQ(Units(config.proxyUserName), u"u");
    EXPECT_EQ(Units(config.proxyPassword), u"p");
}
