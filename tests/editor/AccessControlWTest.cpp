// The manual update check's request and its reply script, the day count both
// checks compare, and the secure-server notice's word in the settings.

#include "editor/EditorTestSupport.h"

#include "editor/AccessControlW.h"
#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/SettingsKeys.h"
#include "platform/HttpClient.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

// The engine calls the script makes, recorded instead of opening anything.
std::vector<QString> g_openedAddresses;
// Id and value of each ZOVSetInteger3 call, in the order made. These records stand at file level
// because the replacement functions below capture nothing and so cannot reach the fixture's own
// members.
std::vector<std::pair<int, int>> g_engineIntegers;

// Swaps two entries of the global engine table for recorders while a test runs. A test that uses
// the update check without this fixture would call whatever functions the table holds.
class AccessControlWTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The whole table is copied before the two entries change, so TearDown can put it back
        // with one assignment.
        saved_ = EngineFunctions;
        EngineFunctions.ZOVDisplayHelpW = [](ZOVWND, int command, const char16_t* text, int) {
            // Other help commands are answered the same way but leave no record, so the list holds
            // nothing but addresses the script asked to open.
            if (command == zovengine::kOpenAddress)
                g_openedAddresses.push_back(QString::fromUtf16(text));
            return 1;
        };
        EngineFunctions.ZOVSetInteger3 = [](int id, int value) {
            g_engineIntegers.emplace_back(id, value);
            return 0;
        };
        // The records outlive the fixture object, and one test expects no engine call at all after
        // an empty reply, so every test has to begin with empty lists.
        g_openedAddresses.clear();
        g_engineIntegers.clear();
    }

    void TearDown() override
    {
        // The real functions are back in place before the base class tears down, so its cleanup
        // does not land in the recorders.
        EngineFunctions = saved_;
        // The environment belongs to the whole process. Removing the variable here also covers a
        // test that an ASSERT ended early, and does nothing where it was never set.
        unsetenv("ZOV_UPDATE_SERVER");
        EditorTest::TearDown();
    }

    zovengine::EngineFunctionTable saved_{};
};

// The texts of one message box that the script can influence. The expected boxes below are brace
// lists without names, so the order of the four fields matters.
struct ShownBox {
    QString caption;
    QString instruction;
    QString content;
    QString footer;
};

// Reduces the recorded dialogs to the compared texts, in the order they were shown; owner, links
// and the rest are left out and are checked on the recorder itself.
std::vector<ShownBox> Shown(const DialogRecorder& recorder)
{
    std::vector<ShownBox> shown;
    for (const platform::DialogDescription& box : recorder.dialogs())
        shown.push_back({box.caption, box.instruction, box.content, box.footer});
    return shown;
}

constexpr char kInfoCaption[] = "Markvane: Update Check Information Message";

} // namespace

