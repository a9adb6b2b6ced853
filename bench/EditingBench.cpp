// The main window with its default options on a 50 MB page of real text,
// word wrap on (the default) against wrap off, in one run: Ctrl+End right
// after opening, keys typed at the end while the background work (wrapping,
// styling) still runs, a key typed at the end and in the middle once all is at
// rest, and Replace All of 100,000 hits with what the event loop does after
// it. A key counts until the view has painted it; the page is built from the
// HTML documents of this machine, every fiftieth line a paragraph of several
// hundred characters.

#include "BenchTiming.h"
#include "ViewAtRest.h"
#include "editor/AddNewFileTabParmClass.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/ViewSearch.h"
#include "mainform/TZOVQEForm.h"
#include "mainform/TZOVQEFormFlags.h"
#include "mainform/ZovApplication.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kPageBytes = 50'000'000;
constexpr int kHits = 100'000;
constexpr int kKeys = 15;
const QString kHitWord = QStringLiteral("qzhit");

// The text lines of the machine's HTML documents, markup and all.
QStringList DocumentationLines()
{
    QStringList lines;
    QDirIterator files(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && trimmed.size() < 200)
                lines.append(line);
        }
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral("<p>No documentation on this machine; a line of its own.</p>"));
    return lines;
}

// Lines as they come, every fiftieth a paragraph of several hundred characters
// made of the words of the lines around it; the hit word ends evenly spread lines.
QString RealTextPage()
{
    const QStringList lines = DocumentationLines();
    static const QRegularExpression kTags(QStringLiteral("<[^>]*>"));
    QString page;
    page.reserve(kPageBytes + kPageBytes / 20);
    int line = 0;
    while (page.size() < kPageBytes) {
        const QString& source = lines[line % lines.size()];
        if (line % 50 == 25) {
            QString paragraph = QStringLiteral("<p>");
            for (int next = line; paragraph.size() < 300 + line % 400; ++next)
                paragraph += QString(lines[next % lines.size()]).remove(kTags).simplified() + u' ';
            page += paragraph + QStringLiteral("</p>\n");
        } else {
            page += source + u'\n';
        }
        ++line;
    }
    // A hit at the end of lines spread evenly over the page.
    QString out;
    out.reserve(page.size() + kHits * (kHitWord.size() + 1));
    const qsizetype step = page.size() / kHits;
    qsizetype at = 0;
    for (int hit = 0; hit < kHits; ++hit) {
        qsizetype end = page.indexOf(u'\n', std::max(at, step * hit));
        out += QStringView(page).sliced(at, end - at);
        out += u' ';
        out += kHitWord;
        at = end;
    }
    out += QStringView(page).sliced(at);
    return out;
}

// How long the window must stay idle to count as at rest.
constexpr int kSteadyMs = 400;

// Notes when a paint of the view's text area ends: the moment a typed glyph shows.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& viewport) : viewport_(viewport) { viewport.installEventFilter(this); }
    ~PaintWatch() override { viewport_.removeEventFilter(this); }
    int paints() const { return paints_; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &viewport_ || event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        QCoreApplication::sendEvent(&viewport_, event);
        inside_ = false;
        ++paints_;
        return true;
    }

private:
    QWidget& viewport_;
    int paints_ = 0;
    bool inside_ = false;
};

// Runs the event loop until the view has painted once more; the wall time since clock started.
double UntilPainted(const PaintWatch& watch, int paintsBefore, const QElapsedTimer& clock)
{
    while (watch.paints() == paintsBefore && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return Milliseconds(clock);
}

double TypeKey(EditView& view, const PaintWatch& watch)
{
    const int paints = watch.paints();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&view, Qt::Key_X);
    return UntilPainted(watch, paints, clock);
}

enum Row { CtrlEnd, KeyBusyMedian, KeyBusyMax, KeyAtRest, KeyInTheMiddle, ReplaceAll, ReplaceAllCpu, kRows };
const char* const kRowNames[kRows] = {
    "Ctrl+End right after opening, ms", "key while background runs, median ms", "key while background runs, max ms",
    "key at the end at rest, median ms", "key in the middle at rest, median ms", "Replace All 100,000 hits, ms",
    "Replace All, cpu to rest ms"};
const double kTargets[kRows] = {100, 30, 30, 16, 16, 0, 0};
using Figures = std::array<double, kRows>;

