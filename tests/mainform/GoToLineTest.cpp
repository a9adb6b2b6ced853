// Go to Line/Char: the form's label, the checks of the two numbers with their
// messages, the caret's move, and the ways to the command.

#include "mainform/MainFormTestSupport.h"

#include "editor/CursorHelpers.h"
#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Base of the tests below. WithText opens the window and places text and caret, and Caret reads
// the position back through window_, so a test calls WithText before it checks the caret.
class GoToLineTest : public MainWindowTest {
protected:
    // The started window whose current view shows the text, the caret on caretLine.
    TZOVQEForm& WithText(const QString& text, int32_t caretLine = 0)
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(1);
        EditDocument* document = window.CurrentEditView->editDocument();
        document->loadText(text);
        // Set only after the load, since the offset is looked up in the new text; a negative line
        // start is raised to offset 0.
        window.CurrentEditView->setCaretOffset(std::max(document->lineStart(caretLine), 0));
        return window;
    }
    // Column first, then line, both counted from 0, while the form takes numbers counted from 1.
    ColumnLine Caret() const { return {window_->CurrentEditView->caretColumn(), window_->CurrentEditView->caretLine()}; }
};

// Answers the go-to-line form with the two texts and OK, every other dialog with its default.
DialogRecorder::Chooser FormAnswer(QString line, QString character, int button = platform::IDOK)
{
    // Captures by copy, because the returned function is called after the parameters here are
    // gone.
    return [=](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        if (description.kind == platform::DialogKind::Form) {
            answer.button = button;
            // In the order of the form's fields: line, then character. They are filled in for
            // Cancel too, so a cancelled form still carries numbers that must have no effect.
            answer.fieldTexts = {line, character};
        }
        return answer;
    };
}

} // namespace

TEST_F(GoToLineTest, MovesTheCaretToTheLineAndCharacterAndRefusesNumbersOutsideTheDocument)
{
    // Lines of 8, 18, 0 and 5 units: "𝄞" counts as two, as everywhere in the program.
    const QString text = QStringLiteral("line one\r\nline two is longer\r\n\r\n𝄞ast");
    struct Case {
        const char* line;
        const char* character;
        int32_t caretLine;       // where the caret stands before
        ColumnLine expected;     // column, line
        const char* message;     // the caption of the message, or none
    };
    const Case cases[] = {
        {"2", "", 3, {0, 1}, nullptr},
        {"2", "5", 0, {4, 1}, nullptr},
        {"2", "500", 0, {18, 1}, nullptr},               // beyond the end: after the last character
        {"4", "3", 0, {2, 3}, nullptr},                  // after the surrogate pair's two units
        {"", "3", 3, {2, 3}, nullptr},                   // on the caret's line
        {"0", "", 1, {0, 1}, "Markvane: Invalid Line Number"},
        {"5", "", 1, {0, 1}, "Markvane: Invalid Line Number"},
        {"x", "", 1, {0, 1}, "Markvane: Invalid Line Number"},
        {"99999999999", "", 1, {0, 1}, "Markvane: Invalid Line Number"},
        {"9", "3", 0, {2, 0}, "Markvane: Invalid Line Number"},   // the character still moves the caret
        {"2", "0", 0, {0, 1}, "Markvane: Invalid Character Position"},
        {"", "", 2, {0, 2}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + "/" + c.character);
        // Loads the text anew for each case, so no caret position carries over from the case
        // before.
        WithText(text, c.caretLine);
        DialogRecorder dialogs(FormAnswer(QString::fromLatin1(c.line), QString::fromLatin1(c.character)));
        window_->EditGoToLineClick(window_->EditGoToLine);
        EXPECT_EQ(Caret().line, c.expected.line);
        EXPECT_EQ(Caret().column, c.expected.column);
        // The form alone, or the form and one message. It is an ASSERT because the entries are
        // indexed below.
        ASSERT_EQ(dialogs.dialogs().size(), c.message ? 2u : 1u);
        const platform::DialogDescription& form = dialogs.dialogs()[0];
        EXPECT_EQ(form.kind, platform::DialogKind::Form);
        EXPECT_EQ(form.caption, QStringLiteral("Go To Line"));
        ASSERT_EQ(form.fields.size(), 2u);
        // The range counts the empty third line and the last line, which has no line break after
        // it.
        EXPECT_EQ(form.fields[0].label, QStringLiteral("Go to &line (1-4):"));
        EXPECT_EQ(form.fields[1].label, QStringLiteral("Go to &char position:"));
        if (c.message) {
            EXPECT_EQ(dialogs.dialogs()[1].caption, QString::fromLatin1(c.message));
        }
    }
    // The text of the last case is still loaded, so 7 lies outside 1 to 4. This time the sender is
    // null, and the form must come all the same.
    DialogRecorder dialogs(FormAnswer(QStringLiteral("7"), QString()));
    window_->EditGoToLineClick(nullptr);
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[1].content, QStringLiteral("Valid line numbers are 1 to 4."));
    EXPECT_EQ(dialogs.dialogs()[1].instruction, QStringLiteral("The line number entered is invalid."));
}

