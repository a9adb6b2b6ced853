// Two cases a view must not spend its time on, with wrap off and on: a page
// of 20 MB on one line, from opening to shown and painted, then one more
// repaint (the line's layout kept); and Ctrl+End right after opening a page
// of 50 MB of ordinary lines, before the background styling has got far.
// Times are wall clock; the processor time of the thread beside them.

#include "BenchProgram.h"
#include "BenchTiming.h"
#include "HugeDocument.h"
#include "OpenedView.h"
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

namespace {

QString WritePage(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString path = folder.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    return path;
}

QString OneLinePage(int bytes)
{
    QString page = QStringLiteral("<!DOCTYPE html><html><body>");
    for (int item = 0; page.size() < bytes; ++item)
        page += QStringLiteral("<p class=\"row\">Item %1 of the <b>long</b> line</p>").arg(item);
    return page + QStringLiteral("</body></html>\n");
}

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    double firstMs = 0;
    double firstCpuMs = 0;
    double nextMs = 0;
};

// Opens the page in a view and shows it; first: until shown and painted
// (what the user waits for), next: the step after it.
template <typename Step>
Figures Measure(const QString& path, EditView::WrapMode wrap, Step next)
{
    Figures figures;
    const double cpuStart = ThreadMilliseconds();
    QElapsedTimer clock;
    clock.start();
    EditView view;
    auto document = OpenAndShow(view, path, wrap);
    figures.firstMs = Milliseconds(clock);
    figures.firstCpuMs = ThreadMilliseconds() - cpuStart;
    clock.restart();
    next(view);
    figures.nextMs = Milliseconds(clock);
    view.setEditDocument(nullptr);
    return figures;
}

void Repaint(EditView& view)
{
    view.viewport()->repaint();
}

void JumpToTheEnd(EditView& view)
{
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    StartBenchProgram(false);
    QTemporaryDir folder;
    const QString oneLine = WritePage(folder, QStringLiteral("line20.html"), OneLinePage(20'000'000));
    const QString lines = WritePage(folder, QStringLiteral("lines50.html"), HugeHtml());
    std::printf("%-22s %-4s %10s %10s %10s\n", "case", "wrap", "first ms", "first cpu", "next ms");
    for (const auto& [label, wrap] : {std::pair{"off", EditView::WrapMode::None},
                                      std::pair{"on", EditView::WrapMode::Window}}) {
        const Figures line = Measure(oneLine, wrap, Repaint);
        std::printf("%-22s %-4s %10.0f %10.0f %10.1f\n", "20 MB line, repaint", label, line.firstMs, line.firstCpuMs,
                    line.nextMs);
        const Figures end = Measure(lines, wrap, JumpToTheEnd);
        std::printf("%-22s %-4s %10.0f %10.0f %10.1f\n", "50 MB lines, Ctrl+End", label, end.firstMs, end.firstCpuMs,
                    end.nextMs);
    }
    std::printf("targets: 20 MB line shown in under 2000 ms; Ctrl+End at most 50 ms\n");
    EndBenchProgram();
    return 0;
}
