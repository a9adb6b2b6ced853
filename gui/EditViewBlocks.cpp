// EditView: folding and block indentation, which work on whole lines and
// their fold levels or indents rather than on the caret. Kept apart from the
// commands, which call into them, so that each file holds one concern.

#include "gui/EditView.h"

#include "gui/EditDocument.h"

#include <algorithm>

namespace {

// How far up block indentation looks for the indent positions of earlier lines.
constexpr long kIndentSearchLines = 500;

} // namespace

// --- Folding ---------------------------------------------------------------------------------------

void EditView::foldAll(bool contract, bool topLevelOnly)
{
    // Fold levels exist only where the lexer has been.
    send(SCI_COLOURISE, 0, -1);
    if (contract && topLevelOnly) {
        send(SCI_FOLDALL, SC_FOLDACTION_CONTRACT);
        return;
    }
    if (!contract && !topLevelOnly) {
        send(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
        return;
    }
    const long lines = send(SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long level = send(SCI_GETFOLDLEVEL, line);
        if (!(level & SC_FOLDLEVELHEADERFLAG))
            continue;
        if (topLevelOnly && (level & SC_FOLDLEVELNUMBERMASK) != SC_FOLDLEVELBASE)
            continue;
        send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
    }
}

void EditView::foldInside(int32_t headerLine, bool contract, bool topLevelOnly)
{
    send(SCI_COLOURISE, 0, -1);
    const long last = send(SCI_GETLASTCHILD, headerLine, -1);
    for (long line = headerLine + 1; line <= last; ++line) {
        if (!(send(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG))
            continue;
        if (topLevelOnly && send(SCI_GETFOLDPARENT, line) != headerLine)
            continue;
        send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
    }
}

void EditView::foldLine(int32_t line, bool contract)
{
    send(SCI_COLOURISE, 0, send(SCI_POSITIONFROMLINE, line + 1));
    send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
}

int32_t EditView::foldParent(int32_t line) const
{
    send(SCI_COLOURISE, 0, send(SCI_POSITIONFROMLINE, line + 1));
    return int32_t(send(SCI_GETFOLDPARENT, line));
}

// --- Indentation ------------------------------------------------------------------------------------

std::pair<long, long> EditView::blockLines() const
{
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    const long first = send(SCI_LINEFROMPOSITION, start);
    long last = send(SCI_LINEFROMPOSITION, end);
    // A selection that ends at a line's start does not take that line along.
    if (last > first && send(SCI_POSITIONFROMLINE, last) == end)
        --last;
    return {first, last};
}

bool EditView::shiftLines(long first, long last, const std::function<int(int indent)>& newIndent)
{
    if (!isEditable() || !document_)
        return false;
    const bool caretAtEnd = send(SCI_GETCURRENTPOS) >= send(SCI_GETANCHOR);
    const bool hadSelection = hasSelection();
    {
        EditDocument::ScopedWritable writable(*document_);
        EditDocument::UndoGroup group(*document_);
        for (long line = first; line <= last; ++line) {
            // Empty lines stay empty rather than gaining trailing blanks.
            if (send(SCI_GETLINEENDPOSITION, line) == send(SCI_POSITIONFROMLINE, line))
                continue;
            const int indent = int(send(SCI_GETLINEINDENTATION, line));
            send(SCI_SETLINEINDENTATION, line, std::max(newIndent(indent), 0));
        }
    }
    if (hadSelection) {
        // The block stays selected as whole lines, the caret at the end it was at.
        const long blockStart = send(SCI_POSITIONFROMLINE, first);
        const long blockEnd = send(SCI_POSITIONFROMLINE, last + 1);
        if (caretAtEnd)
            send(SCI_SETSEL, blockStart, blockEnd);
        else
            send(SCI_SETSEL, blockEnd, blockStart);
    }
    return true;
}

bool EditView::indentLines(bool right)
{
    const auto [first, last] = blockLines();
    const int step = int(send(SCI_GETINDENT));
    return shiftLines(first, last, [right, step](int indent) { return right ? indent + step : indent - step; });
}

bool EditView::indentLinesToPrevious(bool right)
{
    const auto [first, last] = blockLines();
    const int current = int(send(SCI_GETLINEINDENTATION, first));
    const int step = int(send(SCI_GETINDENT));
    int target = right ? current + step : std::max(current - step, 0);
    // The nearest earlier line indented further (or less) gives the position.
    for (long line = first - 1; line >= 0 && line >= first - kIndentSearchLines; --line) {
        if (send(SCI_GETLINEINDENTPOSITION, line) == send(SCI_GETLINEENDPOSITION, line))
            continue;
        const int indent = int(send(SCI_GETLINEINDENTATION, line));
        if (right ? indent > current : indent < current) {
            target = indent;
            break;
        }
    }
    const int delta = target - current;
    return shiftLines(first, last, [delta](int indent) { return indent + delta; });
}
