#pragma once
// The engine's options as a configuration handle holds them: the check
// switches and other flag words, the proxy, the log file and the template
// tool's date and time formats.

#include <cstdint>
#include <map>
#include <string>

struct EngineOptions {
    // Flag words by configuration id; only these ids exist.
    std::map<int, uint32_t> flags;
    int32_t proxyFlags = 0;
    std::u16string proxyHost;
    std::u16string proxyPort;
    std::u16string proxyUserName;
    std::u16string proxyPassword;
    std::u16string logFile;
    std::u16string timeFormat;
    std::u16string dateFormat;

    static EngineOptions Defaults();

    bool HasFlag(int id) const { return flags.contains(id); }
    bool FlagSet(int id, uint32_t mask) const;
    // The string option of a configuration id, or null.
    std::u16string* String(int id);
    const std::u16string* String(int id) const;

    // The worker's check switches (CheckSwitch bits) these options turn on.
    uint32_t CheckSwitches() const;

    bool operator==(const EngineOptions&) const = default;
};
