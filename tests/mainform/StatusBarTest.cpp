// The status message's colours and hold rules against a clock the test sets,
// the message box's status echo, and the document part of the status bar.

#include "mainform/MainFormTestSupport.h"

#include "editor/interfaceclass.h"
#include "platform/Exception.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QLabel>
#include <QStatusTipEvent>
#include <QStatusBar>

namespace {

// Shows messages, boxes and document states on the main window and reads the result back from the
// labels of its status bar. Time comes from a counter that the tests move by hand, so whether a
// coloured message is still held depends on the milliseconds a test adds and not on how fast it
// runs. Tests that show one message after a coloured one therefore step the counter past the hold
// first, unless the hold itself is what they check.
constexpr int kPlain = 0;
constexpr int kRed = TZOVQEForm::kStatusRed;
constexpr int kGreen = TZOVQEForm::kStatusGreen;
constexpr int kNavy = TZOVQEForm::kStatusNavy;

class StatusBarTest : public MainWindowTest {
protected:
    TZOVQEForm& OpenWithClock()
    {
        TZOVQEForm& window = Open();
        // The window asks this function for the time and gets the current value of now_, so a test
        // that changes now_ moves the window's clock at once.
        window.SetTickSource([this] { return now_; });
        return window;
    }

    QString StatusText() const { return window_->StatusTextStatusBarLabel->text(); }
    QColor StatusColour() const
    {
        return window_->StatusTextStatusBarLabel->palette().color(QPalette::WindowText);
    }
    bool StatusBold() const { return window_->StatusTextStatusBarLabel->font().bold(); }

    uint32_t now_ = 100000;
};

} // namespace

