#pragma once
// NOT YET BUILT: the operations that the main window calls but whose parts are
// built later. Each one carries the name of the operation it stands for and
// does nothing (or gives the answer that "nothing there yet" means) until that
// part fills it in. Operations of the main window itself are members of
// TZOVQEForm, defined in PendingOperations.cpp; the rest are here.

#include "foundation/StrStoreW.h"

#include <cstdint>

class EditDocument;
class EditView;
class PointerArrayManagerW;
class QTabBar;
class QTreeWidget;
class QWidget;
class fileinfoclass;
class volatileclass;

namespace pending {

// --- Pending commands -------------------------------------------------------------------------
// volatileclass::AddCommand: queues a command text (flag 1 at the front, flag 2 without duplicates).
int AddCommand(volatileclass& state, const char16_t* text, uint32_t flags);
// volatileclass::ProcessCommands: runs the queued commands.
void ProcessCommands(volatileclass& state);

// --- Start-up and shutdown ---------------------------------------------------------------------
void ShowSplash();
bool SplashFormExists();
// Destroys the splash window and clears SplashForm.
void DestroySplashForm();
void HideEditionItems(uint32_t flags);

// --- Documents ----------------------------------------------------------------------------------
// fileinfoclass::GetFileName in its full-path-or-web-address form ("[Untitled]" without a path).
StrStoreW DocumentFullName(fileinfoclass* document);
// The document's editor document.
EditDocument* DocumentText(fileinfoclass* document);
// fileinfoclass::SetUnmodified.
void DocumentSetUnmodified(fileinfoclass* document, int flag);
// The document is a file on disk; its path and code page.
bool DocumentIsFileOnDisk(fileinfoclass* document);
StrStoreW DocumentPath(fileinfoclass* document);
int32_t DocumentCodePage(fileinfoclass* document);
// IsDocumentBlank: every line holds only white space, or there is no document.
bool IsDocumentBlank(const EditDocument* document);
bool AllDocumentsUnmodified(PointerArrayManagerW* documents);
bool DocumentHasUndoSnapshot(fileinfoclass* document);
bool DocumentHasRedoSnapshot(fileinfoclass* document);
bool DocumentHasSource(fileinfoclass* document);
bool DocumentIsEditable(fileinfoclass* document);
// The line count the document remembers for the results list, and its update.
bool DocumentLineCountChanged(fileinfoclass* document);
// fileinfoclass::HasLongLines: the first line longer than the limit, with its length.
bool DocumentHasLongLines(fileinfoclass* document, int32_t limit, int32_t& line, int32_t& length);
StrStoreW DocumentQuotedName(fileinfoclass* document);

// --- File types and schemes ------------------------------------------------------------------------
void BuildElementNameList(PointerArrayManagerW& names);
void AddDefaultFileTypes(PointerArrayManagerW* fileTypes, uint32_t flags);
void LoadSchemes(uint32_t flags);

// --- Window and control helpers ----------------------------------------------------------------------
void SetFormBoundsOnDesktop(QWidget* form, int32_t left, int32_t top, int32_t width, int32_t height);
void SetFormWindowState(QWidget* form, int state);
void DisableListViewHotTrack(QTreeWidget* list);
void SetupEditView(EditView* view, int kind);
void SetupDocumentTabControl(QTabBar* tabs, int flags);
void SetTabControlStyle(QWidget* pages, int flags);
void SetupMenuToolbar(QWidget* toolbar);
void SafeSetFocus(QWidget* control);
bool FocusIsInside(QWidget* window);

// --- Search, notices and update checks -------------------------------------------------------------
// The view's current search text.
StrStoreW CurrentSearchText(EditView* view);
// ShowTipOnce: a notice the user can turn off for good.
void ShowTipOnce(QWidget* owner, const char16_t* text, uint32_t* tipFlags, uint32_t flags, uint32_t bit);

// --- Closing -------------------------------------------------------------------------------------
// ExitProgram: true when the program may close (the close query of the main window).
bool ExitProgram();
// ShutdownProgram: the orderly shutdown; false when the user refused the close.
bool ShutdownProgram();

} // namespace pending
