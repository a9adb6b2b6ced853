#pragma once
// What the crash tests of atomic saves look at: the names in a folder, and
// whether a process holds a save's temporary open there at this moment.

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The folder's entries, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// True when one of the process's descriptors is a temporary of a save in the
// folder: a file without a name (O_TMPFILE), or one of the writer's own naming.
inline bool HoldsTemporaryIn(pid_t pid, const std::filesystem::path& folder)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const std::string prefix = folder.string() + "/";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
        if (length <= 0)
            continue;
        const std::string_view path(target, size_t(length));
        if (!path.starts_with(prefix))
            continue;
        const std::string_view name = path.substr(prefix.size());
        const bool unnamed = name.starts_with("#") && name.ends_with(" (deleted)");
        const bool named = name.starts_with(".") && name.find(".zov-") != std::string_view::npos;
        holds = holds || unnamed || named;
    }
    ::closedir(dir);
    return holds;
}
