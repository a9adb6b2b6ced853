/*
 * Keeps the installed factory in a function-local static, made on first use, so callers reach
 * their window through one shared table, or get null without a factory.
 */
#include "editor/DownloadProgress.h"

#include <utility>

namespace {

DownloadProgressTable& ProgressTable()
{
    static DownloadProgressTable table;
    return table;
}

} // namespace

void InstallDownloadProgress(DownloadProgressTable table) { ProgressTable() = std::move(table); }

bool DownloadProgressInstalled() { return static_cast<bool>(ProgressTable().create); }

DownloadProgress* CreateDownloadProgress(fileinfoextraclass& job, bool synchronous)
{
    return ProgressTable().create ? ProgressTable().create(job, synchronous) : nullptr;
}
