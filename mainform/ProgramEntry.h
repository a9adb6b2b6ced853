#pragma once
// The program entry: keeps the command line, makes the root object, turns the
// start-up switches into run-time state, runs the start-up checks, makes the
// main window and runs the event loop, and takes everything down in order.
// Its result is the process exit code, the code of the start-up checks.

#include "foundation/StrStoreW.h"

#include <QStringList>

class volatileclass;

// The command line as the system passes it: the arguments without the
// program, one text each, as every later reader (the checks, the hand-over to
// a running instance, the command queue) takes them, down to the open of each
// file named.
extern QStringList CommandLine;
// The help file beside the program.
extern StrStoreW ApplicationHelpFile;

// argv after the program's name (and after the options Qt took out), each
// argument decoded as a file name is (platform::DecodeFileName), so that a
// name that is not UTF-8 comes back as its own bytes when it is opened.
QStringList CommandLineArguments(int argc, const char* const* argv);

// An argument "-quietstart", in any case: it and the argument after it leave
// the line, and the start is quiet (the rest of the line is not processed by
// this instance). True when the switch was there.
bool ApplyQuietStartSwitch(QStringList& commandLine, volatileclass& state);

// Unless the start is already quiet: a line that is not empty is to be
// processed, and an argument "-b" or "-b0" to "-b9", in any case, makes the
// start quiet (the arguments stay in the line).
void ApplyBatchSwitches(const QStringList& commandLine, volatileclass& state);

int RunProgram(int argc, char** argv);
