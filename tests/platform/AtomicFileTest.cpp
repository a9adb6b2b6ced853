#include "platform/AtomicFile.h"

#include "support/SaveTemporaries.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::AtomicFile;
using platform::AtomicFileError;

namespace {

// Every test runs with both temporaries: the unnamed one, and the named one
// of file systems without unnamed files.
class AtomicFileTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zov-atomic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    static void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return in ? bytes.str() : "<missing>";
    }
    static struct stat StatusOf(const std::string& path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status;
    }

    // Saves bytes to path with the test's temporary; the error number of a failure, else 0.
    int Save(const std::string& path, const std::string& bytes, mode_t mode = 0666, uint32_t flags = 0)
    {
        try {
            AtomicFile file(path, mode, flags | GetParam());
            file.Write(bytes.data(), bytes.size());
            file.Commit();
            return 0;
        } catch (const AtomicFileError& error) {
            EXPECT_STRNE(error.what(), "");
            return error.Error();
        }
    }

    // The pid of a process that has ended.
    static pid_t EndedProcess()
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }

    std::filesystem::path folder_;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest, testing::Values(0u, AtomicFile::kNamedTemporary),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param ? std::string("Named") : std::string("Unnamed");
                         });

} // namespace

TEST_P(AtomicFileTest, KeepsPermissionsAndOwnerAndFollowsLinks)
{
    Write(File("real.txt"), "old");
    ASSERT_EQ(chmod(File("real.txt").c_str(), 0640), 0);
    // Root can show that the owner stays: the file belongs to someone else.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(File("real.txt").c_str(), 65534, 65534), 0);
    }
    const struct stat before = StatusOf(File("real.txt"));
    // A chain of a relative and an absolute link.
    ASSERT_EQ(symlink("real.txt", File("near.txt").c_str()), 0);
    ASSERT_EQ(symlink(File("near.txt").c_str(), File("far.txt").c_str()), 0);

    ASSERT_EQ(Save(File("far.txt"), "new content"), 0);
    EXPECT_EQ(Read(File("real.txt")), "new content");
    const struct stat after = StatusOf(File("real.txt"));
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced, not rewritten
    EXPECT_TRUE(std::filesystem::is_symlink(File("near.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(File("far.txt")));
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"far.txt", "near.txt", "real.txt"}));

    // A link to a file not there yet makes the file.
    ASSERT_EQ(symlink("later.txt", File("dangling.txt").c_str()), 0);
    ASSERT_EQ(Save(File("dangling.txt"), "made"), 0);
    EXPECT_EQ(Read(File("later.txt")), "made");
    EXPECT_TRUE(std::filesystem::is_symlink(File("dangling.txt")));
}

TEST_P(AtomicFileTest, ANewFileTakesTheUmaskUnlessTheModeIsExact)
{
    const mode_t mask = umask(022);
    EXPECT_EQ(Save(File("new.txt"), "x", 0666), 0);
    EXPECT_EQ(StatusOf(File("new.txt")).st_mode & 07777, 0644u);
    // An exact mode holds for a new file and replaces an old file's.
    EXPECT_EQ(Save(File("exact.txt"), "x", 0660, AtomicFile::kExactMode), 0);
    EXPECT_EQ(StatusOf(File("exact.txt")).st_mode & 07777, 0660u);
    ASSERT_EQ(chmod(File("new.txt").c_str(), 0604), 0);
    EXPECT_EQ(Save(File("new.txt"), "y", 0600, AtomicFile::kExactMode), 0);
    EXPECT_EQ(StatusOf(File("new.txt")).st_mode & 07777, 0600u);
    umask(mask);
}

