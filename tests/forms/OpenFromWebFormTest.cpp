// The open-from-the-web dialog: its lists on a first start and after an
// upgrade, the checks and storage of OK, the request it hands over, password
// security, the deletion of credentials and the options menu, driven through
// the dialog's own widgets with every message box answered by a recorder.

#include "editor/EngineBinding.h"
#include "forms/OpenFromWebLists.h"
#include "forms/TOpenFromWebForm.h"
#include "editor/fileinfoextraclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringArrayStoreW.h"
#include "mainform/SecondaryWindows.h"

#include "StartupWindowsFixture.h"
#include "support/DialogRecorder.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString kNotSpecifiedText = QString::fromUtf16(kNotSpecified);
// This agent marks where the upgrade stops on a full list: it stands at index 23 of the fresh list
// and comes last wherever later additions no longer fit.
const QString kLongMsie8 = QStringLiteral(
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; WOW64; Trident/4.0; SLCC1; .NET CLR 2.0.50727; Media Center "
    "PC 5.0; .NET CLR 3.5.30729; .NET CLR 3.0.30729)");
const QString kMsie10 = QStringLiteral("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)");

// What one call for a notice passed on, without its text. The two pointers are borrowed and are
// just compared with the addresses a test expects.
struct NoticeCall {
    QWidget* owner;
    uint32_t* word;
    uint32_t flags;
    uint32_t bit;
};

// The two recording functions below are plain functions that cannot capture anything, so what they
// see is kept in globals. SetUp clears the notices; the options menu test clears the other two
// lists before it uses them.
std::vector<NoticeCall> g_notices;
std::vector<std::pair<int, QString>> g_helpShown;
std::vector<int> g_optionPages;

// Takes the place of the engine's help call during the options menu test. The text is copied into
// a QString, so the record does not depend on how long the caller keeps its buffer.
int RecordHelp(ZOVWND, int command, const char16_t* text, int)
{
    g_helpShown.emplace_back(command, QString::fromUtf16(text));
    return 1;
}

// Keeps just the page number, the one argument the options menu test checks.
int RecordOptionsPage(ZOVWND, int, int page)
{
    g_optionPages.push_back(page);
    return 1;
}

// Each test works on the settings and registry of the startup fixture. Opening a form reads the
// lists and OK writes them back, so a test can look at three places: the widgets, Settings() in
// memory, and the stored list read anew.
class OpenFromWebTest : public StartupWindowsTest {
protected:
    void SetUp() override
    {
        StartupWindowsTest::SetUp();
        // A value from the surrounding environment must not change what the tests see.
        unsetenv("ZOV_HELP_HOST");
        State().StartupFinished = 1;
        // Password security is on by default; the tests that want it say so.
        Settings().Flags3 &= ~interfaceclass::kFlags3PasswordSecurity;
        g_notices.clear();
        StartupWindowTable notices;
        // Records the notice instead of showing it. The bit in the caller's word is not set here,
        // so a test that opens several dialogs can expect a notice from each of them.
        notices.showTipOnce = [](QWidget* owner, const char16_t*, uint32_t* word, uint32_t flags, uint32_t bit) {
            g_notices.push_back({owner, word, flags, bit});
        };
        InstallStartupWindows(std::move(notices));
    }

    void TearDown() override
    {
        // A test may have installed the forms, so the table is emptied before the base class takes
        // its own state down.
        InstallSecondaryWindows({});
        StartupWindowsTest::TearDown();
    }

    // The dialog as the main window opens it, its fields filled.
    std::unique_ptr<TOpenFromWebForm> Open()
    {
        auto form = std::make_unique<TOpenFromWebForm>(nullptr);
        // The mode has to be set before FormShow, which fills and arranges the dialog by it.
        // Without it the progress options stay hidden, as the options menu test shows.
        form->Mode = TOpenFromWebForm::kModeOpenFromWeb;
        form->FormShow();
        return form;
    }

    // Changes the edit field and leaves the list of entries alone, as typing does.
    static void Type(QComboBox* combo, const QString& text) { combo->setEditText(text); }

    static QStringList Entries(const StringArrayStoreW& list)
    {
        QStringList entries;
        list.toStrings(entries, 0);
        return entries;
    }

