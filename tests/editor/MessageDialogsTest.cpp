/*
 * Checks how message box arguments and an optional OlmTDInfo record turn into a DialogDescription,
 * and how the user's answer gets back into the record. The BuildTaskDialogDescription tests
 * inspect the description without showing anything. Most of the tests that go through a whole call
 * put a recorder in place of the real box; it supplies the answer and keeps what would have been
 * shown. The record is both input and output: building a description already changes its flags and
 * uses up its one-time parts, so a record used twice can give two different dialogs.
 */
#include "editor/MessageDialogs.h"

#include "editor/EditorTestSupport.h"

#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/TaskDialog.h"
#include "support/DialogRecorder.h"
#include "support/MessageBoxRecorder.h"

#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using platform::DialogDescription;

namespace {

// Keeps the order of the buttons, so comparing the result checks their order as well as their
// presence.
std::vector<int> Ids(const DialogDescription& description)
{
    std::vector<int> ids;
    for (const platform::DialogButton& button : description.buttons)
        ids.push_back(button.id);
    return ids;
}

constexpr uint32_t kYesNoQuestion = platform::MB_YESNO | platform::MB_ICONQUESTION;
using Info = OlmTDInfo;

// A missing id gives an empty string, so an expected caption fails the comparison when its button
// is absent.
QString Caption(const DialogDescription& description, int id)
{
    for (const platform::DialogButton& button : description.buttons)
        if (button.id == id)
            return button.caption;
    return {};
}

} // namespace

TEST(BuildTaskDialogDescription, ButtonsDefaultAndCancelRuleFollowTheStyleAndTheRecord)
{
    // A row with flags 0 passes a null record, so its custom captions and default button would
    // have no effect. Rows that need a record but no special behaviour set kHyperlinks just to
    // make the flags non-zero.
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t flags;             // display flags of a record; 0: no record
        std::vector<const char16_t*> custom;
        int32_t defaultButton;      // the record's
        std::vector<int> buttons;
        int expectedDefault;
        int escape;
    };
    // Ids below 100 are the platform's answers: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No. The fixed
    // sets and own buttons count up from 100: the reload set takes 100 and 101, so the own button
    // "Keep" gets 102, and Cancel comes last. An escape of 2 means that Esc answers Cancel, even
    // for Yes No, which has no such button; 0 means that Esc gives no answer. An expected default
    // of -1 means that no button is named, which is also the result for the unknown id 55.
    const Case cases[] = {
        {"OK alone may be cancelled", platform::MB_OK, 0, {}, -1, {1}, -1, 2},
        {"OK Cancel", platform::MB_OKCANCEL, 0, {}, -1, {1, 2}, -1, 2},
        {"Retry Cancel for 2", platform::MB_ABORTRETRYIGNORE, 0, {}, -1, {4, 2}, -1, 2},
        {"Yes No Cancel", platform::MB_YESNOCANCEL, 0, {}, -1, {6, 7, 2}, -1, 2},
        {"Yes No may be cancelled", kYesNoQuestion, 0, {}, -1, {6, 7}, -1, 2},
        {"Retry Cancel for 5", platform::MB_RETRYCANCEL, 0, {}, -1, {4, 2}, -1, 2},
        {"Retry Cancel for 6", platform::MB_CANCELTRYCONTINUE, 0, {}, -1, {4, 2}, -1, 2},
        {"no common buttons: OK that Esc cannot give", 0x7, Info::kHyperlinks, {}, -1, {1}, -1, 0},
        {"nothing to remove from Yes No Cancel", platform::MB_YESNOCANCEL, Info::kHyperlinks | Info::kRemoveOk, {}, -1,
         {6, 7, 2}, -1, 2},
        {"Cancel added to Yes No", platform::MB_YESNO, Info::kHyperlinks | Info::kAddCancel, {}, -1, {6, 7, 2}, -1, 2},
        {"save set", platform::MB_OK, Info::kHyperlinks | Info::kSaveButtons, {}, -1, {100, 101, 2}, -1, 2},
        {"save set without Cancel cannot be cancelled", platform::MB_OK,
         Info::kHyperlinks | Info::kSaveButtons | Info::kNoCancelInSet, {}, -1, {100, 101}, -1, 0},
        {"reload set with Reload All", platform::MB_OK,
         Info::kHyperlinks | Info::kNoCancelInSet | Info::kReloadButtons | Info::kReloadAllButton, {}, -1,
         {100, 101, 102}, 100, 0},
        {"own buttons follow the fixed set", platform::MB_OK, Info::kHyperlinks | Info::kReloadButtons, {u"Keep"}, -1,
         {100, 101, 102, 2}, 100, 2},
        {"own buttons replacing OK", platform::MB_OK, Info::kHyperlinks | Info::kRemoveOk, {u"A", u"B"}, 101,
         {100, 101}, 101, 0},
        {"a default that names no button", platform::MB_OKCANCEL, Info::kHyperlinks, {}, 55, {1, 2}, -1, 2},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh record, because building a description writes to displayFlags and
        // would carry one row's buttons into the next.
        OlmTDInfo info;
        info.displayFlags = c.flags;
        info.defaultButton = c.defaultButton;
        for (const char16_t* caption : c.custom)
            info.AddCustomButton(caption);
        // The record's flags, default and own buttons have to be complete before this call, which
        // turns them into the button list.
        const DialogDescription description = BuildTaskDialogDescription(
            nullptr, u"text", u"Markvane: T", c.style, nullptr, c.flags ? &info : nullptr, false);
        EXPECT_EQ(Ids(description), c.buttons) << c.name;
        EXPECT_EQ(description.defaultButton, c.expectedDefault) << c.name;
        EXPECT_EQ(description.escapeAnswer, c.escape) << c.name;
    }
}