TEST_F(GoToLineTest, AnEmptyDocumentIsRefusedAndCancelMovesNothing)
{
    TZOVQEForm& window = WithText(QString());
    {
        // The block ends this recorder before the second one below is set up.
        DialogRecorder dialogs(FormAnswer(QStringLiteral("1"), QString()));
        window.EditGoToLineClick(nullptr);
        // The one dialog is the refusal, which comes in place of the form, so the prepared answer
        // is never used.
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Document Empty"));
        EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("This document is empty. Can't go to a line."));
    }
    window.CurrentEditView->editDocument()->loadText(u"a\r\nb\r\nc");
    DialogRecorder dialogs(FormAnswer(QStringLiteral("3"), QStringLiteral("1"), platform::IDCANCEL));
    window.EditGoToLineClick(nullptr);
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(Caret().line, 0);
}

TEST_F(GoToLineTest, CtrlGThePopUpItemAndAClickOnThePositionOpenTheForm)
{
    TZOVQEForm& window = WithText(QStringLiteral("a\r\nb"));
    EXPECT_TRUE(window.EditGoToLine->isEnabled());
    EXPECT_EQ(window.EditGoToLine->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    DialogRecorder dialogs(FormAnswer(QStringLiteral("2"), QString()));
    window.EditGoToLine->trigger();
    window.EditorPopupGoToLine->trigger();
    QTest::mouseClick(window.DocLocationStatusBarLabel, Qt::LeftButton);
    EXPECT_EQ(dialogs.dialogs().size(), 3u);
    EXPECT_EQ(Caret().line, 1);
}

TEST_F(GoToLineTest, TheDialogScriptFillsTheFormAndTheLogKeepsItsFields)
{
    TZOVQEForm& window = WithText(QStringLiteral("a\r\nbcd"));
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("script.txt"));
    const QString log = folder.filePath(QStringLiteral("log.jsonl"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("caption~Go To Line => 1 fields=2|3\n");
    file.close();
    // Set only after the ASSERT on the script file, so that a return there leaves no variable
    // behind for later tests.
    qputenv("ZOV_DIALOG_SCRIPT", script.toUtf8());
    qputenv("ZOV_DIALOG_LOG", log.toUtf8());
    platform::ReloadDialogEnvironment();
    // Responders answer before the script: none while the script runs.
    const platform::DialogResponder responder = platform::SetDialogResponder({});
    window.EditGoToLineClick(nullptr);
    platform::SetDialogResponder(responder);
    qunsetenv("ZOV_DIALOG_SCRIPT");
    qunsetenv("ZOV_DIALOG_LOG");
    // Reads the environment again now that both variables are gone, so that the script and log do
    // not reach into later tests.
    platform::ReloadDialogEnvironment();

    EXPECT_EQ(Caret().line, 1);
    // Character 3 is column 2, between the c and the d of the second line.
    EXPECT_EQ(Caret().column, 2);
    QFile logged(log);
    ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
    const QJsonObject line = QJsonDocument::fromJson(logged.readLine()).object();
    EXPECT_EQ(line[QStringLiteral("kind")].toString(), QStringLiteral("form"));
    EXPECT_TRUE(line[QStringLiteral("matched")].toBool());
    const QJsonArray fields = line[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].toObject()[QStringLiteral("label")].toString(), QStringLiteral("Go to &line (1-2):"));
    EXPECT_EQ(fields[1].toObject()[QStringLiteral("text")].toString(), QStringLiteral("3"));
}
