// A second process for the registry tests: it writes the user's hive (the
// folders come from the environment) while the test writes the same hive.
//
//   registry_writer_tool set KEY NAME NUMBER      one value
//   registry_writer_tool delete KEY NAME          deletes one value
//   registry_writer_tool burst KEY PREFIX COUNT   COUNT values, each in its own open/close
//
// Exit code 0 on success, 1 on a failed registry call, 2 on bad arguments.

#include "platform/RegistryApi.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string Wide(const char* text) { return QString::fromUtf8(text).toStdU16String(); }

HKEY OpenUserKey(const std::u16string& key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &handle) !=
        ERROR_SUCCESS)
        std::exit(1);
    return handle;
}

void SetNumber(HKEY key, const std::u16string& name, uint32_t value)
{
    if (RegSetValueExW(key, name.c_str(), REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4) != ERROR_SUCCESS)
        std::exit(1);
}

void Close(HKEY key)
{
    if (RegCloseKey(key) != ERROR_SUCCESS)
        std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "set" && argc == 5) {
        HKEY key = OpenUserKey(Wide(argv[2]));
        SetNumber(key, Wide(argv[3]), uint32_t(std::strtoul(argv[4], nullptr, 10)));
        Close(key);
        return 0;
    }
    if (mode == "delete" && argc == 4) {
        HKEY key = OpenUserKey(Wide(argv[2]));
        if (RegDeleteValueW(key, Wide(argv[3]).c_str()) != ERROR_SUCCESS)
            return 1;
        Close(key);
        return 0;
    }
    if (mode == "burst" && argc == 5) {
        const std::u16string keyName = Wide(argv[2]);
        const std::u16string prefix = Wide(argv[3]);
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            HKEY key = OpenUserKey(keyName);
            SetNumber(key, prefix + QString::number(i).toStdU16String(), uint32_t(i));
            Close(key);
        }
        return 0;
    }
    std::fputs("usage: registry_writer_tool set|delete|burst ...\n", stderr);
    return 2;
}
