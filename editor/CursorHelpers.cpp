/*
 * Moves an editor view's caret by offset or by line and character. GoToLineChar turns line and
 * character into an offset and hands it to SetCursorAndFlash, which corrects it with
 * ClampOffsetToLine, sets the caret and may ask the main form to flash the line. Scrolling and
 * focus follow only after the caret is in place. SafeGoToLineChar wraps the whole path and turns
 * an Exception into false.
 */
#include "editor/CursorHelpers.h"

#include "editor/FocusHelpers.h"
#include "editor/MainFormServices.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "platform/Exception.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <algorithm>

namespace {

bool FlashesLines()
{
    return prg && prg->Interface && (prg->Interface->Flags4 & interfaceclass::kFlags4FlashLines);
}

} // namespace

ColumnLine GetCursorColLine(const EditView* view)
{
    ColumnLine position;
    if (!view || !view->editDocument())
        return position;
    position.line = view->caretLine();
    // An empty document has no line to start, yet its caret stands at the first column.
    position.column = view->caretOffset() - std::max(view->editDocument()->lineStart(position.line), 0);
    return position;
}

int32_t GetLineStartOffset(const EditDocument* document, int32_t line)
{
    return document ? document->lineStart(line) : -1;
}

bool ClampOffsetToLine(const EditDocument* document, int32_t offset, int32_t& clampedOffset)
{
    clampedOffset = offset;
    // Without lines there is no line end to clamp to, so clampedOffset keeps the given value even
    // when the result is false.
    if (!document || document->lineCount() == 0)
        return offset == 0;
    const int32_t line = document->lineFromOffset(offset);
    const int32_t start = document->lineStart(line);
    const int32_t end = start + document->lineLength(line);
    if (offset >= start && offset <= end)
        return true;
    // For a line starting at 10 with 5 characters and a two-unit break, 10 to 15 are accepted and
    // 16, inside the break, becomes 15.
    clampedOffset = end;
    return false;
}

bool SetCursorAndFlash(EditView* view, int32_t offset, uint32_t flags)
{
    EditDocument* document = view ? view->editDocument() : nullptr;
    if (!document || offset < 0 || offset > document->length())
        return false;
    int32_t target = offset;
    // The result is not needed: target holds the offset to use whether or not it was moved.
    ClampOffsetToLine(document, offset, target);
    view->setCaretOffset(target);
    MainFormServices* form = MainForm();
    if ((flags & kFlashLine) && form && FlashesLines()) {
        const uint32_t color = prg->Config ? prg->Config->EditorFocusLineBgColor : 0x008000;
        if (form->AddFlashLine(*view, *document, target, color))
            view->viewport()->update();
    }
    return true;
}

void GoToLineChar(EditView* view, int32_t line, int32_t character, uint32_t flags)
{
    const EditDocument* document = view ? view->editDocument() : nullptr;
    if (!document)
        return;
    if (line < 0)
        line = view->caretLine();
    // This also stops an empty document, whose line count is 0, before lineStart is asked for a
    // line that does not exist.
    if (line >= document->lineCount())
        return;
    // With a line start of 100 and a length of 8, character 20 gives 108 and character -3 gives
    // 100.
    const int32_t target = document->lineStart(line) + std::clamp(character, 0, document->lineLength(line));
    SetCursorAndFlash(view, target, flags & kFlashLine);
    if (!(flags & kNoScrollToCaret))
        view->revealCaretLine();
    if (!(flags & kDontFocusView))
        SafeSetFocus(view);
}

bool SafeGoToLineChar(EditView* view, int32_t character, int32_t line, uint32_t flags)
{
    if (!view)
        return false;
    try {
        // The arguments swap places here. True means only that no Exception came: a line beyond
        // the document also gives true, with the caret unmoved.
        GoToLineChar(view, line, character, flags);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool SetTopLine(EditView* view, int32_t line)
{
    if (!view || line < 0)
        return false;
    view->setFirstVisibleLine(line);
    return true;
}
