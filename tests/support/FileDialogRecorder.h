#pragma once
// Answers every file dialog while it lives and keeps what each one offered,
// so that no test ever waits on a window.

#include "gui/FileDialogService.h"
#include "support/ResponderRecorder.h"

class FileDialogRecorder : public ResponderRecorder<platform::FileDialogDescription, platform::FileDialogAnswer,
                                                    &platform::SetFileDialogResponder> {
public:
    // Cancels every dialog.
    FileDialogRecorder() : ResponderRecorder(&platform::CancelledFileAnswer) {}

    explicit FileDialogRecorder(Chooser chooser) : ResponderRecorder(std::move(chooser)) {}
};
