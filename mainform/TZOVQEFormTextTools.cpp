// The text tools of the Selection submenu: each takes the current view's
// selection, rewrites a copy through SelectionTools and puts the result in its
// place as one undo step, the result selected. A read-only view or document is
// refused before anything is computed: the editor would drop the change
// silently while the status bar reported it done.

#include "mainform/TZOVQEForm.h"

#include "editor/BusyCursor.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/SelectionTools.h"
#include "editor/fileinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "platform/SystemMessageBox.h"

#include <QAction>

#include <functional>

namespace {

using Outcome = SelectionTools::Outcome;
using ToolOnView = std::function<Outcome(EditView& view, const StrStoreW& selection)>;

constexpr int kDoneFlags = MainFormServices::kStatusGreen;
constexpr uint32_t kElementQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION | platform::MB_OKCANCEL;
constexpr char16_t kElementQuestion[] =
    u"Please enter the element name. Each selected line will be enclosed with this element's start and end tags."
    u"\n\nDo not enter the '<' and '>' characters. For example, for the \"span\" element, enter only \"span\" without "
    u"the quotes.\n";
// The one-line text field of the question's input.
constexpr uint8_t kLineInput = 0;

// The view the tool may change: the given one (or the one a read-only pane
// gives way to) when it has a selection and can be written; a refusal has been
// reported otherwise.
EditView* WritableSelectionView(TZOVQEForm& form, EditView* view)
{
    // The selection is tested again because CheckWritableView may have switched to another view,
    // whose selection is its own. Testing it first keeps the writable check from running when
    // there is nothing to work on.
    if (!view || !view->hasSelection() || !form.CheckWritableView(view, 0) || !view->hasSelection())
        return nullptr;
    return view;
}

// Leaves the new text selected, so another tool can be applied to it straight away.
void ReplaceSelected(EditView& view, const StrStoreW& text)
{
    EditDocument* document = view.editDocument();
    if (!document)
        return;
    // Stays open until the function returns, so all the line-by-line edits undo together.
    EditDocument::UndoGroup oneStep(*document);
    // Has to be read before the replacement, which changes the selection. The end is then taken
    // from the caret rather than computed from the text's length: with a start of 10 and the caret
    // left at 14, the selection becomes 10 to 14.
    const int32_t start = view.selectionStart();
    view.replaceSelectionLineByLine(QStringView(text.getString(), qsizetype(text.getLength())));
    view.setSelection(start, view.caretOffset());
}

// The common path of the text tools: find a writable selection, compute, replace, report. The tool
// runs before this returns, so it may capture the caller's locals by reference.
void ApplyTool(TZOVQEForm& form, EditView* view, const ToolOnView& tool)
{
    view = WritableSelectionView(form, view);
    if (!view)
        return;
    BusyCursor busy;
    // The tool works on a copy of the selected text, and the document changes only afterwards, in
    // ReplaceSelected.
    const Outcome outcome = tool(*view, StrStoreW(view->selectedText()));
    // Without a replacement the document and its undo history stay untouched, but the status below
    // is still shown.
    if (outcome.replace)
        ReplaceSelected(*view, outcome.text);
    form.ShowStatusMessage(outcome.status.getString(), kDoneFlags);
}

// For tools that need nothing but the selected text; the view is dropped before the tool is
// called.
void ApplyTool(TZOVQEForm& form, SelectionTools::Tool tool)
{
    ApplyTool(form, form.GetActiveEditView(), [tool](EditView&, const StrStoreW& selection) { return tool(selection); });
}

// Whether the selection stops where its line ends: only there may white space
// at its end be taken as white space at a line end.
bool SelectionEndsAtLineEnd(const EditView& view)
{
    const EditDocument* document = view.editDocument();
    const int32_t end = view.selectionEnd();
    // The end of the document counts as a line end. Returning here also keeps front() below from
    // being called on an empty range.
    if (!document || end >= document->length())
        return true;
    // In "ab  cd", a selection of "ab  " is followed by "c", so its blanks stand inside the line.
    // In "ab  " followed by a line break, the same selection ends at the line end.
    const QChar next = document->textRange(end, 1).front();
    return next == u'\r' || next == u'\n';
}

} // namespace

