// Editing commands: the clipboard on the focused control, select all, undo and
// redo with the fall-back to the major-change versions, indenting, the hidden
// line commands, folding, the status bar's clicks, the Edit menu's and the
// pop-up menus' enabling, and the two services CheckWritableView and
// GetActiveEditView.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

#include "editor/FocusHelpers.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/BlockCommands.h"
#include "gui/ClipboardRetry.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ClickFilter.h"
#include "mainform/ProgramState.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QThread>

namespace {

constexpr uint32_t kHistoryQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_YESNO | platform::MB_ICONQUESTION;
constexpr int kRefusalFlags = MainFormServices::kStatusRed | MainFormServices::kStatusBeep;

bool SmartIndentOn()
{
    return prg && prg->Interface && (prg->Interface->Flags4 & interfaceclass::kFlags4SmartIndent);
}

bool StartupDone()
{
    return !ShuttingDown() && prg->Volatile->StartupFinished;
}

// The line edit of a combo box the user can type into, or null.
QLineEdit* ComboEdit(QWidget* control)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo ? combo->lineEdit() : nullptr;
}

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What a command of the history asks before it falls back to a major-change version.
struct HistoryQuestion {
    const char16_t* caption;
    const char16_t* instruction;
    const char16_t* opening;    // the text's start, before the change's name
    const char16_t* unnamed;    // the text's end for a change without a name
};
constexpr HistoryQuestion kUndoQuestion = {u"Markvane: Undo?", u"Undo the last major change or tool?",
                                           u"Are you sure you want to undo ", u"the last major change or tool?"};
constexpr HistoryQuestion kRedoQuestion = {u"Markvane: Redo?", u"Redo the major change or tool?",
                                           u"Are you sure you want to redo ", u"the major change or tool?"};

bool AskForMajorChange(QWidget* owner, const HistoryQuestion& question, const StrStoreW& label)
{
    StrStoreW text(question.opening);
    if (label.isEmpty()) {
        text.appendString(question.unnamed);
    } else {
        text.appendString(u"\"");
        text.appendString(label.getString());
        text.appendString(u"\"?");
    }
    return MessageBoxTD(owner, text.getString(), question.caption, kHistoryQuestionStyle, question.instruction,
                        nullptr) == platform::IDYES;
}

// The caption of a major-change item: its verb and the change's name, or the generic caption.
QString MajorChangeCaption(const fileinfoclass* version, const QString& verb)
{
    if (version && !version->ChangeLabel.isEmpty())
        return verb + QLatin1Char(' ') + version->ChangeLabel.toQString();
    return verb + QStringLiteral(" Major Change Or Tool");
}

} // namespace

// --- Wiring ---------------------------------------------------------------------------------------------------