// The number is meant for differences, not as a calendar day. From 15 to 22 March 2012 it grows by
// 734976 - 734969 = 7, but from 31 December to 1 January it does not grow at all, so an interval
// across a month or year end can be off by a little.
TEST(UpdateCheckDayNumber, IsTheCoarseCountOfYearsMonthsAndDays)
{
    const struct {
        QDate date;
        int32_t day;
    } cases[] = {
        {QDate(2012, 3, 15), 734969},   // 734969.7 cut
        {QDate(2011, 12, 31), 734894},  // the count is coarse: these two days share a number
        {QDate(2012, 1, 1), 734894},
        {QDate(2012, 3, 22), 734976},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheckDayNumber(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
}

// No text gives no lines rather than one empty line. In the third case the carriage return inside
// "a\rb" and the one at the very end stay, since no line feed follows them, and the two line feeds
// in a row leave an empty line between them. That empty line must survive, because the script
// counts it when a question is answered No.
TEST(SplitUpdateReply, CutsAtLineFeedsAndDropsOnlyTheCarriageReturnBeforeOne)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("one\r\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
        {QStringLiteral("a\rb\n\nc\r"), {QStringLiteral("a\rb"), QString(), QStringLiteral("c\r")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitUpdateReply(c.text), c.lines) << c.text.toStdString();
}

TEST_F(AccessControlWTest, TheReplyScriptShowsItsBoxesWithTheRecordItConfigures)
{
    // One script with the buttons pressed and the boxes expected. Where answers are given there is
    // one for each expected box, in the same order; an empty list means OK to everything.
    struct Case {
        const char* name;
        QStringList lines;
        std::vector<int> answers;
        std::vector<ShownBox> boxes;
    };
    const QString error = QStringLiteral("Markvane: Update Check Error Message");
    const QString question = QStringLiteral("Markvane: Update Check Question");
    const QString info = QString::fromLatin1(kInfoCaption);
    // In the second case No to "Download?" drops the line "skipped" and "after" shows again; No to
    // "Again?" then drops the empty line, so "last" still appears. In the record case box 1 uses
    // up the once-heading, box 2 falls back to "Information..." but keeps the footer, and box 3
    // comes after the reset and has neither. The first case also shows that the text starts after
    // the first equals sign, so a second one stays in it.
    const Case cases[] = {
        {"a command in small letters still runs, the rest of the line is its text",
         {QStringLiteral("displayinfomessage=A newer version is out: 12.0 = better")},
         {},
         {{info, QStringLiteral("Information..."), QStringLiteral("A newer version is out: 12.0 = better"), {}}}},
        {"No to a question skips exactly the next line, whatever it is",
         {QStringLiteral("DISPLAYQUESTIONMESSAGE=Download?"), QStringLiteral("DISPLAYINFOMESSAGE=skipped"),
          QStringLiteral("DISPLAYINFOMESSAGE=after"), QStringLiteral("DISPLAYQUESTIONMESSAGE=Again?"), QString(),
          QStringLiteral("DISPLAYERRORMESSAGE=last")},
         {platform::IDNO, platform::IDOK, platform::IDNO, platform::IDOK},
         {{question, QStringLiteral("Question..."), QStringLiteral("Download?"), {}},
          {info, QStringLiteral("Information..."), QStringLiteral("after"), {}},
          {question, QStringLiteral("Question..."), QStringLiteral("Again?"), {}},
          {error, QStringLiteral("Error!"), QStringLiteral("last"), {}}}},
        {"Yes to a question runs the next line",
         {QStringLiteral("DISPLAYQUESTIONMESSAGE=Download?"), QStringLiteral("DISPLAYINFOMESSAGE=next")},
         {platform::IDYES, platform::IDOK},
         {{question, QStringLiteral("Question..."), QStringLiteral("Download?"), {}},
          {info, QStringLiteral("Information..."), QStringLiteral("next"), {}}}},
        {"the record's texts take \\n as line breaks, the box's own text does not",
         {QStringLiteral("OLMTDINFOSETINSTRUCTION=First\\nSecond"),
          QStringLiteral("OLMTDINFOSETFOOTERWARNING=Mind\\nthis"),
          QStringLiteral("DISPLAYERRORMESSAGE=raw\\ntext")},
         {},
         {{error, QStringLiteral("First\nSecond"), QStringLiteral("raw\\ntext"), QStringLiteral("Mind\nthis")}}},
        {"the record holds until it is reset; once-parts show once",
         {QStringLiteral("OLMTDINFOSETFOOTERINFO=kept"), QStringLiteral("OLMTDINFOSETINSTRUCTIONONCE=once"),
          QStringLiteral("DISPLAYINFOMESSAGE=1"), QStringLiteral("DISPLAYINFOMESSAGE=2"),
          QStringLiteral("OlmTdInfoReset=TRUE"), QStringLiteral("DISPLAYINFOMESSAGE=3")},
         {},
         {{info, QStringLiteral("once"), QStringLiteral("1"), QStringLiteral("kept")},
          {info, QStringLiteral("Information..."), QStringLiteral("2"), QStringLiteral("kept")},
          {info, QStringLiteral("Information..."), QStringLiteral("3"), {}}}},
        {"lines that are no command, or lack the equals sign, are passed over",
         {QStringLiteral("HELLO=there"), QStringLiteral("DISPLAYINFOMESSAGE"), QStringLiteral(" DISPLAYINFOMESSAGE=x")},
         {},
         {}},
    };
    for (const Case& c : cases) {
        // Eight OKs are more than any case without answers needs; the longest of them shows three
        // boxes. The recorder and the AccessControlW are new for each case, so no box or setting
        // carries over from the script before.
        DialogRecorder recorder(Buttons(c.answers.empty() ? std::vector<int>(8, platform::IDOK) : c.answers));
        AccessControlW access;
        access.processUpdateCheckReply(nullptr, c.lines, 0);
        const std::vector<ShownBox> shown = Shown(recorder);
        // Must stop the test on a mismatch, since the loop below indexes the expected boxes by the
        // number shown.
        ASSERT_EQ(shown.size(), c.boxes.size()) << c.name;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].caption, c.boxes[i].caption) << c.name << " box " << i;
            EXPECT_EQ(shown[i].instruction, c.boxes[i].instruction) << c.name << " box " << i;
            EXPECT_EQ(shown[i].content, c.boxes[i].content) << c.name << " box " << i;
            EXPECT_EQ(shown[i].footer, c.boxes[i].footer) << c.name << " box " << i;
        }
    }
}

