// The worker judges hosts by libcurl's rules without loading libcurl; this
// puts a wide table of hosts through both and expects the same verdicts.

#include "engine/html/UrlHostSyntax.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Asks libcurl itself for the expected verdict. The host string may carry user details and a port,
// so the whole text between the scheme and the path is judged.
UrlHostSyntax::Verdict LibcurlVerdict(const std::string& host)
{
    // A fresh handle for each host keeps parts of an earlier URL out of this verdict, and the
    // deleter frees it on each return path.
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    const std::string probe = "http://" + host + "/";
    switch (curl_url_set(url.get(), CURLUPART_URL, probe.c_str(), 0)) {
    case CURLUE_OK:
        return UrlHostSyntax::Verdict::Good;
    case CURLUE_BAD_IPV6:
        return UrlHostSyntax::Verdict::BadIpv6;
    // Refusals other than the IPv6 one share a verdict, so a port out of range, as in "a:65536",
    // counts as BadName too.
    default:
        return UrlHostSyntax::Verdict::BadName;
    }
}

// Gives two upper-case hex digits, for Shown and for the percent escapes of HostTable. The
// parameter must be unsigned: a negative char would index before the digits. 0xC3 gives 12 and 3,
// thus "C3".
std::string HostHex(unsigned char c)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[c >> 4], kDigits[c & 15]};
}

// Printable, so that a failure shows which host it was.
std::string Shown(const std::string& host)
{
    std::string shown;
    // The conditional is evaluated before the append. Bytes from 0x7f up are escaped one at a
    // time, so a two-byte UTF-8 letter shows as "\xC3\xBC".
    for (const char c : host)
        shown += (unsigned char)c < 0x20 || (unsigned char)c >= 0x7f ? "\\x" + HostHex((unsigned char)c) : std::string(1, c);
    return shown;
}

// Joins hand-picked hosts with 14 generated ones for each of 252 byte values, 3528 in all. Some
// strings occur twice, which only repeats a comparison.
std::vector<std::string> HostTable()
{
    // The literal "b\xc3\xbc" is split before "cher" because a hex escape would swallow the
    // following "c".
    std::vector<std::string> hosts = {
        // names
        "example.com", "a", "localhost", "a-b_c.d", "-a", "a-", "a.", ".a", "a..b", ".", "..", "~a", "a.b.c.d.e.f",
        "xn--bcher-kva.example", "b\xc3\xbc" "cher.example", "\xe4\xbe\x8b.\xe6\xb5\x8b\xe8\xaf\x95", "\xff\xfe", "\xc3",
        "1.2.3.a", "a.1.2.3", "1e3", "0x", "0xg", "1.2.3.0x", "%", "a%", "a%4", "a%zz", "a%41", "a%2fb", "a%00", "a%1f",
        "a%20b", "a%7f", "a%25", "%41%42", "a%3a80", "a%40b", "a%5b", "a%e2%82%ac", std::string(300, 'a'),
        // IPv4 in every form the parser reads
        "0", "1", "127.0.0.1", "255.255.255.255", "256.255.255.255", "255.255.255.256", "4294967295", "4294967296",
        "99999999999999999999", "18446744073709551615", "18446744073709551616", "0xffffffff", "0x100000000",
        "0x7f.1", "0X7F.0.0.1", "0x.1", "0x1.0x2.0x3.0x4", "0xff.0xff.0xffff", "0177.1", "0177.0.0.01", "08", "09.1",
        "00000000000000000001", "1.2.3", "1.2.65535", "1.2.65536", "1.16777215", "1.16777216", "1.2.3.4.", "1.2.3.4.5",
        "1..2", "1.2..", ".1.2.3", "+1", "-1", "1.-2", "1.2.3.4 ", "0.0.0.0", "01.02.03.04", "1.2.3.08", "1.0x",
        // IPv6
        "[::]", "[::1]", "[]", "[:]", "[:::]", "[::1", "::1", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]",
        "[::ffff:1.2.3.4]", "[::ffff:1.2.3]", "[::1.2.3.4.5]", "[1::2::3]", "[G::1]", "[v1.fe]", "[0:0:0:0:0:0:0:0]",
        "[2001:DB8::1]", "[2001:db8:0:0:0:0:2:1]", "[::ffff:0x1.2.3.4]", "[1.2.3.4]", "[::1]]", "[[::1]]", "[::1]x",
        "[::1]%", "[::1][::2]", "x[::1]", "[::1%]", "[::1%eth0]", "[fe80::1%eth0]", "[fe80::1%25eth0]", "[fe80::1%25]",
        "[fe80::1%2]", "[fe80::1%252]", "[fe80::1%2525]", "[fe80::1%123456789012345]", "[fe80::1%1234567890123456]",
        "[fe80::1%25123456789012345]", "[fe80::1%251234567890123456]", "[fe80::1%eth0%1]", "[%eth0]", "[::%1]",
        "[fe80::1%eth0]x", "[fe80::1%eth0]:80", "[::1%41]", "[::1%\xc3\xa9]",
        // ports
        "a:0", "a:", "a:65535", "a:65536", "a:00080", "a:0000000000000000000080", "a:8o", "a:-1", "a:+1", "a:1:2",
        ":80", ":", "a::", "a:99999999999999999999", "1.2.3.4:80", "[::1]:80", "[::1]:", "[::1]:x", "[::1]:65536",
        "[::1]::80", "4294967295:1", "a:0x50",
        // user details, which end at the first "@"
        "u@a", "u:p@a", "@a", "a@", "u@@a", "u@a@b", "u@[::1]", "u@[::1", "u@1.2.3.4", "u@:80",
    };
    // Every byte but those that end a host, alone and in each kind of host.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = char(byte);
        // With one of these inside, libcurl would see a shorter host than Judge: "a/b" would be
        // probed as host "a". Their percent forms are skipped along with them; "a%2fb" stands in
        // the fixed list.
        if (c == '/' || c == '?' || c == '#')
            continue;
        const std::string one(1, c);
        for (const std::string& host :
             {one, "a" + one + "b", one + "a", "a" + one, "1.2.3" + one, "1.2.3.4" + one, "[::1" + one + "]",
              "[" + one + "::1]", "[::1]" + one, "[fe80::1%" + one + "]", "[fe80::1%eth" + one + "]", "a:8" + one,
              "u" + one + "@a", "a%" + HostHex((unsigned char)byte) + "b"})
            hosts.push_back(host);
    }
    return hosts;
}

} // namespace

TEST(UrlHostSyntaxTest, JudgesEveryHostAsLibcurlDoes)
{
    const std::vector<std::string> hosts = HostTable();
    size_t good = 0;
    for (const std::string& host : hosts) {
        const UrlHostSyntax::Verdict expected = LibcurlVerdict(host);
        // The casts let a failure print plain numbers, and EXPECT lets the loop go on to the
        // remaining hosts.
        EXPECT_EQ(int(UrlHostSyntax::Judge(host)), int(expected)) << Shown(host);
        // Counted from libcurl's verdict, so a mistake in Judge cannot shift the totals checked
        // below.
        good += expected == UrlHostSyntax::Verdict::Good;
    }
    // The table must hold both verdicts in numbers to prove anything.
    EXPECT_GT(good, 300U);
    EXPECT_GT(hosts.size() - good, 1000U);
}
