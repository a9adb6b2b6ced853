// EditView: the caret and the selection in the program's UTF-16 offsets,
// replacing the selection, scrolling a jump's target into view, the first
// visible line, and the editing state (read-only, undo and redo). Apart from
// the commands because these are the view's queries and moves that callers
// use directly, without the dispatcher and its hooks.

#include "gui/EditView.h"

#include "gui/CrlfUtf8Encoder.h"
#include "gui/EditDocument.h"
#include "gui/ReplacementMap.h"

#include <algorithm>
#include <optional>

namespace {

// How many repaints may scroll the caret back into view after a jump, while
// the lines coming on screen are being wrapped.
constexpr int kCaretCorrections = 4;
// Rows a jump's target keeps between itself and the edges of the view.
constexpr long kJumpContextRows = 3;

} // namespace

// --- Caret and selection ----------------------------------------------------------------------

int32_t EditView::caretOffset() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETCURRENTPOS)) : 0;
}

int32_t EditView::anchorOffset() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETANCHOR)) : 0;
}

int32_t EditView::selectionStart() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETSELECTIONSTART)) : 0;
}

int32_t EditView::selectionEnd() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETSELECTIONEND)) : 0;
}

bool EditView::hasSelection() const
{
    return send(SCI_GETSELECTIONSTART) != send(SCI_GETSELECTIONEND);
}

int32_t EditView::caretLine() const
{
    return int32_t(send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS)));
}

int32_t EditView::caretColumn() const
{
    return document_ ? caretOffset() - document_->positions().lineStart(caretLine()) : 0;
}

long EditView::caretPosition(int32_t offset) const
{
    if (!document_)
        return 0;
    const long position = document_->positions().positionFromOffset(offset);
    // Scintilla would let the caret stand between CR and LF.
    if (position > 0 && send(SCI_GETCHARAT, position - 1) == '\r' && send(SCI_GETCHARAT, position) == '\n')
        return position - 1;
    return position;
}

void EditView::setCaretOffset(int32_t offset)
{
    send(SCI_SETEMPTYSELECTION, caretPosition(offset));
}

void EditView::setSelection(int32_t anchor, int32_t caret)
{
    send(SCI_SETSEL, caretPosition(anchor), caretPosition(caret));
}

QString EditView::selectedText() const
{
    if (!document_)
        return QString();
    const int32_t start = selectionStart();
    return document_->textRange(start, selectionEnd() - start);
}

bool EditView::replaceSelection(QStringView text)
{
    if (!isEditable())
        return false;
    const QByteArray bytes = CrlfUtf8Encoder::encodeText(text);
    std::optional<EditDocument::ScopedWritable> writable;
    if (document_)
        writable.emplace(*document_);
    SendScintilla(SCI_REPLACESEL, bytes.constData());
    return true;
}

bool EditView::replaceSelectionLineByLine(QStringView text)
{
    if (!isEditable() || !document_)
        return false;
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    const QByteArray bytes = CrlfUtf8Encoder::encodeText(text);
    const ReplacementMap map = ReplacementMap::byLines(start, document_->utf8Text().sliced(start, end - start), bytes);
    if (!document_->replaceStretch(start, end - start, bytes, map))
        return false;
    send(SCI_SETSEL, start, start + bytes.size());
    return true;
}

void EditView::ensureCaretVisible()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    // Scintilla opens a fold by first wrapping every line not yet wrapped up
    // to the end of the text; a line no fold hides needs only the scroll,
    // and the lines it brings on screen are wrapped as they are painted.
    if (wrapMode() == WrapNone || !send(SCI_GETLINEVISIBLE, line))
        send(SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    scrollCaretIntoView();
}

