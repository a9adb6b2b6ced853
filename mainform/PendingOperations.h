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

// --- Start-up and shutdown ---------------------------------------------------------------------
void ShowSplash();
bool SplashFormExists();
// Destroys the splash window and clears SplashForm.
void DestroySplashForm();
void HideEditionItems(uint32_t flags);

// --- Search -------------------------------------------------------------
// The view's current search text.
StrStoreW CurrentSearchText(EditView* view);

// --- Closing -------------------------------------------------------------------------------------
// ExitProgram: true when the program may close (the close query of the main window).
bool ExitProgram();
// ShutdownProgram: the orderly shutdown; false when the user refused the close.
bool ShutdownProgram();

} // namespace pending
