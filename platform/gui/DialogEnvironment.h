#pragma once
// What the environment asks of an automated run, shared by the message
// dialogs and the file dialogs: whether dialogs are answered by the dialog
// script instead of the user (ZOV_DIALOG_SCRIPT or ZOV_DIALOG_LOG set), the
// script's rules, and the log file that every dialog is appended to.

#include "platform/gui/DialogScript.h"

#include <QByteArray>
#include <QString>

namespace platform {

struct AutomatedRun {
    bool active = false;
    DialogScript script;
    QString logFile;
};

// Read at the first use; ReloadDialogEnvironment (DialogService.h) reads it again.
const AutomatedRun& DialogEnvironment();
void ResetDialogEnvironment();

// Appends one line to the log of the run (nothing without one).
void AppendToDialogLog(const QByteArray& line);

} // namespace platform
