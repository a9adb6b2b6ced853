#pragma once
// The one place where the program's offsets meet the editor's positions.
// Offsets, columns and spans count UTF-16 code units, as every caller does;
// Scintilla positions count UTF-8 bytes. The conversion runs over Scintilla's
// UTF-16 line index (which the document must have allocated), so a lookup costs
// one index query plus a walk over a single line, and nothing at all on lines
// that hold only ASCII. Never use QScintilla's line/index helpers instead: they
// count code points, so a character outside the BMP would count once, not twice.

#include <cstdint>

class QsciScintillaBase;

class Utf16Positions {
public:
    // A stretch of the document in Scintilla bytes.
    struct ByteSpan {
        long position = 0;
        long length = 0;
    };
    // A stretch of the document in UTF-16 units.
    struct Span {
        int32_t offset = 0;
        int32_t length = 0;
    };

    explicit Utf16Positions(const QsciScintillaBase& editor) : editor_(editor) {}

    // UTF-16 units in the whole document.
    int32_t length() const;
    // Offset of the first unit of line (0-based); the document's length for the
    // line after the last one.
    int32_t lineStart(int32_t line) const;
    // The line holding the offset; offsets are clamped into the document first.
    int32_t lineFromOffset(int32_t offset) const;

    // The byte position of an offset, clamped into the document. An offset that
    // falls between the two halves of a surrogate pair gives the pair's start.
    long positionFromOffset(int32_t offset) const;
    // The offset of a byte position, clamped into the document.
    int32_t offsetFromPosition(long position) const;
    // The byte position of a column of a line; a column past the line's end gives
    // the end of the line's text (before its line break).
    long positionFromLineColumn(int32_t line, int32_t column) const;

    ByteSpan bytesFromSpan(Span span) const;
    Span spanFromBytes(ByteSpan bytes) const;

private:
    long send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;
    bool isSingleByteLine(long line, long linePosition) const;
    // Walks line `line` (starting at byte linePosition) to `column` units.
    long walkToColumn(long line, long linePosition, int32_t column) const;

    const QsciScintillaBase& editor_;
};
