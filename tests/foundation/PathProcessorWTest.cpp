/*
 * Checks how references are resolved against a base path or URL, how paths are normalised and
 * compared, how URLs and file names are split, and how a document is handed to the desktop. Most
 * tests run a table of inputs through one function and compare both the return code and the text
 * left in the output store. That store usually starts as "old", so a call that fails has to be
 * seen emptying it. The path style is ambient state: a ScopedPathStyle switches it until the end
 * of its scope, and tests without one rely on Posix style being in force.
 */
#include "foundation/PathProcessorW.h"

#include "platform/PathStyle.h"
#include "platform/ShellOpen.h"
#include "support/MessageBoxRecorder.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::PathStyle;
using platform::ScopedPathStyle;

namespace {

// Builds the string from the stored length instead of looking for a terminator, so a store whose
// length disagrees with its characters fails the comparison.
std::u16string Text(const StrStoreW& s) { return std::u16string(s.getString(), s.getLength()); }
// Some tables contain null inputs, and constructing a std::u16string from null is undefined, so
// null is printed as a word.
std::string Show(const char16_t* text) { return text ? testing::PrintToString(std::u16string(text)) : "null"; }

// Answers every hand-over to the desktop with a fixed result and records the
// documents, so that no test starts a program.
class ShellOpenRecorder {
public:
    // The handler installed here captures this, so the recorder must stay at the same address for
    // as long as the handler is installed.
    explicit ShellOpenRecorder(bool result)
    {
        // Installing a handler returns the one it replaces, which is kept for the destructor to
        // put back.
        previous_ = platform::SetShellOpenHandler([this, result](const QString& document) {
            documents_.push_back(document.toStdU16String());
            return result;
        });
    }
    ~ShellOpenRecorder() { platform::SetShellOpenHandler(std::move(previous_)); }
    // A copy would restore the previous handler a second time, while the installed lambda would
    // still record into the first object.
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    const std::vector<std::u16string>& documents() const { return documents_; }

private:
    std::vector<std::u16string> documents_;
    platform::ShellOpenHandler previous_;
};

// One row for ResolveRelativePath. In the tables, result 0 means resolved, -1 a reference that
// climbs above the root, -2 flags that name no separator kind, and -3 a base that itself climbs
// above its host. The negative results go with an empty resolved text.
struct ResolveCase {
    const char16_t* base;
    const char16_t* ref;
    unsigned flags;
    int result;
    const char16_t* resolved;
};

// The flags of the usual resolutions: against a document's file path, and against a page's address.
constexpr unsigned kFileDocument = kFilePathSeparator | kBaseIsDocument;
constexpr unsigned kUrlDocument = kUrlSeparator | kBaseIsDocument;

// Runs the rows in the half-open range from begin to end. The resolved text of a row must not be
// null, because it is turned into a string without a check; a failure is wanted as u"" instead.
void ExpectResolves(const ResolveCase* begin, const ResolveCase* end)
{
    for (const ResolveCase* c = begin; c != end; ++c) {
        // A fresh store for each row keeps the result of one row from passing as the result of the
        // next.
        StrStoreW out(u"old");
        EXPECT_EQ(ResolveRelativePath(out, c->base, c->ref, c->flags), c->result)
            << Show(c->base) << " " << Show(c->ref) << " flags " << c->flags;
        EXPECT_EQ(Text(out), std::u16string(c->resolved)) << Show(c->base) << " " << Show(c->ref);
    }
}

} // namespace

