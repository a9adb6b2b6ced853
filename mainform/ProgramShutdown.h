#pragma once
// The orderly end of the program: the main window's close query runs
// ExitProgram, which asks about changed documents and, when the close goes
// through, stores what the next run brings back (open documents, recent
// lists, find options, toolbar layout, window placement, settings), lets the
// engine store its own, and frees the documents. A quit request (the system's
// signal, or "-Quit" handed over by another start) closes without questions.

// True when the program may close. A close asked for while one is being
// decided (from inside its questions) is refused; the first one goes on.
bool ExitProgram();
// The shutdown itself: false when the user refused the close (Cancel in a
// save question), which leaves everything running as it was.
bool ShutdownProgram();

// The system's request to end the program: the program's own "-Quit", in
// force at once and queued before every other command.
void RequestQuit();
// Whether a quit has been requested; a signal that arrived during long work
// is taken first. Long work asks between its steps and stops when true.
bool QuitRequested();
