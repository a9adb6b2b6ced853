#pragma once
// The one way a file dialog (and, as they join, the encoding, colour, font
// and print dialogs) reaches the user, so that no automated run ever waits
// on a window. The order is the message dialogs' (DialogService.h):
// 1. a responder installed in the process (unit tests) answers first;
// 2. otherwise, when ZOV_DIALOG_SCRIPT or ZOV_DIALOG_LOG is set, the dialog
//    script answers with its first "file~" rule whose pattern is in the
//    caption (DialogScript.cpp describes it); without one the dialog is
//    cancelled; nothing is shown;
// 3. otherwise the dialog is shown and the user answers.
// With ZOV_DIALOG_LOG=<file> every file dialog is appended to that file as
// one line of JSON with what it offered and its answer.

#include "gui/FileDialogDescription.h"

#include <functional>

namespace platform {

using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogDescription& description)>;

// Installs a responder (an empty one removes it) and returns the previous one.
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);

// Answers the dialog as described above; in step 3 a Qt file dialog of the
// description's kind is shown.
FileDialogAnswer RunFileDialog(const FileDialogDescription& description);
// The same for a window of the caller's own (an encoding dialog, say),
// given by its description: in step 3 `show` runs it and returns the user's answer.
FileDialogAnswer RunFileDialog(const FileDialogDescription& description, const std::function<FileDialogAnswer()>& show);

} // namespace platform
