// The go-to-line form as the main window runs it through the dialog seam.

#include "forms/FormsInstall.h"
#include "forms/TGoToLineForm.h"
#include "mainform/SecondaryWindows.h"

#include "FormsTestSupport.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Describes the form in the general terms of the dialog seam. The order of the fields matters: the
// answer's fieldTexts come back in the same order, the line first and the character position
// second. Both start empty.
platform::DialogDescription GoToLine(QWidget* owner)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = QStringLiteral("Go To Line");
    description.fields = {{QStringLiteral("Go to &line (1-250):"), QString()},
                   {QStringLiteral("Go to &char position:"), QString()}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    // Closing the form without a choice counts as Cancel, which the second run below brings about
    // through reject.
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

} // namespace

TEST(GoToLineForm, ShowsTheCallersLabelAndAnswersWithTheDigitsTyped)
{
    InstallForms();
    QWidget window;
    const platform::DialogDescription description = GoToLine(&window);
    const std::optional<platform::DialogAnswer> answer =
        WhileModal([&] { return RunGoToLineForm(description); },
                   [](QDialog& dialog) {
                       // On another kind of window the lambda returns without a click. WhileModal
                       // then rejects that window, and the checks on the button and the texts
                       // fail.
                       auto* form = dynamic_cast<TGoToLineForm*>(&dialog);
                       if (!form)
                           return;
                       EXPECT_EQ(form->windowTitle(), QStringLiteral("Go To Line"));
                       EXPECT_EQ(form->GoToLineLabel->text(), QStringLiteral("Go to &line (1-250):"));
                       // The ampersand in the label makes Alt+L a shortcut, and the buddy is the
                       // field that the shortcut moves to.
                       EXPECT_EQ(form->GoToLineLabel->buddy(), form->GoToLineEdit);
                       // Only digits get in.
                       QTest::keyClicks(form->GoToLineEdit, QStringLiteral("1x2-"));
                       QTest::keyClicks(form->GoToCharEdit, QStringLiteral("7"));
                       form->OKBtn->click();
                   });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, platform::IDOK);
    // Of the four keys typed into the first field, x and the minus sign are dropped, so "1x2-"
    // arrives as "12".
    EXPECT_EQ(answer->fieldTexts, (QStringList{QStringLiteral("12"), QStringLiteral("7")}));

    const std::optional<platform::DialogAnswer> cancelled =
        WhileModal([&] { return RunGoToLineForm(description); }, [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(cancelled->button, platform::IDCANCEL);
    // The empty table takes the installed forms out again, for the check below and for the tests
    // that run after this one.
    InstallSecondaryWindows({});

    // Without the form the main window's request is cancelled, never shown.
    EXPECT_EQ(RunGoToLineForm(description)->button, platform::IDCANCEL);
}
