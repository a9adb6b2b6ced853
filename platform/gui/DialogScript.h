#pragma once
// The answers that an automated run gives its dialogs: a list of rules read
// from the file named by ZOV_DIALOG_SCRIPT. The format is described where it
// is parsed (DialogScript.cpp).

#include "platform/gui/DialogSpec.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

class DialogScript {
public:
    enum class Field { Caption, Instruction, Text, Any };

    struct Rule {
        Field field = Field::Any;
        QString pattern;
        int answer = 0;
        std::optional<bool> verify;
        std::optional<QString> input;
    };

    // Lines that are not understood are left out and described in errors.
    static DialogScript Parse(const QString& text, QStringList* errors);
    // A file that cannot be read gives no rules and one error.
    static DialogScript Load(const QString& fileName, QStringList* errors);

    // The answer of the first rule that matches, or none.
    std::optional<DialogAnswer> Answer(const DialogSpec& spec) const;

    const std::vector<Rule>& Rules() const { return rules_; }

private:
    std::vector<Rule> rules_;
};

} // namespace platform
