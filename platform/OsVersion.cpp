/*
 * Answers the version query with constants and asks the host system nothing.
 */
#include "platform/OsVersion.h"

namespace platform {

bool GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info)
        return false;
    *info = OSVERSIONINFOW{};
    info->dwMajorVersion = 10;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return true;
}

} // namespace platform
