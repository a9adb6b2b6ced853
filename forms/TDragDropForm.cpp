/*
 * Takes files dropped on a small floating window and runs them through the chosen tool, the
 * validator or both. dropEvent reduces the drop to local paths and passes them to HandleDropFiles,
 * which reads the options, calls ProcessFile for one path after another and stops when that
 * returns false. ReportFailure turns an error into the user's decision whether to go on. While
 * this runs busy_ is set, and further drags, drops and double clicks are turned away. The popup
 * menu changes the options through the main window and then reads its ticks back from them.
 */
#include "forms/TDragDropForm.h"

#include "editor/EngineBinding.h"
#include "editor/MessageDialogs.h"
#include "editor/ValidationRuns.h"
#include "editor/WebHelp.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "gui/WindowControl.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "mainform/TZOVQEForm.h"
#include "platform/SystemMessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QStyle>
#include <QThread>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int kIconSize = 24;
constexpr int kEnginePopupPage = 4;

// Local files only, each path whole, in the order they were dropped.
QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    // Web links are passed over, so a drop made up of nothing else gives an empty list and is not
    // accepted.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    return paths;
}

// The words for one kind of failure. The quoted path follows start directly, so start ends in a
// space; lastInstruction serves the box of the last file, while the earlier files' boxes ask
// whether to continue.
struct FailureTexts {
    const char16_t* start;
    const char16_t* title;
    const char16_t* lastInstruction;
};

constexpr FailureTexts kToolFailure{u"An error occurred attempting to use the tool on the document ",
                                    u"Markvane: Error Using Tool On Dropped File", u"Error using tool."};
constexpr FailureTexts kValidatorFailure{u"An error occurred attempting to validate the document ",
                                         u"Markvane: Error Using Validator On Dropped File",
                                         u"Error validating document."};

bool Has(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

} // namespace

TDragDropForm::TDragDropForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TDragDropForm"));
    setWindowTitle(QStringLiteral("Markvane Drag and Drop Window"));
    setFixedSize(kWidth, kHeight);
    setAcceptDrops(true);
    setAttribute(Qt::WA_ShowWithoutActivating);

    MarkvaneIconImage = new QLabel(this);
    MarkvaneIconImage->setObjectName(QStringLiteral("MarkvaneIconImage"));
    MarkvaneIconImage->setAlignment(Qt::AlignCenter);
    MarkvaneIconImage->setFrameShape(QFrame::Box);
    MarkvaneIconImage->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(kIconSize, kIconSize));
    MarkvaneIconImage->setToolTip(QStringLiteral("Drag and Drop Window"));
    // The window itself takes the image's clicks, double clicks and drags.
    MarkvaneIconImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MarkvaneIconImage);
    BuildPopupMenu();
}

void TDragDropForm::BuildPopupMenu()
{
    DragDropPopupMenu = new QMenu(this);
    DragDropPopupMenu->setObjectName(QStringLiteral("DragDropPopupMenu"));
    const auto add = [this](const char* name, const QString& caption, const char* shortcut) {
        QAction* item = DragDropPopupMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        if (shortcut) {
            item->setShortcut(QKeySequence(QLatin1String(shortcut)));
            // The keys act on this window only: the main window has the same keys for its own menus.
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // A widget shortcut works through the widgets its action belongs to. The menu is a
            // popup of its own, so the action joins this window as well, or the keys would do
            // nothing here while the menu is closed.
            addAction(item);
        }
        return item;
    };
    RevalidateLastDocumentPopup = add("RevalidateLastDocumentPopup", QStringLiteral("&Revalidate Last Document"), "F12");
    DragDropPopupMenu->addSeparator();
    HideDragDropWindowPopup = add("HideDragDropWindowPopup", QStringLiteral("&Hide Window"), nullptr);
    DragDropPopupMenu->addSeparator();
    DragDropUseToolPopup = add("DragDropUseToolPopup", QStringLiteral("Use Selected &Tool on Dropped Files"), "Ctrl+F1");
    DragDropUseValidatorPopup =
        add("DragDropUseValidatorPopup", QStringLiteral("Use &Validator on Dropped Files"), "Ctrl+F2");
    DragDropPopupMenu->addSeparator();
    DragDropOptionsPopup = add("DragDropOptionsPopup", QStringLiteral("&Drag and Drop Options..."), "Ctrl+F3");
    DragDropValidatorEngineOptions =
        add("DragDropValidatorEngineOptions", QStringLiteral("Validator &Engine Options..."), "Ctrl+F4");
    DragDropHTMLConfigurationEditor =
        add("DragDropHTMLConfigurationEditor", QStringLiteral("C&onfiguration Editor..."), "Ctrl+F5");
    DragDropPopupMenu->addSeparator();
    DragDropBatchWizard = add("DragDropBatchWizard", QStringLiteral("&Batch Wizard"), "F2");
    DragDropUseToolPopup->setCheckable(true);
    DragDropUseValidatorPopup->setCheckable(true);

    connect(DragDropPopupMenu, &QMenu::aboutToShow, this, &TDragDropForm::DragPopupMenuPopup);
    connect(RevalidateLastDocumentPopup, &QAction::triggered, this, [] { RevalidatePreviousDocument(); });
    connect(HideDragDropWindowPopup, &QAction::triggered, this, [this] {
        if (TZOVQEForm* form = MainWindow())
            form->HideDragDropWindowClick();
    });
    connect(DragDropUseToolPopup, &QAction::triggered, this, [this] {
        if (TZOVQEForm* form = MainWindow())
            form->DragDropUseToolClick();
        // Qt has already flipped the tick of the checkable item. Reading the option back corrects
        // it where the option did not change, for instance with no main window.
        UpdatePopupChecks();
    });
    connect(DragDropUseValidatorPopup, &QAction::triggered, this, [this] {
        if (TZOVQEForm* form = MainWindow())
            form->DragDropUseValidatorClick();
        UpdatePopupChecks();
    });
    connect(DragDropOptionsPopup, &QAction::triggered, this,
            [] { ShowDragDropToolForm(nullptr, nullptr, kToolFormDropWindowOwned); });
    connect(DragDropValidatorEngineOptions, &QAction::triggered, this,
            [this] { OpenValidatorOptions(this, kEnginePopupPage); });
    // The configuration editor and the batch wizard belong to other editions; their items stay and do nothing.
}

