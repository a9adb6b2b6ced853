/*
 * Exercises a line-based text store from end to end: finding a file's encoding, loading it into
 * lines, editing and searching those lines, and writing them back as bytes. Inputs are mostly byte
 * strings put into a temporary folder, and outputs are caught in memory or read back from disk, so
 * both sides are compared byte by byte. Tables of cases drive most checks, with a new store for
 * each row where state could carry over. The round trip ties the halves together: what a load
 * records about code page and mark is what a later write uses by default. Expectations that depend
 * on the machine's ANSI code page are checked only where that page is 1252.
 */
#include "foundation/FileStoreW.h"

#include "foundation/ErrorStoreW.h"
#include "foundation/TextFileDecoding.h"
#include "platform/CodePages.h"
#include "support/EncodingManifest.h"
#include "support/FileStoreLines.h"
#include "support/StrStoreText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

std::u16string U16(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

// A store without an error returns a null pointer from getError, which becomes an empty string
// here so that callers can compare texts directly.
std::string ErrorText(const FileStoreW& store)
{
    if (!store.getError())
        return "";
    StrStoreW text;
    store.getError()->getErrorString(text);
    return Utf8(std::u16string_view(text.getString(), text.getLength()));
}

// Binary mode keeps CR and LF as they are. A file that can't be opened reads as an empty string.
std::string ReadBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// What writeFileEx or writeFile produce, caught in memory.
template <class Write>
std::string Written(Write write, int* result = nullptr)
{
    char* buffer = nullptr;
    size_t size = 0;
    // The stream allocates and grows the buffer itself; buffer and size are only dependable after
    // a flush or close.
    FILE* memory = open_memstream(&buffer, &size);
    const int r = write(memory);
    // Closing must come before the copy below, since it brings buffer and size up to date. The
    // buffer then belongs to the caller, hence the free.
    std::fclose(memory);
    std::string bytes(buffer, size);
    std::free(buffer);
    if (result)
        *result = r;
    return bytes;
}

// Each string goes through addText with no flags, so every call closes its line and an empty
// string becomes an empty line. A line feed inside a string would cut it into several. Returning
// the store lets a call be chained onto it.
FileStoreW& Fill(FileStoreW& store, const Lines& lines)
{
    for (const std::u16string& line : lines)
        store.addText(StrStoreW(line.c_str()), 0);
    return store;
}

// Bytes above 0x7F read as ANSI mean different characters on different machines, so expectations
// such as 0xE9 for U+00E9 hold only under this page.
bool AnsiIs1252() { return platform::CodePages::AnsiCodePage() == 1252; }

// GoogleTest builds a new fixture for every test, so each one gets its own folder and files can't
// leak between tests.
class FileStoreWTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    std::u16string widePath(const char* name) const { return path(name).toStdU16String(); }
    // Writes the bytes and returns the path in the form the loader takes, so a file can be made
    // inside the call that reads it. Using a name again overwrites the earlier content.
    std::u16string file(const char* name, const std::string& bytes) const
    {
        WriteBytes(path(name), bytes);
        return widePath(name);
    }

    // Removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

// --- Detection -------------------------------------------------------------------------------

TEST_F(FileStoreWTest, DetectsTheEncodingOfALoad)
{
    struct Case {
        const char* what;
        std::string bytes;
        // -1 leaves the choice to detection; another value is the code page the caller asks for.
        int32_t given;
        unsigned flags;
        int32_t hint;
        // The page the store must report after the load, where 0 stands for ANSI.
        int32_t codePage;
        int mark;   // -1: not looked at
        Lines lines;
        bool readsAnsi = false;   // lines compared only where the ANSI code page is 1252
    };
    using F = FileStoreW;
    // The length is given because the bytes contain NULs, at which a plain literal would end.
    const std::string utf16BeMarked("\xFE\xFF\0a\0\r\0\n", 8);
    std::string nulPerLine;   // an ASCII page with a NUL at an even offset on every line
    // One row is 18 bytes with its NUL at offset 6, so the NULs fall on 6, 24, 42 and so on, all
    // even. The total of 360 is even too, so the text isn't ruled out by its size and has to be
    // rejected by its content.
    for (int line = 0; line < 20; ++line)
        nulPerLine += std::string("<p>row\0texts</p>\r\n", 18);
    // Zero bytes alone don't settle the byte order: U+4E00 in little endian is 00 4E, which puts a
    // zero at an even offset just as Latin text in big endian does. A mark or the Unicode test
    // outranks a given 1252, whereas a given 65001 isn't tested and keeps its NULs as characters.
    // Text read as ANSI ends at the first NUL, so "a\0b\0" gives the single line "a".
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", -1, 0, 0, 65001, 1, {u"caf\u00E9"}},
        {"UTF-8 mark, 65001 given", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", 65001, 0, 0, 65001, 1, {u"caf\u00E9"}},
        {"UTF-16LE without mark", std::string("a\0b\0\r\0\n\0", 8), -1, 0, 0, 1200, 0, {u"ab"}},
        {"UTF-16BE without mark", std::string("\0a\0b\0\r\0\n", 8), -1, 0, 0, 1201, 0, {u"ab"}},
        {"UTF-16LE of a far script without mark", std::string("\0N-N\r\0\n\0", 8), -1, 0, 0, 1200, 0,
         {u"\u4E00\u4E2D"}},
        {"ASCII with a NUL on every line is no UTF-16", nulPerLine, -1, 0, 0, 0, -1, {u"<p>row"}},
        {"surrogates out of pairs are no UTF-16", std::string("a\0\0\xDC" "b\0\r\0\n\0", 10), -1, 0, 0, 0, -1,
         {u"a"}},
        {"UTF-16LE, no Unicode test: ANSI up to the NUL", std::string("a\0b\0\r\0\n\0", 8), -1, F::LoadNoUnicodeTest,
         0, 0, -1, {u"a"}},
        {"odd size is never tested", std::string("a\0b", 3), -1, 0, 0, 0, -1, {u"a"}},
        {"1252 given, the Unicode test wins", std::string("a\0b\0", 4), 1252, 0, 0, 1200, 0, {u"ab"}},
        {"65001 given, no test", std::string("a\0b\0", 4), 65001, 0, 0, 65001, 0, {std::u16string(u"a\0b\0", 4)}},
        {"UTF-16BE with mark", utf16BeMarked, -1, 0, 0, 1201, 1, {u"a"}},
        {"UTF-16BE with mark and no zero byte", "\xFE\xFF\x4E\x2D\x65\x87", -1, 0, 0, 1201, 1, {u"\u4E2D\u6587"}},
        {"1201 without mark keeps its first character", std::string("\0a\0b", 4), 1201, F::LoadNoUnicodeTest, 0,
         1201, 0, {u"ab"}},
        {"1201 skips its own mark", std::string("\xFE\xFF\0a", 4), 1201, F::LoadNoUnicodeTest, 0, 1201, 1, {u"a"}},
        {"declared windows-1252", "  <?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\x80</a>\n", -1,
         F::LoadSniffContent, 0, 1252, -1,
         {u"  <?xml version=\"1.0\" encoding=\"windows-1252\"?>", u"<a>\u20AC</a>"}},
        {"single quotes are not a declaration", "<?xml version='1.0' encoding='windows-1252'?>\n\xE9\n", -1,
         F::LoadSniffContent, 0, 0, -1, {u"<?xml version='1.0' encoding='windows-1252'?>", u"\u00E9"}, true},
        {"@charset", "@charset \"iso-8859-1\";\nb{}\xE9\n", -1, F::LoadSniffContent, 0, 28591, -1,
         {u"@charset \"iso-8859-1\";", u"b{}\u00E9"}},
        {"@charset is not looked for in HTML", "@charset \"iso-8859-1\";\n", -1, F::LoadSniffContent, kExpectHtml, 0,
         -1,
         {u"@charset \"iso-8859-1\";"}},
        {"meta charset in a page", "<!DOCTYPE html>\n<meta content=\"text/html; charset=utf-8\">\n", -1,
         F::LoadSniffContent, 0, 65001, 0, {u"<!DOCTYPE html>", u"<meta content=\"text/html; charset=utf-8\">"}},
        {"a quoted meta charset is not", "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n", -1, F::LoadSniffContent, 0,
         0, -1, {u"<!DOCTYPE html>", u"<meta charset=\"utf-8\">"}},
        {"UTF-8 without mark", "Gr\xC3\xBC\xC3\x9F" "e\n", -1, 0, 0, 65001, 0, {u"Gr\u00FC\u00DFe"}},
        {"UTF-8 holding U+FFFD itself", "a\xEF\xBF\xBD\n", -1, 0, 0, 65001, 0, {u"a\uFFFD"}},
        {"Latin-1 bytes stay ANSI", "Gr\xFC\xDF" "e\n", -1, 0, 0, 0, -1, {u"Gr\u00FC\u00DFe"}, true},
        {"ASCII stays ANSI", "plain\n", -1, 0, 0, 0, -1, {u"plain"}},
        {"doubled line ends repaired", "a\r\r\nb\r\n", -1, F::LoadRepairDoubledLineEnds, 0, 0, -1, {u"a", u"b"}},
        {"doubled line ends kept", "a\r\r\nb\r\n", -1, 0, 0, 0, -1, {u"a", u"", u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileStoreW store;
        // The hint has to be set before the load, because content sniffing reads it: with
        // kExpectHtml an @charset rule is not looked for.
        store.setSniffHint(c.hint);
        // A failed load ends the whole test here, since the remaining checks would only describe
        // an unfilled store.
        ASSERT_EQ(store.loadFileEx(file("case.txt", c.bytes).c_str(), u"rb", c.given, c.flags),
                  FileStoreW::LoadSucceeded);
        EXPECT_EQ(store.getCodePage(), c.codePage);
        if (c.mark >= 0) {
            EXPECT_EQ(store.hasBOM(), c.mark == 1);
        }
        if (!c.readsAnsi || AnsiIs1252()) {
            EXPECT_EQ(LinesOf(store), c.lines);
        }
        // A load resets the rest of the store but must hand the caller's hint through unchanged.
        EXPECT_EQ(store.getSniffHint(), c.hint);
    }
}

TEST(FileStoreWSniffing, FindsDeclaredCharacterSets)
{
    struct Case {
        const char* text;
        int32_t hint;
        int32_t codePage;   // -1: nothing found
    };
    // The rows are narrow on purpose. An XML declaration must be closed by "?>" on its own line,
    // @charset needs its quotes, and a meta charset counts here only when unquoted. A meta tag
    // needs an html or doctype start unless the hint says HTML is expected. Names are mapped to
    // pages, so Shift_JIS gives 932, and an unknown name such as klingon counts as nothing found.
    const Case cases[] = {
        {"\xEF\xBB\xBF<x>", 0, 65001},
        {"\xFF\xFE", 0, 1200},
        {"\xFE\xFF", 0, 1201},
        {" \r\n<?xml version=\"1.0\" ENCODING=\"Shift_JIS\"?><a/>", 0, 932},
        {"<?xml version=\"1.0\" encoding=\"utf-16le\"?>", kExpectHtml, 1200},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"", 0, -1},        // no "?>"
        {"<?xml version=\"1.0\">?> encoding=\"utf-8\"", 0, -1},     // another ">" closes it first
        {"<?xml version=\"1.0\"\n encoding=\"utf-8\"?>", 0, -1},    // the declaration must stay on its line
        {"<?xml encoding=\"klingon\"?>", 0, -1},
        {"<?XML encoding=\"utf-8\"?>", 0, -1},
        {"@charset \"utf-8\";", 0, 65001},
        {"@charset utf-8;", 0, -1},
        {"@charset \"utf-8\n\";", 0, -1},
        {"@charset \"utf-8\";", kExpectHtml, -1},
        {"<html><meta http-equiv=x content=\"text/html; charset=iso-8859-2\">", 0, 28592},
        {"<!DOCTYPE html><meta charset=  windows-1251>", 0, 1251},
        {"<html><meta charset=shift_jis>", 0, 932},
        {"<!doctypehtml><meta charset=utf-8>", 0, -1},
        {"x<meta charset=utf-8>", kExpectHtml, 65001},
        {"  <meta charset=utf-8>", kExpectHtml, -1},   // not at the very start
        {"<html><meta charset=\"utf-8\">", 0, -1},
        {"", 0, -1},
    };
    for (const Case& c : cases) {
        int32_t codePage = -1;
        EXPECT_EQ(DetectEncodingFromContent(c.text, codePage, c.hint), c.codePage >= 0) << c.text;
        // The output is compared only on success; what it holds after a failure isn't fixed by
        // these rows.
        if (c.codePage >= 0) {
            EXPECT_EQ(codePage, c.codePage) << c.text;
        }
    }
}

// A web document's own declaration, in the forms pages write it.
TEST(FileStoreWSniffing, ReadsTheCharacterSetAWebDocumentDeclares)
{
    struct Case {
        const char* text;
        int32_t codePage;   // -1: nothing found
    };
    // This detector is more lenient than DetectEncodingFromContent: quoted values, single quotes
    // and blanks around "=" are accepted. It goes on after a useless tag, so the viewport meta and
    // the unknown klingon are passed over and the third meta gives 65001. Declarations inside
    // comments don't count, even if the comment never closes, and neither does a longer tag name
    // such as metadata.
    const Case cases[] = {
        {"<!DOCTYPE html><html><head><meta charset=\"utf-8\">", 65001},
        {"<head>\n<META CHARSET = 'ISO-8859-1' />", 28591},
        {"<?php x(); ?><meta content='text/html;charset = windows-1251' http-equiv=content-type>", 1251},
        {"<meta name=\"viewport\" content=\"width=1\"><meta charset=\"klingon\"><meta charset=utf-8>", 65001},
        {"<!-- <meta charset=\"utf-8\"> --><p>", -1},
        {"<!-- unclosed <meta charset=utf-8>", -1},
        {"<metadata charset=utf-8>", -1},
        {"<meta charset=\"<?php echo $set; ?>\">", -1},
        {"text that says charset=utf-8", -1},
        {"  <?xml version='1.0' encoding = 'Shift_JIS'?><a/>", 932},
        {"<?xml version=\"1.0\"?>\n<html><meta charset=iso-8859-2>", 28592},
        {"@charset \"iso-8859-15\";", 28605},
        {"\xEF\xBB\xBF<meta charset=utf-8>", 65001},
        {"", -1},
    };
    for (const Case& c : cases) {
        int32_t codePage = -1;
        EXPECT_EQ(DetectDeclaredCharset(c.text, codePage), c.codePage >= 0) << c.text;
        if (c.codePage >= 0) {
            EXPECT_EQ(codePage, c.codePage) << c.text;
        }
    }
    // Any value that isn't a plausible result works here; 7 must survive, because a null text
    // returns false without writing to the output.
    int32_t untouched = 7;
    EXPECT_FALSE(DetectDeclaredCharset(nullptr, untouched));
    EXPECT_EQ(untouched, 7);
}

TEST_F(FileStoreWTest, DetectFileEncodingReadsTheHeadOfAFile)
{
    EXPECT_EQ(DetectFileEncoding(file("page.htm", "<html><meta charset=windows-1250>").c_str(), 0), 1250);
    EXPECT_EQ(DetectFileEncoding(file("plain.txt", "nothing declared").c_str(), 0), -1);
    // Only the first 1023 bytes are looked at.
    EXPECT_EQ(DetectFileEncoding(file("late.htm", "<html>" + std::string(1100, ' ') + "<meta charset=utf-8>").c_str(), 0),
              -1);
    // A missing file, an empty or null path and a folder all give the same -1 as a file that
    // declares nothing, so callers can't tell these apart.
    EXPECT_EQ(DetectFileEncoding(widePath("missing.htm").c_str(), 0), -1);
    EXPECT_EQ(DetectFileEncoding(u"", 0), -1);
    EXPECT_EQ(DetectFileEncoding(nullptr, 0), -1);
    EXPECT_EQ(DetectFileEncoding(dir_.path().toStdU16String().c_str(), 0), -1);
}

// Every code page of the encoding list, and the marks and unmarked forms of
// Unicode: a load then a save in what the load found gives the same bytes.
TEST(FileStoreWRoundTrip, EveryEncodingSavesBackTheBytesItWasLoadedFrom)
{
    // The macro must expand to a string literal, as QStringLiteral accepts nothing else.
    const QString folder = QStringLiteral(ZOV_TEST_DATA) + "/encodings/";
    const std::vector<EncodingFixture> fixtures = ReadEncodingManifest(folder.toStdString());
    // Without this an empty manifest would skip the loop, and no round trip would be checked.
    ASSERT_FALSE(fixtures.empty());
    std::set<int32_t> covered;
    for (const EncodingFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.file);
        const QString path = folder + QString::fromStdString(fixture.file);
        // Rows that leave the page to detection don't count as coverage; only a page that was
        // asked for by number does.
        if (fixture.givenCodePage > 0)
            covered.insert(fixture.givenCodePage);

        FileStoreW store;
        ASSERT_EQ(store.loadFileEx(path.toStdU16String().c_str(), u"rb", fixture.givenCodePage, fixture.loadFlags),
                  FileStoreW::LoadSucceeded);
        EXPECT_EQ(store.getCodePage(), fixture.foundCodePage);
        const int32_t found = fixture.foundCodePage;
        // The mark flag carries meaning only for these three pages. A new store already has it
        // set, and writing another page emits no mark whatever it says.
        if (found == 1200 || found == 1201 || found == 65001) {
            EXPECT_EQ(store.hasBOM(), fixture.mark);
        }
        // A "-" in the manifest means that no second line is given for this file.
        if (fixture.secondLine != "-") {
            // getLine counts from 0, so index 1 needs two lines; the assertion stops the test
            // before a line that isn't there is used.
            ASSERT_GE(store.getLineCount(), 2u);
            EXPECT_EQ(Utf8(store.getLine(1)->getString()), fixture.secondLine);
        }
        // Passing -1 for page and mark takes both from the store, so the saved bytes depend on
        // what the load recorded.
        const std::string saved = Written([&](FILE* f) { return store.writeFileEx(f, -1, -1, nullptr, 0); });
        EXPECT_EQ(saved, ReadBytes(path));
    }
    // A code page added to the platform list without a matching fixture fails here. UTF-8 is left
    // out of this demand.
    for (const platform::CodePages::CodePageInfo& info : platform::CodePages::List()) {
        if (info.codePage != platform::CodePages::kUtf8) {
            EXPECT_TRUE(covered.count(info.codePage)) << "no fixture for code page " << info.codePage;
        }
    }
}

TEST_F(FileStoreWTest, LoadedLengthCountsBytesForAnsiAndUnitsOtherwise)
{
    FileStoreW store;
    // -1 tells "nothing loaded yet" apart from the 0 of an empty file.
    EXPECT_EQ(store.getLoadedLength(), -1);
    // The same store is loaded three times, and each length must replace the one before. The line
    // end counts, so "abc\r\n" gives 5.
    store.loadFileEx(file("ansi.txt", "abc\r\n").c_str(), u"rb", -1, 0);
    EXPECT_EQ(store.getLoadedLength(), 5);
    // Two characters of two bytes each: 4 bytes in the file, but 2 UTF-16 units in the store.
    store.loadFileEx(file("utf8.txt", "\xC3\xA9\xC3\xA9").c_str(), u"rb", -1, 0);
    EXPECT_EQ(store.getLoadedLength(), 2);
    store.loadFileEx(file("empty.txt", "").c_str(), u"rb", -1, 0);
    EXPECT_EQ(store.getLoadedLength(), 0);
    EXPECT_EQ(store.getLineCount(), 0u);
}

// A large text is handed to the lines block by block from its end; the lines
// must be those that reading it line by line gives, at every block border.
TEST_F(FileStoreWTest, LargeFileGivesTheSameLinesAsReadingLineByLine)
{
    std::string bytes;
    // Five kinds of line end rotate against seven prefix lengths, so the pairing repeats only
    // after 35 lines and block borders meet varied text. For i = 8 the piece is "i8\r\r\n": one
    // letter, the number and the fourth ending.
    const char* const ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\n"};
    for (int i = 0; i < 40000; ++i)
        bytes += std::string(size_t(i % 7), char('a' + i % 26)) + std::to_string(i) + ends[i % 5];
    bytes += "last line without end";

    FileStoreW store;
    ASSERT_EQ(store.loadFileEx(file("large.txt", bytes).c_str(), u"rb", -1, 0), FileStoreW::LoadSucceeded);
    // The expected lines come from getNextLine run over the same text, so the two ways of
    // splitting are held against each other and not against a hand-written list. The bytes are
    // pure ASCII, so the code page can't change the result.
    StrStoreExW whole(U16(bytes).c_str());
    Lines expected;
    for (StrStoreW line; whole.getNextLine(line);)
        expected.emplace_back(line.getString(), line.getLength());
    EXPECT_EQ(LinesOf(store), expected);
    // Once the lines exist the whole text must be gone, or a large file would be held twice.
    EXPECT_EQ(store.getWholeText().getLength(), 0u);

    // The whole text of loadWholeFile split by the public splitter gives them too.
    FileStoreW split;
    FILE* in = std::fopen(path("large.txt").toLocal8Bit().constData(), "rb");
    // This overload leaves the stream to the caller, who closes it, and leaves the text in one
    // piece until splitTextIntoLines is called.
    ASSERT_EQ(split.loadWholeFile(in, -1, 0), FileStoreW::LoadSucceeded);
    std::fclose(in);
    split.splitTextIntoLines();
    EXPECT_EQ(LinesOf(split), expected);
}

TEST_F(FileStoreWTest, LoadFailuresAreRecorded)
{
    FileStoreW store;
    EXPECT_EQ(store.loadFileEx(widePath("missing.txt").c_str(), u"rb", -1, 0), FileStoreW::LoadFailed);
    EXPECT_EQ(ErrorText(store), "2006040600: loadFileEx() can't open file in 1 try(ies); _wfopen_s error 2");
    // A folder can't be loaded as a file, and it is reported with the same code as a missing one.
    EXPECT_EQ(store.loadFileEx(dir_.path().toStdU16String().c_str(), u"rb", -1, 0), FileStoreW::LoadFailed);
    EXPECT_EQ(store.getError()->getCode(), 2006040600);

    // A separate store keeps the first failure out of the text. The flag raises the number of
    // attempts from 1 to 5, and the message reports that count.
    FileStoreW retried;
    EXPECT_EQ(retried.loadFileEx(widePath("missing.txt").c_str(), u"rb", -1, FileStoreW::LoadRetryOpen),
              FileStoreW::LoadFailed);
    EXPECT_EQ(ErrorText(retried), "2006040600: loadFileEx() can't open file in 5 try(ies); _wfopen_s error 2");

    FileStoreW null;
    // The cast gives the null pointer the stream type, so this goes to the FILE* overload and not
    // to the one taking a path.
    EXPECT_EQ(null.loadFileEx(static_cast<FILE*>(nullptr), true, -1, 0), FileStoreW::LoadFailed);
    EXPECT_EQ(ErrorText(null), "9805261: loadFileEx() passed a NULL FILE *");

    // A stream that cannot seek fails the read; the store is cleared with its error.
    int fds[2];
    // Nothing is written and the write end stays open during the load, so code that read before
    // noticing the failed seek would wait forever.
    ASSERT_EQ(::pipe(fds), 0);
    FILE* pipeIn = ::fdopen(fds[0], "rb");
    FileStoreW piped;
    piped.addText(StrStoreW(u"old"), 0);
    EXPECT_EQ(piped.loadFileEx(pipeIn, true, -1, 0), FileStoreW::LoadFailed);
    ::close(fds[1]);
    // The old line is gone and no error is left in the store, so the return value is the only sign
    // of this failure.
    EXPECT_EQ(piped.getLineCount(), 0u);
    EXPECT_EQ(piped.getError(), nullptr);
}

TEST_F(FileStoreWTest, LoadingKeepsOnlyTheSniffHintAndSetsTheFileName)
{
    FileStoreW store;
    // The hint must survive the load below while the line "old" must not.
    store.setSniffHint(kExpectHtml);
    store.addText(StrStoreW(u"old"), 0);
    const std::u16string path = file("new.txt", "a\nb\n");
    ASSERT_EQ(store.loadFileEx(path.c_str(), u"rb", -1, 0), FileStoreW::LoadSucceeded);
    EXPECT_EQ(LinesOf(store), (Lines{u"a", u"b"}));
    EXPECT_EQ(std::u16string(store.getFileName().getString()), path);
    EXPECT_EQ(store.getSniffHint(), 1);
    store.clear();
    EXPECT_EQ(store.getSniffHint(), 0);
    EXPECT_EQ(store.getFileName().getLength(), 0u);
    EXPECT_TRUE(store.hasBOM());
    EXPECT_EQ(store.getCursor().line, 1);
    EXPECT_EQ(store.getCursor().column, -1);
}

// --- Adding, joining and line operations --------------------------------------------------------

TEST(FileStoreWLines, AddingTextCutsAtLineFeedsAndContinuesOpenLines)
{
    using F = FileStoreW;
    FileStoreW store;
    // The text doesn't end in a line feed, so "b" stays open and the next call continues it.
    store.addText(StrStoreW(u"a\r\nb"), F::AddKeepOpenUnlessLineFeed);
    EXPECT_EQ(LinesOf(store), (Lines{u"a", u"b"}));
    EXPECT_TRUE(store.isLastLineOpen());
    // The blank joins "b" and "c"; the trailing line feed closes the line without adding an empty
    // one after it.
    store.addText(StrStoreW(u"c\n"), F::AddJoinWithBlank);
    EXPECT_EQ(LinesOf(store), (Lines{u"a", u"b c"}));
    EXPECT_FALSE(store.isLastLineOpen());

    // An empty text and a null one each add an empty line, because the last line is closed at this
    // point.
    store.addText(StrStoreW(u""), 0);
    store.adoptText(nullptr, 0);
    EXPECT_EQ(LinesOf(store), (Lines{u"a", u"b c", u"", u""}));

    FileStoreW open;
    open.addText(StrStoreW(u"x "), F::AddKeepLastLineOpen);
    // "x " already ends in a blank, so the result is "x y"; the next call carries no join flag and
    // makes it "x yz".
    open.addText(StrStoreW(u"y"), F::AddKeepLastLineOpen | F::AddJoinWithBlank);   // no second blank
    open.addText(StrStoreW(u"z"), F::AddKeepLastLineOpen);
    // The flag starts a new line although the previous one was left open.
    open.addText(StrStoreW(u"new"), F::AddStartNewLine);
    open.addText(StrStoreW(u"\r\nq\r"), 0);   // only a CR before a LF is dropped
    EXPECT_EQ(LinesOf(open), (Lines{u"x yz", u"new", u"", u"q\r"}));

    FileStoreW decoded;
    // Decoding makes a single pass: "&amp;lt;" becomes "&lt;" and stops there, and the numeric
    // "&#65;" isn't a basic entity and stays.
    decoded.addText(StrStoreW(u"&amp;lt; &lt;b&gt; &quot; &#65;"), F::AddDecodeBasicEntities);
    // All references first, so the &#10; cuts a line; the basic decoding is then not applied again.
    decoded.addText(StrStoreW(u"&#65;&#10;&amp;lt;"), F::AddDecodeAllReferences | F::AddDecodeBasicEntities);
    EXPECT_EQ(LinesOf(decoded), (Lines{u"&lt; <b> &quot; &#65;", u"A", u"&lt;"}));
}

TEST(FileStoreWLines, JoinsLinesWithTheChosenSeparator)
{
    using F = FileStoreW;
    FileStoreW store;
    Fill(store, {u"a", u"b"});
    StrStoreW target(u"old ");
    // Without JoinReturnText the call returns null and the result is found only in the target,
    // whose old content is replaced.
    EXPECT_EQ(store.joinLines(target, F::JoinWithCrLf), nullptr);
    EXPECT_EQ(std::u16string(target.getString()), u"a\r\nb");
    // JoinAppend keeps "a\r\nb" and puts the new text right behind it with no separator; between
    // the lines the default is a bare line feed.
    EXPECT_EQ(std::u16string(store.joinLines(target, F::JoinReturnText | F::JoinAppend)), u"a\r\nba\nb");
    FileStoreW empty;
    // Joining no lines still empties the target, which held text from the call before.
    EXPECT_EQ(std::u16string(empty.joinLines(target, F::JoinReturnText)), u"");
}

TEST(FileStoreWLines, RemovesLaterDuplicatesAndSorts)
{
    FileStoreW store;
    // The comparison respects case, so "A" stays, and empty lines are never treated as duplicates.
    // Only the later "a" and "b" go, which makes the returned count 2.
    Fill(store, {u"a", u"b", u"a", u"A", u"", u"b", u""});
    EXPECT_EQ(store.removeDuplicateLines(), 2);
    EXPECT_EQ(LinesOf(store), (Lines{u"a", u"b", u"A", u"", u""}));

    // Plain order follows the character values: B is 0x42, "_" 0x5F, a 0x61, b 0x62 and U+00E9
    // comes last.
    const Lines words = {u"b", u"_x", u"B", u"a", u"\u00E9"};
    struct Case {
        // A pointer to a member function lets one loop run all four sorts on the same words.
        void (FileStoreW::*sort)();
        Lines expected;
    };
    const Case cases[] = {
        {&FileStoreW::sortLinesAscending, {u"B", u"_x", u"a", u"b", u"\u00E9"}},
        {&FileStoreW::sortLinesDescending, {u"\u00E9", u"b", u"a", u"_x", u"B"}},
        // Folding to lower case puts "_" before the letters.
        {&FileStoreW::sortLinesNoCaseAscending, {u"_x", u"a", u"b", u"B", u"\u00E9"}},
        {&FileStoreW::sortLinesNoCaseDescending, {u"\u00E9", u"b", u"B", u"a", u"_x"}},
    };
    for (const Case& c : cases) {
        FileStoreW sorted;
        (Fill(sorted, words).*c.sort)();
        Lines lines = LinesOf(sorted);
        // Equal lines may end in any order.
        if (c.sort == &FileStoreW::sortLinesNoCaseAscending || c.sort == &FileStoreW::sortLinesNoCaseDescending) {
            // "b" and "B" are equal for these sorts, so both lists have "B" turned into "b" before
            // they are compared; otherwise the check would depend on how ties fall.
            for (std::u16string& line : lines)
                line = line == u"B" ? u"b" : line;
            Lines expected = c.expected;
            for (std::u16string& line : expected)
                line = line == u"B" ? u"b" : line;
            EXPECT_EQ(lines, expected);
        } else {
            EXPECT_EQ(lines, c.expected);
        }
    }
}

TEST(FileStoreWLines, GoToLineSelectsByZeroBasedIndex)
{
    FileStoreW store;
    Fill(store, {u"one", u"two"});
    SpecificLocationW cursor;
    EXPECT_EQ(std::u16string(store.goToLine(1, &cursor)), u"two");
    EXPECT_EQ(cursor.line, 2);
    EXPECT_EQ(cursor.column, -1);
    EXPECT_EQ(store.getSelectedLineNumber(), 2);
    EXPECT_EQ(store.goToLine(2, &cursor), nullptr);
    EXPECT_EQ(store.goToLine(-1, nullptr), nullptr);
    EXPECT_EQ(store.getSelectedLineNumber(), 2);
}

TEST(FileStoreWLines, TextKindHeuristics)
{
    struct Case {
        Lines lines;
        bool html, css, javaScript;
    };
    // Matches ignore letter case and leading blanks, and later lines are searched as well: the
    // doctype sits on the second line of the first row, and "function" on the second line of a
    // later one.
    const Case cases[] = {
        {{u"x", u"  <!DocType html>"}, true, false, false},
        {{u"<HTML>"}, true, false, false},
        {{u"  p, div {", u"}"}, false, true, false},
        {{u"/* comment */"}, false, true, false},
        {{u"@MEDIA print"}, false, true, false},
        {{u"@mediate"}, false, true, false},   // a prefix is enough
        {{u"@medi"}, false, false, false},
        {{u"a < b { }"}, false, false, false},
        {{u"  Function f() {"}, false, false, true},
        {{u"var x = 1;", u"function g()"}, false, false, true},
        {{u"plain", u""}, false, false, false},
    };
    for (const Case& c : cases) {
        FileStoreW store;
        Fill(store, c.lines);
        // The first line labels a failing row, so every row needs at least one line.
        SCOPED_TRACE(Utf8(c.lines[0]));
        EXPECT_EQ(store.looksLikeHtml(), c.html);
        EXPECT_EQ(store.looksLikeCss(), c.css);
        EXPECT_EQ(store.looksLikeJavaScript(), c.javaScript);
    }
    // Letter case and the parameters after the semicolon are ignored. The other two names aren't
    // taken as HTML and share the value 7.
    EXPECT_EQ(FileTypeFromMimeType(StrStoreW(u"Text/HTML; charset=utf-8")), 1);
    EXPECT_EQ(FileTypeFromMimeType(StrStoreW(u"text/htm")), 7);
    EXPECT_EQ(FileTypeFromMimeType(StrStoreW(u"application/xhtml+xml")), 7);
}

// --- Writing -------------------------------------------------------------------------------------

TEST(FileStoreWWriting, WritesEachEncodingWithItsMark)
{
    FileStoreW store;
    Fill(store, {u"a", u"b"});
    // Each call writes the same store into a new memory stream, so these checks also rely on a
    // plain write leaving the lines in place.
    const auto bytes = [&](int32_t codePage, int bom, const char16_t* newline = nullptr, unsigned flags = 0) {
        return Written([&](FILE* f) { return store.writeFileEx(f, codePage, bom, newline, flags); });
    };
    // Two bytes of mark and six units of two bytes (a, CR, LF, b, CR, LF) make 14.
    EXPECT_EQ(bytes(1201, 1), std::string("\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n", 14));
    EXPECT_EQ(bytes(1200, 1), std::string("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0", 14));
    EXPECT_EQ(bytes(65001, 1), "\xEF\xBB\xBF" "a\r\nb\r\n");
    EXPECT_EQ(bytes(65001, 0), "a\r\nb\r\n");
    // The append flag wins over an explicit request for a mark.
    EXPECT_EQ(bytes(65001, 1, nullptr, FileStoreW::WriteAppendNoMark), "a\r\nb\r\n");
    EXPECT_EQ(bytes(65001, -1), "\xEF\xBB\xBF" "a\r\nb\r\n");   // a new store has the mark flag set
    EXPECT_EQ(bytes(1252, 1, u"\n"), "a\nb\n");                   // no mark for other pages
    EXPECT_EQ(bytes(-1, 1), "a\r\nb\r\n");                        // the store's page: ANSI

    // The code page a write chooses from its flags.
    FileStoreW ansi;
    Fill(ansi, {u"\u00E9"});
    // With the mark off, the bytes below show nothing but the chosen encoding.
    ansi.setHasBOM(false);
    struct Case {
        unsigned flags;
        std::string bytes;
    };
    using F = FileStoreW;
    // The single character U+00E9 reveals the choice: C3 A9 is UTF-8, E9 00 little endian, 00 E9
    // big endian and a lone E9 is ANSI. Where two flags conflict, the rows fix the winner:
    // UTF-16LE over ANSI, ANSI over its UTF-8 replacement, UTF-8 over UTF-16BE, and the UTF-8
    // replacement over the UTF-16 one.
    const Case cases[] = {
        {F::WriteUtf16LE | F::WriteAnsi, std::string("\xE9\0\r\0\n\0", 6)},
        {F::WriteAnsi | F::WriteUtf8InsteadOfAnsi, "\xE9\r\n"},
        {F::WriteUtf8 | F::WriteUtf16BE, "\xC3\xA9\r\n"},
        {F::WriteUtf16BE, std::string("\0\xE9\0\r\0\n", 6)},
        {F::WriteUtf8InsteadOfAnsi | F::WriteUtf16InsteadOfAnsi, "\xC3\xA9\r\n"},
        {F::WriteUtf16InsteadOfAnsi, std::string("\xE9\0\r\0\n\0", 6)},
    };
    for (const Case& c : cases) {
        // The lone byte E9 is right only where the ANSI page is 1252, so that row is skipped
        // elsewhere.
        if (c.bytes == "\xE9\r\n" && !AnsiIs1252())
            continue;
        EXPECT_EQ(Written([&](FILE* f) { return ansi.writeFile(f, nullptr, c.flags); }), c.bytes) << c.flags;
    }
    // Page 1252 set by number is not the same as ANSI, even on a machine where both mean the same
    // characters, so the replacement flag has no effect.
    ansi.setCodePage(1252);   // only ANSI turns into UTF-8 or UTF-16
    EXPECT_EQ(Written([&](FILE* f) { return ansi.writeFile(f, nullptr, F::WriteUtf8InsteadOfAnsi); }), "\xE9\r\n");

    int result = 0;
    // The bytes are thrown away; what counts is the result and that the lines are gone after a
    // successful write.
    Written([&](FILE* f) { return store.writeFileEx(f, 1200, 0, nullptr, FileStoreW::WriteRemoveLines); }, &result);
    EXPECT_EQ(result, FileStoreW::WriteSucceeded);
    EXPECT_EQ(store.getLineCount(), 0u);
}

TEST_F(FileStoreWTest, FailedWritesAreNeverReportedAsWritten)
{
    FileStoreW store;
    // 100000 characters exceed a usual stdio buffer, so the output reaches the device during the
    // write and the failure can't stay hidden until fclose.
    Fill(store, {std::u16string(100000, u'x')});
    // On Linux this device accepts an open but refuses every write as if the disk were full.
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(store.writeFileEx(full, 65001, 0, nullptr, 0), FileStoreW::WriteFailed);
    std::fclose(full);

    // A code page that cannot be written writes nothing.
    int result = 0;
    EXPECT_EQ(Written([&](FILE* f) { return store.writeFileEx(f, 12345, 0, nullptr, 0); }, &result), "");
    EXPECT_EQ(result, FileStoreW::WriteFailed);

    // Failing to open has its own result, distinct from WriteFailed, and an empty name counts as
    // such a failure.
    EXPECT_EQ(store.writeFile(StrStoreW(widePath("no/such/folder/x.txt").c_str()), nullptr, 0),
              FileStoreW::WriteCannotOpen);
    EXPECT_EQ(store.writeFile(StrStoreW(u""), nullptr, 0), FileStoreW::WriteCannotOpen);
}

TEST_F(FileStoreWTest, WritingAPathReplacesTheFileAndKeepsItsMode)
{
    const QString target = path("out.txt");
    // The old content is longer than the new, so bytes left over from it would show at the end.
    WriteBytes(target, "old content that is longer");
    // 0640 differs from the 0644 a new file gets under the common umask, so a replacement that
    // doesn't carry the mode over is noticed.
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0640), 0);
    FileStoreW store;
    Fill(store, {u"new"});
    store.setCodePage(65001);
    store.setHasBOM(false);
    const StrStoreW wide(target.toStdU16String().c_str());
    ASSERT_EQ(store.writeFile(wide, nullptr, 0), FileStoreW::WriteSucceeded);
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &status), 0);
    // The mask removes the file type bits and leaves only the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // Appending writes no mark, even when the store has one.
    store.setHasBOM(true);
    // The second write adds to the first and uses its own line end, giving "new\r\n" and then
    // "new\n".
    ASSERT_EQ(store.writeFile(wide, u"\n", FileStoreW::WriteAppendNoMark), FileStoreW::WriteSucceeded);
    EXPECT_EQ(ReadBytes(target), "new\r\nnew\n");
    // A temporary file left behind by the replacement would appear in this listing.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{"out.txt"});
}

