// The pending-command queue: queuing, the command words in order, file names
// of a command line, and the lock that keeps the processor from running twice.

#include "editor/ValidationTestSupport.h"
#include "support/StrStoreText.h"

#include "editor/AddNewFileTabParmClass.h"
#include "foundation/StringArrayStoreW.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

namespace {

class PendingCommands : public ValidationTest {
protected:
    volatileclass& State() { return *prg->Volatile; }

    std::vector<std::string> Queue()
    {
        std::vector<std::string> entries;
        for (uint32_t i = 0; i < State().CommandQueue.getCount(); ++i)
            entries.push_back(Utf8(State().CommandQueue.getEntry(int(i))->getText()));
        return entries;
    }
};

} // namespace

TEST_F(PendingCommands, CommandWordsFromACommandLineRunInOrder)
{
    volatileclass& state = State();
    const std::string folder = FilePath("work");
    EXPECT_EQ(state.AddCommand(u"-checkforfiletimechange", 0), 0);
    EXPECT_EQ(state.AddCommand(u"-4 ignored.html", 0), 0);
    // Queued third, yet its call comes first in the list below: a line handed to
    // ProcessCommandLine goes ahead of the commands already waiting.
    EXPECT_EQ(ProcessCommandLine(nullptr, {QStringLiteral("-EditorOptionsOpenFileTypesPage")}, nullptr), 1);
    EXPECT_EQ(state.CommandLinePending, 1);
    EXPECT_EQ(state.AddCommand(u"-CheckForUpdates3", 0), 0);
    EXPECT_EQ(state.AddCommand(u"-CheckForUpdates2", 0), 0);
    // A second start's line: its relative names are found in its own folder.
    const QString line = QStringLiteral(
        "page.html \"sub dir/with space.html\" -b -B7 -b10 file:///abs/given.html http://example.test/x.html ../up.html");
    EXPECT_EQ(state.AddCommand(reinterpret_cast<const char16_t*>(line.utf16()), 0,
                               reinterpret_cast<const char16_t*>(QString::fromStdString(folder).utf16())),
              0);
    EXPECT_EQ(state.AddCommand(u"-LinkCheckMessage", 0), 0);
    EXPECT_EQ(state.AddCommand(u"", 0), 0);

    state.ProcessCommands();
    EXPECT_TRUE(state.CommandQueue.getCount() == 0);
    EXPECT_EQ(form_->calls, (std::vector<std::string>{
                                "options page 1",
                                "file times 4",
                                "editor options",
                                "updates 67",
                                "updates 64",
                                "open " + folder + "/page.html 16",
                                "open " + folder + "/sub dir/with space.html 16",
                                "open " + folder + "/-b10 16",
                                "open /abs/given.html 16",
                                "open http://example.test/x.html 16",
                                "open " + FilePath("up.html") + " 16",
                            }));
}

