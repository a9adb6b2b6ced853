// Loading documents: the code pages they are read in, what their bytes say
// of their encoding, and what a load records for the save.
#include "editor/fileinfoclass.h"

#include "editor/DocumentFiles.h"
#include "editor/DocumentTestSupport.h"
#include "foundation/FileStoreW.h"
#include "platform/CodePages.h"
#include "gui/EditDocument.h"
#include "support/EncodingManifest.h"
#include "support/TextDecodes.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace CodePages = platform::CodePages;

namespace {

// --- Loading ----------------------------------------------------------------------------------------------

// Every code page of the encoding list, and Unicode with and without marks:
// a document loaded and saved unchanged gives back the bytes it came from.
TEST_F(Documents, EveryListedCodePageSavesBackTheBytesItWasLoadedFrom)
{
    const std::vector<EncodingFixture> fixtures = ReadEncodingManifest(ZOV_ENCODING_DIR);
    ASSERT_FALSE(fixtures.empty());
    prg->Config->SaveFileFormat = prgconfigclass::kLineBreaksCrLf;   // as the fixtures are written
    std::set<int32_t> covered;
    for (const EncodingFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.file);
        const std::string original = Read(ZOV_ENCODING_DIR "/" + fixture.file);
        // The text store keeps ANSI for an empty file; a document that reads as UTF-8 is UTF-8, without a mark.
        const bool empty = original.empty();
        const int32_t found = empty ? CodePages::kUtf8 : fixture.foundCodePage;
        covered.insert(found);

        auto document = Opened(fixture.file, original, fixture.givenCodePage);
        EXPECT_EQ(document->CodePage, CodePages::Resolve(found));
        EXPECT_EQ(document->LoadedCodePage, document->CodePage);
        if (found == CodePages::kUtf8 || found == CodePages::kUtf16LE || found == CodePages::kUtf16BE) {
            EXPECT_EQ(document->UsesBOM, fixture.mark && !empty ? 1 : 0);
        }
        if (fixture.secondLine != "-") {
            EXPECT_EQ(document->EditDocument->lineText(1).toStdString(), fixture.secondLine);
        }
        ASSERT_EQ(document->SaveToOwnPath(), 0) << document->LastError.toQString().toStdString();
        EXPECT_EQ(Read(File(fixture.file)), original);
    }
    for (const CodePages::CodePageInfo& info : CodePages::List())
        EXPECT_TRUE(covered.count(info.codePage)) << "no fixture for code page " << info.codePage;
}

