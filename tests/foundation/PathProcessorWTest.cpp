#include "foundation/PathProcessorW.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const StrStoreW& s) { return std::u16string(s.getString(), s.getLength()); }

} // namespace

TEST(GetLastUrlSegment, QueryOrLastSlashDecides)
{
    struct Case { const char16_t* url; unsigned flags; const char16_t* segment; };
    const Case cases[] = {
        {u"s://h/dir/page.php?id=3", 0, u"page.php"},
        {u"s://h/dir/page.php?u=/a/b", 0, u"b"},            // the last "?" or "/" decides
        {u"s://h/dir/", 0, u"dir/"},
        {u"s://h/p.html#s", 0x02, u"p.html"},
        {u"s://h/p.html#s", 0, u"p.html#s"},
        {u"s://h/p.html#a#b", 0x02, u"p.html#a"},
        {u"s://h/p.php#top?x", 0x02, u"p.php"},
        {u"?q", 0, u""},
        {u"page.html", 0, u"page.html"},
        {u"/", 0, u"/"},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        StrStoreW out(u"old");
        GetLastUrlSegment(out, c.url, c.flags);
        EXPECT_EQ(Text(out), std::u16string(c.segment)) << testing::PrintToString(std::u16string(c.url));
    }
    StrStoreW out(u"old");
    GetLastUrlSegment(out, nullptr, 0);
    EXPECT_EQ(Text(out), u"");
}

TEST(GetLastUrlSegment, OutMayHoldTheUrl)
{
    StrStoreW url(u"s://h/dir/page.php?id=3");
    GetLastUrlSegment(url, url.getString(), 0);
    EXPECT_EQ(Text(url), u"page.php");
}

TEST(StripFragment, DropsFromTheLastHash)
{
    StrStoreW out;
    StripFragment(out, u"s://h/a.html#x#y");
    EXPECT_EQ(Text(out), u"s://h/a.html#x");
    StripFragment(out, u"s://h/a.html");
    EXPECT_EQ(Text(out), u"s://h/a.html");
    StripFragment(out, nullptr);
    EXPECT_EQ(Text(out), u"");

    StrStoreW same(u"a#b");
    StripFragment(same, same.getString());
    EXPECT_EQ(Text(same), u"a");
}
