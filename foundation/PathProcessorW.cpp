/*
 * Cuts, joins and compares file paths and URLs as text, without asking whether a file exists, and
 * can hand a document to the system's shell. Full paths go through CleanLexically, which drops a
 * ".." that would climb above the root; URL and reference joining goes through
 * CollapseDotSegments, which fails on a ".." it cannot apply. ResolveRelativePath ties the URL
 * side together: it trims both inputs, cuts the base's query, tries MakeFileReference for a "//"
 * reference, then joins and collapses. No state is kept between calls. Several functions may get
 * an input that lies inside their output, so they copy before they assign.
 */
#include "foundation/PathProcessorW.h"

#include "platform/CharClass.h"
#include "platform/FileNames.h"
#include "platform/PathStyle.h"
#include "platform/ShellOpen.h"
#include "platform/SystemMessageBox.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

// GetFullPath's results must fit a buffer of this many units with its NUL.
constexpr qsizetype kFullPathBufferSize = 4096;

void AssignCopy(StrStoreW& out, std::u16string_view text)
{
    AssignUnitsCopy(out, text.data(), text.data() + text.size());
}

// The views borrow the text: one taken from a store must not be used after that store is changed.
// A null pointer gives an empty view in the overload below.
std::u16string_view View(const StrStoreW& s) { return std::u16string_view(s.getString(), s.getLength()); }
std::u16string_view View(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Searches backwards from the unit before end; null when c is absent or the range is empty.
const char16_t* LastOf(const char16_t* begin, const char16_t* end, char16_t c)
{
    for (const char16_t* p = end; p != begin;) {
        if (*--p == c)
            return p;
    }
    return nullptr;
}

bool IsWindowsStyle() { return platform::CurrentPathStyle() == platform::PathStyle::Windows; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    // The length test must come first, so that the comparison stays inside text.
    return text.size() >= prefix.size() && platform::EqualsNoCaseN(text.data(), prefix.data(), prefix.size());
}

// The separator flags serve StrStoreW::removeLastPathSegment unchanged.
static_assert(kFilePathSeparator == StrStoreW::kFilePathSegments && kUrlSeparator == StrStoreW::kUrlSegments);

// The separator chosen by the flags (the file-path one wins), 0 for none.
unsigned SeparatorFlag(unsigned flags)
{
    // Callers may pass their whole flag word; the result is reduced to one separator bit, which
    // removeLastPathSegment takes as it is.
    if (flags & kFilePathSeparator)
        return kFilePathSeparator;
    if (flags & kUrlSeparator)
        return kUrlSeparator;
    return 0;
}

char16_t SeparatorFor(unsigned separatorFlag)
{
    return separatorFlag == kFilePathSeparator ? platform::PathSeparator() : u'/';
}

// Drive paths have a letter and ":" first; `slashToo` also accepts "/" as the third unit.
bool StartsWithDrive(std::u16string_view text, bool needSeparator, bool slashToo)
{
    // Without needSeparator, "C:" and "C:a" are accepted too; with it, a third unit must exist and
    // be a separator.
    if (text.size() < 2 || !platform::IsLetter(text[0]) || text[1] != u':')
        return false;
    if (!needSeparator)
        return true;
    return text.size() >= 3 && (text[2] == u'\\' || (slashToo && text[2] == u'/'));
}

// A path that names a place on this machine from its root.
bool IsLocalAbsolutePath(std::u16string_view text)
{
    // On Windows style only the backslash counts here, so "C:\a" is local but "C:/a" is not.
    if (IsWindowsStyle())
        return StartsWithDrive(text, true, false);
    return !text.empty() && text[0] == u'/';
}

// root + the segments of rest without empty, "." and ".." segments (".." removes
// the segment before it and never climbs above the root); a trailing separator stays.
QString CleanLexically(const QString& root, const QString& rest, QChar separator)
{
    QStringList kept;
    // Skipping empty parts makes repeated separators count as one: root "C:\" and rest
    // "a\\.\b\..\c\" give "C:\a\c\".
    for (const QString& segment : rest.split(separator, Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    QString result = root + kept.join(separator);
    // When every segment was cancelled the root stands alone; its own separator must not be
    // doubled.
    if (!kept.isEmpty() && rest.endsWith(separator))
        result += separator;
    return result;
}

// Whether the text after a root is clean as CleanLexically leaves it: no
// empty, "." or ".." segment (a trailing separator after a segment stays).
bool IsCleanRest(std::u16string_view rest, char16_t separator)
{
    size_t start = 0;
    while (start < rest.size()) {
        // A missing separator gives npos, which min turns into the end of the text; start then
        // moves past the end and the loop stops.
        const size_t end = std::min(rest.find(separator, start), rest.size());
        const std::u16string_view segment = rest.substr(start, end - start);
        if (segment.empty() || segment == u"." || segment == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

// True when GetFullPath leaves the path as it is (false may also mean "cannot tell").
bool IsFullPath(std::u16string_view text)
{
    if (IsWindowsStyle()) {
        // GetFullPath returns early for text without a drive and separator, so such text counts as
        // full already.
        if (!StartsWithDrive(text, true, true))
            return true;
        const std::u16string_view rest = text.substr(3);
        // A "/" anywhere would be rewritten to a backslash, so it makes the path not full even if
        // its segments are clean.
        return text[2] == u'\\' && rest.find(u'/') == std::u16string_view::npos && IsCleanRest(rest, u'\\');
    }
    return !text.empty() && text[0] == u'/' && IsCleanRest(text.substr(1), u'/');
}

bool StartsWithDotDotSeparator(std::u16string_view text, char16_t separator)
{
    return text.size() >= 3 && text[0] == u'.' && text[1] == u'.' && text[2] == separator;
}

bool StartsWithDotSeparator(std::u16string_view text, char16_t separator)
{
    return text.size() >= 2 && text[0] == u'.' && text[1] == separator;
}

const char16_t kShellOpenErrorCaption[] = u"Error: Could Not Open Document";
const char16_t kShellOpenErrorStart[] = u"The operating system was unable to open the document \"";
const char16_t kShellOpenErrorEnd[] =
    u"\". If this document is a URL or HTML document, then you may need an installed web browser and/or an active "
    u"Internet connection to view it. Otherwise, you may need to tell the system to associate a program with the "
    u"file extension of the document.";

} // namespace

// Leaves path unchanged when it cannot make a full one: on Windows style without a drive and
// separator, otherwise when the text is empty or the current folder is unknown. Links on disk are
// not followed; ".." simply removes the segment before it.
void GetFullPath(StrStoreW& path)
{
    const QString given = path.toQString();
    QString full;
    if (IsWindowsStyle()) {
        if (!StartsWithDrive(View(path), true, true))
            return;
        // The units after "C:\" or "C:/" are unified to backslashes before the split, since
        // CleanLexically knows one separator only: "C:/a/../b" becomes "C:\b".
        QString rest = given.mid(3);
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        full = CleanLexically(given.left(2) + QLatin1Char('\\'), rest, QLatin1Char('\\'));
    } else {
        if (given.isEmpty())
            return;
        QString absolute = given;
        if (!given.startsWith(QLatin1Char('/'))) {
            const QString current = platform::CurrentFolder();
            if (current.isEmpty())
                return;
            // With the current folder "/home/u", "../x" becomes "/home/u/../x" and then "/home/x".
            absolute = current + QLatin1Char('/') + given;
        }
        full = CleanLexically(QStringLiteral("/"), absolute, QLatin1Char('/'));
    }
    // The longest result has 4095 units, leaving one for the NUL; a longer one is dropped and the
    // given path stays.
    if (full.size() >= kFullPathBufferSize || full == given)
        return;
    path = StrStoreW(full);
}

// Compares unit by unit after both paths are made full, so a difference in case makes two paths
// different in Windows style as well.
bool SameFilePath(const StrStoreW& first, const StrStoreW& second)
{
    // An empty path equals nothing, not even another empty one.
    if (first.isEmpty() || second.isEmpty())
        return false;
    // Paths that are full already (the documents keep theirs so) are compared
    // as they stand, without a copy.
    if (IsFullPath(View(first)) && IsFullPath(View(second)))
        return View(first) == View(second);
    // The copies keep the caller's paths unchanged, because GetFullPath rewrites its argument.
    StrStoreW firstFull(first);
    StrStoreW secondFull(second);
    GetFullPath(firstFull);
    GetFullPath(secondFull);
    return View(firstFull) == View(secondFull);
}

// Removes "." and ".." segments that stand between two separators; a leading "../a" or a final
// "/.." is not seen and stays. Returns 0, -1 without a separator flag, or -2 for a ".." that could
// not be applied; both failures empty out. The code also goes to result when that is not null.
int CollapseDotSegments(StrStoreW& out, const char16_t* text, unsigned flags, int* result)
{
    auto finish = [&](int code) {
        if (result)
            *result = code;
        return code;
    };
    const unsigned separatorFlag = SeparatorFlag(flags);
    if (!separatorFlag) {
        out.setString(u"");
        return finish(-1);
    }
    const char16_t separator = SeparatorFor(separatorFlag);
    const std::u16string source(View(text)); // out may hold text

    StrStoreW taken;
    // Source units before takenUpTo are dealt with: they were moved to taken or dropped as dot
    // segments.
    size_t takenUpTo = 0;
    size_t at = source.find(separator);
    while (at != std::u16string::npos) {
        const std::u16string_view after = std::u16string_view(source).substr(at + 1);
        if (StartsWithDotDotSeparator(after, separator)) {
            taken.appendString(source.data() + takenUpTo, int(at - takenUpTo));
            if (taken.removeLastPathSegment(separatorFlag) != 1) {
                out.setString(u"");
                return finish(-2);
            }
            // Points at the separator after the "..", so that it is kept with the following text.
            // In "a/b/../c" the match is at 3, "a/b" loses its last segment, and copying resumes
            // at 6 with "/c".
            takenUpTo = at + 3;
        } else if (StartsWithDotSeparator(after, separator)) {
            taken.appendString(source.data() + takenUpTo, int(at - takenUpTo));
            takenUpTo = at + 2;
        }
        // The search resumes on the separator kept after a dot segment, not behind it; otherwise
        // the second ".." of "a/b/../../c" would be missed.
        at = source.find(separator, std::max(at + 1, takenUpTo));
    }
    taken.appendString(source.data() + takenUpTo, int(source.size() - takenUpTo));
    out = std::move(taken);
    return finish(0);
}

void MakeFileReference(StrStoreW& out, const StrStoreW& base, const StrStoreW& ref, int& result)
{
    const std::u16string_view baseText = View(base);
    std::u16string built;
    if (IsLocalAbsolutePath(baseText)) {
        built = u"file:";
    } else {
        const size_t doubleSlash = baseText.find(u"//");
        const size_t colon = baseText.find(u':');
        if (doubleSlash == std::u16string_view::npos || doubleSlash == 0 || colon != doubleSlash - 1) {
            out.setString(u"");
            result = -1;
            return;
        }
        built = baseText.substr(0, colon + 1);
    }
    const std::u16string_view refText = View(ref);
    built += refText;
    if (refText.size() < 2 || refText.find(u'/', 2) == std::u16string_view::npos)
        built += u'/';
    result = CollapseDotSegments(out, built.c_str(), kUrlSeparator);
}

// Returns 0 on success, -1 when a leading ".." of the reference cannot be applied to the base, -2
// without a separator flag, and -3 when collapsing the base or the joined text fails. Every
// failure leaves out empty.
int ResolveRelativePath(StrStoreW& out, const char16_t* base, const char16_t* ref, unsigned flags)
{
    StrStoreW reference(ref);
    reference.trim();
    const StrStoreW givenBase(base);
    const bool referenceIsFragment = View(reference).starts_with(u'#');
    // A fragment points into the base document itself, so only other references lose the base's
    // query.
    StrStoreW work(base);
    if (!referenceIsFragment && work.containsChar(u'?'))
        StripQuery(work, work.getString());
    work.trim();
    // Both inputs have been copied by now, so clearing out does no harm even if base or ref points
    // into it.
    out.setString(u"");

    if (View(reference).starts_with(u"//")) {
        StrStoreW made;
        int madeResult = 0;
        MakeFileReference(made, work, reference, madeResult);
        // An empty result means the base gave no scheme or the dots could not be collapsed; the
        // reference then goes through the general joining below.
        if (!made.isEmpty()) {
            out = std::move(made);
            return 0;
        }
    }

    // A drive path such as "C:\a" also passes HasScheme and is taken as absolute; the base is then
    // dropped.
    const bool absolute = HasScheme(reference.getString());
    if (absolute) {
        work.setString(u"");
    } else {
        if (flags & kKeepBaseForRelative) {
            // Returns the base as it was passed, with its query and outer spaces, not the trimmed
            // work copy.
            out = givenBase;
            return 0;
        }
        if (flags & kRefWithSlashes) {
            reference.replaceChar(u'/', platform::PathSeparator());
            // The slashes are now platform separators, so the rest must split by the file-path
            // separator, whatever the caller chose.
            flags = (flags & ~kUrlSeparator) | kFilePathSeparator;
        }
    }

    const unsigned separatorFlag = SeparatorFlag(flags);
    if (!separatorFlag)
        return -2;
    const char16_t separator = SeparatorFor(separatorFlag);
    const char16_t separatorText[] = {separator, 0};

    bool insertSeparator = true;
    if (flags & kBaseIsDocument) {
        const bool baseEndsWithSeparator = !work.isEmpty() && View(work).ends_with(separator);
        bool keepLastSegment = baseEndsWithSeparator;
        if ((flags & kFragmentJoinsWholeBase) && referenceIsFragment) {
            keepLastSegment = true;
            if (!work.isEmpty())
                insertSeparator = baseEndsWithSeparator;
        }
        if (!keepLastSegment)
            work.removeLastPathSegment(separatorFlag);
    }

    // One closing separator goes, because the join adds its own; keeping it would double the
    // separator.
    work.removeSuffixNoCase(separatorText);
    work.trim();
    // The base is collapsed before the reference's ".." segments act on it, so that they remove
    // real segments and not a "." or ".." of the base.
    if (CollapseDotSegments(work, work.getString(), separatorFlag) != 0)
        return -3;

    std::u16string_view rest = View(reference);
    // A reference that begins with the separator starts from the root: base segments are removed
    // as long as removeLastPathSegment reports 1.
    if (rest.starts_with(separator)) {
        while (work.removeLastPathSegment(separatorFlag) == 1) {
        }
        rest.remove_prefix(1);
    }
    // Handles only the leading dot segments of the reference; those further inside are left to the
    // final collapse, where a failure gives -3 instead of -1.
    for (;;) {
        if (StartsWithDotDotSeparator(rest, separator)) {
            rest.remove_prefix(3);
            if (work.removeLastPathSegment(separatorFlag) != 1)
                return -1;
        } else if (StartsWithDotSeparator(rest, separator)) {
            rest.remove_prefix(2);
        } else {
            break;
        }
    }

    std::u16string joined(View(work));
    if (!absolute && insertSeparator)
        joined += separator;
    joined += rest;
    if (CollapseDotSegments(out, joined.c_str(), separatorFlag) != 0)
        return -3;
    return 0;
}

// The result is true when a separator was found; without one, out gets the whole text. A closing
// separator gives true with an empty name.
bool GetFileNamePart(StrStoreW& out, const char16_t* path, bool isUrl)
{
    if (!path) {
        out.setString(u"");
        return false;
    }
    const std::u16string_view text(path);
    // These are sets of single units, any of which ends the folder part: "C:a.txt" gives "a.txt"
    // in Windows style.
    const char16_t* separators = isUrl ? u"/:" : (IsWindowsStyle() ? u"\\:" : u"/");
    const size_t at = text.find_last_of(separators);
    if (at == std::u16string_view::npos) {
        AssignCopy(out, text);
        return false;
    }
    AssignCopy(out, text.substr(at + 1));
    return true;
}

// Keeps a closing slash with its segment, so "h/dir/" gives "dir/", while "h/a?x=1" gives "a". A
// null url gives an empty text.
void GetLastUrlSegment(StrStoreW& out, const char16_t* url, unsigned flags)
{
    if (!url) {
        out.setString(u"");
        return;
    }
    const char16_t* const textEnd = url + platform::TextLength(url);

    const char16_t* decider = textEnd;
    // Stops just behind the last "?" or "/", so a "?" cuts the query only when no "/" follows it.
    while (decider != url && decider[-1] != u'?' && decider[-1] != u'/')
        --decider;

    const char16_t* segmentEnd = textEnd;
    // Leaves out the last unit, so that a closing slash is not taken as the start of an empty
    // segment.
    const char16_t* slashSearchEnd = textEnd == url ? url : textEnd - 1;
    if (decider != url && decider[-1] == u'?') {
        segmentEnd = decider - 1;
        // Here the search covers the unit before the "?", so "h/dir/?x" gives an empty segment.
        slashSearchEnd = segmentEnd;
    }
    const char16_t* slash = LastOf(url, slashSearchEnd, u'/');
    const char16_t* segmentBegin = slash ? slash + 1 : url;

    if (flags & kDropUrlFragment) {
        if (const char16_t* hash = LastOf(segmentBegin, segmentEnd, u'#'))
            segmentEnd = hash;
    }
    AssignUnitsCopy(out, segmentBegin, segmentEnd);
}

void StripFragment(StrStoreW& out, const char16_t* url)
{
    // The work is done on a copy, so url may point into out.
    StrStoreW copy(url);
    copy.removeFragment(nullptr);
    out = std::move(copy);
}

void StripQuery(StrStoreW& out, const char16_t* url)
{
    const std::u16string_view text = View(url);
    // Without a "?" the find gives npos and the whole text is kept. ResolveRelativePath passes the
    // output's own buffer as url.
    AssignCopy(out, text.substr(0, text.find(u'?')));
}

bool IsWebPageAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Any text with a colon before the first slash or backslash passes, after leading spaces:
// "mailto:a" and "C:\a" do, "dir/a:b" does not.
bool HasScheme(const char16_t* text)
{
    std::u16string_view rest = View(text);
    while (!rest.empty() && platform::IsSpace(rest.front()))
        rest.remove_prefix(1);
    for (char16_t c : rest) {
        if (c == u':')
            return true;
        if (c == u'/' || c == u'\\')
            return false;
    }
    return false;
}

bool IsDrivePath(const char16_t* text, unsigned flags)
{
    if (!IsWindowsStyle())
        return false;
    // The stricter test wins when both flags are set, and it accepts only a backslash after the
    // colon.
    if (flags & kDriveAndSeparator)
        return StartsWithDrive(View(text), true, false);
    if (flags & kDriveLetter)
        return StartsWithDrive(View(text), false, false);
    return false;
}

bool FileUrlToPath(StrStoreW& path)
{
    const std::u16string_view text = View(path);
    if (!StartsWithNoCase(text, u"file:/"))
        return false;
    std::u16string_view rest = text.substr(5);
    while (!rest.empty() && rest.front() == u'/')
        rest.remove_prefix(1);
    std::u16string local;
    if (IsWindowsStyle()) {
        local = rest;
        for (char16_t& c : local) {
            if (c == u'/')
                c = u'\\';
        }
    } else {
        local = u"/";
        local += rest;
    }
    // The path is assigned only now, because text and rest still view its buffer while local is
    // built.
    AssignCopy(path, local);
    return true;
}

// Returns 1 when the shell took the document. A null or empty document gives 0 silently; a failed
// opening gives 0 after an error box.
int OpenDocumentInShell(void* /*owner*/, const char16_t* document, unsigned flags)
{
    if (!document || !*document)
        return 0;
    StrStoreW target(document);
    target.trim();
    if ((flags & kOpenAsFileUrl) && !StartsWithNoCase(View(target), u"file://")) {
        StrStoreW url(u"file://");
        url.appendString(target);
        target = std::move(url);
    }
    if (platform::ShellOpenDocument(target.toQString()))
        return 1;

    std::u16string text(kShellOpenErrorStart);
    // The box quotes the document as the caller gave it, not the trimmed or prefixed target.
    text += document;
    text += kShellOpenErrorEnd;
    platform::ShowSystemMessageBox(nullptr, text, kShellOpenErrorCaption,
                                   platform::MB_OK | platform::MB_ICONERROR | platform::MB_SETFOREGROUND);
    return 0;
}