void TZOVQEForm::WireEditingCommands()
{
    using namespace commandrules;
    // The pop-up menus' items and the hidden key items keep hints of their own
    // and are enabled when their menu opens.
    const auto cut = [this](QAction* item) { EditCutClick(item); };
    commands_.Add({EditCut, EditCutBtn}, cut, CanCut);
    commands_.Add({EditorPopupCut}, cut, SelectionAndWritable);
    commands_.AddEach({EditHiddenCut, GenericMemoPopupCut}, cut);
    const auto copy = [this](QAction* item) { EditCopyClick(item); };
    commands_.Add({EditCopy, EditCopyBtn}, copy, CanCopy);
    commands_.Add({EditorPopupCopy}, copy, Selection);
    commands_.Add({GenericMemoPopupCopy}, copy);
    const auto paste = [this](QAction* item) { EditPasteClick(item); };
    commands_.Add({EditPaste, EditPasteBtn}, paste, CanPaste);
    commands_.AddEach({EditorPopupPaste, GenericMemoPopupPaste}, paste);
    const auto selectAll = [this](QAction* item) { EditSelectAllClick(item); };
    commands_.Add({EditSelectAll}, selectAll, CanSelectAll);
    commands_.Add({EditorPopupSelectAll}, selectAll).HintFrom(EditSelectAll);
    commands_.Add({GenericMemoPopupSelectAll}, selectAll);
    commands_.AddSubmenu(EditorPopupSelection, Selection);
    commands_.Add({EditUndo, EditUndoBtn}, [this](QAction* item) { EditUndoClick(item); }, CanUndo);
    const auto redo = [this](QAction* item) { EditRedoClick(item); };
    commands_.Add({EditRedo, EditRedoBtn}, redo, CanRedo);
    commands_.Add({EditRedoHidden}, redo);
    commands_.Add({EditUndoLastMajorChange}, [this](QAction* item) { EditUndoLastMajorChangeClick(item); });
    commands_.Add({EditRedoLastMajorChange}, [this](QAction* item) { EditRedoLastMajorChangeClick(item); });
    const auto indent = [this](QAction* item) { IndentBtnClick(item); };
    commands_.Add({IndentBtn}, indent, Writable);
    commands_.AddEach({EditorPopupIndent, EditHiddenIndent}, indent);
    const auto unindent = [this](QAction* item) { UnindentBtnClick(item); };
    commands_.Add({UnindentBtn}, unindent, Writable);
    commands_.AddEach({EditorPopupUnindent, EditHiddenUnindent}, unindent);
    commands_.Add({EditDeleteToEndOfLine}, [this](QAction* item) { EditDeleteToEndOfLineClick(item); });
    commands_.Add({EditDeleteLine}, [this](QAction* item) { EditDeleteLineClick(item); });
    commands_.Add({EditHiddenShiftPlusEnter}, [this](QAction* item) { EditHiddenShiftPlusEnterClick(item); });
    commands_.Add({EditFoldFoldAllTopFolds}, [this](QAction* item) { EditFoldFoldAllTopFoldsClick(item); });
    commands_.Add({EditFoldUnfoldAllTopFolds}, [this](QAction* item) { EditFoldUnfoldAllTopFoldsClick(item); });
    commands_.Add({EditFoldFoldAll}, [this](QAction* item) { EditFoldFoldAllClick(item); });
    commands_.Add({EditFoldUnfoldAll}, [this](QAction* item) { EditFoldUnfoldAllClick(item); });
    commands_.Add({EditFoldFoldCurrentTop}, [this](QAction* item) { EditFoldFoldCurrentTopClick(item); });
    commands_.Add({EditFoldFoldTopsHere}, [this](QAction* item) { EditFoldFoldTopsHereClick(item); });

    // The pop-up menu's clipboard keys act wherever a text view has the focus
    // (the views leave these keys to the window's commands).
    for (QAction* item : {EditorPopupCut, EditorPopupCopy, EditorPopupPaste}) {
        item->setShortcutContext(Qt::WidgetShortcut);
        LMDResultsMessageEdit->addAction(item);
    }
    // Paste is greyed out while the pop-up menu shows a read-only document;
    // its key must work again in the next document.
    connect(EditorPopupMenu, &QMenu::aboutToHide, this, [this] { SetItemEnabled(EditorPopupPaste, true); });
    connect(Edit1, &QMenu::aboutToShow, this, &TZOVQEForm::Edit1Popup);
    connect(GenericEditViewPopup, &QMenu::aboutToShow, this, &TZOVQEForm::GenericEditViewPopupPopup);
    for (QWidget* control : std::initializer_list<QWidget*>{LMDTabControl1, LMDTabControl2})
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& where) { EditorPopupMenu->popup(control->mapToGlobal(where)); });
    connect(LMDResultsMessageEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) {
        GenericEditViewPopup->popup(LMDResultsMessageEdit->mapToGlobal(where));
    });
    new ClickFilter(EditorStatusBarInsOvrLabel, [this] { EditorStatusBarLabelClick(kItemInsertMode); });
    WireBookmarkCommands();
}

void TZOVQEForm::WireEditorView(EditView* view)
{
    // A view's focus may move while the window's own parts are already gone.
    connect(view, &EditView::focusEntered, this, [this, view] {
        if (ZOVQEForm == this)
            LMDEditEnter(view);
    });
    connect(view, &EditView::statusChanged, this,
            [this, view](uint32_t changes) { LMDEditStatusChanged(view, changes); });
    // Tab (and the indent keys) on a selection shift the selected lines in
    // either view, not only the first: typing over a selection would lose it.
    view->setBeforeCommandHook([](EditView& target, EditCommand& command) {
        command = BlockCommandForSelection(command, target.hasSelection(), SmartIndentOn());
    });
    view->setAfterCommandHook([this](EditView& sender, EditCommand command, QStringView argument) {
        LMDEdit1AfterCommand(&sender, command, argument);
    });
    // The pop-up menu's clipboard keys act wherever a text view has the focus.
    for (QAction* item : {EditorPopupCut, EditorPopupCopy, EditorPopupPaste})
        view->addAction(item);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& where) { EditorPopupMenu->popup(view->mapToGlobal(where)); });
    if (acceptDrops()) {
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }
}

