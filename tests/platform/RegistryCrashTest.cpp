// Other processes on the same hive: a writer killed at random moments never
// leaves a torn or mixed file, and changes of two writers are merged.

#include "RegistryTestSupport.h"
#include "support/SaveTemporaries.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks one hive file while several processes write to it. The kill test forks a child that saves
// numbered batches without end, kills it after a random pause and parses the file directly; the
// generation stored there is where the next round's child carries on. The other tests run the
// writer tool as a separate program through a small owner class, which pipes its output and reaps
// it, and mix its changes with those this process makes through the registry calls. Changes count
// as saved once their key is closed, so checks of the file come after that close and after the
// writers have ended.
extern char** environ;

namespace {

using platform::registry::HiveTree;
using platform::registry::KeyNode;
using platform::registry::ValueSlot;

// registry_writer_tool running with our environment; its standard output is piped to us.
class WriterProcess {
public:
    explicit WriterProcess(std::vector<std::string> arguments)
    {
        // The tool's path goes in first because argv[0] is also the path that posix_spawn runs.
        // The argv pointers point into these strings, so the vector must not change once they are
        // collected.
        arguments.insert(arguments.begin(), REGISTRY_WRITER_TOOL);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int fds[2];
        // On failure both members keep -1, so Started() is false and the destructor has nothing to
        // kill or close.
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // posix_spawn returns an error number and may leave pid_ unspecified on failure, so it is
        // set back to -1, the mark for no process.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its copy of the write end; while it stayed open, the read end would
        // not report end of file after the child exits.
        close(fds[1]);
        output_ = fds[0];
    }

    ~WriterProcess()
    {
        // A process that was not waited for is killed and reaped here, so a test that returns
        // early from a failed ASSERT leaves no writer running on the hive.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (output_ >= 0)
            close(output_);
    }

    bool Started() const { return pid_ > 0; }

    // True once the process has printed a line.
    bool WaitForLine(std::chrono::milliseconds timeout)
    {
        // poll also returns 1 when the child exits without output. The read below then gives 0
        // bytes, so an early exit counts as false, as a timeout does.
        pollfd fd{output_, POLLIN, 0};
        if (poll(&fd, 1, int(timeout.count())) != 1)
            return false;
        char buffer[64];
        return read(output_, buffer, sizeof buffer) > 0;
    }

    void Kill() { kill(pid_, SIGKILL); }

