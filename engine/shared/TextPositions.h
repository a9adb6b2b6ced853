#pragma once
// Positions in a UTF-8 text as the editor counts them: 1-based lines split
// at line feeds, and 1-based columns in UTF-16 units.
//
// Conversions walk forward from the last answer while queries move forward
// within a line, so a batch of positions sorted by offset costs one pass over
// the text, however many positions share a long line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextPositions {
public:
    explicit TextPositions(std::string_view text);

    std::string_view Text() const { return text_; }
    int LineCount() const { return int(lineStarts_.size()); }
    // Byte offset of the first character of a line (1-based; clamped to the last line).
    size_t LineStart(int line) const;
    // Byte offset of the line feed that ends a line, or the text's length.
    size_t LineEnd(int line) const;
    // The 1-based line holding a byte offset.
    int LineOfOffset(size_t offset) const;

    // The byte offset of a 1-based code point column (tab and every other
    // character count one), clamped to the line's end.
    size_t OffsetOfCodePointColumn(int line, int column);
    // The 1-based UTF-16 column of a byte offset in its line.
    int Utf16Column(size_t offset);
    // UTF-16 units between two offsets of one line (end clamped to the line's end).
    int Utf16Length(size_t begin, size_t end) const;

private:
    struct Cursor {
        int line = 0;
        size_t offset = 0;
        int column = 0; // UTF-16 column at offset (Utf16Column) or code points (OffsetOfCodePointColumn)
    };

    std::string_view text_;
    std::vector<size_t> lineStarts_;
    Cursor unitCursor_;
    Cursor pointCursor_;
};

// UTF-16 units of the code point that starts with this byte; 0 for a continuation byte.
inline int Utf16UnitsOfLeadByte(unsigned char byte)
{
    if ((byte & 0xC0) == 0x80)
        return 0;
    return byte >= 0xF0 ? 2 : 1;
}
