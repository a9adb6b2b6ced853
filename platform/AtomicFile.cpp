#include "platform/AtomicFile.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace platform {

namespace {

// A temporary's name: "." + the target's name + kMarker + pid "-" random number + kEnding.
// The pid lets a later save tell a dead writer's temporary; the random number keeps
// anyone who may write to the folder from taking the names beforehand.
constexpr std::string_view kMarker = ".zov-";
constexpr std::string_view kEnding = ".tmp";
constexpr size_t kLongestNumbers = 10 + 1 + 20; // pid, "-", random number
constexpr size_t kLongestSuffix = kMarker.size() + kLongestNumbers + kEnding.size();
// Links followed before the target counts as a loop, as the kernel counts.
constexpr int kMaxLinkDepth = 40;
// Names tried when one is taken: with random names only a vanishing chance.
constexpr int kNameAttempts = 100;

uint64_t RandomNumber()
{
    uint64_t number = 0;
    ssize_t got = -1;
    do
        got = ::getrandom(&number, sizeof number, 0);
    while (got < 0 && errno == EINTR);
    if (got == ssize_t(sizeof number))
        return number;
    static std::random_device fallback;
    return (uint64_t(fallback()) << 32) ^ fallback();
}

std::u16string ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)).toStdU16String(); }

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a temporary's name before the numbers. A long name is cut (at
// a character's start) so that the whole name stays within the limit.
std::string TemporaryPrefix(const std::string& name)
{
    size_t keep = std::min(name.size(), size_t(NAME_MAX) - 1 - kLongestSuffix);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + name.substr(0, keep) + std::string(kMarker);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's pid in what follows the prefix ("<pid>-<number>.tmp"), or 0.
pid_t WriterOf(std::string_view rest)
{
    if (rest.size() <= kEnding.size() || rest.substr(rest.size() - kEnding.size()) != kEnding)
        return 0;
    rest.remove_suffix(kEnding.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash > 9 || !AllDigits(rest.substr(0, dash))
        || !AllDigits(rest.substr(dash + 1)))
        return 0;
    return pid_t(std::stol(std::string(rest.substr(0, dash))));
}

// The file a path leads to through its symbolic links; the path itself when it is none.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        char link[PATH_MAX + 1];
        const ssize_t length = ::readlink(current.c_str(), link, PATH_MAX);
        if (length < 0)
            throw AtomicFileError(errno);
        const std::string target(link, size_t(length));
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    throw AtomicFileError(ELOOP);
}

bool IsUnnamedFileUnsupported(int error)
{
    // Kernels without O_TMPFILE see O_DIRECTORY with write access (EISDIR).
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The folder's entry for the new name must reach the disk as well.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0; // a folder we may not read cannot be synced; the file is in place
    int error = 0;
    // Some file systems cannot sync a folder; that is no failure of ours.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EOPNOTSUPP && errno != EROFS)
        error = errno;
    ::close(fd);
    return error;
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

AtomicFileError::AtomicFileError(int error) : AtomicFileError(error, ErrorText(error)) {}

AtomicFileError::AtomicFileError(int error, std::u16string message) : Exception(std::move(message)), error_(error) {}

AtomicFile::AtomicFile(const std::string& path, mode_t mode, uint32_t flags)
{
    if (path.empty())
        throw AtomicFileError(ENOENT);
    target_ = FollowLinks(path);
    folder_ = FolderOf(target_);
    struct stat old {};
    const bool hasOld = ::stat(target_.c_str(), &old) == 0;
    if (!hasOld && errno != ENOENT)
        throw AtomicFileError(errno);
    if (hasOld && S_ISDIR(old.st_mode))
        throw AtomicFileError(EISDIR);
    if (hasOld && !S_ISREG(old.st_mode))
        throw AtomicFileError(EINVAL, u"not a regular file");
    // The rename would replace a file we may not write: it stays as it is.
    if (hasOld && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        throw AtomicFileError(errno);
    // An old file's permissions are set once the temporary is ours alone.
    OpenTemporary(hasOld ? 0600 : mode, flags);
    KeepAttributes(hasOld ? &old : nullptr, mode, flags);
}

AtomicFile::~AtomicFile()
{
    if (!committed_)
        Discard();
}

void AtomicFile::OpenTemporary(mode_t mode, uint32_t flags)
{
    if (!(flags & kNamedTemporary)) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return;
        if (!IsUnnamedFileUnsupported(errno))
            throw AtomicFileError(errno);
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryPath(target_, ::getpid(), RandomNumber());
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = name;
            return;
        }
        if (errno != EEXIST)
            throw AtomicFileError(errno);
    }
    throw AtomicFileError(EEXIST);
}

void AtomicFile::KeepAttributes(const struct stat* old, mode_t mode, uint32_t flags)
{
    if (old && ::fchown(fd_, old->st_uid, old->st_gid) != 0 && ::fchown(fd_, uid_t(-1), old->st_gid) != 0) {
        // Only a privileged user may give a file away: the writer stays its owner.
    }
    // After the owner: a change of owner clears the set-id bits.
    const mode_t wanted = (flags & kExactMode) ? mode : (old ? old->st_mode & 07777 : 0);
    if (((flags & kExactMode) || old) && ::fchmod(fd_, wanted) != 0)
        Fail(errno);
}

void AtomicFile::Write(const void* data, size_t size)
{
    if (fd_ < 0)
        throw AtomicFileError(EBADF);
    const char* bytes = static_cast<const char*>(data);
    while (size != 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(errno);
        if (written == 0)
            Fail(EIO);
        bytes += written;
        size -= size_t(written);
    }
}

void AtomicFile::Commit()
{
    if (fd_ < 0 || committed_)
        throw AtomicFileError(EBADF);
    if (::fsync(fd_) != 0)
        Fail(errno);
    if (temporary_.empty())
        NameTemporary();
    if (::fstat(fd_, &written_) != 0)
        Fail(errno);
    // A failed close can mean lost data (on network file systems); Linux
    // closes the descriptor even when it reports EINTR.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        Fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail(errno);
    temporary_.clear();
    committed_ = true;
    if (const int error = SyncFolder(folder_))
        throw AtomicFileError(error);
    RemoveStaleTemporaries(target_);
}

// Gives the unnamed temporary its name, the step before the rename. Linking
// through /proc needs no privilege; AT_EMPTY_PATH is the way without /proc.
void AtomicFile::NameTemporary()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryPath(target_, ::getpid(), RandomNumber());
        int result = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            result = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (result == 0) {
            temporary_ = name;
            return;
        }
        if (errno != EEXIST)
            Fail(errno);
    }
    Fail(EEXIST);
}

void AtomicFile::Discard() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

void AtomicFile::Fail(int error)
{
    Discard();
    throw AtomicFileError(error);
}

std::string AtomicFile::TemporaryPath(const std::string& target, pid_t writer, uint64_t number)
{
    return FolderOf(target) + "/" + TemporaryPrefix(NameOf(target)) + std::to_string(writer) + "-"
           + std::to_string(number) + std::string(kEnding);
}

void AtomicFile::RemoveStaleTemporaries(const std::string& path)
{
    std::string target;
    try {
        target = FollowLinks(path);
    } catch (const AtomicFileError&) {
        return; // a broken link has no temporaries of ours beside its file
    }
    const std::string prefix = TemporaryPrefix(NameOf(target));
    const std::unique_ptr<DIR, DirectoryCloser> dir(::opendir(FolderOf(target).c_str()));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const pid_t writer = WriterOf(name.substr(prefix.size()));
        // A writer that runs (or that we may not signal) may be about to rename its temporary.
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

} // namespace platform
