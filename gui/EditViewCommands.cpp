// EditView: the keys and the command dispatcher. Keys the main window's menus
// own are taken out of QScintilla's key map; the view's own keys run through
// runCommand with its before- and after-command hooks, as does typing, the line
// break that keeps the indentation, and typing over a completion. Kept apart
// from the rest of the view as the one place where input becomes editing.

#include "gui/EditView.h"

#include "gui/ClipboardText.h"
#include "gui/EditDocument.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QKeyEvent>

#include <optional>

namespace {

using Sci = QsciScintillaBase;

bool IsBlank(long character)
{
    return character == ' ' || character == '\t';
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

int Combined(QKeyCombination key)
{
    return key.toCombined();
}

// Keys QScintilla binds that the main window's menus own, or that select
// rectangles, which the text tools cannot work on.
const QKeyCombination kMenuKeys[] = {
    Qt::CTRL | Qt::Key_Z,
    Qt::ALT | Qt::Key_Backspace,
    Qt::CTRL | Qt::Key_Y,
    Qt::CTRL | Qt::Key_D,
    Qt::CTRL | Qt::Key_U,
    Qt::CTRL | Qt::SHIFT | Qt::Key_U,
    Qt::CTRL | Qt::Key_L,
    Qt::CTRL | Qt::SHIFT | Qt::Key_L,
    Qt::CTRL | Qt::Key_T,
    Qt::CTRL | Qt::SHIFT | Qt::Key_T,
    QKeyCombination(Qt::Key_Tab),
    Qt::SHIFT | Qt::Key_Tab,
    Qt::ALT | Qt::SHIFT | Qt::Key_Down,
    Qt::ALT | Qt::SHIFT | Qt::Key_Up,
    Qt::ALT | Qt::SHIFT | Qt::Key_Left,
    Qt::ALT | Qt::SHIFT | Qt::Key_Right,
    Qt::ALT | Qt::SHIFT | Qt::Key_Home,
    Qt::ALT | Qt::SHIFT | Qt::Key_End,
    Qt::ALT | Qt::SHIFT | Qt::Key_PageUp,
    Qt::ALT | Qt::SHIFT | Qt::Key_PageDown,
    // The clipboard and line keys of the Edit commands, which serve the focused control.
    Qt::CTRL | Qt::Key_X,
    Qt::CTRL | Qt::Key_C,
    Qt::CTRL | Qt::Key_V,
    Qt::SHIFT | Qt::Key_Delete,
    Qt::CTRL | Qt::SHIFT | Qt::Key_Delete,
    Qt::SHIFT | Qt::Key_Return,
};

// The commands that are one Scintilla message; 0 for the others.
unsigned ScintillaMessageFor(EditCommand command)
{
    switch (command) {
    case EditCommand::NewLine:
        return Sci::SCI_NEWLINE;
    case EditCommand::DeleteLine:
        return Sci::SCI_LINEDELETE;
    case EditCommand::DeleteToLineEnd:
        return Sci::SCI_DELLINERIGHT;
    case EditCommand::Cut:
        return Sci::SCI_CUT;
    case EditCommand::Copy:
        return Sci::SCI_COPY;
    case EditCommand::Paste:
        return Sci::SCI_PASTE;
    case EditCommand::SelectAll:
        return Sci::SCI_SELECTALL;
    default:
        return 0;
    }
}

bool IsEditing(EditCommand command)
{
    switch (command) {
    case EditCommand::Copy:
    case EditCommand::SelectAll:
        return false;
    default:
        return true;
    }
}

} // namespace

void EditView::unbindMenuKeys()
{
    for (QsciCommand* command : standardCommands()->commands()) {
        for (QKeyCombination key : kMenuKeys) {
            if (command->key() == Combined(key))
                command->setKey(0);
            if (command->alternateKey() == Combined(key))
                command->setAlternateKey(0);
        }
    }
}

// --- Commands ------------------------------------------------------------------------------------

void EditView::bindKey(QKeyCombination key, EditCommand command)
{
    keyBindings_.insert(Combined(key), command);
}

void EditView::unbindKey(QKeyCombination key)
{
    keyBindings_.remove(Combined(key));
}

void EditView::keyPressEvent(QKeyEvent* event)
{
    if (overtype_ && overtypeCompletion(*event)) {
        event->accept();
        return;
    }
    const QKeyCombination key(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const auto binding = keyBindings_.constFind(Combined(key));
    if (binding != keyBindings_.constEnd()) {
        runCommand(*binding);
        event->accept();
        return;
    }
    const bool toEnd = key == (Qt::CTRL | Qt::Key_End) || key == (Qt::CTRL | Qt::SHIFT | Qt::Key_End);
    if (toEnd && jumpToDocumentEnd(key.keyboardModifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

bool EditView::focusNextPrevChild(bool next)
{
    return tabMovesFocus_ ? QWidget::focusNextPrevChild(next) : false;
}

QMimeData* EditView::toMimeData(const QByteArray& text, bool rectangular) const
{
    return QsciScintilla::toMimeData(WithLfBreaks(text), rectangular);
}

QByteArray EditView::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    // A drop is inserted as it comes: its breaks must be made the document's here.
    static const QByteArray kBreaks[] = {"\r\n", "\r", "\n"};
    const long mode = SendScintilla(SCI_GETEOLMODE);
    const QByteArray& eol = mode == SC_EOL_CR ? kBreaks[1] : mode == SC_EOL_LF ? kBreaks[2] : kBreaks[0];
    return WithLineBreaks(QsciScintilla::fromMimeData(source, rectangular), eol);
}

void EditView::focusInEvent(QFocusEvent* event)
{
    QsciScintilla::focusInEvent(event);
    emit focusEntered();
}

bool EditView::runCommand(EditCommand command, QStringView argument)
{
    overtype_.reset();
    if (beforeCommand_)
        beforeCommand_(*this, command);
    if (IsEditing(command) && !isEditable())
        return false;
    ++commandDepth_;
    bool ran = false;
    {
        // Another view's read-only flag must not stop this one.
        std::optional<EditDocument::ScopedWritable> writable;
        if (document_ && IsEditing(command))
            writable.emplace(*document_);
        ran = editCommand(command, argument);
    }
    --commandDepth_;
    if (ran)
        reportAfterCommand(command, argument);
    return ran;
}

bool EditView::editCommand(EditCommand command, QStringView argument)
{
    if (const unsigned message = ScintillaMessageFor(command)) {
        send(message);
        return true;
    }
    switch (command) {
    case EditCommand::Char:
    case EditCommand::Str:
        return replaceSelection(argument);
    case EditCommand::Tab:
        return typeTab();
    case EditCommand::TabOrIndent:
        if (hasSelection())
            return indentLines(true);
        return typeTab();
    case EditCommand::Indent:
        return indentLines(true);
    case EditCommand::UnIndent:
        return indentLines(false);
    case EditCommand::IndentToPrevIndent:
        return indentLinesToPrevious(true);
    case EditCommand::UnIndentToPrevIndent:
        return indentLinesToPrevious(false);
    case EditCommand::BackspaceOrUnindent:
        send(SCI_SETBACKSPACEUNINDENTS, 1);
        send(SCI_DELETEBACK);
        send(SCI_SETBACKSPACEUNINDENTS, backspaceUnindents_ ? 1 : 0);
        return true;
    case EditCommand::Undo:
        if (!canUndo())
            return false;
        send(SCI_UNDO);
        return true;
    case EditCommand::Redo:
        if (!canRedo())
            return false;
        send(SCI_REDO);
        return true;
    default:
        return false;
    }
}

void EditView::reportAfterCommand(EditCommand command, QStringView argument)
{
    if (afterCommand_)
        afterCommand_(*this, command, argument);
}

void EditView::onCharAdded(int character)
{
    // A CR LF line break is complete with its LF.
    if (character == '\n')
        onLineBroken();
    // Characters our own commands produce (the CR and LF of a new line) are
    // not typing; the after-command hook already heard those commands.
    if (commandDepth_ > 0 || character == '\r' || character == '\n')
        return;
    char16_t units[2];
    const int count = QChar::requiresSurrogates(char32_t(character)) ? 2 : 1;
    if (count == 2) {
        units[0] = QChar::highSurrogate(char32_t(character));
        units[1] = QChar::lowSurrogate(char32_t(character));
    } else {
        units[0] = char16_t(character);
    }
    reportAfterCommand(EditCommand::Char, QStringView(units, count));
}

QByteArray EditView::textBytes(long start, long end) const
{
    QByteArray bytes(end - start + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    return bytes;
}

void EditView::onLineBroken()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    if (line == 0 || !isEditable())
        return;
    const long endedStart = send(SCI_POSITIONFROMLINE, line - 1);
    const long endedEnd = send(SCI_GETLINEENDPOSITION, line - 1);
    long indentEnd = endedStart;
    while (indentEnd < endedEnd && IsBlank(send(SCI_GETCHARAT, indentEnd)))
        ++indentEnd;
    // Taken before the blanks go: a line of blanks alone still indents the next.
    const QByteArray indentation = textBytes(endedStart, indentEnd);
    send(SCI_BEGINUNDOACTION);
    // Only the user's Enter: a line break the program types keeps what it was given.
    if (!keepBlanks_ && commandDepth_ == 0) {
        long blanks = endedEnd;
        while (blanks > endedStart && IsBlank(send(SCI_GETCHARAT, blanks - 1)))
            --blanks;
        if (blanks < endedEnd)
            send(SCI_DELETERANGE, blanks, endedEnd - blanks);
    }
    if (autoIndent_) {
        // The new line's own blanks give way to the copy, as the characters stood.
        const long start = send(SCI_POSITIONFROMLINE, line);
        const long end = send(SCI_GETLINEENDPOSITION, line);
        long blanks = start;
        while (blanks < end && IsBlank(send(SCI_GETCHARAT, blanks)))
            ++blanks;
        send(SCI_SETTARGETRANGE, start, blanks);
        SendScintilla(SCI_REPLACETARGET, uintptr_t(indentation.size()), indentation.constData());
        send(SCI_SETEMPTYSELECTION, start + indentation.size());
    }
    send(SCI_ENDUNDOACTION);
}

bool EditView::typeTab()
{
    // Scintilla's Tab inside a line's indentation indents by the indent width;
    // with tabs in use a Tab is one tab character wherever it is typed.
    if (useTabs_ && !hasSelection())
        return replaceSelection(u"\t");
    send(SCI_TAB);
    return true;
}

void EditView::setAutoIndent(bool autoIndent)
{
    // QScintilla's own indentation is rebuilt from the indent width and the
    // tab setting; ours copies the characters.
    autoIndent_ = autoIndent;
    QsciScintilla::setAutoIndent(false);
}

void EditView::startCompletionOvertype(int32_t start, CompletionOvertype::OwnTextKey writesOwnText)
{
    overtype_.reset();
    if (!document_ || hasSelection() || start >= caretOffset())
        return;
    const long from = document_->positions().positionFromOffset(start);
    const long end = send(SCI_GETCURRENTPOS);
    overtype_.emplace(from, end, QString::fromUtf8(textBytes(from, end)), send(SCI_GETLENGTH),
                      std::move(writesOwnText));
}

bool EditView::overtypeCompletion(const QKeyEvent& event)
{
    const QString typed = event.text();
    if (typed.isEmpty() && IsModifierKey(event.key()))
        return false;   // the Shift of a ">" to come
    CompletionOvertype run = std::move(*overtype_);
    overtype_.reset();
    const bool plainKey = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plainKey || typed.isEmpty() || !typed.front().isPrint() || hasSelection())
        return false;
    switch (run.key(typed, send(SCI_GETCURRENTPOS), send(SCI_GETLENGTH))) {
    case CompletionOvertype::Answer::Taken:
        if (!run.finished())
            overtype_ = std::move(run);
        reportAfterCommand(EditCommand::Char, typed);   // the user typed it, though nothing changed
        return true;
    case CompletionOvertype::Answer::ReplaceRest:
        // The completion gives way as if it had never come: taken out of the
        // undo history, so that undo never brings back a text the user typed
        // over; what the user had typed of it is typed again, and the key follows.
        if (undoCompletion(run)) {
            if (!run.typedPart().isEmpty())
                replaceSelection(run.typedPart());
            return false;
        }
        send(SCI_SETSEL, run.restStart(), run.end());   // the key replaces the rest as one typed change
        return false;
    case CompletionOvertype::Answer::Type:
        break;
    }
    return false;
}

bool EditView::undoCompletion(const CompletionOvertype& run)
{
    const long length = send(SCI_GETLENGTH);
    if (!send(SCI_CANUNDO))
        return false;
    send(SCI_UNDO);
    // Only when the last step was the completion and nothing else.
    if (send(SCI_GETLENGTH) == length - (run.end() - run.start()) && send(SCI_GETCURRENTPOS) == run.start() &&
        !hasSelection())
        return true;
    send(SCI_REDO);
    send(SCI_SETEMPTYSELECTION, run.end());
    return false;
}

void EditView::onUpdateUi(int updated)
{
    if (updated & SC_UPDATE_CONTENT) {
        updateLineNumberWidth();
        updateLayoutCache();
    }
    uint32_t changes = 0;
    if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) {
        changes |= StatusCursor;
        updateCaretLineFrame();
    }
    if (overwriteMode() != lastOverwrite_) {
        lastOverwrite_ = overwriteMode();
        changes |= StatusViewSettings;
    }
    if (changes)
        emit statusChanged(changes);
}
