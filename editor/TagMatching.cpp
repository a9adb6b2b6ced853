#include "editor/TagMatching.h"

#include "editor/ElementNames.h"
#include "editor/MainFormServices.h"
#include "editor/OlmFindTagClass.h"
#include "platform/CharClass.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kFailureFlags = MainFormServices::kStatusRed | MainFormServices::kStatusBeep;
constexpr int kSuccessFlags = MainFormServices::kStatusGreen;

void SetUp(OlmFindTagClass& finder, const TextLineSource& document, int32_t line, int32_t column)
{
    finder.ScanDocument = &document;
    finder.CurrentLine = line;
    finder.StartColumn = column;
}

QString NameOf(const OlmFindTagClass& finder)
{
    return finder.TagName.toQString();
}

// Tag names compare as markup compares them: same length, case ignored.
bool SameName(const StrStoreW& name, const QString& other)
{
    return name.getLength() == uint32_t(other.size()) &&
           platform::EqualsNoCaseN(name.getString(), reinterpret_cast<const char16_t*>(other.utf16()), name.getLength());
}

bool IsEndTag(const OlmFindTagClass& finder)
{
    return finder.TagFlags & OlmFindTagClass::EndTagFound;
}

// The deepest nesting of same-named elements between the two tags, not their
// number: two sibling inner elements count 1.
struct NestingCount {
    int depth = 0;
    int deepest = 0;

    void Enter()
    {
        ++depth;
        deepest = std::max(deepest, depth);
    }
    // False when this closes nothing counted: the tag is the match.
    bool Leave()
    {
        if (depth == 0)
            return false;
        --depth;
        return true;
    }
};

QString SkippedTail(const QString& name, int deepest)
{
    if (deepest <= 0)
        return {};
    return QStringLiteral(" - skipped %1 contained \"%2\" element%3.")
        .arg(deepest)
        .arg(name, deepest == 1 ? QString() : QStringLiteral("s"));
}

TagMatchOutcome Failure(const QString& message)
{
    return {message, kFailureFlags, -1, 0};
}

TagMatchOutcome Match(const OlmFindTagClass& finder, const QString& message)
{
    return {message, kSuccessFlags, finder.CurrentLine, finder.NameStart};
}

TagMatchOutcome FindStartTag(const TextLineSource& document, const OlmFindTagClass& endTag)
{
    const QString name = NameOf(endTag);
    OlmFindTagClass finder;
    // One before the "<": -1 goes on with the line above.
    SetUp(finder, document, endTag.CurrentLine, endTag.TagColumn - 1);
    NestingCount nesting;
    while (finder.FindPreviousTag()) {
        if (!SameName(finder.TagName, name))
            continue;
        if (IsEndTag(finder))
            nesting.Enter();
        else if (!nesting.Leave())
            return Match(finder, QStringLiteral("Found possible matching start tag - <") + name + u'>' +
                                     SkippedTail(name, nesting.deepest));
    }
    return Failure(QStringLiteral("Can't find matching <") + name + QStringLiteral("> start tag - reached top of document."));
}

TagMatchOutcome FindEndTag(const TextLineSource& document, OlmFindTagClass& startTag)
{
    const QString name = NameOf(startTag);
    if (!startTag.FindTagEnd())
        return Failure(QStringLiteral("Can't find end of tag to search for - reached end of document."));
    if (startTag.TagFlags & OlmFindTagClass::EmptyElement)
        return Failure(QStringLiteral("This tag has no end tag. It is in the form <") + name + QStringLiteral(" ... />"));
    OlmFindTagClass finder;
    SetUp(finder, document, startTag.CurrentLine, startTag.TagEndColumn + 1);
    NestingCount nesting;
    while (finder.FindNextTag()) {
        if (!SameName(finder.TagName, name))
            continue;
        if (!IsEndTag(finder)) {
            nesting.Enter();
            continue;
        }
        if (!nesting.Leave()) {
            const QString written = NameOf(finder);
            return Match(finder, QStringLiteral("Found possible matching end tag - </") + written + u'>' +
                                     SkippedTail(written, nesting.deepest));
        }
    }
    return Failure(QStringLiteral("Can't find matching </") + name + QStringLiteral("> end tag - reached end of document."));
}

// End tags met on the way back that no start tag has closed yet; the most
// recent last, duplicates kept. Each remembers how many unclosed start tags
// had been met when it was: an end tag closes every element opened inside it,
// so the start tags met after it are closed once it finds its own start tag.
class UnmatchedEndTags {
public:
    void Add(const StrStoreW& name)
    {
        if (!name.isEmpty())
            entries_.push_back({name.toQString(), openInside_.size()});
    }
    // Removes the most recent entry of that name: whether there was one.
    bool Close(const StrStoreW& name)
    {
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            if (SameName(name, entry->name)) {
                openInside_.resize(std::min(openInside_.size(), entry->openBefore));
                entries_.erase(std::next(entry).base());
                return true;
            }
        }
        return false;
    }
    bool empty() const { return entries_.empty(); }
    // A start tag that none of the end tags met so far closes, but that one of
    // them may yet close (when its own start tag comes up further back).
    void AddOpenInside(QString name) { openInside_.push_back(std::move(name)); }
    // The innermost start tag still unclosed, empty when none is.
    QString InnermostOpen() const { return openInside_.empty() ? QString() : openInside_.front(); }