TEST(BuildTaskDialogDescription, FixedSetsHaveTheirCaptionsAndStayInTheRecord)
{
    // Style 0 is the plain OK box, so any other button seen here comes from the record's flags.
    OlmTDInfo info;
    info.displayFlags = OlmTDInfo::kReloadButtons | OlmTDInfo::kReloadAllButton;
    const DialogDescription description = BuildTaskDialogDescription(nullptr, u"t", u"c", 0, nullptr, &info, false);
    EXPECT_EQ(Caption(description, 100), QStringLiteral("&Reload"));
    EXPECT_EQ(Caption(description, 101), QStringLiteral("Do&n't Reload"));
    EXPECT_EQ(Caption(description, 102), QStringLiteral("Reload &All"));
    // The builder expresses a fixed set through the general flags and leaves them in the caller's
    // record: the set's buttons replace OK, and Cancel is added.
    EXPECT_EQ(info.displayFlags & (Info::kAddCancel | Info::kRemoveOk), Info::kAddCancel | Info::kRemoveOk);

    OlmTDInfo save;
    // With kNoCancelInSet the record ends up with kRemoveOk alone, so the dialog has no Cancel
    // button.
    save.displayFlags = OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
    const DialogDescription saveDialog = BuildTaskDialogDescription(nullptr, u"t", u"c", 0, nullptr, &save, false);
    EXPECT_EQ(Caption(saveDialog, 100), QStringLiteral("&Save"));
    EXPECT_EQ(Caption(saveDialog, 101), QStringLiteral("Do&n't Save"));
    EXPECT_EQ(save.displayFlags & (Info::kAddCancel | Info::kRemoveOk), Info::kRemoveOk);
}

