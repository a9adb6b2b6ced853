#pragma once
// The program entry: keeps the command line, makes the root object, turns the
// start-up switches into run-time state, runs the start-up checks, makes the
// main window and runs the event loop, and takes everything down in order.
// Its result is the process exit code, the code of the start-up checks.

#include "foundation/StrStoreW.h"

#include <QStringList>

class volatileclass;

// The command line as the system passes it: the arguments without the
// program, in the form every later reader (the checks, the hand-over to a
// running instance, the command queue) parses.
extern StrStoreW CommandLine;
// The help file beside the program.
extern StrStoreW ApplicationHelpFile;

// The arguments joined by single blanks; an argument that is empty or holds
// white space is put in double quotes. (An argument that itself holds a
// double quote cannot be written so that the parsers get it back.)
StrStoreW BuildCommandLine(const QStringList& arguments);

// "-quietstart" as a whole word, in any case: it and the word after it leave
// the line, and the start is quiet (the rest of the line is not processed by
// this instance). True when the switch was there.
bool ApplyQuietStartSwitch(StrStoreW& commandLine, volatileclass& state);

// Unless the start is already quiet: a line that is not empty is to be
// processed, and "-b" or "-b0" to "-b9" as a whole word makes the start quiet
// (the words stay in the line).
void ApplyBatchSwitches(const StrStoreW& commandLine, volatileclass& state);

int RunProgram(int argc, char** argv);
