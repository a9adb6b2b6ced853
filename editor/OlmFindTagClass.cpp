/*
 * Scans one buffered line at a time by moving ScanPos over it and replacing the buffer when a scan
 * runs off either end. The first scan loads the line through ensureLineLoaded, and later scans
 * continue from the shared ScanPos and CurrentLine. Tag starts are handed to readName, whose
 * NameStart then tells FindTagEnd where to begin. Where ScanPos rests after a hit differs by
 * method, and that decides what the next scan meets.
 */
#include "editor/OlmFindTagClass.h"

#include "platform/CharClass.h"
#include "gui/TextLineSource.h"

#include <algorithm>

namespace {

// The colon keeps a prefixed name whole: "svg:rect" is read as one name.
bool IsNameChar(char16_t c)
{
    return platform::IsLetter(c) || (c >= u'0' && c <= u'9') || c == u':';
}

} // namespace

OlmFindTagClass::~OlmFindTagClass() = default;

int32_t OlmFindTagClass::lineCount() const
{
    return ScanDocument ? ScanDocument->lineCount() : 0;
}

// Leaves ScanPos alone, so the caller must set it for the new line. Without a document the line is
// empty.
void OlmFindTagClass::loadLine(int32_t line)
{
    LineText.clear();
    if (ScanDocument) {
        const QString text = ScanDocument->lineText(line);
        LineText.setStringAndStringLength(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
    }
    CurrentLine = line;
}

void OlmFindTagClass::ensureLineLoaded()
{
    // Once the flag is set, changing StartColumn no longer moves ScanPos.
    if (TagFlags & LineLoaded)
        return;
    loadLine(CurrentLine);
    // On a line of 10 characters a StartColumn of 50 becomes 10, one past the last character.
    ScanPos = std::clamp(StartColumn, -1, int32_t(LineText.getLength()));
    TagFlags |= LineLoaded;
}

char16_t OlmFindTagClass::charAt(int32_t index) const
{
    return index >= 0 && uint32_t(index) < LineText.getLength() ? LineText.getString()[index] : u'\0';
}

// The 0 that charAt gives past the end stops the loop. An index on no name character leaves
// TagName empty, yet still counts as a found tag.
void OlmFindTagClass::readName(int32_t index)
{
    NameStart = index;
    NameEnd = index;
    while (IsNameChar(charAt(NameEnd)))
        ++NameEnd;
    TagName.setStringAndStringLength(LineText.getString() + NameStart, NameEnd - NameStart);
    tagFound_ = true;
}

bool OlmFindTagClass::stepToPreviousLine()
{
    if (CurrentLine <= 0)
        return false;
    loadLine(CurrentLine - 1);
    // An empty line gives -1, which makes the calling loop step back once more.
    ScanPos = int32_t(LineText.getLength()) - 1;
    return true;
}

bool OlmFindTagClass::FindTagAtCursor(uint8_t mode)
{
    ensureLineLoaded();
    const int32_t startLine = CurrentLine;
    const int32_t startColumn = ScanPos;
    for (;;) {
        if (ScanPos < 0) {
            if (!stepToPreviousLine())
                break;
            continue;
        }
        const char16_t c = charAt(ScanPos);
        // With "<b>text" and ScanPos 3, this mode stops at column 2 and fails; the other mode goes
        // on to column 0 and finds "b".
        if (c == u'>' && mode == kStopAtTagEnd)
            break;
        const char16_t next = charAt(ScanPos + 1);
        if (c == u'<' && (next == u'/' || platform::IsLetter(next))) {
            TagColumn = ScanPos;
            if (next == u'/') {
                TagFlags |= EndTagFound;
                ScanPos += 2;
            } else {
                ScanPos += 1;
            }
            readName(ScanPos);
            return true;
        }
        --ScanPos;
    }
    // Only the line and ScanPos are put back.
    if (CurrentLine != startLine)
        loadLine(startLine);
    ScanPos = startColumn;
    return false;
}

// Reading backwards, a ">" enters a tag and a "<" leaves it. In <a t="x>y"> the last quote opens
// the value, so the inner ">" is skipped until the first quote closes it.
bool OlmFindTagClass::FindPreviousTag()
{
    ensureLineLoaded();
    TagFlags &= ~EmptyElement;
    bool insideTag = false;
    char16_t quote = 0;
    for (;;) {
        if (ScanPos < 0) {
            if (!stepToPreviousLine())
                return false;
            continue;
        }
        const char16_t c = charAt(ScanPos);
        // Quotes count only inside a tag, so an apostrophe in running text hides nothing.
        if ((c == u'"' || c == u'\'') && insideTag) {
            if (quote == c)
                quote = 0;
            else if (quote == 0)
                quote = c;
            --ScanPos;
            continue;
        }
        if ((c == u'<' || c == u'>') && quote != 0) {
            --ScanPos;
            continue;
        }
        if (c == u'>') {
            insideTag = true;
            --ScanPos;
            while (ScanPos >= 0 && platform::IsSpace(charAt(ScanPos)))
                --ScanPos;
            if (ScanPos < 0)
                continue;
            if (charAt(ScanPos) == u'/') {
                TagFlags |= EmptyElement;
                --ScanPos;
            } else {
                TagFlags &= ~EmptyElement;
            }
            continue;
        }
        if (c == u'<') {
            insideTag = false;
            const int32_t tagStart = ScanPos;
            if (charAt(tagStart + 1) == u'/') {
                readName(tagStart + 2);
                ScanPos = tagStart - 1;
                TagFlags |= EndTagFound;
                return true;
            }
            readName(tagStart + 1);
            // Moving before the "<" ahead of the name test keeps the loop from meeting the same
            // "<" forever.
            ScanPos = tagStart - 1;
            if (TagName.isEmpty())
                continue; // "<!--", "<?" and "< " are no tags
            TagFlags &= ~EndTagFound;
            return true;
        }
        --ScanPos;
    }
}

bool OlmFindTagClass::FindNextTag()
{
    ensureLineLoaded();
    TagFlags &= ~EmptyElement;
    // A backward scan can leave -1 here.
    ScanPos = std::max(ScanPos, 0);
    for (;;) {
        const int32_t length = int32_t(LineText.getLength());
        while (ScanPos < length && charAt(ScanPos) != u'<')
            ++ScanPos;
        if (ScanPos < length)
            break;
        if (CurrentLine + 1 >= lineCount())
            return false;
        loadLine(CurrentLine + 1);
        ScanPos = 0;
    }
    const int32_t tagStart = ScanPos;
    if (charAt(tagStart + 1) == u'/') {
        readName(tagStart + 2);
        TagFlags |= EndTagFound;
    } else {
        readName(tagStart + 1);
        TagFlags &= ~EndTagFound;
    }
    // One past the "<", so the next call does not find this tag again.
    ScanPos = tagStart + 1;
    return true;
}

bool OlmFindTagClass::FindTagEnd()
{
    // Must be read before ensureLineLoaded, which sets the flag.
    const bool fresh = !(TagFlags & LineLoaded);
    ensureLineLoaded();
    // A finder that found a tag scans from that tag's name: starting at the
    // caret column would take whatever ">" follows the caret, or one of an
    // earlier tag when the tag lies on an earlier line.
    const int32_t start = (!fresh && tagFound_) ? NameStart : StartColumn;
    LineText.setCursor(start >= 0 && uint32_t(start) <= LineText.getLength() ? uint32_t(start) : 0);
    // Kept across lines, so a value opened on one line still hides a ">" on the next.
    uint32_t quoteState = 0;
    int found = LineText.scanToDelimiter(u'>', quoteState);
    while (found < 0) {
        if (CurrentLine + 1 >= lineCount())
            return false;
        loadLine(CurrentLine + 1);
        LineText.setCursor(0);
        found = LineText.scanToDelimiter(u'>', quoteState);
    }
    TagEndColumn = found;
    int32_t before = found - 1;
    while (before > 0 && platform::IsSpace(charAt(before)))
        --before;
    if (charAt(before) == u'/')
        TagFlags |= EmptyElement;
    ScanPos = found + 1;
    return true;
}
