#pragma once
// NOT YET BUILT: the operations that the main window calls but whose parts are
// built later. Each one carries the name of the operation it stands for and
// does nothing (or gives the answer that "nothing there yet" means) until that
// part fills it in. Operations of the main window itself are members of
// TZOVQEForm, defined in PendingOperations.cpp; the rest are here.

#include "foundation/StrStoreW.h"

#include <cstdint>

class EditView;
class QWidget;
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
