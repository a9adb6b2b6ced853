// Search and replace on the huge document (50 MB, a million lines) shown in a
// view: finding a text that only its last line holds, against a plain
// std::u16string search of the same text, with the ratio printed at the end;
// and replacing all 100,000 occurrences of a word, then one undo step that
// must give the old text back.

#include "BenchFigures.h"
#include "HugeDocument.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/ViewSearch.h"

#include <QApplication>
#include <QCryptographicHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using Options = TLMDEditSearchDlgOptions;

// The regular expression in BM_FindNextRegularExpression must match the tail of this text, so
// change the two together.
const QString kNeedle = QStringLiteral("the needle at the very end");

const QString& TextWithNeedle()
{
    // Joined once and kept, so the view and the plain search read the same characters. The needle
    // comes after all of HugeHtml(), which makes a search from the top cross the whole document.
    static const QString text = HugeHtml() + QStringLiteral("<p>") + kNeedle + QStringLiteral("</p>\n");
    return text;
}

struct ShownDocument {
    ShownDocument()
    {
        document.loadText(TextWithNeedle());
        view.setEditDocument(&document);
        ShowAndPaint(view);
    }
    // Declared before the view, so it is destroyed after it: the view holds a pointer to this
    // document.
    EditDocument document;
    EditView view;
};

// Made at first use, gone before the application object.
std::unique_ptr<ShownDocument>& ShownHolder()
{
    static std::unique_ptr<ShownDocument> shown;
    return shown;
}

// The find and replace benchmarks share this one view. They call this before their loops, so
// loading the text and the first paint stay out of the measured time.
ShownDocument& Shown()
{
    if (!ShownHolder())
        ShownHolder() = std::make_unique<ShownDocument>();
    return *ShownHolder();
}

