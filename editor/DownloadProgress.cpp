#include "editor/DownloadProgress.h"

#include <utility>

namespace {

DownloadProgressTable& Table()
{
    static DownloadProgressTable table;
    return table;
}

} // namespace

void InstallDownloadProgress(DownloadProgressTable table) { Table() = std::move(table); }

bool DownloadProgressInstalled() { return static_cast<bool>(Table().create); }

DownloadProgress* CreateDownloadProgress(fileinfoextraclass& job, bool synchronous)
{
    return Table().create ? Table().create(job, synchronous) : nullptr;
}