TEST(BuildTaskDialogDescription, IconInstructionAndTextsComeFromTheArguments)
{
    struct Case {
        uint32_t style;
        const char16_t* instruction;
        uint32_t icon;
        QString shownInstruction;
    };
    // The instruction falls back to the caption when the argument is null and also when it is an
    // empty string; the second and third rows cover the two cases.
    const Case cases[] = {
        {platform::MB_ICONERROR, u"Failed.", platform::MB_ICONERROR, QStringLiteral("Failed.")},
        {kYesNoQuestion, nullptr, platform::MB_ICONQUESTION, QStringLiteral("Markvane: T")},
        {platform::MB_ICONWARNING, u"", platform::MB_ICONWARNING, QStringLiteral("Markvane: T")},
        {platform::MB_ICONINFORMATION, u"Note", platform::MB_ICONINFORMATION, QStringLiteral("Note")},
        {0x50, u"Note", 0u, QStringLiteral("Note")},   // an icon value that names none
    };
    for (const Case& c : cases) {
        const DialogDescription description =
            BuildTaskDialogDescription(nullptr, nullptr, u"Markvane: T", c.style, c.instruction, nullptr, false);
        EXPECT_EQ(description.icon, c.icon) << c.style;
        EXPECT_EQ(description.instruction, c.shownInstruction) << c.style;
        EXPECT_EQ(description.caption, QStringLiteral("Markvane: T"));
        // The null text passed above has to arrive as empty content. QString compares null and
        // empty strings as equal, so either passes.
        EXPECT_EQ(description.content, QString());
        EXPECT_FALSE(description.hyperlinks);   // without a record there are no display flags
    }
    // The foreground request is a bit of the style and needs no record.
    const uint32_t foreground = platform::MB_SETFOREGROUND;
    EXPECT_TRUE(BuildTaskDialogDescription(nullptr, u"t", u"c", foreground, nullptr, nullptr, false).foreground);
}

TEST(BuildTaskDialogDescription, OncePartsAppearInOneDialogOnly)
{
    // All three parts are marked for one showing. Building the description is what uses them up,
    // whether or not a dialog is ever run from it.
    OlmTDInfo info;
    info.SetInstructionOnce(u"Update available");
    info.SetFooterWarning(u"Hint", OlmTDInfo::kShowOnce);
    info.SetExpandedText(u"Details", OlmTDInfo::kShowOnce);
    // The one-time instruction wins over the argument "Argument", which comes back in the second
    // description.
    const DialogDescription first = BuildTaskDialogDescription(nullptr, u"t", u"c", 0, u"Argument", &info, false);
    EXPECT_EQ(first.instruction, QStringLiteral("Update available"));
    EXPECT_EQ(first.footer, QStringLiteral("Hint"));
    EXPECT_EQ(first.footerIcon, platform::kFooterWarningIcon);
    EXPECT_EQ(first.expandedText, QStringLiteral("Details"));
    EXPECT_EQ(first.expandLabel, QStringLiteral("More..."));
    EXPECT_EQ(first.collapseLabel, QStringLiteral("Less..."));
    // The build has changed the caller's record: bits 5 to 7 of displayFlags are clear afterwards.
    EXPECT_EQ(info.displayFlags & 0xe0u, 0u);

    // Same record and same arguments as before: the instruction now comes from the argument, and
    // the footer and the expanded text are gone.
    const DialogDescription second = BuildTaskDialogDescription(nullptr, u"t", u"c", 0, u"Argument", &info, false);
    EXPECT_EQ(second.instruction, QStringLiteral("Argument"));
    EXPECT_TRUE(second.footer.isEmpty());
    EXPECT_TRUE(second.expandedText.isEmpty());

    OlmTDInfo lasting;
    lasting.SetFooterInfo(u"Always", 0);
    // The result is dropped on purpose. This first build would use up a one-time footer, so the
    // next one proves that a footer set with 0 instead of kShowOnce stays.
    BuildTaskDialogDescription(nullptr, u"t", u"c", 0, nullptr, &lasting, false);
    EXPECT_EQ(BuildTaskDialogDescription(nullptr, u"t", u"c", 0, nullptr, &lasting, false).footer,
              QStringLiteral("Always"));
}

