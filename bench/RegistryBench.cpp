// Loading and saving a hive of 20,000 values against reading and writing the
// same bytes with plain file I/O. Pairs to compare:
//   HiveLoad           vs PlainRead              (read the file, find its keys; values decode on first use)
//   HiveSave           vs PlainSyncedWrite       (lock, merge check, temp file, fsync, rename, folder fsync)
//   HiveLoadFirstSave  vs PlainReadSyncedWrite   (a whole job: load, change one value, save, which
//                                                 decodes every value once)
//   HiveFormatWrite    vs PlainWrite             (the text building alone, no fsync on either side)

#include "platform/RegistryApi.h"
#include "platform/RegistryHive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The benchmarks open Group0 and Group1 by name and write SettingName0 and SettingName1, so
// neither count may drop below 2.
constexpr int kKeys = 200;
constexpr int kValuesPerKey = 100;

// A user hive of 20,000 values (texts, numbers, blobs in a fixed mix) in
// its own folder, written once per run.
class BenchHive {
public:
    // Built at the first call and destroyed at program exit. Each benchmark calls this ahead of
    // its timed loop, so the cost of building the hive stays out of the figures.
    static BenchHive& Get()
    {
        static BenchHive hive;
        return hive;
    }

    ~BenchHive()
    {
        // The reset comes while the folder still exists; the removal follows it. The error_code
        // overload reports file system errors without throwing, and an exception leaving a
        // destructor would end the program.
        platform::RegistryEmulation::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_; }
    size_t Bytes() const { return bytes_; }

private:
    BenchHive()
    {
        // mkdtemp writes the folder's unique name over the six X characters, so this has to be a
        // writable array, not a pointer to a literal.
        char pattern[] = "/tmp/zov-registry-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/HKCU.reg";
        // The environment must name the new folder before the first registry call below, because
        // path_ expects HKCU.reg to appear there.
        setenv("ZOV_REGISTRY_USER_DIR", folder_.c_str(), 1);
        setenv("ZOV_REGISTRY_SYSTEM_DIR", folder_.c_str(), 1);
        platform::RegistryEmulation::ResetForTests();
        // A fixed seed gives the same values on every run, so results can be compared. The
        // uint32_t arithmetic wraps at 2^32: the first call gives 87935527, whose last digit 7
        // makes the very first value a REG_DWORD.
        uint32_t seed = 2024;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int k = 0; k < kKeys; ++k) {
            const std::u16string keyName = u"Software\\Nortavel\\Bench\\Group" + Number(k);
            HKEY key = nullptr;
            RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_ALL_ACCESS, &key);
            for (int v = 0; v < kValuesPerKey; ++v) {
                const std::u16string name = u"SettingName" + Number(v);
                // 0 to 4 gives a text, 5 to 7 a number, 8 and 9 a blob.
                const uint32_t kind = next() % 10;
                if (kind < 5) {
                    std::u16string text = u"/home/user/projects/site";
                    // Adds 0 to 39 copies of one letter from a to z to the 24-character path, so
                    // texts are 24 to 63 characters long.
                    text.append(size_t(next() % 40), u'a' + char16_t(next() % 26));
                    // The size is in bytes and counts the terminating null: a 24-character text is
                    // passed as (24 + 1) * 2 = 50.
                    RegSetValueExW(key, name.c_str(), REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                                   uint32_t(text.size() + 1) * 2);
                } else if (kind < 8) {
                    const uint32_t number = next();
                    RegSetValueExW(key, name.c_str(), REG_DWORD, reinterpret_cast<const uint8_t*>(&number), 4);
                } else {
                    uint8_t blob[64];
                    // 16 to 63 bytes, which always fits the 64-byte buffer.
                    const uint32_t size = 16 + next() % 48;
                    for (uint32_t i = 0; i < size; ++i)
                        blob[i] = uint8_t(next() >> 24);
                    // The bytes come from the top of each random number, since the low bits of
                    // such a generator repeat after short cycles.
                    RegSetValueExW(key, name.c_str(), REG_BINARY, blob, size);
                }
            }
            RegCloseKey(key);
        }
        // The hive has to be on disk before stat, as bytes_ is the file's size and the plain
        // benchmarks read this same file.
        platform::RegistryEmulation::FlushAll();
        struct stat st;
        stat(path_.c_str(), &st);
        bytes_ = size_t(st.st_size);
    }

    static std::u16string Number(int n)
    {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }

    std::string folder_;
    std::string path_;
    size_t bytes_ = 0;
};

