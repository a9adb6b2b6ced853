#pragma once
// Answers every file dialog while it lives and keeps what each one offered,
// so that no test ever waits on a window. Header only: its users link the
// widget part of the platform layer.

#include "platform/gui/FileDialogService.h"

#include <functional>
#include <utility>
#include <vector>

class FileDialogRecorder {
public:
    using Chooser = std::function<platform::FileDialogAnswer(const platform::FileDialogSpec&)>;

    // Cancels every dialog.
    FileDialogRecorder() : FileDialogRecorder([](const platform::FileDialogSpec& spec) {
        return platform::CancelledFileAnswer(spec);
    })
    {
    }

    explicit FileDialogRecorder(Chooser chooser)
    {
        previous_ = platform::SetFileDialogResponder(
            [this, chooser = std::move(chooser)](const platform::FileDialogSpec& spec) {
                dialogs_.push_back(spec);
                return chooser(spec);
            });
    }

    ~FileDialogRecorder() { platform::SetFileDialogResponder(std::move(previous_)); }
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    const std::vector<platform::FileDialogSpec>& dialogs() const { return dialogs_; }

private:
    std::vector<platform::FileDialogSpec> dialogs_;
    platform::FileDialogResponder previous_;
};