TEST_F(StatusBarTest, ColouredMessagesAreHeldAgainstPlainTextForMoreThanTwoSeconds)
{
    // The result is 1 when the message is accepted and 2 when a held message refuses it. The last
    // field is the label's text after the step, which for a refused step is still the earlier
    // message.
    struct Step {
        uint32_t at;   // milliseconds after the first message
        const char16_t* text;
        int flags;
        int result;
        const char16_t* shown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The hold ends only after more than 2000 milliseconds: a plain text at 2000 gets 2 and leaves
    // "saved" standing, while at 2001 it gets 1 and shows.
    const Case cases[] = {
        {"plain text within a second of green is refused, 2.5 seconds later it shows",
         {{0, u"saved", kGreen, 1, u"saved"}, {900, u"hint", kPlain, 2, u"saved"}, {2500, u"hint", kPlain, 1, u"hint"}}},
        {"exactly two seconds still holds",
         {{0, u"saved", kGreen, 1, u"saved"}, {2000, u"hint", kPlain, 2, u"saved"}, {2001, u"hint", kPlain, 1, u"hint"}}},
        {"green does not replace a held red", {{0, u"failed", kRed, 1, u"failed"}, {10, u"ok", kGreen, 2, u"failed"}}},
        {"navy replaces a held green", {{0, u"ok", kGreen, 1, u"ok"}, {10, u"note", kNavy, 1, u"note"}}},
        {"red always shows", {{0, u"failed", kRed, 1, u"failed"}, {10, u"again", kRed, 1, u"again"}}},
        {"a clear within the hold is refused",
         {{0, u"ok", kGreen, 1, u"ok"}, {1000, nullptr, TZOVQEForm::kStatusClear, 2, u"ok"},
          {2100, nullptr, TZOVQEForm::kStatusClear, 1, u""}}},
        {"an empty text changes nothing", {{0, u"first", kPlain, 1, u"first"}, {10, u"", kPlain, 1, u"first"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZOVQEForm& window = OpenWithClock();
        // The clock is not set back between cases, so the steps count from where the last case
        // left it. The first case ends at 102500, which puts the second case's step at 2000 on
        // tick 104500.
        const uint32_t start = now_;
        for (const Step& step : c.steps) {
            now_ = start + step.at;
            EXPECT_EQ(window.ShowStatusMessage(step.text, step.flags), step.result);
            EXPECT_EQ(StatusText(), QString::fromUtf16(step.shown));
        }
    }
}

TEST_F(StatusBarTest, ColouredMessagesAreBoldAndPlainTextGoesBackToTheDefaultLook)
{
    TZOVQEForm& window = OpenWithClock();
    // Read before a message has been shown, so the later comparison holds whatever palette the
    // window runs with.
    const QColor standard = StatusColour();
    // The first entry sets red and green together and expects red, so red wins when both bits are
    // given.
    const struct {
        int flags;
        QColor colour;
    } colours[] = {{kRed | kGreen, QColor(0xFF, 0, 0)}, {kGreen, QColor(0, 0x80, 0)}, {kNavy, QColor(0, 0, 0x80)}};
    for (const auto& colour : colours) {
        // Moves past the two-second hold. Without it the green message would be refused while red
        // is held, and the label would still be red.
        now_ += 5000;
        window.ShowStatusMessage(u"coloured", colour.flags);
        EXPECT_EQ(StatusColour(), colour.colour);
        EXPECT_TRUE(StatusBold());
    }
    now_ += 5000;
    window.ShowStatusMessage(u"plain", kPlain);
    EXPECT_EQ(StatusColour(), standard);
    EXPECT_FALSE(StatusBold());
}

TEST_F(StatusBarTest, TextsShowAmpersandsAsThemselvesAndLineBreaksAsOneSpace)
{
    TZOVQEForm& window = OpenWithClock();
    // The clock stands still through this test, yet each text replaces the last, because a plain
    // message is not held.
    window.ShowStatusMessage(u"Tom & Jerry", kPlain);
    EXPECT_EQ(StatusText(), QStringLiteral("Tom & Jerry"));
    window.ShowStatusMessage(u"one\n\n\ntwo\nthree", kPlain);
    EXPECT_EQ(StatusText(), QStringLiteral("one two three"));
    // The tags are removed before the text goes to both places, so the window title gets the same
    // bare words as the label.
    window.ShowStatusMessage(u"<b>bold</b> text", TZOVQEForm::kStatusStripTags | TZOVQEForm::kStatusSetCaption);
    EXPECT_EQ(StatusText(), QStringLiteral("bold text"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("bold text"));
}

TEST_F(StatusBarTest, AnUpdateNotificationShowsItsDialogOnlyWhenItIsNew)
{
    TZOVQEForm& window = OpenWithClock();
    constexpr int kNotify = kNavy | TZOVQEForm::kStatusRememberNotification | TZOVQEForm::kStatusShowNotification;
    // The dialog shows the text without its tags, but what is remembered is the text as it was
    // passed in, tags included.
    window.ShowStatusMessage(u"Version 11.1 is <b>out</b>.", kNotify | TZOVQEForm::kStatusStripTags);
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: New Update Notification"));
    EXPECT_EQ(dialogs_.dialogs()[0].content, QStringLiteral("Version 11.1 is out."));
    EXPECT_EQ(prg->Interface->QuickUpdateCheckLastMessage_liteV110.toQString(),
              QStringLiteral("Version 11.1 is <b>out</b>."));
    // The same text again matches the remembered one, so the count of dialogs stays at 1. The
    // changed version number below makes it 2.
    window.ShowStatusMessage(u"Version 11.1 is <b>out</b>.", kNotify | TZOVQEForm::kStatusStripTags);
    EXPECT_EQ(dialogs_.dialogs().size(), 1u);
    window.ShowStatusMessage(u"Version 11.2 is out.", kNotify);
    EXPECT_EQ(dialogs_.dialogs().size(), 2u);
}

TEST_F(StatusBarTest, TheMessageBoxEchoesOnTheStatusBarAndReturnsTheButtonOnlyWhenAsked)
{
    TZOVQEForm& window = OpenWithClock();
    // Answers Yes to the boxes below, so a result of 0 means that ShowMessageBox kept the button
    // to itself.
    DialogRecorder yes(platform::IDYES);
    // With an empty instruction the status bar takes the content instead, and the stop icon makes
    // the echo red.
    EXPECT_EQ(window.ShowMessageBox(u"", u"Markvane: Error", nullptr, u"Can't save document.",
                                    MainFormServices::kStopIcon),
              0);
    EXPECT_EQ(StatusText(), QStringLiteral("Can't save document."));
    EXPECT_EQ(StatusColour(), QColor(0xFF, 0, 0));
    ASSERT_EQ(yes.dialogs().size(), 1u);
    EXPECT_EQ(yes.dialogs()[0].icon, uint32_t(platform::MB_ICONERROR));

    // The red echo above would still be held and refuse this plain one, so the clock has to pass
    // the hold first.
    now_ += 5000;
    EXPECT_EQ(window.ShowMessageBox(u"Only the status bar.", nullptr, nullptr, u"x", MainFormServices::kStatusEchoOnly),
              0);
    EXPECT_EQ(yes.dialogs().size(), 1u);
    EXPECT_EQ(StatusText(), QStringLiteral("Only the status bar."));

    // An empty caption is replaced by a default one.
    EXPECT_EQ(window.ShowMessageBox(u"Note.", u"", nullptr, u"x", MainFormServices::kInformationIcon), 0);
    ASSERT_EQ(yes.dialogs().size(), 2u);
    EXPECT_EQ(yes.dialogs()[1].caption, QStringLiteral("Markvane Zaru"));
    // A yes-no question hands back the button by itself. The information box below does so only
    // because kReturnButton is added.
    EXPECT_EQ(window.ShowMessageBox(u"Open?", u"Q", nullptr, u"x", MainFormServices::kYesNoQuestion),
              platform::IDYES);
    EXPECT_EQ(window.ShowMessageBox(u"Note.", u"Q", nullptr, u"x",
                                    MainFormServices::kInformationIcon | MainFormServices::kReturnButton),
              platform::IDYES);
}

TEST_F(StatusBarTest, TheDocumentPartFollowsTheCurrentViewOnceStartUpHasFinished)
{
    TZOVQEForm& window = OpenWithClock();
    // Unchanged and read-only are both passed as 1, but the call returns 1 and the label keeps
    // CHANGED. After the idle call below the same method returns 0 and does update it.
    EXPECT_EQ(window.UpdateStatusBar(TZOVQEForm::kBarFromState, 1, 1), 1);   // before start-up has finished
    EXPECT_EQ(window.DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
    RunIdleCalls(1);

    struct Case {
        uint8_t flags;
        int unchanged;
        int readOnly;
        const char* shown;
    };
    // Read-only outranks the modified state. With the same two zeros, kBarFromState gives CHANGED
    // but kBarNoDocument empties the label.
    const Case cases[] = {
        {TZOVQEForm::kBarFromState, 0, 1, "READ ONLY"},   // modified and read-only
        {TZOVQEForm::kBarFromState, 1, 0, "UNCHANGED"},
        {TZOVQEForm::kBarFromState, 0, 0, "CHANGED"},
        {TZOVQEForm::kBarNoDocument, 0, 0, ""},
        {TZOVQEForm::kBarChanged, 0, 0, "CHANGED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window.UpdateStatusBar(c.flags, c.unchanged, c.readOnly), 0);
        EXPECT_EQ(window.DocModifiedStatusBarLabel->text(), QString::fromLatin1(c.shown)) << c.shown;
    }

    EditDocument document;
    document.loadText(u"<p>\r\nab");
    window.LMDEdit1->setEditDocument(&document);
    window.LMDEdit1->setCaretOffset(7);
    window.UpdateStatusBar(TZOVQEForm::kBarPosition | TZOVQEForm::kBarInsertMode, 0, 0);
    EXPECT_EQ(window.DocLocationStatusBarLabel->text(), QStringLiteral("2: 3"));
    EXPECT_EQ(window.EditorStatusBarInsOvrLabel->text(), QStringLiteral("INS"));
    window.LMDEdit1->setOverwriteMode(true);
    window.UpdateStatusBar(TZOVQEForm::kBarInsertMode, 0, 0);
    EXPECT_EQ(window.EditorStatusBarInsOvrLabel->text(), QStringLiteral("OVR"));
    // Takes the local document out of the view before it goes out of scope, and also checks that
    // the position is emptied when the view has no document.
    window.LMDEdit1->setEditDocument(nullptr);
    window.UpdateStatusBar(TZOVQEForm::kBarPosition, 0, 0);
    EXPECT_EQ(window.DocLocationStatusBarLabel->text(), QString());
}

TEST_F(StatusBarTest, WhileShuttingDownTheCaptionSaysSoAndSavingWithoutADocumentThrows)
{
    TZOVQEForm& window = OpenWithClock();
    EXPECT_THROW(window.SetFileSaved(nullptr), Exception);
    State().Closing = 1;
    EXPECT_EQ(QString::fromUtf16(window.BuildCaption(nullptr, nullptr)), QStringLiteral("[shutting down]"));
    // Put back so that the rest of the test's life does not run with the program marked as
    // closing.
    State().Closing = 0;
}

TEST_F(StatusBarTest, AHintShowsAsPlainTextAndLeavesAHeldMessageAlone)
{
    TZOVQEForm& window = OpenWithClock();
    QStatusTipEvent hint(QStringLiteral("Save the current document."));
    QApplication::sendEvent(&window, &hint);
    EXPECT_EQ(StatusText(), QStringLiteral("Save the current document."));
    // The hint before it was plain and not held, so this shows at once. The next hint arrives on
    // the same tick and is refused.
    window.ShowStatusMessage(u"Saved.", kGreen);
    QStatusTipEvent next(QStringLiteral("Print the current document."));
    QApplication::sendEvent(&window, &next);
    EXPECT_EQ(StatusText(), QStringLiteral("Saved."));
    // The braces matter: with round brackets this line would declare a function instead of an
    // event.
    QStatusTipEvent empty{QString()};
    // The hold is over by now, so it is the empty text, not the hold, that leaves "Saved."
    // standing.
    now_ += 3000;
    QApplication::sendEvent(&window, &empty);
    EXPECT_EQ(StatusText(), QStringLiteral("Saved."));
}
