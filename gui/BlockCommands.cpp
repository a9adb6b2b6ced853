/*
 * Turns tab and indent commands into the block command for a selection; without a selection they
 * pass through unchanged.
 */
#include "gui/BlockCommands.h"

EditCommand IndentCommand(bool right, bool smartIndent)
{
    if (right)
        return smartIndent ? EditCommand::IndentToPrevIndent : EditCommand::Indent;
    return smartIndent ? EditCommand::UnIndentToPrevIndent : EditCommand::UnIndent;
}

EditCommand BlockCommandForSelection(EditCommand command, bool hasSelection, bool smartIndent)
{
    if (!hasSelection)
        return command;
    // The smartIndent flag picks the variant, not the incoming command: IndentToPrevIndent becomes
    // Indent when it is false.
    switch (command) {
    case EditCommand::Tab:
    case EditCommand::Indent:
    case EditCommand::IndentToPrevIndent:
    case EditCommand::TabOrIndent:
        return IndentCommand(true, smartIndent);
    case EditCommand::UnIndent:
    case EditCommand::UnIndentToPrevIndent:
        return IndentCommand(false, smartIndent);
    default:
        return command;
    }
}