TEST_F(PendingCommands, EveryArgumentOfACommandLineOpensAsTheFileItNames)
{
    // The arguments as bytes, and the opens they give: the path as bytes and whether it is validated.
    struct Open {
        // Paths are compared as bytes because some are no valid UTF-8: a name has to come through
        // decoding, the queue and encoding again without changing.
        QByteArray path;
        bool validated;
    };
    struct Case {
        std::vector<QByteArray> arguments;
        std::vector<Open> opened;
    };
    const QByteArray folder = "/work/caf\xE9";
    const Case cases[] = {
        {{"/site/blank and \"quote\".html", "/site/\"a\" \"b\""},
         {{"/site/blank and \"quote\".html", false}, {"/site/\"a\" \"b\"", false}}},
        {{"/site/line\nfeed.html", "/site/carriage\rreturn.html", "/site/ lead and trail \t"},
         {{"/site/line\nfeed.html", false},
          {"/site/carriage\rreturn.html", false},
          {"/site/ lead and trail \t", false}}},
        // Names that are no UTF-8, relative to a folder that is none either.
        {{"caf\xE9.html", "sub/\xE2\x82.html", "/site/\xFF"},
         {{folder + "/caf\xE9.html", false}, {folder + "/sub/\xE2\x82.html", false}, {"/site/\xFF", false}}},
        {{"-o", "/site/open.html", "-v", "/site/check me.html", "-b3"},
         {{"/site/open.html", false}, {"/site/check me.html", true}}},
        // An empty argument ends the line, as an empty part ends a command text.
        {{"/site/a.html", "", "/site/b.html"}, {{"/site/a.html", false}}},
        // A command word runs, and the rest of its line is dropped.
        {{"-bringtofront", "/site/dropped.html"}, {}},
    };
    // The opens as bytes; with "-v" the open itself does not validate, the validation follows it.
    class NameRecorder : public ValidationForm {
    public:
        // For a name after -v both flags are true: the open is told not to validate, and
        // ValidateCurrentDocument() then marks the latest open. For other names both are false,
        // which is why both are compared with the one expected value.
        struct Opened {
            QByteArray path;
            bool withoutValidation;
            bool validatedAfter = false;
        };
        int AddNewFileTab(const char16_t* fileName, uint32_t flags) override
        {
            opened.push_back({platform::EncodeFileName(QStringView(fileName)),
                              (flags & AddNewFileTabParmClass::kNoValidation) != 0});
            return kFileTabOpened;
        }
        void ValidateCurrentDocument() override
        {
            if (!opened.empty())
                opened.back().validatedAfter = true;
        }
        std::vector<Opened> opened;
    };
    for (const Case& c : cases) {
        NameRecorder form;
        // The form lives only for this pass, so the fixture's own form is put back before the
        // checks and before this one goes out of scope.
        SetMainForm(&form);
        QStringList arguments;
        std::string name;
        for (const QByteArray& argument : c.arguments) {
            arguments << platform::DecodeFileName(argument);
            name += '[' + argument.toStdString() + ']';
        }
        EXPECT_EQ(ProcessCommandLine(nullptr, arguments, platform::DecodeFileName(folder).toStdU16String().c_str()), 1);
        State().ProcessCommands();
        SetMainForm(form_.get());
        EXPECT_EQ(form.opened.size(), c.opened.size()) << name;
        // Goes only as far as the shorter list, so a wrong number of opens is reported above
        // without reading past an end.
        for (size_t index = 0; index < std::min(c.opened.size(), form.opened.size()); ++index) {
            EXPECT_EQ(form.opened[index].path, c.opened[index].path) << name;
            EXPECT_EQ(form.opened[index].withoutValidation, c.opened[index].validated) << name;
            EXPECT_EQ(form.opened[index].validatedAfter, c.opened[index].validated) << name;
        }
    }
}

// For example -b3, /tmp/my page.htm and an empty argument give -b3 "/tmp/my page.htm" "". The
// quoted empty part matters because an unquoted one would vanish from the joined text. A tab
// counts as white space.
TEST(CommandText, AQueuedCommandLineReadsAsTheArgumentsJoinedQuotingEmptyOnesAndOnesWithWhiteSpace)
{
    struct Case {
        QStringList arguments;
        QString line;
    };
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("a.htm")}, QStringLiteral("a.htm")},
        {{QStringLiteral("-b3"), QStringLiteral("/tmp/my page.htm"), QString()},
         QStringLiteral("-b3 \"/tmp/my page.htm\" \"\"")},
        {{QStringLiteral("tab\there"), QStringLiteral("x")}, QStringLiteral("\"tab\there\" x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandText(c.arguments), c.line) << c.line.toStdString();
}

TEST_F(PendingCommands, QuitAndPauseLeaveTheRestQueued)
{
    volatileclass& state = State();
    state.AddCommand(u"-PAUSE", 0);
    state.AddCommand(u"-BringToFront a.html", 0);
    state.AddCommand(u"-quitnow b.html", 0);
    state.AddCommand(u"c.html", 0);

    // The first run stops after taking -PAUSE off and leaves the rest for the next one. The second
    // goes on past -BringToFront, dropping a.html from its line, and stops at -quitnow with c.html
    // still waiting.
    state.ProcessCommands();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"-BringToFront a.html", "-quitnow b.html", "c.html"}));
    state.ProcessCommands();
    EXPECT_TRUE(form_->calls.empty()) << "the file after a command word is not opened";
    EXPECT_EQ(Queue(), std::vector<std::string>{"c.html"});
    EXPECT_EQ(state.StateFlags & 0x48u, 0x48u);
}

