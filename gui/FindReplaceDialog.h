#pragma once
// FindReplaceDialog: the find and replace dialog over an editor view. One
// call shows it, runs what the user chose on the view's search and reports
// kDone (found or done), kNotFound or kCancelled, with the options record read
// when it opens and written back when it closes (the replacement count too).
//
// The dialog goes through the dialog service as a form, so responders and the
// dialog script answer it. Its fields, in order: the search text, the
// replacement, then "1" or "0" for case-sensitive, whole words, regular
// expression, regular-expression substitution and confirm each replacement,
// then the direction ("0" forward, "1" backward), the start ("0" from the
// cursor, "1" the whole text) and the replace-all bounds ("0" all text, "1"
// the selection). Its buttons: IDOK (Find, or Replace), kReplaceAllButton, IDCANCEL.

#include "gui/DialogDescription.h"
#include "gui/TLMDEditSearchDlgOptions.h"

#include <QDialog>

class EditView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    enum : int { kDone = 0, kNotFound = 1, kCancelled = 2 };
    static constexpr int kReplaceAllButton = platform::kFirstCustomButton;
    // The fields of the form, by index.
    enum Field : int {
        kSearchTextField,
        kReplaceTextField,
        kCaseSensitiveField,
        kWholeWordsField,
        kRegularExpressionField,
        kSubstitutionField,
        kConfirmEachField,
        kDirectionField,
        kStartField,
        kBoundsField,
        kFieldCount
    };

    static int Execute(const QString& caption, EditView& view, bool replace, TLMDEditSearchDlgOptions& options);

    // The description the dialog service answers: the options as fields, the
    // search text first in the view's selection, else the word at the caret.
    static platform::DialogDescription Describe(const QString& caption, EditView& view, bool replace,
                                                const TLMDEditSearchDlgOptions& options);

    FindReplaceDialog(QWidget* owner, const platform::DialogDescription& description,
                      const TLMDEditSearchDlgOptions& options);
    platform::DialogAnswer Answer() const;

    QComboBox* SearchTextCombo = nullptr;
    QComboBox* ReplaceTextCombo = nullptr;
    QCheckBox* CaseSensitiveCheck = nullptr;
    QCheckBox* WholeWordsCheck = nullptr;
    QCheckBox* RegularExpressionCheck = nullptr;
    QCheckBox* SubstitutionCheck = nullptr;
    QCheckBox* ConfirmEachCheck = nullptr;
    QRadioButton* ForwardRadio = nullptr;
    QRadioButton* BackwardRadio = nullptr;
    QRadioButton* FromCursorRadio = nullptr;
    QRadioButton* WholeTextRadio = nullptr;
    QRadioButton* AllTextRadio = nullptr;
    QRadioButton* SelectionRadio = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* ReplaceAllBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void BuildControls(const platform::DialogDescription& description, bool replace);
    int pressed_ = 0;
};