void EditView::revealCaretLine()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    if (!send(SCI_GETLINEVISIBLE, line))
        send(SCI_ENSUREVISIBLE, line);
    const long screenRows = send(SCI_LINESONSCREEN);
    const long rows = lineRows(line);
    const long context = std::clamp((screenRows - rows) / 2, 0L, kJumpContextRows);
    if (rows > screenRows || !lineWellInView(line, rows, context)) {
        // Centred on the line; the rows above counted line by line, since lines not
        // yet on screen may not be wrapped yet. A line that only partly fits above
        // is left out, so the top of the view is always the start of a line.
        long above = std::max((screenRows - rows) / 2, 0L);
        long top = line;
        for (long visible = send(SCI_VISIBLEFROMDOCLINE, line); above > 0 && visible > 0;) {
            const long previous = send(SCI_DOCLINEFROMVISIBLE, visible - 1);
            const long previousRows = lineRows(previous);
            if (previousRows > above)
                break;
            above -= previousRows;
            top = previous;
            visible = send(SCI_VISIBLEFROMDOCLINE, previous);
        }
        send(SCI_SETFIRSTVISIBLELINE, send(SCI_VISIBLEFROMDOCLINE, top));
    }
    // Sideways, and down to the caret's row of a line taller than the view.
    scrollCaretIntoView();
}

long EditView::lineRows(long line) const
{
    // Without wrapping every line is one row; a wrapped line is laid out to count them.
    return wrapMode() == WrapNone ? 1 : std::max(send(SCI_WRAPCOUNT, line), 1L);
}

bool EditView::lineWellInView(long line, long rows, long context) const
{
    const long rowHeight = std::max(send(SCI_TEXTHEIGHT, line), 1L);
    const long first = send(SCI_GETFIRSTVISIBLELINE);
    const long screenRows = send(SCI_LINESONSCREEN);
    const long top = send(SCI_POINTYFROMPOSITION, 0, send(SCI_POSITIONFROMLINE, line)) / rowHeight;
    const long bottom = top + rows;
    // At the start of the text there is nothing more to show above; at its end nothing below.
    const bool roomAbove = top >= context || (first == 0 && top >= 0);
    const long lastRow = send(SCI_VISIBLEFROMDOCLINE, send(SCI_GETLINECOUNT) - 1) +
                         lineRows(send(SCI_GETLINECOUNT) - 1);
    const bool roomBelow = bottom + context <= screenRows || (first + screenRows >= lastRow && bottom <= screenRows);
    return roomAbove && roomBelow;
}

void EditView::scrollCaretIntoView()
{
    send(SCI_SCROLLCARET);
    // Lines wrapped as they come on screen may push the caret out again.
    if (wrapMode() != WrapNone)
        caretCorrections_ = kCaretCorrections;
}

bool EditView::jumpToDocumentEnd(bool extend)
{
    // Scintilla's own jump wraps every line not yet wrapped before it moves.
    if (wrapMode() == WrapNone)
        return false;
    const long end = send(SCI_GETLENGTH);
    if (extend)
        send(SCI_SETSEL, send(SCI_GETANCHOR), end);
    else
        send(SCI_SETEMPTYSELECTION, end);
    scrollCaretIntoView();
    return true;
}

int32_t EditView::firstVisibleLine() const
{
    return int32_t(send(SCI_DOCLINEFROMVISIBLE, send(SCI_GETFIRSTVISIBLELINE)));
}

void EditView::setFirstVisibleLine(int32_t line)
{
    send(SCI_SETFIRSTVISIBLELINE, send(SCI_VISIBLEFROMDOCLINE, std::max(line, 0)));
}

int32_t EditView::documentLineFromVisible(int32_t visibleLine) const
{
    return int32_t(send(SCI_DOCLINEFROMVISIBLE, std::max(visibleLine, 0)));
}

// --- Editing state -----------------------------------------------------------------------------

void EditView::setViewReadOnly(bool readOnly)
{
    viewReadOnly_ = readOnly;
    if (document_)
        document_->updateEditorReadOnly();
    else
        send(SCI_SETREADONLY, readOnly ? 1 : 0);
}

bool EditView::isEditable() const
{
    return !viewReadOnly_ && (!document_ || !document_->isReadOnly());
}

bool EditView::canUndo() const
{
    return send(SCI_CANUNDO) != 0;
}

bool EditView::canRedo() const
{
    return send(SCI_CANREDO) != 0;
}