void BM_PlainU16StringSearch(benchmark::State& state)
{
    // The copy is made before the timer starts. Both sizes count UTF-16 units, as the constructor
    // expects.
    const std::u16string text(reinterpret_cast<const char16_t*>(TextWithNeedle().utf16()),
                              size_t(TextWithNeedle().size()));
    const std::u16string needle(reinterpret_cast<const char16_t*>(kNeedle.utf16()), size_t(kNeedle.size()));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(needle));
    Record(state, "u16string", double(timer.nsecsElapsed()) / 1e6);
}
BENCHMARK(BM_PlainU16StringSearch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A find from the start of the text, as Find with the cursor at the top does.
void FindAtTheEnd(benchmark::State& state, const char* name, const QString& text, uint8_t options)
{
    ShownDocument& shown = Shown();
    ViewSearch& search = ViewSearch::Of(shown.view);
    const ViewSearch::Arguments arguments{text, {}, options, Options::kForward, Options::kFromCursor};
    QElapsedTimer timer;
    qint64 elapsed = 0;
    for (auto _ : state) {
        // The search starts at the caret, so each iteration has to put it back at the top to cross
        // the whole text again. This happens before the timer starts and stays out of the recorded
        // figure.
        shown.view.setCaretOffset(0);
        timer.start();
        const int result = search.searchFirst(arguments);
        elapsed += timer.nsecsElapsed();
        if (result != ViewSearch::kDone)
            state.SkipWithError("not found");
    }
    Record(state, name, double(elapsed) / 1e6);
}

void BM_FindNextMatchCase(benchmark::State& state)
{
    FindAtTheEnd(state, "find, match case", kNeedle, Options::kCaseSensitive);
}
BENCHMARK(BM_FindNextMatchCase)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_FindNextAnyCase(benchmark::State& state) { FindAtTheEnd(state, "find, any case", kNeedle, 0); }
BENCHMARK(BM_FindNextAnyCase)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_FindNextRegularExpression(benchmark::State& state)
{
    // The alternation takes its "very" branch here, matching "needle at the very end" inside the
    // needle.
    FindAtTheEnd(state, "find, regular expression", QStringLiteral("needle at the (very|last) end"),
                 Options::kRegularExpression);
}
BENCHMARK(BM_FindNextRegularExpression)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

QByteArray Digest(const EditDocument& document)
{
    // Comparing hashes spares keeping a second copy of the huge text through the benchmark.
    return QCryptographicHash::hash(document.utf8Text(), QCryptographicHash::Sha1);
}

// Every tenth line of the document holds "Café": 100,000 replacements.
void ReplaceAll(benchmark::State& state, const char* name, const ViewSearch::Arguments& arguments)
{
    ShownDocument& shown = Shown();
    const QByteArray before = Digest(shown.document);
    QElapsedTimer timer;
    qint64 replacing = 0;
    qint64 undoing = 0;
    for (auto _ : state) {
        timer.start();
        const ViewSearch::Replacements done = ViewSearch::Of(shown.view).replaceAll(arguments, Options::kAllText);
        // repaint() draws at once instead of waiting for the event loop, so the figure includes
        // showing the result.
        shown.view.repaint();
        replacing += timer.nsecsElapsed();
        if (done.count != kHugeDocumentLines / 10)
            state.SkipWithError("not every occurrence was replaced");
        timer.start();
        shown.document.undo();
        shown.view.repaint();
        undoing += timer.nsecsElapsed();
        // Nothing left to undo shows that the replacements formed a single step, which holds only
        // while no other benchmark leaves edits in the shared document. The digest then proves the
        // text is back, as the next iteration needs for its full count. Hashing comes after the
        // timer is read.
        if (shown.document.canUndo() || Digest(shown.document) != before)
            state.SkipWithError("one undo step did not restore the text");
    }
    Record(state, name, double(replacing) / 1e6);
    // An average per iteration: 1.5e9 ns over 3 iterations is 1500 ms in total, so 500 ms.
    state.counters["undo_ms"] = double(undoing) / 1e6 / double(state.iterations());
}

void BM_ReplaceAll100k(benchmark::State& state)
{
    ReplaceAll(state, "replace all 100,000", {QStringLiteral("Caf\u00e9"), QStringLiteral("Coffee"),
                                               Options::kCaseSensitive, Options::kForward, Options::kFromTextEnd});
}
BENCHMARK(BM_ReplaceAll100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReplaceAll100kBackReference(benchmark::State& state)
{
    // The group captures "number" and $1 writes it back, so "Café number" becomes "Coffee number".
    // The count check in ReplaceAll holds only if that word follows every "Café".
    ReplaceAll(state, "replace all 100,000, regex $1",
               {QStringLiteral("Caf\u00e9 (number)"), QStringLiteral("Coffee $1"),
                Options::kRegularExpression | Options::kRegexSubstitution, Options::kForward, Options::kFromTextEnd});
}
BENCHMARK(BM_ReplaceAll100kBackReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PrintRatios()
{
    const auto& figures = Figures();
    const auto base = figures.find("u16string");
    // Without a plain search figure, for instance when a filter left that benchmark out, nothing
    // is printed, not even the replace lines.
    if (base == figures.end() || base->second <= 0)
        return;
    std::printf("\nAgainst std::u16string::find over the same text (%.2f ms):\n", base->second);
    // rfind(prefix, 0) == 0 tests how a name starts, so the names given to Record decide which
    // list a figure joins. A find of 60 ms against a base of 25 ms prints 2.40x.
    for (const auto& [name, ms] : figures)
        if (name.rfind("find", 0) == 0)
            std::printf("  %-28s %8.2f ms  %5.2fx (target <= 3x)\n", name.c_str(), ms, ms / base->second);
    for (const auto& [name, ms] : figures)
        if (name.rfind("replace", 0) == 0)
            std::printf("  %-28s %8.2f ms  (target < 2000 ms, one undo step)\n", name.c_str(), ms);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the default must be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    // The holder is a static, which would otherwise outlive the local application object, and a
    // widget must be destroyed before it.
    ShownHolder().reset();
    return 0;
}