TEST_P(AtomicFileTest, WhatCannotBeWrittenLeavesTheOldFileAndNothingBeside)
{
    Write(File("kept.txt"), "old");
    Write(File("plain"), "a file, not a folder");
    ASSERT_EQ(mkdir(File("folder.txt").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("loop", File("loop").c_str()), 0);
    EXPECT_EQ(Save(File("missing/new.txt"), "x"), ENOENT);
    EXPECT_EQ(Save(File("plain/new.txt"), "x"), ENOTDIR);
    EXPECT_EQ(Save(File("folder.txt"), "x"), EISDIR);
    EXPECT_EQ(Save(File("pipe"), "x"), EINVAL);
    EXPECT_EQ(Save(File("loop"), "x"), ELOOP);
    EXPECT_EQ(Save("", "x"), ENOENT);
    {
        // Dropped without a commit.
        AtomicFile file(File("kept.txt"), 0666, GetParam());
        file.Write("new", 3);
    }
    EXPECT_EQ(Read(File("kept.txt")), "old");
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"folder.txt", "kept.txt", "loop", "pipe", "plain"}));
}

// A file the user may not write is not replaced, though the folder would
// allow it. Root may write anything, so the save runs in a child process that
// drops to an unprivileged user.
TEST_P(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    Write(File("read-only.txt"), "old");
    ASSERT_EQ(chmod(File("read-only.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        _exit(Save(File("read-only.txt"), "new"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EACCES);
    EXPECT_EQ(Read(File("read-only.txt")), "old");
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"read-only.txt"});
}

// The disk fills up (a file-size limit in a child, which holds for root too):
// the write fails with the reason, and the old file stays whole.
TEST_P(AtomicFileTest, AFailedWriteThrowsTheReason)
{
    const std::string old(100000, 'o');
    Write(File("big.txt"), old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        _exit(Save(File("big.txt"), std::string(200000, 'n')));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(Read(File("big.txt")), old);
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"big.txt"});
}

TEST_P(AtomicFileTest, AStrayTemporaryGoesWithTheNextSaveOnlyWhenItsWriterHasEnded)
{
    const std::string target = File("page.html");
    Write(target, "old");
    const std::string stray = AtomicFile::TemporaryPath(target, EndedProcess(), 0);
    const std::string running = AtomicFile::TemporaryPath(target, getppid(), 0);
    const std::string other = AtomicFile::TemporaryPath(File("other.html"), EndedProcess(), 0);
    for (const std::string& path : {stray, running, other})
        Write(path, "partial");
    Write(stray + ".kept", "not of our naming");

    ASSERT_EQ(Save(target, "new"), 0);
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(stray + ".kept"));
}

TEST_P(AtomicFileTest, NamesPlantedBeforehandInASharedFolderDoNotStopASave)
{
    // Another user of a shared folder knows our pid and may create any name
    // there; those that a writer would try in turn must not be the ones we use.
    const std::string target = File("page.html");
    Write(target, "old");
    for (uint64_t number = 0; number < 1000; ++number)
        Write(AtomicFile::TemporaryPath(target, getpid(), number), "planted");
    const size_t planted = FolderEntries(folder_).size();

    for (int save = 0; save < 3; ++save)
        ASSERT_EQ(Save(target, "new " + std::to_string(save)), 0);
    EXPECT_EQ(Read(target), "new 2");
    EXPECT_EQ(FolderEntries(folder_).size(), planted);
}

TEST_P(AtomicFileTest, ALongNameStillHasRoomForItsTemporary)
{
    // The cut falls inside the two bytes of the accented letter.
    const std::string name = std::string(213, 'a') + "\xC3\xA9" + std::string(30, 'b') + ".html";
    ASSERT_LE(name.size(), size_t(NAME_MAX));
    Write(File(name), "old");
    ASSERT_EQ(Save(File(name), "new"), 0);
    EXPECT_EQ(Read(File(name)), "new");
    // A stray of such a name is found as well.
    const std::string stray = AtomicFile::TemporaryPath(File(name), EndedProcess(), 7);
    Write(stray, "partial");
    AtomicFile::RemoveStaleTemporaries(File(name));
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{name});
}
