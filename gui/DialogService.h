#pragma once
// The one way a modal message dialog reaches the user, so that no automated
// run ever waits on a window:
// 1. a responder installed in the process (unit tests) answers first;
// 2. otherwise, when ZOV_DIALOG_SCRIPT or ZOV_DIALOG_LOG is set, the dialog
//    script answers (DialogScript.cpp describes it; without a script every
//    dialog gets its unchosen answer) and nothing is shown;
// 3. otherwise the dialog is shown and the user answers.
// With ZOV_DIALOG_LOG=<file> every dialog is appended to that file as one
// line of JSON with its texts and its answer.

#include "gui/DialogDescription.h"

#include <functional>
#include <optional>

namespace platform {

using DialogResponder = std::function<DialogAnswer(const DialogDescription& description)>;

// Installs a responder (an empty one removes it) and returns the previous one.
DialogResponder SetDialogResponder(DialogResponder responder);

// Answers the dialog as described above. Empty when the dialog could not be created.
std::optional<DialogAnswer> RunDialog(const DialogDescription& description);
// The same for a window of the caller's own, given by its description: in step 3
// `show` runs it and returns the user's answer. A form (DialogKind::Form)
// always comes with its show; without one it gets what Esc answers.
std::optional<DialogAnswer> RunDialog(const DialogDescription& description, const std::function<DialogAnswer()>& show);

// From now on the plain system message boxes of the foundation and the
// platform layer go through RunDialog as dialogs of kind Plain.
void RouteSystemMessageBoxes();

// The environment is read at the first dialog; this reads it again.
void ReloadDialogEnvironment();

} // namespace platform
