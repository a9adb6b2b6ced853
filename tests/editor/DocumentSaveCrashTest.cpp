// A document save killed at any moment: the file is always either the old or
// the new text, whole, and whatever a killed save leaves beside it goes with
// the next save.

#include "editor/DocumentFiles.h"
#include "editor/EditorTestSupport.h"
#include "gui/EditDocument.h"
#include "platform/CodePages.h"
#include "support/SaveTemporaries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto kLineTimeout = std::chrono::seconds(20);

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Two texts of some 20 kB that differ in every line and in length.
std::string Text(const char* words, int lines)
{
    std::string text;
    for (int line = 0; line < lines; ++line)
        text += "<p class=\"row\">" + std::to_string(line) + words + "</p>\n";
    return text;
}

// document_saver_tool: a byte on its input starts a saver, which answers
// with its pid after its first save and with "ended" once it is gone.
class SaverTool {
public:
    SaverTool(const std::filesystem::path& target, const std::filesystem::path& scratch,
              const std::filesystem::path& first, const std::filesystem::path& second, bool named)
    {
        std::vector<std::string> arguments = {DOCUMENT_SAVER_TOOL, target.string(), scratch.string(), first.string(),
                                              second.string()};
        if (named)
            arguments.push_back("named");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        output_ = output[0];
    }

    ~SaverTool()
    {
        close(input_); // the end of its input ends the tool
        close(output_);
        if (pid_ > 0 && waitpid(pid_, nullptr, 0) != pid_)
            kill(pid_, SIGKILL);
    }

    // Starts a saver: its pid once its first save is complete, or -1.
    pid_t StartSaver()
    {
        if (write(input_, "s", 1) != 1)
            return -1;
        const std::string line = ReadLine();
        return line.empty() || line == "ended" ? -1 : pid_t(std::stol(line));
    }

    // Kills the saver; true once the tool has seen it end.
    bool KillSaver(pid_t saver)
    {
        kill(saver, SIGKILL);
        return ReadLine() == "ended";
    }

private:
    std::string ReadLine()
    {
        std::string line;
        for (;;) {
            pollfd ready{output_, POLLIN, 0};
            char c = 0;
            if (poll(&ready, 1, int(std::chrono::milliseconds(kLineTimeout).count())) != 1 || read(output_, &c, 1) != 1)
                return "";
            if (c == '\n')
                return line;
            line += c;
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

class DocumentSaveCrash : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        base_ = root_;
        folder_ = base_ / "documents";
        std::filesystem::create_directories(folder_);
        first_ = Text(" of the first text, with some words", 400);
        second_ = Text(" des zweiten Textes, mit W\xC3\xB6rtern, etwas l\xC3\xA4nger", 350);
        std::ofstream(base_ / "first.html", std::ios::binary) << first_;
        std::ofstream(base_ / "second.html", std::ios::binary) << second_;
    }
    struct Figures {
        int kills = 0;
        int killedWhileSaving = 0; // the saver held a temporary just before the kill
        int roundsWithStrays = 0;  // rounds that left files beside the document
        int strays = 0;
    };

    // Kills savers at random moments; after each kill the document is one of
    // the two texts, and what a kill left beside it is gone after the next save.
    Figures KillSavers(int kills, bool named)
    {
        const std::filesystem::path target = folder_ / "page.html";
        SaverTool tool(target, base_ / "scratch.html", base_ / "first.html", base_ / "second.html", named);
        const unsigned seed = std::random_device()();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // About two saves of the texts.
        std::uniform_int_distribution<int> pauseMicroseconds(0, 6000);
        Figures figures;
        std::vector<std::string> strays;
        for (int round = 0; round < kills; ++round) {
            const pid_t saver = tool.StartSaver();
            if (saver <= 0) {
                ADD_FAILURE() << "the saver did not save, round " << round;
                break;
            }
            for (const std::string& stray : strays)
                EXPECT_FALSE(std::filesystem::exists(folder_ / stray)) << stray << " survived a save, round " << round;
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
            figures.killedWhileSaving += HoldsTemporaryIn(saver, folder_);
            if (!tool.KillSaver(saver)) {
                ADD_FAILURE() << "the saver was not seen to end, round " << round;
                break;
            }
            ++figures.kills;

            const std::string text = Read(target);
            if (text != first_ && text != second_) {
                ADD_FAILURE() << "round " << round << ": the document holds " << text.size() << " bytes of neither text";
                break;
            }
            strays = FolderEntries(folder_);
            std::erase(strays, "page.html");
            figures.roundsWithStrays += !strays.empty();
            figures.strays += int(strays.size());
        }
        // The last kill's strays go with a save of this process.
        EditDocument document;
        document.setText(u"the last save");
        SaveDocumentText(document, QString::fromStdString(target.string()), platform::CodePages::kUtf8, false, u"\n");
        EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"page.html"});
        std::printf("%s temporary: %d kills, %d while saving; %d rounds left %d stray files, each gone after the next "
                    "save\n",
                    named ? "named" : "unnamed", figures.kills, figures.killedWhileSaving, figures.roundsWithStrays,
                    figures.strays);
        return figures;
    }

    std::filesystem::path base_;
    std::filesystem::path folder_;
    std::string first_;
    std::string second_;
};

} // namespace

TEST_F(DocumentSaveCrash, AKilledSaveLeavesTheOldOrTheNewTextAndNoStrayFile)
{
    const Figures figures = KillSavers(1000, false);
    EXPECT_EQ(figures.kills, 1000);
    // Many kills must land inside a save, or the test proves little. How many
    // depends on how the machine divides a save's time between preparing the
    // text and writing it: half to two thirds on a quiet machine, a little
    // under half on a loaded one.
    EXPECT_GT(figures.killedWhileSaving, figures.kills / 4);
}

// Where the temporary has a name from the start, killed saves do leave files;
// the next save removes them.
TEST_F(DocumentSaveCrash, StrayFilesOfKilledSavesWithNamedTemporariesGoWithTheNextSave)
{
    const Figures figures = KillSavers(200, true);
    EXPECT_EQ(figures.kills, 200);
    EXPECT_GT(figures.roundsWithStrays, 0);
}
