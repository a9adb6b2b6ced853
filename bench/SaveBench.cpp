// Saving a 50 MB HTML document the way the program saves it (the lines
// encoded into an unnamed temporary file, forced to disk, named and renamed
// over the old file, the folder forced to disk, the file's time and size
// recorded) against writing the same bytes with plain write() calls into a
// file of the same folder and forcing that to disk. The ratio of the two
// medians is printed at the end; the target is no more than 1.5.

#include "BenchProgram.h"
#include "HugeDocument.h"
#include "editor/fileinfoclass.h"
#include "editor/prgconfigclass.h"
#include "platform/CodePages.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both write into this folder, each to a file of its own that exists before the first run.
const QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Milliseconds of each run, kept for the ratio.
std::vector<double> plainTimes;
std::vector<double> saveTimes;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Stopwatch {
public:
    double Milliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void WriteAndSync(const char* path, const QByteArray& bytes)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0)
            break;
        data += written;
        left -= size_t(written);
    }
    ::fsync(fd);
    ::close(fd);
}

void BM_PlainWriteAndFsync(benchmark::State& state)
{
    const QByteArray bytes = HugeHtml().toUtf8();
    const QByteArray path = QFile::encodeName(Folder().filePath(QStringLiteral("plain.html")));
    WriteAndSync(path.constData(), bytes);
    for (auto _ : state) {
        Stopwatch watch;
        WriteAndSync(path.constData(), bytes);
        plainTimes.push_back(watch.Milliseconds());
    }
    state.counters["file_mb"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_PlainWriteAndFsync)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void BM_SaveTheDocument(benchmark::State& state)
{
    StartBenchProgram(false);
    prg->Config->SaveFileFormat = prgconfigclass::kLineBreaksLf;
    auto document = std::make_unique<fileinfoclass>(prg->Volatile->Documents.get());
    document->EditDocument->loadText(HugeHtml());
    const StrStoreW target(Folder().filePath(QStringLiteral("saved.html")));
    const int32_t utf8 = platform::CodePages::kUtf8;
    if (document->SaveFile(target, utf8, false, fileinfoclass::kSaveInPlace) != 0) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) {
        Stopwatch watch;
        benchmark::DoNotOptimize(document->SaveFile(target, utf8, false, fileinfoclass::kSaveInPlace));
        saveTimes.push_back(watch.Milliseconds());
    }
    struct stat status {};
    ::stat(QFile::encodeName(target.toQString()).constData(), &status);
    state.counters["file_mb"] = double(status.st_size) / 1e6;
}
BENCHMARK(BM_SaveTheDocument)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    RunBenchmarks(argc, argv);
    EndBenchProgram();
    const double plain = Median(plainTimes);
    const double save = Median(saveTimes);
    if (plain > 0 && save > 0)
        std::printf("save / plain write median: %.1f ms / %.1f ms = %.2f (target: no more than 1.5)\n", save, plain,
                    save / plain);
    return 0;
}