TZOVQEForm* TDragDropForm::MainWindow() const
{
    // The parent comes first, the global main window second. The result can be null, so callers
    // test it.
    if (auto* form = qobject_cast<TZOVQEForm*>(parentWidget()))
        return form;
    return ZOVQEForm;
}

QString TDragDropForm::ProgressText(int index, int count, const QString& path)
{
    // For index 2 of 5 and "C:/site/index.html" the text is "[2<>5] index.html". With no slash
    // lastIndexOf gives -1, and mid(0) keeps the whole path. The name is put in last, since a "%1"
    // inside a file name would otherwise be filled by a later arg().
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("[%1<>%2] %3").arg(index).arg(count).arg(name);
}

void TDragDropForm::UpdatePopupChecks()
{
    // setChecked does not emit triggered, so setting the ticks cannot set off the menu handlers
    // again.
    const uint32_t options = prg->Config->EditorFlags40;
    DragDropUseValidatorPopup->setChecked(Has(options, prgconfigclass::kEditorFlags40ValidateDroppedFiles));
    DragDropUseToolPopup->setChecked(Has(options, prgconfigclass::kEditorFlags40ToolOnDroppedFiles));
}

void TDragDropForm::DragPopupMenuPopup()
{
    if (ShuttingDown())
        return;
    UpdatePopupChecks();
    RevalidateLastDocumentPopup->setEnabled(!prg->Tools->LastValidateToolFile.isEmpty());
}

void TDragDropForm::HandleDropFiles(const QStringList& paths)
{
    if (busy_ || ShuttingDown() || paths.isEmpty())
        return;
    // Goes back to false on each way out of the method, the early returns below included.
    const QScopedValueRollback<bool> busy(busy_, true);
    WindowControl hourglass(WindowControl::kScreenCursor, this);
    hourglass.setScreenCursor(platform::crHourGlass);
    raise();
    // Read once, so both choices hold for the whole drop even if the options change while it runs.
    const uint32_t options = prg->Config->EditorFlags40;
    const bool useValidator = Has(options, prgconfigclass::kEditorFlags40ValidateDroppedFiles);
    const bool useTool = Has(options, prgconfigclass::kEditorFlags40ToolOnDroppedFiles);
    if (!useValidator && !useTool) {
        MessageBoxTD(this,
                     u"You must first choose whether you want to use the dragged and dropped file(s) with the "
                     u"validator, the default tool, or both. You can choose this from the Drag and Drop Menu.",
                     u"Markvane: Drag And Drop Action Not Specified",
                     platform::MB_OK | platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND,
                     u"Need to specify drag and drop action.", nullptr);
        return;
    }
    // Asked once per drop, before the first file. Any answer but OK gives up the whole drop, the
    // validation included. A default tool picked in the dialog counts for this drop already, as
    // ProcessFile reads it from prg->Tools for each file.
    if (useTool && Has(prg->Tools->ToolFlags40, toolsclass::kToolFlags40ShowToolDialogOnDrop)
        && ShowDragDropToolForm(nullptr, nullptr, kToolFormDropWindowOwned) != kDragDropToolOk)
        return;
    TZOVQEForm* form = MainWindow();
    {
        // The main window's caption and status text show the progress and come back afterwards.
        WindowControl caption(WindowControl::kControlText, form);
        WindowControl status(WindowControl::kControlText, form ? form->StatusTextStatusBarLabel : nullptr);
        const int count = int(paths.size());
        // Shutdown is tested again before each file, as the program may have begun to close during
        // the previous one.
        for (int index = 0; index < count && !ShuttingDown(); ++index) {
            const QString& path = paths[index];
            const QString progress = ProgressText(index + 1, count, path);
            if (form) {
                form->SetStatusItemCaption(reinterpret_cast<const char16_t*>(progress.utf16()));
                // An ordinary update would wait for the event loop, which this loop does not
                // return to between files; repaint draws the text now.
                form->StatusTextStatusBarLabel->repaint();
                form->setWindowTitle(progress);
            }
            const bool last = index == count - 1;
            if (!ProcessFile(path, last, useTool, useValidator))
                break;
            // The pause falls between files: three validated files give two pauses, 3 seconds in
            // all.
            if (useValidator && !last)
                PauseUnlessEngineSaysNot();
        }
    }
    // Comes after the block, so that the progress texts are gone by then, and also runs when the
    // user stopped the drop.
    if (form && !ShuttingDown())
        form->CheckFileTimes(0);
}

