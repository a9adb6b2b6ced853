/*
 * Records where each line starts, then converts between offsets, lines and columns from that
 * index. Each column conversion keeps its own cursor, since one counts code points and the other
 * UTF-16 units. The text is only viewed, so its buffer must outlive the object.
 */
#include "engine/shared/TextPositions.h"

#include <algorithm>
#include <cstring>

// "a\nb" gives the starts 0 and 2. Even an empty text has one line, which keeps the clamps below
// valid.
TextPositions::TextPositions(std::string_view text) : text_(text)
{
    lineStarts_.push_back(0);
    const char* data = text.data();
    const char* end = data + text.size();
    for (const char* p = data; p < end;) {
        const void* found = std::memchr(p, '\n', size_t(end - p));
        if (!found)
            break;
        p = static_cast<const char*>(found) + 1;
        lineStarts_.push_back(size_t(p - data));
    }
}

size_t TextPositions::LineStart(int line) const
{
    line = std::clamp(line, 1, LineCount());
    return lineStarts_[size_t(line - 1)];
}

size_t TextPositions::LineEnd(int line) const
{
    line = std::clamp(line, 1, LineCount());
    if (line < LineCount())
        return lineStarts_[size_t(line)] - 1;
    return text_.size();
}

int TextPositions::LineOfOffset(size_t offset) const
{
    auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return int(next - lineStarts_.begin());
}

size_t TextPositions::OffsetOfCodePointColumn(int line, int column)
{
    line = std::clamp(line, 1, LineCount());
    const size_t lineEnd = LineEnd(line);
    Cursor& cursor = pointCursor_;
    // The cursor cannot walk backwards, so another line or an earlier column restarts it at the
    // line's start.
    if (cursor.line != line || cursor.column > column) {
        cursor = {line, LineStart(line), 1};
    }
    while (cursor.column < column && cursor.offset < lineEnd) {
        ++cursor.offset;
        // Skips continuation bytes, so the offset never stops inside a character.
        while (cursor.offset < lineEnd && Utf16UnitsOfLeadByte(uint8_t(text_[cursor.offset])) == 0)
            ++cursor.offset;
        ++cursor.column;
    }
    return cursor.offset;
}

int TextPositions::Utf16Column(size_t offset)
{
    offset = std::min(offset, text_.size());
    const int line = LineOfOffset(offset);
    Cursor& cursor = unitCursor_;
    if (cursor.line != line || cursor.offset > offset)
        cursor = {line, LineStart(line), 1};
    // A four-byte character adds 2 at its lead byte and 0 for the rest.
    for (; cursor.offset < offset; ++cursor.offset)
        cursor.column += Utf16UnitsOfLeadByte(uint8_t(text_[cursor.offset]));
    return cursor.column;
}

int TextPositions::Utf16Length(size_t begin, size_t end) const
{
    end = std::min(end, LineEnd(LineOfOffset(begin)));
    int units = 0;
    for (size_t i = begin; i < end; ++i)
        units += Utf16UnitsOfLeadByte(uint8_t(text_[i]));
    return units;
}
