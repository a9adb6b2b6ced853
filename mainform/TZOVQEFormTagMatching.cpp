// Find Matching Tag, Insert Auto End Tag and the end tags completed while the
// user types. The scans are editor/TagMatching's; this file moves the caret,
// inserts and reports.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

#include "editor/CursorHelpers.h"
#include "editor/EngineBinding.h"
#include "editor/TagMatching.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

namespace {

bool InterfaceHas(uint32_t interfaceclass::*word, uint32_t bit)
{
    return prg && prg->Interface && ((*prg->Interface).*word & bit);
}

// The engine's answer: an element takes an end tag unless the engine says 0.
bool EngineSaysEndTagNeeded(const QString& name)
{
    const int configuration = GetEngineConfigHandle();
    if (!EngineFunctions.ZOVGetInteger4EZW)
        return true;
    return EngineFunctions.ZOVGetInteger4EZW(configuration, zovengine::kEndTagRequired,
                                             reinterpret_cast<const char16_t*>(name.utf16())) != 0;
}

} // namespace

void TZOVQEForm::WireTagMatchingCommands()
{
    commands_.Add({SearchFindMatchingTag}, [this] { SearchFindMatchingTagClick(); }, commandrules::Filled);
    commands_.Add({TagsInsertAutoEndTag}, [this] { TagsInsertAutoEndTagClick(); });
}

void TZOVQEForm::SearchFindMatchingTagClick()
{
    EditView* view = GetActiveEditView();
    if (!view || !view->editDocument())
        return;
    const EditDocument& document = *view->editDocument();
    const ColumnLine caret = GetCursorColLine(view);
    const TagMatchOutcome outcome = FindMatchingTag(document, caret.line, caret.column);
    ShowStatusMessage(reinterpret_cast<const char16_t*>(outcome.message.utf16()), outcome.statusFlags);
    if (outcome.found() && SetCursorAndFlash(view, document.lineStart(outcome.line) + outcome.column, kFlashLine))
        view->ensureCaretVisible();
}

void TZOVQEForm::TagsInsertAutoEndTagClick()
{
    InsertAutoEndTag(GetActiveEditView(), 0);
}

void TZOVQEForm::InsertAutoEndTag(EditView* sender, uint32_t flags)
{
    (void)sender;   // the command acts on the focused view, whoever asks
    EditView* view = GetActiveEditView();
    if (!view || !view->editDocument())
        return;
    const ColumnLine caret = GetCursorColLine(view);
    const AutoEndTagOutcome outcome =
        ComputeAutoEndTag(*view->editDocument(), caret.line, caret.column, flags, EngineSaysEndTagNeeded);
    if (outcome.text.isEmpty()) {
        ShowStatusMessage(reinterpret_cast<const char16_t*>(outcome.message.utf16()), outcome.statusFlags);
        return;
    }
    InsertText(reinterpret_cast<const char16_t*>(outcome.text.utf16()), nullptr, 0);
}

void TZOVQEForm::LMDEdit1AfterCommand(EditView* sender, EditCommand command, QStringView argument)
{
    if (command != EditCommand::Char || argument.isEmpty())
        return;
    const char16_t typed = argument.front().unicode();
    if (typed == u'/' && InterfaceHas(&interfaceclass::Flags4, interfaceclass::kFlags4AutoCompleteEndTags)) {
        QWidget* focused = focusWidget();
        if (!focused)
            return;
        EditView* view = qobject_cast<EditView*>(focused);
        if (view && LastTypedChar == u'<') {
            const int32_t slashEnd = view->caretOffset();
            InsertAutoEndTag(sender, kAutoEndTagAfterSlash);
            // A user who goes on typing the tag runs over the completion instead of doubling it.
            view->startCompletionOvertype(slashEnd, WritesOwnEndTag);
        }
    } else if (typed == u'>' && sender &&
               InterfaceHas(&interfaceclass::Flags3, interfaceclass::kFlags3AutoTypeEndTags)) {
        const int32_t offset = sender->caretOffset();
        const ColumnLine caret = GetCursorColLine(sender);
        const EditDocument* document = sender->editDocument();
        const QString endTag = document ? AutoTypedEndTag(document->lineText(caret.line), caret.column,
                                                          &prg->Volatile->ElementNames)
                                        : QString();
        if (!endTag.isEmpty()) {
            sender->runCommand(EditCommand::Str, endTag);
            // The caret stays between the new start tag and its end tag.
            SetCursorAndFlash(sender, offset, 0);
        }
    }
    LastTypedChar = typed;
}