bool TDragDropForm::ProcessFile(const QString& path, bool last, bool useTool, bool useValidator)
{
    // The path reaches the tool and the validator through this field, not as an argument, so it
    // has to be set before either call.
    prg->Volatile->ExternalFile = StrStoreW(path);
    // A negative result is a failure. If the user then chooses to go on, the validator still gets
    // this file. On the last file ReportFailure returns false, so a tool failure there ends the
    // drop before validation.
    if (useTool && RunProcessingTool(nullptr, prg->Tools->DefaultDragAndDropTool, kToolExternalFile) < 0
        && !ReportFailure(path, last, true))
        return false;
    if (useValidator && ValidateDocument(nullptr, 0, kValidateExternalFile) < 0 && !ReportFailure(path, last, false))
        return false;
    return true;
}

bool TDragDropForm::ReportFailure(const QString& path, bool last, bool tool)
{
    const FailureTexts& texts = tool ? kToolFailure : kValidatorFailure;
    QString text = QString::fromUtf16(texts.start) + QLatin1Char('"') + path + QStringLiteral("\".");
    // Fetches the pointer anew at each use, since appending to text may move its buffer.
    const auto content = [&text] { return reinterpret_cast<const char16_t*>(text.utf16()); };
    if (last) {
        MessageBoxTD(this, content(), texts.title, platform::MB_OK | platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                     texts.lastInstruction, nullptr);
        return false;
    }
    text += QStringLiteral("\n\nDo you want to continue processing the rest of the dropped files?");
    // Yes alone continues; No or any other result stops the drop.
    return MessageBoxTD(this, content(), texts.title,
                        platform::MB_YESNO | platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                        u"Continue processing?", nullptr) == platform::IDYES;
}

void TDragDropForm::PauseUnlessEngineSaysNot()
{
    const int configuration = GetEngineConfigHandle();
    // The engine's function may be unbound; the pause is then made.
    if (EngineFunctions.ZOVGetFlag
        && EngineFunctions.ZOVGetFlag(configuration, zovengine::kDropWithoutPause, zovengine::kDropWithoutPauseOn))
        return;
    // Sleeps in the interface thread, so the program's windows handle no events meanwhile.
    QThread::msleep(kPauseBetweenFilesMs);
}

void TDragDropForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptance here Qt withholds the drop, and the user sees at once that it is refused.
    if (!busy_ && !DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TDragDropForm::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    // Tested again, because busy_ may have changed since the drag came in.
    if (busy_ || paths.isEmpty())
        return;
    event->acceptProposedAction();
    HandleDropFiles(paths);
}

void TDragDropForm::mouseMoveEvent(QMouseEvent* event)
{
    // Dragged by any point: the window system moves it from here on.
    if ((event->buttons() & Qt::LeftButton) && windowHandle())
        windowHandle()->startSystemMove();
}

void TDragDropForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A shortcut to the Revalidate item; during a drop it must not start a second validation.
    if (event->button() == Qt::LeftButton && !busy_ && !ShuttingDown())
        RevalidatePreviousDocument();
}

void TDragDropForm::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once and emits aboutToShow, so the ticks are fresh before the menu
    // appears.
    DragDropPopupMenu->popup(event->globalPos());
}
