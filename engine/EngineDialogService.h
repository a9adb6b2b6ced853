#pragma once
// Every dialog of the engine goes through here, so that no automated run
// ever waits on a window:
// - ZOV_DIALOG_SCRIPT=<file> answers dialogs from rules instead of showing
//   them. One rule per line, "#" starts a comment:
//       <field>~<text> -> <answer> [times=<n>]
//   field is caption, instruction, content (or text) or any; the text is
//   found anywhere in that field, ignoring case; the answer is a button id or
//   a button caption. The first rule that matches and has uses left answers;
//   without one the default button answers. "=>" and "→" work as "->" too.
// - ZOV_DIALOG_LOG=<file> appends one JSON line per dialog: source
//   ("engine"), kind, caption, instruction, content, buttons (id and
//   caption), default, answer, scripted and unmatched.
// Without a script and without a GUI application, the default button answers.

#include <QString>

#include <functional>
#include <vector>

struct DialogButton {
    int id;
    QString caption;
};

struct DialogText {
    QString kind;
    QString caption;
    QString instruction;
    QString content;
    std::vector<DialogButton> buttons;
    int defaultButton = 1;
};

namespace EngineDialogService {

bool Scripted();
// The scripted answer, or what `show` returns from the real dialog.
int Run(const DialogText& dialog, const std::function<int()>& show);

} // namespace EngineDialogService
