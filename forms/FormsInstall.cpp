/*
 * Fills three tables with the functions that create, run and destroy the secondary windows, and
 * hands each table to its installer. Callers then reach the forms through these entries. The
 * encoding dialog is kept per top-level window and found again by EncodingDialogOf, while the
 * go-to-line form is built anew for every call.
 */
#include "forms/FormsInstall.h"

#include "editor/DownloadProgress.h"
#include "editor/MainFormServices.h"
#include "editor/StartupWindows.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoextraclass.h"
#include "forms/TDragDropForm.h"
#include "forms/TDragDropToolForm.h"
#include "forms/TEditorOptionsForm.h"
#include "forms/TFileEncodingDlg.h"
#include "forms/TGoToLineForm.h"
#include "forms/TOlmTipForm.h"
#include "forms/TOpenFromWebForm.h"
#include "forms/TSplashForm.h"
#include "forms/TUpdateCheckForm.h"
#include "mainform/SecondaryWindows.h"

#include <QWidget>

#include <memory>

namespace {

// A dialog kept from an earlier use comes back over the middle of its owner.
void CentreOn(QWidget& dialog, QWidget* owner)
{
    if (!owner)
        return;
    // The size must be settled first, as the centring below works from the frame's width and
    // height.
    dialog.adjustSize();
    QRect frame = dialog.frameGeometry();
    // Both frames are in screen coordinates. A 200 by 100 dialog over a 1000 by 800 owner at the
    // origin gets its top left corner at (400, 350).
    frame.moveCenter(owner->window()->frameGeometry().center());
    dialog.move(frame.topLeft());
}

platform::FileDialogAnswer ShowEncodingDialog(QWidget* owner, const platform::FileDialogDescription& description)
{
    // Without an owner there is no window to keep the dialog, so it lives for this one call.
    if (!owner) {
        TFileEncodingDlg dialog(nullptr);
        return dialog.Run(description);
    }
    TFileEncodingDlg& dialog = EncodingDialogOf(*owner);
    CentreOn(dialog, owner);
    return dialog.Run(description);
}

platform::DialogAnswer ShowGoToLineForm(QWidget* owner, const platform::DialogDescription& description)
{
    TGoToLineForm form(owner ? owner->window() : nullptr);
    form.PrepareRun(description);
    CentreOn(form, owner);
    // CentreOn looks only at the owner and not at the screen's bounds, so this has to follow it.
    KeepFormOnDesktop(&form);
    // exec blocks until the form is closed; only then is RunAnswer entered, with true for an
    // accepted form.
    return form.RunAnswer(description, form.exec() == QDialog::Accepted);
}

// Owned by the main window until it is closed, then by the run-time state's list of retired objects.
DownloadProgress* CreateDownloadProgressForm(fileinfoextraclass& job, bool synchronous)
{
    return new TUpdateCheckForm(GetMainFormHandle(nullptr, kMainFormHandle), &job, synchronous);
}

std::unique_ptr<QWidget> CreateProgramEncodingDialog()
{
    auto dialog = std::make_unique<TFileEncodingDlg>(nullptr);
    // The caller owns the dialog through the returned pointer; FileEncodingDlg must not be used
    // once the caller has destroyed it.
    FileEncodingDlg = dialog.get();
    return dialog;
}

} // namespace

TFileEncodingDlg& EncodingDialogOf(QWidget& owner)
{
    QWidget* window = owner.window();
    // Only direct children count, so a dialog belonging to a nested widget is not taken for the
    // window's own.
    if (auto* kept = window->findChild<TFileEncodingDlg*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    // Owned by the window from now on.
    return *new TFileEncodingDlg(window);
}

void InstallForms()
{
    SecondaryWindowTable table;
    table.encodingDialog = ShowEncodingDialog;
    table.goToLineForm = ShowGoToLineForm;
    table.createFileEncodingDlg = CreateProgramEncodingDialog;
    table.openFromWebDialog = RunOpenFromWebForm;
    // The return type is written out because the deduced one would be TDragDropForm*.
    table.createDragDropForm = [](QWidget* owner) -> QWidget* { return new TDragDropForm(owner); };
    table.editorOptionsDialog = RunEditorOptionsForm;
    table.destroyEditorOptionsDialog = DestroyEditorOptionsForm;
    table.dragDropToolForm = RunDragDropToolForm;
    InstallSecondaryWindows(std::move(table));

    StartupWindowTable startup;
    startup.createSplash = CreateSplashForm;
    startup.splashWindow = [] { return static_cast<QWidget*>(SplashFormWindow()); };
    startup.showSplashStatus = ShowSplashStatusText;
    startup.destroySplash = DestroySplash;
    startup.showTipOnce = ShowTipFormOnce;
    startup.showStartupTips = ShowTipsOfTheDay;
    startup.destroyTipWindow = DestroyTipForm;
    InstallStartupWindows(std::move(startup));

    DownloadProgressTable progress;
    progress.create = CreateDownloadProgressForm;
    InstallDownloadProgress(std::move(progress));
}
