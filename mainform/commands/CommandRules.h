#pragma once
// The enabling rules that several commands of the main window share, each a
// predicate over CommandState.

#include "mainform/commands/CommandState.h"

namespace commandrules {

inline bool Filled(const CommandState& state) { return state.filled; }
inline bool FilledAndWritable(const CommandState& state) { return state.filled && state.writable; }
inline bool Writable(const CommandState& state) { return state.writable; }
inline bool Selection(const CommandState& state) { return state.selection; }
inline bool SelectionAndWritable(const CommandState& state) { return state.selection && state.writable; }
inline bool DocumentFilled(const CommandState& state) { return state.documentFilled; }
inline bool SpellCheckable(const CommandState& state) { return state.spellCheckable; }

// The clipboard commands of the menu and the toolbar also serve the other
// controls (the results list, a search box): away from the editor they stay on.
inline bool CanCut(const CommandState& state) { return (state.selection && state.writable) || !state.editorFocused; }
inline bool CanCopy(const CommandState& state) { return state.selection || !state.editorFocused; }
inline bool CanPaste(const CommandState& state)
{
    return (state.clipboardText && state.writable) || !state.editorFocused;
}
inline bool CanSelectAll(const CommandState& state) { return state.filled || !state.editorFocused; }

// In the current view Undo also steps back over a major change; another view
// undoes only its own edits, and only when it may be changed.
inline bool CanUndo(const CommandState& state)
{
    return state.currentView ? state.canUndo || state.olderVersion : state.historyWritable && state.canUndo;
}
inline bool CanRedo(const CommandState& state)
{
    return state.currentView ? state.canRedo || state.newerVersion : state.historyWritable && state.canRedo;
}

} // namespace commandrules
