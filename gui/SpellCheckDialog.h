#pragma once
// SpellCheckDialog: "Spell Check", the question of a spell check about one
// word: the word not in the list (or repeated), a replacement to edit, the
// suggestions, and what to do with the word.
//
// The dialog goes through the dialog service as a form, so responders and the
// dialog script answer it. Its instruction is "Not in list:" or "Repeated
// word:", its text the word, its expanded text the suggestions one a line.
// Its one field is the replacement ("C&hange to:"), which starts as the first
// suggestion (empty for a repeated word). Its buttons are the ones below,
// then IDCANCEL; an answer of any other button cancels the check too.

#include "gui/DialogDescription.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;

class SpellCheckDialog : public QDialog {
    Q_OBJECT

public:
    enum Button : int {
        kChangeButton = platform::kFirstCustomButton,
        kChangeAllButton,
        kIgnoreButton,
        kIgnoreAllButton,
        kAddButton,
    };
    enum Field : int { kReplacementField, kFieldCount };

    struct Question {
        QString word;
        QStringList suggestions;
        bool repeated = false;   // the word repeats the one before it
    };
    struct Choice {
        int button = platform::IDCANCEL;
        QString replacement;
    };

    static platform::DialogDescription Describe(QWidget* owner, const Question& question);
    // Asks the question and gives the answer; Cancel when nobody could answer.
    static Choice Ask(QWidget* owner, const Question& question);

    SpellCheckDialog(QWidget* owner, const platform::DialogDescription& description);
    platform::DialogAnswer Answer() const;

private:
    void Press(int button);

    QLineEdit* WordEdit = nullptr;
    QLineEdit* ReplacementEdit = nullptr;
    QListWidget* SuggestionList = nullptr;
    int pressed_ = platform::IDCANCEL;
};
