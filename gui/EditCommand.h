#pragma once
// The editor commands that keys, menus and program code invoke on a view. They
// all pass through EditView::runCommand, whose before-command hook may swap the
// command and whose after-command hook sees what ran.

#include <cstdint>

enum class EditCommand : int32_t {
    Char,                 // text typed by the user (reported after the fact; the argument is the text)
    Str,                  // inserts the argument at the caret, the caret after it
    NewLine,
    Tab,                  // a tab (or the indent's blanks) at the caret
    TabOrIndent,          // indents the selected lines, or types a tab without a selection
    Indent,               // the selected lines (or the caret's line) one indent step right
    UnIndent,             // and left
    IndentToPrevIndent,   // right to the next indent position used by the lines above
    UnIndentToPrevIndent, // left to the previous one
    BackspaceOrUnindent,  // deletes left; in leading blanks, one indent step
    DeleteLine,
    DeleteToLineEnd,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
};
