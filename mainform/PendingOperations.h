#pragma once
// NOT YET BUILT: the operations that the main window calls but whose parts are
// built later. Each one carries the name of the operation it stands for and
// does nothing (or gives the answer that "nothing there yet" means) until that
// part fills it in. Operations of the main window itself are members of
// TZOVQEForm, defined in PendingOperations.cpp; the rest are here.

#include "foundation/StrStoreW.h"

#include <cstdint>
#include <memory>

class EditView;
class QWidget;
class fileinfoextraclass;
class volatileclass;

namespace pending {

// --- Opening documents ----------------------------------------------------------------------------
// TOpenFromWebForm in mode 2, shown modally: the new web record on OK, else null.
std::unique_ptr<fileinfoextraclass> RunOpenFromWebDialog(QWidget* owner);

} // namespace pending
