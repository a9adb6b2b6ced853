/*
 * Checks the free functions and string members that handle text: character references, charset
 * names, extensions and paths, searching, command-line tokens, editing and number parsing. Most
 * tests walk a table of inputs and expected results and print the input when a row fails. Output
 * strings often start with old content to show that it is replaced, and several calls pass a
 * string its own buffer as the source. Where the separator depends on the platform, a
 * ScopedPathStyle fixes the style for one scope, so the tests give the same results on different
 * systems.
 */
#include "foundation/StringFunctions.h"
#include "support/StrStoreText.h"

#include "foundation/EntityTable.h"
#include "platform/PathStyle.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using platform::PathStyle;
using platform::ScopedPathStyle;

namespace {

// Makes a comparable copy up to the terminating zero. A null pointer becomes an empty string, so a
// comparison through this helper cannot tell null from empty.
std::u16string Units(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }
// Puts UTF-16 text into failure messages, quoted and escaped by GoogleTest, so that blanks and
// unusual characters can be seen.
std::string ShowUnits(const char16_t* s) { return testing::PrintToString(Units(s)); }

} // namespace

// --- Named reference table ------------------------------------------------------------

TEST(EntityTable, HoldsTheHtml401SetsPlusAposInListOrder)
{
    // HTML 4.01 defines 252 names, and apos makes 253.
    const auto table = NamedCharRefTable();
    ASSERT_EQ(table.size(), 253u);

    // The first five are the markup characters. nbsp at index 5 opens the Latin-1 block, whose 96
    // entries end at index 100.
    const char16_t* const head[] = {u"quot", u"amp", u"apos", u"lt", u"gt", u"nbsp"};
    for (size_t i = 0; i < std::size(head); ++i)
        EXPECT_EQ(Units(table[i].name), Units(head[i])) << i;
    // The Latin-1 set follows in code order, nbsp (A0) to yuml (FF).
    for (size_t i = 0; i < 96; ++i)
        EXPECT_EQ(table[5 + i].value, char16_t(0xA0 + i)) << ShowUnits(table[5 + i].name);
    EXPECT_EQ(Units(table[100].name), u"yuml");

    std::set<std::u16string> names;
    // Besides being unique, each name must fit the declared longest length and lead back to its
    // own value through the lookup, which ties table, constant and search together.
    for (const NamedCharRef& entry : table) {
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate " << ShowUnits(entry.name);
        EXPECT_LE(Units(entry.name).size(), kLongestNamedCharRef);
        EXPECT_EQ(LookupNamedCharRef(entry.name, Units(entry.name).size()), entry.value) << ShowUnits(entry.name);
    }
}

// A value of 0 means that the name is unknown. The rows include a name one letter too short and
// one letter too long, so a match on a mere prefix in either direction would fail.
TEST(EntityTable, LookupIsCaseSensitiveAndExact)
{
    struct Case { const char16_t* name; char16_t value; };
    const Case cases[] = {
        {u"euro", 0x20AC},  {u"diams", 0x2666}, {u"thetasym", 0x03D1}, {u"OElig", 0x0152},
        {u"fnof", 0x0192},  {u"Omega", 0x03A9}, {u"sigmaf", 0x03C2},   {u"rang", 0x232A},
        {u"Dagger", 0x2021}, {u"dagger", 0x2020}, {u"image", 0x2111},  {u"apos", 0x0027},
        {u"LT", 0},         {u"Amp", 0},        {u"eur", 0},           {u"euros", 0},
        {u"thetasyms", 0},  {u"", 0},
    };
    // The length is passed separately, so the lookup need not find a terminator after the name.
    for (const Case& c : cases)
        EXPECT_EQ(LookupNamedCharRef(c.name, Units(c.name).size()), c.value) << ShowUnits(c.name);
}

// --- Character references -------------------------------------------------------------

