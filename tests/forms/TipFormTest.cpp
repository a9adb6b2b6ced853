// The tip window: the tips of the day and the show-once notices, as the
// editor core asks for them.

#include "editor/SettingsRegistry.h"
#include "forms/TOlmTipForm.h"
#include "forms/TipTable.h"
#include "foundation/IntStoreW.h"
#include "gui/KeyboardQuiet.h"

#include "StartupWindowsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr uint32_t kNoticeBit = interfaceclass::kTipFlagsLoggingNotice;
constexpr uint32_t kOtherNoticeBit = interfaceclass::kTipFlagsPhpSyntaxNotice;

QString ShownText(const TOlmTipForm& window) { return window.TipTextBox->toPlainText(); }

QString TipText(int index) { return QLatin1Char('\n') + QString::fromUtf16(TipsOfTheDay[index]); }

class TipWindowTest : public StartupWindowsTest {
protected:
    void SetUp() override
    {
        StartupWindowsTest::SetUp();
        State().StartupFinished = 1;
    }

    TOlmTipForm& OpenTips(int32_t storedIndex)
    {
        Settings().TipCurrentIndex = storedIndex;
        ShowStartupTips(kTipsOnRequest);
        EXPECT_TRUE(OlmTipForm);
        return *OlmTipForm;
    }
};

} // namespace

TEST_F(TipWindowTest, TheNextTipAfterTheStoredOneIsShownAndAnIndexOutsideTheTableStartsOver)
{
    const struct {
        int32_t stored;
        int shown;
    } cases[] = {{-1, 0}, {4, 5}, {29, 0}, {40, 0}, {-7, 0}};
    for (const auto& test : cases) {
        TOlmTipForm& window = OpenTips(test.stored);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tip #%1 of 30").arg(test.shown + 1)) << test.stored;
        EXPECT_EQ(ShownText(window), TipText(test.shown)) << test.stored;
        DestroyTipWindow();
        // The tip last shown is kept, so the next opening goes on from there.
        EXPECT_EQ(Settings().TipCurrentIndex, test.shown) << test.stored;
    }
}

TEST_F(TipWindowTest, PreviousAndNextWrapAroundTheTable)
{
    Settings().TipFlags |= interfaceclass::kTipFlagsStartupTips;
    TOlmTipForm& window = OpenTips(-1);
    EXPECT_TRUE(window.NotAgainCheckBox->isChecked());
    EXPECT_EQ(window.NotAgainCheckBox->text(), QStringLiteral("&Show tips at startup"));
    window.show();
    EXPECT_TRUE(window.PreviousTipButton->isVisible());
    window.PreviousTipButton->click();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tip #30 of 30"));
    EXPECT_EQ(ShownText(window), TipText(29));
    window.NextTipButton->click();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tip #1 of 30"));
    window.NextTipButton->click();
    EXPECT_EQ(ShownText(window), TipText(1));
    // A second request only brings the open window forward.
    ShowStartupTips(kTipsOnRequest);
    EXPECT_EQ(OlmTipForm.data(), &window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tip #2 of 30"));
}

TEST_F(TipWindowTest, TheTipsComeAtStartOnlyWhileTheirBoxIsTicked)
{
    Settings().TipFlags |= interfaceclass::kTipFlagsStartupTips;
    ShowStartupTips(0);
    ASSERT_TRUE(OlmTipForm);
    OlmTipForm->show();
    OlmTipForm->NotAgainCheckBox->click();
    OlmTipForm->OKBtn->click();
    EXPECT_FALSE(Settings().TipFlags & interfaceclass::kTipFlagsStartupTips);
    DestroyTipWindow();
    ShowStartupTips(0);
    EXPECT_FALSE(OlmTipForm);
    // The Help menu's request shows them all the same.
    ShowStartupTips(kTipsOnRequest);
    EXPECT_TRUE(OlmTipForm);
}

// The tips of the start-up come a moment after the window; keys the user is
// already typing into the text must not end up in them. Asked for, they take
// the keys all the same.
TEST_F(TipWindowTest, TheStartUpTipsLeaveTheKeysToTextTheUserIsTyping)
{
    KeyboardQuiet::Watch();
    Settings().TipFlags |= interfaceclass::kTipFlagsStartupTips;
    QPlainTextEdit text;
    text.show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&text, &key);
    const struct {
        uint32_t flags;
        bool takesKeys;
    } cases[] = {{0, false}, {kTipsOnRequest, true}};
    for (const auto& test : cases) {
        ShowStartupTips(test.flags);
        ASSERT_TRUE(OlmTipForm);
        // Long enough for the tips to take the keys if they were going to.
        QTest::qWait(500);
        EXPECT_TRUE(OlmTipForm->isVisible()) << test.flags;
        EXPECT_EQ(!OlmTipForm->testAttribute(Qt::WA_ShowWithoutActivating), test.takesKeys) << test.flags;
        DestroyTipWindow();
    }
}

