/*
 * Converts between UTF-16 offsets and Scintilla's byte positions in both directions. Scintilla's
 * line index first finds the line and its start in both units; only the rest, within that line, is
 * then measured. Lines with one byte per unit need plain arithmetic, the others a walk over their
 * bytes or a count by Scintilla. Nothing is cached here, so each call answers for the document as
 * it is at that moment.
 */
#include "gui/Utf16Positions.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;
constexpr unsigned long kUtf16 = Sci::SC_LINECHARACTERINDEX_UTF16;

// Bytes of the UTF-8 sequence that starts with lead; a stray continuation byte counts as one.
int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF8 ? 4 : 1;
}

} // namespace

long Utf16Positions::send(unsigned message, unsigned long wParam, long lParam) const
{
    return editor_.SendScintilla(message, wParam, lParam);
}

int32_t Utf16Positions::length() const
{
    // The line count is one past the last line's number, and the index gives the text's end for
    // it.
    return int32_t(send(Sci::SCI_INDEXPOSITIONFROMLINE, send(Sci::SCI_GETLINECOUNT), kUtf16));
}

int32_t Utf16Positions::lineStart(int32_t line) const
{
    const long lines = send(Sci::SCI_GETLINECOUNT);
    return int32_t(send(Sci::SCI_INDEXPOSITIONFROMLINE, std::clamp<long>(line, 0, lines), kUtf16));
}

int32_t Utf16Positions::lineFromOffset(int32_t offset) const
{
    const int32_t clamped = std::clamp(offset, 0, length());
    return int32_t(send(Sci::SCI_LINEFROMINDEXPOSITION, clamped, kUtf16));
}

// A line of "é" and a line feed has 3 bytes but 2 units, so it fails the test.
bool Utf16Positions::isSingleByteLine(long line, long linePosition) const
{
    // Every multi-byte UTF-8 sequence is longer than its UTF-16 form, so only a
    // line of single-byte characters has as many bytes as units.
    const long lineBytes = send(Sci::SCI_POSITIONFROMLINE, line + 1) - linePosition;
    const long lineUnits = send(Sci::SCI_INDEXPOSITIONFROMLINE, line + 1, kUtf16)
        - send(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf16);
    return lineBytes == lineUnits;
}

long Utf16Positions::walkToColumn(long line, long linePosition, int32_t column) const
{
    // These bytes include the line break, so a large column can reach the start of the next line;
    // positionFromLineColumn cuts that back.
    const long lineBytes = send(Sci::SCI_POSITIONFROMLINE, line + 1) - linePosition;
    if (isSingleByteLine(line, linePosition))
        return linePosition + std::min<long>(column, lineBytes);

    // Points into Scintilla's own buffer and holds only until the document is next modified, so it
    // must not be kept.
    const auto* bytes = reinterpret_cast<const unsigned char*>(send(Sci::SCI_GETRANGEPOINTER, linePosition, lineBytes));
    long at = 0;
    int32_t units = 0;
    while (at < lineBytes && units < column) {
        const int sequence = std::min<long>(Utf8SequenceLength(bytes[at]), lineBytes - at);
        // Four-byte sequences are the characters outside the BMP, which take a surrogate pair. In
        // "a😀b" column 3 gives byte 5, while column 2 falls inside the pair and gives byte 1.
        const int sequenceUnits = sequence == 4 ? 2 : 1;
        if (units + sequenceUnits > column)
            break; // the column splits a surrogate pair: stay at its start
        units += sequenceUnits;
        at += sequence;
    }
    return linePosition + at;
}

long Utf16Positions::positionFromOffset(int32_t offset) const
{
    if (offset <= 0)
        return 0;
    if (offset >= length())
        return send(Sci::SCI_GETLENGTH);
    const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, offset, kUtf16);
    const int32_t column = offset - int32_t(send(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf16));
    return walkToColumn(line, send(Sci::SCI_POSITIONFROMLINE, line), column);
}

int32_t Utf16Positions::offsetFromPosition(long position) const
{
    if (position <= 0)
        return 0;
    // The end is answered here, so the line lookups below deal only with positions inside the
    // text.
    if (position >= send(Sci::SCI_GETLENGTH))
        return length();
    const long line = send(Sci::SCI_LINEFROMPOSITION, position);
    const long linePosition = send(Sci::SCI_POSITIONFROMLINE, line);
    const int32_t lineOffset = int32_t(send(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf16));
    if (isSingleByteLine(line, linePosition))
        return lineOffset + int32_t(position - linePosition);
    // Scintilla counts the UTF-16 units between the two byte positions.
    return lineOffset + int32_t(send(Sci::SCI_COUNTCODEUNITS, linePosition, position));
}

long Utf16Positions::positionFromLineColumn(int32_t line, int32_t column) const
{
    const long lines = send(Sci::SCI_GETLINECOUNT);
    const long clampedLine = std::clamp<long>(line, 0, lines - 1);
    const long linePosition = send(Sci::SCI_POSITIONFROMLINE, clampedLine);
    const long lineEnd = send(Sci::SCI_GETLINEENDPOSITION, clampedLine);
    // For "abc" with CR LF, column 4 walks to byte 4 of the line, between the two break
    // characters; the line end at byte 3 wins.
    return std::min(walkToColumn(clampedLine, linePosition, std::max(column, 0)), lineEnd);
}

Utf16Positions::ByteSpan Utf16Positions::bytesFromSpan(Span span) const
{
    // Both ends are converted on their own, since the byte length depends on the characters
    // between them: a span of one unit over "é" is 2 bytes long. A negative length counts as
    // empty.
    const long start = positionFromOffset(span.offset);
    const long end = positionFromOffset(span.offset + std::max(span.length, 0));
    return {start, end - start};
}

Utf16Positions::Span Utf16Positions::spanFromBytes(ByteSpan bytes) const
{
    const int32_t start = offsetFromPosition(bytes.position);
    const int32_t end = offsetFromPosition(bytes.position + std::max(bytes.length, 0L));
    return {start, end - start};
}