TEST(MessageBoxTD, TheVerificationBoxFollowsTheUser)
{
    OlmTDInfo info;
    info.verifyText = std::make_unique<StrStoreW>(u"Show these results");
    // The box starts ticked, so the unticked answer below is a real change that the record has to
    // take over.
    info.displayFlags |= OlmTDInfo::kVerifyChecked;
    // Stands in for the user: OK is pressed with the verification box unticked. The recorder must
    // exist before MessageBoxTD is called.
    DialogRecorder recorder([](const DialogDescription& description) {
        return platform::DialogAnswer{platform::IDOK, false, {}};
    });
    EXPECT_EQ(MessageBoxTD(nullptr, u"3 documents validated.", u"Markvane: Validate All", 0, nullptr, &info), 1);
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].verifyText, QStringLiteral("Show these results"));
    // The recorder holds the description as it was before the answer, so the box is still ticked
    // here.
    EXPECT_TRUE(recorder.dialogs()[0].verifyChecked);
    // Both flags have to be clear: kVerifyChecked, which sets how the box starts, and
    // kVerifyTicked, which holds the user's choice. If the first stayed set, the next dialog from
    // this record would start ticked again.
    EXPECT_EQ(info.displayFlags & OlmTDInfo::kVerifyChecked, 0u);
    EXPECT_EQ(info.verifyState & OlmTDInfo::kVerifyTicked, 0u);
}

TEST(MessageBoxTD, ClicksOnTheBoxReachTheRecordWhileTheDialogRuns)
{
    // The dialog writes to this record through its description, so the record is declared first
    // and is destroyed after both.
    OlmTDInfo info;
    info.verifyText = std::make_unique<StrStoreW>(u"Don't show again");
    const DialogDescription description = BuildTaskDialogDescription(nullptr, u"t", u"c", 0, nullptr, &info, false);
    platform::TaskDialog dialog(description);
    // A real dialog is used without being run. Each click toggles the box and must reach
    // verifyState at once, not when the dialog closes.
    dialog.verificationBox()->click();
    EXPECT_EQ(info.verifyState, OlmTDInfo::kVerifyTicked);
    dialog.verificationBox()->click();
    EXPECT_EQ(info.verifyState, 0u);
}

TEST(MessageBoxTD, AnInputRecordGetsTheEnteredTextWhateverTheButton)
{
    struct Case {
        int button;
        QString typed;
    };
    // Button 1 is OK and 2 is Cancel. The typed text replaces "span" in both cases, so a caller
    // must look at the returned button before using inputText.
    for (const Case& c : {Case{1, QStringLiteral("div")}, Case{2, QStringLiteral("spa")}}) {
        OlmTDInfo info;
        info.inputType = 0;
        info.inputText.setString(u"span");
        // An input dialog shows no verification box, so this text must not reach the description.
        info.verifyText = std::make_unique<StrStoreW>(u"ignored");
        // Runs inside MessageBoxTD, so these checks see the description before any answer has been
        // written back to the record.
        DialogRecorder recorder([&](const DialogDescription& description) {
            EXPECT_EQ(description.kind, platform::DialogKind::Input);
            EXPECT_EQ(description.inputType, 0);
            EXPECT_EQ(description.inputText, QStringLiteral("span"));
            EXPECT_TRUE(description.verifyText.isEmpty());
            return platform::DialogAnswer{c.button, false, c.typed};
        });
        EXPECT_EQ(MessageBoxTD(nullptr, u"Element:", u"Markvane: Insert", platform::MB_OKCANCEL, nullptr, &info),
                  c.button);
        EXPECT_EQ(info.inputText.toQString(), c.typed);
    }
}

