/*
 * Sets up a temporary folder tree, points the emulation at it through environment variables, then
 * resets the emulation so that it works from those folders. A test derived from the fixture can
 * seed a hive as text, restart the emulation and go on through the registry calls, or read or
 * parse the file afterwards. The free helpers turn strings and numbers into the raw bytes that
 * registry values hold, and carry type and data together so that one comparison covers both.
 */
#pragma once
// Gives each registry test its own user and system registry folders and a
// fresh emulation, and reads hive files the way the emulation does.

#include "platform/RegistryApi.h"
#include "platform/RegistryHive.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class RegistryFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/zov-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        user_ = root_ / "user" / "registry";
        system_ = root_ / "system";
        // Only the system folder exists at the start; the user folder is left absent until
        // something creates it, as WriteText does.
        std::filesystem::create_directories(system_);
        setenv("ZOV_REGISTRY_USER_DIR", user_.c_str(), 1);
        setenv("ZOV_REGISTRY_SYSTEM_DIR", system_.c_str(), 1);
        unsetenv("ZOV_REGISTRY_READONLY");
        platform::RegistryEmulation::ResetForTests();
    }

    void TearDown() override
    {
        platform::RegistryEmulation::ResetForTests();
        unsetenv("ZOV_REGISTRY_READONLY");
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Reads the hives again from disk, as a new process would.
    static void Restart() { platform::RegistryEmulation::ResetForTests(); }

    static void ForceReadOnly(const char* hives)
    {
        // The variable is set before the restart, the same order as in SetUp.
        setenv("ZOV_REGISTRY_READONLY", hives, 1);
        Restart();
    }

    std::filesystem::path UserHive() const { return user_ / "HKCU.reg"; }
    std::filesystem::path MachineHive() const { return system_ / "HKLM.reg"; }
    std::filesystem::path DefaultUserHive() const { return system_ / "HKU-DEFAULT.reg"; }

public:
    // A file that can't be opened reads as an empty string.
    static std::string ReadText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteText(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text has left its
        // buffer before the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }

protected:
    std::filesystem::path root_;
    std::filesystem::path user_;
    std::filesystem::path system_;
};

// Two bytes per UTF-16 unit in the machine's order: u"ab" gives 4 bytes, or 6 with the terminator.
inline std::vector<uint8_t> Bytes(std::u16string_view text, bool terminator = true)
{
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                               reinterpret_cast<const uint8_t*>(text.data() + text.size()));
    if (terminator)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

inline std::vector<uint8_t> DwordBytes(uint32_t value)
{
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

struct RawValue {
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
    bool operator==(const RawValue&) const = default;
};

// The value as RegQueryValueExW returns it; type REG_NONE with no data and
// `status` set when the query fails.
inline RawValue QueryRaw(HKEY key, const char16_t* name, LSTATUS* status = nullptr)
{
    RawValue value;
    uint32_t size = 0;
    // With no buffer, this call only asks for the type and the size in bytes; the second one
    // fetches the data.
    LSTATUS result = RegQueryValueExW(key, name, &value.type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        value.data.resize(size);
        result = RegQueryValueExW(key, name, &value.type, value.data.data(), &size);
    }
    if (status)
        *status = result;
    // Clears a type or a sized buffer left by a query that failed part-way.
    if (result != ERROR_SUCCESS)
        value = {};
    return value;
}

// The data goes in as given, so a string needs its terminator already in the bytes.
inline LSTATUS SetRaw(HKEY key, const char16_t* name, uint32_t type, const std::vector<uint8_t>& data)
{
    return RegSetValueExW(key, name, type, data.data(), uint32_t(data.size()));
}

// Parses a hive file with the emulation's own reader.
inline platform::registry::ParseResult ParseFile(const std::filesystem::path& path,
                                                 platform::registry::HiveTree& tree)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return platform::registry::ParseHiveText(text.str(), tree);
}