private:
    struct Entry {
        QString name;
        size_t openBefore;
    };
    std::vector<Entry> entries_;
    std::vector<QString> openInside_;
};

// How many tags further back a stray end tag may keep an open element in doubt
// before the element is taken as open: the scan runs on each typed "</".
constexpr int kDoubtfulTagsScanned = 4096;

bool IsNameCharacter(QChar c)
{
    return platform::IsLetter(c.unicode()) || (c >= u'0' && c <= u'9');
}

} // namespace

TagMatchOutcome FindMatchingTag(const TextLineSource& document, int32_t caretLine, int32_t caretColumn)
{
    OlmFindTagClass finder;
    SetUp(finder, document, caretLine, caretColumn);
    if (!finder.FindTagAtCursor(OlmFindTagClass::kAnyTagStart) || finder.TagName.isEmpty())
        return Failure(QStringLiteral("Can't find tag to search for."));
    return IsEndTag(finder) ? FindStartTag(document, finder) : FindEndTag(document, finder);
}

bool WritesOwnEndTag(char16_t key)
{
    return QChar(key).isLetter() || key == u'_' || key == u':' || key == u'>';
}

AutoEndTagOutcome ComputeAutoEndTag(const TextLineSource& document, int32_t caretLine, int32_t caretColumn,
                                    uint32_t flags, const EndTagQuestion& needsEndTag)
{
    OlmFindTagClass finder;
    // The scan starts on the character before the caret; in column 0 that is
    // the end of the line above, never the character after the caret.
    SetUp(finder, document, caretLine, caretColumn - 1);
    if (!(flags & kAutoEndTagAfterSlash) && finder.FindTagAtCursor(OlmFindTagClass::kStopAtTagEnd)) {
        if (!IsEndTag(finder) || !finder.TagName.isEmpty())
            return {{}, QStringLiteral("The caret cannot be in a tag when auto-inserting end tags."), kFailureFlags};
        // The "</" just typed: the scan goes on before it.
        flags |= kAutoEndTagAfterSlash;
        finder.ScanPos = finder.TagColumn - 1;
    }
    const auto endTag = [flags](const QString& name) {
        return AutoEndTagOutcome{(flags & kAutoEndTagAfterSlash ? QString() : QStringLiteral("</")) + name + u'>', {}, 0};
    };
    UnmatchedEndTags unmatched;
    int doubtfulTags = 0;
    while (finder.FindPreviousTag()) {
        if (!unmatched.InnermostOpen().isEmpty() && ++doubtfulTags > kDoubtfulTagsScanned)
            break;
        if (IsEndTag(finder)) {
            unmatched.Add(finder.TagName);
            continue;
        }
        if ((finder.TagFlags & OlmFindTagClass::EmptyElement) || unmatched.Close(finder.TagName))
            continue;
        const QString name = NameOf(finder);
        if (!needsEndTag(name))
            continue;
        if (unmatched.empty())
            return endTag(name);
        unmatched.AddOpenInside(name);
    }
    // Only end tags that never found their start tags are left.
    if (const QString open = unmatched.InnermostOpen(); !open.isEmpty())
        return endTag(open);
    return {{}, QStringLiteral("Unable to auto-insert end tag. Can a valid end tag be here?"), kFailureFlags};
}

QString AutoTypedEndTag(QStringView line, int32_t caretColumn, const PointerArrayManagerW* elementNames)
{
    // The text before the typed ">".
    const qsizetype removed = line.size() - caretColumn + 1;
    const QStringView before = removed > 0 && removed <= line.size() ? line.first(line.size() - removed) : line;
    if (before.isEmpty())
        return {};
    const QChar last = before.back();
    if (last == u'-' || last == u'>')
        return {};   // the end of a comment, or ">>"
    qsizetype lastVisible = before.size() - 1;
    while (lastVisible >= 0 && platform::IsSpace(before[lastVisible].unicode()))
        --lastVisible;
    if (lastVisible >= 0 && before[lastVisible] == u'/')
        return {};   // an empty-element tag
    const qsizetype open = before.lastIndexOf(u'<');
    if (open < 0)
        return {};
    qsizetype nameEnd = open + 1;
    while (nameEnd < before.size() && IsNameCharacter(before[nameEnd]))
        ++nameEnd;
    if (nameEnd < before.size() && !platform::IsSpace(before[nameEnd].unicode()) && before[nameEnd] != u'>')
        return {};
    const QString name = before.sliced(open + 1, nameEnd - open - 1).toString();
    if (name.isEmpty() || !FindElementName(elementNames, reinterpret_cast<const char16_t*>(name.utf16())))
        return {};
    return QStringLiteral("</") + name + u'>';
}