void TZOVQEForm::WireTextToolCommands()
{
    // One menu action and what it runs. The lambdas in the table capture nothing, which is what
    // lets them convert to plain function pointers; whatever they need comes from the form they
    // are given.
    struct Item {
        QAction* TZOVQEForm::*item;
        void (*run)(TZOVQEForm& form);
    };
    static const Item kItems[] = {
        {&TZOVQEForm::EditorPopupCapitalize, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::Capitalize); }},
        {&TZOVQEForm::EditorPopupLowercase, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::LowerCase); }},
        {&TZOVQEForm::EditorPopupUppercase, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::UpperCase); }},
        {&TZOVQEForm::EditorPopupInvertCase, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::InvertCase); }},
        {&TZOVQEForm::EditorPopupEncloseInLI, [](TZOVQEForm& f) { f.EncloseSelectedLines(u"li", 0); }},
        {&TZOVQEForm::EditorPopupEncloseInP, [](TZOVQEForm& f) { f.EncloseSelectedLines(u"p", 0); }},
        {&TZOVQEForm::EditorPopupEncloseInCustomElement,
         [](TZOVQEForm& f) { f.EditorPopupEncloseInCustomElementClick(nullptr); }},
        {&TZOVQEForm::EditorPopupEndInBR,
         [](TZOVQEForm& f) { f.EncloseSelectedLines(u"br", SelectionTools::kEndEachLine); }},
        {&TZOVQEForm::EditorPopupRemoveAllBlankLines,
         [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveAllBlankLines); }},
        {&TZOVQEForm::EditorPopupRemoveEveryOtherLineBreak,
         [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveDoubleLineBreaks); }},
        {&TZOVQEForm::EditorPopupRemoveDuplicateLines,
         [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveDuplicateLines); }},
        {&TZOVQEForm::EditorPopupRemoveExtraBlankLines,
         [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveExtraBlankLines); }},
        {&TZOVQEForm::EditorPopupRemoveLineBreaks, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveLineBreaks); }},
        {&TZOVQEForm::EditorPopupRemoveTags, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveTags); }},
        {&TZOVQEForm::EditorPopupWhitespaceAtLineEnds,
         [](TZOVQEForm& f) { f.EditorPopupWhitespaceAtLineEndsClick(nullptr); }},
        {&TZOVQEForm::EditorPopupWhitespaceChars, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::RemoveWhiteSpace); }},
        {&TZOVQEForm::EditPopupSortLinesCaseAscending,
         [](TZOVQEForm& f) { f.SortSelectedLines(f.GetActiveEditView(), SelectionTools::kSortCaseSensitive); }},
        {&TZOVQEForm::EditPopupSortLinesCaseDescending,
         [](TZOVQEForm& f) {
             // The two sort options combine as bits. Leaving out kSortCaseSensitive ignores case
             // and leaving out kSortDescending sorts upwards, so the plain item passes 0.
             f.SortSelectedLines(f.GetActiveEditView(),
                                 SelectionTools::kSortCaseSensitive | SelectionTools::kSortDescending);
         }},
        {&TZOVQEForm::EditPopupSortLinesNoCaseAscending,
         [](TZOVQEForm& f) { f.SortSelectedLines(f.GetActiveEditView(), 0); }},
        {&TZOVQEForm::EditPopupSortLinesNoCaseDescending,
         [](TZOVQEForm& f) { f.SortSelectedLines(f.GetActiveEditView(), SelectionTools::kSortDescending); }},
        {&TZOVQEForm::ConvertToReferences, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::EncodeReferences); }},
        {&TZOVQEForm::EditorPopupConvertToEntities, [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::EncodeEntities); }},
        {&TZOVQEForm::EditorPopupChangeReferencesToChars,
         [](TZOVQEForm& f) { ApplyTool(f, SelectionTools::DecodeReferences); }},
    };
    // The function pointer is copied into the handler, while the action is looked up once, here,
    // so the form's actions must exist before this runs.
    for (const Item& entry : kItems)
        commands_.Add({this->*entry.item}, [this, run = entry.run] { run(*this); });
}

// Encloses each selected line in the named element or, with kEndEachLine, ends each line with it,
// as the BR item does.
void TZOVQEForm::EncloseSelectedLines(const char16_t* name, uint32_t flags)
{
    const StrStoreW element(name);
    ApplyTool(*this, GetActiveEditView(), [&element, flags](EditView& view, const StrStoreW& selection) {
        // Only the line-ending form depends on the document's syntax, so the others pass false
        // without asking. The view is the one ApplyTool settled on, so the document tested is the
        // one that will be changed.
        const bool xhtml = (flags & SelectionTools::kEndEachLine) && fileinfoclass::IsXhtml(view.editDocument());
        return SelectionTools::EncloseLines(selection, element.getString(), flags, xhtml);
    });
}

// The view is the caller's choice, but it still goes through the same selection and writable
// checks as the other tools.
void TZOVQEForm::SortSelectedLines(EditView* view, uint32_t options)
{
    ApplyTool(*this, view, [options](EditView&, const StrStoreW& selection) {
        return SelectionTools::SortLines(selection, options);
    });
}

// This tool needs the view as well as the text: the selected text alone cannot show whether its
// last blanks end a line or are followed by more text on it.
void TZOVQEForm::EditorPopupWhitespaceAtLineEndsClick(QObject*)
{
    ApplyTool(*this, GetActiveEditView(), [](EditView& view, const StrStoreW& selection) {
        return SelectionTools::RemoveWhiteSpaceAtLineEnds(selection, SelectionEndsAtLineEnd(view));
    });
}

// Asks for a name, then encloses the lines like the fixed LI and P items. The view is looked up
// and checked again after the question, since focus or selection may have changed while it was
// open.
void TZOVQEForm::EditorPopupEncloseInCustomElementClick(QObject*)
{
    // Refused before the question: a name asked for nothing would be a surprise.
    if (!WritableSelectionView(*this, GetActiveEditView()))
        return;
    OlmTDInfo info;
    info.inputType = kLineInput;
    // The question opens with the name used last time, so repeating an element takes only OK.
    info.inputText = LastCustomElementName;
    const int answer = MessageBoxTD(this, kElementQuestion, u"Markvane: Specify Element Name", kElementQuestionStyle,
                                    u"What element do you want to enclose each line in?", &info);
    // Any answer but OK leaves both the text and the remembered name as they were.
    if (answer != platform::IDOK) {
        ShowStatusMessage(u"Cancelled.", kDoneFlags);
        return;
    }
    // Remembered before the enclosing starts, so the name is offered again next time even if no
    // line gets changed.
    LastCustomElementName = info.inputText;
    EncloseSelectedLines(LastCustomElementName.getString(), 0);
}
