#pragma once
// The system version record the settings code was written against. This
// system reports itself as version 10.0 of the NT platform: callers only
// compare the major version (6 or later has the newer fonts).

#include <cstdint>

namespace platform {

struct OSVERSIONINFOW {
    uint32_t dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
};

inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// Fills the record; false for a null record.
bool GetVersionExW(OSVERSIONINFOW* info);

} // namespace platform
