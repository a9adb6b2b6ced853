// Word wrap on big pages: each page opened in a view with wrap on and with
// wrap off, in one run, and the two compared. For each: the time until the
// view is shown and painted, a jump to the end right after that (Ctrl+End),
// the processor time until all work left to the event loop (styling, wrapping)
// is done, and switching away to another document and back until the view is
// at rest again. Pages of ordinary lines, some of them paragraphs longer than
// the view is wide, of 1, 5 and 20 MB; and a page of 20 MB on one line.

#include "BenchProgram.h"
#include "BenchTiming.h"
#include "HugeDocument.h"
#include "editor/EditorSetup.h"
#include "editor/fileinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Lines as a page has them: short elements, and every tenth a paragraph of a
// few hundred characters that wraps.
QString OrdinaryPage(int megabytes)
{
    static const char* const kWords[] = {"the", "of", "page", "markup", "and", "list", "entry", "caf\u00e9",
                                         "with", "a", "longer", "word", "to", "wrap", "at", "edge"};
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><title>page</title></head><body>\n");
    for (int line = 0; page.size() < megabytes * 1'000'000; ++line) {
        if (line % 10 == 3) {
            page += QStringLiteral("  <p class=\"text\">");
            for (int word = 0; word < 40 + line % 40; ++word)
                page += QString::fromUtf8(kWords[(line + word * 7) % 16]) + u' ';
            page += QStringLiteral("</p>\n");
        } else {
            page += QStringLiteral("  <li><a href=\"/item/%1.html\">Item %1</a> of the list</li>\n").arg(line);
        }
    }
    return page + QStringLiteral("</body></html>\n");
}

QString SingleLinePage(int megabytes)
{
    QString page = QStringLiteral("<!DOCTYPE html><html><body>");
    for (int item = 0; page.size() < megabytes * 1'000'000; ++item)
        page += QStringLiteral("<p class=\"row\">Item %1 of the <b>long</b> line</p>").arg(item);
    return page + QStringLiteral("</body></html>\n");
}

QString Write(const QString& name, const QString& text)
{
    const QString path = Folder().filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    return path;
}

double ProcessorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the view and its document have nothing left to
// do: styling done and no more lines wrapped (the rows the text takes on
// screen stay the same) for a while.
void RunUntilAtRest(const EditView& view)
{
    using Sci = QsciScintillaBase;
    constexpr int kSteadyMs = 300;
    const long lastLine = view.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    long rows = -1;
    QElapsedTimer limit;
    limit.start();
    QElapsedTimer steady;
    steady.start();
    while (limit.elapsed() < 600'000) {
        QTest::qWait(5);
        const long now = view.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, lastLine);
        if (now != rows || view.editDocument()->isStylingInBackground()) {
            rows = now;
            steady.restart();
        } else if (steady.elapsed() > kSteadyMs) {
            return;
        }
    }
}

struct Figures {
    double shownMs = 0;
    double endMs = 0;
    double restCpuMs = 0;
    double switchCpuMs = 0;
};

Figures Measure(const QString& path, EditView::WrapMode wrap)
{
    Figures figures;
    auto other = OpenDocument(Write(QStringLiteral("other.html"), QStringLiteral("<p>another document</p>\n")));
    const double cpuStart = ProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    auto document = OpenDocument(path);
    EditView view;
    view.setWordWrap(wrap);
    AttachEditDocument(&view, document->EditDocument.get());
    ShowAndPaint(view);
    figures.shownMs = Milliseconds(clock);
    clock.restart();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.repaint();
    figures.endMs = Milliseconds(clock);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    RunUntilAtRest(view);
    figures.restCpuMs = ProcessorMilliseconds() - cpuStart;
    const double switchStart = ProcessorMilliseconds();
    AttachEditDocument(&view, other->EditDocument.get());
    view.repaint();
    AttachEditDocument(&view, document->EditDocument.get());
    view.repaint();
    RunUntilAtRest(view);
    figures.switchCpuMs = ProcessorMilliseconds() - switchStart;
    view.setEditDocument(nullptr);
    return figures;
}

double Ratio(double on, double off)
{
    return off > 0 ? on / off : 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    StartBenchProgram(false);
    struct Page {
        const char* name;
        QString path;
    };
    std::vector<Page> pages = {
        {"1 MB of lines", Write(QStringLiteral("page1.html"), OrdinaryPage(1))},
        {"5 MB of lines", Write(QStringLiteral("page5.html"), OrdinaryPage(5))},
        {"20 MB of lines", Write(QStringLiteral("page20.html"), OrdinaryPage(20))},
        {"20 MB on one line", Write(QStringLiteral("line20.html"), SingleLinePage(20))},
    };
    std::printf("%-18s %-5s %9s %9s %11s %11s\n", "page", "wrap", "shown ms", "end ms", "rest cpu ms",
                "switch cpu");
    // A word on the command line measures only the pages whose names hold it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Page& page : pages) {
        if (!QString::fromLatin1(page.name).contains(only))
            continue;
        const Figures off = Measure(page.path, EditView::WrapMode::None);
        const Figures on = Measure(page.path, EditView::WrapMode::Window);
        for (const auto& [label, figures] : {std::pair{"off", off}, std::pair{"on", on}})
            std::printf("%-18s %-5s %9.0f %9.1f %11.0f %11.0f\n", page.name, label, figures.shownMs, figures.endMs,
                        figures.restCpuMs, figures.switchCpuMs);
        std::printf("%-18s %-5s %9.2f %9.2f %11.2f %11.2f\n", page.name, "ratio", Ratio(on.shownMs, off.shownMs),
                    Ratio(on.endMs, off.endMs), Ratio(on.restCpuMs, off.restCpuMs),
                    Ratio(on.switchCpuMs, off.switchCpuMs));
    }
    std::printf("target: every ratio of wrap on to wrap off no more than 1.2\n");
    EndBenchProgram();
    return 0;
}
