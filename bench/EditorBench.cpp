// The editor layer on a huge document: a 50 MB, 1,000,000-line HTML text
// loaded into an EditDocument and shown in a view until it can be edited,
// against QScintilla's bare setText of the same text; the peak memory of
// loading it from a file (measured in a child process, so that nothing else
// inflates the figure); and the time of a keystroke near the end of the text
// with the HTML lexer on, without and with live spelling (the shown lines
// marked again after each keystroke, as its timer does once typing pauses).

#include "HugeDocument.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/LiveSpelling.h"
#include "gui/SpellChecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<EditDocument> HtmlDocument()
{
    auto document = std::make_unique<EditDocument>();
    const QString folder = QStringLiteral(ZOV_SCHEME_DIR);
    document->colorSchemes().loadItem(document->colorSchemes().addItem(QStringLiteral("default")),
                                      folder + QStringLiteral("/color/default.xml"));
    document->syntaxSchemes().loadItem(document->syntaxSchemes().addItem(QStringLiteral("HTML")),
                                       folder + QStringLiteral("/syntax/HTML.xml"));
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(QStringLiteral("HTML"));
    return document;
}

// Child process: loads the file into a document through the block loader, as a
// file reader would, shows it, and prints the growth of the peak resident size.
int MeasureLoadMemory(const char* path)
{
    auto document = HtmlDocument();
    EditView view;
    ShowAndPaint(view);
    const long before = ResidentKilobytes("VmRSS:");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    {
        EditDocument::Loader loader(*document, file.size());
        QStringDecoder decoder(QStringDecoder::Utf8);
        QByteArray block(1 << 20, Qt::Uninitialized);
        qint64 read = 0;
        while ((read = file.read(block.data(), block.size())) > 0)
            loader.append(QString(decoder.decode(QByteArrayView(block.constData(), read))));
    }
    view.setEditDocument(document.get());
    view.repaint();
    const long peak = ResidentKilobytes("VmHWM:");
    std::printf("%ld\n", peak - before);
    return 0;
}

// First, while QScintilla still runs as it comes.
BENCHMARK(BM_BareQScintillaSetText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LoadIntoDocumentAndView(benchmark::State& state)
{
    const QString& text = HugeHtml();
    for (auto _ : state) {
        auto document = HtmlDocument();
        document->loadText(text);
        EditView view;
        view.setEditDocument(document.get());
        ShowAndPaint(view);
        benchmark::DoNotOptimize(view.caretOffset());
    }
    state.counters["megabytes"] = double(text.toUtf8().size()) / 1e6;
}
BENCHMARK(BM_LoadIntoDocumentAndView)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeakMemoryOfLoadingTheFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const qint64 fileBytes = file.write(HugeHtml().toUtf8());
    file.close();
    double growthKilobytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-load-memory"), path});
        child.waitForFinished(-1);
        growthKilobytes = child.readAllStandardOutput().trimmed().toDouble();
    }
    state.counters["file_mb"] = double(fileBytes) / 1e6;
    state.counters["peak_growth_mb"] = growthKilobytes * 1024 / 1e6;
    state.counters["peak_to_file"] = growthKilobytes * 1024 / double(fileBytes);
}
BENCHMARK(BM_PeakMemoryOfLoadingTheFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_KeystrokeNearTheEnd(benchmark::State& state)
{
    auto document = HtmlDocument();
    document->loadText(HugeHtml());
    EditView view;
    view.setEditDocument(document.get());
    ShowAndPaint(view);
    TypeNearTheEnd(state, view);
}
BENCHMARK(BM_KeystrokeNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// The same keystrokes into a word of the text, each followed by live spelling's
// look at the shown lines; mark_ms is that look alone.
void BM_KeystrokeWithLiveSpelling(benchmark::State& state)
{
    auto document = HtmlDocument();
    document->loadText(HugeHtml());
    EditView view;
    view.setEditDocument(document.get());
    ShowAndPaint(view);
    QTemporaryDir userFolder;
    SpellChecker checker({}, userFolder.path());
    LiveSpelling live([&checker](std::u16string_view word) { return checker.WordAcceptable(word); },
                      [&checker](SpellWordParser& parser) { checker.PrepareParser(parser); });
    live.AddView(&view);
    live.SetEnabled(true);
    // Inside "Line" of a line near the end: each keystroke makes a new word to test.
    view.setCaretOffset(document->lineStart(kHugeDocumentLines - 3) + 17);
    view.ensureCaretVisible();
    view.repaint();
    live.MarkShownLines(view);
    double markNs = 0;
    for (auto _ : state) {
        view.runCommand(EditCommand::Str, u"x");
        QElapsedTimer mark;
        mark.start();
        live.MarkShownLines(view);
        markNs += double(mark.nsecsElapsed());
        view.repaint();
    }
    state.counters["mark_ms"] = markNs / 1e6 / double(state.iterations());
    state.counters["marked_words"] = double(LiveSpelling::Marks(view).size());
}
BENCHMARK(BM_KeystrokeWithLiveSpelling)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--measure-load-memory") == 0)
        return MeasureLoadMemory(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
