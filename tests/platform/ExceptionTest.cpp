/*
 * Checks that exceptions keep their class name, text and UTF-8 what() when they are handled
 * through the Exception base, and that a system message box can be recorded and answered in a
 * test. The recorder replaces the default handler only while it lives, so the second test nests it
 * in a block and calls the default handler after it.
 */
#include "platform/Exception.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <string>

TEST(Exception, ClassNamesAndMessagesSurviveCatchingByBase)
{
    // A reference keeps the derived type; a member held by value would slice it to Exception.
    struct Case { const Exception& e; const char16_t* name; };
    const Exception plain(u"plain");
    const EOutOfMemoryError memory(u"StrStoreW::StrStoreW(void)");
    const ERegistryException registry(u"Failed to set data for 'x'");
    const EConvertError convert(u"'x' is not a valid integer value");
    const Case cases[] = {{plain, u"Exception"}, {memory, u"EOutOfMemoryError"},
                          {registry, u"ERegistryException"}, {convert, u"EConvertError"}};
    for (const Case& c : cases) {
        try {
            throw c.e;
        } catch (const Exception&) {
        }
        EXPECT_EQ(std::u16string(c.e.ClassName()), c.name);
    }
    try {
        // Two of the three characters take two bytes each in UTF-8, so what() holds five.
        throw EOutOfMemoryError(u"\u00E9t\u00E9");
    } catch (const Exception& e) {
        EXPECT_EQ(std::u16string(e.ClassName()), u"EOutOfMemoryError");
        EXPECT_EQ(e.Message(), u"\u00E9t\u00E9");
        EXPECT_STREQ(e.what(), "\xC3\xA9t\xC3\xA9");
    }
}

TEST(SystemMessageBox, RecorderCapturesAndAnswersThenRestores)
{
    {
        MessageBoxRecorder recorder(platform::IDNO);
        EXPECT_EQ(platform::ShowSystemMessageBox(nullptr, u"text", u"Error", platform::MB_ICONERROR),
                  platform::IDNO);
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(recorder.boxes()[0].text, u"text");
        EXPECT_EQ(recorder.boxes()[0].caption, u"Error");
        EXPECT_EQ(recorder.boxes()[0].style, uint32_t(platform::MB_ICONERROR));
    }
    // The default handler writes to standard error and answers OK.
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowSystemMessageBox(nullptr, u"after", u"Caption", 0), platform::IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: after\n");
}
