#pragma once
// TEditParserForm: the modal dialog that edits one file-type entry in place:
// its extension list, its word delimiters and whether its documents are
// highlighted. The entry is changed itself, not a copy, so an edit stays even
// when the dialog that opened this one is cancelled; the file types are
// stored with the other settings at the next save.
//
// The steps are public so that callers and tests drive them without a modal
// loop: set Parser, LoadFromParser fills the fields, OKBtnClick writes them
// back. EditFileTypeEntry runs the whole dialog through the dialog seam.

#include "gui/DialogDescription.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class parserclass;

class TEditParserForm : public QDialog {
public:
    // Takes the width a widened dialog had earlier in the run, if any.
    explicit TEditParserForm(QWidget* owner);
    ~TEditParserForm() override;

    // The entry being edited; not owned. Set before LoadFromParser.
    parserclass* Parser = nullptr;

    // Caption and fields from the entry.
    void LoadFromParser();
    // The fields go into the entry as typed, and the dialog is accepted.
    void OKBtnClick();
    // While the dialog is shown its width is kept for the next dialog of the run.
    void FormResize();

    // The width the next dialog of this run takes; 0 for the design width.
    static int RememberedWidth();
    // Back to the design width, as at the start of a run.
    static void ForgetRememberedWidth();

    // The dialog for the dialog seam: the extensions and delimiters as
    // fields, the highlighting box as its verification box.
    platform::DialogDescription Describe() const;
    platform::DialogAnswer Answer(bool accepted) const;
    // An answer given without the window: its texts and box state go into the fields.
    void ApplyAnswer(const platform::DialogAnswer& answer);

    QGroupBox* ParserOptionsGroupBox = nullptr;
    QLabel* FileExtLabel = nullptr;
    QLineEdit* FileExtEdit = nullptr;
    QLabel* DelimitersLabel = nullptr;
    QLineEdit* DelimitersEdit = nullptr;
    QCheckBox* EnableParserCheckBox = nullptr;
    QCheckBox* LiveSpellCheckBox = nullptr;   // never shown; carries its bit through the edit
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Edits entry in the file-type dialog over owner, through the dialog seam:
// true when OK wrote the fields into the entry, false when it was left as it was.
bool EditFileTypeEntry(QWidget* owner, parserclass& entry);