TEST_F(TipWindowTest, TheNoticeBoxDecidesTheBitOnClose)
{
    const struct {
        uint32_t word;
        uint32_t flags;
        bool ticked;
        uint32_t after;
    } cases[] = {
        {kNoticeBit | kOtherNoticeBit, 0, true, kOtherNoticeBit},
        {kNoticeBit, 0, false, kNoticeBit},
        // Shown although its bit is clear: an unticked box turns the notice on again.
        {0, kTipShowAlways, false, kNoticeBit},
    };
    for (const auto& test : cases) {
        // Each case a run of its own: a notice closed by the user stays away for the rest of its run.
        State().NoticesClosed.clear();
        uint32_t word = test.word;
        ShowTipOnce(nullptr, u"Logging notice", &word, test.flags, kNoticeBit);
        ASSERT_TRUE(OlmTipForm);
        TOlmTipForm& window = *OlmTipForm;
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tip"));
        EXPECT_EQ(window.NotAgainCheckBox->text(), QStringLiteral("&Do not show this again"));
        EXPECT_FALSE(window.NotAgainCheckBox->isChecked());
        EXPECT_FALSE(window.NextTipButton->isVisible());
        EXPECT_FALSE(window.PreviousTipButton->isVisible());
        window.NotAgainCheckBox->setChecked(test.ticked);
        window.close();
        EXPECT_EQ(word, test.after) << test.word;
        // Closed, the window stays until it is replaced or the program ends.
        EXPECT_EQ(OlmTipForm.data(), &window);
        DestroyTipWindow();
        EXPECT_EQ(word, test.after) << test.word;
    }
}

TEST_F(TipWindowTest, ANoticeIsDueOnlyWithItsBitAndAfterTheStartUp)
{
    const struct {
        uint8_t startupFinished;
        uint32_t word;
        uint32_t flags;
        bool shown;
    } cases[] = {
        {1, kNoticeBit, 0, true},
        {1, kOtherNoticeBit, 0, false},
        {0, kNoticeBit, 0, false},
        {0, 0, kTipShowAlways, true},
    };
    for (const auto& test : cases) {
        State().StartupFinished = test.startupFinished;
        uint32_t word = test.word;
        ShowTipOnce(nullptr, u"Logging notice", &word, test.flags, kNoticeBit);
        EXPECT_EQ(bool(OlmTipForm), test.shown) << int(test.startupFinished) << " " << test.word;
        // A notice that was not due keeps its bit and comes another time.
        EXPECT_EQ(word, test.word);
        DestroyTipWindow();
    }
    ShowTipOnce(nullptr, u"No word", nullptr, kTipShowAlways, kNoticeBit);
    EXPECT_FALSE(OlmTipForm);
}

TEST_F(TipWindowTest, ANoticeTextGetsOneEmptyFirstLine)
{
    const struct {
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {u"One\nTwo", "\nOne\nTwo"},
        {u"\nStarts with a line feed", "\nStarts with a line feed"},
        {u"Carriage\r\nreturn", "\nCarriage\nreturn"},
    };
    uint32_t word = kNoticeBit;
    for (const auto& test : cases) {
        ShowTipOnce(nullptr, test.text, &word, 0, kNoticeBit);
        ASSERT_TRUE(OlmTipForm);
        EXPECT_EQ(ShownText(*OlmTipForm), QString::fromLatin1(test.shown));
    }
    DestroyTipWindow();
}

