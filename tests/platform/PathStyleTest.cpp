/*
 * Checks that the path style starts as Posix and that each scope object sets a style when built
 * and puts back the enclosing one when destroyed.
 */
#include "platform/PathStyle.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PathStyle, ProductIsPosixAndScopesRestoreTheirStyle)
{
    EXPECT_EQ(CurrentPathStyle(), PathStyle::Posix);
    EXPECT_EQ(PathSeparator(), u'/');
    {
        ScopedPathStyle windows(PathStyle::Windows);
        EXPECT_EQ(PathSeparator(), u'\\');
        {
            ScopedPathStyle posix(PathStyle::Posix);
            EXPECT_EQ(PathSeparator(), u'/');
        }
        EXPECT_EQ(PathSeparator(), u'\\');
    }
    EXPECT_EQ(CurrentPathStyle(), PathStyle::Posix);
}