TEST(FunctionErrors, ReportTheFunctionAndReturnTheirCode)
{
    DialogRecorder recorder;
    // The first argument comes back unchanged, which lets a caller report an error and return its
    // code in one statement.
    EXPECT_EQ(ZOVError(-1, u"AddNewFileTab", kMissingParameter), -1);
    // Code 3 is reported as an error of ZOVError itself: the text names ZOVError() in place of
    // AddNewFileTab(), yet the caller still gets its -7.
    EXPECT_EQ(ZOVError(-7, u"AddNewFileTab", 3), -7);
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    const DialogDescription& first = recorder.dialogs()[0];
    EXPECT_EQ(first.content, QStringLiteral("Markvane error in function or function call for AddNewFileTab(): NULL "
                                            "passed for needed parameter"));
    EXPECT_EQ(first.caption, QStringLiteral("Markvane Error"));
    EXPECT_EQ(first.instruction, QStringLiteral("Error in function or function call."));
    EXPECT_EQ(first.icon, platform::MB_ICONERROR);
    EXPECT_TRUE(first.foreground);
    EXPECT_EQ(recorder.dialogs()[1].content,
              QStringLiteral("Markvane error in function or function call for ZOVError(): internal error in "
                             "ZOVError(); an error generated another error"));
}

TEST(MessageBuilders, SaveErrorsAndPrinterErrors)
{
    OlmTDInfo info;
    StrStoreW message;
    const Exception denied(u"Access denied");
    FormatSaveErrorMessage(message, u"/tmp/a.htm", &info, &denied);
    EXPECT_EQ(message.toQString(), QStringLiteral("Error saving /tmp/a.htm.\n\nMore info: Access denied"));
    EXPECT_EQ(info.footerIcon, platform::kFooterInformationIcon);
    EXPECT_TRUE(info.footer.toQString().startsWith(QStringLiteral("Check the path, filename")));
    // The same message object is used again, and the result holds nothing of the first text, so
    // the function replaces its content. The record and the exception may both be null; the "More
    // info" paragraph is then left out.
    FormatSaveErrorMessage(message, u"b.htm", nullptr, nullptr);
    EXPECT_EQ(message.toQString(), QStringLiteral("Error saving b.htm."));

    struct Case {
        const char16_t* error;
        bool result;
        QString message;
        bool footer;
    };
    // An empty error leaves the text alone, and other errors are appended as a paragraph. The
    // missing default printer is the one row that returns false and puts a footer in the record.
    const Case cases[] = {
        {u"", true, QStringLiteral("Print"), false},
        {u"Out of paper", true, QStringLiteral("Print\n\nError: Out of paper"), false},
        {u"INVALID (or not set) default system printer", false,
         QStringLiteral("Print\n\nError: INVALID (or not set) default system printer"), true},
    };
    for (const Case& c : cases) {
        OlmTDInfo printerInfo;
        StrStoreW text(u"Print");
        const Exception error(c.error);
        EXPECT_EQ(AppendPrinterError(&error, text, &printerInfo), c.result);
        EXPECT_EQ(text.toQString(), c.message);
        EXPECT_EQ(printerInfo.footer.isEmpty(), !c.footer);
    }
}

TEST(MessageBoxPlain, AFooterBecomesAParagraphOfTheText)
{
    // Answers every plain box with Yes and keeps its text and style, so no window opens.
    MessageBoxRecorder boxes(platform::IDYES);
    OlmTDInfo info;
    info.SetFooterWarning(u"Changes will be lost.", 0);
    // A plain box has no place for an instruction: neither this one nor the argument "Sure?" may
    // appear in the recorded text.
    info.SetInstruction(u"not shown");
    EXPECT_EQ(MessageBoxPlain(nullptr, u"Close?", u"Markvane: Close", kYesNoQuestion, u"Sure?", &info),
              platform::IDYES);
    // Replaces the warning footer. An information footer is added without the "WARNING! " prefix.
    info.SetFooterInfo(u"Just so.", 0);
    MessageBoxPlain(nullptr, u"Close?", u"Markvane: Close", kYesNoQuestion, nullptr, &info);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, u"Close?\n\nWARNING! Changes will be lost.");
    // 0x24 is MB_YESNO (0x4) with MB_ICONQUESTION (0x20), so the style is passed on unchanged.
    EXPECT_EQ(boxes.boxes()[0].style, 0x24u);
    EXPECT_EQ(boxes.boxes()[1].text, u"Close?\n\nJust so.");
}
