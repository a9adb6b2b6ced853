/*
 * Forwards each request for a secondary window to the function installed for it, or gives a
 * fallback answer while that entry is empty. The encoding and go-to-line dialogs pass through the
 * platform's dialog service, which gets the installed function as a callback; the other windows
 * are called directly. The table has to be installed before the first request, or the fallbacks
 * answer.
 */
#include "mainform/SecondaryWindows.h"

#include "editor/MainFormServices.h"
#include "editor/fileinfoextraclass.h"
#include "gui/DialogService.h"
#include "gui/FileDialogService.h"
#include "mainform/TZOVQEForm.h"

#include <QDialog>
#include <QWidget>

#include <utility>

namespace {

SecondaryWindowTable& Table()
{
    static SecondaryWindowTable table;
    return table;
}

// A function-local static outlives the application object made in RunProgram, so
// DestroyFileEncodingDlg has to empty it before that object goes.
std::unique_ptr<QWidget>& ProgramEncodingDialog()
{
    static std::unique_ptr<QWidget> dialog;
    return dialog;
}

// Without the encoding dialog the plain file dialog answers, with the encoding offered.
platform::FileDialogAnswer RunEncodingDialog(const platform::FileDialogDescription& description)
{
    const auto& show = Table().encodingDialog;
    if (!show)
        return platform::RunFileDialog(description);
    return platform::RunFileDialog(description,
                                   [&] { return show(static_cast<QWidget*>(description.owner), description); });
}

} // namespace

// Replaces the whole table: an entry left empty in the new one falls back even if the earlier
// table had filled it.
void InstallSecondaryWindows(SecondaryWindowTable table) { Table() = std::move(table); }

platform::FileDialogAnswer ExecuteEncodingDialogForOpen(platform::FileDialogDescription openDialog)
{
    openDialog.kind = platform::FileDialogKind::Open;
    openDialog.chooseEncoding = true;
    return RunEncodingDialog(openDialog);
}

platform::FileDialogAnswer ExecuteEncodingDialogForSave(platform::FileDialogDescription saveDialog)
{
    saveDialog.kind = platform::FileDialogKind::Save;
    saveDialog.chooseEncoding = true;
    return RunEncodingDialog(saveDialog);
}

std::optional<platform::DialogAnswer> RunGoToLineForm(const platform::DialogDescription& description)
{
    // Without the form the dialog service cancels it.
    const auto& show = Table().goToLineForm;
    if (!show)
        return platform::RunDialog(description);
    return platform::RunDialog(description,
                               [&] { return show(static_cast<QWidget*>(description.owner), description); });
}

void CreateFileEncodingDlg()
{
    if (const auto& create = Table().createFileEncodingDlg)
        ProgramEncodingDialog() = create();
}

QWidget* CreateDragDropForm(QWidget* owner)
{
    const auto& create = Table().createDragDropForm;
    return create ? create(owner) : nullptr;
}

// Does nothing when no dialog was made, as after a start that the checks stopped.
void DestroyFileEncodingDlg() { ProgramEncodingDialog().reset(); }

std::unique_ptr<fileinfoextraclass> RunOpenFromWebDialog(QWidget* owner)
{
    const auto& show = Table().openFromWebDialog;
    return show ? show(owner) : nullptr;
}

int RunEditorOptionsDialog(QWidget* owner, int flags)
{
    const auto& show = Table().editorOptionsDialog;
    return show ? show(owner, flags) : QDialog::Rejected;
}

void DestroyEditorOptionsDialog()
{
    if (const auto& destroy = Table().destroyEditorOptionsDialog)
        destroy();
}

int ShowDragDropToolForm(void*, void*, uint32_t flags)
{
    const auto& run = Table().dragDropToolForm;
    if (!run)
        return -1;
    // Flag 0x1 leaves the parent null and wins over 0x2 when both are set; 0x2 takes the
    // drag-and-drop window, which is null until made; 0 takes the main window.
    QWidget* parent = nullptr;
    if (!(flags & kToolFormApplicationOwned)) {
        auto* window = dynamic_cast<TZOVQEForm*>(MainForm());
        if (flags & kToolFormDropWindowOwned)
            parent = window ? window->DragDropForm.data() : nullptr;
        else
            parent = window;
    }
    return run(parent);
}
