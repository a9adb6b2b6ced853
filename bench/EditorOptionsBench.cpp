// Opening the editor options dialog on its File Types page, the whole
// file-type table listed: from making the dialog to its first paint, and a
// later opening of the kept dialog. Medians of several runs, offscreen. With
// ZOV_SHOT_DIR set, the dialog on its Fonts and Colors page is also saved
// there as a picture.

#include "BenchTiming.h"
#include "editor/MainFormServices.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/TEditorOptionsForm.h"
#include "gui/EditDocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 7;

// The main window's part the dialog leans on: the schemes every document copies.
class SchemeWindow : public MainFormServices {
public:
    QWidget* Window() override { return &window; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    EditDocument* MasterEditDocument() override { return &master; }

    QWidget window;
    EditDocument master;
};

// Shows the dialog and lets it paint.
void ShowAndPaint(TEditorOptionsForm& form)
{
    form.FormShow();
    form.show();
    QApplication::processEvents();
    form.repaint();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    PrepareEnvironment(folder);
    QApplication application(argc, argv);
    auto root = std::make_unique<prgclass>(QStringLiteral(ZOV_PROGRAM_DIR));
    prg = root.get();
    SchemeWindow window;
    SetMainForm(&window);
    parserclass::AddDefaultFileTypes(prg->Volatile->FileTypes.get());
    parserclass::LoadSchemes(prg->Volatile->FileTypes.get(), &window.master);

    std::vector<double> first;
    std::vector<double> again;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto form = std::make_unique<TEditorOptionsForm>(nullptr);
        form->OpenRequest = TEditorOptionsForm::kOpenFileTypesPage;
        ShowAndPaint(*form);
        first.push_back(Milliseconds(clock));
        rows = form->FileTypesListView->topLevelItemCount();
        form->hide();
        clock.restart();
        ShowAndPaint(*form);
        again.push_back(Milliseconds(clock));
        form->hide();
    }
    std::printf("editor options, first opening on File Types (%d rows): %.1f ms (median of %d)\n", rows,
                Median(first), kRuns);
    std::printf("editor options, later opening: %.1f ms (median of %d)\n", Median(again), kRuns);

    if (const QString shots = qEnvironmentVariable("ZOV_SHOT_DIR"); !shots.isEmpty()) {
        TEditorOptionsForm form(nullptr);
        form.resize(744, 470);
        ShowAndPaint(form);
        const auto found =
            form.EditorOptionsTreeView->findItems(QStringLiteral("Fonts and Colors"), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            form.EditorOptionsTreeView->setCurrentItem(found.front());
        QApplication::processEvents();
        const QString file = QDir(shots).filePath(QStringLiteral("editor-options-fonts-and-colors.png"));
        if (!form.grab().save(file))
            std::fprintf(stderr, "could not save %s\n", qPrintable(file));
    }
    SetMainForm(nullptr);
    prg = nullptr;
    return 0;
}
