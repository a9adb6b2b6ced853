// The main window validating a 5 MB page that gives about 100,000 messages:
// from its F6 handler until the results list is filled, its first error
// selected and the list painted, against the engine's own run on the same
// lines (whole: job, lines, run, count; and the run call alone). Then the
// 100,000-row list scrolled from top to bottom a page at a time, each page
// painted. Medians of several runs; the window is offscreen.

#include "BenchTiming.h"
#include "ManyMessagesPage.h"
#include "editor/MessagesModel.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "mainform/MessageListView.h"
#include "mainform/TZOVQEForm.h"
#include "mainform/ZovApplication.h"
#include "gui/EditView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 3;

struct ScrollTimes {
    double totalMs = 0;
    double slowestPageMs = 0;
    int pages = 0;
};

ScrollTimes ScrollToTheEnd(MessageListView& list)
{
    QScrollBar& bar = *list.verticalScrollBar();
    bar.setValue(0);
    list.viewport()->repaint();
    ScrollTimes times;
    QElapsedTimer total;
    total.start();
    while (bar.value() < bar.maximum()) {
        QElapsedTimer page;
        page.start();
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        list.viewport()->repaint();
        times.slowestPageMs = std::max(times.slowestPageMs, Milliseconds(page));
        ++times.pages;
    }
    times.totalMs = Milliseconds(total);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    PrepareEnvironment(folder);
    ZovApplication application(argc, argv);
    auto root = std::make_unique<prgclass>(QStringLiteral(ZOV_PROGRAM_DIR));
    prg = root.get();
    auto window = std::make_unique<TZOVQEForm>();
    window->resize(1000, 700);
    // The deferred start-up, as the first idle calls run it.
    window->ApplicationEvents1Idle();
    window->ApplicationEvents1Idle();

    // The page takes the place of the start-up's untitled placeholder.
    volatileclass& state = *prg->Volatile;
    while (state.Documents->getCount() > 0)
        tabinfoclass::DeleteTab(state.TabBindings.get(), state.Documents->itemAs<fileinfoclass>(0),
                                state.Documents.get(), tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
    fileinfoclass* document = NewManyMessagesDocument();
    tabinfoclass::AddNewTabNew(prg->Volatile->TabBindings.get(), prg->Volatile->Documents.get(), document);
    window->LMDEdit1->setEditDocument(document->EditDocument.get());
    QApplication::processEvents();

    std::vector<double> whole;
    std::vector<double> runOnly;
    std::vector<double> f6Times;
    int engineMessages = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const EngineRunTimes engine = EngineOwnRun(document->EditDocument.get(), GetEngineConfigHandle());
        whole.push_back(engine.wholeMs);
        runOnly.push_back(engine.runOnlyMs);
        engineMessages = engine.messages;

        document->ClearResults(fileinfoclass::kClearResult | fileinfoclass::kClearRefresh);
        QApplication::processEvents();
        QElapsedTimer f6;
        f6.start();
        window->ToolsValidate->trigger();
        window->ResultsListView->repaint();
        f6Times.push_back(Milliseconds(f6));
        rows = window->ResultsMessages->rowCount();
    }
    const double engineWhole = Median(whole);
    const double engineRun = Median(runOnly);
    const double f6ToList = Median(f6Times);
    std::printf("page %.1f MB, engine messages %d, listed rows %d\n", double(document->EditDocument->length()) / 1e6,
                engineMessages, rows);
    std::printf("engine's own run (job, lines, run, count)  median %8.1f ms\n", engineWhole);
    std::printf("engine's run call alone                    median %8.1f ms\n", engineRun);
    std::printf("F6 to the filled, painted results list     median %8.1f ms\n", f6ToList);
    std::printf("ratio F6 / engine's own run: %.2f (target: no more than 1.5)\n", f6ToList / engineWhole);
    std::printf("ratio F6 / engine's run call alone: %.2f\n", f6ToList / engineRun);

    const ScrollTimes scroll = ScrollToTheEnd(*window->ResultsListView);
    std::printf("scrolling %d rows to the end: %d pages of %d rows in %.1f ms (%.3f ms a page, slowest %.1f ms)\n",
                rows, scroll.pages, window->ResultsListView->verticalScrollBar()->pageStep(), scroll.totalMs,
                scroll.totalMs / std::max(scroll.pages, 1), scroll.slowestPageMs);

    window.reset();
    root.reset();
    prg = nullptr;
    return rows == engineMessages && rows > 0 ? 0 : 1;
}
