#pragma once
// The program-wide states that the main window's handlers test before they
// act: whether the program is shutting down, and whether the application is
// terminating (Qt has no query for that, so the program keeps it itself).

#include <QString>

class volatileclass;

// True once the program has asked the application to end.
bool ApplicationTerminating();
// Asks the application to end its event loop, and remembers that it does.
void TerminateApplication();
// Forgets a termination (for a program that builds another main window, as tests do).
void ResetApplicationTerminating();

// No root object or run-time state, the run-time state is closing, or the
// application is terminating.
bool ShuttingDown();
// The root object and its run-time state exist and the start-up has finished.
bool StartupFinished();

// Whether the shutdown finds an engine to save settings through: a library
// is loaded and its load did not fail (a failed load leaves a window that was
// never shown, with nothing to save and an engine that must not be called).
bool EngineLoadedForShutdown(const volatileclass& state);

// The application title: the caption of the program's error boxes and the
// text the window manager shows for the program.
void SetApplicationTitle(const QString& title);
