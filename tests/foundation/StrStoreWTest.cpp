/*
 * Pins down the UTF-16 string class: its contents, and also its exact buffer capacities, return
 * codes and ownership rules. The tests are mostly tables of cases, each run on a fresh string,
 * compared through Units, which keeps embedded NULs, and checked for a sound terminator by
 * ExpectSound. Capacity counts the terminator, and appending, assigning and copying each size the
 * buffer by their own rule. The conversion tests pass one caller-owned buffer through a chain of
 * calls, so their steps depend on the order in which they run.
 */
#include "foundation/StrStoreW.h"
#include "support/StrStoreText.h"

#include "platform/CodePages.h"
#include "platform/Exception.h"
#include "support/MessageBoxRecorder.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// The terminator and the length agree, and the text fits the buffer.
void ExpectSound(const StrStoreW& s)
{
    ASSERT_NE(s.getString(), nullptr);
    EXPECT_EQ(s.getString()[s.getLength()], u'\0');
    // Capacity 0 is the moved-from state. Its length is 0 too, so the strict comparison would fail
    // there, although getString still gives a terminated empty text.
    if (s.getCapacity() != 0) {
        EXPECT_LT(s.getLength(), s.getCapacity());
    }
}

// Builds the text by one append to an empty string, so long results carry append slack: 4000 units
// give a capacity of 4000 + 1 + 64 = 4065.
StrStoreW OfLength(uint32_t length, char16_t c = u'x')
{
    StrStoreW s;
    s.appendString(std::u16string(length, c).c_str());
    return s;
}

} // namespace

// --- Construction ---------------------------------------------------------------

TEST(StrStoreWConstruction, CapacitiesOfEachConstructor)
{
    const char16_t* text40 = u"0123456789012345678901234567890123456789";
    // The range constructors take an inclusive end, so range + 4 points at the e and the range
    // spans five units, with a NUL in the middle.
    const char16_t range[] = u"ab\0de";
    struct Case {
        const char* name;
        StrStoreW s;
        std::u16string text;
        uint32_t capacity;
    };
    // Short texts get the minimum of 32 units unless the exact flag is given; the 40-unit text
    // needs 41. The exact range keeps room for its five units plus terminator, 6, although the
    // text stops at the NUL after ab. One int argument is written out as a number, while 0
    // followed by an unsigned value asks for an empty string of that capacity.
    Case cases[] = {
        {"default", StrStoreW(), u"", 32},
        {"wide short", StrStoreW(u"abc"), u"abc", 32},
        {"wide long", StrStoreW(text40), text40, 41},
        {"wide null", StrStoreW(static_cast<const char16_t*>(nullptr)), u"", 32},
        {"wide exact", StrStoreW(u"abc", StrStoreW::kExactCapacity), u"abc", 4},
        {"wide flag 0", StrStoreW(u"abc", 0u), u"abc", 32},
        {"range with NUL", StrStoreW(range, range + 4, 0u), u"ab", 32},
        {"range exact keeps range size", StrStoreW(range, range + 4, StrStoreW::kExactCapacity), u"ab", 6},
        {"range end before start", StrStoreW(range + 3, range + 1, 0u), u"", 32},
        {"range single", StrStoreW(range + 1, range + 1, StrStoreW::kExactCapacity), u"b", 2},
        {"capacity", StrStoreW(0, 100u), u"", 100},
        {"capacity 0 is 1", StrStoreW(0, 0u), u"", 1},
        {"int", StrStoreW(-2147483647 - 1), u"-2147483648", 32},
        {"int zero", StrStoreW(0), u"0", 32},
        {"narrow", StrStoreW("abc"), u"abc", 32},
        {"QString", StrStoreW(QString::fromUtf16(u"h\u00e9")), u"h\u00e9", 3},
        {"null pointer", StrStoreW(static_cast<const StrStoreW*>(nullptr)), u"", 32},
    };
    // The cases are visited by reference because copying one would change what is measured: a copy
    // of abc in a 32-unit buffer is less than half used and would come out tight.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Units(c.s), c.text);
        EXPECT_EQ(c.s.getCapacity(), c.capacity);
        ExpectSound(c.s);
    }
}

TEST(StrStoreWConstruction, CopiesAreTightOnlyWhenLessThanHalfUsed)
{
    const StrStoreW ten(u"0123456789");          // 10 of 32
    const StrStoreW sixteen(u"0123456789abcdef"); // 16 of 32: exactly half
    const StrStoreW twenty(u"0123456789abcdefghij");
    struct Case {
        const char* name;
        StrStoreW copy;
        uint32_t capacity;
    };
    // With 10 of 32 units used the copy is cut to 10 + 1 = 11, while 16 of 32 is exactly half and
    // keeps the capacity of 32. The exact flag overrides the rule, so 20 units give 21; flag 0
    // leaves it in force.
    Case cases[] = {
        {"10 of 32", StrStoreW(ten), 11},
        {"16 of 32", StrStoreW(sixteen), 32},
        {"20 of 32", StrStoreW(twenty), 32},
        {"pointer", StrStoreW(&twenty), 32},
        {"flag 1 exact", StrStoreW(twenty, StrStoreW::kExactCapacity), 21},
        {"flag 0", StrStoreW(ten, 0u), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.copy.getCapacity(), c.capacity);
        ExpectSound(c.copy);
    }
    EXPECT_EQ(Units(StrStoreW(twenty, StrStoreW::kExactCapacity)), u"0123456789abcdefghij");
}

