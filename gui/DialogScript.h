#pragma once
// The answers that an automated run gives its dialogs: a list of rules read
// from the file named by ZOV_DIALOG_SCRIPT. The format is described where it
// is parsed (DialogScript.cpp).

#include "gui/DialogDescription.h"
#include "gui/FileDialogDescription.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

class DialogScript {
public:
    // File: the caption of a file dialog; the others belong to message dialogs.
    enum class Field { Caption, Instruction, Text, Any, File };
    // The answer "show": the dialog is shown and whoever is at the screen
    // answers it (a driver working the window's controls, say).
    static constexpr int kShowToUser = -1;

    struct Rule {
        Field field = Field::Any;
        QString pattern;
        int answer = 0;
        std::optional<bool> verify;
        std::optional<QString> input;
        std::optional<QStringList> fields;   // a form's fields, in order
        // File rules.
        QStringList files;
        std::optional<int32_t> codePage;
        std::optional<bool> signature;
        std::optional<int> filterIndex;
    };

    // Lines that are not understood are left out and described in errors.
    static DialogScript Parse(const QString& text, QStringList* errors);
    // A file that cannot be read gives no rules and one error.
    static DialogScript Load(const QString& fileName, QStringList* errors);

    // The answer of the first rule that matches, or none.
    std::optional<DialogAnswer> Answer(const DialogDescription& description) const;
    // The same for a file dialog: its first file rule whose pattern is in
    // the caption. Relative names are taken in the dialog's folder; a dialog
    // of one file takes the first.
    std::optional<FileDialogAnswer> AnswerFile(const FileDialogDescription& description) const;
    // Whether that rule answers "show".
    bool ShowsFile(const FileDialogDescription& description) const;

    const std::vector<Rule>& Rules() const { return rules_; }

private:
    std::vector<Rule> rules_;
};

} // namespace platform
