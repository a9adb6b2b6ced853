#pragma once
// The engine's own windows as dialogs of the program's dialog service: the
// About box, the results quick help, the question before the clean-up
// tools, the clean-up options, the notice of a missing help topic, and the
// gate of the options dialog. An automated run (ZOV_DIALOG_SCRIPT,
// ZOV_DIALOG_LOG) answers them from its script and logs them; nothing waits.

#include "gui/DialogDescription.h"

#include <QString>

#include <functional>

class QWidget;

namespace EngineMessageBoxes {

// 1 when the user asks to check for updates (offered when `offerUpdateCheck`).
int ShowAbout(QWidget* owner, bool offerUpdateCheck, int engineVersion);
void ShowResultsQuickHelp(QWidget* owner);
// 1 when the user wants the clean-up tool to go ahead, else 0.
int AskBeforeCleanup(QWidget* owner);
// The clean-up options (CleanupOption bits) the user chose, or -1 when cancelled.
int AskCleanupOptions(QWidget* owner);
void ShowMissingHelpTopic(QWidget* owner, const QString& topic, const QString& folder);

// A window of the engine's own (`show` runs it modally and returns the
// pressed button), gated by the dialog service; the button that answered.
int RunWindow(const platform::DialogDescription& description, const std::function<int()>& show);

// The plain message boxes of the settings store and the other base classes
// the engine uses, routed through the dialog service; done once.
void RouteSystemMessageBoxes();

// The window that owns a dialog: the caller's widget, else the active window.
QWidget* OwnerWidget(void* owner);
// Whether windows can be shown in this process.
bool HasWidgets();

} // namespace EngineMessageBoxes