TEST_F(TipWindowTest, ANoticeReplacesTheTipsWindowWhichSavesItsStateFirst)
{
    Settings().TipFlags |= interfaceclass::kTipFlagsStartupTips;
    const QPointer<TOlmTipForm> tips = &OpenTips(4);
    tips->NotAgainCheckBox->setChecked(false);
    uint32_t word = kNoticeBit;
    ShowTipOnce(nullptr, u"Logging notice", &word, 0, kNoticeBit);
    EXPECT_FALSE(tips);
    ASSERT_TRUE(OlmTipForm);
    EXPECT_EQ(OlmTipForm->Tips, nullptr);
    EXPECT_EQ(Settings().TipCurrentIndex, 5);
    EXPECT_FALSE(Settings().TipFlags & interfaceclass::kTipFlagsStartupTips);
    // The notice saves its bit into the word when it goes: while the word lives.
    DestroyTipWindow();
}

TEST_F(TipWindowTest, ANoticeOverItsOwnerIsModalCentredAndKeepsTheStoredPlace)
{
    TipFormPosition.setString(u"1,5,10,20,600,300,0,");
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    uint32_t word = kNoticeBit;
    QPoint centred;
    WhileModal([&] { ShowTipOnce(&owner, u"Password notice", &word, 0, kNoticeBit); },
               [&](QDialog& dialog) {
                   EXPECT_EQ(&dialog, OlmTipForm.data());
                   EXPECT_EQ(dialog.size(), QSize(600, 300));
                   centred = dialog.frameGeometry().topLeft();
                   dialog.resize(640, 320);
                   static_cast<TOlmTipForm&>(dialog).OKBtn->click();
               });
    const QRect ownerFrame = owner.frameGeometry();
    EXPECT_EQ(centred, QPoint(ownerFrame.left() + (ownerFrame.width() - 600) / 2,
                              ownerFrame.top() + (ownerFrame.height() - 300) / 2));
    // Closed, a notice over an owner is gone.
    EXPECT_FALSE(OlmTipForm);
    IntStoreW values;
    ASSERT_EQ(TipFormPosition.parseIntList(values), 5);
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(values[2], 640);
    EXPECT_EQ(values[3], 320);
}

// A modal notice runs its own event loop, in which idle work and the quit
// timer go on: neither a new notice nor the shutdown may pull the window from
// under that loop.
TEST_F(TipWindowTest, AModalNoticeIsNeverDestroyedInsideItsLoop)
{
    QWidget form;
    form.show();
    for (QWidget* owner : {static_cast<QWidget*>(nullptr), &form}) {
        uint32_t word = kNoticeBit | kOtherNoticeBit;
        QPointer<QDialog> running;
        WhileModal([&] { ShowTipOnce(owner, u"First notice", &word, kTipModal, kNoticeBit); },
                   [&](QDialog& dialog) {
                       running = &dialog;
                       ShowTipOnce(nullptr, u"Second notice", &word, 0, kOtherNoticeBit);
                       ShowStartupTips(kTipsOnRequest);
                       EXPECT_EQ(OlmTipForm.data(), &dialog);
                       EXPECT_EQ(ShownText(*OlmTipForm), QStringLiteral("\nFirst notice"));
                       // The shutdown ends the loop instead.
                       DestroyTipWindow();
                       EXPECT_FALSE(OlmTipForm);
                       EXPECT_FALSE(dialog.isVisible());
                       // The loop may deliver the deletion before it returns.
                       QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                   });
        EXPECT_EQ(word, kNoticeBit | kOtherNoticeBit);
        EXPECT_FALSE(running);
        // The next notice is shown again.
        ShowTipOnce(nullptr, u"Second notice", &word, 0, kOtherNoticeBit);
        EXPECT_TRUE(OlmTipForm);
        DestroyTipWindow();
    }
}
