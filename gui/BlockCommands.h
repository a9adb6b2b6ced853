#pragma once
// The block commands of a view with a selection: Tab and the indent commands
// shift the selected lines as a block instead of typing over the selection,
// to the indent positions of the lines above when smart indent is on.

#include "gui/EditCommand.h"

// The command to run in place of command while the view has a selection (the
// command itself when it has none, or for a command that is no indent).
EditCommand BlockCommandForSelection(EditCommand command, bool hasSelection, bool smartIndent);
// The command of the Indent and Unindent items, which act with or without a selection.
EditCommand IndentCommand(bool right, bool smartIndent);
