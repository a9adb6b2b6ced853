#pragma once
// CommandState: what the enabling of the main window's commands depends on,
// looked at once per idle call (TZOVQEForm::UpdateCommandStates) and handed to
// every command's rule, so that each rule is a small predicate over it.

class fileinfoclass;

struct CommandState {
    // A text view has the keyboard focus; otherwise the commands act on the
    // control that has it, and the clipboard commands stay available.
    bool editorFocused = false;
    // The view in use (the focused one, else the current one) is the current document's.
    bool currentView = false;
    bool selection = false;
    // The view's text is not blank.
    bool filled = false;
    bool writable = false;
    // The current document's text is not blank.
    bool documentFilled = false;
    bool clipboardText = false;
    bool spellCheckable = false;
    bool canUndo = false;
    bool canRedo = false;
    // The current document keeps an older or a newer version (Undo and Redo Last Major Change).
    bool olderVersion = false;
    bool newerVersion = false;
    // A view other than the current one is one the history commands may change.
    bool historyWritable = false;
    // Some open document has changes not saved.
    bool anyModified = false;
    // The current document; null when there is none, and the rules of its commands then leave them as they are.
    const fileinfoclass* document = nullptr;
};
