// Loading a 50 MB UTF-8 text file into lines, against reading the same file
// and decoding it with iconv into one buffer: each alone, both in turn, and
// each once in a fresh child process, where its peak memory is measured as
// the growth of the resident set, relative to the file size.

#include "foundation/FileStoreW.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kTargetBytes = 50u * 1024 * 1024;

// Mostly ASCII prose in lines of about 75 characters, with accented letters
// and some three-byte characters (quotes, euro sign, CJK words).
std::string SampleBytes()
{
    const std::vector<std::string> words = {
        "the",      "editor",     "opens",       "documents", "quickly", "and",    "with",    "care",
        "caf\xC3\xA9", "na\xC3\xAFve", "Stra\xC3\x9F" "e", "M\xC3\xBCller", "page", "table", "line", "markup",
        "style",    "script",     "version",     "HTML",      "is",      "of",     "a",       "to",
        "\xE2\x80\x9Cquoted\xE2\x80\x9D", "\xE2\x82\xAC" "12", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
    };
    std::mt19937 random(11);
    std::string bytes;
    bytes.reserve(kTargetBytes + 128);
    size_t lineLength = 0;
    while (bytes.size() < kTargetBytes) {
        const std::string& word = words[random() % words.size()];
        bytes += word;
        lineLength += word.size() + 1;
        if (lineLength > 72) {
            bytes += '\n';
            lineLength = 0;
        } else {
            bytes += ' ';
        }
    }
    return bytes;
}

// The sample file, written once per run into the temporary folder.
const std::string& SamplePath()
{
    static const std::string path = [] {
        const std::string name = QDir::tempPath().toStdString() + "/zov-filestore-bench-" + std::to_string(getpid());
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        const std::string bytes = SampleBytes();
        out.write(bytes.data(), std::streamsize(bytes.size()));
        std::atexit([] { std::remove(SamplePath().c_str()); });
        return name;
    }();
    return path;
}

size_t SampleSize()
{
    std::ifstream in(SamplePath(), std::ios::binary | std::ios::ate);
    return size_t(in.tellg());
}

uint32_t LoadIntoLines()
{
    FileStoreW store;
    const std::u16string path = QString::fromStdString(SamplePath()).toStdU16String();
    if (store.loadFileEx(path.c_str(), u"rb", -1, 0) != FileStoreW::LoadSucceeded)
        std::abort();
    return store.getLineCount();
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The plain way: one read, one iconv pass into a new buffer.
size_t ReadAndDecodeWithIconv()
{
    FILE* file = std::fopen(SamplePath().c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const size_t size = size_t(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    std::unique_ptr<char, FreeDeleter> bytes(static_cast<char*>(std::malloc(size)));
    if (std::fread(bytes.get(), 1, size, file) != size)
        std::abort();
    std::fclose(file);
    const size_t capacity = size * 2 + 2;
    std::unique_ptr<char, FreeDeleter> units(static_cast<char*>(std::malloc(capacity)));
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    char* in = bytes.get();
    size_t inLeft = size;
    char* out = units.get();
    size_t outLeft = capacity;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ++in;   // skip what iconv rejects, as a loader must
        --inLeft;
    }
    iconv_close(cd);
    benchmark::DoNotOptimize(units.get());
    return capacity - outLeft;
}

void LoadWholeFileIntoLines(benchmark::State& state)
{
    const size_t size = SampleSize();
    uint32_t lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lines = LoadIntoLines());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["lines"] = double(lines);
}

void ReadAndIconv(benchmark::State& state)
{
    const size_t size = SampleSize();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndDecodeWithIconv());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// Both ways in turn within each iteration, so that a busy machine slows both alike.
void LoadAgainstIconv(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration load {};
    Clock::duration iconv {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(LoadIntoLines());
        const Clock::time_point loaded = Clock::now();
        benchmark::DoNotOptimize(ReadAndDecodeWithIconv());
        iconv += Clock::now() - loaded;
        load += loaded - start;
    }
    const double iterations = double(state.iterations());
    state.counters["load_ms"] = std::chrono::duration<double, std::milli>(load).count() / iterations;
    state.counters["iconv_ms"] = std::chrono::duration<double, std::milli>(iconv).count() / iterations;
    state.counters["load_per_iconv_time"] = double(load.count()) / double(iconv.count());
}

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

struct ChildRun {
    long growth = -1;       // peak resident growth, bytes
    double seconds = -1;    // the work alone, in a process that never did it before
};

// Runs work in a fresh child process and measures it there.
template <class Work>
ChildRun RunInChild(Work work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Free memory inherited from the parent would be reused without growing the
        // resident set; give it back first. Then start the high-water mark from here.
        malloc_trim(0);
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        const long before = StatusKilobytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        work();
        ChildRun run;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.growth = (StatusKilobytes("VmHWM:") - before) * 1024;
        if (write(pipeFds[1], &run, sizeof run) != sizeof run)
            _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    ChildRun run;
    if (read(pipeFds[0], &run, sizeof run) != sizeof run)
        run = ChildRun{};
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return run;
}

template <class Work>
void PeakMemory(benchmark::State& state, Work work)
{
    const double size = double(SampleSize());
    ChildRun run;
    for (auto _ : state)
        run = RunInChild(work);
    state.counters["file_MB"] = size / (1024 * 1024);
    state.counters["peak_MB"] = double(run.growth) / (1024 * 1024);
    state.counters["peak_per_file_size"] = double(run.growth) / size;
    state.counters["first_run_ms"] = run.seconds * 1000;
}

void LoadWholeFileIntoLinesPeakMemory(benchmark::State& state) { PeakMemory(state, LoadIntoLines); }
void ReadAndIconvPeakMemory(benchmark::State& state) { PeakMemory(state, ReadAndDecodeWithIconv); }

} // namespace

BENCHMARK(LoadWholeFileIntoLines)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndIconv)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAgainstIconv)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(LoadWholeFileIntoLinesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndIconvPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