TEST(ResolveRelativePath, FilePathsInWindowsStyle)
{
    ScopedPathStyle style(PathStyle::Windows);
    // With kBaseIsDocument the last part of the base is dropped first: "C:\site\page.html" leaves
    // "C:\site\", one ".." reaches "C:\", and a second one has nowhere to go and gives -1. Without
    // that flag "C:\site" counts as a folder and keeps its last part. kRefWithSlashes is enough to
    // name a separator kind and turns "a/b.htm" into "a\b.htm".
    const ResolveCase cases[] = {
        {u"C:\\site\\page.html", u"images\\a.gif", kFileDocument, 0, u"C:\\site\\images\\a.gif"},
        {u"C:\\site\\page.html", u"..\\a.gif", kFileDocument, 0, u"C:\\a.gif"},
        {u"C:\\site\\page.html", u"..\\..\\a.gif", kFileDocument, -1, u""},
        {u"C:\\site\\page.html", u"\\a.gif", kFileDocument, 0, u"C:\\a.gif"},
        {u"C:\\site\\page.html", u"D:\\x.htm", kFileDocument, 0, u"D:\\x.htm"},
        {u"C:\\site\\page.html", u"a/b.htm", kBaseIsDocument | kRefWithSlashes, 0, u"C:\\site\\a\\b.htm"},
        {u"C:\\site\\page.html", u".\\..\\.\\a.gif", kFileDocument, 0, u"C:\\a.gif"},
        {u" C:\\site\\sub\\..\\page.html ", u"  a.gif ", kFileDocument, 0, u"C:\\site\\a.gif"},
        {u"C:\\site\\", u"a.gif", kFileDocument, 0, u"C:\\site\\a.gif"},
        {u"C:\\site", u"a.gif", kFilePathSeparator, 0, u"C:\\site\\a.gif"},
        {u"C:\\site\\page.html", u"//server/share/a.htm", kFileDocument, 0, u"file://server/share/a.htm"},
        {u"C:\\site\\page.html", u"images\\a.gif", kBaseIsDocument, -2, u""},
        {u"C:\\site\\page.html", u"images\\a.gif", 0, -2, u""},
    };
    ExpectResolves(std::begin(cases), std::end(cases));
}

TEST(ResolveRelativePath, FilePathsInPosixStyle)
{
    // Repeats the main Windows cases with "/" as the file separator. A reference starting with
    // "//" names a host, not a folder below the root, so it becomes a file URL, and one with its
    // own scheme is returned without using the base.
    const ResolveCase cases[] = {
        {u"/site/page.html", u"images/a.gif", kFileDocument, 0, u"/site/images/a.gif"},
        {u"/site/page.html", u"../a.gif", kFileDocument, 0, u"/a.gif"},
        {u"/site/page.html", u"../../a.gif", kFileDocument, -1, u""},
        {u"/site/page.html", u"/a.gif", kFileDocument, 0, u"/a.gif"},
        {u"/site/page.html", u"a/b.htm", kBaseIsDocument | kRefWithSlashes, 0, u"/site/a/b.htm"},
        {u"/site/sub/../page.html", u"./a.gif", kFileDocument, 0, u"/site/a.gif"},
        {u"/site/page.html", u"//server/share/a.htm", kFileDocument, 0, u"file://server/share/a.htm"},
        {u"/site/page.html", u"s://h/x.htm", kFileDocument, 0, u"s://h/x.htm"},
    };
    ExpectResolves(std::begin(cases), std::end(cases));
}

