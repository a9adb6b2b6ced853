/*
 * Pins down how an error record chains, formats, merges, copies and renders its errors, and how a
 * source position marks unknown parts. Every case builds its own records, so no state passes from
 * one to the next. Texts go in through setError, setErrorFormat, merge or assignment and are read
 * back either as the bare message or, through a small helper, as the "code: text" string. The
 * order of calls matters within a record, because a later plain error is put in front of the
 * earlier ones while a formatted one replaces them.
 */
#include "foundation/ErrorStoreW.h"
#include "foundation/SpecificLocationW.h"
#include "foundation/StrStoreW.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string ErrorString(const ErrorStoreW& record)
{
    StrStoreW out;
    record.getErrorString(out);
    return out.getString();
}

TEST(SpecificLocationWTest, UnknownUntilSetAndColumnsBelowOneAreUnknown)
{
    SpecificLocationW location;
    EXPECT_EQ(location.offset, -1);
    EXPECT_EQ(location.line, -1);
    EXPECT_EQ(location.column, -1);

    // Columns count from 1, so 0 and -5 both become -1 and 1 is the lowest value kept.
    const struct {
        int32_t column;
        int32_t stored;
    } cases[] = {{0, -1}, {-5, -1}, {1, 1}, {80, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(location.setColumn(c.column).column, c.stored) << c.column;

    // location still holds column 80 from the loop, so a 3 afterwards proves that assign
    // overwrites it.
    SpecificLocationW other;
    other.offset = 10;
    other.line = 2;
    other.setColumn(3);
    location.assign(other);
    EXPECT_EQ(location.offset, 10);
    EXPECT_EQ(location.line, 2);
    EXPECT_EQ(location.column, 3);
}

TEST(ErrorStoreWTest, FreshRecordHasNoError)
{
    const ErrorStoreW record;
    EXPECT_FALSE(record.hasError());
    EXPECT_EQ(record.getCode(), 0);
    // The raw message is null here, while the rendered string puts a placeholder in its place.
    EXPECT_EQ(record.getMessage(), nullptr);
    EXPECT_EQ(ErrorString(record), u"0: (no error text)");
}

TEST(ErrorStoreWTest, NewerErrorsStandInFrontOfOlderOnes)
{
    ErrorStoreW record;
    EXPECT_TRUE(record.setError(7, u"a"));
    EXPECT_TRUE(record.setError(5, u"b"));
    EXPECT_EQ(record.getCode(), 5);
    // The newest text stands without its code, which getCode returns; the older one gets its code
    // as a prefix, "7: a".
    EXPECT_EQ(std::u16string(record.getMessageText()), u"b; 7: a");

    // An empty text still takes its place in the chain through the placeholder, so code 9 doesn't
    // appear to own the text of code 5.
    record.setError(9, u"");
    EXPECT_EQ(record.getCode(), 9);
    EXPECT_TRUE(record.hasError());
    EXPECT_EQ(std::u16string(record.getMessageText()), u"(no error text); 5: b; 7: a");
    EXPECT_EQ(ErrorString(record), u"9: (no error text); 5: b; 7: a");

    ErrorStoreW nullText;
    nullText.setError(2006040600, nullptr);
    EXPECT_EQ(ErrorString(nullText), u"2006040600: (no error text)");
}

TEST(ErrorStoreWTest, KeepFirstOptionIgnoresLaterErrors)
{
    ErrorStoreW record(ErrorStoreW::KeepFirstError);
    record.setError(7, u"a");
    // An ignored error still returns true, so the result doesn't tell whether anything was stored.
    EXPECT_TRUE(record.setError(5, u"b"));
    EXPECT_TRUE(record.setErrorFormat(6, u"%s", u"c", nullptr, 0, 0));
    EXPECT_EQ(record.getCode(), 7);
    EXPECT_EQ(std::u16string(record.getMessageText()), u"a");
}

TEST(ErrorStoreWTest, PercentSignsInPlainTextsAreStoredUnchanged)
{
    // setError takes no arguments for conversions, so a percent sign must never be read as one.
    for (const char16_t* text : {u"50%d done", u"ends in %", u"%s and %%", u"%n%n%n"}) {
        ErrorStoreW record;
        record.setError(1, text);
        EXPECT_EQ(std::u16string(record.getMessageText()), text);
    }
}

TEST(ErrorStoreWTest, FormatTakesEachArgumentByItsType)
{
    // With two such names the result is 5000 + 5 + 5000 + 5 + 10 = 10020 characters, which exposes
    // any shorter limit on the formatted text.
    const std::u16string longName(5000, u'n');
    struct Case {
        const char16_t* format;
        const char16_t* s1;
        const char16_t* s2;
        int32_t i1;
        int32_t i2;
        std::u16string expected;
    };
    // Strings and numbers are drawn from separate queues: in "%u %x %d" the values -1 and 255 give
    // 4294967295 and ff, and the third conversion finds none left and prints 0. A null or used-up
    // string prints nothing, and unknown conversions are copied as they stand.
    const Case cases[] = {
        // Two strings before the number: the order of the conversions picks the arguments.
        {u"missing '=' for attribute \"%s\" for tag \"%s\" near/on line %d", u"w", u"img", 12, 0,
         u"missing '=' for attribute \"w\" for tag \"img\" near/on line 12"},
        {u"%d then %s", u"x", nullptr, -4, 0, u"-4 then x"},
        {u"%u %x %d", nullptr, nullptr, -1, 255, u"4294967295 ff 0"},
        {u"100%% of %s%s.", nullptr, u"b", 0, 0, u"100% of b."},
        {u"%s|%s|%s", u"a", u"b", 0, 0, u"a|b|"},
        {u"odd %q and %", u"a", nullptr, 0, 0, u"odd %q and %"},
        {u"", u"a", u"b", 1, 2, u""},
        {nullptr, u"a", u"b", 1, 2, u""},
        {u"%s ... %s ... %d", longName.c_str(), longName.c_str(), 2147483647,
         0, longName + u" ... " + longName + u" ... 2147483647"},
    };
    for (const Case& c : cases) {
        ErrorStoreW record;
        // An error is already held, so a formatted text that was chained like a plain one would
        // show "earlier".
        record.setError(1, u"earlier");
        EXPECT_TRUE(record.setErrorFormat(2004120705, c.format, c.s1, c.s2, c.i1, c.i2));
        EXPECT_EQ(record.getCode(), 2004120705);
        EXPECT_TRUE(record.hasError());
        // The formatted text replaces what was held.
        EXPECT_EQ(std::u16string(record.getMessageText()), c.expected) << (c.format ? "" : "(null format)");
    }

    // Code 0 means no error even when a text comes with it.
    ErrorStoreW noCode;
    noCode.setErrorFormat(0, u"text", nullptr, nullptr, 0, 0);
    EXPECT_FALSE(noCode.hasError());
}

TEST(ErrorStoreWTest, ErrorStringRewritesTextThatDiffersOnlyInCase)
{
    ErrorStoreW record;
    record.setError(5, u"File missing");
    // The target already holds the same text in other letter case; skipping the write on a
    // caseless match would leave the capitals.
    StrStoreW out(u"5: FILE MISSING");
    EXPECT_EQ(&record.getErrorString(out), &out);
    EXPECT_EQ(std::u16string(out.getString()), u"5: File missing");
}

TEST(ErrorStoreWTest, MergeRecordsTheOtherError)
{
    ErrorStoreW record;
    // Merging a record without an error must not create an empty entry.
    record.merge(ErrorStoreW());
    EXPECT_FALSE(record.hasError());
    EXPECT_EQ(record.getMessage(), nullptr);

    // A record holding a code with an empty text merges as "(no error text)".
    ErrorStoreW codeOnly;
    // setErrorFormat is used because it keeps an empty text empty, which leaves the placeholder to
    // merge.
    codeOnly.setErrorFormat(3, u"", nullptr, nullptr, 0, 0);
    ErrorStoreW fresh;
    fresh.merge(codeOnly);
    EXPECT_EQ(fresh.getCode(), 3);
    EXPECT_EQ(std::u16string(fresh.getMessageText()), u"(no error text)");

    // A merge chains just as setError(4, u"x") on the older record would.
    ErrorStoreW older;
    older.setError(1, u"y");
    ErrorStoreW newer;
    newer.setError(4, u"x");
    older.merge(newer);
    EXPECT_EQ(older.getCode(), 4);
    EXPECT_EQ(std::u16string(older.getMessageText()), u"x; 1: y");
}

TEST(ErrorStoreWTest, AssignmentCopiesCodeOptionsAndTexts)
{
    ErrorStoreW source(ErrorStoreW::KeepFirstError);
    source.setError(2004120701, u"first");

    ErrorStoreW target;
    // The target's own error must vanish, not be chained behind the copied one.
    target.setError(9, u"old");
    target = source;
    EXPECT_EQ(target.getCode(), 2004120701);
    EXPECT_TRUE(target.hasError());
    EXPECT_EQ(target.getOptions(), ErrorStoreW::KeepFirstError);
    ASSERT_NE(target.getMessage(), nullptr);
    // Different pointers show that the target owns its text and doesn't share the source's buffer.
    EXPECT_NE(target.getMessage(), source.getMessage());
    EXPECT_EQ(std::u16string(target.getMessageText()), u"first");
    EXPECT_EQ(target.getSecondText(), nullptr);

    // Options are copied too, so assigning a fresh record also switches KeepFirstError off.
    target = ErrorStoreW();
    EXPECT_FALSE(target.hasError());
    EXPECT_EQ(target.getMessage(), nullptr);
    EXPECT_EQ(target.getOptions(), 0u);

    const ErrorStoreW copy(source);
    EXPECT_EQ(ErrorString(copy), u"2004120701: first");
}

} // namespace
