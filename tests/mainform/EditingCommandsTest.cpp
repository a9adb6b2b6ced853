// The Edit menu's commands on the window: the clipboard on the focused
// control, undo and redo with the major-change versions, the read-only
// refusal, the numbered bookmarks, block indenting in both views, the hidden
// line commands, folding and the status bar's insert-mode click.

#include "mainform/MainFormTestSupport.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests run edit commands inside the test process, by calling the window's handlers or by
// sending keys, and compare the text, the status line, the menu items and the recorded dialogs.
// Started comes first in each test: it opens the window, loads a text into the first view and
// focuses it, because many of the commands pick their target from the focused control. Menu items
// get their state from an idle call or a popup handler, so a test runs one of these before relying
// on it. A DialogRecorder answers the questions asked while it is in scope.
class EditingCommandsTest : public MainWindowTest {
protected:
    // The started window, active, its first view focused and showing the text.
    TZOVQEForm& Started(const QString& text)
    {
        TZOVQEForm& window = Open();
        // Every status message finds the last one long gone: no hold keeps a text of the start-up.
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        RunIdleCalls(1);
        window.LMDEdit1->editDocument()->loadText(text);
        // Focus comes last, so the test begins with the view as the target of its commands.
        Focus(window.LMDEdit1);
        return window;
    }

    void Focus(QWidget* control)
    {
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // first. This also brings it back after a test has activated another window, and it needs
        // a window that Open has already created.
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        control->setFocus();
    }

