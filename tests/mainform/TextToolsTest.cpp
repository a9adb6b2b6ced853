// The Selection submenu's text tools on the window: the result replaces the
// selection as one undo step and stays selected, a read-only document is
// refused before anything changes, and the custom element is asked for
// through the dialog service with the last name entered.

#include "mainform/MainFormTestSupport.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Each test opens a document through StartedWithSelection, triggers a menu action on the window,
// then reads the outcome from the first view, its document and the status label. The helpers reach
// the view through window_, so they can be used only once a window has been opened.
class TextToolsTest : public MainWindowTest {
protected:
    // The started window, its first view focused, showing the text with all of it selected.
    TZOVQEForm& StartedWithSelection(const QString& text)
    {
        // The text must be in the view before SelectAll runs, because the length of the selection
        // is read from the document.
        TZOVQEForm& window = OpenShowing(text);
        SelectAll();
        return window;
    }

    void SelectAll() { window_->LMDEdit1->setSelection(0, Document().length()); }
    EditDocument& Document() { return *window_->LMDEdit1->editDocument(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
};

// An answer that enters text in the input and presses button.
DialogRecorder::Chooser EnterText(const QString& text, int button)
{
    // The lambda captures by value, since the recorder calls it after EnterText has returned and
    // its reference parameter may be gone. Starting from UnchosenAnswer leaves the fields not set
    // here at their unchosen state.
    return [=](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = button;
        answer.inputText = text;
        return answer;
    };
}

} // namespace

TEST_F(TextToolsTest, AToolReplacesTheSelectionInOneUndoStepAndLeavesTheResultSelected)
{
    // The action is held as a pointer to member, so the table can be built before any window
    // exists; it is resolved against the window that each case opens.
    struct Case {
        QAction* TZOVQEForm::*item;
        const char* text;
        const char* result;
        const char* status;
    };
    // The case-sensitive sort puts "B" before "a", and the line end after the last line does not
    // count as a fourth line. The four UTF-8 bytes are one character, although QString holds it as
    // two code units. For the line break tool the empty middle line is skipped, hence 2 out of 3.
    const Case cases[] = {
        {&TZOVQEForm::EditPopupSortLinesCaseAscending, "b\na\nB\n", "B\r\na\r\nb\r\n", "3 lines sorted."},
        {&TZOVQEForm::EditorPopupRemoveTags, "<p>x</p>\n<br>", "x\r\n", "3 tags removed."},
        {&TZOVQEForm::EditorPopupWhitespaceAtLineEnds, "a  \nb\t", "a\r\nb", "Whitespace characters removed."},
        {&TZOVQEForm::ConvertToReferences, "\xF0\x9F\x98\x80", "&#128512;",
         "1 character was changed to a character reference."},
        {&TZOVQEForm::EditorPopupEndInBR, "a\n\nb", "a<br>\r\n\r\nb<br>", "2 out of 3 lines affected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TZOVQEForm& window = StartedWithSelection(QString::fromUtf8(c.text));
        // The text is taken from the document and not from the table, because the document gives
        // back "\n" as "\r\n".
        const QString before = Document().text();
        ASSERT_TRUE((window.*c.item)->isEnabled());
        (window.*c.item)->trigger();
        EXPECT_EQ(Document().text(), QString::fromUtf8(c.result));
        EXPECT_EQ(window.LMDEdit1->selectedText(), QString::fromUtf8(c.result));
        EXPECT_EQ(Status(), QString::fromUtf8(c.status));
        Document().undo();
        EXPECT_EQ(Document().text(), before);
        // With nothing left to undo after one step, the tool made a single step and opening the
        // text left none of its own.
        EXPECT_FALSE(Document().canUndo()) << "one step";
    }
}

TEST_F(TextToolsTest, AReadOnlyDocumentIsRefusedAndKeepsItsText)
{
    TZOVQEForm& window = StartedWithSelection(QStringLiteral("Some Text  \n"));
    Document().setReadOnly(true);
    for (QAction* item : {window.EditorPopupLowercase, window.EditorPopupWhitespaceAtLineEnds,
                          window.EditorPopupEncloseInCustomElement}) {
        SCOPED_TRACE(item->text().toStdString());
        // The message is cleared so that the one checked below must come from this item and not
        // from the one before it.
        window.SetStatusMessageText(u"", 0);
        item->trigger();
        // The text has capitals and trailing spaces, so both lowercasing and stripping would show
        // here.
        EXPECT_EQ(Document().text(), QStringLiteral("Some Text  \r\n"));
        EXPECT_EQ(Status(), QStringLiteral("Cannot do this with a read-only document or view."));
    }
    EXPECT_TRUE(dialogs_.dialogs().empty()) << "no name is asked for a change that cannot be made";
}

TEST_F(TextToolsTest, TheCustomElementIsAskedForWithTheLastNameEntered)
{
    TZOVQEForm& window = StartedWithSelection(QStringLiteral("a\n\nb"));
    {
        // The recorder lives in its own block, so that it is gone before the second one is set up.
        DialogRecorder answers(EnterText(QStringLiteral("span"), platform::IDOK));
        window.EditorPopupEncloseInCustomElement->trigger();
        ASSERT_EQ(answers.dialogs().size(), 1u);
        const platform::DialogDescription& asked = answers.dialogs()[0];
        EXPECT_EQ(asked.caption, QStringLiteral("Markvane: Specify Element Name"));
        EXPECT_EQ(asked.instruction, QStringLiteral("What element do you want to enclose each line in?"));
        EXPECT_TRUE(asked.content.contains(QStringLiteral("for the \"span\" element, enter only \"span\"")));
        // No name has been entered yet, so the input starts empty.
        EXPECT_EQ(asked.inputText, QString());
    }
    EXPECT_EQ(Document().text(), QStringLiteral("<span>a</span>\r\n\r\n<span>b</span>"));
    EXPECT_EQ(Status(), QStringLiteral("2 out of 3 lines enclosed."));

    Document().undo();
    // The undo restores the text, but the next run needs all of it selected again.
    SelectAll();
    // The cancelled answer carries another name, "em", so a tool that stored the input without
    // looking at the button would fail the last check.
    DialogRecorder cancelled(EnterText(QStringLiteral("em"), platform::IDCANCEL));
    window.EditorPopupEncloseInCustomElement->trigger();
    ASSERT_EQ(cancelled.dialogs().size(), 1u);
    EXPECT_EQ(cancelled.dialogs()[0].inputText, QStringLiteral("span")) << "the last name entered";
    EXPECT_EQ(Document().text(), QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(Status(), QStringLiteral("Cancelled."));
    EXPECT_EQ(window.LastCustomElementName.toQString(), QStringLiteral("span")) << "a cancel keeps the name";
}
