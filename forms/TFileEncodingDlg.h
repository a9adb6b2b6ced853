#pragma once
// TFileEncodingDlg: the encoding chooser around the caller's open or save
// dialog. In open mode it lists "Unicode (autodetect)" before the encodings
// and shows which file(s) the open dialog chose; in save mode it shows the
// path to save to and a box for the encoding signature (byte-order mark).
// The caller's file dialog is run again, through the file-dialog seam, by
// the browse button and by a double click on the path field.
//
// ExecuteForOpen and ExecuteForSave show the dialog modally; each is its
// Prepare step, the modal run and its Take step, which tests call on their
// own.

#include "gui/FileDialogDescription.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The caller's open or save dialog: what it offers and what it answered last.
struct CallerFileDialog {
    platform::FileDialogDescription description;
    platform::FileDialogAnswer answer;
};

class TFileEncodingDlg : public QDialog {
    Q_OBJECT

public:
    // Modes.
    enum : int { kModeOpen = 0, kModeSave = 1 };
    // Codes of the items that are not code pages.
    static constexpr int32_t kAutodetectCode = -1;
    static constexpr int32_t kSeparatorCode = -2;

    explicit TFileEncodingDlg(QWidget* owner);
    ~TFileEncodingDlg() override;
    TFileEncodingDlg(const TFileEncodingDlg&) = delete;
    TFileEncodingDlg& operator=(const TFileEncodingDlg&) = delete;

    // Shows the dialog in open mode: on OK the path field's text, the chosen
    // code page (0 for "Unicode (autodetect)") and whether it was that one.
    bool ExecuteForOpen(CallerFileDialog* openDialog, QString& path, int32_t& codePage, bool& autodetect);
    // Shows the dialog in save mode: on OK the chosen code page and the signature box.
    bool ExecuteForSave(CallerFileDialog* saveDialog, int32_t& codePage, bool& useSignature);

    // The dialog as the file-dialog seam runs it for the main window. The
    // description names the caller's open or save dialog (kind, folder, name,
    // filter) with the caption and the encoding to offer; the answer holds,
    // for opening, the chosen files and code page (-1 for "Unicode
    // (autodetect)"), for saving the path field (files[0]), the code page and
    // the signature. PrepareRun and RunAnswer (after OK) are its steps.
    platform::FileDialogAnswer Run(const platform::FileDialogDescription& description);
    void PrepareRun(const platform::FileDialogDescription& description);
    platform::FileDialogAnswer RunAnswer(const platform::FileDialogDescription& description) const;

    void PrepareForOpen(CallerFileDialog* openDialog, int32_t codePage);
    void TakeOpenChoice(QString& path, int32_t& codePage, bool& autodetect) const;
    void PrepareForSave(CallerFileDialog* saveDialog, int32_t codePage, bool useSignature);
    void TakeSaveChoice(int32_t& codePage, bool& useSignature) const;

    // The list of the current mode, unless the combo box holds it already.
    void FillEncodings();
    // Selects the first item of that code page; none leaves the selection as it is.
    void SelectCodePage(int32_t codePage);
    // The path field from the open dialog's files.
    void UpdatePathFromDialog();
    // The signature box, when shown, is enabled exactly for Unicode encodings.
    void UpdatePreambleCheckBox();
    void FormCreate();
    void btnBrowseClick();
    void cbEncodingsChange();

    // The code of the selected item; kSeparatorCode without a selection.
    int32_t SelectedCode() const;
    int Mode() const { return mode_; }
    const std::vector<int32_t>& CodePages() const { return codePages_; }

    QLabel* Label1 = nullptr;
    QLineEdit* edPath = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbEncodings = nullptr;
    QCheckBox* cbPreamble = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* TipPanel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void LayOutComponents();

    // The caller's dialog of the seam's run.
    CallerFileDialog runDialog_;
    // Parallel to the combo box's items.
    std::vector<int32_t> codePages_;
    CallerFileDialog* openDialog_ = nullptr;
    CallerFileDialog* saveDialog_ = nullptr;
    int mode_ = kModeOpen;
    // The mode whose list the combo box holds; -1 before the first fill.
    int filledMode_ = -1;
};

// The program entry's encoding dialog, while it exists.
extern TFileEncodingDlg* FileEncodingDlg;