TEST_F(AccessControlWTest, TheRecordBelongsToTheOwnerUntilResetAndTakesTheDisplayFlagsAsANumber)
{
    QWidget owner;
    DialogRecorder recorder;
    AccessControlW access;
    // The first box has the owner passed in and its links. The flags text "  +0x1" then counts as
    // 0 and takes the links away, the reset drops the owner, and the plain 1 after it gives a box
    // with links but no owner.
    const QStringList lines = {QStringLiteral("DISPLAYINFOMESSAGE=owned"),
                               QStringLiteral("OLMTDINFOSETDISPFLAGS=  +0x1"),
                               QStringLiteral("DISPLAYINFOMESSAGE=no links"),
                               QStringLiteral("OLMTDINFORESET=TRUE"),
                               QStringLiteral("OLMTDINFOSETDISPFLAGS=1"),
                               QStringLiteral("DISPLAYINFOMESSAGE=free")};
    access.processUpdateCheckReply(&owner, lines, 0);
    const std::vector<platform::DialogDescription>& boxes = recorder.dialogs();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, &owner);
    EXPECT_TRUE(boxes[0].hyperlinks);
    EXPECT_FALSE(boxes[1].hyperlinks);   // "+0x1" reads as 0
    EXPECT_EQ(boxes[2].owner, nullptr);
    EXPECT_TRUE(boxes[2].hyperlinks);
}

TEST_F(AccessControlWTest, OnlyWebAddressesAreOpenedAndAnyReplyTellsTheEngine)
{
    AccessControlW access;
    // The empty reply has to come first: once a reply with lines has been processed the record
    // holds an entry, and this check could no longer tell the two apart.
    access.processUpdateCheckReply(nullptr, {}, 0);
    EXPECT_TRUE(g_engineIntegers.empty());

    access.processUpdateCheckReply(nullptr,
                                   {QStringLiteral("GOTOURL=http://www.nortavel.example/download"),
                                    QStringLiteral("gotourl=HTTPS://secure.nortavel.example/"),
                                    QStringLiteral("GOTOURL=file:///etc/passwd"),
                                    QStringLiteral("GOTOURL=javascript:alert(1)"),
                                    QStringLiteral("GOTOURL=smb://host/share"), QStringLiteral("GOTOURL=httpx://a"),
                                    QStringLiteral("GOTOURL=")},
                                   0);
    // The addresses arrive as the reply wrote them, capitals included, and in the reply's order.
    EXPECT_EQ(g_openedAddresses, (std::vector<QString>{QStringLiteral("http://www.nortavel.example/download"),
                                                       QStringLiteral("HTTPS://secure.nortavel.example/")}));
    // The engine is told once for the reply, not once for each of its seven lines.
    EXPECT_EQ(g_engineIntegers, (std::vector<std::pair<int, int>>{{zovengine::kUpdateCheckDone, 16}}));
}