TEST(DecodeEntities, DecodesNamedAndNumericReferences)
{
    // The count covers references that were decoded; those left as they are do not add to it.
    struct Case { const char16_t* in; const char16_t* out; int count; };
    // In the first row lt, hex 41 and decimal 65 are decoded, which makes 3, while zero and the
    // unknown name stay in the text. The last row shows that an ampersand that starts no reference
    // is kept and the search resumes right behind it.
    const Case cases[] = {
        {u"a&lt;b&#x41;&#65;&#0;&bogus;c", u"a<bAA&#0;&bogus;c", 3},
        {u"&apos;&quot;&amp;&nbsp;&euro;", u"'\"&\u00A0\u20AC", 5},
        {u"&LT;", u"&LT;", 0},                      // names are case-sensitive
        {u"&amp;lt;", u"&lt;", 1},                  // decoded text is not scanned again
        {u"&#x;&#;&#x41", u"&#x;&#;&#x41", 0},       // no digits, no ";"
        {u"x &lt", u"x &lt", 0},                    // ends before its ";"
        {u"&lt x;", u"&lt x;", 0},
        {u"&#00065;&#X4a;&#xFFFF;", u"AJ\uFFFF", 3},
        {u"&#65536;", u"\U00010000", 1},            // above the BMP: a surrogate pair
        {u"&#x1F600;!", u"\U0001F600!", 1},
        {u"&#x10FFFF;", u"\U0010FFFF", 1},
        {u"&#x110000;&#1114112;", u"&#x110000;&#1114112;", 0},
        {u"&#4294967361;&#x100000041;", u"&#4294967361;&#x100000041;", 0}, // would wrap to 'A'
        {u"AT&T && &;", u"AT&T && &;", 0},
        {u"&&lt;;", u"&<;", 1},
    };
    for (const Case& c : cases) {
        // The string is decoded in place, so each row needs its own copy.
        StrStoreW s(c.in);
        EXPECT_EQ(s.decodeEntities(StrStoreW::kCountDecoded), c.count) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
}

// A single surrogate is no valid character, but the value is still stored as one unit and counts
// as decoded.
TEST(DecodeEntities, LoneSurrogateValuesStillDecodeToOneUnit)
{
    StrStoreW s(u"&#xD800;");
    EXPECT_EQ(s.decodeEntities(StrStoreW::kCountDecoded), 1);
    ASSERT_EQ(s.getLength(), 1u);
    EXPECT_EQ(s.getString()[0], char16_t(0xD800));
}

// Without the count flag the result has another meaning: 1 says that there was no ampersand, 0
// that there was one, whether or not it led to a decoded character. Callers must not read it as a
// count or as success.
TEST(DecodeEntities, ResultWithoutCountFlagTellsWhetherAnAmpersandOccurs)
{
    StrStoreW plain(u"no references");
    EXPECT_EQ(plain.decodeEntities(), 1);
    EXPECT_EQ(Units(plain), u"no references");
    StrStoreW decoded(u"&lt;");
    EXPECT_EQ(decoded.decodeEntities(), 0);
    EXPECT_EQ(Units(decoded), u"<");
    StrStoreW undecoded(u"a & b");
    EXPECT_EQ(undecoded.decodeEntities(0x01 | 0x02), 0); // bits without a meaning
    StrStoreW empty;
    // With the count flag an empty string gives 0, since nothing was decoded.
    EXPECT_EQ(empty.decodeEntities(StrStoreW::kCountDecoded), 0);
}

TEST(DecodeEntities, CharacterReferenceReportsCodePointAndUnitsUsed)
{
    // The text starts behind the ampersand, and used includes the semicolon: "thetasym;" uses 9
    // units. When nothing can be decoded both value and used are 0, so a caller that advances by
    // used must handle that case.
    struct Case { const char16_t* afterAmp; char32_t value; int used; };
    const Case cases[] = {
        {u"lt;rest", U'<', 3},   {u"thetasym;", 0x03D1, 9}, {u"#x1F600;", 0x1F600, 8},
        {u"#65;", U'A', 4},      {u"#0;", 0, 0},            {u"lt", 0, 0},
        {u"nosuch;", 0, 0},      {u"#xG;", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a failed decoding has to write the 0.
        int used = -1;
        EXPECT_EQ(StrStoreW::decodeCharacterReference(c.afterAmp, &used), c.value) << ShowUnits(c.afterAmp);
        EXPECT_EQ(used, c.used) << ShowUnits(c.afterAmp);
    }
    // The length is optional, for callers that need just the character.
    EXPECT_EQ(StrStoreW::decodeCharacterReference(u"amp;", nullptr), U'&');
}

// The ampersand has to be replaced last. Otherwise "&amp;lt;" would first turn into "&lt;" and
// then into "<", decoding the text twice.
TEST(DecodeBasicEntities, ReplacesTheChosenReferencesAmpLast)
{
    struct Case { const char16_t* in; unsigned flags; const char16_t* out; };
    constexpr unsigned kAll = kDecodeAmpersand | kDecodeLessThan | kDecodeGreaterThan | kDecodeDoubleQuote;
    // The fourth row selects one reference and leaves the other three untouched. The fifth shows
    // that the names must be in lower case.
    const Case cases[] = {
        {u"&amp;lt;", kDecodeAmpersand | kDecodeLessThan, u"&lt;"},
        {u"&lt;", kDecodeAmpersand | kDecodeLessThan, u"<"},
        {u"&lt;&gt;&quot;&amp;", kAll, u"<>\"&"},
        {u"&lt;&gt;&quot;&amp;", kDecodeGreaterThan, u"&lt;>&quot;&amp;"},
        {u"&LT;&Amp;", kAll, u"&LT;&Amp;"},
    };
    for (const Case& c : cases) {
        StrStoreW s;
        StrStoreW* target = &s;
        // The function takes the address of the pointer because it can also create the string.
        // Without that flag it fills the existing one, and the pointer must stay the same.
        DecodeBasicEntities(&target, c.in, c.flags);
        EXPECT_EQ(target, &s);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
}

TEST(DecodeBasicEntities, FlagNewAllocatesAnExactCopyAndNullTargetIsIgnored)
{
    StrStoreW* target = nullptr;
    // A null target without the allocation flag gives the function nowhere to write, and it must
    // not create a string unasked.
    DecodeBasicEntities(&target, u"a&amp;b", kDecodeAmpersand);
    EXPECT_EQ(target, nullptr);

    DecodeBasicEntities(&target, u"a&amp;b", kDecodeAmpersand | kDecodeIntoNewString);
    ASSERT_NE(target, nullptr);
    // The caller owns the new string and has to delete it, which the unique_ptr does here even if
    // a later check fails.
    const std::unique_ptr<StrStoreW> owned(target);
    EXPECT_EQ(Units(*owned), u"a&b");
    // The capacity follows the undecoded source, "a&amp;b" with 7 units plus one for the
    // terminator, although the result has just 3 units.
    EXPECT_EQ(owned->getCapacity(), 8u); // the source's length + 1

    DecodeBasicEntities(nullptr, u"x", kDecodeIntoNewString); // nowhere to store: nothing happens
}

// With no flags the four markup characters are encoded. The flags take characters out again, and
// kEncodeLessThan brings back "<" alone when the angle brackets are kept, which raises the count
// from 2 to 3.
TEST(EncodeEntities, FlagsChooseTheEncodedCharacters)
{
    struct Case { unsigned flags; const char16_t* out; int count; };
    const Case cases[] = {
        {0, u"a&lt;b&gt;&amp;&quot;", 4},
        {StrStoreW::kKeepAngleBrackets, u"a<b>&amp;&quot;", 2},
        {StrStoreW::kKeepAngleBrackets | StrStoreW::kEncodeLessThan, u"a&lt;b>&amp;&quot;", 3},
        {StrStoreW::kKeepDoubleQuotes, u"a&lt;b&gt;&amp;\"", 3},
        {StrStoreW::kKeepAngleBrackets | StrStoreW::kKeepDoubleQuotes, u"a<b>&amp;\"", 1},
    };
    for (const Case& c : cases) {
        StrStoreW s;
        int count = -1;
        // The call returns the string itself, so that it can be used within a larger expression.
        EXPECT_EQ(&s.encodeEntities(u"a<b>&\"", &count, c.flags), &s);
        EXPECT_EQ(Units(s), Units(c.out)) << c.flags;
        EXPECT_EQ(count, c.count) << c.flags;
    }
}

TEST(EncodeEntities, SourceMayBeTheStringItself)
{
    StrStoreW s(u"&lt; & <");
    // The source is the buffer that receives the result, so the text must be read before it is
    // overwritten. Existing references are not recognised: the ampersand of "&lt;" is encoded once
    // more.
    s.encodeEntities(s.getString(), nullptr, 0);
    EXPECT_EQ(Units(s), u"&amp;lt; &amp; &lt;");
}

TEST(EncodeNumericCharRefs, WritesOneReferencePerCodePoint)
{
    struct Case { const char16_t* in; const char16_t* out; int count; };
    // A surrogate pair is joined into one number, so the two units of U+1F600 give 128512 and
    // count once. A surrogate without its partner is written with its own value, D800 as 55296,
    // and a reversed pair gives two references.
    const Case cases[] = {
        {u"Ab", u"&#65;&#98;", 2},
        {u"\U0001F600x", u"&#128512;&#120;", 2},
        {u"\U0010FFFF", u"&#1114111;", 1},
        {u"\xD800y", u"&#55296;&#121;", 2},      // lone high surrogate
        {u"\xDC00\xD800", u"&#56320;&#55296;", 2}, // reversed pair
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        int count = -1;
        const StrStoreW encoded = EncodeNumericCharRefs(c.in, &count);
        EXPECT_EQ(Units(encoded), Units(c.out)) << ShowUnits(c.in);
        EXPECT_EQ(count, c.count) << ShowUnits(c.in);
    }
    // Null counts as an empty text, and the count may be omitted.
    EXPECT_EQ(Units(EncodeNumericCharRefs(nullptr)), u"");
}

// --- Charsets ---------------------------------------------------------------------------

TEST(ExtractCharset, TakesTheNameAfterCharsetEquals)
{
    // The name ends at a semicolon, a blank or the closing quote, and the quotes do not belong to
    // it.
    struct Case { const char16_t* in; const char16_t* out; };
    const Case cases[] = {
        {u"text/html; charset=shift_jis", u"shift_jis"},
        {u"text/html; CharSet=\"utf-8\"", u"utf-8"},
        {u"text/html;charset=iso-8859-1; x=y", u"iso-8859-1"},
        {u"charset=windows-1252 ", u"windows-1252"},
        {u"text/html", u""},
        {u"charset=", u""},
    };
    for (const Case& c : cases) {
        // The old content must vanish even when no charset is found, so a caller can test for an
        // empty string.
        StrStoreW s(u"old");
        const char16_t* result = s.extractCharset(c.in);
        // The returned pointer leads into the string itself and is no separate copy to be freed.
        EXPECT_EQ(result, s.getString());
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
    StrStoreW own(u"text/html; charset=utf-8");
    // Reading from its own buffer must work, because callers may replace a header value by the
    // charset in it.
    own.extractCharset(own.getString());
    EXPECT_EQ(Units(own), u"utf-8");
}

// Unknown names give -1. Matching is by whole listed names, so "utf8" without the hyphen and
// "windows-1254" are not found. Plain "utf-16" stands for the big-endian code page 1201, while the
// name ending in LE gives 1200.
TEST(CharsetToCodePage, KnownNamesIgnoringCase)
{
    struct Case { const char16_t* name; int32_t codePage; };
    const Case cases[] = {
        {u"UTF-8", 65001},       {u"utf-16", 1201},   {u"UTF-16LE", 1200},     {u"Shift_JIS", 932},
        {u"shift-jis", 932},     {u"utf-32le", 12000}, {u"ISO-8859-15", 28605}, {u"windows-874", 874},
        {u"windows-1258", 1258}, {u"windows-1254", -1}, {u"utf8", -1},         {u"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetToCodePage(c.name), c.codePage) << ShowUnits(c.name);
    EXPECT_EQ(CharsetToCodePage(nullptr), -1);
}

// --- Extensions and paths ---------------------------------------------------------------

struct ExtensionCase {
    const char16_t* in;
    unsigned flags;
    const char16_t* out;
};
// These four flags combine: the first three choose where the search for the dot stops, and the
// fourth asks to look past a language code at the end.
constexpr unsigned kPath = StrStoreW::kExtensionOfPath;
constexpr unsigned kUrl = StrStoreW::kExtensionOfUrl;
constexpr unsigned kLastSegment = StrStoreW::kExtensionOfLastUrlSegment;
constexpr unsigned kBeforeLanguage = StrStoreW::kExtensionBeforeLanguageCode;

// Each search runs back from the end to the last dot and gives up at a separator, so the dot in
// "dir.x" must not count as an extension of the file. With no flags there is no such stop, and the
// result is "x\readme". For the URL flag a backslash ends the search as well.
TEST(ExtractExtension, WindowsStylePaths)
{
    const ScopedPathStyle style(PathStyle::Windows);
    // In "page.html.en" the part en is a language code and html precedes it, so html is the answer
    // when the flag is set. In "page.en" nothing precedes the code, so en itself is returned; xx
    // is no known code and is taken as the extension.
    const ExtensionCase cases[] = {
        {u"C:\\dir.x\\page.html.en", kPath | kBeforeLanguage, u"html"},
        {u"C:\\dir.x\\page.html.en", kPath, u"en"},
        {u"C:\\dir.x\\readme", kPath, u""},
        {u"C:\\dir.x\\page.en", kPath | kBeforeLanguage, u"en"},   // page has no extension before the code
        {u"C:\\dir.x\\page.html.PT-BR", kPath | kBeforeLanguage, u"html"},
        {u"C:\\dir.x\\page.html.xx", kPath | kBeforeLanguage, u"xx"},
        {u"C:\\dir.x\\page.", kPath, u""},
        {u"C:\\dir.x\\readme", 0, u"x\\readme"},      // only the start ends the search
        {u"a/b.c\\d", kUrl, u""},
        {u"a.b/c", kPath, u"b/c"},                       // "/" does not separate Windows paths
    };
    for (const ExtensionCase& c : cases) {
        StrStoreW s(u"old");
        EXPECT_EQ(&s.extractExtension(c.in, c.flags), &s);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in) << " flags " << c.flags;
    }
}

// For the last URL segment the query and the fragment are cut off before the dot is sought:
// "page.php?id=1.2#p.q" has dots in both, yet the answer is php. A URL ending in a slash has an
// empty last segment and therefore no extension.
TEST(ExtractExtension, PosixStylePathsAndUrls)
{
    const ScopedPathStyle style(PathStyle::Posix);
    const ExtensionCase cases[] = {
        {u"/home/u.x/readme", kPath, u""},
        {u"/home/u/page.html.de", kPath | kBeforeLanguage, u"html"},
        {u"/home/u/a.tar\\b", kPath, u"tar\\b"},        // "\" is an ordinary character here
        {u"s://h/dir.x/page.php?id=1.2#p.q", kUrl | kLastSegment, u"php"},
        {u"s://h/dir.x/p.html#s.t", kUrl | kLastSegment, u"html"},
        {u"s://h/dir.x/", kUrl | kLastSegment, u""},
        {u"s://h/dir.x/index.html.fr?x", kUrl | kLastSegment | kBeforeLanguage, u"html"},
    };
    for (const ExtensionCase& c : cases) {
        StrStoreW s;
        s.extractExtension(c.in, c.flags);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in) << " flags " << c.flags;
    }
    StrStoreW own(u"/a/b.txt");
    // The result overlaps the source here, since both are the same buffer.
    own.extractExtension(own.getString(), kPath);
    EXPECT_EQ(Units(own), u"txt");
}

TEST(AddDefaultExtension, AppendsOnlyWhenThePathHasNone)
{
    struct Case { PathStyle style; const char16_t* path; const char16_t* extension; const char16_t* out; };
    // A trailing dot counts as no extension, and no second dot is added, so "page." with htm
    // becomes "page.htm". With an empty extension the trailing dot is removed. The dot in a folder
    // name has no effect.
    const Case cases[] = {
        {PathStyle::Windows, u"C:\\dir.x\\page", u"htm", u"C:\\dir.x\\page.htm"},
        {PathStyle::Windows, u"C:\\dir.x\\page.", u"htm", u"C:\\dir.x\\page.htm"},
        {PathStyle::Windows, u"C:\\dir\\page.txt", u"htm", u"C:\\dir\\page.txt"},
        {PathStyle::Windows, u"C:\\dir\\page.", u"", u"C:\\dir\\page"},
        {PathStyle::Posix, u"/home/u.x/page", u"html", u"/home/u.x/page.html"},
        {PathStyle::Posix, u"/home/u/page.css", u"html", u"/home/u/page.css"},
    };
    for (const Case& c : cases) {
        const ScopedPathStyle style(c.style);
        StrStoreW out(u"old");
        AddDefaultExtension(out, c.path, c.extension, 0);
        EXPECT_EQ(Units(out), Units(c.out)) << ShowUnits(c.path);
    }
    // Source and output are the same string. The path has no dot, so the outcome does not depend
    // on the path style in force.
    StrStoreW own(u"/a/b");
    AddDefaultExtension(own, own.getString(), u"htm", 0);
    EXPECT_EQ(Units(own), u"/a/b.htm");
}

// Some files really have no extension. With the flag, the name is left alone when such a file
// exists, and the extension is added when it does not.
TEST(AddDefaultExtension, FlagExistingKeepsThePathOfAnExistingFile)
{
    const ScopedPathStyle style(PathStyle::Posix);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.path() + QStringLiteral("/n\u00E4me");
    // The file is created with UTF-8 bytes for its non-ASCII name, so the function must convert
    // the UTF-16 path the same way to find it.
    std::FILE* file = std::fopen(existing.toUtf8().constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const StrStoreW existingPath(existing);
    const StrStoreW missingPath(dir.path() + QStringLiteral("/missing"));

    StrStoreW out;
    AddDefaultExtension(out, existingPath.getString(), u"htm", kExtendOnlyWithoutFile);
    EXPECT_EQ(Units(out), Units(existingPath));
    // Without the flag the disk is not consulted: the extension is added although the file exists.
    AddDefaultExtension(out, existingPath.getString(), u"htm", 0);
    EXPECT_EQ(Units(out), Units(existingPath) + u".htm");
    AddDefaultExtension(out, missingPath.getString(), u"htm", kExtendOnlyWithoutFile);
    EXPECT_EQ(Units(out), Units(missingPath) + u".htm");
}

// Returns 1 when a segment was removed, 0 when there was none to remove, and -1 when the flags
// name no kind of path.
TEST(RemoveLastPathSegment, CutsTheLastSegmentButNeverTheSchemeSlashes)
{
    struct Case { PathStyle style; const char16_t* in; unsigned flags; int result; const char16_t* out; };
    constexpr unsigned kFile = StrStoreW::kFilePathSegments;
    // Hides the constant of the same name declared above for extensions. The two belong to
    // different functions, so their values must not be mixed.
    constexpr unsigned kUrl = StrStoreW::kUrlSegments;
    const Case cases[] = {
        {PathStyle::Posix, u"s://h/a/b/", kUrl, 1, u"s://h/a"},
        {PathStyle::Posix, u"s://h", kUrl, 0, u"s://h"},
        {PathStyle::Posix, u"s://h/", kUrl, 0, u"s://h/"},
        {PathStyle::Posix, u"s://", kUrl, 0, u"s://"},
        {PathStyle::Posix, u" s://h/a \t", kUrl, 1, u"s://h"},
        {PathStyle::Posix, u"//h/a", kUrl, 1, u"//h"},
        {PathStyle::Posix, u"a", kUrl, 0, u"a"},
        {PathStyle::Posix, u"s://h/a", 0, -1, u"s://h/a"},
        {PathStyle::Windows, u"C:\\site\\page.html", kFile, 1, u"C:\\site"},
        {PathStyle::Windows, u"C:\\site\\", kFile, 1, u"C:"},
        {PathStyle::Windows, u"C:", kFile, 0, u"C:"},
        {PathStyle::Windows, u"a/b", kFile, 0, u"a/b"},
        {PathStyle::Windows, u"C:\\a\\b", kFile | kUrl, 1, u"C:\\a"},   // the file-path separator wins
        {PathStyle::Posix, u"/home/u", kFile, 1, u"/home"},
        {PathStyle::Posix, u"/home", kFile, 1, u""},
    };
    for (const Case& c : cases) {
        const ScopedPathStyle style(c.style);
        StrStoreW s(c.in);
        EXPECT_EQ(s.removeLastPathSegment(c.flags), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
}

TEST(TruncateAtLastBackslash, CutsAfterOrAtTheLastSeparator)
{
    struct Case { PathStyle style; const char16_t* in; unsigned flags; bool result; const char16_t* out; };
    // By default the separator is kept, which makes the result ready for appending a file name;
    // kDropSeparator removes it too. A text without a separator is left as it is and gives false.
    // The separator follows the path style despite the function's name.
    const Case cases[] = {
        {PathStyle::Windows, u"C:\\a\\b.txt", 0, true, u"C:\\a\\"},
        {PathStyle::Windows, u"C:\\a\\b.txt", StrStoreW::kDropSeparator, true, u"C:\\a"},
        {PathStyle::Windows, u"a/b", 0, false, u"a/b"},
        {PathStyle::Windows, u"", 0, false, u""},
        {PathStyle::Posix, u"/a/b", 0, true, u"/a/"},
        {PathStyle::Posix, u"/a/b", StrStoreW::kDropSeparator, true, u"/a"},
        {PathStyle::Posix, u"a\\b", 0, false, u"a\\b"},
    };
    for (const Case& c : cases) {
        const ScopedPathStyle style(c.style);
        // A writable copy, because the free function cuts in place by writing a terminator. The
        // size of the std::u16string does not change, so the comparison has to go through c_str().
        std::u16string buffer(c.in);
        EXPECT_EQ(TruncateAtLastBackslash(buffer.data(), c.flags), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(buffer.c_str()), Units(c.out)) << ShowUnits(c.in);

        // The member must behave like the free function on the same input, including the length it
        // reports to later calls.
        StrStoreW s(c.in);
        EXPECT_EQ(s.truncateAtLastBackslash(c.flags), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
    EXPECT_FALSE(TruncateAtLastBackslash(nullptr, 0));
}

TEST(RemoveFragment, RemovesFromTheLastHash)
{
    StrStoreW s(u"a.html#b#c");
    StrStoreW removed(u"old");
    // The result is the number of units taken off, here the two of "#c". The earlier "#b" stays,
    // since the search starts from the end.
    EXPECT_EQ(s.removeFragment(&removed), 2);
    EXPECT_EQ(Units(s), u"a.html#b");
    EXPECT_EQ(Units(removed), u"#c");

    StrStoreW plain(u"a.html");
    // With no hash the output must be emptied; it still holds "#c" from the call before.
    EXPECT_EQ(plain.removeFragment(&removed), 0);
    EXPECT_EQ(Units(plain), u"a.html");
    EXPECT_EQ(Units(removed), u"");
    EXPECT_EQ(plain.removeFragment(nullptr), 0);
}

// The result is the position of the item in the list text, not its ordinal number: c in "a,B,c" is
// at 4. Part of an item does not match, an empty item is never found, and without the flag the
// function does not search.
TEST(FindInCommaList, FindsWholeItemsIgnoringCaseWithTheItemFlag)
{
    struct Case { const char16_t* item; const char16_t* list; unsigned flags; int result; };
    constexpr unsigned kItem = StrStoreW::kFindListItem;
    const Case cases[] = {
        {u"b", u"a,B,c", kItem, 2},  {u"a", u"a,B,c", kItem, 0},  {u"C", u"a,B,c", kItem, 4},
        {u"b", u"a,B,c", 0, -1},    {u"a", u"ab,ca", kItem, -1}, {u"", u"a,,b", kItem, -1},
        {u"a", nullptr, kItem, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrStoreW(c.item).findInCommaList(c.list, c.flags), c.result) << ShowUnits(c.item) << ShowUnits(c.list);
}

TEST(UrlEncode, KeepsAsciiLettersAndDigitsAndEncodesTheRest)
{
    struct Case { const char16_t* in; const char16_t* out; };
    // A blank becomes a plus sign, and other characters become a percent sign with lower-case hex
    // digits. There are at least two digits, as in "%09", but units above FF get as many as they
    // need, so the euro sign gives "%20ac".
    const Case cases[] = {
        {u"a b.c", u"a+b%2ec"},
        {u"\t", u"%09"},
        {u"AZaz09", u"AZaz09"},
        {u"\u00E9", u"%e9"},
        {u"\u0131\u017F\u212A", u"%131%17f%212a"}, // upper-case to I, S, K but are not ASCII
        {u"\u20AC", u"%20ac"},
        {u"&=?/", u"%26%3d%3f%2f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(UrlEncode(c.in)), Units(c.out)) << ShowUnits(c.in);
    EXPECT_EQ(Units(UrlEncode(nullptr)), u"");
}

// --- Searching --------------------------------------------------------------------------

TEST(Searching, FindExAndMemberFind)
{
    // By default the search respects case. kFindAtEnd accepts a match only where it reaches the
    // end of the text: abc is not at the end of "abcABC", but ABC at 3 is, and it matches abc once
    // case is ignored.
    struct Case { const char16_t* text; const char16_t* sub; unsigned flags; int result; };
    constexpr unsigned kAtEnd = StrStoreW::kFindAtEnd;
    constexpr unsigned kIgnoreCase = StrStoreW::kFindIgnoreCase;
    const Case cases[] = {
        {u"abcABC", u"BC", 0, 4},     {u"abcABC", u"BC", kIgnoreCase, 1},   {u"abcABC", u"x", kIgnoreCase, -1},
        {u"abcABC", u"abc", kAtEnd, -1}, {u"abcABC", u"abc", kAtEnd | kIgnoreCase, 3}, {u"abcABC", u"ABC", kAtEnd, 3},
        {u"ab", u"abc", kAtEnd, -1},    {u"\u00C9t\u00C9", u"\u00E9T", kIgnoreCase, 0},
        {u"abc", nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindEx(c.text, c.sub, c.flags), c.result) << ShowUnits(c.text) << ShowUnits(c.sub) << c.flags;
        // The member and the free function must give the same answer.
        EXPECT_EQ(StrStoreW(c.text).find(c.sub, c.flags), c.result) << ShowUnits(c.text) << ShowUnits(c.sub) << c.flags;
    }
    EXPECT_EQ(FindEx(nullptr, u"a", 0), -1);
}

TEST(Searching, ForwardSearches)
{
    // The search includes the start position, and the result counts from the beginning of the text
    // rather than from that position.
    EXPECT_EQ(FindFrom(u"abab", u"ab", 0), 0);
    EXPECT_EQ(FindFrom(u"abab", u"ab", 1), 2);
    EXPECT_EQ(FindFrom(u"abab", u"AB", 0), -1);
    EXPECT_EQ(FindFrom(u"abab", u"ab", 3), -1);
    // A start beyond the end must give -1 without reading past the terminator.
    EXPECT_EQ(FindFrom(u"abab", u"ab", 10), -1);

    EXPECT_EQ(FindNoCase(u"Hello World", u"WORLD"), 6);
    EXPECT_EQ(FindNoCase(u"Hello", u"xyz"), -1);
    // This variant works on 8-bit text; "Content-Type: " takes 14 characters, hence the result.
    EXPECT_EQ(FindNoCaseA("Content-Type: TEXT/html", "text/HTML"), 14);
    EXPECT_EQ(FindNoCaseA("abc", "abd"), -1);
    EXPECT_EQ(FindNoCaseA(nullptr, "a"), -1);

    EXPECT_EQ(FindCharFrom(u"a.b.c", u'.', 0), 1);
    EXPECT_EQ(FindCharFrom(u"a.b.c", u'.', 2), 3);
    EXPECT_EQ(FindCharFrom(u"a.b.c", u'.', 4), -1);
    EXPECT_EQ(FindCharFrom(u"a.b.c", u'.', 99), -1);

    // Kept in one variable because the test compares pointers, and two equal literals need not
    // share an address.
    const char16_t* text = u"a.b.c";
    EXPECT_EQ(FindLastChar(text, u'.'), text + 3);
    EXPECT_EQ(FindLastChar(text, u'x'), nullptr);
    EXPECT_EQ(FindLastChar(static_cast<const char16_t*>(nullptr), u'x'), nullptr);

    EXPECT_TRUE(StrStoreW(u"a#b").containsChar(u'#'));
    EXPECT_FALSE(StrStoreW(u"ab").containsChar(u'#'));
}

// Here case is ignored unless a flag asks otherwise, the opposite of FindEx. In "abcABCx" the last
// abc is therefore at 3, and at 0 when case counts. An empty search text is not found.
TEST(Searching, FindLastIgnoresCaseUnlessCaseSensitive)
{
    struct Case { const char16_t* text; const char16_t* sub; unsigned flags; int result; };
    const Case cases[] = {
        {u"abcABCx", u"abc", 0, 3},     {u"abcABCx", u"abc", kFindLastCaseSensitive, 0}, {u"abcABCx", u"x", 0, 6},
        {u"abc", u"abcd", 0, -1},       {u"", u"a", 0, -1},             {u"abc", u"", 0, -1},
        {nullptr, u"a", 0, -1},         {u"abc", nullptr, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLast(c.text, c.sub, c.flags), c.result) << ShowUnits(c.text) << ShowUnits(c.sub) << c.flags;
}

TEST(Searching, FindDelimitedAndContainsWord)
{
    struct DelimitedCase { const char16_t* text; const char16_t* sub; int result; };
    // A match counts only if it is bounded by the delimiter or an end of the text. In "bb,b" the
    // hits inside bb are rejected and the search goes on to position 3.
    const DelimitedCase delimited[] = {
        {u"ab,b,c", u"B", 3},  {u"b", u"b", 0},   {u"ab,bc", u"b", -1}, {u"x,abc", u"ABC", 2},
        {u"bb,b", u"b", 3},    {u"", u"b", -1},   {u"b", u"", -1},
    };
    for (const DelimitedCase& c : delimited)
        EXPECT_EQ(FindDelimited(c.text, c.sub, u','), c.result) << ShowUnits(c.text) << ShowUnits(c.sub);

    struct WordCase { const char16_t* text; const char16_t* word; bool result; };
    // Unlike FindDelimited, this does not try again after a first hit inside a longer word:
    // "xstart start" is false although start follows on its own. Blanks, tabs and line breaks
    // bound a word, and case is ignored.
    const WordCase words[] = {
        {u"-quiet -Start", u"-start", true},
        {u"start", u"START", true},
        {u"a\tstart\nb", u"start", true},
        {u"restart", u"start", false},
        {u"starts now", u"start", false},
        {u"xstart start", u"start", false},          // only the first occurrence is looked at
        {u"xstart \"start\"", u"start", true},       // unless one is in double quotes
        {u"a b", u"", false},
    };
    for (const WordCase& c : words)
        EXPECT_EQ(ContainsWord(c.text, c.word), c.result) << ShowUnits(c.text) << ShowUnits(c.word);
}

TEST(Searching, StringListsAndEndings)
{
    // An empty string ends the list, so no length is passed. The entry behind it proves that the
    // search stops there; a list without that end mark would be read past its last element.
    const char16_t* const list[] = {u"http://", u"FTP://", u"", u"after-the-end"};
    EXPECT_TRUE(IsInStringList(u"ftp://", list));
    EXPECT_FALSE(IsInStringList(u"ftp", list));
    EXPECT_FALSE(IsInStringList(u"after-the-end", list));
    EXPECT_TRUE(StartsWithAnyInList(u"HTTP://host/", list));
    EXPECT_FALSE(StartsWithAnyInList(u"http:/", list));
    EXPECT_FALSE(StartsWithAnyInList(u"after-the-end", list));
    EXPECT_FALSE(IsInStringList(nullptr, list));

    const StrStoreW s(u"Page.HTML");
    EXPECT_TRUE(s.endsWith(u".html", StrStoreW::kEndsWithIgnoreCase));
    EXPECT_FALSE(s.endsWith(u".html", 0));
    EXPECT_TRUE(s.endsWith(u".HTML", 0));
    EXPECT_FALSE(s.endsWith(nullptr, StrStoreW::kEndsWithIgnoreCase));
    EXPECT_TRUE(s.endsWithCaseSensitive(u"HTML"));
    EXPECT_FALSE(s.endsWithCaseSensitive(u"html"));
    EXPECT_TRUE(s.endsWithNoCase(u"html"));
    // The suffix is longer than the text, which must give false instead of comparing from before
    // its start.
    EXPECT_FALSE(s.endsWithNoCase(u"xPage.HTML"));
    EXPECT_TRUE(EndsWithNoCase(u"a.HTM", u".htm"));
    EXPECT_FALSE(EndsWithNoCase(u"a.HTM", nullptr));

    EXPECT_TRUE(StrStoreW(u"a \t").endsWithSpace());
    EXPECT_FALSE(StrStoreW(u"a").endsWithSpace());
    EXPECT_FALSE(StrStoreW().endsWithSpace());
    EXPECT_EQ(StrStoreW(u"ab \n").lastNonSpaceChar(), u'b');
    // A text of nothing but white space has no such character, and the answer is 0.
    EXPECT_EQ(StrStoreW(u" \t").lastNonSpaceChar(), 0);
}

// --- Command-line tokens -----------------------------------------------------------------

TEST(TakeFirstToken, FlagsControlQuotesAndTheRest)
{
    struct Case { const char16_t* source; unsigned flags; const char16_t* token; const char16_t* rest; };
    constexpr unsigned kTakeOff = StrStoreW::kTakeTokenOff;
    constexpr unsigned kQuotedParts = StrStoreW::kQuotedTokenParts;
    constexpr unsigned kStripQuotes = StrStoreW::kStripTokenQuotes;
    // The token object receives the first word, and the source keeps what follows, including the
    // blank that separated them. Blanks at both ends of the source are dropped. Without
    // kQuotedTokenParts a quote is an ordinary character, so the path breaks at the blank in "My
    // Files"; with it the blank belongs to the token.
    const Case cases[] = {
        {u"  prog -a b ", kTakeOff, u"prog", u" -a b"},
        {u"  prog -a b ", 0, u"prog", u"prog -a b"},      // source only trimmed
        {u"\"C:\\My Files\\x.exe\" -a", kTakeOff, u"\"C:\\My", u" Files\\x.exe\" -a"},
        {u"\"C:\\My Files\\x.exe\" -a", kTakeOff | kQuotedParts, u"\"C:\\My Files\\x.exe\"", u" -a"},
        {u"\"C:\\My Files\\x.exe\" -a", kTakeOff | kQuotedParts | kStripQuotes, u"C:\\My Files\\x.exe", u" -a"},
        {u"-f\"a b\"c d", kTakeOff | kQuotedParts, u"-f\"a b\"", u"c d"},     // the token ends at its closing quote
        {u"\"a\tb\" c", kTakeOff | kQuotedParts, u"\"a", u"\tb\" c"},         // only spaces inside the quotes
        {u"\"open ended", kTakeOff | kQuotedParts, u"\"open ended", u""},
        {u"single", kTakeOff, u"single", u""},
        {u"", kTakeOff, u"", u""},
    };
    for (const Case& c : cases) {
        // Both strings change in the call: the token replaces its old text and the source is
        // shortened or trimmed.
        StrStoreW source(c.source);
        StrStoreW token(u"old");
        token.takeFirstToken(source, c.flags);
        EXPECT_EQ(Units(token), Units(c.token)) << ShowUnits(c.source) << " flags " << c.flags;
        EXPECT_EQ(Units(source), Units(c.rest)) << ShowUnits(c.source) << " flags " << c.flags;
    }
}

TEST(TokensOf, GivesWhatTakingTokensOffOneByOneGives)
{
    // The rows include kTakeTokenOff, because the comparison loop below depends on the rest
    // getting shorter; otherwise it would meet the same token for ever.
    constexpr unsigned kLine = StrStoreW::kTakeTokenOff | StrStoreW::kQuotedTokenParts | StrStoreW::kStripTokenQuotes;
    const struct {
        const char16_t* text;
        unsigned flags;
    } cases[] = {
        {u"  a.html \"My Files/b c.html\"\t-b1  d ", kLine},
        {u"\"open ended  ", kLine},
        {u"a \"\" b", kLine},                      // an empty token ends the list
        {u"\"a\tb\" c", StrStoreW::kTakeTokenOff | StrStoreW::kQuotedTokenParts},
        {u"-f\"a b\"c d", kLine},
        {u"   ", kLine},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> expected;
        StrStoreW rest(c.text);
        // The simple way to split, used as the reference: take tokens off until one is empty. That
        // happens at the end of the text, but also for a quoted empty argument once its quotes are
        // stripped, so a, \"\", b yields just a.
        for (StrStoreW token;;) {
            token.takeFirstToken(rest, c.flags);
            if (token.isEmpty())
                break;
            expected.push_back(Units(token));
        }
        std::vector<std::u16string> tokens;
        // Must give the same tokens in one call without altering the text it was given.
        for (const StrStoreW& token : TokensOf(StrStoreW(c.text), c.flags))
            tokens.push_back(Units(token));
        EXPECT_EQ(tokens, expected) << ShowUnits(c.text);
    }
}

// The text must begin with a quote and have a second one. What follows the second quote is lost:
// "a"b" in quotes gives a. In other cases the string is unchanged and the result is false.
TEST(StripQuotes, TakesTheTextBetweenTheFirstTwoQuotes)
{
    struct Case { const char16_t* in; bool result; const char16_t* out; };
    const Case cases[] = {
        {u"\"a b\"", true, u"a b"}, {u"\"a\"b\"", true, u"a"}, {u"\"\"", true, u""},
        {u"\"open", false, u"\"open"}, {u"a\"b\"", false, u"a\"b\""}, {u"", false, u""},
    };
    for (const Case& c : cases) {
        StrStoreW s(c.in);
        EXPECT_EQ(s.stripQuotes(), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
}

// Returns 2 when the option was removed and 1 when it was not found or no option was given. Case
// is ignored, and a value in quotes is taken out as a whole.
TEST(RemoveOptionWithValue, RemovesOptionValueAndSeparatingSpace)
{
    struct Case { const char16_t* in; const char16_t* option; int result; const char16_t* out; };
    // In the first row the option, its quoted value and one blank go, so that "prog file.htm"
    // keeps a single blank. An option at the end without a value, or with a value whose quote
    // never closes, takes the remainder of the line with it and leaves the blank after prog.
    const Case cases[] = {
        {u"prog -quietstart \"a b\" file.htm", u"-quietstart", 2, u"prog file.htm"},
        {u"prog -QuietStart x file.htm", u"-quietstart", 2, u"prog file.htm"},
        {u"-quietstart x file.htm", u"-quietstart", 2, u"file.htm"},
        {u"prog \"-opt\" v rest", u"-opt", 2, u"prog rest"},        // opening quote goes too
        {u"prog -optfoo v rest", u"-opt", 2, u"prog rest"},         // rest of the word goes too
        {u"prog x-opt v rest", u"-opt", 2, u"prog x rest"},         // no space before: kept after
        {u"prog -opt \"unclosed value", u"-opt", 2, u"prog "},
        {u"prog -opt", u"-opt", 2, u"prog "},
        {u"prog file.htm", u"-opt", 1, u"prog file.htm"},
        {u"prog file.htm", u"", 1, u"prog file.htm"},
    };
    for (const Case& c : cases) {
        StrStoreW s(c.in);
        EXPECT_EQ(s.removeOptionWithValue(c.option), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
    StrStoreW s(u"prog");
    EXPECT_EQ(s.removeOptionWithValue(nullptr), 1);
}

// --- Editing ------------------------------------------------------------------------------

TEST(CollapseWhiteSpace, RunsBecomeOneSpaceOrNothing)
{
    struct Case { const char16_t* in; unsigned flags; const char16_t* out; };
    constexpr unsigned kKeepQuoted = StrStoreW::kKeepQuotedWhiteSpace;
    constexpr unsigned kRemoveRuns = StrStoreW::kRemoveWhiteSpaceRuns;
    // A run of blanks, tabs and line breaks shrinks to one blank, also at the ends, which are not
    // trimmed. Wide and no-break spaces count as white space. With kKeepQuotedWhiteSpace, text in
    // single or double quotes stays as typed; without it, quotes give no protection.
    const Case cases[] = {
        {u" a \t\n b  ", 0, u" a b "},
        {u" a \t\n b  ", kRemoveRuns, u"ab"},
        {u"a  \"b  c\"  'd  e'  f", kKeepQuoted, u"a \"b  c\" 'd  e' f"},
        {u"a  \"b  c\"  'd  e'  f", kKeepQuoted | kRemoveRuns, u"a\"b  c\"'d  e'f"},
        {u"a  \"b  c", kKeepQuoted, u"a \"b  c"},              // an unclosed quote runs to the end
        {u"a  \"b  c\"", 0, u"a \"b c\""},
        {u"x\u3000\u00A0y", 0, u"x y"},
    };
    for (const Case& c : cases) {
        StrStoreW s(c.in);
        s.collapseWhiteSpace(c.flags);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in) << " flags " << c.flags;
    }
}

TEST(RemoveTags, RemovesTagsRespectingQuotedValues)
{
    struct Case { const char16_t* in; int count; const char16_t* out; };
    // Opening and closing tags count separately, so the first row gives 4. Within a tag, ">"
    // inside a quoted value does not end it. Outside a tag, an apostrophe and a lone ">" are plain
    // text. A tag that never closes, or whose quote never closes, is removed up to the end and
    // counts as one.
    const Case cases[] = {
        {u"<p>a <b>bold</b></p>", 4, u"a bold"},
        {u"<a title=\"x>y\" href='>'>link</a>", 2, u"link"},
        {u"don't <i>x</i> 1 > 0", 2, u"don't x 1 > 0"},
        {u"a <unclosed b", 1, u"a "},
        {u"a <b title=\"open>c", 1, u"a "},
        {u"plain", 0, u"plain"},
    };
    for (const Case& c : cases) {
        StrStoreW s(c.in);
        EXPECT_EQ(s.removeTags(), c.count) << ShowUnits(c.in);
        EXPECT_EQ(Units(s), Units(c.out)) << ShowUnits(c.in);
    }
}

TEST(KeepLettersOnly, KeepsLettersAndTheLatinBlock)
{
    StrStoreW s(u"a1 b-\u00E9\u00D7\u017F\u4E2D!\u0416");
    // The result is 1 here although seven characters remain and four are removed, so it is not a
    // count of either.
    EXPECT_EQ(s.keepLettersOnly(), 1);
    // U+00D7 (multiplication sign) is not a letter but lies in U+00C0..U+017F.
    EXPECT_EQ(Units(s), u"ab\u00E9\u00D7\u017F\u4E2D\u0416");
}

TEST(LetterCase, CapitalizeToggleLowerUpper)
{
    struct CapitalizeCase { const char16_t* in; const char16_t* out; };
    // The first character of a word is put in upper case and the others in lower case. White space
    // separates words and an apostrophe does not, so "o'NEIL" becomes "O'neil".
    const CapitalizeCase capitalize[] = {
        {u"hELLO wORLD", u"Hello World"},
        {u"  \u00E9T\u00C9\tNEW", u"  \u00C9t\u00E9\tNew"},
        {u"1ST pLACE", u"1ST Place"},       // a word that begins with a non-letter stays
        {u"o'NEIL", u"O'neil"},
        {u"", u""},
    };
    for (const CapitalizeCase& c : capitalize) {
        // Changed in place, so a writable copy is needed. For the empty row data() still points to
        // a terminator.
        std::u16string buffer(c.in);
        CapitalizeWords(buffer.data());
        EXPECT_EQ(buffer, Units(c.out)) << ShowUnits(c.in);
    }
    CapitalizeWords(nullptr);

    StrStoreW toggled(u"aB\u00E9\u00C91\u00DF");
    // The count covers the characters that changed: the digit stays, and so does the sharp s,
    // which has no single upper-case unit in this conversion.
    EXPECT_EQ(toggled.toggleCase(), 4);
    EXPECT_EQ(Units(toggled), u"Ab\u00C9\u00E91\u00DF");

    std::u16string lower(u"ABc\u0416\u00E9!");
    // A, B and the Cyrillic letter change, which makes 3; characters already in lower case are not
    // counted. The opposite direction changes c and the accented e, giving 2.
    EXPECT_EQ(LowerCaseInPlace(lower.data()), 3);
    EXPECT_EQ(lower, u"abc\u0436\u00E9!");
    std::u16string upper(u"ABc\u0416\u00E9!");
    EXPECT_EQ(UpperCaseInPlace(upper.data()), 2);
    EXPECT_EQ(upper, u"ABC\u0416\u00C9!");
    EXPECT_EQ(LowerCaseInPlace(nullptr), 0);
}

TEST(Editing, RemoveSuffixAndReplaceLast)
{
    StrStoreW s(u"dir/INDEX.html");
    // Returns the number of units removed, 5 for ".html", or 0 when the suffix is absent, empty or
    // null.
    EXPECT_EQ(s.removeSuffixNoCase(u".HTML"), 5);
    EXPECT_EQ(Units(s), u"dir/INDEX");
    EXPECT_EQ(s.removeSuffixNoCase(u".html"), 0);
    EXPECT_EQ(s.removeSuffixNoCase(u""), 0);
    EXPECT_EQ(s.removeSuffixNoCase(nullptr), 0);

    struct Case { const char16_t* in; const char16_t* find; const char16_t* replacement; int result; const char16_t* out; };
    // The search ignores case and starts from the end, so looking for a in "a-b-A-c" replaces the
    // capital at position 4. A null replacement deletes the match. Not finding the text gives 0,
    // whereas an empty or null search text is an error and gives -1.
    const Case cases[] = {
        {u"a-b-A-c", u"a", u"X", 1, u"a-b-X-c"},
        {u"a-b-A-c", u"-", nullptr, 1, u"a-b-Ac"},
        {u"abc", u"x", u"y", 0, u"abc"},
        {u"", u"x", u"y", 0, u""},
        {u"abc", u"", u"y", -1, u"abc"},
        {u"abc", nullptr, u"y", -1, u"abc"},
    };
    for (const Case& c : cases) {
        StrStoreW t(c.in);
        EXPECT_EQ(t.replaceLast(c.find, c.replacement), c.result) << ShowUnits(c.in);
        EXPECT_EQ(Units(t), Units(c.out)) << ShowUnits(c.in);
    }
}

// --- Numbers and words ---------------------------------------------------------------------

TEST(ParseInt, ReadsSignAndDigitsAfterWhiteSpace)
{
    struct Case { const char16_t* text; int value; int endOffset; };
    // Values too large for an int stop at INT_MAX or INT_MIN, but the end still moves past all
    // digits. Without a digit the end is the start of the text, even if blanks or a sign were
    // read: "  -x" gives offset 0, so a caller can recognise that no number was there.
    const Case cases[] = {
        {u"42", 42, 2},          {u"  -17x", -17, 5},       {u"+8", 8, 2},
        {u"abc", 0, 0},          {u"  -x", 0, 0},           {u"", 0, 0},
        {u"2147483647", 2147483647, 10},                    {u"-2147483648", INT_MIN, 11},
        {u"99999999999", INT_MAX, 11},                      {u"-99999999999", INT_MIN, 12},
    };
    for (const Case& c : cases) {
        const char16_t* end = nullptr;
        EXPECT_EQ(ParseInt(c.text, &end), c.value) << ShowUnits(c.text);
        EXPECT_EQ(end - c.text, c.endOffset) << ShowUnits(c.text);
    }
    EXPECT_EQ(ParseInt(u"12"), 12);
    // Points somewhere at first, so the test can see that null text resets it to null.
    const char16_t* end = u"x";
    EXPECT_EQ(ParseInt(nullptr, &end), 0);
    EXPECT_EQ(end, nullptr);
}

TEST(CheckNumberText, CodesAndTheirOrder)
{
    struct Case { const char16_t* text; unsigned flags; int result; };
    // This flag turns the meaning of the result round. With it, 0 is a valid number and other
    // values name the reason for refusal; without it, 1 is valid and 0 is not. That is why "12"
    // gives 1 in the rows without it.
    const unsigned code = kNumberReturnCode;
    // Misplaced characters and trailing text are reported ahead of missing parts: "5x" lacks a
    // required minus, yet gives kNumberTrailingText. Among missing parts the minus comes first,
    // then the dot, the percent sign and the digits, as the four rows from "5" to "-.%" show by
    // adding one part at a time. The limit of 100 applies only to percentages and only with 0x200:
    // "150%" passes without that bit, and "150" passes with it.
    const Case cases[] = {
        {u" 12.5% ", 0x01 | 0x02 | 0x10 | 0x40 | code | 0x200, 0},
        {u"150%", 0x40 | code | 0x200, kNumberPercentAbove100},
        {u"100.5%", 0x10 | 0x40 | code | 0x200, kNumberPercentAbove100}, // decimals count
        {u"100%", 0x40 | code | 0x200, 0},
        {u"150%", 0x40 | code, 0},
        {u"150", code | 0x200, 0},
        {u"1-2", 0x04 | code, kNumberMisplacedMinus},
        {u"--1", 0x04 | code, kNumberMisplacedMinus},
        {u".-1", 0x14 | code, kNumberMisplacedMinus},
        {u"1-2", code, kNumberTrailingText},                        // "-" not allowed: ends the number
        {u"1.2.3", 0x10 | code, kNumberSecondDot},
        {u"12a", code, kNumberTrailingText},
        {u" 12", code, kNumberTrailingText},                         // leading space not skipped
        {u"12 ", code, kNumberTrailingText},
        {u"-5", 0x04 | code, 0},
        {u"5", 0x08 | code, kNumberMissingMinus},
        {u"5", 0x08 | 0x20 | 0x80 | code, kNumberMissingMinus},     // first of -4, -5, -6, -8 wins
        {u"-5", 0x08 | 0x20 | 0x80 | code, kNumberMissingDot},
        {u"-5.", 0x08 | 0x20 | 0x80 | code, kNumberMissingPercent},
        {u"-.%", 0x08 | 0x20 | 0x80 | code, kNumberNoDigit},
        {u"5x", 0x08 | code, kNumberTrailingText},                  // -7 overrides them
        {u"", code, kNumberNoDigit},
        {u"%", 0x40 | code, kNumberNoDigit},
        {u"5%", code, kNumberTrailingText},
        {nullptr, code, kNumberInvalid},
        {u"12", 0, 1},
        {u"12a", 0, 0},
        {u"1-2", 0x04, 0},
        {u"150%", 0x40 | 0x200, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNumberText(c.text, c.flags), c.result) << ShowUnits(c.text) << " flags 0x" << std::hex << c.flags;
}

// Only exactly 1 keeps the singular, so 0 and -1 get an s as well. A null word gives an empty
// string rather than a lone s.
TEST(Pluralize, AddsSUnlessTheCountIsOne)
{
    EXPECT_EQ(Units(Pluralize(u"error", 1)), u"error");
    EXPECT_EQ(Units(Pluralize(u"error", 0)), u"errors");
    EXPECT_EQ(Units(Pluralize(u"error", 2)), u"errors");
    EXPECT_EQ(Units(Pluralize(u"error", -1)), u"errors");
    EXPECT_EQ(Units(Pluralize(nullptr, 2)), u"");
}