// --- Services -------------------------------------------------------------------------------------------------

EditView* TZOVQEForm::GetActiveEditView() { return qobject_cast<EditView*>(focusWidget()); }

bool TZOVQEForm::CheckWritableView(EditView*& view, int flags)
{
    while (view) {
        if (view->isViewReadOnly() && view != CurrentEditView) {
            // A read-only pane gives way to the view the user edits in.
            view = CurrentEditView;
            if (!(flags & kWritableKeepFocus))
                SafeSetFocus(view);
            continue;
        }
        const EditDocument* document = view->editDocument();
        if (!view->isViewReadOnly() && (!document || !document->isReadOnly()))
            return true;
        if (!(flags & kWritableKeepFocus))
            ShowStatusMessage(u"Cannot do this with a read-only document or view.", kRefusalFlags);
        return false;
    }
    return false;
}

// --- Clipboard --------------------------------------------------------------------------------------------------

namespace {

enum class Control { EditorView, ComboBox, EditBox, Other };

Control KindOf(QWidget* control)
{
    // A combo box before an edit box: a combo's own line edit may hold the focus.
    if (qobject_cast<EditView*>(control))
        return Control::EditorView;
    if (qobject_cast<QComboBox*>(control))
        return Control::ComboBox;
    if (qobject_cast<QLineEdit*>(control))
        return Control::EditBox;
    return Control::Other;
}

// Runs the operation with the clipboard's retries; after the last failed try the user hears of it.
void WithClipboard(TZOVQEForm& form, int attempt, const std::function<void()>& operation)
{
    const bool done = RunClipboardOperation(operation, attempt, [](int milliseconds) { QThread::msleep(milliseconds); });
    if (!done)
        form.ShowMessageBox(u"Failed. The clipboard may be locked or temporarily unavailable. Please try again later.",
                            u"Error", nullptr, u"There's a problem with the clipboard.", TZOVQEForm::kStopIcon);
}

enum class ClipboardCommand { Cut, Copy, Paste };

void RunOnLineEdit(QLineEdit& edit, ClipboardCommand command)
{
    switch (command) {
    case ClipboardCommand::Cut: edit.cut(); break;
    case ClipboardCommand::Copy: edit.copy(); break;
    case ClipboardCommand::Paste: edit.paste(); break;
    }
}

// The command on the focused control, as that kind of control does it, with the clipboard's retries.
void RunClipboardCommand(TZOVQEForm& form, ClipboardCommand command, int attempt)
{
    QWidget* focused = form.focusWidget();
    if (!StartupDone() || !focused)
        return;
    WithClipboard(form, attempt, [focused, command] {
        switch (KindOf(focused)) {
        case Control::EditorView:
            static_cast<EditView*>(focused)->runCommand(command == ClipboardCommand::Cut    ? EditCommand::Cut
                                                        : command == ClipboardCommand::Copy ? EditCommand::Copy
                                                                                            : EditCommand::Paste);
            break;
        case Control::ComboBox:
            if (QLineEdit* edit = ComboEdit(focused))
                RunOnLineEdit(*edit, command);
            break;
        case Control::EditBox:
            // A plain edit box takes pasted text only.
            if (command == ClipboardCommand::Paste)
                static_cast<QLineEdit*>(focused)->paste();
            break;
        default: break;
        }
    });
}

} // namespace

void TZOVQEForm::CutToClipboard(QObject*, int attempt)
{
    RunClipboardCommand(*this, ClipboardCommand::Cut, attempt);
}

void TZOVQEForm::CopyToClipboard(QObject*, int attempt)
{
    RunClipboardCommand(*this, ClipboardCommand::Copy, attempt);
}

void TZOVQEForm::PasteFromClipboard(QObject*, int attempt)
{
    // Pasting into a window the user is not looking at would surprise.
    if (isActiveWindow())
        RunClipboardCommand(*this, ClipboardCommand::Paste, attempt);
}

void TZOVQEForm::EditCutClick(QObject* sender) { CutToClipboard(sender, 0); }

