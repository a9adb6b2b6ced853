// Validating a 5 MB page that gives about 100,000 messages: the editor's way,
// from the start of ValidateDocument to the results list filled (messages
// read back, bookmarks and line markers set, the list model filled and shown
// in a view), against the engine's own run on the same lines through its
// interface. The engine library is the build's, loaded as the program loads it.

#include "BenchProgram.h"
#include "ManyMessagesPage.h"
#include "editor/EngineBinding.h"
#include "editor/EngineResults.h"
#include "editor/MainFormServices.h"
#include "editor/MessagesModel.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "gui/EditDocument.h"
#include "gui/SpellChecker.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The page as an untitled HTML document of the document list.
fileinfoclass* PageDocument()
{
    static fileinfoclass* document = NewManyMessagesDocument();
    return document;
}

void BM_EngineRunOnThePage(benchmark::State& state)
{
    StartBenchProgram(true);
    fileinfoclass* document = PageDocument();
    const int configuration = GetEngineConfigHandle();
    double runMilliseconds = 0;
    int messages = 0;
    for (auto _ : state) {
        const EngineRunTimes times = EngineOwnRun(document->EditDocument.get(), configuration);
        runMilliseconds += times.runOnlyMs;
        messages = times.messages;
    }
    state.counters["messages"] = messages;
    state.counters["run_only_ms"] = runMilliseconds / double(state.iterations());
    state.counters["page_mb"] = double(document->EditDocument->length()) / 1e6;
}
BENCHMARK(BM_EngineRunOnThePage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ValidateAndFillTheResultsList(benchmark::State& state)
{
    StartBenchProgram(true);
    fileinfoclass* document = PageDocument();
    MessagesModel list;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&list);
    view.resize(800, 300);
    view.show();
    document->ResultsList = &list;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        document->ClearResults(fileinfoclass::kClearResult);
        QApplication::processEvents();
        state.ResumeTiming();
        if (ValidateDocument(document, kDocumentsOwnMode, kValidateSetJobFlag) != 0)
            state.SkipWithError("validation failed");
        document->FillMessagesView(0);
        view.repaint();
        rows = list.rowCount();
    }
    state.counters["messages"] = rows;
    // Scrolling through the whole list, 2000 rows at a time, each step painted.
    QElapsedTimer scroll;
    scroll.start();
    for (int row = 0; row < rows; row += 2000) {
        view.scrollTo(list.index(row, 0));
        view.repaint();
    }
    state.counters["scroll_through_ms"] = double(scroll.nsecsElapsed()) / 1e6;
    document->ResultsList = nullptr;
}
BENCHMARK(BM_ValidateAndFillTheResultsList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A real page of about `megabytes`: the bodies of this machine's HTML
// documentation one after another in one page; empty when it has none.
QString RealPage(int megabytes)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList bodies;
    QDirIterator files(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > 400000 || !file.open(QIODevice::ReadOnly))
            continue;
        if (const QRegularExpressionMatch found = body.match(QString::fromUtf8(file.readAll())); found.hasMatch())
            bodies.push_back(found.captured(1));
    }
    bodies.sort(); // the same page whatever order the folders are listed in
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>Documentation</title>\n</head>\n<body>\n");
    for (qsizetype next = 0; !bodies.isEmpty() && page.size() < qsizetype(megabytes) << 20; ++next)
        page += QStringLiteral("<div>\n") + bodies[next % bodies.size()] + QStringLiteral("\n</div>\n");
    return bodies.isEmpty() ? QString() : page + QStringLiteral("</body>\n</html>\n");
}

// The main window's services with a spell checker of its own (the system's
// dictionaries, no user lists), so the engine's spelling check runs as in the program.
class SpellingForm : public MainFormServices {
public:
    explicit SpellingForm(MainFormServices& base) : base_(base) {}
    QWidget* Window() override { return nullptr; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    EditDocument* MasterEditDocument() override { return base_.MasterEditDocument(); }
    SpellChecker* MainSpellChecker() override { return &checker_; }

private:
    MainFormServices& base_;
    QTemporaryDir folder_;
    SpellChecker checker_{{}, folder_.path()};
};

// F6 on a real page of 5 or 25 MB with the engine's spelling check on and off
// (the program's default is on), from ValidateDocument to the results list
// filled with the messages and their line marks, against
// `tidy -q -e` on the same page when the tool is installed.
void BM_F6OnARealPage(benchmark::State& state)
{
    StartBenchProgram(true);
    const int megabytes = int(state.range(0));
    const bool spelling = state.range(1) != 0;
    const QString page = RealPage(megabytes);
    if (page.isEmpty()) {
        state.SkipWithError("no HTML documentation under /usr/share/doc to build a page of");
        return;
    }
    MainFormServices* base = MainForm();
    SpellingForm form(*base);
    SetMainForm(&form);
    // In the document list until the program ends, as the page of the other benchmarks.
    auto* document = new fileinfoclass(prg->Volatile->Documents.get());
    prg->Volatile->Documents->push(document);
    document->EditDocument->loadText(page);
    document->ContentType = parserclass::kHtml;
    document->AssignScheme();
    MessagesModel list;
    document->ResultsList = &list;
    const int configuration = GetEngineConfigHandle();
    EngineFunctions.ZOVSetFlag(configuration, zovengine::kSpellChecking, 1, spelling ? 1 : 0);
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (ValidateDocument(document, kDocumentsOwnMode, kValidateSetJobFlag) != 0)
            state.SkipWithError("validation failed");
        document->FillMessagesView(0);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
    }
    document->ResultsList = nullptr;
    state.counters["page_mb"] = double(page.toUtf8().size()) / 1e6;
    state.counters["f6_ms"] = totalMs / double(state.iterations());
    state.counters["comments"] = EngineResultInteger(document->ResultHandle.get(), zovengine::kCommentCount);
    if (const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy")); !tidy.isEmpty()) {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("page.html")));
        file.open(QIODevice::WriteOnly);
        file.write(page.toUtf8());
        file.close();
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        run.start(tidy, {QStringLiteral("-q"), QStringLiteral("-e"), file.fileName()});
        run.waitForFinished(-1);
        state.counters["tidy_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["f6_over_tidy"] = state.counters["f6_ms"] / state.counters["tidy_ms"];
    }
    EngineFunctions.ZOVSetFlag(configuration, zovengine::kSpellChecking, 1, 1);
    SetMainForm(base);
}
BENCHMARK(BM_F6OnARealPage)
    ->ArgsProduct({{5, 25}, {0, 1}})
    ->ArgNames({"mb", "spelling"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchApplication(argc, argv);
}
