#pragma once
// The windows that stand above the main window (the encoding dialog around
// the open and save dialogs, the go-to-line form, the program entry's own
// encoding dialog). The main window cannot name them; it reaches them through
// this table, which the program installs before it starts. Every call still
// goes through the dialog seam, so responders and the dialog script answer
// them as they answer any dialog. Where an entry is missing (the main
// window's own tests) the plain file dialog stands in for the encoding
// dialog, and a form is cancelled.

#include "gui/DialogDescription.h"
#include "gui/FileDialogDescription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class fileinfoextraclass;

struct SecondaryWindowTable {
    // Shows owner's encoding dialog in the mode the description names (open or save),
    // with its caption, and returns the user's answer: for opening the
    // files and the code page (-1 detects), for saving the path (files[0]),
    // the code page and the signature.
    std::function<platform::FileDialogAnswer(QWidget* owner, const platform::FileDialogDescription& description)>
        encodingDialog;
    // Shows the go-to-line form with the labels and texts of the description's two
    // fields and returns the user's answer.
    std::function<platform::DialogAnswer(QWidget* owner, const platform::DialogDescription& description)> goToLineForm;
    // Makes the program entry's encoding dialog, which no command uses.
    std::function<std::unique_ptr<QWidget>()> createFileEncodingDlg;
    // Makes the floating drag-and-drop window, owned by owner (its Qt parent).
    std::function<QWidget*(QWidget* owner)> createDragDropForm;
    // Shows the open-from-the-web dialog over owner: the new request on OK, else null.
    std::function<std::unique_ptr<fileinfoextraclass>(QWidget* owner)> openFromWebDialog;
    // The editor options dialog over owner (made at the first call, then kept),
    // opened on the File Types page for MainFormServices::kOpenFileTypesPage;
    // QDialog::Accepted after OK (the settings copied back), else Rejected.
    std::function<int(QWidget* owner, int flags)> editorOptionsDialog;
    // Destroys the kept editor options dialog, which stores its place in the settings.
    std::function<void()> destroyEditorOptionsDialog;
    // Makes the drag-and-drop tool dialog over parent (none: the application's), runs it modally and
    // destroys it: 1 OK, 2 Cancel.
    std::function<int(QWidget* parent)> dragDropToolForm;
};

void InstallSecondaryWindows(SecondaryWindowTable table);

// The encoding dialog around the open dialog described by openDialog (its
// caption is the encoding dialog's): the chosen files and code page, -1 for
// "Unicode (autodetect)".
platform::FileDialogAnswer ExecuteEncodingDialogForOpen(platform::FileDialogDescription openDialog);
// The encoding dialog in save mode, its path field holding the name that
// saveDialog offers (fileName in folder, or folder alone without a name),
// its choice offered from codePage and signature: the path (files[0]), the
// code page and the signature.
platform::FileDialogAnswer ExecuteEncodingDialogForSave(platform::FileDialogDescription saveDialog);
// The go-to-line form as the description gives it (a form of two fields). Empty when
// the dialog could not be made.
std::optional<platform::DialogAnswer> RunGoToLineForm(const platform::DialogDescription& description);

// The program entry's encoding dialog: made after the main window, gone
// before the application object.
void CreateFileEncodingDlg();
// The floating drag-and-drop window, owned by owner; null while the program has none.
QWidget* CreateDragDropForm(QWidget* owner);
void DestroyFileEncodingDlg();
// The open-from-the-web dialog over owner: the request to download on OK; null
// on Cancel, and while the program has no such dialog.
std::unique_ptr<fileinfoextraclass> RunOpenFromWebDialog(QWidget* owner);
// The editor options dialog (see SecondaryWindowTable::editorOptionsDialog);
// QDialog::Rejected while the program has none.
int RunEditorOptionsDialog(QWidget* owner, int flags);
// At shutdown, before the settings are saved.
void DestroyEditorOptionsDialog();

// What RunEditorOptionsDialog answers when the dialog closed with OK (QDialog::Accepted).
inline constexpr int kEditorOptionsAccepted = 1;
// The editor options dialog (see SecondaryWindowTable::editorOptionsDialog); 0 while the program has none.
int RunEditorOptionsDialog(QWidget* owner, int flags);

// Modal results of the drag-and-drop tool dialog.
inline constexpr int kDragDropToolOk = 1;
inline constexpr int kDragDropToolCancel = 2;
inline constexpr int kDragDropToolNotMade = -1;
// Flags of ShowDragDropToolForm; without either the main window owns the dialog.
inline constexpr uint32_t kToolFormApplicationOwned = 0x1;   // no window owns it
inline constexpr uint32_t kToolFormDropWindowOwned = 0x2;    // the drag-and-drop window owns it
// The drag-and-drop tool dialog, shown modally over its owner (none when that window does
// not exist) and destroyed: 1 OK, 2 Cancel, -1 when the program has no such dialog. The
// caller stores the settings later with all others.
int ShowDragDropToolForm(void* reserved1, void* reserved2, uint32_t flags);