TEST(StrStoreWConstruction, MovedFromStringIsAUsableEmptyString)
{
    StrStoreW source(u"abc");
    // The address is noted before the move so that the check below can tell a handed-over buffer
    // from a fresh copy with equal text.
    const char16_t* buffer = source.getString();
    StrStoreW target(std::move(source));
    EXPECT_EQ(target.getString(), buffer);
    EXPECT_EQ(Units(target), u"abc");

    // The source gives up its buffer altogether rather than receiving a new small one, so the
    // methods called below must cope with a capacity of 0.
    EXPECT_EQ(source.getCapacity(), 0u);
    ExpectSound(source);
    EXPECT_EQ(Units(source), u"");
    // Every kind of use still works on it.
    StrStoreW copy(source);
    EXPECT_EQ(copy.getCapacity(), 0u);
    // An exact copy allocates room for the terminator, unlike the plain copy above, which takes
    // over the capacity of 0.
    EXPECT_EQ(StrStoreW(source, StrStoreW::kExactCapacity).getCapacity(), 1u);
    source.trim();
    EXPECT_EQ(source.removeChars(3, StrStoreW::kRemoveFirst), 0);
    EXPECT_EQ(source.replace(u"a", u"b", true, false), 0);
    EXPECT_EQ(StrStoreW::equalsNoCase(source, copy), 1);
    source.appendString(u"xy");
    EXPECT_EQ(Units(source), u"xy");

    StrStoreW assigned(u"old");
    assigned = std::move(target);
    EXPECT_EQ(Units(assigned), u"abc");
    EXPECT_EQ(Units(target), u"");
    target.setString(u"again");
    EXPECT_EQ(Units(target), u"again");
    StrStoreW set(std::move(copy));
    // The length argument counts the terminator, so 3 gives two characters. They have to be
    // allocated first, since copy was left without a buffer by the move.
    copy.setStringLength(3, nullptr);
    EXPECT_EQ(copy.getLength(), 2u);
    ExpectSound(copy);
}

// --- Appending ------------------------------------------------------------------