    // The exit code, or -signal when killed.
    int Wait()
    {
        int status = 0;
        // -1000 lies outside both result ranges, exit codes from 0 to 255 and small negative
        // signals such as -9 for SIGKILL, so it can only mean that there was nothing to wait for.
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
            return -1000;
        // Once reaped, the process id may be reused by the system; forgetting it keeps the
        // destructor from signalling a stranger.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

int RunWriter(std::vector<std::string> arguments)
{
    WriterProcess process(std::move(arguments));
    return process.Started() ? process.Wait() : -1000;
}

// Batches forever, each in one open/close, and says "ready" once the first
// is on disk. Every value of a batch carries the batch's generation, and a
// text whose length changes with it, so a torn or mixed file shows.
[[noreturn]] void WriteGenerations(const char16_t* keyName, int count, int readyFd)
{
    // Runs in a forked child, which starts with a copy of the parent's memory, including any hive
    // loaded there.
    platform::RegistryEmulation::ResetForTests(); // nothing of the parent's state
    const auto check = [](LSTATUS status) {
        // _exit ends the child without running the exit handlers and stream flushes copied from
        // the parent. The parent expects death by SIGKILL, so exit code 3 or 4 fails its status
        // check and shows up in the message.
        if (status != ERROR_SUCCESS)
            _exit(3);
    };
    HKEY key = nullptr;
    check(RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_ALL_ACCESS, &key));
    uint32_t generation = 0;
    uint32_t size = 4;
    // Picks up the number that the previous round's writer left on disk. In the first round the
    // value does not exist yet, so the result is not checked and counting starts from 0, which
    // makes the first batch generation 1.
    RegQueryValueExW(key, u"generation", nullptr, reinterpret_cast<uint8_t*>(&generation), &size);
    check(RegCloseKey(key));
    for (bool first = true;; first = false) {
        ++generation;
        check(RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_ALL_ACCESS, &key));
        for (int i = 0; i < count; ++i)
            check(SetRaw(key, (u"v" + QString::number(i).toStdU16String()).c_str(), REG_DWORD,
                         DwordBytes(generation)));
        check(SetRaw(key, u"text", REG_SZ, Bytes(std::u16string(generation % 97 + 1, u'x'))));
        check(SetRaw(key, u"generation", REG_DWORD, DwordBytes(generation)));
        check(RegCloseKey(key));
        // Sent after RegCloseKey, so the parent starts its random pause only when a complete batch
        // has been saved; the key is then sure to be in the file.
        if (first && write(readyFd, "r", 1) != 1)
            _exit(4);
    }
}

// A missing value and one of the wrong size both give 0. Batches are numbered from 1, so 0 never
// equals the number of a saved batch.
uint32_t DwordOf(const ValueSlot* value)
{
    uint32_t number = 0;
    if (value && value->dataSize == 4)
        std::memcpy(&number, value->data, 4);
    return number;
}

class RegistryProcesses : public RegistryFolders {};

TEST_F(RegistryProcesses, KilledWriterLeavesEitherTheOldOrTheNewHive)
{
    // The final check wants more than kKills / 10 hits, so at least 21 of these 200 rounds must
    // catch the writer with a temporary file.
    constexpr int kKills = 200;
    constexpr int kValues = 150;
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 6000);
    // Prints the seed with any failure, so the same series of pauses can be tried again.
    SCOPED_TRACE("seed " + std::to_string(seed));

    uint32_t lastGeneration = 0;
    int killedWhileWriting = 0; // rounds whose writer held a temporary file just before the kill
    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        // The child never comes back from this call, so the rest of the loop runs in the parent
        // alone.
        if (writer == 0)
            WriteGenerations(u"Software\\Crash", kValues, ready[1]);
        close(ready[1]);
        pollfd readyPoll{ready[0], POLLIN, 0};
        char signal = 0;
        // False after 10 seconds of silence, and also when the child dies early, because the
        // closed pipe then reads as 0 bytes.
        const bool started = poll(&readyPoll, 1, 10000) == 1 && read(ready[0], &signal, 1) == 1;
        close(ready[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        // Has to be asked while the writer lives, since a dead process holds no open files. The
        // bool adds 0 or 1.
        killedWhileWriting += HoldsTemporaryIn(writer, user_);
        kill(writer, SIGKILL);
        int status = 0;
        // The child is killed and reaped before the result of the start is asserted, so a failed
        // round leaves no process behind.
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(started) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << " status " << status;

        HiveTree tree;
        // The file is parsed directly, without opening the key through the registry calls, so what
        // is checked is exactly what the killed writer left.
        ASSERT_FALSE(ParseFile(UserHive(), tree).Damaged()) << "round " << round;
        KeyNode* key = tree.Find(u"Software\\Crash");
        ASSERT_NE(key, nullptr) << "round " << round;
        const uint32_t generation = DwordOf(key->Value(u"generation"));
        // A smaller number than in the round before would mean that saved data was lost or an
        // older file came back.
        ASSERT_GE(generation, lastGeneration) << "round " << round;
        // The 150 numbered values plus "text" and "generation" make 152; a file cut short or
        // holding extra values fails here.
        ASSERT_EQ(key->Values().Count(), size_t(kValues) + 2) << "round " << round;
        for (int i = 0; i < kValues; ++i) {
            const std::u16string name = u"v" + QString::number(i).toStdU16String();
            ASSERT_EQ(DwordOf(key->Value(name)), generation) << "round " << round << " value " << i;
        }
        const ValueSlot* text = key->Value(u"text");
        ASSERT_NE(text, nullptr);
        // Size in bytes of the x's and the terminator, two bytes each: generation 100 gives 100 %
        // 97 = 3, so 4 characters and a terminator, 10 bytes.
        ASSERT_EQ(text->dataSize, (generation % 97 + 2) * 2) << "round " << round;
        lastGeneration = generation;
    }

    // Most kills should land inside a write, or the test proves little.
    EXPECT_GT(killedWhileWriting, kKills / 10);
    std::printf("%d of %d writers were killed while writing\n", killedWhileWriting, kKills);

    // A writer killed just before its rename leaves a named temporary file; the next load of the hive removes it.
    Restart();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Crash", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(FolderEntries(user_), (std::vector<std::string>{"HKCU.reg", "HKCU.reg.lock"}));
}

TEST_F(RegistryProcesses, ChangesOfAnotherProcessAreMergedNotOverwritten)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    SetRaw(key, u"kept", REG_DWORD, DwordBytes(1));
    SetRaw(key, u"theirDelete", REG_DWORD, DwordBytes(2));
    SetRaw(key, u"ourDelete", REG_DWORD, DwordBytes(3));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // We hold the hive in memory while the other process changes the file.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RunWriter({"set", "Software\\Shared", "theirs", "10"}), 0);
    // Our memory still holds theirDelete while the file still holds ourDelete. A merge that just
    // joined both sets would bring both back, so each side's deletion has to win over the other's
    // old copy.
    ASSERT_EQ(RunWriter({"delete", "Software\\Shared", "theirDelete"}), 0);
    ASSERT_EQ(SetRaw(key, u"mine", REG_DWORD, DwordBytes(20)), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, u"ourDelete"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Runs twice, first on the state this process holds after its close and then on what a fresh
    // load finds. An ASSERT inside leaves only the lambda.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        HKEY reader = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_READ, &reader), ERROR_SUCCESS);
        EXPECT_EQ(QueryRaw(reader, u"kept").data, DwordBytes(1));
        EXPECT_EQ(QueryRaw(reader, u"theirs").data, DwordBytes(10));
        EXPECT_EQ(QueryRaw(reader, u"mine").data, DwordBytes(20));
        LSTATUS status = ERROR_SUCCESS;
        QueryRaw(reader, u"theirDelete", &status);
        EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
        QueryRaw(reader, u"ourDelete", &status);
        EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
        RegCloseKey(reader);
    };
    check("in this process");
    Restart();
    check("read back from the file");
}

