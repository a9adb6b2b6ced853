#include "gui/ViewInsertion.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QChar>

#include <optional>

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

bool IsCommandCharacter(char16_t c)
{
    return c == kCarriageReturn || c == kTab || c == kBackspace;
}

bool IsBlankUnit(QChar c)
{
    return c.isSpace();
}

// Whether the character before the caret on its line is one that wants a space after it.
bool FollowsWord(const EditView& view)
{
    const EditDocument* document = view.editDocument();
    if (!document || view.caretColumn() == 0)
        return false;
    const QString before = document->textRange(view.caretOffset() - 1, 1);
    return before.isEmpty() || !IsBlankUnit(before.front());
}

// Runs a command at the caret and moves the offsets at or after where it ran by the change in length.
void RunAt(EditView& view, EditCommand command, int32_t at, std::initializer_list<int32_t*> offsets)
{
    const EditDocument* document = view.editDocument();
    const int32_t before = document ? document->length() : 0;
    view.setCaretOffset(at);
    view.runCommand(command);
    const int32_t change = (document ? document->length() : 0) - before;
    for (int32_t* offset : offsets)
        if (*offset >= at)
            *offset += change;
}

} // namespace

bool ViewInsertion::TypeAtCaret(EditView& view, QStringView text, bool spaceBefore)
{
    if (text.isEmpty())
        return false;
    if (spaceBefore && FollowsWord(view))
        view.runCommand(EditCommand::Str, u" ");
    qsizetype index = 0;
    while (index < text.size()) {
        const char16_t c = text[index].unicode();
        if (!IsCommandCharacter(c)) {
            qsizetype end = index;
            while (end < text.size() && !IsCommandCharacter(text[end].unicode()))
                ++end;
            view.runCommand(EditCommand::Str, text.mid(index, end - index));
            index = end;
            continue;
        }
        ++index;
        if (c == kCarriageReturn) {
            view.runCommand(EditCommand::NewLine);
            if (index < text.size() && text[index] == QChar(kLineFeed))
                ++index;
        } else if (c == kTab) {
            view.runCommand(EditCommand::Tab);
        } else {
            view.runCommand(EditCommand::BackspaceOrUnindent);
        }
    }
    return true;
}

void ViewInsertion::InsertAround(EditView& view, QStringView startText, QStringView endText, const Options& options)
{
    EditDocument* document = view.editDocument();
    if (!document)
        return;
    EditDocument::UndoGroup group(*document);
    if (endText.isEmpty() && view.hasSelection())
        view.replaceSelection(u"");

    // The selection in text order, with the caret at its end or start.
    int32_t selectionStart = view.caretOffset();
    int32_t selectionEnd = selectionStart;
    bool caretAtEnd = true;
    if (view.hasSelection()) {
        selectionStart = view.selectionStart();
        selectionEnd = view.selectionEnd();
        caretAtEnd = view.caretOffset() > selectionStart;
        const auto selected = [&] { return document->textRange(selectionStart, selectionEnd - selectionStart); };
        if (endText.contains(QChar(kCarriageReturn)) && selected().endsWith(u"\r\n"))
            selectionEnd -= 2;
        if (startText.contains(QChar(kCarriageReturn))) {
            const QString text = selected();
            qsizetype blanks = 0;
            while (blanks < text.size() && IsBlankUnit(text[blanks]))
                ++blanks;
            selectionStart += int32_t(blanks);
        }
    }
    const QString enclosed = document->textRange(selectionStart, selectionEnd - selectionStart);
    const bool enclose = !enclosed.isEmpty() && !endText.isEmpty();
    if (enclose) {
        view.setSelection(selectionStart, selectionEnd);
        view.replaceSelection(u"");
    }
    // Here any selection left is empty: an enclosed one was cut, and one not
    // enclosed was either replaced above or trimmed to nothing.
    view.setCaretOffset(selectionStart);

    TypeAtCaret(view, startText, options.spaceBefore && !enclose);
    const int32_t afterStart = view.caretOffset();
    int32_t enclosedStart = afterStart;
    int32_t enclosedEnd = afterStart;
    if (enclose) {
        view.runCommand(EditCommand::Str, enclosed);
        enclosedEnd = view.caretOffset();
    }
    TypeAtCaret(view, endText, false);

    int32_t caret = afterStart;
    if (options.newLineAfterStart)
        RunAt(view, EditCommand::NewLine, caret, {&caret, &enclosedStart, &enclosedEnd});
    if (options.backspaceAfterStart)
        RunAt(view, EditCommand::BackspaceOrUnindent, caret, {&caret, &enclosedStart, &enclosedEnd});
    // The commands leave the caret after what they did; without them it goes back after the start text.
    if (!enclose) {
        if (!options.newLineAfterStart && !options.backspaceAfterStart)
            view.setCaretOffset(afterStart);
        return;
    }
    if (caretAtEnd)
        view.setSelection(enclosedStart, enclosedEnd);
    else
        view.setSelection(enclosedEnd, enclosedStart);
}
