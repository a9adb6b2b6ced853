/*
 * Checks conversion between bytes and UTF-16 for single-byte, East Asian and Unicode code pages,
 * mostly through tables of exact inputs and results. Most tests go through two small helpers that
 * expect the conversion to succeed, because bad bytes and unmappable characters give replacements,
 * not errors; only an unknown page fails. The two page arrays near the top drive the round trips
 * of single-byte pages and the check of the full page list. The later tests cover the choice of
 * the ANSI page, use from several threads, and which converter libraries get loaded.
 */
#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace platform::CodePages;

namespace {

// A failed decode is reported with its page number but does not stop the test; the caller then
// compares whatever text was left. Invalid bytes are not a failure here: they come back as U+FFFD.
std::u16string Dec(int32_t codePage, const std::string& bytes)
{
    std::u16string text;
    EXPECT_TRUE(Decode(bytes.data(), bytes.size(), codePage, text)) << codePage;
    return text;
}

// Counterpart of Dec. Characters the page cannot hold still count as success and appear in the
// bytes as "?" or, in some Unicode encodings, as an encoded U+FFFD.
std::string Enc(int32_t codePage, const std::u16string& text)
{
    std::string bytes;
    EXPECT_TRUE(Encode(text.data(), text.size(), codePage, bytes)) << codePage;
    return bytes;
}

const std::u16string kFFFD(1, char16_t(0xFFFD));

std::u16string Replacements(size_t n) { return std::u16string(n, char16_t(0xFFFD)); }

// Pages in which each of the 256 byte values must decode to a unit of its own. 20127 stays out
// because its bytes from 0x80 up decode to U+FFFD, so it could not round-trip. The page list test
// also counts these entries.
constexpr int32_t kSingleBytePages[] = {
    437,   737,   775,   850,   852,   855,   857,   858,   860,   861,   862,   863,   864,   865,
    866,   869,   874,   1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,  10000, 10007,
    20866, 21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 38598,
};

constexpr int32_t kIconvPages[] = {932,   936,   949,   950,   1361,  20932, 50220, 50221,
                                   50222, 50225, 51932, 51936, 51949, 54936, 65000};

} // namespace

TEST(CodePages, EverySingleBytePageRoundTripsAllBytes)
{
    // The explicit length matters: the string has to hold the zero byte as well, which a plain
    // literal would end at.
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[size_t(b)] = char(b);
    for (int32_t codePage : kSingleBytePages) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(IsSupported(codePage));
        const std::u16string text = Dec(codePage, all);
        ASSERT_EQ(text.size(), 256u);
        // With no U+FFFD and the same bytes coming back, no byte is lost and no two bytes share a
        // unit.
        EXPECT_EQ(std::count(text.begin(), text.end(), char16_t(0xFFFD)), 0);
        EXPECT_EQ(Enc(codePage, text), all);
    }
}

TEST(CodePages, SingleByteMappingsAndHoles)
{
    struct Case { int32_t codePage; uint8_t byte; char16_t unit; };
    // Each row is checked in both directions. In the private-use rows the unit is 0xF700 plus the
    // byte, so 0xAA in 1253 becomes 0xF7AA and can be written back as 0xAA.
    const Case cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x9F, 0x0178}, {1252, 0xE9, 0x00E9},
        // The five bytes 1252 leaves undefined stand for the C1 controls.
        {1252, 0x81, 0x0081}, {1252, 0x8D, 0x008D}, {1252, 0x8F, 0x008F},
        {1252, 0x90, 0x0090}, {1252, 0x9D, 0x009D},
        // Holes above 0x9F go to the private-use area.
        {1253, 0xAA, 0xF7AA}, {28593, 0xA5, 0xF7A5}, {874, 0xFC, 0xF7FC},
        {1251, 0xC0, 0x0410}, {866, 0x80, 0x0410}, {20866, 0xC1, 0x0430}, {21866, 0xA4, 0x0454},
        {10000, 0x80, 0x00C4}, {10007, 0x80, 0x0410}, {28605, 0xA4, 0x20AC}, {38598, 0xE0, 0x05D0},
        {1258, 0xEC, 0x0301}, {437, 0xB0, 0x2591},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " byte " << int(c.byte));
        EXPECT_EQ(Dec(c.codePage, std::string(1, char(c.byte))), std::u16string(1, c.unit));
        EXPECT_EQ(Enc(c.codePage, std::u16string(1, c.unit)), std::string(1, char(c.byte)));
    }
}

