// Big pages in a view: a 50 MB HTML file of a million lines opened and then
// jumped to its end (Ctrl+End), at once and after the event loop has had a few
// idle seconds to style ahead; and a 20 MB page on one single line opened,
// shown and scrolled to the line's end and back. Each is compared, in the same
// run, with QScintilla as it comes: setText of the same text with the HTML
// lexer in a bare view, shown, jumped or scrolled the same way.

#include "BenchTiming.h"
#include "BenchProgram.h"
#include "HugeDocument.h"
#include "editor/EditorSetup.h"
#include "editor/fileinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using Sci = QsciScintillaBase;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString WriteOnce(const QString& name, const QByteArray& bytes)
{
    const QString path = Folder().filePath(name);
    if (!QFile::exists(path)) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    return path;
}

const QString& HugePageFile()
{
    static const QString path = WriteOnce(QStringLiteral("huge.html"), HugeHtml().toUtf8());
    return path;
}

// About 20 MB of markup with no line break at all.
const QString& SingleLinePageFile()
{
    static const QString path = [] {
        QByteArray page("<!DOCTYPE html><html><head><title>one line</title></head><body>");
        for (int item = 0; page.size() < 20'000'000; ++item)
            page += QByteArray("<p class=\"row\">Item ") + QByteArray::number(item) + " of the <b>long</b> line</p>";
        // The line break leaves an empty last line for the caret to go to.
        page += "</body></html>\n";
        return WriteOnce(QStringLiteral("oneline.html"), page);
    }();
    return path;
}

// A key as the user presses it in the view, then the repaint it causes.
void PressAndPaint(QWidget& view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&view, key, modifiers);
    view.repaint();
}

// QScintilla as it comes, with the HTML lexer, showing the text of a file.
std::unique_ptr<QsciScintilla> BareView(const QString& path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    auto view = std::make_unique<QsciScintilla>();
    view->setUtf8(true);
    view->SendScintilla(Sci::SCI_SETLEXERLANGUAGE, uintptr_t(0), "hypertext");
    view->setText(QString::fromUtf8(in.readAll()));
    ShowAndPaint(*view);
    return view;
}

// The file opened in a view and jumped to its end, idleMs after the opening.
void OpenAndJump(benchmark::State& state, int idleMs)
{
    StartBenchProgram(false);
    double openMs = 0;
    double jumpMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto document = OpenDocument(HugePageFile());
        EditView view;
        AttachEditDocument(&view, document->EditDocument.get());
        ShowAndPaint(view);
        openMs = Milliseconds(clock);
        if (idleMs > 0)
            QTest::qWait(idleMs);
        clock.restart();
        PressAndPaint(view, Qt::Key_End, Qt::ControlModifier);
        jumpMs = Milliseconds(clock);
        view.setEditDocument(nullptr);
    }
    state.counters["open_ms"] = openMs;
    state.counters["jump_ms"] = jumpMs;
}

void BM_BareOpenAndJump(benchmark::State& state)
{
    double jumpMs = 0;
    for (auto _ : state) {
        auto view = BareView(HugePageFile());
        QElapsedTimer clock;
        clock.start();
        PressAndPaint(*view, Qt::Key_End, Qt::ControlModifier);
        jumpMs = Milliseconds(clock);
    }
    state.counters["jump_ms"] = jumpMs;
}
BENCHMARK(BM_BareOpenAndJump)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_OpenAndJumpAtOnce(benchmark::State& state)
{
    OpenAndJump(state, 0);
}
BENCHMARK(BM_OpenAndJumpAtOnce)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The iteration's time includes the idle seconds; jump_ms is the figure.
void BM_OpenIdleThenJump(benchmark::State& state)
{
    OpenAndJump(state, 4000);
}
BENCHMARK(BM_OpenIdleThenJump)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Opening, then the line's end and its start, then the empty last line and
// back: each step as the user sees it painted.
template <class MakeView>
void OpenAndScrollLongLine(benchmark::State& state, MakeView makeView)
{
    double openMs = 0;
    double endMs = 0;
    double homeMs = 0;
    double lastLineMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto shown = makeView();
        openMs = Milliseconds(clock);
        clock.restart();
        PressAndPaint(*shown.view, Qt::Key_End);
        endMs = Milliseconds(clock);
        clock.restart();
        PressAndPaint(*shown.view, Qt::Key_Home);
        homeMs = Milliseconds(clock);
        clock.restart();
        PressAndPaint(*shown.view, Qt::Key_End, Qt::ControlModifier);
        PressAndPaint(*shown.view, Qt::Key_Home, Qt::ControlModifier);
        lastLineMs = Milliseconds(clock);
    }
    state.counters["open_ms"] = openMs;
    state.counters["end_ms"] = endMs;
    state.counters["home_ms"] = homeMs;
    state.counters["to_last_line_and_back_ms"] = lastLineMs;
}

struct ShownBare {
    std::unique_ptr<QsciScintilla> view;
};

struct ShownDocument {
    std::unique_ptr<fileinfoclass> document;
    std::unique_ptr<EditView> view;
    ShownDocument() = default;
    ShownDocument(ShownDocument&&) = default;
    ~ShownDocument()
    {
        if (view)
            view->setEditDocument(nullptr);
    }
};

void BM_BareSingleLinePage(benchmark::State& state)
{
    OpenAndScrollLongLine(state, [] { return ShownBare{BareView(SingleLinePageFile())}; });
}
BENCHMARK(BM_BareSingleLinePage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SingleLinePage(benchmark::State& state)
{
    StartBenchProgram(false);
    double loadMs = 0;
    OpenAndScrollLongLine(state, [&loadMs] {
        QElapsedTimer clock;
        clock.start();
        ShownDocument shown;
        shown.document = OpenDocument(SingleLinePageFile());
        loadMs = Milliseconds(clock);
        shown.view = std::make_unique<EditView>();
        AttachEditDocument(shown.view.get(), shown.document->EditDocument.get());
        ShowAndPaint(*shown.view);
        return shown;
    });
    // Of open_ms: reading the file into the document, before any view shows it.
    state.counters["load_ms"] = loadMs;
}
BENCHMARK(BM_SingleLinePage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchApplication(argc, argv);
}