// --- Cursor operations -------------------------------------------------------------------------

TEST(FileStoreWCursor, TokensAreQuotedTextsSingleMarksAndNames)
{
    FileStoreW store;
    // Quoted texts lose their quotes and may run over line ends, each of which becomes one blank:
    // "two", that blank and the two leading blanks of the next line give three in a row. An
    // unclosed quote runs to the end of the store, which gives "open ". Outside quotes "1.5"
    // splits into "1" and ".5", and "f_g" into "f" and "_g", while "b-c" stays whole.
    Fill(store, {u"  <a b-c=12px d='x\"' e=1.5 f_g/>", u"", u"  h=\"two", u"  lines\" i='' 'open"});
    store.rewindCursor();
    Lines tokens;
    for (StrStoreW token;;) {
        store.getToken(token);
        // An empty token alone isn't the end, since '' yields one too; the cursor must also be
        // behind the last line.
        if (token.isEmpty() && store.atEnd())
            break;
        tokens.emplace_back(token.getString(), token.getLength());
    }
    const Lines expected = {u"<", u"a", u"b-c", u"=", u"12px", u"d", u"=", u"x\"", u"e", u"=", u"1", u".5",
                            u"f", u"_g", u"/", u">", u"h", u"=", u"two   lines", u"i", u"=", u"", u"open "};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(store.getCursor().line, 5);   // after the last line
}

