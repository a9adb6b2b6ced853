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
#include "gui/EditDocument.h"

#include <QApplication>
#include <QElapsedTimer>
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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchApplication(argc, argv);
}