void TZOVQEForm::EditCopyClick(QObject* sender) { CopyToClipboard(sender, 0); }

void TZOVQEForm::EditPasteClick(QObject* sender) { PasteFromClipboard(sender, 0); }

void TZOVQEForm::EditSelectAllClick(QObject*)
{
    QWidget* focused = focusWidget();
    if (!StartupDone() || !focused)
        return;
    if (auto* view = qobject_cast<EditView*>(focused))
        view->runCommand(EditCommand::SelectAll);
    else if (QLineEdit* edit = ComboEdit(focused))
        edit->selectAll();
}

// --- Undo and redo ----------------------------------------------------------------------------------------------

void TZOVQEForm::EditUndoClick(QObject*)
{
    QWidget* focused = focusWidget();
    if (!StartupDone() || !focused)
        return;
    if (KindOf(focused) == Control::ComboBox) {
        if (QLineEdit* edit = ComboEdit(focused))
            edit->undo();
        return;
    }
    EditView* view = qobject_cast<EditView*>(focused);
    if (!view || !CheckWritableView(view, 0))
        return;
    if (view->canUndo()) {
        try {
            view->runCommand(EditCommand::Undo);
        } catch (const Exception& error) {
            StrStoreW text(u"Undo failed: ");
            text.appendString(error.Message().c_str());
            ShowStatusMessage(text.getString(), kRefusalFlags);
        } catch (...) {
            ShowStatusMessage(u"Undo failed.", kRefusalFlags);
        }
        return;
    }
    const fileinfoclass* document = Documents().Current();
    if (document && document->PreviousVersion &&
        AskForMajorChange(this, kUndoQuestion, document->PreviousVersion->ChangeLabel))
        EditUndoLastMajorChangeClick(nullptr);
}

void TZOVQEForm::EditRedoClick(QObject*)
{
    EditView* view = qobject_cast<EditView*>(focusWidget());
    if (!StartupDone() || !view || !CheckWritableView(view, 0))
        return;
    if (view->canRedo()) {
        view->runCommand(EditCommand::Redo);
        return;
    }
    const fileinfoclass* document = Documents().Current();
    if (document && document->NextVersion &&
        AskForMajorChange(this, kRedoQuestion, document->NextVersion->ChangeLabel))
        EditRedoLastMajorChangeClick(nullptr);
}

void TZOVQEForm::EditUndoLastMajorChangeClick(QObject*) { Documents().SwapMajorChange(true); }

void TZOVQEForm::EditRedoLastMajorChangeClick(QObject*) { Documents().SwapMajorChange(false); }

// --- Indenting and the hidden line commands ------------------------------------------------------------------

void TZOVQEForm::IndentBtnClick(QObject*)
{
    if (EditView* view = GetActiveEditView())
        view->runCommand(IndentCommand(true, SmartIndentOn()));
}

void TZOVQEForm::UnindentBtnClick(QObject*)
{
    if (EditView* view = GetActiveEditView())
        view->runCommand(IndentCommand(false, SmartIndentOn()));
}

void TZOVQEForm::EditDeleteToEndOfLineClick(QObject*)
{
    if (EditView* view = GetActiveEditView())
        view->runCommand(EditCommand::DeleteToLineEnd);
}

void TZOVQEForm::EditDeleteLineClick(QObject*)
{
    if (EditView* view = GetActiveEditView())
        view->runCommand(EditCommand::DeleteLine);
}

void TZOVQEForm::EditHiddenShiftPlusEnterClick(QObject*)
{
    if (EditView* view = GetActiveEditView())
        view->runCommand(EditCommand::NewLine);
}

// --- Folding ------------------------------------------------------------------------------------------------------

namespace {

// The line of the fold around the caret's line. A fold that begins on the
// caret's line is not "around" it: its own enclosing fold is taken, as the
// Fold margin's parent line is. -1 (with the default beep) when there is none.
int32_t FoldAroundCaret(EditView& view)
{
    const int32_t parent = view.foldParent(view.caretLine());
    if (parent < 0)
        QApplication::beep();
    return parent;
}

} // namespace

void TZOVQEForm::EditFoldFoldAllTopFoldsClick(QObject*)
{
    if (CurrentEditView)
        CurrentEditView->foldAll(true, true);
}

