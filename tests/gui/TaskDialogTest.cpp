/*
 * Opens real task dialogs, drives them with clicks and keys from inside their own event loop, and
 * checks the id that exec returns and the answer the dialog collects. The dialogs are built from
 * one shared question, altered first where a test needs it. Two tests go through RunDialog
 * instead: in one a recorder answers in place of a window, in the other a callback plays the
 * dialog and moves the focus about.
 */
#include "gui/TaskDialog.h"

#include "gui/DialogService.h"
#include "support/DialogRecorder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Cancel must stay the last button, because the Escape test takes it out with pop_back.
DialogDescription SaveQuestion()
{
    DialogDescription description;
    description.caption = QStringLiteral("Markvane: Save Changes?");
    description.instruction = QStringLiteral("Save changes?");
    description.content = QStringLiteral("The document <page.htm> has changed.");
    description.buttons = {
        {100, QStringLiteral("&Save")}, {101, QStringLiteral("Do&n't Save")}, {2, QStringLiteral("Cancel")}};
    description.escapeAnswer = IDCANCEL;
    description.icon = MB_ICONQUESTION;
    return description;
}

// Compares captions without their ampersands, so "Do&n't Save" is found as "Don't Save". The
// removal works on the copy that text() returns and leaves the button as it was. Gives null when
// no button matches.
QPushButton* ButtonWithText(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove(u'&') == text)
            return button;
    return nullptr;
}

// Runs the dialog modally and does the work once its loop runs.
int ExecWhile(TaskDialog& dialog, std::function<void()> work)
{
    // A zero timer fires only once events are processed, so the work runs within exec. It has to
    // end the dialog itself, or exec goes on waiting.
    QTimer::singleShot(0, &dialog, std::move(work));
    return dialog.exec();
}

} // namespace

TEST(TaskDialog, AButtonFoundByItsTextAnswersWithItsId)
{
    TaskDialog dialog(SaveQuestion());
    const int result = ExecWhile(dialog, [&] {
        QPushButton* button = ButtonWithText(dialog, QStringLiteral("Don't Save"));
        ASSERT_NE(button, nullptr);
        button->click();
    });
    EXPECT_EQ(result, 101);
    EXPECT_EQ(dialog.answer().button, 101);
}

TEST(TaskDialog, EscapeAnswersCancelOnlyWhenTheDialogMayBeCancelled)
{
    TaskDialog cancellable(SaveQuestion());
    EXPECT_EQ(ExecWhile(cancellable, [&] { QTest::keyClick(&cancellable, Qt::Key_Escape); }), IDCANCEL);

    DialogDescription description = SaveQuestion();
    description.buttons.pop_back();
    // With no escape answer and no Cancel button, only the other two buttons may end the dialog.
    description.escapeAnswer = 0;
    TaskDialog fixed(description);
    bool stillShownAfterEscape = false;
    const int result = ExecWhile(fixed, [&] {
        QTest::keyClick(&fixed, Qt::Key_Escape);
        fixed.close();
        // Read before the click below, which closes the dialog in any case. Both the Escape key
        // and close() must have been refused by now.
        stillShownAfterEscape = fixed.isVisible();
        fixed.button(100)->click();
    });
    EXPECT_TRUE(stillShownAfterEscape);
    EXPECT_EQ(result, 100);
}

TEST(TaskDialog, ShowsTheDefaultButtonVerificationBoxDetailsAndInput)
{
    DialogDescription description = SaveQuestion();
    description.kind = DialogKind::Input;
    description.inputType = kInputLine;
    description.inputText = QStringLiteral("span");
    description.defaultButton = 101;
    description.verifyText = QStringLiteral("Show these results");
    description.verifyChecked = true;
    description.expandedText = QStringLiteral("details");
    description.expandLabel = QStringLiteral("More...");
    description.collapseLabel = QStringLiteral("Less...");
    std::vector<bool> clicks;
    // Receives the new state of the box. The box starts ticked, so the one click further down
    // reports false; a single entry in clicks also shows that the initial tick reported nothing.
    description.verifyClicked = [&](QObject*, bool ticked) { clicks.push_back(ticked); };

    TaskDialog dialog(description);
    ExecWhile(dialog, [&] {
        EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.button(101))->isDefault());
        ASSERT_NE(dialog.verificationBox(), nullptr);
        EXPECT_TRUE(dialog.verificationBox()->isChecked());
        dialog.verificationBox()->click();
        QPushButton* more = ButtonWithText(dialog, QStringLiteral("More..."));
        ASSERT_NE(more, nullptr);
        more->click();
        EXPECT_TRUE(dialog.isExpanded());
        EXPECT_EQ(more->text(), QStringLiteral("Less..."));
        auto* line = qobject_cast<QLineEdit*>(dialog.inputField());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QStringLiteral("span"));
        line->setText(QStringLiteral("div"));
        // Return in the input line presses the default button, which ends the loop, so the answer
        // is 101 although that button was never clicked.
        QTest::keyClick(line, Qt::Key_Return);
    });
    const DialogAnswer answer = dialog.answer();
    EXPECT_EQ(answer.button, 101);
    EXPECT_FALSE(answer.verifyChecked);
    EXPECT_EQ(answer.inputText, QStringLiteral("div"));
    EXPECT_EQ(clicks, std::vector<bool>{false});
}

TEST(TaskDialog, LinksAreTheOnlyMarkupInATextWithLinks)
{
    // Without a link the result is empty, not an escaped copy of the text.
    EXPECT_EQ(LinkTextToHtml(QStringLiteral("a <b> & c")), QString());
    EXPECT_EQ(LinkTextToHtml(QStringLiteral("See <a href=\"https://x.example/?a=1&b=2\">the <help></a>\n<p>")),
              QStringLiteral("See <a href=\"https://x.example/?a=1&amp;b=2\">the &lt;help&gt;</a><br>&lt;p&gt;"));
}

TEST(DialogService, AnInstalledResponderAnswersWithoutAWindow)
{
    DialogRecorder recorder(101);
    const std::optional<DialogAnswer> answer = RunDialog(SaveQuestion());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, 101);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].caption, QStringLiteral("Markvane: Save Changes?"));
}

// The bare window would take the keys and do nothing with them.
TEST(DialogService, AShownDialogGivesTheFocusBackToTheControlThatHadIt)
{
    QWidget window;
    auto* typing = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    typing->setFocus();
    // Activation and focus arrive through the event loop. Without this wait the dialog could start
    // before the line has the focus, and there would be nothing to give back.
    ASSERT_TRUE(QTest::qWaitFor([typing] { return typing->hasFocus(); }));
    const std::optional<DialogAnswer> answer = RunDialog(SaveQuestion(), [&window] {
        // What a dialog does while it is up: its window takes the focus, and
        // closing it leaves the owner's window focused as a whole.
        QWidget box;
        auto* field = new QLineEdit(&box);
        box.show();
        box.activateWindow();
        field->setFocus();
        (void)QTest::qWaitFor([field] { return field->hasFocus(); });
        box.hide();
        window.activateWindow();
        // Leaves the focus on the bare window, so the line can have it again only if RunDialog
        // returns it after this callback.
        window.setFocus();
        DialogAnswer given;
        given.button = 101;
        return given;
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(QTest::qWaitFor([typing] { return typing->hasFocus(); }));
}
