/*
 * Pins the character helpers to fixed answers: the classes of single UTF-16 units, their one-unit
 * case mappings, and the comparison and length of null-terminated strings. The tests share no
 * state and can run in any order.
 */
#include "platform/CharClass.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CharClass, ClassesFollowUnicodeNotTheCLocale)
{
    struct Case { char16_t c; bool space, letter, upper, lower; };
    // Upper and lower are not opposites: 0x4E2D is a letter with neither case, and 0xD800, half of
    // a surrogate pair, is in no class at all.
    const Case cases[] = {
        {u' ', true, false, false, false},   {u'\t', true, false, false, false},
        {0x00A0, true, false, false, false}, {0x3000, true, false, false, false},
        {u'a', false, true, false, true},    {u'Z', false, true, true, false},
        {0x00E9, false, true, false, true},  {0x0416, false, true, true, false},
        {0x4E2D, false, true, false, false}, {u'7', false, false, false, false},
        {0xD800, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(IsSpace(c.c), c.space);
        EXPECT_EQ(IsLetter(c.c), c.letter);
        EXPECT_EQ(IsUpper(c.c), c.upper);
        EXPECT_EQ(IsLower(c.c), c.lower);
    }
}

TEST(CharClass, CaseMappingIsPerUnitAndLeavesSurrogatesAlone)
{
    EXPECT_EQ(ToLower(u'A'), u'a');
    EXPECT_EQ(ToLower(0x00C9), 0x00E9);
    EXPECT_EQ(ToUpper(0x0436), 0x0416);
    EXPECT_EQ(ToUpper(0x00DF), 0x00DF); // no single-unit upper case
    EXPECT_EQ(ToLower(0xD83D), 0xD83D);
    EXPECT_EQ(ToUpper(0xDE00), 0xDE00);
}

TEST(CharClass, CompareNoCaseFoldsToLowerCase)
{
    EXPECT_EQ(CompareNoCase(u"Hello", u"hELLO"), 0);
    EXPECT_EQ(CompareNoCase(u"\u00C9T\u00C9", u"\u00E9t\u00E9"), 0);
    // Folding to lower case puts "_" before letters; folding to upper case would not.
    EXPECT_LT(CompareNoCase(u"_", u"A"), 0);
    // After folding, "ab" is the start of "abc", and the shorter text sorts first.
    EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
    EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
    EXPECT_EQ(CompareNoCase(nullptr, u""), 0);
    // The limit counts units: the first two agree, and only the third, x against y, tells the
    // texts apart.
    EXPECT_EQ(CompareNoCaseN(u"abX", u"ABy", 2), 0);
    EXPECT_NE(CompareNoCaseN(u"abX", u"ABy", 3), 0);
    EXPECT_EQ(TextLength(u"abc"), 3u);
    EXPECT_EQ(TextLength(nullptr), 0u);
}