// Returns the file's bytes and puts the size found by fstat into size. A read may deliver less
// than asked, so the loop continues from done.
std::unique_ptr<char[]> ReadWhole(const std::string& path, size_t& size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    fstat(fd, &st);
    size = size_t(st.st_size);
    // Left uninitialized, so the timed reads don't also pay for zeroing the buffer.
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, buffer.get() + done, size - done);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    close(fd);
    return buffer;
}

void WriteWhole(const std::string& path, const char* data, size_t size, bool synced)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(write(fd, data, size));
    if (synced)
        fsync(fd);
    close(fd);
}

void HiveLoad(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    for (auto _ : state) {
        // Inside the loop, so that each pass loads the file again instead of finding the hive
        // already in memory.
        platform::RegistryEmulation::ResetForTests();
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nortavel\\Bench\\Group0", 0, KEY_READ, &key);
        benchmark::DoNotOptimize(key);
        RegCloseKey(key);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hive.Bytes()));
}

void PlainRead(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    for (auto _ : state) {
        size_t size = 0;
        auto bytes = ReadWhole(hive.Path(), size);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hive.Bytes()));
}

void HiveSave(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    platform::RegistryEmulation::ResetForTests();
    HKEY key = nullptr;
    // Opened ahead of the loop, which keeps loading out of the save's time.
    RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nortavel\\Bench\\Group0", 0, KEY_ALL_ACCESS, &key);
    uint32_t counter = 0;
    for (auto _ : state) {
        // Each pass stores a different number, so there is a real change to save.
        ++counter;
        RegSetValueExW(key, u"SettingName0", REG_DWORD, reinterpret_cast<const uint8_t*>(&counter), 4);
        RegFlushKey(key);
    }
    RegCloseKey(key);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hive.Bytes()));
}

// The order matters: the data is forced to disk before the rename, so the final name can't point
// to unwritten content after a crash, and the folder's fsync then makes the rename itself durable.
void SyncedReplace(const std::string& folder, const char* data, size_t size)
{
    const std::string temporary = folder + "/plain.tmp";
    const std::string target = folder + "/plain.reg";
    WriteWhole(temporary, data, size, true);
    rename(temporary.c_str(), target.c_str());
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(fd);
    close(fd);
}

void PlainSyncedWrite(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    size_t size = 0;
    // Read once outside the loop, so only the replacing is timed.
    const auto bytes = ReadWhole(hive.Path(), size);
    for (auto _ : state)
        SyncedReplace(hive.Folder(), bytes.get(), size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// Unlike HiveSave, this resets and reopens in every pass, making the load part of the measured
// time.
void HiveLoadFirstSave(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    uint32_t counter = 0;
    for (auto _ : state) {
        platform::RegistryEmulation::ResetForTests();
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nortavel\\Bench\\Group1", 0, KEY_ALL_ACCESS, &key);
        ++counter;
        RegSetValueExW(key, u"SettingName1", REG_DWORD, reinterpret_cast<const uint8_t*>(&counter), 4);
        RegCloseKey(key);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hive.Bytes()));
}

void PlainReadSyncedWrite(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    for (auto _ : state) {
        size_t size = 0;
        const auto bytes = ReadWhole(hive.Path(), size);
        SyncedReplace(hive.Folder(), bytes.get(), size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(hive.Bytes()));
}

void HiveFormatWrite(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    size_t size = 0;
    const auto bytes = ReadWhole(hive.Path(), size);
    platform::registry::HiveTree tree;
    // Parsed once, so the loop times only formatting and writing. The string_view doesn't own its
    // text; bytes stays alive until the function returns.
    platform::registry::ParseHiveText(std::string_view(bytes.get(), size), tree);
    const std::string target = hive.Folder() + "/formatted.reg";
    for (auto _ : state) {
        const platform::registry::HiveText text = platform::registry::FormatHiveText(tree);
        // Goes to a separate file, leaving the hive that the other benchmarks read untouched.
        WriteWhole(target, text.bytes.get(), text.size, false);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void PlainWrite(benchmark::State& state)
{
    BenchHive& hive = BenchHive::Get();
    size_t size = 0;
    const auto bytes = ReadWhole(hive.Path(), size);
    const std::string target = hive.Folder() + "/plain-unsynced.reg";
    for (auto _ : state)
        WriteWhole(target, bytes.get(), size, false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// The library may call a benchmark function several times while choosing an iteration count, so
// setup before a loop can repeat, whereas BenchHive is built once.
BENCHMARK(HiveLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(HiveSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSyncedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(HiveLoadFirstSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainReadSyncedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(HiveFormatWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWrite)->Unit(benchmark::kMicrosecond);

} // namespace
