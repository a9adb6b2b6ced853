#pragma once
// AtomicFile: writes a file's new content so that a crash, a kill or a power
// cut at any moment leaves either the old or the new content whole, and a
// failed write leaves the old file as it was with nothing beside it.
//
// The new content goes into a file without a name in the target's folder
// (O_TMPFILE), so a writer killed while writing leaves nothing behind. Only
// at Commit, once the content is on disk, does it get a name of our own
// pattern, which rename() then moves over the target; the folder is synced
// after, so the new name survives a power cut too. Where the file system
// cannot make unnamed files, the temporary is named from the start. A
// temporary of our pattern whose writer no longer runs is removed by the
// next commit of the same file.
//
// The target keeps its permissions and, as far as we may give it away, its
// owner; a symbolic link is followed, so the link stays and the file it
// points to is replaced.
//
//     platform::AtomicFile file(path);    // throws AtomicFileError
//     file.Write(bytes.data(), bytes.size());
//     file.Commit();                      // without it, the destructor drops the temporary

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// A failed step of an atomic write: the message is the system's text of the error.
class AtomicFileError : public Exception {
public:
    explicit AtomicFileError(int error);
    AtomicFileError(int error, std::u16string message);
    // The errno value.
    int Error() const { return error_; }

private:
    int error_;
};

class AtomicFile {
public:
    // Flags of the constructor.
    // The file gets exactly `mode` (no umask), whatever the old file had.
    static constexpr uint32_t kExactMode = 0x1;
    // The temporary is named from the start, as where unnamed files cannot be made.
    static constexpr uint32_t kNamedTemporary = 0x2;

    // Makes the temporary for the file `path` names. `mode`: the permissions of
    // a new file, less the umask; an existing file keeps its own. Throws
    // AtomicFileError: the folder cannot take the file (missing, not writable,
    // not a folder), or the target is no regular file or one we may not write.
    explicit AtomicFile(const std::string& path, mode_t mode = 0666, uint32_t flags = 0);
    // Without a Commit, the temporary goes and the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The file that is replaced: the path with its symbolic links followed.
    const std::string& Target() const { return target_; }
    // The temporary's descriptor, open for writing; for writers of their own.
    int Descriptor() const { return fd_; }

    // Throws AtomicFileError; the temporary is dropped then.
    void Write(const void* data, size_t size);
    // Forces the content to disk and puts it in the target's place. Throws
    // AtomicFileError with the target unchanged, except when only the final
    // sync of the folder fails (the new content is in place, but may not
    // survive a power cut).
    void Commit();
    // The written file's status, once committed.
    const struct stat& Written() const { return written_; }

    // The path a writer of process `writer` gives its temporary for `target`
    // (a file of the folder, links followed) when it names it; a writer draws
    // `number` at random for every name it tries.
    static std::string TemporaryPath(const std::string& target, pid_t writer, uint64_t number);
    // Removes the temporaries of the file `path` names (links followed) whose writer no longer runs.
    static void RemoveStaleTemporaries(const std::string& path);

private:
    void OpenTemporary(mode_t mode, uint32_t flags);
    void KeepAttributes(const struct stat* old, mode_t mode, uint32_t flags);
    void NameTemporary();
    void Discard() noexcept;
    [[noreturn]] void Fail(int error);

    std::string target_;
    std::string folder_;
    std::string temporary_; // the temporary's path; empty while it has no name
    int fd_ = -1;
    bool committed_ = false;
    struct stat written_ {};
};

} // namespace platform
