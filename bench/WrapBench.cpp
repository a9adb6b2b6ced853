// Word wrap on big pages. Each page is opened in a view with wrap off, with
// wrap on, and in a bare QScintilla view with wrap on, in one run; then
// another document's view is shown in its place and the page's again, as a
// tab switch does (the bare view takes the other document and the page's
// again, as QScintilla's own way); then F6
// validates the page (the editor's views only); and, in a view of its own,
// Ctrl+End right after the page is shown. For each: the wall time until the
// view is painted, and the processor time until all work left to the event
// loop (styling, wrapping, relayout) is done. Pages of ordinary lines, every
// tenth a paragraph wider than the view, of 1, 5, 20 and 50 MB; pages of 5, 20
// and 50 MB made of this machine's HTML documents (those in /usr/share/doc),
// every fiftieth line a paragraph of several hundred characters; and a page
// of 20 MB on one line. Wrap on is given as ratios to wrap off and to the bare
// view, and the time per MB of the pages shows how each grows. The bare view
// wraps all of a page before it shows it, a minute and more from 20 MB on: it
// is measured on the smaller pages only, to keep the run short.
//
// A word on the command line measures only the pages whose names hold it;
// ZOV_WRAP_BENCH_ONLY=on (or off) measures that column alone, for a profiler.

#include "BenchProgram.h"
#include "BenchTiming.h"
#include "HugeDocument.h"
#include "OpenedView.h"
#include "ViewAtRest.h"
#include "editor/EditorSetup.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Lines as a page has them: list items, and every tenth a paragraph of a few
// hundred characters that wraps. The list is well formed, so that F6 measures
// the markup's way through the engine rather than a flood of messages.
QString OrdinaryPage(int megabytes)
{
    static const char* const kWords[] = {"the", "of", "page", "markup", "and", "list", "entry", "caf\u00e9",
                                         "with", "a", "longer", "word", "to", "wrap", "at", "edge"};
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><title>page</title></head><body>\n<ul>\n");
    for (int line = 0; page.size() < megabytes * 1'000'000; ++line) {
        if (line % 10 == 3) {
            page += QStringLiteral("  <li class=\"text\">");
            for (int word = 0; word < 40 + line % 40; ++word)
                page += QString::fromUtf8(kWords[(line + word * 7) % 16]) + u' ';
            page += QStringLiteral("</li>\n");
        } else {
            page += QStringLiteral("  <li><a href=\"/item/%1.html\">Item %1</a> of the list</li>\n").arg(line);
        }
    }
    return page + QStringLiteral("</ul>\n</body></html>\n");
}

// The lines of the HTML documents installed here, in a fixed order; lines
// longer than an author would write them broken at a space.
const QStringList& DocumentLines()
{
    static const QStringList lines = [] {
        constexpr int kWidest = 160;
        QStringList files;
        QDirIterator found(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html"), QStringLiteral("*.htm")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files.append(found.next());
        files.sort();
        QStringList all;
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                line.remove(u'\r');
                while (line.size() > kWidest) {
                    const qsizetype space = line.lastIndexOf(u' ', kWidest);
                    const qsizetype cut = space > 0 ? space : kWidest;
                    all.append(line.left(cut));
                    line = line.mid(cut);
                }
                all.append(line);
            }
        }
        return all;
    }();
    return lines;
}

// The documents' lines over and over, and every fiftieth line a paragraph:
// the text of the lines that follow it, joined up to several hundred
// characters. Without documents here, the ordinary page stands in.
QString DocumentsPage(int megabytes)
{
    const QStringList& lines = DocumentLines();
    if (lines.isEmpty())
        return OrdinaryPage(megabytes);
    QString page;
    page.reserve(megabytes * 1'000'000 + 1000);
    qsizetype next = 0;
    const auto take = [&] { return lines[next++ % lines.size()]; };
    for (int line = 0; page.size() < megabytes * 1'000'000; ++line) {
        if (line % 50 == 49) {
            QString paragraph = QStringLiteral("<p>");
            const int length = 300 + (line * 37) % 500;
            while (paragraph.size() < length) {
                const QString words = take().trimmed();
                if (!words.isEmpty())
                    paragraph += words + u' ';
            }
            page += paragraph + QStringLiteral("</p>\n");
        } else {
            page += take() + u'\n';
        }
    }
    return page;
}