TEST(ResolveRelativePath, Urls)
{
    const ResolveCase cases[] = {
        {u"s://h/dir/a.html?x=1", u"b.html", kUrlDocument, 0, u"s://h/dir/b.html"},
        {u"s://h/dir/a.html?x=1", u"/b.html", kUrlDocument, 0, u"s://h/b.html"},
        {u"s://h/dir/", u"b.html", kUrlDocument, 0, u"s://h/dir/b.html"},
        {u"s://h/dir/a.html?x=1", u"#top", kUrlDocument | kFragmentJoinsWholeBase, 0, u"s://h/dir/a.html?x=1#top"},
        {u"s://h/dir/", u"#top", kUrlDocument | kFragmentJoinsWholeBase, 0, u"s://h/dir/#top"},
        {u"s://h/dir/a.html", u"//o/x", kUrlDocument, 0, u"s://o/x"},
        {u"s://h/dir/a.html", u"//o", kUrlDocument, 0, u"s://o/"},
        {u"s://h/dir/a.html", u"../../b.html", kUrlDocument, -1, u""},
        {u"s://h/a/b/c.html", u"../x/./y.html", kUrlDocument, 0, u"s://h/a/x/y.html"},
        {u"s://h/dir/a.html", u"t://k/p/../q.html", kUrlDocument, 0, u"t://k/q.html"},
        {u"s://h/../x/a.html", u"b.html", kUrlDocument, -3, u""},
        // A relative reference is left alone with kKeepBaseForRelative: the base comes back exactly as given.
        {u" s://h/a.html?q=1 ", u"b.html", kUrlDocument | kKeepBaseForRelative, 0, u" s://h/a.html?q=1 "},
        {u"s://h/a.html", u"t://k/b.html", kUrlDocument | kKeepBaseForRelative, 0, u"t://k/b.html"},
    };
    ExpectResolves(std::begin(cases), std::end(cases));
}

TEST(MakeFileReference, TakesTheBasesSchemeOrFile)
{
    struct Case { const char16_t* base; const char16_t* ref; int result; const char16_t* made; };
    // A base with "://" lends its scheme, and a base that starts with "/" yields "file". Anything
    // else gives -1. A reference that climbs above its own host gives -2, and both failures leave
    // the output empty.
    const Case cases[] = {
        {u"s://h/a.html", u"//o/./p/../q", 0, u"s://o/q"},
        {u"/site/a.html", u"//o", 0, u"file://o/"},
        {u"dir/a.html", u"//o/x", -1, u""},      // no scheme to use
        {u"s:/h//a.html", u"//o/x", -1, u""},    // the ":" must stand right before the first "//"
        {u"s://h/a.html", u"//o/../../x", -2, u""},
    };
    for (const Case& c : cases) {
        StrStoreW out(u"old");
        // 99 is not a result the function is expected to give, so a call that forgets to write its
        // result is noticed.
        int result = 99;
        MakeFileReference(out, StrStoreW(c.base), StrStoreW(c.ref), result);
        EXPECT_EQ(result, c.result) << Show(c.base) << " " << Show(c.ref);
        EXPECT_EQ(Text(out), std::u16string(c.made)) << Show(c.base) << " " << Show(c.ref);
    }
}

TEST(ResolveRelativePath, OutMayHoldTheBase)
{
    // The base pointer refers to the buffer of the output store itself, so the function has to
    // finish reading the base before it replaces that text.
    StrStoreW text(u"s://h/dir/a.html");
    EXPECT_EQ(ResolveRelativePath(text, text.getString(), u"b.html", kUrlDocument), 0);
    EXPECT_EQ(Text(text), u"s://h/dir/b.html");
}

TEST(CollapseDotSegments, RemovesInnerDotSegments)
{
    struct Case { const char16_t* text; unsigned flags; int result; const char16_t* collapsed; };
    // In "a/./b/../c" the "." goes first, then "b" together with "..", which leaves "a/c".
    // Climbing past the start gives -2, and flags without a separator kind give -1, both with an
    // empty output.
    const Case cases[] = {
        {u"a/./b/../c", kUrlSeparator, 0, u"a/c"},
        {u"a/../../c", kUrlSeparator, -2, u""},
        {u"/a/b/../../c", kUrlSeparator, 0, u"/c"},
        {u"./a/b/..", kUrlSeparator, 0, u"./a/b/.."},     // dot segments without a separator on both sides stay
        {u"s://h/../x", kUrlSeparator, -2, u""},          // the host part is never climbed over
        {u"s://h/a/b/../c", kUrlSeparator, 0, u"s://h/a/c"},
        {u"/a/./b/../c", kFilePathSeparator, 0, u"/a/c"},
        {u"a/./b", 0, -1, u""},
    };
    for (const Case& c : cases) {
        StrStoreW out(u"old");
        // The result is reported twice, as the return value and through the optional pointer, and
        // the two must agree. The call at the end of the test leaves the pointer out.
        int stored = 99;
        EXPECT_EQ(CollapseDotSegments(out, c.text, c.flags, &stored), c.result) << Show(c.text);
        EXPECT_EQ(stored, c.result);
        EXPECT_EQ(Text(out), std::u16string(c.collapsed)) << Show(c.text);
    }
    // The style changes only for the rest of this test, since the table above expects
    // kFilePathSeparator to mean "/". The call below also reads its input from the output's own
    // buffer.
    ScopedPathStyle style(PathStyle::Windows);
    StrStoreW out(u"C:\\a\\.\\b\\..\\c");
    EXPECT_EQ(CollapseDotSegments(out, out.getString(), kFilePathSeparator), 0);
    EXPECT_EQ(Text(out), u"C:\\a\\c");
}