// A mark decides first, then what the text declares, then whether all of it
// reads as UTF-8 (plain ASCII included), and only then the ANSI page.
TEST_F(Documents, DetectionFindsMarksUtf32AndUtf8AndFallsBackToAnsi)
{
    struct Case {
        const char* name;
        std::string bytes;
        int32_t codePage;
        uint8_t bom;
        const char* firstLine;
    };
    const std::string utf32le("\xFF\xFE\0\0A\0\0\0", 8);
    prg->Config->SaveFileFormat = prgconfigclass::kLineBreaksCrLf;   // as "plain.txt" is written
    const Case cases[] = {
        {"mark.txt", "\xEF\xBB\xBF" "caf\xC3\xA9", CodePages::kUtf8, 1, "caf\xC3\xA9"},
        {"plain.txt", "caf\xC3\xA9\r\nx", CodePages::kUtf8, 0, "caf\xC3\xA9"},
        {"latin.txt", "caf\xE9", CodePages::Resolve(0), 0, "caf\xC3\xA9"},
        {"late.txt", std::string(3 << 20, 'a') + "\xE9", CodePages::Resolve(0), 0, nullptr},
        {"wide.txt", utf32le, CodePages::kUtf32LE, 0, "\xEF\xBB\xBF" "A"},
        {"declared.html", "<html><meta charset=iso-8859-2><p>\xB1", 28592, 0, nullptr},
        {"ascii.css", "body { color: red; }\r\n", CodePages::kUtf8, 0, "body { color: red; }"},
        {"ascii.html", "<!DOCTYPE html>\r\n<title>t</title>", CodePages::kUtf8, 0, nullptr},
        {"empty.js", "", CodePages::kUtf8, 0, nullptr},
        {"long-ascii.js", std::string(3 << 20, 'a') + "\r\n", CodePages::kUtf8, 0, nullptr},
        {"declared-ansi.css", "@charset \"windows-1252\";\r\nbody {}", 1252, 0, nullptr},
        {"declared-over-utf8.html", "<meta charset=iso-8859-1><p>caf\xC3\xA9", 28591, 0, nullptr},
        {"mark-over-declared.css", "\xEF\xBB\xBF@charset \"windows-1252\";", CodePages::kUtf8, 1, nullptr},
        {"utf16-mark.txt", std::string("\xFF\xFE" "a\0", 4), CodePages::kUtf16LE, 1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Opened(c.name, c.bytes);
        EXPECT_EQ(document->CodePage, c.codePage);
        EXPECT_EQ(document->UsesBOM, c.bom);
        if (c.firstLine) {
            EXPECT_EQ(document->EditDocument->lineText(0).toStdString(), c.firstLine);
        }
        EXPECT_FALSE(document->EditDocument->isModified());
        ASSERT_EQ(document->SaveToOwnPath(), 0);
        EXPECT_EQ(Read(File(c.name)), c.bytes);
    }
    // A page the user names stands, unless the file carries a mark.
    auto named = Opened("named.txt", "caf\xC3\xA9", 1252);
    EXPECT_EQ(named->EditDocument->lineText(0), QStringLiteral("caf\u00C3\u00A9"));
    auto marked = Opened("marked.txt", std::string("\xFF\xFE" "A\0", 4), 1252);
    EXPECT_EQ(marked->CodePage, CodePages::kUtf16LE);
}

// What a save in a page would write as "?" is found at its first character,
// wherever it stands, and the search ends there.
TEST_F(Documents, TheFirstCharacterACodePageCannotHoldIsFoundWithItsLine)
{
    const std::u16string run(3 << 20, u'a');   // longer than a piece the search takes at a time
    const std::u16string upToPieceEnd(size_t(1 << 20) - 3, u'a');
    struct Case {
        const char* name;
        std::u16string text;
        int32_t codePage;
        int32_t line;
        char32_t character;
    };
    const Case cases[] = {
        {"held", u"caf\u00E9\r\n\u20AC \u0081", 1252, -1, 0},
        {"arrow", u"a\r\nb \u2192 \u2713", 1252, 1, 0x2192},
        {"pair", u"x\r\n\r\n\U0001F600", 1252, 2, 0x1F600},
        {"ascii page", u"ok\r\ncaf\u00E9", 20127, 1, 0xE9},
        {"iconv page", u"\u65E5\u672C\r\n\u0E01", 932, 1, 0x0E01},
        {"utf-8", u"\u2192\U0001F600", CodePages::kUtf8, -1, 0},
        {"utf-16", u"\u2192", CodePages::kUtf16BE, -1, 0},
        {"far", run + u"\r\n" + run + u"\u2192", 1252, 1, 0x2192},
        {"across pieces", u"\u00E9" + upToPieceEnd + u"\u2192\r\n\u2713", 1252, 0, 0x2192},
        {"later piece", u"\u00E9" + run + u"\r\n\u2713", 1252, 1, 0x2713},
    };
    auto document = NewDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->EditDocument->loadText(QStringView(c.text));
        const UnencodableCharacter found = FindUnencodableCharacter(*document->EditDocument, c.codePage);
        EXPECT_EQ(found.line, c.line);
        EXPECT_EQ(found.character, c.character);
    }
}

