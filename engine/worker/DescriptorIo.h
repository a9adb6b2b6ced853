#pragma once
// Writing to a file descriptor, for both ends of the worker's files and pipes.

#include <unistd.h>

#include <cerrno>
#include <string_view>

// Writes every byte; a signal that interrupts the write (the editor's timers,
// a profiler's) only makes it try again.
inline bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}