TEST(CodePages, UnmappableCharactersEncodeAsOneQuestionMark)
{
    struct Case { int32_t codePage; std::u16string text; std::string bytes; };
    const Case cases[] = {
        {1252, u"a\u4E00b", "a?b"},
        {1252, u"a\U0001F600b", "a?b"},      // a pair is one character
        {1251, u"\u00E9", "?"},
        {20127, u"a\u00E9\U0001F600", "a??"},
        {932, u"a\u0E01b", "a?b"},
        {932, u"a\U0001F600b", "a?b"},
        {1252, {u'a', char16_t(0xDC00), u'b'}, "a?b"},
        {936, {u'a', char16_t(0xD800)}, "a?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Enc(c.codePage, c.text), c.bytes);
    }
}

// Where the first character stands that a save would write as "?" (or U+FFFD).
TEST(CodePages, TheFirstCharacterAPageCannotHoldIsFound)
{
    struct Case { int32_t codePage; std::u16string text; size_t index; };
    // The index counts UTF-16 units, not characters or bytes. In the first row c, a, f, the
    // accented letter and the space take 0 to 4, so the arrow is at 5. When the whole text fits,
    // the result is its length: the arrow and the pair in the UTF-8 row make 1 + 2 = 3. UTF-16 can
    // carry a lone surrogate, so it returns 2 where UTF-32 stops at 1.
    const Case cases[] = {
        {1252, u"caf\u00E9 \u2192 \u2713", 5},
        {1252, u"\u20AC\u0081x", 3},                 // a hole of the page is held
        {1252, u"a\U0001F600b", 1},                   // a pair stops at its first unit
        {20127, u"ab\u00E9", 2},
        {1251, u"\u0416\u00E9", 1},
        {932, u"\u65E5a\u0E01\u65E5", 2},
        {50220, u"\u65E5\u0E01", 1},                  // a stateful page
        {54936, u"\u0E01\U00020000", 3},
        {936, {u'a', char16_t(0xD800)}, 1},           // a high surrogate that ends the text
        {kUtf8, u"\u2192\U0001F600", 3},
        {kUtf8, {u'a', char16_t(0xDC00), u'b'}, 1},
        {kUtf32LE, {u'a', char16_t(0xD800)}, 1},
        {kUtf16LE, {u'a', char16_t(0xD800)}, 2},
        {kUtf7, {u'a', char16_t(0xDC00)}, 1},
        {12345, u"a", 0},                             // not a page here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.index);
        EXPECT_EQ(FindUnencodable(c.text.data(), c.text.size(), c.codePage), c.index);
        // Unknown pages are left out since Enc and Dec would report a failure for them, and a
        // result equal to the length leaves no character to cut before.
        if (c.index < c.text.size() && IsSupported(c.codePage)) {
            // Exactly the text before it goes out unchanged.
            EXPECT_EQ(Dec(c.codePage, Enc(c.codePage, c.text.substr(0, c.index))), c.text.substr(0, c.index));
        }
    }
}

TEST(CodePages, VietnameseToneMarksAreNotComposed)
{
    // iconv composes "a" + combining acute into U+00E1; a file read and
    // written unchanged must keep its two bytes.
    const std::u16string text = Dec(1258, "a\xEC");
    EXPECT_EQ(text, u"a\u0301");
    EXPECT_EQ(Enc(1258, text), "a\xEC");
    // The precomposed letter has a byte of its own in 1258, so the composed and the combining
    // spelling stay distinct in the file.
    EXPECT_EQ(Enc(1258, u"\u00E1"), "\xE1");
}

TEST(CodePages, InvalidInputDecodesToReplacementsAndGoesOn)
{
    struct Case { int32_t codePage; std::string bytes; std::u16string text; };
    const std::string ascii20 = "abcdefghijklmnopqrst";
    const std::u16string ascii20u = u"abcdefghijklmnopqrst";
    // Some literals are split, as in "\xBF" "b", because a hex escape takes in all hex digits that
    // follow and would swallow the letter. Inputs with zero bytes give their length explicitly, or
    // the string would end at the first zero.
    const Case cases[] = {
        // UTF-8: one U+FFFD per maximal invalid subpart.
        {kUtf8, "\xC0\xAF", Replacements(2)},                  // overlong
        {kUtf8, "\xE0\x80\xAF", Replacements(3)},              // overlong
        {kUtf8, "\xF0\x80\x80\xAF", Replacements(4)},          // overlong
        {kUtf8, "\xED\xA0\x80", Replacements(3)},              // surrogate
        {kUtf8, "\xF4\x90\x80\x80", Replacements(4)},          // above U+10FFFF
        {kUtf8, "\xF5\x80", Replacements(2)},
        {kUtf8, "a\x80\xBF" "b", u"a" + Replacements(2) + u"b"}, // lone continuations
        {kUtf8, "\xE2\x82", kFFFD},                            // truncated at the end
        {kUtf8, "\xF0\x9F\x98", kFFFD},
        {kUtf8, "\xE2\x82" "a", kFFFD + u"a"},                 // truncated before ASCII
        {kUtf8, "\xF0\x9F\x98\xE2\x82\xAC", kFFFD + u"\u20AC"},
        {kUtf8, "\xFE\xFF", Replacements(2)},
        {kUtf8, ascii20 + "\xC3\xA9" + ascii20 + "\xFF" + ascii20,
         ascii20u + u"\u00E9" + ascii20u + kFFFD + ascii20u},
        {kUtf8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", u"\u00E9\u20AC\U0001F600\U0010FFFF"},
        // UTF-16 and UTF-32
        {kUtf16LE, std::string("a\0b", 3), u"a" + kFFFD},     // odd last byte
        {kUtf32LE, std::string("\0\0\x11\0", 4), kFFFD},       // above U+10FFFF
        {kUtf32BE, std::string("\0\0\xD8\0", 4), kFFFD},       // surrogate
        {kUtf32LE, std::string("a\0\0\0b", 5), u"a" + kFFFD},  // cut off
        {20127, "a\x80\xFF", u"a" + Replacements(2)},
        // iconv pages: each bad byte gives U+FFFD, a cut-off sequence one more.
        {932, "\x82\xA0\xFF\x82\xA2", u"\u3042" + kFFFD + u"\u3044"},
        {932, "a\x82", u"a" + kFFFD},
        {54936, "a\x81", u"a" + kFFFD},
        {949, "\xB0\xA1\xFF" "b", u"\uAC00" + kFFFD + u"b"},
        {kUtf7, "a+\xFF-b", u"a" + kFFFD + u"-b"},
    };
    for (const Case& c : cases) {
        // The bytes are printed in escaped form, since many of them are not valid text and some
        // contain zeros.
        SCOPED_TRACE(testing::Message() << c.codePage << " " << testing::PrintToString(c.bytes));
        EXPECT_EQ(Dec(c.codePage, c.bytes), c.text);
    }
}

TEST(CodePages, UnicodeEncodingsRoundTripWithExactBytes)
{
    const std::u16string text = u"A\u00E9\u20AC\U0001F600z";
    struct Case { int32_t codePage; std::string bytes; };
    // The expected bytes contain no byte-order mark, so Encode must not add one. The emoji U+1F600
    // is the pair D83D DE00 in UTF-16, one four-byte value in UTF-32 and four bytes in UTF-8. In
    // UTF-7 the accented letter, the euro sign and the pair form one run: 4 units are 64 bits,
    // which take 11 base64 characters between "+" and "-".
    const Case cases[] = {
        {kUtf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {kUtf16LE, std::string("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDEz\0", 12)},
        {kUtf16BE, std::string("\0A\0\xE9\x20\xAC\xD8\x3D\xDE\x00\0z", 12)},
        {kUtf32LE, std::string("A\0\0\0\xE9\0\0\0\xAC\x20\0\0\x00\xF6\x01\0z\0\0\0", 20)},
        {kUtf32BE, std::string("\0\0\0A\0\0\0\xE9\0\0\x20\xAC\0\x01\xF6\x00\0\0\0z", 20)},
        {kUtf7, "A+AOkgrNg93gA-z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Enc(c.codePage, text), c.bytes);
        EXPECT_EQ(Dec(c.codePage, c.bytes), text);
    }
}

TEST(CodePages, LoneSurrogatesEncode)
{
    const std::u16string text = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    struct Case { int32_t codePage; std::string bytes; };
    // UTF-8, UTF-32 and UTF-7 write U+FFFD for each half, so the original units are lost. In UTF-7
    // the 16 bits of FFFD fill three base64 characters, "//0". UTF-16 alone gives back the same
    // units.
    const Case cases[] = {
        {kUtf8, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        {kUtf32LE, std::string("a\0\0\0\xFD\xFF\0\0" "b\0\0\0\xFD\xFF\0\0", 16)},
        {kUtf16LE, std::string("a\0\x00\xD8" "b\0\x00\xDC", 8)}, // kept as they are
        {kUtf7, "a+//0-b+//0-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Enc(c.codePage, text), c.bytes);
    }
}

TEST(CodePages, EastAsianTextRoundTrips)
{
    const std::u16string japanese = u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 abc";
    const std::u16string simplified = u"\u4E2D\u6587\u7B80\u4F53\u5B57 abc";
    const std::u16string traditional = u"\u7E41\u9AD4\u4E2D\u6587 abc";
    const std::u16string korean = u"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8 abc";
    struct Case { int32_t codePage; std::u16string text; };
    // Two rows carry an extra character: half-width katakana U+FF71 for 50221, and U+20000, a
    // surrogate pair in UTF-16, for 54936.
    const Case cases[] = {
        {932, japanese},     {20932, japanese},   {51932, japanese}, {50220, japanese},
        {50221, japanese + u"\uFF71"}, {50222, japanese},
        {936, simplified},   {51936, simplified}, {54936, simplified + u"\U00020000"},
        {950, traditional},  {949, korean},       {51949, korean},   {1361, korean},
        {50225, korean},     {kUtf7, japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::string bytes = Enc(c.codePage, c.text);
        // None of the texts has a question mark, so one in the bytes is taken as a replaced
        // character. The double-byte codes of 50220 to 50225 are made of 7-bit values that include
        // 0x3F, so a new text for those pages must avoid characters whose code contains that byte.
        EXPECT_EQ(bytes.find('?'), std::string::npos);
        EXPECT_EQ(Dec(c.codePage, bytes), c.text);
    }
}

TEST(CodePages, StatefulPagesEndInTheInitialState)
{
    // ESC $ B switches to JIS X 0208, ESC ( B back to ASCII; the "?" for an
    // unmappable character is written in ASCII mode.
    EXPECT_EQ(Enc(50220, u"a\u65E5"), "a\x1B$BF|\x1B(B");
    EXPECT_EQ(Enc(50220, u"\u65E5\u0E01\u65E5"), "\x1B$BF|\x1B(B?\x1B$BF|\x1B(B");
    EXPECT_EQ(Dec(50221, "\x1B(I1\x1B(B" "a"), u"\uFF71a");
    // A base64 run may also hold plain letters: AGEAYgBj is 0061 0062 0063. In the next line the
    // first "-" after Jjo closes the run and is dropped, and the second one is text.
    EXPECT_EQ(Dec(kUtf7, "+AGEAYgBj-"), u"abc");
    EXPECT_EQ(Dec(kUtf7, "Hi Mom -+Jjo--!"), u"Hi Mom -\u263A-!");
}

TEST(CodePages, EmptyInputGivesEmptyOutput)
{
    for (int32_t codePage : {kUtf16LE, kUtf8, 1252, 932, 50220, 50225, kUtf7}) {
        SCOPED_TRACE(codePage);
        char16_t unit = u'x';
        // Starting from old content shows that Encode replaces the output instead of appending to
        // it.
        std::string bytes = "old";
        EXPECT_EQ(Decode(nullptr, 0, codePage, &unit), 0);
        EXPECT_TRUE(Encode(nullptr, 0, codePage, bytes));
        EXPECT_EQ(bytes, ""); // not even a designator sequence
    }
}

TEST(CodePages, DecodingNeverExceedsItsBound)
{
    // Random bytes into a buffer of exactly the announced size: the sanitizer
    // catches any write past it.
    std::mt19937 random(20240601);
    // The generator has a fixed seed and the pages come in list order, so a failure comes back
    // with the same bytes on the next run as long as the list is unchanged.
    for (const CodePageInfo& info : List()) {
        SCOPED_TRACE(info.codePage);
        for (size_t length : {1u, 2u, 3u, 5u, 17u, 64u, 301u}) {
            std::string bytes(length, '\0');
            // About a quarter of the bytes are "+", which opens a base64 run in UTF-7. With evenly
            // spread bytes it would turn up only once in 256.
            for (char& b : bytes)
                b = char(random() % 4 == 0 ? '+' : random() & 0xFF);
            const size_t bound = MaxDecodedUnits(length, info.codePage);
            std::vector<char16_t> out(bound);
            // This overload is given no buffer size, so a caller has to allocate what
            // MaxDecodedUnits returns for the same length and page.
            const int64_t units = Decode(bytes.data(), length, info.codePage, out.data());
            // This has to come before the cast below, where a result of -1 would turn into a huge
            // unsigned number.
            ASSERT_GE(units, 0);
            EXPECT_LE(size_t(units), bound);
        }
    }
}

TEST(CodePages, ListHasEveryPageWithItsDescription)
{
    const auto& list = List();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const CodePageInfo& a, const CodePageInfo& b) { return a.codePage < b.codePage; }));
    std::vector<int32_t> expected(std::begin(kSingleBytePages), std::end(kSingleBytePages));
    expected.insert(expected.end(), std::begin(kIconvPages), std::end(kIconvPages));
    expected.insert(expected.end(), {kUtf16LE, kUtf16BE, kUtf32LE, kUtf32BE, kUtf8, 20127});
    for (int32_t codePage : expected) {
        SCOPED_TRACE(codePage);
        EXPECT_TRUE(IsSupported(codePage));
        EXPECT_FALSE(Description(codePage).empty());
    }
    // The expected pages are 42 single-byte, 15 from kIconvPages and 6 more, 63 in all. A page
    // added to the list must also be added here or to one of the arrays, or the sizes no longer
    // match.
    EXPECT_EQ(list.size(), expected.size());

    struct Case { int32_t codePage; std::u16string description; };
    const Case cases[] = {
        {1252, u"Western European (Windows)"}, {kUtf8, u"Unicode (UTF-8)"}, {kUtf16LE, u"Unicode"},
        {kUtf16BE, u"Unicode (Big-Endian)"},   {932, u"Japanese (Shift-JIS)"},
        {20932, u"Japanese (JIS 0208-1990 and 0212-1990)"}, {869, u"Greek, Modern (DOS)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Description(c.codePage), c.description);
}

TEST(CodePages, UnknownPagesFail)
{
    for (int32_t codePage : {12345, -1, 52936}) {
        SCOPED_TRACE(codePage);
        char16_t out[4];
        std::u16string text = u"old";
        std::string bytes;
        EXPECT_FALSE(IsSupported(codePage));
        // The buffer overload reports an unknown page as -1, which keeps it apart from 0, the
        // result for empty input; the string overloads return false.
        EXPECT_EQ(Decode("abc", 3, codePage, out), -1);
        EXPECT_FALSE(Decode("abc", 3, codePage, text));
        EXPECT_FALSE(Encode(u"abc", 3, codePage, bytes));
        EXPECT_TRUE(Description(codePage).empty());
    }
}

TEST(CodePages, AnsiCodePageChoice)
{
    struct Case { const char* override; const char* lcAll; const char* lcCtype; const char* lang; int32_t expected; };
    // A usable override wins, then LC_ALL, LC_CTYPE and LANG, with empty values passed over. A
    // refused override falls through to the locale: "65001" with ru_RU gives 1251. The override
    // must be a number as a whole, so "1250x" does not count as 1250. The encoding suffix of a
    // locale has no say: pl_PL.ISO-8859-2 gives the Windows page 1250. Chinese depends on the
    // region, 936 for CN and SG, 950 for TW and HK. Without a match the answer is 1252.
    const Case cases[] = {
        {"1251", nullptr, nullptr, "en_US.UTF-8", 1251},
        {"932", nullptr, nullptr, nullptr, 932},
        {"65001", nullptr, nullptr, "ru_RU.UTF-8", 1251}, // Unicode pages are refused
        {"1200", nullptr, nullptr, nullptr, 1252},
        {"65000", nullptr, nullptr, nullptr, 1252},
        {"12345", nullptr, nullptr, "el_GR", 1253},         // unknown page
        {"1250x", nullptr, nullptr, nullptr, 1252},
        {"0", nullptr, nullptr, nullptr, 1252},
        {"", nullptr, nullptr, "ja_JP.UTF-8", 932},
        {nullptr, "ja_JP.UTF-8", "ru_RU.UTF-8", "de_DE", 932}, // LC_ALL wins
        {nullptr, "", "ru_RU.UTF-8", "de_DE", 1251},           // then LC_CTYPE
        {nullptr, nullptr, nullptr, "pl_PL.ISO-8859-2", 1250},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", 936},
        {nullptr, nullptr, nullptr, "zh_SG", 936},
        {nullptr, nullptr, nullptr, "zh_TW.Big5", 950},
        {nullptr, nullptr, nullptr, "zh_HK.UTF-8", 950},
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", 949},
        {nullptr, nullptr, nullptr, "th_TH", 874},
        {nullptr, nullptr, nullptr, "tr_TR.UTF-8", 1254},
        {nullptr, nullptr, nullptr, "he_IL", 1255},
        {nullptr, nullptr, nullptr, "fa_IR", 1256},
        {nullptr, nullptr, nullptr, "lt_LT", 1257},
        {nullptr, nullptr, nullptr, "vi_VN", 1258},
        {nullptr, nullptr, nullptr, "sr_RS@latin", 1251},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", 1252},
        {nullptr, nullptr, nullptr, "C", 1252},
        {nullptr, nullptr, nullptr, "C.UTF-8", 1252},
        {nullptr, nullptr, nullptr, "POSIX", 1252},
        {nullptr, nullptr, nullptr, nullptr, 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.override ? c.override : "-") << " " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(ChooseAnsiCodePage(c.override, c.lcAll, c.lcCtype, c.lang), c.expected);
    }
}

TEST(CodePages, CodePageZeroIsTheAnsiPage)
{
    // The page depends on the machine's environment, so the results for page zero are compared
    // with those of the resolved page rather than with fixed bytes.
    const int32_t ansi = AnsiCodePage();
    EXPECT_NE(ansi, kUtf8);
    EXPECT_TRUE(IsSupported(ansi));
    EXPECT_EQ(Resolve(kAnsi), ansi);
    const std::string bytes = "caf\xE9 \x80";
    EXPECT_EQ(Dec(kAnsi, bytes), Dec(ansi, bytes));
    EXPECT_EQ(Enc(kAnsi, u"caf\u00E9"), Enc(ansi, u"caf\u00E9"));
}

TEST(CodePages, ConvertersAreSafeFromSeveralThreads)
{
    const std::u16string text = u"a\u65E5\u672Cb\u00E9";
    // The reference bytes are made before any thread starts, so each thread is compared with a
    // result produced without competition.
    const std::string jis = Enc(50220, text);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    // The vector has its full size before the first thread starts and never grows, so each thread
    // can count in its own element without a lock. The index t is captured by value because the
    // loop changes it while threads run.
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                std::string bytes;
                std::u16string back;
                Encode(text.data(), text.size(), 50220, bytes);
                Decode(bytes.data(), bytes.size(), 50220, back);
                // 50220 has no accented e, so the last character comes back as "?" and the text
                // itself cannot be the expected value.
                if (bytes != jis || back != u"a\u65E5\u672Cb?")
                    ++failures[t];
            }
        });
    }
    // The counts may be read only after the joins, and a thread still joinable when destroyed
    // would end the process.
    for (std::thread& thread : threads)
        thread.join();
    for (int count : failures)
        EXPECT_EQ(count, 0);
}

// Every opened document's page is named in the status line: naming one must
// not open the converters of every page there is, which the full list does.
// (Alone in its process: an earlier test may have listed them all.)
TEST(CodePages, NamingAPageOpensNoOtherPagesConverters)
{
    EXPECT_EQ(Description(kUtf8), u"Unicode (UTF-8)");
    EXPECT_FALSE(Description(932).empty());
    EXPECT_TRUE(Description(99999).empty());
    // On Linux this lists the files mapped into the process, one line per mapping. glibc loads its
    // iconv converters as shared objects from a gconv folder, so a loaded converter shows up here.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> converters;
    for (std::string line; std::getline(maps, line);) {
        // One library is mapped in several pieces and fills several lines; the set, keyed by the
        // path from "/gconv/" on, counts it once.
        if (const size_t at = line.find("/gconv/"); at != std::string::npos && line.ends_with(".so"))
            converters.insert(line.substr(at));
    }
    EXPECT_LE(converters.size(), 2u) << "the converters of 932 and what they use, no more";
}