TEST(GetFullPath, MakesAbsoluteAndClean)
{
    // The folder's own text before "/name" ("" for the root folder).
    const QString folder = QDir::currentPath();
    // At the root folder currentPath() is already "/", and adding "/a/c.txt" to it would give an
    // expected text with two slashes.
    const std::u16string current = folder == QLatin1String("/") ? std::u16string() : folder.toStdU16String();
    struct Case { const char16_t* path; std::u16string full; };
    // A closing slash survives and doubled slashes shrink to one. Climbing stops quietly at the
    // root, so "/.." becomes "/", whereas ResolveRelativePath reports -1 for such a climb. An
    // empty path stays empty and does not become the current folder.
    const Case cases[] = {
        {u"a/./b/../c.txt", current + u"/a/c.txt"},
        {u"dir/", current + u"/dir/"},
        {u"/x//y/./z/../w", u"/x/y/w"},
        {u"/x/y/", u"/x/y/"},
        {u"/x/..", u"/"},
        {u"/..", u"/"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        StrStoreW path(c.path);
        GetFullPath(path);
        EXPECT_EQ(Text(path), c.full) << Show(c.path);
    }

    // A result that does not fit 4096 units leaves the path alone.
    const std::u16string tooLong = u"/./" + std::u16string(4096, u'a');
    // Cleaned, this path would be "/" and 4096 letters, 4097 units in all and one too many. The
    // "/./" still present afterwards shows that no half-cleaned text was written back.
    StrStoreW path(tooLong.c_str());
    GetFullPath(path);
    EXPECT_EQ(Text(path), tooLong);
}

TEST(SameFilePath, AgreesWithComparingFullPaths)
{
    // The table stores the pointer from here.c_str(), so this string has to live, unchanged, as
    // long as the table does.
    const std::u16string here = QDir::currentPath().toStdU16String() + u"/a.html";
    const struct {
        bool windows;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {false, u"/x/a.html", u"/x/a.html"},
        {false, u"/x/a.html", u"/x/b.html"},
        {false, u"/x/./y/../a.html", u"/x/a.html"},
        {false, u"/x//a.html", u"/x/a.html"},
        {false, u"/x/a.html/..", u"/x"},
        {false, u"/x/a/.", u"/x/a"},
        {false, u"/x/a/", u"/x/a"},
        {false, u"/x/A.html", u"/x/a.html"},              // letter case tells files apart
        {false, u"a.html", here.c_str()},
        {false, u"/", u"/"},
        {false, u"", u""},
        {true, u"C:\\x\\a.html", u"C:/x/./a.html"},
        {true, u"C:\\x\\..\\a.html", u"C:\\a.html"},
        {true, u"rel\\a.html", u"rel\\a.html"},
        {true, u"C:\\x\\a.html", u"C:\\x\\b.html"},
    };
    for (const auto& c : cases) {
        // Each row picks its own style, and the previous one returns at the end of the iteration.
        ScopedPathStyle style(c.windows ? PathStyle::Windows : PathStyle::Posix);
        StrStoreW first(c.first);
        StrStoreW second(c.second);
        // GetFullPath rewrites its argument in place. Separate copies keep first and second in
        // their raw form, which is what SameFilePath has to cope with.
        StrStoreW firstFull(c.first);
        StrStoreW secondFull(c.second);
        GetFullPath(firstFull);
        GetFullPath(secondFull);
        // The expected answer is computed, not listed: a change to GetFullPath changes what is
        // demanded of SameFilePath too. Two empty paths are the exception, since they have equal
        // full paths but do not count as the same file.
        const bool expected = !first.isEmpty() && Text(firstFull) == Text(secondFull);
        EXPECT_EQ(SameFilePath(first, second), expected) << Show(c.first) << " " << Show(c.second);
        // Swapping the arguments must not change the answer, even when only one of the two paths
        // needs cleaning.
        EXPECT_EQ(SameFilePath(second, first), expected) << Show(c.first) << " " << Show(c.second);
    }
}

TEST(GetFullPath, WindowsStyleCleansDrivePaths)
{
    ScopedPathStyle style(PathStyle::Windows);
    struct Case { const char16_t* path; const char16_t* full; };
    // Forward slashes come out as backslashes, and ".." stops at the drive's root. A relative path
    // such as "rel\x" is returned as it is, with no current folder put in front, unlike in Posix
    // style.
    const Case cases[] = {
        {u"C:\\a\\..\\b", u"C:\\b"},
        {u"C:/a/./b/", u"C:\\a\\b\\"},
        {u"C:\\..", u"C:\\"},
        {u"rel\\x", u"rel\\x"},
    };
    for (const Case& c : cases) {
        StrStoreW path(c.path);
        GetFullPath(path);
        EXPECT_EQ(Text(path), std::u16string(c.full)) << Show(c.path);
    }
}

TEST(GetFileNamePart, SplitsAtTheStylesSeparators)
{
    struct Case { const char16_t* path; bool isUrl; bool windows; bool found; const char16_t* name; };
    // The return value tells whether a separator was found. Without one the whole text is the
    // name, so "b.txt" gives false and still fills the output. A closing slash gives true with an
    // empty name, and null gives false with an empty name.
    const Case cases[] = {
        {u"C:\\a\\b.txt", false, true, true, u"b.txt"},
        {u"C:b.txt", false, true, true, u"b.txt"},
        {u"b.txt", false, true, false, u"b.txt"},
        {u"/a/b.txt", false, false, true, u"b.txt"},
        {u"a:b.txt", false, false, false, u"a:b.txt"},      // ":" is an ordinary character in Posix names
        {u"C:\\a\\b.txt", false, false, false, u"C:\\a\\b.txt"},
        {u"s://h/dir/p.html", true, false, true, u"p.html"},
        {u"mailto:x", true, false, true, u"x"},
        {u"s://h/dir/", true, false, true, u""},
        {nullptr, false, false, false, u""},
    };
    for (const Case& c : cases) {
        ScopedPathStyle style(c.windows ? PathStyle::Windows : PathStyle::Posix);
        StrStoreW out(u"old");
        EXPECT_EQ(GetFileNamePart(out, c.path, c.isUrl), c.found) << Show(c.path);
        EXPECT_EQ(Text(out), std::u16string(c.name)) << Show(c.path);
    }
}

TEST(StripQuery, CutsAtTheFirstQuestionMark)
{
    StrStoreW out;
    // Everything from the first "?" goes, including the second "?" and the fragment behind it.
    StripQuery(out, u"s://h/a.php?x=1?y#f");
    EXPECT_EQ(Text(out), u"s://h/a.php");
    StripQuery(out, u"s://h/a.php");
    EXPECT_EQ(Text(out), u"s://h/a.php");
    // The store still holds the previous result here, so the empty text shows that null clears it.
    StripQuery(out, nullptr);
    EXPECT_EQ(Text(out), u"");
}

TEST(HasScheme, AColonBeforeAnySlash)
{
    struct Case { const char16_t* text; bool scheme; };
    // A drive path such as "C:\x" also passes as having a scheme, so code that must tell the two
    // apart needs a further check such as IsDrivePath. A backslash before the colon rules a scheme
    // out just as "/" does.
    const Case cases[] = {
        {u"s://h/a", true},  {u"C:\\x", true},  {u"  mailto:x", true}, {u"a/b:c", false},
        {u"a\\b:c", false}, {u"abc", false},    {u"", false},           {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasScheme(c.text), c.scheme) << Show(c.text);
}

TEST(IsDrivePath, OnlyWindowsStyleHasDrives)
{
    {
        // The inner block ends this style early, so that the two checks after it run in Posix
        // style.
        ScopedPathStyle style(PathStyle::Windows);
        struct Case { const char16_t* text; unsigned flags; bool drive; };
        // kDriveLetter is content with "C:", while kDriveAndSeparator also wants the separator
        // behind it, so "C:x" passes only the first. A digit is no drive letter, and with no flag
        // set nothing matches.
        const Case cases[] = {
            {u"C:\\x", kDriveAndSeparator, true},   {u"C:x", kDriveAndSeparator, false},
            {u"C:x", kDriveLetter, true},           {u"1:\\x", kDriveAndSeparator, false},
            {u"C:\\x", 0, false},                   {u"", kDriveAndSeparator, false},
            {nullptr, kDriveLetter, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(IsDrivePath(c.text, c.flags), c.drive) << Show(c.text) << " flags " << c.flags;
    }
    EXPECT_FALSE(IsDrivePath(u"C:\\x", kDriveAndSeparator));
    EXPECT_FALSE(IsDrivePath(u"/home/x", kDriveAndSeparator));
}

TEST(FileUrlToPath, LocalPathsInBothStyles)
{
    struct Case { const char16_t* text; bool windows; bool converted; const char16_t* path; };
    const Case cases[] = {
        {u"file:///C:/a/b.htm", true, true, u"C:\\a\\b.htm"},
        {u"FILE://host/share/x", true, true, u"host\\share\\x"},
        {u"file:///home/u/a.htm", false, true, u"/home/u/a.htm"},
        {u"file://host/x", false, true, u"/host/x"},
        {u"File:/a", false, true, u"/a"},
        {u"file:a", false, false, u"file:a"},
        {u"s://h/a", false, false, u"s://h/a"},
    };
    for (const Case& c : cases) {
        ScopedPathStyle style(c.windows ? PathStyle::Windows : PathStyle::Posix);
        StrStoreW path(c.text);
        EXPECT_EQ(FileUrlToPath(path), c.converted) << Show(c.text);
        EXPECT_EQ(Text(path), std::u16string(c.path)) << Show(c.text);
    }
}

TEST(OpenDocumentInShell, HandsTheTrimmedDocumentOver)
{
    struct Case { const char16_t* document; unsigned flags; const char16_t* handed; };
    const Case cases[] = {
        {u"  s://h/a.html ", 0, u"s://h/a.html"},
        {u"/home/u/a.htm", kOpenAsFileUrl, u"file:///home/u/a.htm"},
        {u"FILE:///home/u/a.htm", kOpenAsFileUrl, u"FILE:///home/u/a.htm"},
    };
    for (const Case& c : cases) {
        // A new recorder for each row means that the comparison below sees the documents of this
        // row alone, and exactly one of them.
        ShellOpenRecorder shell(true);
        MessageBoxRecorder boxes;
        EXPECT_EQ(OpenDocumentInShell(nullptr, c.document, c.flags), 1) << Show(c.document);
        EXPECT_EQ(shell.documents(), std::vector<std::u16string>{c.handed});
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST(OpenDocumentInShell, EmptyDocumentAsksNobody)
{
    ShellOpenRecorder shell(true);
    MessageBoxRecorder boxes;
    // The handler would answer true, so the 0 cannot come from a failed hand-over: an empty or
    // null document stops before the handler and before any error box.
    EXPECT_EQ(OpenDocumentInShell(nullptr, u"", kOpenAsFileUrl), 0);
    EXPECT_EQ(OpenDocumentInShell(nullptr, nullptr, 0), 0);
    EXPECT_TRUE(shell.documents().empty());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(OpenDocumentInShell, FailureShowsTheErrorBoxWithTheGivenName)
{
    ShellOpenRecorder shell(false);
    MessageBoxRecorder boxes;
    EXPECT_EQ(OpenDocumentInShell(nullptr, u" a.xyz", 0), 0);
    // ASSERT ends the test here if the box is missing, because the next line would otherwise index
    // an empty list.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const RecordedMessageBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, u"Error: Could Not Open Document");
    // The message quotes the name with its leading blank, that is as the caller gave it and not in
    // the trimmed form.
    EXPECT_EQ(box.text,
              u"The operating system was unable to open the document \" a.xyz\". If this document is a URL or HTML "
              u"document, then you may need an installed web browser and/or an active Internet connection to view "
              u"it. Otherwise, you may need to tell the system to associate a program with the file extension of "
              u"the document.");
    EXPECT_EQ(box.style, platform::MB_ICONERROR | platform::MB_SETFOREGROUND);
}

TEST(GetLastUrlSegment, QueryOrLastSlashDecides)
{
    struct Case { const char16_t* url; unsigned flags; const char16_t* segment; };
    // If the last of "?" and "/" is a "?", the segment is what lies between it and the slash
    // before it: "page.php?id=3" gives "page.php". If it is a "/", the segment follows it, so a
    // slash inside a query misleads the split on purpose of this rule. A slash at the very end is
    // kept with its folder, as in "dir/". kDropUrlFragment cuts at the last "#".
    const Case cases[] = {
        {u"s://h/dir/page.php?id=3", 0, u"page.php"},
        {u"s://h/dir/page.php?u=/a/b", 0, u"b"},            // the last "?" or "/" decides
        {u"s://h/dir/", 0, u"dir/"},
        {u"s://h/p.html#s", kDropUrlFragment, u"p.html"},
        {u"s://h/p.html#s", 0, u"p.html#s"},
        {u"s://h/p.html#a#b", kDropUrlFragment, u"p.html#a"},
        {u"s://h/p.php#top?x", kDropUrlFragment, u"p.php"},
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
    // The failure text in the loop builds a string straight from the url pointer, so null has to
    // be tested apart from the table.
    StrStoreW out(u"old");
    GetLastUrlSegment(out, nullptr, 0);
    EXPECT_EQ(Text(out), u"");
}

TEST(GetLastUrlSegment, OutMayHoldTheUrl)
{
    StrStoreW url(u"s://h/dir/page.php?id=3");
    // Input and output share one buffer, and the segment comes from its middle, so it must be
    // extracted before the text is replaced.
    GetLastUrlSegment(url, url.getString(), 0);
    EXPECT_EQ(Text(url), u"page.php");
}

TEST(StripFragment, DropsFromTheLastHash)
{
    StrStoreW out;
    // The last "#" is the cut, so "#x" stays; StripQuery, by contrast, cuts at the first "?".
    StripFragment(out, u"s://h/a.html#x#y");
    EXPECT_EQ(Text(out), u"s://h/a.html#x");
    StripFragment(out, u"s://h/a.html");
    EXPECT_EQ(Text(out), u"s://h/a.html");
    StripFragment(out, nullptr);
    EXPECT_EQ(Text(out), u"");

    StrStoreW same(u"a#b");
    // Passing the store's own text as input must work here too, as callers may shorten a URL in
    // place.
    StripFragment(same, same.getString());
    EXPECT_EQ(Text(same), u"a");
}