TEST_F(RegistryProcesses, OpeningAKeySeesWhatAnotherProcessWrote)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Seen", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    SetRaw(key, u"old", REG_DWORD, DwordBytes(1));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(RunWriter({"set", "Software\\Seen", "new", "2"}), 0);
    // There is no Restart() before this open, so the new value has to be noticed by the open
    // itself although this process has used the hive before.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Seen", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(key, u"new").data, DwordBytes(2));
    RegCloseKey(key);
}

TEST_F(RegistryProcesses, WritersRunningAtTheSameTimeKeepEveryValue)
{
    constexpr int kEach = 60;
    WriterProcess first({"burst", "Software\\Busy", "a", std::to_string(kEach)});
    WriterProcess second({"burst", "Software\\Busy", "b", std::to_string(kEach)});
    HKEY key = nullptr;
    for (int i = 0; i < kEach; ++i) {
        // The key is opened and closed again for each value, so this process saves up to 60 times
        // in between the saves of the two bursts.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Busy", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        SetRaw(key, (u"c" + QString::number(i).toStdU16String()).c_str(), REG_DWORD, DwordBytes(uint32_t(i)));
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    // Both bursts must have ended with code 0 before the file is parsed, or values still to be
    // written would look lost.
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    HiveTree tree;
    ASSERT_FALSE(ParseFile(UserHive(), tree).Damaged());
    KeyNode* busy = tree.Find(u"Software\\Busy");
    ASSERT_NE(busy, nullptr);
    for (const char16_t* prefix : {u"a", u"b", u"c"})
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(DwordOf(busy->Value(prefix + QString::number(i).toStdU16String())), uint32_t(i))
                << QString::fromUtf16(prefix).toStdString() << i;
}

} // namespace