TEST(StrStoreWAppend, GrowthSlackFollowsTheLengthBeforeTheAppend)
{
    // The slack depends on the length before the append, not on the resulting length.
    struct Case {
        uint32_t before;   // current length
        uint32_t appended; // overflowing append
        uint32_t slack;
    };
    // Slack steps up just past 100, 1000, 10000 and 100000 units, and each limit itself still
    // belongs to the lower step. For 150 units plus 40 the new capacity is 150 + 40 + 1 + 200 =
    // 391.
    const Case cases[] = {
        {0, 40, 64},         {100, 40, 64},         {101, 40, 200},       {150, 40, 200},
        {1000, 40, 200},     {1001, 40, 1000},      {10000, 40, 1000},    {10001, 40, 10000},
        {100000, 40, 10000}, {100001, 40, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        StrStoreW s(0, c.before + 1); // full: the next append must grow
        // Fills the string to before characters plus terminator, which uses up the capacity, so
        // even the smallest append could not fit and the growth path is certain to run.
        s.setStringLength(c.before + 1, u"a");
        ASSERT_EQ(s.getCapacity(), c.before + 1);
        s.appendString(std::u16string(c.appended, u'b').c_str());
        EXPECT_EQ(s.getCapacity(), c.before + c.appended + 1 + c.slack);
        EXPECT_EQ(s.getLength(), c.before + c.appended);
        ExpectSound(s);
    }
}

TEST(StrStoreWAppend, NoReallocationWhileItFits)
{
    StrStoreW s;
    const char16_t* buffer = s.getString();
    s.appendString(u"0123456789");
    s.appendString(u"0123456789abcdefghij", 20); // 30 + terminator: 31 of 32
    EXPECT_EQ(s.getString(), buffer);
    EXPECT_EQ(s.getCapacity(), 32u);
    s.appendString(u"A");
    EXPECT_EQ(s.getCapacity(), 32u); // 31 + 1 = 32 still fits
    // The 31 characters and their terminator now fill the 32 units, so one more forces growth. The
    // slack is 64 because the length before the append was 31.
    s.appendString(u"B");
    EXPECT_EQ(s.getCapacity(), 31u + 1u + 1u + 64u);
    ExpectSound(s);
}

TEST(StrStoreWAppend, CountsNulsAndNullTexts)
{
    const char16_t withNuls[] = u"ab\0\0";
    const char16_t inner[] = u"a\0b";
    struct Case {
        const char* name;
        const char16_t* text;
        int n;
        bool drop;
        std::u16string expected;
    };
    // A text that is null or begins with a NUL adds nothing, whatever n says. A negative n
    // measures up to the terminator, while a positive n copies that many units, NULs included. The
    // drop option strips NULs from the end only, so the one between a and b stays.
    const Case cases[] = {
        {"null", nullptr, 3, false, u"x"},
        {"first unit NUL", u"\0abc", 4, false, u"x"},
        {"n 0", u"abc", 0, false, u"x"},
        {"n -1 measures", u"abc", -1, false, u"xabc"},
        {"n cuts", u"abc", 2, false, u"xab"},
        {"trailing NULs kept", withNuls, 4, false, std::u16string(u"xab\0\0", 5)},
        {"trailing NULs dropped", withNuls, 4, true, u"xab"},
        {"inner NUL kept with drop", inner, 3, true, std::u16string(u"xa\0b", 4)},
        {"only NULs after drop", u"a", 1, true, u"xa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrStoreW s(u"x");
        s.appendString(c.text, c.n, c.drop);
        EXPECT_EQ(Units(s), c.expected);
        ExpectSound(s);
    }
}

// The source may lie inside the destination. Growth replaces the buffer that the pointer refers
// to, and even when the text fits, the first written unit lands on the terminator that marks the
// end of the source, so the length has to be fixed before writing.
TEST(StrStoreWAppend, AppendsItselfOrAPartOfItself)
{
    struct Case {
        const char* name;
        uint32_t length; // of the initial text
        int offset;
        int n;
    };
    // The 5-unit text doubles to 10 and stays within 32 units; the 20-unit text would need 41 and
    // has to move to a new buffer.
    const Case cases[] = {
        {"whole, fits", 5, 0, -1},
        {"whole, grows", 20, 0, -1},
        {"tail part", 10, 6, -1},
        {"middle part", 10, 2, 3},
        {"large, grows", 3000, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string initial;
        for (uint32_t i = 0; i < c.length; ++i)
            initial += char16_t(u'a' + i % 26);
        StrStoreW s(initial.c_str());
        s.appendString(s.getString() + c.offset, c.n);
        // A negative n means from the offset to the end of the initial text, so the expected part
        // is worked out from the untouched copy.
        const std::u16string part = c.n < 0 ? initial.substr(c.offset) : initial.substr(c.offset, c.n);
        EXPECT_EQ(Units(s), initial + part);
        ExpectSound(s);
    }
    StrStoreW s(u"ab");
    s.appendString(s); // the StrStoreW overload
    s.appendString(s);
    EXPECT_EQ(Units(s), u"abababab");
}

TEST(StrStoreWAppend, AnsiTextAndExceptionText)
{
    StrStoreW s(u"x");
    // As with wide text, -1 measures the source, and a null pointer or a count of 0 adds nothing.
    s.appendStringA("abc", -1);
    s.appendStringA("de\0\0", 4); // NULs at the end are dropped
    s.appendStringA(nullptr, 3);
    s.appendStringA("zzz", 0);
    EXPECT_EQ(Units(s), u"xabcde");

    StrStoreW text(u"*** An exception occurred (1). ");
    // The method returns the string itself, which allows chaining. It adds the class name, a colon
    // and the message behind the text already there.
    StrStoreW& result = text.appendExceptionText(EOutOfMemoryError(u"StrStoreW::appendString()"));
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(Units(text), u"*** An exception occurred (1). EOutOfMemoryError: StrStoreW::appendString()");

    // Wrapping does not keep the exception's class: the result is a plain Exception, and the
    // original class name survives only inside its message, next to the given identifier.
    const Exception wrapped = WrappedException(u"20110411124", EOutOfMemoryError(u"where"));
    EXPECT_EQ(std::u16string(wrapped.ClassName()), u"Exception");
    EXPECT_EQ(wrapped.Message(), u"*** An exception occurred (20110411124). EOutOfMemoryError: where. ***");
}

// --- Assigning ------------------------------------------------------------------

TEST(StrStoreWAssign, ShrinkRulesOfAssignment)
{
    struct Case {
        const char* name;
        uint32_t capacity;
        uint32_t assigned;
        uint32_t expected;
    };
    // A buffer above 1024 units drops to 1024 when the new text with its terminator needs fewer
    // than 128. So 126 + 1 = 127 shrinks and 127 + 1 = 128 keeps the 5000. Growth on assignment
    // adds no slack, unlike appending: 40 units give 41.
    const Case cases[] = {
        {"short text into large buffer shrinks", 5000, 20, 1024},
        {"126 still shrinks", 5000, 126, 1024},
        {"127 keeps", 5000, 127, 5000},
        {"200 keeps", 5000, 200, 5000},
        {"1024 is not above the limit", 1024, 20, 1024},
        {"1025 shrinks", 1025, 0, 1024},
        {"growth is exact", 32, 40, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text(c.assigned, u'q');
        StrStoreW viaSet(0, c.capacity);
        viaSet.setString(text.c_str());
        StrStoreW viaLength(0, c.capacity);
        viaLength.setStringAndStringLength(text.c_str(), int(text.size()));
        // Both assignment methods must follow the same capacity rule, so one set of expectations
        // serves the two strings.
        for (const StrStoreW* s : {&viaSet, &viaLength}) {
            EXPECT_EQ(s->getCapacity(), c.expected);
            EXPECT_EQ(Units(*s), text);
            ExpectSound(*s);
        }
    }
}

TEST(StrStoreWAssign, OwnTextAndNull)
{
    StrStoreW s(u"hello world");
    const char16_t* buffer = s.getString();
    // Assigning the whole of its own text, measured or with the length given, must neither change
    // it nor move it to another buffer.
    s.setString(s.getString());
    s.setStringAndStringLength(s.getString(), -1);
    s.setStringAndStringLength(s.getString(), 11);
    EXPECT_EQ(Units(s), u"hello world");
    EXPECT_EQ(s.getString(), buffer);

    // Source and destination overlap here: the tail of the text has to end up at the front of the
    // string that owns it.
    s.setString(s.getString() + 6);
    EXPECT_EQ(Units(s), u"world");
    s.setStringAndStringLength(s.getString() + 1, 4);
    EXPECT_EQ(Units(s), u"orld");

    // Self-assignment must leave the text as it is; the assignment from another string afterwards
    // shows that the object still works normally.
    s = s;
    EXPECT_EQ(Units(s), u"orld");
    StrStoreW other(u"xyz");
    s = other;
    EXPECT_EQ(Units(s), u"xyz");

    s.setString(nullptr);
    EXPECT_EQ(Units(s), u"");
    s.setString(u"a");
    // With a null pointer the given length of 5 is ignored and the string becomes empty. The cast
    // picks the wide overload, as the narrow one would accept null as well.
    s.setStringAndStringLength(static_cast<const char16_t*>(nullptr), 5);
    EXPECT_EQ(Units(s), u"");
    ExpectSound(s);

    // A part of a large buffer's own text is copied out before the shrink.
    StrStoreW big = OfLength(4000);
    // The capacity is 4065 and the ten units from 3990 on need only 11, so this assignment shrinks
    // the very buffer that its source points into.
    big.getString()[3990] = u'!';
    big.setString(big.getString() + 3990);
    EXPECT_EQ(Units(big), u"!xxxxxxxxx");
    EXPECT_EQ(big.getCapacity(), 1024u);
}

TEST(StrStoreWAssign, NarrowTextIsCutAtItsFirstNul)
{
    struct Case {
        const char* text;
        int n;
        std::u16string expected;
    };
    // The count is an upper limit: reading stops at the first NUL even when n goes further, so ab
    // with n 5 stays ab. Null text, empty text and a count of 0 each replace the old text with an
    // empty one.
    const Case cases[] = {
        {"plain", -1, u"plain"}, {"cut here", 3, u"cut"}, {"ab\0cd", 5, u"ab"},
        {nullptr, 4, u""},       {"", -1, u""},           {"abc", 0, u""},
    };
    for (const Case& c : cases) {
        StrStoreW s(u"old");
        s.setStringAndStringLength(c.text, c.n);
        EXPECT_EQ(Units(s), c.expected);
        ExpectSound(s);
    }
}

TEST(StrStoreWAssign, SetStringLength)
{
    StrStoreW s(u"abcdef");
    // The argument counts the terminator, so 4 keeps three characters. Shortening leaves the
    // capacity alone.
    s.setStringLength(4, nullptr);
    EXPECT_EQ(Units(s), u"abc");
    EXPECT_EQ(s.getCapacity(), 32u);

    s.setStringLength(6, nullptr); // new characters are zero
    EXPECT_EQ(Units(s), std::u16string(u"abc\0\0", 5));

    // With a fill text the whole string is overwritten, not just the added part: abc and the zeros
    // after it turn into dashes. The buffer grows to exactly the 40 units asked for.
    s.setStringLength(40, u"-");
    EXPECT_EQ(Units(s), std::u16string(39, u'-'));
    EXPECT_EQ(s.getCapacity(), 40u);

    // A length of 0 leaves no room even for a terminator, and the call keeps the 39 characters
    // rather than emptying the string.
    s.setStringLength(0, u"z");
    EXPECT_EQ(s.getLength(), 39u);
    ExpectSound(s);
}

TEST(StrStoreWAssign, AdoptBuffer)
{
    StrStoreW s(u"old");
    // Ownership of this buffer passes to the string, so the test does not free it. The four units
    // include the terminator, whereas adoptBuffer is told the length without it.
    auto* buffer = static_cast<char16_t*>(std::malloc(4 * sizeof(char16_t)));
    std::memcpy(buffer, u"new", 4 * sizeof(char16_t));
    EXPECT_EQ(s.adoptBuffer(buffer, 3), 0);
    EXPECT_EQ(s.getString(), buffer);
    EXPECT_EQ(s.getCapacity(), 4u);
    EXPECT_EQ(Units(s), u"new");

    // A null buffer is reported with 1 instead of 0. The string becomes empty whatever length is
    // given.
    EXPECT_EQ(s.adoptBuffer(nullptr, 7), 1);
    EXPECT_EQ(Units(s), u"");
    ExpectSound(s);
}

TEST(StrStoreWAssign, InclusiveRanges)
{
    const char16_t text[] = u"0123456789";
    StrStoreW s(u"old");
    // The end pointer names the last character taken, so 2 to 4 yields three characters and equal
    // pointers yield one. An end before the start means an empty text.
    s.setRange(text + 2, text + 4);
    EXPECT_EQ(Units(s), u"234");
    s.setRange(text + 4, text + 2);
    EXPECT_EQ(Units(s), u"");
    s.setRange(text + 9, text + 9);
    EXPECT_EQ(Units(s), u"9");

    StrStoreW own(u"abcdefgh");
    // The range lies in the string's own buffer. Its pointers are fetched anew for the next call,
    // when the text is only fgh.
    own.setRange(own.getString() + 5, own.getString() + 7);
    EXPECT_EQ(Units(own), u"fgh");
    own.setRange(own.getString(), own.getString() + 1);
    EXPECT_EQ(Units(own), u"fg");

    StrStoreW narrow;
    const char* bytes = "abcdef";
    narrow.setRangeA(bytes + 1, bytes + 3);
    EXPECT_EQ(Units(narrow), u"bcd");
    // A null end stands for the rest of the text up to its terminator.
    narrow.setRangeA(bytes + 3, nullptr);
    EXPECT_EQ(Units(narrow), u"def");
    narrow.setRangeA(bytes + 3, bytes + 2);
    EXPECT_EQ(Units(narrow), u"");

    // Ranges shrink a large buffer like assignment.
    StrStoreW big(0, 5000u);
    big.setRange(text, text + 9);
    EXPECT_EQ(big.getCapacity(), 1024u);
    StrStoreW bigEmpty(0, 5000u);
    // Even an empty range applies the shrink rule, so the large buffer is given up along with the
    // text.
    bigEmpty.setRangeA(bytes + 3, bytes + 2);
    EXPECT_EQ(bigEmpty.getCapacity(), 1024u);
}

TEST(StrStoreWAssign, Substrings)
{
    const StrStoreW source(u"0123456789");
    struct Case {
        int first;
        int last;
        std::u16string expected;
    };
    // The last index is inclusive, -1 means up to the end, and an index past the end is cut back,
    // so 8 to 50 gives 89. A last index before the first, or a first index past the end, gives an
    // empty text.
    const Case cases[] = {
        {2, 4, u"234"}, {0, 0, u"0"}, {7, -1, u"789"}, {0, -1, u"0123456789"},
        {8, 50, u"89"}, {5, 4, u""},  {12, -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        StrStoreW s(u"old");
        s.setSubstring(source, c.first, c.last);
        EXPECT_EQ(Units(s), c.expected);
        StrStoreW self(u"0123456789");
        // Source and destination are the same object here, and the result must equal that of a
        // separate source.
        self.setSubstring(self, c.first, c.last);
        EXPECT_EQ(Units(self), c.expected);
    }
}

TEST(StrStoreWAssign, UnAllocate)
{
    struct Case {
        uint32_t capacity;
        uint32_t needed;
        uint32_t expectedCapacity;
        bool emptied;
    };
    // The needed size counts the terminator: below 128, a buffer above 1024 units is swapped for
    // one of 1024 and the text is lost. Call it only when the contents are about to be replaced.
    // Otherwise both buffer and text stay.
    const Case cases[] = {{5000, 127, 1024, true}, {5000, 128, 5000, false}, {1024, 1, 1024, false}};
    for (const Case& c : cases) {
        StrStoreW s(0, c.capacity);
        s.appendString(u"keep"); // an assignment would already shrink
        s.unAllocate(c.needed);
        EXPECT_EQ(s.getCapacity(), c.expectedCapacity);
        EXPECT_EQ(Units(s), c.emptied ? u"" : u"keep");
        ExpectSound(s);
    }
}

// --- Code pages -------------------------------------------------------------------

TEST(StrStoreWCodePage, DecodesKnownPagesWithoutABox)
{
    struct Case {
        const char* name;
        std::string bytes;
        int32_t codePage;
        std::u16string expected;
    };
    // The expected result counts UTF-16 units, not bytes or characters: the UTF-8 case has six
    // bytes for two characters, yet gives 3 because the second needs a surrogate pair. The
    // UTF-16LE bytes contain NULs, so their string is built with an explicit length.
    const Case cases[] = {
        {"1252", "caf\xE9 \x80", 1252, u"caf\u00e9 \u20ac"},
        {"UTF-8 with a pair", "\xC3\xA9\xF0\x9F\x98\x80", 65001, u"\u00e9\U0001F600"},
        {"UTF-7", "+AGEAYgBj-", 65000, u"abc"},
        {"UTF-16LE", std::string("a\0b\0", 4), 1200, u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is created before the call so that a box shown during decoding is captured
        // and can be checked for.
        MessageBoxRecorder boxes;
        StrStoreW s(u"old");
        const int64_t result = s.setStringFromCodePage(c.bytes.data(), int64_t(c.bytes.size()), c.codePage);
        EXPECT_EQ(result, int64_t(c.expected.size()));
        EXPECT_EQ(Units(s), c.expected);
        EXPECT_TRUE(boxes.boxes().empty());
        ExpectSound(s);
    }
}

TEST(StrStoreWCodePage, EmptyInputAndFallbacks)
{
    MessageBoxRecorder boxes;
    StrStoreW s(u"old");
    // A length of 0 or a null pointer still clears the old text, and neither counts as an error,
    // so no box appears.
    EXPECT_EQ(s.setStringFromCodePage("abc", 0, 1252), 0);
    EXPECT_EQ(Units(s), u"");
    s.setString(u"old");
    EXPECT_EQ(s.setStringFromCodePage(nullptr, 5, 1252), 0);
    EXPECT_EQ(Units(s), u"");
    EXPECT_TRUE(boxes.boxes().empty());

    // An unknown code page: the box, then the ANSI reading.
    const char bytes[] = "plain text";
    // The return value stays 0 although the fallback does store text, so 0 alone does not tell a
    // caller that the string is empty.
    EXPECT_EQ(s.setStringFromCodePage(bytes, 10, 12345), 0);
    EXPECT_EQ(Units(s), u"plain text");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              u"StrStoreW::setStringFromCodePage(): MultiByteToWideChar() failed with codepage 12345");
    EXPECT_EQ(boxes.boxes()[0].caption, u"Error");
    EXPECT_EQ(boxes.boxes()[0].style, platform::MB_ICONERROR);
}

TEST(StrStoreWCodePage, DecodingToNothingFallsBackToAnsiSilently)
{
    // The case needs a code page that can turn valid bytes into no characters at all, and not all
    // systems provide this one.
    if (!platform::CodePages::IsSupported(50220))
        GTEST_SKIP() << "ISO-2022-JP is not available";
    MessageBoxRecorder boxes;
    StrStoreW s(u"old");
    const char escapeOnly[] = "\x1B(B"; // a mode switch and no character
    // The three bytes decode to nothing, which is reported as -1. The string then holds their ANSI
    // reading, one unit per byte, hence the length of 3.
    EXPECT_EQ(s.setStringFromCodePage(escapeOnly, 3, 50220), -1);
    EXPECT_EQ(s.getLength(), 3u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(StrStoreWCodePage, LargeDecodeKeepsAnHonestCapacity)
{
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "\xD0\xB6"; // two bytes per unit: half the worst case is unused
    StrStoreW s;
    // The 200000 bytes decode to 100000 units, and the capacity must describe the units really
    // kept plus terminator, not the byte count.
    EXPECT_EQ(s.setStringFromCodePage(bytes.data(), int64_t(bytes.size()), 65001), 100000);
    EXPECT_EQ(s.getCapacity(), 100001u);
    ExpectSound(s);
    // The buffer is exactly full, so this append has to grow it. An overstated capacity would make
    // the append write past the end instead.
    s.appendString(u"!");
    EXPECT_EQ(s.getString()[100000], u'!');
}

// --- Removing and editing ------------------------------------------------------------

TEST(StrStoreWEdit, RemoveChars)
{
    struct Case {
        const char16_t* text;
        int n;
        unsigned flags;
        int result;
        std::u16string expected;
    };
    constexpr unsigned kLast = StrStoreW::kRemoveLast;
    constexpr unsigned kLeading = StrStoreW::kRemoveLeadingSpacesAndBars;
    constexpr unsigned kFirst = StrStoreW::kRemoveFirst;
    // The result is the number of characters removed. Asking for more than the text holds is
    // refused at the end, where 3 of ab removes 0, but cut back at the start, where 5 of abc
    // removes 3. Only one kind of removal runs per call: last goes before leading, and leading
    // before first. Leading removal ignores n and leaves a text made up only of spaces and bars
    // unchanged.
    const Case cases[] = {
        {u"abcdef", 2, kLast, 2, u"abcd"},
        {u"ab", 2, kLast, 2, u""},
        {u"ab", 3, kLast, 0, u"ab"},
        {u"ab", 0, kLast, 0, u"ab"},
        {u"ab", -1, kLast, 0, u"ab"},
        {u" | |x y", 0, kLeading, 4, u"x y"},
        {u"\tx", 0, kLeading, 0, u"\tx"}, // only spaces and '|'
        {u" | ", 0, kLeading, 0, u" | "},   // nothing but the run: unchanged
        {u"abc", 1, kFirst, 1, u"bc"},
        {u"abc", 5, kFirst, 3, u""},
        {u"abc", 3, kFirst, 3, u""},
        {u"abc", 1, 0x8, 0, u"abc"},       // no removal flag
        {u"abc", 1, kLast | kFirst, 1, u"ab"},      // kLast first
        {u"  abc", 1, kLeading | kFirst, 2, u"abc"},   // then kLeading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " flags " << c.flags);
        StrStoreW s(c.text);
        EXPECT_EQ(s.removeChars(c.n, c.flags), c.result);
        EXPECT_EQ(Units(s), c.expected);
        ExpectSound(s);
    }
}

TEST(StrStoreWEdit, TrimModes)
{
    struct Case {
        const char16_t* text;
        int mode;
        std::u16string expected;
    };
    constexpr int kBoth = StrStoreW::kTrimBothEnds;
    constexpr int kStart = StrStoreW::kTrimStart;
    constexpr int kEnd = StrStoreW::kTrimEnd;
    // Trimming covers tabs, line breaks and Unicode spaces such as the no-break space, a wider set
    // than removeChars strips. Text made up of spaces alone becomes empty in each mode.
    const Case cases[] = {
        {u"  a ", kBoth, u"a"},     {u"  a ", kStart, u"a "},          {u"  a ", kEnd, u"  a"},
        {u"   ", kBoth, u""},       {u"   ", kStart, u""},             {u"   ", kEnd, u""},
        {u"a b", kBoth, u"a b"},    {u"\t\r\n\u00a0\u3000x\u2028", kBoth, u"x"},
        {u"", kBoth, u""},
    };
    for (const Case& c : cases) {
        StrStoreW s(c.text);
        s.trim(c.mode);
        EXPECT_EQ(Units(s), c.expected);
        ExpectSound(s);
    }
}

TEST(StrStoreWEdit, TruncateAndReplaceChar)
{
    StrStoreW s(u"a,b,c");
    // The result is the number of characters replaced.
    EXPECT_EQ(s.replaceChar(u',', u';'), 2);
    EXPECT_EQ(Units(s), u"a;b;c");
    EXPECT_EQ(s.truncateAtChar(u'x'), -1);
    EXPECT_EQ(Units(s), u"a;b;c");
    // The text is cut at the first match and the index of that match, which is also the new
    // length, is returned. With no match the result is -1 and the text stays whole.
    EXPECT_EQ(s.truncateAtChar(u';'), 1);
    EXPECT_EQ(Units(s), u"a");
    ExpectSound(s);
}

TEST(StrStoreWEdit, Replace)
{
    struct Case {
        const char* name;
        const char16_t* text;
        const char16_t* find;
        const char16_t* replacement;
        bool caseSensitive;
        bool firstOnly;
        int result;
        std::u16string expected;
    };
    // Matches are taken from left to right without overlap, so aaaa holds aa twice. Inserted text
    // is not searched: aab becomes ab, which contains the search text again but still counts as
    // one replacement. A null replacement deletes the match, and a null or empty search text
    // matches nothing.
    const Case cases[] = {
        {"replaced text is not scanned again", u"aab", u"ab", u"b", true, false, 1, u"ab"},
        {"all", u"a-b-c", u"-", u"--", true, false, 2, u"a--b--c"},
        {"first only", u"a-b-c", u"-", u"+", true, true, 1, u"a+b-c"},
        {"case matters", u"Ab ab AB", u"ab", u"x", true, false, 1, u"Ab x AB"},
        {"ignoring case", u"Ab ab AB", u"aB", u"x", false, false, 3, u"x x x"},
        {"ignoring case beyond ASCII", u"\u00c9t\u00e9", u"\u00e9", u"e", false, false, 2, u"ete"},
        {"to nothing", u"abcabc", u"b", nullptr, true, false, 2, u"acac"},
        {"whole text", u"abc", u"abc", u"", true, false, 1, u""},
        {"at the end", u"xxab", u"ab", u"!", true, false, 1, u"xx!"},
        {"no match", u"abc", u"x", u"y", true, false, 0, u"abc"},
        {"find longer than text", u"ab", u"abc", u"y", true, false, 0, u"ab"},
        {"empty find", u"abc", u"", u"y", true, false, 0, u"abc"},
        {"null find", u"abc", nullptr, u"y", true, false, 0, u"abc"},
        {"empty text", u"", u"a", u"y", true, false, 0, u""},
        {"overlapping candidates", u"aaaa", u"aa", u"b", true, false, 2, u"bb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrStoreW s(c.text);
        EXPECT_EQ(s.replace(c.find, c.replacement, c.caseSensitive, c.firstOnly), c.result);
        EXPECT_EQ(Units(s), c.expected);
        ExpectSound(s);
    }
    StrStoreW self(u"a.b");
    // The replacement is the string's own text, a.b, so the dot turns into a.b and the result is
    // a, a.b, b. Writing over the text before the replacement has been read would spoil it.
    EXPECT_EQ(self.replace(u".", self.getString(), true, false), 1); // replacement from the own text
    EXPECT_EQ(Units(self), u"aa.bb");
}

TEST(StrStoreWRead, EqualsNoCase)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    // The result is an int, 1 for equal and 0 for different. Case is ignored beyond ASCII too, and
    // a text that is only a prefix of the other does not match.
    const Case cases[] = {
        {u"Hello", u"hELLO", 1}, {u"", u"", 1},          {u"abc", u"abd", 0},
        {u"abc", u"ab", 0},      {u"\u00c4x", u"\u00e4X", 1}, {u"a_", u"A_", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrStoreW::equalsNoCase(StrStoreW(c.a), StrStoreW(c.b)), c.result) << "case " << (&c - cases);
}

TEST(StrStoreWRead, QStringRoundTrip)
{
    const char16_t units[] = u"a\0\U0001F600";
    StrStoreW s;
    // Four units are a, the NUL and the two surrogates. The count is given because measuring would
    // stop at the NUL; both conversions must then go by length as well.
    s.appendString(units, 4);
    const QString q = s.toQString();
    EXPECT_EQ(q.size(), 4);
    EXPECT_EQ(Units(StrStoreW(q)), std::u16string(units, 4));
}

// --- Conversions out -------------------------------------------------------------------

TEST(StrStoreWConvert, GetStringAReusesTheCachedCopy)
{
    // The caller owns the cached copy. It must start as null, is passed to each call by address,
    // and is freed with delete[] at the end.
    char* cache = nullptr;
    StrStoreW s(u"caf\u00e9");
    const char* first = s.getStringA(&cache);
    EXPECT_EQ(first, cache);
    // The byte for the accented letter depends on the system's ANSI code page, so it is compared
    // only under 1252.
    if (platform::CodePages::AnsiCodePage() == 1252) {
        EXPECT_STREQ(first, "caf\xE9");
    }
    EXPECT_EQ(s.getStringA(&cache), first); // equal text: the cached copy

    s.setString(u"other");
    const char* second = s.getStringA(&cache);
    EXPECT_STREQ(second, "other");
    EXPECT_EQ(second, cache);

    StrStoreW empty;
    // An empty string gives an empty text that does not come from the cache, so the copy made for
    // the previous text remains there and still has to be freed.
    const char* none = empty.getStringA(&cache);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(cache, second); // untouched
    delete[] cache;

    StrStoreW unmappable(u"\u4e2d");
    if (platform::CodePages::AnsiCodePage() == 1252) {
        // Without a cache the returned buffer belongs to the caller, who has to release it with
        // delete[]. A character that the code page lacks becomes a question mark.
        const char* owned = unmappable.getStringA(nullptr);
        EXPECT_STREQ(owned, "?");
        delete[] owned;
    }
}

TEST(StrStoreWConvert, WideCharToMultiByteBufferProtocol)
{
    constexpr unsigned kExact = StrStoreW::kExactBufferSize;
    char* buffer = nullptr;
    int capacity = -1;
    // Buffer and capacity are both input and output. The result counts the bytes written, and the
    // new buffer has 1026 bytes beyond them; with the exact flag it has only 2.
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"abc", &buffer, 1252, &capacity, -1, 0), 3);
    EXPECT_EQ(capacity, 3 + 1026);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    char* const first = buffer;

    // Fits: reused.
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"\u00e9t\u00e9", &buffer, 1252, &capacity, 2, 0), 2);
    EXPECT_EQ(buffer, first);
    EXPECT_EQ(std::string(buffer, 2), "\xE9t");

    // Too small: replaced (the old one is freed; ASan reports a leak otherwise).
    const std::u16string longText(2000, u'z');
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(longText.c_str(), &buffer, 1252, &capacity, -1, kExact), 2000);
    EXPECT_EQ(capacity, 2002);
    EXPECT_EQ(std::string(buffer, 2000), std::string(2000, 'z'));
    // needed + 2 is the reuse limit.
    char* const exact = buffer;
    // The 2000 bytes plus 2 equal the capacity of 2002, so the buffer is kept. One more character
    // needs 2003 and replaces it.
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(longText.c_str(), &buffer, 1252, &capacity, 2000, kExact), 2000);
    EXPECT_EQ(buffer, exact);
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(longText.c_str(), &buffer, 65001, &capacity, -1, 0), 2000);
    EXPECT_EQ(buffer, exact);
    const std::u16string longer(2001, u'z');
    StrStoreW::convertWideCharToMultiByte(longer.c_str(), &buffer, 1252, &capacity, -1, kExact);
    // The new address is not compared with the old one, since the allocator may hand out the freed
    // block again; the capacity shows the replacement.
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(capacity, 2003);

    // A null text gives -1 and a code page of -1 gives -4, but an unknown positive code page
    // throws. The buffer must outlive the exception, because it is still deleted afterwards.
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(nullptr, &buffer, 1252, &capacity, -1, 0), -1);
    EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"a", &buffer, -1, &capacity, -1, 0), -4);
    EXPECT_THROW(StrStoreW::convertWideCharToMultiByte(u"a", &buffer, 12345, &capacity, -1, 0), Exception);
    delete[] buffer;
}

