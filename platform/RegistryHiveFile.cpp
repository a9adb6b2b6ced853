/*
 * Keeps one registry hive in memory in step with its file on disk while other processes may write
 * the same file. The first use loads the tree and settles whether the hive is read-only; later
 * refreshes compare the file's identity with the remembered one and reload when they differ.
 * Changes live in the tree and in a journal, and a flush takes the lock, merges a foreign version,
 * formats the tree and replaces the file. The journal is emptied after a successful replacement,
 * so a failed flush can be repeated. Failures and damage are noted once per file and kind,
 * process-wide.
 */
#include "platform/RegistryHiveFile.h"

#include "platform/AtomicFile.h"
#include "platform/RegistryApi.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

// Reads errno, so it has to run before another system call can change it.
std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Closes the descriptor when it goes out of scope.
class HiveFileDescriptor {
public:
    explicit HiveFileDescriptor(int fd = -1) : fd_(fd) {}
    ~HiveFileDescriptor() { Reset(); }
    HiveFileDescriptor(const HiveFileDescriptor&) = delete;
    HiveFileDescriptor& operator=(const HiveFileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded.
    bool Close()
    {
        // The member is cleared before the close, so the destructor cannot close the same number
        // again after a failure, when it may already belong to another file. Holding no descriptor
        // counts as success.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void Reset(int fd = -1)
    {
        Close();
        fd_ = fd;
    }

private:
    int fd_;
};

FileIdentity IdentityFromStat(const struct stat& st)
{
    FileIdentity identity;
    // An existing file thus differs from a default identity, which stands for "no file".
    identity.exists = true;
    identity.device = uint64_t(st.st_dev);
    identity.inode = uint64_t(st.st_ino);
    identity.size = uint64_t(st.st_size);
    identity.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity;
}

bool WriteAllBytes(int fd, const char* data, size_t size)
{
    while (size != 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take less than asked: if 60 of 100 bytes go out, the loop goes on at offset
        // 60 with 40 left.
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string ParentOf(const std::string& path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".". The parent of "/" is "/"
    // itself, which is what ends the walk in CanCreate.
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// Could this process create the folder (its nearest existing parent is writable)?
bool CanCreate(const std::string& folder)
{
    std::string probe = folder;
    while (!Exists(probe)) {
        const std::string parent = ParentOf(probe);
        if (parent == probe)
            return false;
        probe = parent;
    }
    return ::access(probe.c_str(), W_OK) == 0;
}

bool MakeFolders(const std::string& folder, mode_t mode)
{
    if (folder.empty() || Exists(folder))
        return true;
    // Parents are made first; the recursion stops at the nearest folder that already exists.
    if (!MakeFolders(ParentOf(folder), mode))
        return false;
    // EEXIST means someone else made the folder after the check above, which serves just as well.
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

// Holds the exclusive lock on "<hive>.lock" while it lives.
class HiveLock {
public:
    bool Acquire(const std::string& path, mode_t mode, std::string& error)
    {
        // The lock sits on a file of its own because a write replaces the hive file, and a lock on
        // that would stay with the old one. Closing the descriptor, when the HiveLock goes out of
        // scope, releases it.
        fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
        if (!fd_.Valid()) {
            error = ErrnoText("cannot open the lock file");
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        // A blocking flock has no timeout, so this polls without blocking until the deadline. The
        // check comes after a failed attempt, so at least one attempt is made.
        while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = ErrnoText("cannot lock");
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error = "another process holds the lock";
                return false;
            }
            std::this_thread::sleep_for(kLockPoll);
        }
        return true;
    }

private:
    HiveFileDescriptor fd_;
};

// Shared by all hives of the process; it is incremented before use, so the first generation handed
// out is 1.
std::atomic<uint64_t> lastGeneration{0};

// The notices of the process: the ones not taken yet, and every file and kind noticed.
struct Notices {
    std::mutex mutex;
    std::vector<RegistryEmulation::HiveNotice> pending;
    std::set<std::pair<RegistryEmulation::HiveNotice::Kind, std::string>> given;
};

// Never destroyed: the last flush at exit may still give notices.
Notices& TheNotices()
{
    static Notices& notices = *new Notices;
    return notices;
}

// False when the file already gave a notice of this kind: nothing more is said then.
// Only the user's own settings concern the user; the system's hives stay on standard error.
bool Notice(RegistryEmulation::HiveNotice notice, bool tellUser)
{
    Notices& notices = TheNotices();
    std::lock_guard<std::mutex> lock(notices.mutex);
    // The key is kind and file without the reason: a second write failure of the same file stays
    // silent even if its cause is different.
    if (!notices.given.emplace(notice.kind, notice.file).second)
        return false;
    if (tellUser)
        notices.pending.push_back(std::move(notice));
    return true;
}

enum class ReadResult { Read, Missing, Failed };

// The whole file in one buffer (one byte spare), with its identity.
ReadResult ReadBytes(const std::string& path, std::unique_ptr<char[]>& bytes, size_t& size, FileIdentity& identity,
                     std::string& error)
{
    // A missing file leaves this default identity, equal to what IdentityOf returns for it, so a
    // hive without a file does not look changed.
    identity = {};
    size = 0;
    HiveFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = ErrnoText("open");
        return ReadResult::Failed;
    }
    // Asking the open descriptor rather than the path ties the identity to the file being read,
    // even if the path is replaced meanwhile.
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) {
        error = ErrnoText("stat");
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return ReadResult::Failed;
    }
    const size_t expected = size_t(st.st_size);
    bytes = std::make_unique_for_overwrite<char[]>(expected + 1);
    while (size < expected) {
        const ssize_t got = ::read(fd.Get(), bytes.get() + size, expected - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = ErrnoText("read");
            return ReadResult::Failed;
        }
        // The file became shorter after the fstat; what was read so far is used, and size tells
        // how much that is.
        if (got == 0)
            break;
        size += size_t(got);
    }
    identity = IdentityFromStat(st);
    return ReadResult::Read;
}

} // namespace

FileIdentity IdentityOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return IdentityFromStat(st);
}

// Touches nothing on disk. filePath_ is built from the members, not the moved-from parameters,
// which relies on the header declaring folder_ and fileName_ before it.
HiveFile::HiveFile(std::string label, std::string folder, std::string fileName, bool privateHive,
                   bool forcedReadOnly)
    : label_(std::move(label)),
      folder_(std::move(folder)),
      fileName_(std::move(fileName)),
      filePath_(folder_ + "/" + fileName_),
      privateHive_(privateHive),
      forcedReadOnly_(forcedReadOnly),
      generation_(++lastGeneration)
{
}

void HiveFile::KeysRemoved() { generation_ = ++lastGeneration; }

void HiveFile::Refresh()
{
    if (!loaded_) {
        FirstLoad();
        return;
    }
    // With unwritten changes a reload would lose them, so merging is left to Write. A file that
    // was deleted also counts as changed and reloads as an empty hive.
    if (Dirty() || IdentityOf(filePath_) == identity_)
        return;
    // Parsed into a separate tree so that a failed read leaves the current one untouched.
    HiveTree fresh;
    FileIdentity identity;
    std::string error;
    if (!ReadFile(fresh, identity, error))
        return; // keep what we have; the next look tries again
    tree_ = std::move(fresh);
    identity_ = identity;
    KeysRemoved();
}

void HiveFile::FirstLoad()
{
    // Set before the read, so EnsureLoaded does not repeat a failed load. Refresh may still read
    // the file later, but the hive then stays read-only.
    loaded_ = true;
    DecideReadOnly();
    if (!readOnly_)
        AtomicFile::RemoveStaleTemporaries(filePath_);
    std::string error;
    if (!ReadFile(tree_, identity_, error)) {
        // Never overwrite a hive we could not read.
        readOnly_ = true;
        std::fprintf(stderr, "registry: cannot read %s: %s\n", filePath_.c_str(), error.c_str());
    }
    KeysRemoved();
}

void HiveFile::DecideReadOnly()
{
    if (forcedReadOnly_) {
        readOnly_ = true;
    } else if (Exists(folder_)) {
        // Replacing the file needs write access to the folder; a write-protected file is respected
        // as well.
        readOnly_ = ::access(folder_.c_str(), W_OK) != 0 ||
                    (Exists(filePath_) && ::access(filePath_.c_str(), W_OK) != 0);
    } else {
        // The user's folder is made on demand; the system folder comes with the installation.
        readOnly_ = !(privateHive_ && CanCreate(folder_));
    }
}

// For a missing file the tree is left as it came, so callers pass an empty one.
bool HiveFile::ReadFile(HiveTree& tree, FileIdentity& identity, std::string& error) const
{
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    switch (ReadBytes(filePath_, bytes, size, identity, error)) {
    case ReadResult::Missing:
        return true; // no file yet: an empty hive
    case ReadResult::Failed:
        return false;
    case ReadResult::Read:
        break;
    }
    // Value lines are not decoded yet, so success here does not mean the hive is undamaged.
    ParseHiveTextLazily(std::move(bytes), size, tree);
    return true;
}

bool HiveFile::Fail(const std::string& reason) const
{
    // Every close of a written key tries again: one line says it all.
    if (Notice({RegistryEmulation::HiveNotice::Kind::NotWritten, filePath_, reason}, privateHive_))
        std::fprintf(stderr, "registry: cannot write %s: %s\n", filePath_.c_str(), reason.c_str());
    return false;
}

bool HiveFile::Flush()
{
    return !Dirty() || Write();
}

bool HiveFile::RepairDamage()
{
    EnsureLoaded();
    if (readOnly_ || !identity_.exists)
        return true;
    // The text is thrown away; the call is made for the decoding, which completes the result
    // tested next.
    FormatHiveText(tree_); // decodes every value line
    return !tree_.Result().Damaged() || Write();
}

bool HiveFile::Write()
{
    if (readOnly_)
        return Fail("the hive is read-only");
    if (privateHive_ && !MakeFolders(folder_, 0700))
        return Fail(ErrnoText("cannot create the folder"));

    std::string error;
    HiveLock lock;
    if (!lock.Acquire(filePath_ + ".lock", privateHive_ ? 0600 : 0644, error))
        return Fail(error);

    // Compared under the lock: otherwise another process could replace the file between this check
    // and our own write.
    if (IdentityOf(filePath_) != identity_) {
        // Another process wrote the hive since we read it: take its version
        // and put our changes on top, so neither side's changes are lost.
        HiveTree fresh;
        FileIdentity identity;
        if (!ReadFile(fresh, identity, error))
            return Fail(error);
        // The journal is kept here, since the write may still fail. The next try then finds a
        // matching identity and writes the merged tree, or replays again onto a newer file.
        Replay(journal_, fresh);
        tree_ = std::move(fresh);
        identity_ = identity;
        KeysRemoved();
    }
    // Building the text decodes every value line, so damage shows now at the latest.
    const HiveText text = FormatHiveText(tree_);
    if (tree_.Result().Damaged() && identity_.exists && !KeepDamagedCopy(error))
        return Fail(error);
    if (!WriteFile(text, error))
        return Fail(error);
    journal_.clear();
    tree_.MarkClean();
    return true;
}

bool HiveFile::KeepDamagedCopy(std::string& error)
{
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    FileIdentity identity;
    if (ReadBytes(filePath_, bytes, size, identity, error) != ReadResult::Read)
        return false;
    const std::string copyPath = filePath_ + ".damaged";
    HiveFileDescriptor fd(::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // The copy is synced and closed before Write goes on to replace the hive, so the damaged
    // original is not given up until its copy has been stored.
    if (!fd.Valid() || !WriteAllBytes(fd.Get(), bytes.get(), size) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        error = ErrnoText("cannot keep a copy of the damaged hive");
        return false;
    }
    const size_t line = tree_.Result().firstBadLine;
    if (Notice({RegistryEmulation::HiveNotice::Kind::DamagedKeptAside, filePath_, copyPath, line}, privateHive_))
        std::fprintf(stderr, "registry: %s is damaged (line %zu is not understood); a copy was kept as %s\n",
                     filePath_.c_str(), line, copyPath.c_str());
    return true;
}

bool HiveFile::WriteFile(const HiveText& text, std::string& error)
{
    try {
        AtomicFile file(filePath_, privateHive_ ? 0600 : 0644, AtomicFile::kExactMode);
        file.Write(text.bytes.get(), text.size);
        file.Commit();
        // Remembering the identity of our own file keeps the next Refresh from reading it back.
        identity_ = IdentityFromStat(file.Written());
        return true;
    } catch (const AtomicFileError& failure) {
        error = std::string("cannot replace the hive: ") + failure.what();
        return false;
    }
}

void ForgetNotices()
{
    Notices& notices = TheNotices();
    std::lock_guard<std::mutex> lock(notices.mutex);
    notices.pending.clear();
    // Without this, a file that had already given a notice would stay silent afterwards.
    notices.given.clear();
}

} // namespace platform::registry

namespace platform::RegistryEmulation {

std::vector<HiveNotice> TakeHiveNotices()
{
    registry::Notices& notices = registry::TheNotices();
    std::lock_guard<std::mutex> lock(notices.mutex);
    // Empties the pending list but not the record of given ones, so a notice that was taken is not
    // given again.
    return std::exchange(notices.pending, {});
}

} // namespace platform::RegistryEmulation