    // Reads the list from the registry into a new object, so a test can tell what was really
    // stored from what is just held in memory. A key that was not written gives an empty list.
    static StringArrayStoreW StoredList(const char16_t* key)
    {
        StringArrayStoreW list(30);
        list.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(key),
                              StringArrayStoreW::CountMaximum, 0);
        return list;
    }

    static void Store(const char16_t* key, const QStringList& entries, int32_t version = 0)
    {
        StringArrayStoreW list(30);
        // A new entry goes to the top, so the entries are added from last to first. With {"a",
        // "b"}, b is added first and a then lands above it, which gives the order the caller
        // wrote.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const StrStoreW entry(*it);
            list.addStringEx2(&entry, StringArrayStoreW::PtrStrStore, nullptr, 0);
        }
        // The number is saved along with the entries. For the agent list it decides which
        // additions the next dialog makes.
        list.setVersion(version);
        // A failed assertion in this helper ends the helper and marks the test as failed, but the
        // calling test runs on.
        ASSERT_TRUE(list.saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(key),
                                        StringArrayStoreW::CountMaximum, 0));
    }
};

} // namespace

TEST_F(OpenFromWebTest, AFirstStartOffersTheOwnAgentNoLanguageAndTheHomePage)
{
    const auto form = Open();
    StrStoreW own;
    // The expected text comes from the same function and flags that describe the product's own
    // agent, so it is not spelled out here.
    GetDefaultUserAgent(own, kProductAgent | kAgentWithoutVersion);
    EXPECT_EQ(form->AgentCombo->currentText(), own.toQString());
    EXPECT_EQ(form->LangCombo->currentText(), kNotSpecifiedText);
    EXPECT_EQ(form->URLCombo->currentText(), QStringLiteral("http://www.nortavel.example/"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Open From the Web"));
    EXPECT_EQ(form->AgentCombo->maxVisibleItems(), 20);

    const QStringList languages = Entries(Settings().OpenFromWebAcceptLanguages);
    EXPECT_EQ(languages, (QStringList{kNotSpecifiedText, "pt", "fr", "ja", "it", "es", "en-us", "en-gb", "en-ca", "en",
                                      "de"}));
    // The fresh agent list: the first-start choices, then what every upgrade adds.
    const QStringList agents = Entries(Settings().OpenFromWebAgents);
    // The list is exactly full at its maximum of 30. The assertion also protects the fixed indexes
    // up to 29 used below.
    ASSERT_EQ(agents.size(), 30);
    EXPECT_EQ(agents[1], QStringLiteral("Mozilla/2.0 (compatible; MSIE 3.02; Windows CE; 240x320)"));
    EXPECT_EQ(agents[13], QStringLiteral("Mozilla/2.0 (compatible)"));
    // Index 14 begins what the upgrade adds. The address check further down uses mid(14, 8), which
    // is 14 to 21, so a change in the number of entries before or inside that block has to be
    // carried over there.
    EXPECT_EQ(agents[14], QStringLiteral("Mozilla/5.0 (Windows; U; Win98; en-US; rv:1.1) Gecko/20020826"));
    EXPECT_EQ(agents[21], QStringLiteral("WebFetch"));
    EXPECT_EQ(agents[22], kNotSpecifiedText);
    EXPECT_EQ(agents[23], kLongMsie8);
    EXPECT_EQ(agents[24],
              QStringLiteral("Mozilla/5.0 (Windows NT 6.2; WOW64; rv:10.0.2) Gecko/20100101 Firefox/10.0.2"));
    EXPECT_EQ(agents[29], kMsie10);
    // The added agents of outside parties carry no web or e-mail address.
    for (const QString& agent : agents.mid(14, 8))
        EXPECT_FALSE(agent.contains(u'@') || agent.contains(QStringLiteral("http")) || agent.contains(u'+')) << agent.toStdString();

    // Only the upgraded agent list is stored at once; the others wait for OK.
    const StringArrayStoreW storedAgents = StoredList(kOpenFromWebAgentsKey);
    EXPECT_EQ(Entries(storedAgents), agents);
    EXPECT_EQ(storedAgents.getVersion(), kAgentsVersionCurrent);
    // The languages offered above exist in memory alone at this point; opening and then cancelling
    // the dialog would store none of them.
    EXPECT_EQ(StoredList(kOpenFromWebAcceptLanguagesKey).getCount(), 0u);
    EXPECT_EQ(StoredList(kOpenFromWebKey).getCount(), 0u);
}

TEST_F(OpenFromWebTest, AnAgentListOfAnEarlierVersionGetsTheAgentsAddedSinceWithinItsMaximum)
{
    // The upgrade adds up to 16 agents, in groups by version. A list of 5 at version 59909 gets
    // all 16 and ends at 21; at 110109 it gets the last 6 and ends at 11. A full list gives up old
    // entries for the earlier groups: at version 0 it keeps 20 and takes 10, at the first
    // additions it keeps 28 and takes 2. The last group of 6 gets no room made for it.
    const struct {
        int32_t version;
        int stored;
        int length;
        QString last;
        int keptOld;   // how many stored entries survive, in their order
    } cases[] = {
        {0, 30, 30, kLongMsie8, 20},
        {59909, 5, 21, kMsie10, 5},
        {kAgentsVersionFirstAdditions, 30, 30, kLongMsie8, 28},
        {kAgentsVersionSecondAdditions, 30, 30, QStringLiteral("old 29"), 30},   // the additions fall off the end
        {110109, 5, 11, kMsie10, 5},
        {kAgentsVersionCurrent, 5, 5, QStringLiteral("old 4"), 5},
    };
    for (const auto& test : cases) {
        QStringList old;
        for (int i = 0; i < test.stored; ++i)
            old << QStringLiteral("old %1").arg(i);
        // Store replaces the list and version left by the round before. It has to come before
        // Open, which reads the version and upgrades the list.
        Store(kOpenFromWebAgentsKey, old, test.version);
        const auto form = Open();
        const QStringList agents = Entries(Settings().OpenFromWebAgents);
        EXPECT_EQ(agents.size(), test.length) << test.version;
        // QStringList::value returns an empty string for an index outside the list, so an empty
        // result fails the check instead of stopping the program.
        EXPECT_EQ(agents.value(agents.size() - 1), test.last) << test.version;
        EXPECT_EQ(agents.mid(0, test.keptOld), old.mid(0, test.keptOld)) << test.version;
        // Additions go to the end, so the agent used last stays on top and remains the one
        // offered.
        EXPECT_EQ(form->AgentCombo->currentText(), QStringLiteral("old 0")) << test.version;
        const StringArrayStoreW stored = StoredList(kOpenFromWebAgentsKey);
        // The new version is stored without OK being pressed. At the current version a list gets
        // no additions, as the last case shows, so the next dialog leaves it as it is.
        EXPECT_EQ(stored.getVersion(), kAgentsVersionCurrent) << test.version;
        EXPECT_EQ(Entries(stored), agents) << test.version;
    }

    // An agent already in the list moves to the end instead of coming twice.
    const QString firefox10 = QStringLiteral("Mozilla/5.0 (Windows NT 6.2; WOW64; rv:10.0.2) Gecko/20100101 Firefox/10.0.2");
    // Six agents are due for this version and one of them is already stored. It leaves index 0 and
    // comes back behind "old 1", so the result is 1 + 6 = 7 entries, not 8.
    Store(kOpenFromWebAgentsKey, {firefox10, "old 1"}, kAgentsVersionSecondAdditions);
    Open();
    const QStringList agents = Entries(Settings().OpenFromWebAgents);
    EXPECT_EQ(agents.size(), 7);
    EXPECT_EQ(agents.count(firefox10), 1);
    EXPECT_EQ(agents[1], firefox10);
}

TEST_F(OpenFromWebTest, TheAddressIsTrimmedAndGetsHttpInFrontUnlessItBeginsWithHttp)
{
    const struct {
        QString typed;
        QString address;
    } cases[] = {
        {"  www.example.org/page.html  ", "http://www.example.org/page.html"},
        {"ftp://x", "http://ftp://x"},
        {"HTTPS://X", "HTTPS://X"},
        {"\thttp://127.0.0.1:8080/a b ", "http://127.0.0.1:8080/a b"},
    };
    // Answers any message box in place of a user, so none can hold up the test. The check after
    // the loop then proves that no box came up.
    DialogRecorder boxes;
    for (const auto& test : cases) {
        // Each round opens a new form, but the stored list carries over. That is how the four
        // addresses add up to the order checked at the end.
        const auto form = Open();
        Type(form->URLCombo, test.typed);
        // The click sets the dialog's result even though no exec is running, so OK can be tested
        // without a modal loop.
        form->OKBtn->click();
        EXPECT_EQ(form->result(), QDialog::Accepted) << test.typed.toStdString();
        EXPECT_EQ(form->URLCombo->currentText(), test.address);
        EXPECT_EQ(Entries(Settings().OpenFromWeb).value(0), test.address);
        EXPECT_EQ(Entries(StoredList(kOpenFromWebKey)).value(0), test.address);
        EXPECT_EQ(form->GetFileInfoExtraClass()->URL.toQString(), test.address);
    }
    EXPECT_TRUE(boxes.dialogs().empty());
    // Newest first; the home page that the first start offered goes along with the first address.
    EXPECT_EQ(Entries(StoredList(kOpenFromWebKey)),
              (QStringList{"http://127.0.0.1:8080/a b", "HTTPS://X", "http://ftp://x", "http://www.example.org/page.html",
                           "http://www.nortavel.example/"}));
}

TEST_F(OpenFromWebTest, ABlankAddressIsRefusedWithAMessageAndTheDialogStaysOpen)
{
    DialogRecorder boxes;
    const auto form = Open();
    // Here the dialog does run modally, because the point is whether it is still open after a
    // refused OK. WhileModal does the typing from inside the loop.
    WhileModal([&] { return form->exec(); },
               [&](QDialog& dialog) {
                   for (const QString& blank : {QString(), QStringLiteral("   ")}) {
                       Type(form->URLCombo, blank);
                       form->OKBtn->click();
                       EXPECT_TRUE(dialog.isVisible()) << blank.size();
                       // Without any active window in the application no widget can have the
                       // focus, so the check is passed over in that case.
                       EXPECT_TRUE(form->URLCombo->hasFocus() || !QApplication::focusWindow());
                   }
                   Type(form->URLCombo, QStringLiteral("example.org"));
                   form->OKBtn->click();
                   EXPECT_FALSE(dialog.isVisible());
               });
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // One message for each of the two blank texts, and none for the address that was accepted at
    // last.
    ASSERT_EQ(boxes.dialogs().size(), 2u);
    for (const platform::DialogDescription& box : boxes.dialogs()) {
        EXPECT_EQ(box.content, QStringLiteral("Please enter a URL."));
        EXPECT_EQ(box.caption, QStringLiteral("Markvane: Enter URL"));
        EXPECT_EQ(box.instruction, QStringLiteral("URL needed."));
        EXPECT_EQ(box.icon, uint32_t(platform::MB_ICONERROR));
        EXPECT_TRUE(box.foreground);
    }
    // Neither blank became an address.
    EXPECT_EQ(Entries(StoredList(kOpenFromWebKey)),
              (QStringList{QStringLiteral("http://example.org"), QStringLiteral("http://www.nortavel.example/")}));
}

TEST_F(OpenFromWebTest, NotSpecifiedSendsNoHeaderAndAnEmptyFieldIsStoredAsNotSpecified)
{
    // The stored and the sent text are separate on purpose. "(NOT Specified)" is stored as it was
    // typed and still sends nothing, so the comparison ignores case. An empty field is stored as
    // the standard text and also sends nothing.
    const struct {
        QString agent;
        QString language;
        QString storedAgent;
        QString storedLanguage;
        QString sentAgent;
        QString sentLanguage;
    } cases[] = {
        {"(not specified)", "(NOT Specified)", "(not specified)", "(NOT Specified)", "", ""},
        {"", "", "(not specified)", "(not specified)", "", ""},
        {"Probe/1.0", "en-us, en", "Probe/1.0", "en-us, en", "Probe/1.0", "en-us, en"},
    };
    for (const auto& test : cases) {
        const auto form = Open();
        Type(form->URLCombo, QStringLiteral("example.org"));
        Type(form->AgentCombo, test.agent);
        Type(form->LangCombo, test.language);
        form->OKBtn->click();
        EXPECT_EQ(Entries(StoredList(kOpenFromWebAgentsKey)).value(0), test.storedAgent);
        EXPECT_EQ(Entries(StoredList(kOpenFromWebAcceptLanguagesKey)).value(0), test.storedLanguage);
        // An empty string in the request stands for a header that is not sent; the placeholder
        // text itself must not reach the server.
        const std::unique_ptr<fileinfoextraclass> request = form->GetFileInfoExtraClass();
        EXPECT_EQ(request->Agent.toQString(), test.sentAgent) << test.agent.toStdString();
        EXPECT_EQ(request->Language.toQString(), test.sentLanguage) << test.language.toStdString();
    }
    // Stored once, however it was spelled.
    EXPECT_EQ(Entries(StoredList(kOpenFromWebAgentsKey)).count(kNotSpecifiedText), 1);
}

TEST_F(OpenFromWebTest, CredentialsAreSentAndKeptOnlyWithTheirBoxTicked)
{
    DialogRecorder boxes;
    // The rounds build on each other, since the stored lists carry over. Passwords are told apart
    // by case, so "secret" is added above "Secret" instead of replacing it, and the newest entry
    // comes first in both lists.
    const struct {
        bool ticked;
        QString user;
        QString password;
        uint32_t requestFlags;
        QStringList storedUsers;
        QStringList storedPasswords;
    } cases[] = {
        {false, "ann", "Secret", 0, {}, {}},
        {true, "ann", "Secret", fileinfoextraclass::kSendCredentials, {"ann"}, {"Secret"}},
        // An empty field is nothing to keep, and no error.
        {true, "", "", fileinfoextraclass::kSendCredentials, {"ann"}, {"Secret"}},
        {true, "bob", "secret", fileinfoextraclass::kSendCredentials, {"bob", "ann"}, {"secret", "Secret"}},
    };
    for (const auto& test : cases) {
        const auto form = Open();
        form->UseUPCheckBox->setChecked(test.ticked);
        // Name, password and label all follow the box at once. The texts can still be set while
        // the fields are disabled, and the unticked round relies on that.
        EXPECT_EQ(form->UsernameCombo->isEnabled(), test.ticked);
        EXPECT_EQ(form->PasswordCombo->isEnabled(), test.ticked);
        EXPECT_EQ(form->PasswordLabel->isEnabled(), test.ticked);
        Type(form->URLCombo, QStringLiteral("example.org"));
        Type(form->UsernameCombo, test.user);
        Type(form->PasswordCombo, test.password);
        form->OKBtn->click();
        const std::unique_ptr<fileinfoextraclass> request = form->GetFileInfoExtraClass();
        // The request carries the typed name and password even with the box unticked. It is this
        // flag that tells whether they are to be sent, so code that uses the request has to look
        // at it first.
        EXPECT_EQ(request->RequestFlags, test.requestFlags) << test.user.toStdString();
        EXPECT_EQ(request->Username.toQString(), test.user);
        EXPECT_EQ(request->Password.toQString(), test.password);
        EXPECT_EQ(Entries(StoredList(kOpenFromWebUsernamesKey)), test.storedUsers) << test.user.toStdString();
        EXPECT_EQ(Entries(StoredList(kOpenFromWebPasswordsKey)), test.storedPasswords);
    }
    EXPECT_TRUE(boxes.dialogs().empty());
    // The fixture switched password security off, and the notice belongs to that mode.
    EXPECT_TRUE(g_notices.empty());

    // The next dialog offers the last ones used; the box starts as the interface option says.
    Settings().InterfaceFlags40 |= interfaceclass::kInterfaceFlags40UseWebCredentials;
    const auto form = Open();
    EXPECT_TRUE(form->UseUPCheckBox->isChecked());
    EXPECT_TRUE(form->UsernameCombo->isEnabled());
    EXPECT_EQ(form->UsernameCombo->currentText(), QStringLiteral("bob"));
    EXPECT_EQ(form->PasswordCombo->currentText(), QStringLiteral("secret"));
    EXPECT_EQ(form->PasswordLabel->buddy(), form->PasswordCombo);
}

TEST_F(OpenFromWebTest, PasswordSecurityMasksThePasswordKeepsNoneAndGivesItsNotice)
{
    // A password stored earlier makes both rules testable: it must not be offered in the dialog,
    // and OK must leave it in the registry unchanged.
    Store(kOpenFromWebPasswordsKey, {"stored"});
    Settings().Flags3 |= interfaceclass::kFlags3PasswordSecurity;
    for (const bool ticked : {true, false}) {
        g_notices.clear();
        const auto form = Open();
        EXPECT_TRUE(form->Mode & TOpenFromWebForm::kModePasswordSecurity);
        EXPECT_FALSE(form->PasswordEdit->isHidden());
        EXPECT_TRUE(form->PasswordCombo->isHidden());
        EXPECT_EQ(form->PasswordEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->PasswordLabel->buddy(), form->PasswordEdit);
        // The hidden combo box has to be empty as well; otherwise the stored password would still
        // sit in a widget of the dialog.
        EXPECT_EQ(form->PasswordCombo->count(), 0);
        EXPECT_TRUE(form->PasswordEdit->text().isEmpty());

        form->UseUPCheckBox->setChecked(ticked);
        Type(form->URLCombo, QStringLiteral("example.org"));
        Type(form->UsernameCombo, QStringLiteral("ann"));
        form->PasswordEdit->setText(QStringLiteral("typed"));
        form->OKBtn->click();
        // Hidden after OK, the edit still gives its text.
        form->hide();
        // The password comes from the edit field here, not from the combo box. Choosing the source
        // by which widget is visible would fail, because both are hidden at this point.
        EXPECT_EQ(form->GetFileInfoExtraClass()->Password.toQString(), QStringLiteral("typed"));
        EXPECT_EQ(Entries(StoredList(kOpenFromWebPasswordsKey)), QStringList{QStringLiteral("stored")});
        // With the box unticked no credentials are in use, so there is no notice. The user name is
        // not checked in this round, because the ticked round before has already stored it.
        if (!ticked) {
            EXPECT_TRUE(g_notices.empty());
            continue;
        }
        EXPECT_EQ(Entries(StoredList(kOpenFromWebUsernamesKey)), QStringList{QStringLiteral("ann")});
        ASSERT_EQ(g_notices.size(), 1u);
        EXPECT_EQ(g_notices[0].owner, form.get());
        // The address must be that of the word in the settings themselves, since the notice
        // routine is handed a place to work on and not a value.
        EXPECT_EQ(g_notices[0].word, &Settings().TipFlags);
        EXPECT_EQ(g_notices[0].bit, interfaceclass::kTipFlagsPasswordSecurityNotice);
        EXPECT_TRUE(g_notices[0].flags & kTipModal);
    }
}

TEST_F(OpenFromWebTest, DeletingTheCredentialsAsksAndEmptiesTheirFields)
{
    Store(kOpenFromWebUsernamesKey, {"ann"});
    Store(kOpenFromWebPasswordsKey, {"Secret"});
    // No comes first: it has to leave everything in place, so the Yes round still finds the
    // entries stored above.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        const auto form = Open();
        EXPECT_EQ(form->PasswordCombo->currentText(), QStringLiteral("Secret"));
        // The recorder is made after the dialog has opened, so the boxes it counts come from the
        // menu item. It gives the same answer to each of them.
        DialogRecorder boxes(answer);
        form->OpenFromWebDelFromRegistry->trigger();
        ASSERT_FALSE(boxes.dialogs().empty());
        const platform::DialogDescription& question = boxes.dialogs()[0];
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Delete Registry Entries?"));
        EXPECT_EQ(question.instruction, QStringLiteral("Delete usernames and passwords from registry?"));
        EXPECT_TRUE(question.content.startsWith(QStringLiteral("Usernames and passwords are stored insecurely")));
        EXPECT_EQ(question.icon, uint32_t(platform::MB_ICONQUESTION));
        const bool deleted = answer == platform::IDYES;
        // Yes brings up a second box after the question, while No ends with the question.
        EXPECT_EQ(boxes.dialogs().size(), deleted ? 2u : 1u);
        EXPECT_EQ(form->UsernameCombo->currentText(), deleted ? QString() : QStringLiteral("ann"));
        EXPECT_EQ(form->PasswordCombo->count(), deleted ? 0 : 1);
        // The registry is checked apart from the fields, because emptying the widgets alone would
        // bring the entries back with the next dialog.
        EXPECT_EQ(StoredList(kOpenFromWebPasswordsKey).getCount(), deleted ? 0u : 1u);
        EXPECT_EQ(StoredList(kOpenFromWebUsernamesKey).getCount(), deleted ? 0u : 1u);
    }
}

TEST_F(OpenFromWebTest, TheOptionsMenuTogglesTheProgressWindowsOptionsAndOpensProxyOptionsAndHelp)
{
    const auto form = Open();
    const struct {
        QAction* item;
        uint32_t bit;
    } items[] = {{form->OpenFromWebCloseProgressWhenDone, interfaceclass::kFlags4CloseProgressWhenDone},
                 {form->OpenFromWebKeepProgressOnTop, interfaceclass::kFlags4ProgressOnTop}};
    for (const auto& test : items) {
        EXPECT_TRUE(test.item->isVisible());
        // Both starting states are tried, so an item that could just switch its option on, or just
        // off, would fail.
        for (const bool on : {false, true}) {
            // Changes the option behind the dialog's back and leaves the other bits as they are.
            Settings().Flags4 = on ? (Settings().Flags4 | test.bit) : (Settings().Flags4 & ~test.bit);
            // The menu is not really opened, so the signal that Qt sends before showing one is
            // emitted by hand. The form uses it to bring the check marks in line with the
            // settings.
            emit form->OpenFromWebOptionsSubmenu->aboutToShow();
            EXPECT_EQ(test.item->isChecked(), on);
            test.item->trigger();
            // Triggering the item turns the option over: when it was on, its bit must now be
            // clear.
            EXPECT_EQ((Settings().Flags4 & test.bit) != 0, !on);
        }
    }
    // Outside the open mode the progress options are not offered.
    TOpenFromWebForm plain(nullptr);
    plain.FormShow();
    EXPECT_FALSE(plain.OpenFromWebKeepProgressOnTop->isVisible());
    EXPECT_FALSE(plain.ProgressOptionsSep->isVisible());

    // The engine's functions are kept aside while the recorders take their place. They are put
    // back right after the two triggers and before the checks, so later tests get the real ones
    // again.
    const auto help = std::exchange(EngineFunctions.ZOVDisplayHelpW, RecordHelp);
    const auto options = std::exchange(EngineFunctions.ZOVOpenValidatorOptions, RecordOptionsPage);
    State().ConfigHandle = 1;
    g_helpShown.clear();
    g_optionPages.clear();
    form->OpenFromWebHelp->trigger();
    form->OpenFromWebEditViewProxyOptions->trigger();
    EngineFunctions.ZOVDisplayHelpW = help;
    EngineFunctions.ZOVOpenValidatorOptions = options;
    EXPECT_EQ(g_helpShown, (std::vector<std::pair<int, QString>>{{int(zovengine::kOpenHelpTopic),
                                                                  QStringLiteral("validate_a_url.htm")}}));
    EXPECT_EQ(g_optionPages, std::vector<int>{2});
}

TEST_F(OpenFromWebTest, TheQuickHelpButtonsExplainTheirHeaders)
{
    const auto form = Open();
    const struct {
        QPushButton* button;
        QString caption;
        QString instruction;
        // Holds the whole footer, not just its beginning: the check below asks for equality, so
        // any change of the wording has to be made here too.
        QString footerStart;
    } cases[] = {
        {form->NewAgentHelpButton, "Markvane: Agent Quick Help", "About the 'Agent' header...",
         "If the web server doesn't care which agent is used (this is common), then the 'Agent' value should not "
         "matter. Use \"(not specified)\" to NOT set an agent."},
        {form->LangHelpButton, "Markvane: Accept-Language Quick Help", "About the 'Accept-Language' header...",
         "If the web server doesn't care which language is accepted/requested (this is common), then the "
         "'Accept-Language' value should not matter. Use \"(not specified)\" to NOT set a language."},
    };
    for (const auto& test : cases) {
        // A new recorder for each button, so the count of one box belongs to that button alone.
        DialogRecorder boxes;
        test.button->click();
        ASSERT_EQ(boxes.dialogs().size(), 1u);
        const platform::DialogDescription& box = boxes.dialogs()[0];
        EXPECT_EQ(box.caption, test.caption);
        EXPECT_EQ(box.instruction, test.instruction);
        EXPECT_EQ(box.footer, test.footerStart);
        EXPECT_EQ(box.footerIcon, platform::kFooterInformationIcon);
        EXPECT_EQ(box.icon, uint32_t(platform::MB_ICONINFORMATION));
        EXPECT_FALSE(box.content.isEmpty());
    }
}

TEST_F(OpenFromWebTest, TheMainWindowsRoadAnswersThroughTheDialogSeamAndKeepsThePlaceForTheRun)
{
    InstallForms();
    QWidget owner;
    // Three ways through the seam: an accepted address, a cancelled form, and OK with a blank
    // address. The last two give no request, but just the blank one shows a message.
    const struct {
        int button;
        QStringList fields;
        QString address;   // empty: no request
        size_t messages;
    } cases[] = {
        {platform::IDOK, {" example.org/p ", "(not specified)", "de"}, "http://example.org/p", 0},
        {platform::IDCANCEL, {"example.org"}, "", 0},
        {platform::IDOK, {"   "}, "", 1},
    };
    for (const auto& test : cases) {
        // Called for the form and for any message box after it. The form gets the button and texts
        // of the case, while a message box gets the answer of a user who chose nothing.
        DialogRecorder answers([&](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            if (description.kind == platform::DialogKind::Form) {
                answer.button = test.button;
                // The texts fill the form's fields from the first on: address, agent, language.
                // Fields beyond the given ones keep what the unchosen answer holds for them.
                for (qsizetype i = 0; i < test.fields.size(); ++i)
                    answer.fieldTexts[i] = test.fields[i];
            }
            return answer;
        });
        const std::unique_ptr<fileinfoextraclass> request = RunOpenFromWebDialog(&owner);
        ASSERT_FALSE(answers.dialogs().empty());
        const platform::DialogDescription& form = answers.dialogs()[0];
        EXPECT_EQ(form.caption, QStringLiteral("Open From the Web"));
        EXPECT_EQ(form.fields.size(), 5u);
        // The form itself plus its messages. The blank address gives 1 + 1 = 2 dialogs, so the
        // form is not put up a second time after the message.
        EXPECT_EQ(answers.dialogs().size(), 1 + test.messages);
        EXPECT_EQ(request != nullptr, !test.address.isEmpty()) << test.fields.value(0).toStdString();
        if (request) {
            EXPECT_EQ(request->URL.toQString(), test.address);
            // The first case passed "(not specified)" as the agent, and the request must turn it
            // into an empty text on this road too.
            EXPECT_TRUE(request->Agent.isEmpty());
            EXPECT_EQ(request->Language.toQString(), QStringLiteral("de"));
        }
    }

    // The place of a shown dialog is kept for the next one.
    Settings().OpenFromWebFormPosition.setString(u"");
    {
        // The form is destroyed at the end of the block, and by then its place has to be in the
        // settings, although neither OK nor Cancel was pressed.
        const auto first = Open();
        first->show();
        first->move(40, 50);
        first->resize(700, 215);
    }
    EXPECT_FALSE(Settings().OpenFromWebFormPosition.isEmpty());
    const auto second = Open();
    // The second dialog has the size before it is shown, so the place is read while the form is
    // being opened.
    EXPECT_EQ(second->size(), QSize(700, 215));
    // A dialog owner set by the run-time state takes the place of the caller's window.
    QWidget dialogOwner;
    State().DialogOwner = &dialogOwner;
    EXPECT_EQ(TOpenFromWebForm(&owner).parentWidget(), &dialogOwner);
    // Clearing the owner lets the next check see the caller's window used again. It also keeps the
    // state from pointing at a local widget after the test ends.
    State().DialogOwner = nullptr;
    EXPECT_EQ(TOpenFromWebForm(&owner).parentWidget(), &owner);
    // Skipped unless the variable is set; it then names the file for a picture of the dialog. The
    // kept place is cleared first, so the picture does not take the 700 by 215 size from above.
    if (const QByteArray file = qgetenv("ZOV_OPEN_FROM_WEB_SCREENSHOT"); !file.isEmpty()) {
        Settings().OpenFromWebFormPosition.setString(u"");
        const auto shown = Open();
        shown->show();
        shown->grab().save(QString::fromLocal8Bit(file));
    }
}