QString SingleLinePage(int megabytes)
{
    QString page = QStringLiteral("<!DOCTYPE html><html><head><title>line</title></head><body>");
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

enum Measure { OpenShown, OpenCpu, SwitchShown, SwitchCpu, F6Cpu, EndShown, kMeasures };
const char* const kMeasureNames[kMeasures] = {"open, shown ms",     "open, cpu to rest ms", "tab switch, shown ms",
                                               "tab switch, cpu ms", "F6, cpu to rest ms",   "open+Ctrl+End, ms"};
using Figures = std::array<double, kMeasures>;

enum Column { WrapOff, WrapOn, Bare, kColumns };
constexpr int kBareUpToMegabytes = 5;

// Ctrl+End at once after the page is shown in a view of its own: from the
// start of the open to the end painted.
template <typename Open>
double OpenAndJumpToTheEnd(Open open)
{
    QElapsedTimer clock;
    clock.start();
    auto* view = open();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    view->viewport()->repaint();
    return Milliseconds(clock);
}

// How long a view must stay idle to count as at rest.
constexpr int kSteadyMs = 300;

// The editor's way: a document opened and attached to a view as the tab
// strips do, the view shown; another document shown in a view of its own in
// the same place and this one again, as a tab strip keeps them; F6.
Figures MeasureEditor(const QString& path, EditView::WrapMode wrap, bool withF6)
{
    Figures figures{};
    {
        EditView view;
        std::unique_ptr<fileinfoclass> document;
        figures[EndShown] = OpenAndJumpToTheEnd([&] {
            document = OpenAndShow(view, path, wrap);
            return &view;
        });
        view.setEditDocument(nullptr);
    }
    auto other = OpenDocument(Write(QStringLiteral("other.html"), QStringLiteral("<p>another document</p>\n")));
    double cpuStart = ProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    QStackedWidget strip;
    auto* view = new EditView(&strip);
    strip.addWidget(view);
    auto* otherView = new EditView(&strip);
    strip.addWidget(otherView);
    auto document = OpenAndShow(*view, path, wrap, strip);
    figures[OpenShown] = Milliseconds(clock);
    RunUntilAtRest(*view, document->EditDocument.get(), kSteadyMs);
    figures[OpenCpu] = ProcessorMilliseconds() - cpuStart;

    otherView->setWordWrap(wrap);
    AttachEditDocument(otherView, other->EditDocument.get());
    strip.setCurrentWidget(otherView);
    otherView->repaint();
    RunUntilAtRest(*otherView, other->EditDocument.get(), kSteadyMs);
    cpuStart = ProcessorMilliseconds();
    clock.restart();
    strip.setCurrentWidget(view);
    view->repaint();
    figures[SwitchShown] = Milliseconds(clock);
    RunUntilAtRest(*view, document->EditDocument.get(), kSteadyMs);
    figures[SwitchCpu] = ProcessorMilliseconds() - cpuStart;

    if (withF6) {
        cpuStart = ProcessorMilliseconds();
        if (ValidateDocument(document.get(), kDocumentsOwnMode, kValidateQuiet) != 0)
            std::fprintf(stderr, "F6 failed on %s\n", path.toLocal8Bit().constData());
        view->repaint();
        RunUntilAtRest(*view, document->EditDocument.get(), kSteadyMs);
        figures[F6Cpu] = ProcessorMilliseconds() - cpuStart;
    }
    view->setEditDocument(nullptr);
    otherView->setEditDocument(nullptr);
    return figures;
}

// QScintilla as it comes, wrapping: the text set, the view shown; a second
// document set and the first again. It has no F6.
Figures MeasureBare(const QString& path)
{
    Figures figures{};
    {
        QsciScintilla view;
        figures[EndShown] = OpenAndJumpToTheEnd([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            view.setUtf8(true);
            view.setWrapMode(QsciScintilla::WrapWord);
            view.setText(QString::fromUtf8(file.readAll()));
            ShowAndPaint(view);
            return &view;
        });
    }
    double cpuStart = ProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QsciScintilla view;
    view.setUtf8(true);
    view.setWrapMode(QsciScintilla::WrapWord);
    view.setText(QString::fromUtf8(file.readAll()));
    ShowAndPaint(view);
    figures[OpenShown] = Milliseconds(clock);
    RunUntilAtRest(view, nullptr, kSteadyMs);
    figures[OpenCpu] = ProcessorMilliseconds() - cpuStart;

    const QsciDocument page = view.document();
    view.setDocument(QsciDocument());
    view.setText(QStringLiteral("<p>another document</p>\n"));
    view.repaint();
    RunUntilAtRest(view, nullptr, kSteadyMs);
    cpuStart = ProcessorMilliseconds();
    clock.restart();
    view.setDocument(page);
    view.repaint();
    figures[SwitchShown] = Milliseconds(clock);
    RunUntilAtRest(view, nullptr, kSteadyMs);
    figures[SwitchCpu] = ProcessorMilliseconds() - cpuStart;
    figures[F6Cpu] = 0;
    return figures;
}

double Ratio(double on, double other)
{
    return other > 0 ? on / other : 0;
}

enum class Kind { Lines, Documents, OneLine };

struct Page {
    const char* name;
    int megabytes;
    Kind kind;
    std::array<Figures, kColumns> figures{};
};

void PrintPage(const Page& page)
{
    const auto& f = page.figures;
    for (int measure = 0; measure < kMeasures; ++measure) {
        std::printf("%-18s %-22s %9.0f %9.0f ", page.name, kMeasureNames[measure], f[WrapOff][measure],
                    f[WrapOn][measure]);
        const bool bare = f[Bare][measure] > 0;
        if (bare)
            std::printf("%9.0f", f[Bare][measure]);
        else
            std::printf("%9s", "-");
        std::printf(" %7.2f ", Ratio(f[WrapOn][measure], f[WrapOff][measure]));
        if (bare)
            std::printf("%7.2f\n", Ratio(f[WrapOn][measure], f[Bare][measure]));
        else
            std::printf("%7s\n", "-");
    }
    std::fflush(stdout);
}

void PrintGrowth(const std::vector<Page>& pages)
{
    std::printf("\ngrowth, ms per MB of page (wrap on, and open to rest with wrap off):\n"
                "%-18s %12s %12s %12s %12s %12s %12s\n",
                "page", "open shown", "open cpu", "switch cpu", "F6 cpu", "Ctrl+End", "off: open cpu");
    for (const Page& page : pages) {
        if (page.kind == Kind::OneLine || page.figures[WrapOn][OpenCpu] == 0)
            continue;
        const Figures& on = page.figures[WrapOn];
        const double mb = page.megabytes;
        std::printf("%-18s %12.1f %12.1f %12.1f %12.1f %12.1f %12.1f\n", page.name, on[OpenShown] / mb,
                    on[OpenCpu] / mb, on[SwitchCpu] / mb, on[F6Cpu] / mb, on[EndShown] / mb,
                    page.figures[WrapOff][OpenCpu] / mb);
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    StartBenchProgram(true);
    std::vector<Page> pages = {
        {"1 MB of lines", 1, Kind::Lines},          {"5 MB of lines", 5, Kind::Lines},
        {"20 MB of lines", 20, Kind::Lines},        {"50 MB of lines", 50, Kind::Lines},
        {"5 MB of documents", 5, Kind::Documents},  {"20 MB of documents", 20, Kind::Documents},
        {"50 MB of documents", 50, Kind::Documents}, {"20 MB on one line", 20, Kind::OneLine},
    };
    std::printf("%-18s %-22s %9s %9s %9s %7s %7s\n", "page", "measure", "wrap off", "wrap on", "bare on", "on/off",
                "on/bare");
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString column = qEnvironmentVariable("ZOV_WRAP_BENCH_ONLY");
    for (Page& page : pages) {
        if (!QString::fromLatin1(page.name).contains(only))
            continue;
        const QString text = page.kind == Kind::Lines       ? OrdinaryPage(page.megabytes)
                             : page.kind == Kind::Documents ? DocumentsPage(page.megabytes)
                                                            : SingleLinePage(page.megabytes);
        const QString path = Write(QStringLiteral("page.html"), text);
        // The documents are pages as found, far from valid: F6 would time
        // their flood of messages, not the wrapping.
        const bool withF6 = page.kind != Kind::Documents;
        if (column != "on")
            page.figures[WrapOff] = MeasureEditor(path, EditView::WrapMode::None, withF6);
        if (column != "off")
            page.figures[WrapOn] = MeasureEditor(path, EditView::WrapMode::Window, withF6);
        if (column.isEmpty() && page.kind != Kind::OneLine && page.megabytes <= kBareUpToMegabytes)
            page.figures[Bare] = MeasureBare(path);
        PrintPage(page);
    }
    PrintGrowth(pages);
    std::printf("targets: open to rest with wrap on no more than 1.3 times wrap off; the time per MB flat from 1 to "
                "50 MB\n");
    EndBenchProgram();
    return 0;
}
