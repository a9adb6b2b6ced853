// Documents on a huge file: a 50 MB, 1,000,000-line HTML file opened as a
// document (read, decoded, typed by its name, its schemes assigned) and shown
// in an editor view until it can be edited, against QScintilla's bare setText
// of the same text; the peak memory of opening it (measured in a child
// process, so that nothing else inflates the figure); the time of a keystroke
// near the end of the text with the HTML lexer on; and saving it back.

#include "BenchProgram.h"
#include "HugeDocument.h"
#include "editor/EditorSetup.h"
#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Writes the huge page once per process.
const QString& HugeHtmlFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("huge.html"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(HugeHtml().toUtf8());
        return file;
    }();
    return path;
}

// Child process: opens the file into a document shown in a view and prints
// the growth of the peak resident size.
int MeasureOpenMemory(const char* path)
{
    StartBenchProgram(false);
    EditView view;
    ShowAndPaint(view);
    const long before = ResidentKilobytes("VmRSS:");
    auto document = OpenDocument(QString::fromLocal8Bit(path));
    AttachEditDocument(&view, document->EditDocument.get());
    view.repaint();
    const long peak = ResidentKilobytes("VmHWM:");
    std::printf("%ld\n", peak - before);
    view.setEditDocument(nullptr);
    return 0;
}

// First, while QScintilla still runs as it comes.
BENCHMARK(BM_BareQScintillaSetText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenFileAsDocumentInView(benchmark::State& state)
{
    StartBenchProgram(false);
    const QString& path = HugeHtmlFile();
    for (auto _ : state) {
        auto document = OpenDocument(path);
        EditView view;
        AttachEditDocument(&view, document->EditDocument.get());
        ShowAndPaint(view);
        benchmark::DoNotOptimize(view.caretOffset());
        view.setEditDocument(nullptr);
    }
    state.counters["file_mb"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_OpenFileAsDocumentInView)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeakMemoryOfOpeningTheFile(benchmark::State& state)
{
    const QString& path = HugeHtmlFile();
    double growthKilobytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-open-memory"), path});
        child.waitForFinished(-1);
        growthKilobytes = child.readAllStandardOutput().trimmed().toDouble();
    }
    const double fileBytes = double(QFile(path).size());
    state.counters["file_mb"] = fileBytes / 1e6;
    state.counters["peak_growth_mb"] = growthKilobytes * 1024 / 1e6;
    state.counters["peak_to_file"] = growthKilobytes * 1024 / fileBytes;
}
BENCHMARK(BM_PeakMemoryOfOpeningTheFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_KeystrokeNearTheEndOfTheDocument(benchmark::State& state)
{
    StartBenchProgram(false);
    auto document = OpenDocument(HugeHtmlFile());
    EditView view;
    AttachEditDocument(&view, document->EditDocument.get());
    ShowAndPaint(view);
    TypeNearTheEnd(state, view);
    view.setEditDocument(nullptr);
}
BENCHMARK(BM_KeystrokeNearTheEndOfTheDocument)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

void BM_SaveTheDocument(benchmark::State& state)
{
    StartBenchProgram(false);
    auto document = OpenDocument(HugeHtmlFile());
    QTemporaryDir folder;
    const StrStoreW target(folder.filePath(QStringLiteral("saved.html")));
    for (auto _ : state)
        benchmark::DoNotOptimize(document->SaveFile(target, document->CodePage, false, fileinfoclass::kSaveInPlace));
}
BENCHMARK(BM_SaveTheDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    int result = 0;
    if (argc == 3 && std::strcmp(argv[1], "--measure-open-memory") == 0)
        result = MeasureOpenMemory(argv[2]);
    else
        RunBenchmarks(argc, argv);
    EndBenchProgram();
    return result;
}