TEST_F(AccessControlWTest, TheRequestCarriesTheVersionTheConfigurationAndTheFlags)
{
    // Has to be set before the request is built, since the address below starts with it. The last
    // argument replaces a value already in the environment.
    setenv("ZOV_UPDATE_SERVER", "http://127.0.0.1:8123/", 1);
    AccessControlW access;
    std::unique_ptr<platform::HttpClient> client;
    access.buildUpdateCheckRequest(client, 0);
    ASSERT_TRUE(client);
    // Without a configuration version the request says "NA". The dot in a version is sent as
    // "%2e", and in the second request the space in "11.0230 beta" becomes a plus sign.
    EXPECT_EQ(client->url, QStringLiteral("http://127.0.0.1:8123/php/updatechecklite.php3?version=11%2e0230&"
                                          "configversion=NA&flags=2560"));
    EXPECT_EQ(client->agent, QStringLiteral("Markvane Update Check"));
    EXPECT_TRUE(client->proxy.host.isEmpty());

    NetworkConfigClassW network;
    // The proxy's host and port reach the request with this flag set; the request built before had
    // no settings attached and its proxy host was empty.
    network.flags = NetworkConfigClassW::kUseProxy;
    network.proxyHost.setString(u"proxy.local");
    network.proxyPort.setString(u"3128");
    // This name must not show up in the request: the update check goes out under its own agent
    // name even when the network settings carry another.
    network.userAgent.setString(u"Another Agent");
    access.NetworkSettings = &network;
    access.ConfigVersion.setString(u"11.0230 beta");
    // The same client pointer is passed again although it is already filled; the address and proxy
    // checked below must be those of this second request.
    access.buildUpdateCheckRequest(client,
                                   MainFormServices::kUpdateCheckManual | MainFormServices::kUpdateCheckHelpMenu);
    EXPECT_EQ(client->url, QStringLiteral("http://127.0.0.1:8123/php/updatechecklite.php3?version=11%2e0230&"
                                          "configversion=11%2e0230+beta&flags=6660"));
    EXPECT_EQ(client->agent, QStringLiteral("Markvane Update Check"));
    EXPECT_EQ(client->proxy.host, QStringLiteral("proxy.local"));
    EXPECT_EQ(client->proxy.port, QStringLiteral("3128"));
}

TEST_F(AccessControlWTest, TheNoticeWordIsKeptUnderTheProductKeyAndNeverResetByARunThatDidNotReadIt)
{
    const QString value = QStringLiteral("ACTipFlags");
    MakeRoot();
    prg->UpdateCheck->loadTipFlags();
    EXPECT_EQ(prg->UpdateCheck->TipFlags, AccessControlW::kTipFlagsDefault);
    // The notice is a bit that is set in the default, and its value is 1, which is why the stored
    // word is expected to be the default minus 1.
    prg->UpdateCheck->TipFlags &= ~AccessControlW::kTipFlagsSecureServerNotice;
    RestartProgram();   // the destructor stores what this run read and changed
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QString::fromUtf16(kProductKey)));
    EXPECT_EQ(registry.ReadInteger(value), int32_t(AccessControlW::kTipFlagsDefault - 1));
    registry.CloseKey();

    // A run without a manual check must not put the default back over the user's choice.
    RestartProgram();
    // Each of these two restarts ends a run in which the test never called loadTipFlags, so two
    // destructors get the chance to write an unread word over the stored one.
    RestartProgram();
    // Goes through prg again because the restarts replaced the program object; a pointer kept from
    // the first run would be dangling.
    prg->UpdateCheck->loadTipFlags();
    EXPECT_EQ(prg->UpdateCheck->TipFlags, AccessControlW::kTipFlagsDefault - 1);
}