TEST(FileStoreWCursor, ReadsUpToCharactersAndTexts)
{
    FileStoreW store;
    Fill(store, {u"ab<cd-->", u"", u"  x", u"<y -->z"});
    store.rewindCursor();
    EXPECT_EQ(store.currentChar(), u'a');
    // Peeking looks one character on and leaves the cursor on "a", which the next two searches
    // rely on.
    EXPECT_EQ(store.peekNextChar(0), u'b');
    EXPECT_TRUE(store.findCharAhead(u'<'));
    EXPECT_FALSE(store.findCharAhead(u'a'));   // the character at the cursor is not ahead of it
    StrStoreExW text;
    // The read stops on the "<" itself and doesn't take it, so the next call can match from there.
    EXPECT_TRUE(store.readUpToChar(&text, u'<'));
    EXPECT_EQ(std::u16string(text.getString()), u"ab");
    EXPECT_EQ(store.currentChar(), u'<');
    // MatchMovePast puts the cursor behind "<cd", at the start of "-->".
    EXPECT_TRUE(store.startsWithAtCursor(u"<cd", FileStoreW::MatchMovePast));
    EXPECT_TRUE(store.lineContainsAhead(u"->"));
    EXPECT_FALSE(store.lineContainsAhead(u"-->"));   // it starts at the cursor
    // Unlike the search for a character, this one moves past its match. The match lies right at
    // the cursor, so the text in between is empty.
    EXPECT_TRUE(store.readUpToString(text, u"-->"));
    EXPECT_EQ(text.getLength(), 0u);
    EXPECT_TRUE(store.atEnd() == false && store.currentChar() == 0);

    // Across lines: the rest of the first line (here empty), whole lines, then
    // the text before the match unless the match starts its line.
    FileStoreW pieces;
    EXPECT_EQ(store.readUpToChar(&pieces, u'<', 0), 0);
    EXPECT_EQ(LinesOf(pieces), (Lines{u"", u"", u"  x"}));
    EXPECT_EQ(store.getCursor().line, 4);
    EXPECT_EQ(store.currentChar(), u'<');
    // The pieces of the earlier call are replaced, not added to. The match doesn't start its line,
    // so the part before it, "<y ", becomes a piece.
    EXPECT_EQ(store.readUpToString(&pieces, u"-->", 0), 0);
    EXPECT_EQ(LinesOf(pieces), (Lines{u"<y "}));
    EXPECT_EQ(store.currentChar(), u'z');
    // A text that isn't found gives -3, yet the cursor has moved to the end; a caller that wants
    // to try again has to restore its position. A null target gives -1 and an empty search text
    // -2.
    EXPECT_EQ(store.readUpToString(&pieces, u"-->", 0), -3);
    EXPECT_TRUE(store.atEnd());
    EXPECT_EQ(store.readUpToString(nullptr, u"x", 0), -1);
    EXPECT_EQ(store.readUpToString(&pieces, u"", 0), -2);

    // White space runs over line ends; at the end nothing moves.
    FileStoreW blanks;
    Fill(blanks, {u"a  ", u"   ", u"\tb  "});
    // Columns count from 1, so this is the first blank after "a".
    blanks.setCursor(1, 2);
    // Peeking past blanks doesn't leave the line, so it finds nothing here, while skipWhiteSpace
    // goes through the blank second line and the tab to "b".
    EXPECT_EQ(blanks.peekNextChar(FileStoreW::PeekPastWhiteSpace), 0);
    EXPECT_EQ(blanks.skipWhiteSpace(), 0);
    EXPECT_EQ(blanks.getCursor().line, 3);
    EXPECT_EQ(blanks.currentChar(), u'b');
    EXPECT_TRUE(blanks.startsWithAtCursor(u"b", 0));
    // From here only blanks remain, so the skip returns 1 and the cursor stays at column 3, not
    // yet at the end.
    blanks.setCursor(3, 3);
    EXPECT_EQ(blanks.skipWhiteSpace(), 1);
    EXPECT_EQ(blanks.getCursor().column, 3);
    EXPECT_FALSE(blanks.atEnd());
    // The line "\tb  " has four characters; column 5 of the last line lies just behind them and
    // counts as the end.
    blanks.setCursor(3, 5);
    EXPECT_TRUE(blanks.atEnd());
}

} // namespace
