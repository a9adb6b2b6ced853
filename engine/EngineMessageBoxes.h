#pragma once
// The engine's own message windows: the About box, the results quick help,
// the question before the clean-up tools, the clean-up options and the
// notice of a missing help topic. All go through the engine's dialog service.

#include <QString>

#include <cstdint>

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

// The plain message boxes of the settings store and the other base classes
// the engine uses, shown through the engine's dialog service; installed once.
void InstallSystemMessageBoxes();

// The window that owns a dialog: the caller's widget, else the active window.
QWidget* OwnerWidget(void* owner);

} // namespace EngineMessageBoxes
