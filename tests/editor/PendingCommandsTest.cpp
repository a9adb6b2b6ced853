// The pending-command queue: queuing, the command words in order, file names
// of a command line, and the lock that keeps the processor from running twice.

#include "editor/ValidationTestSupport.h"
#include "support/StrStoreText.h"

#include "foundation/StringArrayStoreW.h"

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
    EXPECT_EQ(ProcessCommandLine(nullptr, StrStoreW(u"-EditorOptionsOpenFileTypesPage"), nullptr), 1);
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

TEST_F(PendingCommands, QuitAndPauseLeaveTheRestQueued)
{
    volatileclass& state = State();
    state.AddCommand(u"-PAUSE", 0);
    state.AddCommand(u"-BringToFront a.html", 0);
    state.AddCommand(u"-quitnow b.html", 0);
    state.AddCommand(u"c.html", 0);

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
    state.AddCommand(u"-showstartuptips", volatileclass::kRemoveEqualCommands);
    state.AddCommand(u"first.html", volatileclass::kCommandAtFront);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"first.html", "b.html", "-showstartuptips"}));

    EXPECT_EQ(state.AddCommand(u"-quit", 0), 1);
    EXPECT_EQ(form_->LastStatus(), "Quit signal received.");
    EXPECT_EQ(form_->statuses.back().flags, MainFormServices::kStatusNavy);

    state.FatalQuit();
    EXPECT_EQ(Queue(), std::vector<std::string>{"-Quit"});

    // A line beginning "-x" removes the file associations instead of being queued.
    EXPECT_EQ(ProcessCommandLine(nullptr, StrStoreW(u"-Xtra.html"), nullptr), 0);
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
    EXPECT_EQ(form_->calls, std::vector<std::string>{"updates 96"});
    EXPECT_EQ(Traced("ZOVSetInteger3(16017,16)").size(), 1u);
}

TEST_F(PendingCommands, TheLockKeepsOtherThreadsOutButNotANestedCall)
{
    volatileclass& state = State();
    state.AddCommand(u"-CheckForFileTimeChange", 0);
    state.AddCommand(u"-4", 0);
    std::promise<void> locked;
    std::promise<void> release;
    std::thread other([&] {
        const std::lock_guard<std::recursive_mutex> lock(*prg->CommandLock);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    state.ProcessCommands();
    EXPECT_EQ(Queue().size(), 2u) << "another thread runs the queue";
    release.set_value();
    other.join();

    // A command whose nested message loop runs the queue again: the inner call goes on with it.
    form_->onCheckFileTimes = [&] { state.ProcessCommands(); };
    state.ProcessCommands();
    EXPECT_EQ(form_->calls, (std::vector<std::string>{"file times 4", "editor options"}));
    EXPECT_TRUE(Queue().empty());
}
