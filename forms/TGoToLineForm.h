#pragma once
// TGoToLineForm: asks for a line number and a character position. The main
// window sets the line label to the document's range, and checks the numbers
// and moves the caret itself; the form only holds the two fields.

#include "gui/DialogDescription.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TGoToLineForm : public QDialog {
public:
    explicit TGoToLineForm(QWidget* owner);

    // The form as the dialog seam runs it: the caption and the two fields'
    // labels and texts from the description, shown modally; OK or Cancel with the
    // fields' texts. PrepareRun and RunAnswer are its steps.
    platform::DialogAnswer Run(const platform::DialogDescription& description);
    void PrepareRun(const platform::DialogDescription& description);
    platform::DialogAnswer RunAnswer(const platform::DialogDescription& description, bool accepted) const;

    QLabel* GoToLineLabel = nullptr;
    QLineEdit* GoToLineEdit = nullptr;
    QLabel* GoToCharLabel = nullptr;
    QLineEdit* GoToCharEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