    // Looks up the view's document on each call, so after a tab switch or a change of version it
    // returns the new one. A reference kept from before still means the old document. The view
    // must have a document, as the pointer is dereferenced unchecked.
    EditDocument& Text(EditView* view = nullptr) { return *(view ? view : window_->LMDEdit1)->editDocument(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
};

using FormCommand = void (TZOVQEForm::*)(QObject*);

bool LineVisible(EditView* view, long line)
{
    // Lines count from 0 here. Scintilla returns 0 for a line hidden inside a closed fold.
    return view->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0;
}

} // namespace

TEST_F(EditingCommandsTest, CopyInOneDocumentAndPasteInAnotherGoThroughTheSystemClipboard)
{
    TZOVQEForm& window = Started(QStringLiteral("alpha beta"));
    fileinfoclass* second = AddDocument(nullptr, false);
    second->EditDocument->loadText(u"[]");
    // Offsets 0 to 6 take in the space after "alpha", so the cut leaves exactly "beta".
    window.LMDEdit1->setSelection(0, 6);
    window.EditCopyClick(window.EditCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha "));
    window.EditCutClick(window.EditCut);
    EXPECT_EQ(Text().text(), QStringLiteral("beta"));

    window.SelectTab(window.LMDTabControl1, second, nullptr, 0);
    Focus(window.LMDEdit1);
    // Makes sure that the view now shows the second document; otherwise the paste would go back
    // into the first and prove nothing.
    ASSERT_EQ(window.LMDEdit1->editDocument(), second->EditDocument.get());
    // Offset 1 lies between the two brackets.
    window.LMDEdit1->setCaretOffset(1);
    window.EditPasteClick(window.EditPaste);
    EXPECT_EQ(Text().text(), QStringLiteral("[alpha ]"));

    // While another window is active a paste does nothing.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // The unchanged text below means something only if the other window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.EditPasteClick(window.EditPaste);
    EXPECT_EQ(Text().text(), QStringLiteral("[alpha ]"));
    other.close();

    // An edit box of the window takes a paste; cut and copy leave it alone.
    auto* box = new QLineEdit(QStringLiteral("box"), &window);
    box->show();
    // Also makes the main window active again after the other one was closed.
    Focus(box);
    box->selectAll();
    window.EditCopyClick(nullptr);
    // The box's whole text is selected, so a cut that reached it would empty it, and either
    // command would put "box" on the clipboard.
    window.EditCutClick(nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("box"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha "));
    window.EditPasteClick(nullptr);
    // The paste replaces the selected "box" with what the first copy had left on the clipboard.
    EXPECT_EQ(box->text(), QStringLiteral("alpha "));
}

TEST_F(EditingCommandsTest, TheClipboardAndLineKeysOfAViewRunTheEditCommands)
{
    TZOVQEForm& window = Started(QString());
    struct Case {
        // A pointer to member lets the table name an item of the window; it is resolved against
        // the open window inside the loop.
        QAction* TZOVQEForm::*item;
        QKeyCombination key;
        const char* expected;   // the text after the key, "a" of "ab" selected before
    };
    // The rows build on each other: the paste finds the "a" that the copy and cut rows left on the
    // clipboard and puts it over the selected "a", giving "ab" again. Deleting to the end of the
    // line starts from the caret at offset 1 and so removes "b" and keeps the selected "a".
    const Case cases[] = {
        {&TZOVQEForm::EditorPopupCopy, Qt::CTRL | Qt::Key_C, "ab"},
        {&TZOVQEForm::EditorPopupCut, Qt::CTRL | Qt::Key_X, "b"},
        {&TZOVQEForm::EditorPopupPaste, Qt::CTRL | Qt::Key_V, "ab"},
        {&TZOVQEForm::EditHiddenCut, Qt::SHIFT | Qt::Key_Delete, "b"},
        {&TZOVQEForm::EditDeleteToEndOfLine, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, "a"},
        {&TZOVQEForm::EditHiddenShiftPlusEnter, Qt::SHIFT | Qt::Key_Return, "\r\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Text().loadText(u"ab");
        window.LMDEdit1->setSelection(0, 1);
        RunIdleCalls(1);   // the items follow the selection
        QSignalSpy triggered(window.*c.item, &QAction::triggered);
        QTest::keyClick(window.LMDEdit1, c.key.key(), c.key.keyboardModifiers());
        // Exactly one trigger shows that the key reached the menu item and was not simply handled
        // by the editor's own key bindings.
        EXPECT_EQ(triggered.count(), 1);
        EXPECT_EQ(Text().text(), QString::fromLatin1(c.expected));
    }
    // Deleting to the end of the line took away a "b", which did not go to the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
}

TEST_F(EditingCommandsTest, UndoWithoutHistoryOffersTheMajorChangeAndTheVersionsTradePlaces)
{
    TZOVQEForm& window = Started(QStringLiteral("after the tool"));
    fileinfoclass* newer = window.GetCurrentFileInfo();
    auto* older = new fileinfoclass(nullptr);
    older->EditDocument->loadText(u"before the tool");
    // The newer document owns the older version through this pointer. The raw pointers older and
    // newer remain usable below because the versions change owner and are not destroyed.
    newer->PreviousVersion.reset(older);
    struct Case {
        const char16_t* label;
        const char* question;
    };
    // Without a label the question falls back to a general wording.
    const Case cases[] = {
        {u"Sort", "Are you sure you want to undo \"Sort\"?"},
        {u"", "Are you sure you want to undo the last major change or tool?"},
    };
    for (const Case& c : cases) {
        older->ChangeLabel.setString(c.label);
        Focus(window.LMDEdit1);
        DialogRecorder dialogs(platform::IDNO);
        // The text was loaded and not typed, so there is no edit to undo and the command turns to
        // the major change.
        window.EditUndoClick(window.EditUndo);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Undo?"));
        EXPECT_EQ(dialogs.dialogs()[0].instruction, QStringLiteral("Undo the last major change or tool?"));
        EXPECT_EQ(dialogs.dialogs()[0].content, QString::fromUtf8(c.question));
        EXPECT_EQ(window.GetCurrentFileInfo(), newer);
    }
    // The loop ended with an empty label; the menu texts below need a name again.
    older->ChangeLabel.setString(u"Sort");
    window.Edit1Popup();
    EXPECT_TRUE(window.EditUndoLastMajorChange->isEnabled());
    EXPECT_EQ(window.EditUndoLastMajorChange->text(), QStringLiteral("Undo Sort"));
    EXPECT_FALSE(window.EditRedoLastMajorChange->isEnabled());
    // The document has no later version yet, so the redo item is disabled and shows its general
    // text.
    EXPECT_EQ(window.EditRedoLastMajorChange->text(), QStringLiteral("Redo Major Change Or Tool"));

    // A version its list does not hold is reported, and nothing changes.
    {
        PointerArrayManagerW* list = newer->DocumentList;
        // Without its list the document's index cannot be found, which is the case the message
        // reports.
        newer->DocumentList = nullptr;
        DialogRecorder dialogs;
        window.EditUndoLastMajorChangeClick(nullptr);
        // The list is put back before the first ASSERT, which would leave the test at once and the
        // document without its list.
        newer->DocumentList = list;
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("Markvane error in function or function call for "
                                                               "TZOVQEForm::EditUndoLastMajorChangeClick(): could "
                                                               "not get ficindex"));
        EXPECT_EQ(window.GetCurrentFileInfo(), newer);
        EXPECT_EQ(newer->PreviousVersion.get(), older);
    }
    // A changed document asks first; No leaves everything as it was.
    Text().insertText(0, u"edited ");
    {
        // Called directly, this handler skips the "Undo?" question that EditUndoClick asks; what
        // remains is the question about unsaved edits.
        DialogRecorder dialogs(platform::IDNO);
        window.EditUndoLastMajorChangeClick(nullptr);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].instruction, QStringLiteral("Undo and lose changes?"));
        EXPECT_EQ(dialogs.dialogs()[0].footer, QStringLiteral("You will lose your changes if you undo."));
        EXPECT_EQ(window.GetCurrentFileInfo(), newer);
        EXPECT_EQ(newer->PreviousVersion.get(), older);
    }
    {
        DialogRecorder dialogs(platform::IDYES);
        window.EditUndoLastMajorChangeClick(nullptr);
    }
    // The older version now stands in the document list. Its index is kept to check that the redo
    // puts the newer one into the same place.
    const int index = State().Documents->indexOf(older);
    EXPECT_GE(index, 0);
    EXPECT_EQ(window.GetCurrentFileInfo(), older);
    EXPECT_EQ(Text().text(), QStringLiteral("before the tool"));
    EXPECT_TRUE(older->EditDocument->isModified()) << "the restored version is marked changed";
    EXPECT_EQ(older->NextVersion.get(), newer);
    // Ownership has turned round: the older version holds the newer as its next one, and the newer
    // no longer points back.
    EXPECT_EQ(newer->PreviousVersion.get(), nullptr);
    window.Edit1Popup();
    EXPECT_TRUE(window.EditRedoLastMajorChange->isEnabled());
    EXPECT_EQ(window.EditRedoLastMajorChange->text(), QStringLiteral("Redo Sort"));
    EXPECT_FALSE(window.EditUndoLastMajorChange->isEnabled());

    // Redo offers it back, and the restored version's changes are asked about again.
    Focus(window.LMDEdit1);
    // One recorder answers Yes to both questions: whether to redo, and whether to lose the
    // changes, asked because the undo marked the restored version as changed.
    DialogRecorder dialogs(platform::IDYES);
    window.EditRedoClick(window.EditRedo);
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("Are you sure you want to redo \"Sort\"?"));
    EXPECT_EQ(dialogs.dialogs()[1].instruction, QStringLiteral("Redo and lose changes?"));
    EXPECT_EQ(window.GetCurrentFileInfo(), newer);
    EXPECT_EQ(State().Documents->indexOf(newer), index);
    // The edit made before the undo is back as well: the newer version was set aside with its
    // text, not rebuilt.
    EXPECT_EQ(Text().text(), QStringLiteral("edited after the tool"));
}

TEST_F(EditingCommandsTest, UndoAndRedoStepThroughTheHistoryAndAReadOnlyDocumentIsRefused)
{
    TZOVQEForm& window = Started(QStringLiteral("text"));
    // Inserted through the document, this becomes a step in its history, so undo here takes the
    // ordinary path and asks nothing.
    Text().insertText(4, u" more");
    window.EditUndoClick(nullptr);
    EXPECT_EQ(Text().text(), QStringLiteral("text"));
    window.EditRedoClick(nullptr);
    EXPECT_EQ(Text().text(), QStringLiteral("text more"));

    // The read-only message pane gives way to the view the user edits in.
    EditView* view = window.LMDResultsMessageEdit;
    // The view is passed by reference and may be exchanged: the call goes in with the message pane
    // and comes out with the first view.
    EXPECT_TRUE(window.CheckWritableView(view, TZOVQEForm::kWritableKeepFocus));
    EXPECT_EQ(view, window.LMDEdit1);
    EditView* none = nullptr;
    // A null view is refused, and no view is put in its place.
    EXPECT_FALSE(window.CheckWritableView(none, 0));

    Text().setReadOnly(true);
    // The idle refresh asks with the message pane focused: no red text, no beep on every call.
    Focus(window.LMDResultsMessageEdit);
    const QString before = Status();
    // The earlier call replaced this variable with the first view, so the pane has to be set
    // again.
    view = window.LMDResultsMessageEdit;
    EXPECT_FALSE(window.CheckWritableView(view, TZOVQEForm::kWritableKeepFocus));
    RunIdleCalls(2);
    EXPECT_EQ(Status(), before);
    // The history still has a step to undo; the item is disabled because the document is
    // read-only.
    EXPECT_FALSE(window.EditUndo->isEnabled());

    Focus(window.LMDEdit1);
    // Calling the handler gets past the disabled item. With the document's own view focused the
    // refusal is shown in the status line, unlike the quiet checks above.
    window.EditUndoClick(nullptr);
    EXPECT_EQ(Text().text(), QStringLiteral("text more"));
    EXPECT_EQ(Status(), QStringLiteral("Cannot do this with a read-only document or view."));
}

TEST_F(EditingCommandsTest, ToggleBookmarkAlwaysLeavesItAtTheCaretAndGotoBookmarkGoesBack)
{
    TZOVQEForm& window = Started(QStringLiteral("one\r\ntwo\r\nthree"));
    // value(3) returns null when the menu has fewer items, which the ASSERT below can catch;
    // operator[] would read out of range.
    QAction* toggle3 = window.EditorPopupToggleBookmark->actions().value(3);
    QAction* goto3 = window.EditorPopupGotoBookmark->actions().value(3);
    ASSERT_TRUE(toggle3 && goto3);
    EXPECT_EQ(toggle3->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_3));
    EXPECT_EQ(goto3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    const int32_t place = Text().lineStart(1) + 1;
    window.LMDEdit1->setCaretOffset(place);
    window.ToggleBookmark(toggle3);
    EXPECT_NE(Status(), QStringLiteral("Deleted old bookmark."));
    // The second toggle removes the bookmark and sets it anew at the caret, so the message speaks
    // of a deletion although a bookmark is there afterwards.
    window.ToggleBookmark(toggle3);
    EXPECT_EQ(Status(), QStringLiteral("Deleted old bookmark."));
    EXPECT_EQ(Text().bookmarkOffset(QStringLiteral("3")), place) << "toggling twice in one place keeps the bookmark";

    window.EditorPopupToggleBookmarkPopup();
    window.EditorPopupGotoBookmarkPopup();
    // The position of an item in either menu is its digit, so only item 3 may be checked in one
    // and enabled in the other.
    for (int digit = 0; digit <= 9; ++digit) {
        EXPECT_EQ(window.EditorPopupToggleBookmark->actions()[digit]->isChecked(), digit == 3) << digit;
        EXPECT_EQ(window.EditorPopupGotoBookmark->actions()[digit]->isEnabled(), digit == 3) << digit;
    }
    // The menu was never really shown, so its closing is signalled by hand. The popup handler had
    // disabled the items without a bookmark, and a disabled action's shortcut does not fire, while
    // Ctrl+5 below has to work.
    emit window.EditorPopupGotoBookmark->aboutToHide();

    // Moves the caret away first; otherwise it would already be at the place the command goes to.
    window.LMDEdit1->setCaretOffset(Text().length());
    window.GotoBookmark(goto3);
    EXPECT_EQ(window.LMDEdit1->caretOffset(), place);

    // The keys work while the view has the focus: a bookmark set at the start, then gone back to.
    window.LMDEdit1->setCaretOffset(0);
    QTest::keyClick(window.LMDEdit1, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    window.LMDEdit1->setCaretOffset(Text().length());
    QTest::keyClick(window.LMDEdit1, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(window.LMDEdit1->caretOffset(), 0);
    // Bookmarks 3 and 5: the repeated toggle of 3 did not leave a second entry.
    EXPECT_EQ(Text().bookmarkCount(), 2);
}

TEST_F(EditingCommandsTest, TabOnASelectionIndentsItsLinesInBothViewsAndTheIndentItemsFollowTheFocus)
{
    TZOVQEForm& window = Started(QString());
    // The second view is shown as the split view shows it, with a document of its strip.
    window.LMDEdit2Panel->show();
    // The panel alone is not enough: the view needs a document of the second tab strip, which is
    // asserted inside the loop.
    window.SelectTab(window.LMDTabControl2, AddDocument(nullptr, false), nullptr, 0);
    for (EditView* view : {window.LMDEdit1, window.LMDEdit2}) {
        SCOPED_TRACE(view->objectName().toStdString());
        ASSERT_NE(view->editDocument(), nullptr);
        EditDocument& text = Text(view);
        text.loadText(u"first\r\nsecond\r\nthird");
        Focus(view);
        // Part of one line: typing a tab would replace it.
        view->setSelection(text.lineStart(1), text.lineStart(1) + 3);
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_NE(text.lineText(1), QStringLiteral("second"));
        // Comparing the trimmed line leaves open whether the indent is made of tabs or spaces and
        // how wide it is.
        EXPECT_EQ(text.lineText(1).trimmed(), QStringLiteral("second"));
        window.UnindentBtnClick(window.UnindentBtn);
        EXPECT_EQ(text.lineText(1), QStringLiteral("second"));
        view->setSelection(0, text.lineStart(2));
        window.IndentBtnClick(window.IndentBtn);
        EXPECT_EQ(text.lineText(0).trimmed(), QStringLiteral("first"));
        // Expects the same indent on both lines by taking the first one and exchanging the word.
        EXPECT_EQ(text.lineText(1), text.lineText(0).replace(QStringLiteral("first"), QStringLiteral("second")));
        // Qt delivers Shift+Tab as the Backtab key. Comparing the whole text afterwards also shows
        // that "third" was not indented before.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(text.text(), QStringLiteral("first\r\nsecond\r\nthird"));
        // Without a selection Tab types a tab, as the editor does.
        view->setCaretOffset(0);
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_TRUE(text.lineText(0).endsWith(QStringLiteral("first")));
        EXPECT_EQ(text.lineText(2), QStringLiteral("third"));
    }
}

TEST_F(EditingCommandsTest, HiddenLineCommandsActOnTheFocusedView)
{
    TZOVQEForm& window = Started(QString());
    struct Case {
        FormCommand command;
        int32_t caret;
        const char* expected;
    };
    // Offset 6 is just after the "t" of "two". Deleting the line takes its break along, deleting
    // to the end of the line removes "wo" and leaves the break, and Shift+Enter inserts a CR LF at
    // the caret.
    const Case cases[] = {
        {&TZOVQEForm::EditDeleteLineClick, 6, "one\r\nthree"},
        {&TZOVQEForm::EditDeleteToEndOfLineClick, 6, "one\r\nt\r\nthree"},
        {&TZOVQEForm::EditHiddenShiftPlusEnterClick, 6, "one\r\nt\r\nwo\r\nthree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each row starts from the same text, so the rows do not depend on their order.
        Text().loadText(u"one\r\ntwo\r\nthree");
        window.LMDEdit1->setCaretOffset(c.caret);
        (window.*c.command)(nullptr);
        EXPECT_EQ(Text().text(), QString::fromLatin1(c.expected));
    }
    // Without a focused editor view nothing happens.
    auto* box = new QLineEdit(&window);
    box->show();
    Focus(box);
    window.EditDeleteLineClick(nullptr);
    // This is the result of the last row, untouched because the edit box and not a view has the
    // focus.
    EXPECT_EQ(Text().text(), QStringLiteral("one\r\nt\r\nwo\r\nthree"));

    // The insert mode on the status bar switches on a click.
    QTest::mouseClick(window.EditorStatusBarInsOvrLabel, Qt::LeftButton);
    // The edit box was given the focus last, and the click still switches the first view.
    EXPECT_TRUE(window.LMDEdit1->overwriteMode());
    EXPECT_EQ(window.EditorStatusBarInsOvrLabel->text(), QStringLiteral("OVR"));
    QTest::mouseClick(window.EditorStatusBarInsOvrLabel, Qt::LeftButton);
    EXPECT_FALSE(window.LMDEdit1->overwriteMode());
}

TEST_F(EditingCommandsTest, FoldCommandsFoldAroundTheCaretOrEverywhere)
{
    TZOVQEForm& window = Started(QString());
    EditView* view = window.LMDEdit1;
    Text().loadText(u"<div>\n<div>\n<p>x</p>\n</div>\n</div>\n<ul>\n<li>y</li>\n</ul>\n");
    // The folds come from the syntax scheme, so it has to be set before a fold command can find
    // them.
    Text().setActiveSyntaxScheme(QStringLiteral("HTML"));
    struct Case {
        FormCommand command;
        int32_t caretLine;
        std::vector<long> hidden;
        std::vector<long> shown;
    };
    const Case cases[] = {
        {&TZOVQEForm::EditFoldFoldAllTopFoldsClick, 0, {1, 6}, {0, 5}},
        {&TZOVQEForm::EditFoldFoldAllClick, 0, {1, 6}, {0, 5}},
        {&TZOVQEForm::EditFoldUnfoldAllClick, 0, {}, {1, 2, 6}},
        {&TZOVQEForm::EditFoldUnfoldAllTopFoldsClick, 0, {}, {1, 6}},
        // The fold around the caret's line; one that begins on that line is not around it.
        {&TZOVQEForm::EditFoldFoldCurrentTopClick, 2, {2, 3}, {1, 4}},
        {&TZOVQEForm::EditFoldFoldCurrentTopClick, 1, {1, 4}, {0, 5}},
        {&TZOVQEForm::EditFoldFoldCurrentTopClick, 0, {}, {1, 2, 6}},   // none: a beep
        {&TZOVQEForm::EditFoldFoldTopsHereClick, 1, {2}, {1, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caretLine);
        // Opens every fold left by the row before.
        view->foldAll(false, false);
        // An unfold command needs something closed beforehand; on open text its row would pass
        // without the command doing anything.
        if (c.command == &TZOVQEForm::EditFoldUnfoldAllClick)
            view->foldAll(true, false);
        if (c.command == &TZOVQEForm::EditFoldUnfoldAllTopFoldsClick)
            view->foldAll(true, true);
        // The caret is placed after the folds are prepared, since the commands for the current
        // fold start from its line.
        view->setCaretOffset(Text().lineStart(c.caretLine));
        (window.*c.command)(nullptr);
        for (long line : c.hidden)
            EXPECT_FALSE(LineVisible(view, line)) << line;
        for (long line : c.shown)
            EXPECT_TRUE(LineVisible(view, line)) << line;
    }
}

TEST_F(EditingCommandsTest, PopUpMenusOfferWhatTheViewAllows)
{
    TZOVQEForm& window = Started(QString());
    // With text on the clipboard, a disabled paste item can only come from the view.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    struct Case {
        const char16_t* text;
        bool readOnly;
        bool paste;
        bool filled;
    };
    // The third text is nothing but white space and counts as empty: there is nothing to select,
    // bookmark or fold, but a paste is still offered. Read-only takes away paste and insert and
    // leaves the rest.
    const Case cases[] = {
        {u"<p>x</p>", false, true, true},
        {u"<p>x</p>", true, false, true},
        {u"  \r\n\t", false, true, false},
    };
    for (const Case& c : cases) {
        // Gives each row its own number in a failure message: 1, 3 and 0.
        SCOPED_TRACE(int(c.readOnly) * 2 + int(c.filled));
        // The row before may have left the document read-only, so this is cleared before loading
        // and the row's own setting made afterwards.
        Text().setReadOnly(false);
        Text().loadText(c.text);
        Text().setReadOnly(c.readOnly);
        window.EditorPopupMenuPopup();
        EXPECT_EQ(window.EditorPopupPaste->isEnabled(), c.paste);
        EXPECT_EQ(window.EditorPopupInsert->menuAction()->isEnabled(), !c.readOnly);
        EXPECT_EQ(window.EditorPopupSelectAll->isEnabled(), c.filled);
        EXPECT_EQ(window.EditorPopupToggleBookmark->menuAction()->isEnabled(), c.filled);
        EXPECT_EQ(window.EditorPopupFoldSubmenu->menuAction()->isEnabled(), c.filled);
        window.Edit1Popup();
        // The Edit menu has a fold submenu of its own, filled in by another handler, and it has to
        // agree with the pop-up menu.
        EXPECT_EQ(window.FoldSubmenu->menuAction()->isEnabled(), c.filled);
    }
    // The message pane is read-only: it copies a selection but takes no paste or cut.
    EditView* pane = window.LMDResultsMessageEdit;
    window.Results().ShowResultsWindow(1, 0);
    // A hidden widget cannot take the focus, so the pane has to be on screen before it is focused.
    window.MessagePanelSPX->show();
    pane->setText(QStringLiteral("a message"));
    // Selects the first character, which gives the copy item something to offer.
    pane->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 1L);
    Focus(pane);
    window.GenericEditViewPopupPopup();
    EXPECT_TRUE(window.GenericMemoPopupCopy->isEnabled());
    EXPECT_FALSE(window.GenericMemoPopupCut->isEnabled());
    // The clipboard still holds "clip", so the refusal comes from the pane and not from an empty
    // clipboard.
    EXPECT_FALSE(window.GenericMemoPopupPaste->isEnabled());
    EXPECT_TRUE(window.GenericMemoPopupSelectAll->isEnabled());
}