void SetWordWrap(TZOVQEForm& window, bool on)
{
    uint32_t& word = prg->Interface->InterfaceFlags40;
    word = on ? word | interfaceclass::kInterfaceFlags40WordWrap : word & ~interfaceclass::kInterfaceFlags40WordWrap;
    window.ApplyInterfaceSettings(0);
    QApplication::processEvents();
}

void CloseAll()
{
    volatileclass& state = *prg->Volatile;
    while (state.Documents->getCount() > 0)
        tabinfoclass::DeleteTab(state.TabBindings.get(), state.Documents->itemAs<fileinfoclass>(0),
                                state.Documents.get(), tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
    QApplication::processEvents();
}

Figures Measure(TZOVQEForm& window, const QString& path)
{
    Figures figures{};
    const std::u16string name = path.toStdU16String();
    window.AddNewFileTab(name.c_str(), AddNewFileTabParmClass::kNoValidation | AddNewFileTabParmClass::kNotRecent);
    EditView& view = *window.LMDEdit1;
    view.setFocus();
    PaintWatch watch(*view.viewport());
    QApplication::processEvents();

    {
        const int paints = watch.paints();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        figures[CtrlEnd] = UntilPainted(watch, paints, clock);
    }
    std::vector<double> keys;
    for (int key = 0; key < kKeys; ++key) {
        keys.push_back(TypeKey(view, watch));
        QTest::qWait(30);   // a typist's pause, in which the background work goes on
    }
    figures[KeyBusyMedian] = Median(keys);
    figures[KeyBusyMax] = *std::max_element(keys.begin(), keys.end());

    RunUntilAtRest(view, view.editDocument(), kSteadyMs);
    keys.clear();
    for (int key = 0; key < kKeys; ++key) {
        keys.push_back(TypeKey(view, watch));
        QTest::qWait(30);
    }
    figures[KeyAtRest] = Median(keys);
    view.setCaretOffset(view.editDocument()->length() / 2);
    view.revealCaretLine();
    RunUntilAtRest(view, view.editDocument(), kSteadyMs);
    keys.clear();
    for (int key = 0; key < kKeys; ++key) {
        keys.push_back(TypeKey(view, watch));
        QTest::qWait(30);
    }
    figures[KeyInTheMiddle] = Median(keys);
    RunUntilAtRest(view, view.editDocument(), kSteadyMs);

    {
        ViewSearch::Arguments arguments;
        arguments.text = kHitWord;
        arguments.replacement = QStringLiteral("replaced hit");
        arguments.start = TLMDEditSearchDlgOptions::kFromTextEnd;
        const double cpu = ProcessorMilliseconds();
        const int paints = watch.paints();
        QElapsedTimer clock;
        clock.start();
        const ViewSearch::Replacements done =
            ViewSearch::Of(view).replaceAll(arguments, TLMDEditSearchDlgOptions::kAllText);
        figures[ReplaceAll] = UntilPainted(watch, paints, clock);
        RunUntilAtRest(view, view.editDocument(), kSteadyMs);
        figures[ReplaceAllCpu] = ProcessorMilliseconds() - cpu;
        if (done.count != kHits)
            std::fprintf(stderr, "Replace All made %d replacements, not %d\n", int(done.count), kHits);
    }
    CloseAll();
    return figures;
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
    window->show();
    window->ApplicationEvents1Idle();
    window->ApplicationEvents1Idle();
    QApplication::setActiveWindow(window.get());
    CloseAll();

    const QString path = folder.filePath(QStringLiteral("page.html"));
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(RealTextPage().toUtf8());
    }
    std::printf("page %.1f MB of real text\n", double(QFile(path).size()) / 1e6);
    const Figures on = Measure(*window, path);
    SetWordWrap(*window, false);
    const Figures off = Measure(*window, path);
    SetWordWrap(*window, true);

    std::printf("%-40s %9s %9s %7s %8s\n", "row", "wrap on", "wrap off", "on/off", "target");
    for (int row = 0; row < kRows; ++row) {
        std::printf("%-40s %9.1f %9.1f %7.2f ", kRowNames[row], on[row], off[row], off[row] > 0 ? on[row] / off[row] : 0);
        if (kTargets[row] > 0)
            std::printf("%8.0f\n", kTargets[row]);
        else
            std::printf("%8s\n", row == ReplaceAll ? "1.2x off" : "-");
    }
    window.reset();
    root.reset();
    prg = nullptr;
    return 0;
}