TEST(StrStoreWConvert, UnicodeToUtf8)
{
    constexpr unsigned kExact = StrStoreW::kExactBufferSize;
    char* buffer = nullptr;
    int capacity = -1;
    const char16_t text[] = u"a\u00e9\u20ac\U0001F600";
    // The result counts bytes without the terminator: 1 + 2 + 3 + 4 = 10. The buffer is sized for
    // four bytes per unit, and the last character takes two units, so 5 * 4 + 1025 = 1045.
    EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(text, &buffer, &capacity, -1, 0), 10);
    EXPECT_STREQ(buffer, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(capacity, 5 * 4 + 1025);

    char* const first = buffer;
    // A surrogate without its partner becomes the three-byte replacement character, which with the
    // x makes 4 bytes. The small request still fits the 1045 bytes, so the exact flag does not
    // shrink the buffer.
    EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(u"\xD800x", &buffer, &capacity, 2, kExact), 4); // lone surrogate
    EXPECT_EQ(buffer, first);
    EXPECT_STREQ(buffer, "\xEF\xBF\xBDx");

    const std::u16string longText(400, u'\u00e9');
    // Space is reserved for the worst case of 400 * 4 + 1 = 1601 bytes, although two bytes per
    // character are used, so the 1045-byte buffer has to be replaced.
    EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(longText.c_str(), &buffer, &capacity, -1, kExact), 800);
    EXPECT_EQ(capacity, 400 * 4 + 1);
    EXPECT_EQ(std::strlen(buffer), 800u);

    // Null text gives 0 here, not -1 as in the code page conversion, and leaves the capacity as it
    // was.
    EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(nullptr, &buffer, &capacity, -1, 0), 0);
    EXPECT_EQ(capacity, 1601);
    delete[] buffer;
}

TEST(StrStoreWConvert, SwapByteOrder)
{
    char16_t units[] = {0x1234, 0xFF00, 0x0041, 0x7777};
    // Units are swapped in place, and the result points just past the last one done. The fourth
    // unit lies outside the count and shows that nothing beyond it is touched.
    EXPECT_EQ(SwapByteOrder(units, 3), units + 3);
    EXPECT_EQ(units[0], 0x3412);
    EXPECT_EQ(units[1], 0x00FF);
    EXPECT_EQ(units[2], 0x4100);
    EXPECT_EQ(units[3], 0x7777);
}
