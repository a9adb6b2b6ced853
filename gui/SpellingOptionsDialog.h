#pragma once
// The "Spelling Options" dialog: the spell checker's option bits, its main
// dictionary and the user's own words. It goes through the dialog service as
// a form, so responders and the dialog script answer it. Its fields, in
// order: "1" or "0" for each option of kOptionFields, then the main
// dictionary's name, then the user's words one a line. Buttons: IDOK, IDCANCEL.

#include "gui/DialogDescription.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

class SpellingOptionsDialog : public QDialog {
    Q_OBJECT

public:
    struct OptionField {
        uint32_t bit;
        const char16_t* label;
    };
    // The check boxes, by the option bit each one edits.
    static const std::vector<OptionField>& OptionFields();

    struct Values {
        uint32_t options = 0;
        QString mainDictionary;
        QStringList dictionaries;   // the choices for the main dictionary
        QStringList userWords;
    };

    // Shows the dialog over `owner`; true on OK with `values` as the user left
    // them (the words trimmed, sorted, without blanks or repeats).
    static bool Execute(QWidget* owner, Values& values);
    static platform::DialogDescription Describe(QWidget* owner, const Values& values);

    SpellingOptionsDialog(QWidget* owner, const platform::DialogDescription& description,
                          const QStringList& dictionaries);
    platform::DialogAnswer Answer() const;

private:
    std::vector<QCheckBox*> OptionChecks;
    QComboBox* DictionaryCombo = nullptr;
    QPlainTextEdit* WordsEdit = nullptr;
};