// A page's own declaration decides when every byte reads as a character of
// it; otherwise the page reads as though it declared nothing, and saving it
// unchanged gives back every byte.
TEST_F(Documents, ADeclaredCharsetStandsWhenTheBytesBearItOut)
{
    const int32_t ansi = CodePages::Resolve(0);
    const std::string late(3 << 20, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        int32_t codePage;
    };
    const Case cases[] = {
        {"ascii.html", "<!DOCTYPE html>\n<meta charset=\"utf-8\"><p>plain</p>", CodePages::kUtf8},
        {"latin1.html", "<html><meta http-equiv=Content-Type content='text/html; charset=ISO-8859-1'>caf\xE9", 28591},
        {"commented.html", "<!-- <meta charset=\"utf-8\"> --><p>caf\xE9", ansi},
        {"xml.html", "<?xml version='1.0' encoding='windows-1250'?><p>\x9A", 1250},
        {"style.css", "@charset \"iso-8859-15\";\np { content: \"\xA4\" }", 28605},
        {"not-utf8.html", "<html><meta charset=utf-8><p>caf\xE9", ansi},
        {"late-not-utf8.html", "<html><meta charset=utf-8>" + late + "\xE9", ansi},
        {"not-ascii.html", "<meta charset=us-ascii><p>caf\xC3\xA9", CodePages::kUtf8},
        {"sjis.html", "<meta charset=shift_jis><p>\x93\xFA\x96\x7B", 932},
        {"not-sjis.html", "<meta charset=shift_jis><p>\x81\x20\xE9", ansi},
        {"wide.html", "<html><meta charset=utf-16><p>plain", CodePages::kUtf8},
        {"marked.html", "\xEF\xBB\xBF<meta charset=iso-8859-1><p>caf\xC3\xA9", CodePages::kUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Opened(c.name, c.bytes);
        EXPECT_EQ(document->CodePage, c.codePage);
        EXPECT_FALSE(document->EditDocument->isModified());
        ASSERT_EQ(document->SaveToOwnPath(), 0);
        EXPECT_EQ(Read(File(c.name)), c.bytes);
    }
    // Typed into the ASCII page, a character is written in the set the page declares.
    auto page = Opened("typed.html", "<meta charset=\"utf-8\"><p></p>");
    ASSERT_TRUE(page->EditDocument->insertText(25, u"\u00E9"));
    ASSERT_EQ(page->SaveToOwnPath(), 0);
    EXPECT_EQ(Read(File("typed.html")), "<meta charset=\"utf-8\"><p>\xC3\xA9</p>");
}

// Without a mark, text is UTF-16 only when it reads like UTF-16 throughout,
// not because of where its NUL bytes stand.
TEST_F(Documents, TextWithoutAMarkIsUtf16OnlyWhenItReadsLikeUtf16Throughout)
{
    std::string nulPerLine;   // an ASCII page with a NUL at an even offset on every line
    for (int line = 0; line < 40; ++line)
        nulPerLine += std::string("<p>row\0texts</p>\r\n", 18);
    prg->Config->SaveFileFormat = prgconfigclass::kLineBreaksCrLf;
    const struct {
        const char* name;
        std::string bytes;
        int32_t codePage;
    } cases[] = {
        {"nul-per-line.html", nulPerLine, CodePages::kUtf8},
        {"le.txt", std::string("a\0b\0\r\0\n\0c\0", 10), CodePages::kUtf16LE},
        {"be.txt", std::string("\0a\0b\0\r\0\n\0c", 10), CodePages::kUtf16BE},
        {"far-script.txt", std::string("\0N-N\r\0\n\0", 8), CodePages::kUtf16LE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Opened(c.name, c.bytes);
        EXPECT_EQ(document->CodePage, c.codePage);
        EXPECT_EQ(document->UsesBOM, 0);
        ASSERT_EQ(document->SaveToOwnPath(), 0);
        EXPECT_EQ(Read(File(c.name)), c.bytes);
    }
    // What the user types into the page goes out in the page's own single bytes.
    auto page = Opened("typed.html", nulPerLine);
    ASSERT_TRUE(page->EditDocument->insertText(0, u"x"));
    ASSERT_EQ(page->SaveToOwnPath(), 0);
    EXPECT_EQ(Read(File("typed.html")), "x" + nulPerLine);
}

// A file whose bytes are not all characters of its code page is marked at
// load, so that a save can ask first; once written in place it holds what it shows.
TEST_F(Documents, BytesThatAreNoCharactersAreRecordedAtLoadUntilTheDocumentIsSaved)
{
    // A surrogate pair cut by the end of the first piece the loader reads.
    std::string pairAcrossPieces("\xFF\xFE");
    for (size_t unit = 0; unit + 1 < (size_t(1) << 19); ++unit)
        pairAcrossPieces += std::string("a\0", 2);
    pairAcrossPieces += std::string("\x3D\xD8\x00\xDE", 4);
    const struct {
        const char* name;
        std::string bytes;
        int32_t given;
        bool undecodable;
    } cases[] = {
        {"lone-surrogate.txt", std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), -1, true},
        {"odd-byte.txt", std::string("\xFF\xFE" "a\0b", 5), -1, true},
        {"bad-utf8.txt", "caf\xE9", CodePages::kUtf8, true},
        {"pair.txt", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), -1, false},
        {"pair-across-pieces.txt", pairAcrossPieces, -1, false},
        {"own-fffd.txt", "a\xEF\xBF\xBD", -1, false},
        {"ansi.txt", "caf\xE9", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Opened(c.name, c.bytes, c.given);
        EXPECT_EQ(document->UndecodableBytes != 0, c.undecodable);
    }
    auto document = Opened("saved.txt", std::string("\xFF\xFE" "a\0\x00\xD8", 6));
    ASSERT_EQ(document->UndecodableBytes, 1);
    ASSERT_EQ(document->SaveToOwnPath(), 0);
    EXPECT_EQ(document->UndecodableBytes, 0);
    EXPECT_EQ(Read(File("saved.txt")), std::string("\xFF\xFE" "a\0\xFD\xFF", 6));
    ASSERT_EQ(document->LoadFile(document->Path, fileinfoclass::kLoadFromPath), 0);
    EXPECT_EQ(document->UndecodableBytes, 0);
}

// UTF-8 read from a file goes into the document as it is, but for its line
// breaks: the same text as decoding it, without decoding it.
TEST_F(Documents, AUtf8FileIsLoadedWithoutATripThroughUtf16)
{
    const std::string upToPieceEnd((size_t(1) << 20) - 1, 'a');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"breaks.html", "<p>one\r\ntwo\nthree\rfour\r\rfive\n\ncaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r"},
        {"marked.html", "\xEF\xBB\xBF<p>one\rtwo\n"},
        {"declared.html", "<meta charset=utf-8><p>caf\xC3\xA9\n<p>\xEF\xBF\xBD\n"},
        {"crlf-across-pieces.html", upToPieceEnd + "\r\nnext\n"},
        {"cr-ends-a-piece.html", upToPieceEnd + "\rnext"},
        {"character-across-pieces.html", upToPieceEnd + "\xC3\xA9\r\n" + upToPieceEnd + "\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long decoded = BytesDecodedToUtf16(CodePages::kUtf8);
        auto document = Opened(c.name, c.bytes);
        EXPECT_EQ(BytesDecodedToUtf16(CodePages::kUtf8), decoded);
        EXPECT_EQ(document->CodePage, CodePages::kUtf8);
        EXPECT_EQ(document->UndecodableBytes, 0);
        EditDocument decodedText;
        const bool marked = c.bytes.starts_with("\xEF\xBB\xBF");
        decodedText.loadText(QString::fromUtf8(c.bytes.substr(marked ? 3 : 0)));
        EXPECT_TRUE(document->EditDocument->utf8Text() == decodedText.utf8Text());
        EXPECT_EQ(document->EditDocument->lineCount(), decodedText.lineCount());
        EXPECT_EQ(document->EditDocument->length(), decodedText.length());
    }
}

} // namespace