TEST_F(PendingCommands, QueuingAtTheFrontWithoutDuplicatesAndTheQuitSignal)
{
    volatileclass& state = State();
    state.AddCommand(u"-ShowStartupTips", volatileclass::kRemoveEqualCommands);
    state.AddCommand(u"b.html", 0);
    // Equal is meant without regard to case. The earlier entry is dropped and the new one, in its
    // own spelling, goes to the end, giving b.html, -showstartuptips; first.html is then put
    // before them.
    state.AddCommand(u"-showstartuptips", volatileclass::kRemoveEqualCommands);
    state.AddCommand(u"first.html", volatileclass::kCommandAtFront);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"first.html", "b.html", "-showstartuptips"}));

    // This word gives 1 where the commands queued in the first test give 0, and it reports itself
    // on the status line at once, before the queue is run.
    EXPECT_EQ(state.AddCommand(u"-quit", 0), 1);
    EXPECT_EQ(form_->LastStatus(), "Quit signal received.");
    EXPECT_EQ(form_->statuses.back().flags, MainFormServices::kStatusNavy);

    state.FatalQuit();
    EXPECT_EQ(Queue(), std::vector<std::string>{"-Quit"});

    // A line beginning "-x" removes the file associations instead of being queued.
    EXPECT_EQ(ProcessCommandLine(nullptr, {QStringLiteral("-Xtra.html"), QStringLiteral("b.html")}, nullptr), 0);
    EXPECT_EQ(Queue(), std::vector<std::string>{"-Quit"});
}

TEST_F(PendingCommands, TheUpdateQuestionEitherChecksOrTellsTheEngine)
{
    volatileclass& state = State();
    for (const int answer : {platform::IDYES, platform::IDNO}) {
        DialogRecorder dialogs(answer);
        state.StateFlags |= volatileclass::StateUpdateCheckDue;
        state.AddCommand(u"-CheckForUpdates", 0);
        state.ProcessCommands();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Check For Updates?"));
        EXPECT_FALSE(state.StateFlags & volatileclass::StateUpdateCheckDue);
    }
    // Checked after both passes: together they give one update check and one call to the engine,
    // not one of each per answer.
    EXPECT_EQ(form_->calls, std::vector<std::string>{"updates 96"});
    EXPECT_EQ(Traced("ZOVSetInteger3(16017,16)").size(), 1u);
}

TEST_F(PendingCommands, TheLockKeepsOtherThreadsOutButNotANestedCall)
{
    volatileclass& state = State();
    state.AddCommand(u"-CheckForFileTimeChange", 0);
    state.AddCommand(u"-4", 0);
    // The two promises fix the order: the main thread goes on only once the other holds the lock,
    // and the other keeps it until released.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread other([&] {
        const std::lock_guard<std::recursive_mutex> lock(*prg->CommandLock);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    // The call must return at once with the queue untouched. If it waited for the lock the test
    // would hang, as the release comes only afterwards.
    state.ProcessCommands();
    // EXPECT and not ASSERT, since leaving the test before join() would destroy a thread object
    // that is still joinable and end the process.
    EXPECT_EQ(Queue().size(), 2u) << "another thread runs the queue";
    release.set_value();
    other.join();

    // A command whose nested message loop runs the queue again: the inner call goes on with it.
    form_->onCheckFileTimes = [&] { state.ProcessCommands(); };
    // CommandLock is recursive, so the same thread gets in again. The running command must be off
    // the queue before it is carried out, or the inner call would start it a second time; here the
    // inner call takes only -4.
    state.ProcessCommands();
    EXPECT_EQ(form_->calls, (std::vector<std::string>{"file times 4", "editor options"}));
    EXPECT_TRUE(Queue().empty());
}
