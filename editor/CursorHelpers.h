#pragma once
// Moving the caret of an editor view by lines and characters. Offsets,
// columns and character indexes count UTF-16 units; lines are 0-based.

#include <cstdint>

class EditDocument;
class EditView;

struct ColumnLine {
    int32_t column = 0;
    int32_t line = 0;
};

// The caret's line and its distance from that line's start; (0, 0) without a view.
ColumnLine GetCursorColLine(const EditView* view);
// The line's start offset; -1 without a document or for a line it does not have.
int32_t GetLineStartOffset(const EditDocument* document, int32_t line);
// True when the offset lies on its line's text or at its end (S to S + N);
// otherwise clampedOffset is the line's end, S + N, never a place inside its line break.
bool ClampOffsetToLine(const EditDocument* document, int32_t offset, int32_t& clampedOffset);
// Flag of SetCursorAndFlash and GoToLineChar: the line flashes (when the
// interface option for it is on).
inline constexpr uint32_t kFlashLine = 0x1;
// Puts the caret at the clamped offset. False without a view or document, or
// for an offset outside 0 to the document's length.
bool SetCursorAndFlash(EditView* view, int32_t offset, uint32_t flags);
// The other flags of GoToLineChar.
inline constexpr uint32_t kNoScrollToCaret = 0x2;
inline constexpr uint32_t kDontFocusView = 0x4;
// A negative line is the caret's line; a line the document lacks does
// nothing. A character index beyond the line's text stops at its end, a
// negative one is the line's start.
void GoToLineChar(EditView* view, int32_t line, int32_t character, uint32_t flags);
// The same with the arguments in this order; false without a view or when the move failed.
bool SafeGoToLineChar(EditView* view, int32_t character, int32_t line, uint32_t flags);
// Makes the line the view's first visible one; false without a view or for a negative line.
bool SetTopLine(EditView* view, int32_t line);