void TZOVQEForm::EditFoldUnfoldAllTopFoldsClick(QObject*)
{
    if (CurrentEditView)
        CurrentEditView->foldAll(false, true);
}

void TZOVQEForm::EditFoldFoldAllClick(QObject*)
{
    if (CurrentEditView)
        CurrentEditView->foldAll(true, false);
}

void TZOVQEForm::EditFoldUnfoldAllClick(QObject*)
{
    if (CurrentEditView)
        CurrentEditView->foldAll(false, false);
}

void TZOVQEForm::EditFoldFoldCurrentTopClick(QObject*)
{
    if (!CurrentEditView)
        return;
    if (const int32_t line = FoldAroundCaret(*CurrentEditView); line >= 0)
        CurrentEditView->foldLine(line, true);
}

void TZOVQEForm::EditFoldFoldTopsHereClick(QObject*)
{
    if (!CurrentEditView)
        return;
    if (const int32_t line = FoldAroundCaret(*CurrentEditView); line >= 0)
        CurrentEditView->foldInside(line, true, true);
}

// --- The status bar's clicks ------------------------------------------------------------------------------------

void TZOVQEForm::EditorStatusBarLabelClick(int item)
{
    if (item == kItemLocation) {
        EditGoToLineClick(DocLocationStatusBarLabel);
    } else if (item == kItemInsertMode && CurrentEditView) {
        CurrentEditView->setOverwriteMode(!CurrentEditView->overwriteMode());
        UpdateStatusBar(kBarInsertMode, 0, 0);
    }
}

// --- Menus as they open -------------------------------------------------------------------------------------------

void TZOVQEForm::Edit1Popup()
{
    if (const fileinfoclass* document = Documents().Current()) {
        const fileinfoclass* older = document->PreviousVersion.get();
        const fileinfoclass* newer = document->NextVersion.get();
        SetItemEnabled(EditUndoLastMajorChange, older != nullptr);
        EditUndoLastMajorChange->setText(MajorChangeCaption(older, QStringLiteral("Undo")));
        SetItemEnabled(EditRedoLastMajorChange, newer != nullptr);
        EditRedoLastMajorChange->setText(MajorChangeCaption(newer, QStringLiteral("Redo")));
    }
    if (!focusWidget())
        return;
    EditView* focused = GetActiveEditView();
    EditView* view = focused ? focused : CurrentEditView;
    if (!view)
        return;
    FoldSubmenu->menuAction()->setEnabled(view == CurrentEditView && !IsDocumentBlank(view->editDocument()));
    EditSelection->menuAction()->setEnabled(view->hasSelection());
}

void TZOVQEForm::EditorPopupMenuPopup()
{
    EditView* view = CurrentEditView;
    if (!view)
        return;
    const EditDocument* document = view->editDocument();
    const bool blank = IsDocumentBlank(document);
    const bool readOnly = document && document->isReadOnly();
    const fileinfoclass* current = Documents().Current();
    SetItemEnabled(EditorPopupSave, current && current->IsEditable());
    SetItemEnabled(EditorPopupPaste, ClipboardHasText() && !readOnly);
    for (QAction* item : {EditorPopupSelectAll, EditorPopupValidate, EditorPopupValidateWithWizard})
        SetItemEnabled(item, !blank);
    for (QMenu* menu : {EditorPopupToggleBookmark, EditorPopupGotoBookmark, EditorPopupFoldSubmenu})
        menu->menuAction()->setEnabled(!blank);
    EditorPopupInsert->menuAction()->setEnabled(!readOnly);
}

void TZOVQEForm::GenericEditViewPopupPopup()
{
    EditView* view = GetActiveEditView();
    if (!view)
        return;
    const EditDocument* document = view->editDocument();
    const bool locked = !document || document->isReadOnly() || view->isViewReadOnly();
    // A pane that shows a text of its own (the message pane) is filled by that text.
    const bool filled = document ? !IsDocumentBlank(document) : !view->text().trimmed().isEmpty();
    SetItemEnabled(GenericMemoPopupPaste, ClipboardHasText() && !locked);
    SetItemEnabled(GenericMemoPopupCut, view->hasSelection() && !locked);
    SetItemEnabled(GenericMemoPopupCopy, view->hasSelection());
    SetItemEnabled(GenericMemoPopupSelectAll, filled);
    SetItemEnabled(GenericMemoPopupPrint, filled);
}
