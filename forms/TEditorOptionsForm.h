#pragma once
// TEditorOptionsForm: the modal "Markvane Editor Options" dialog. A tree on
// the left chooses a page (the page control's tabs are hidden); each page
// edits working copies of the editor configuration, the five interface
// option words, the show-once word and a few single settings. OK checks the
// numbers and copies everything back; Cancel drops the copies. Live Spelling
// alone acts at once, and file types edited through the file-type dialog are
// changed in place.
//
// One dialog lives for the run: each opening runs FormShow (fresh copies)
// and then the modal loop. The steps are public so that the main window's
// road (RunEditorOptionsForm) and the tests drive them without a modal loop.

#include "forms/EditorOptionRows.h"
#include "editor/prgconfigclass.h"
#include "foundation/StrStoreW.h"
#include "gui/DialogDescription.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

class EditDocument;
class EditView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class parserclass;

class TEditorOptionsForm : public QDialog {
public:
    // BuiltPages bits: the lazy pages filled so far.
    static constexpr uint32_t kFileTypesPageBuilt = 0x1;
    static constexpr uint32_t kFontsPageBuilt = 0x2;
    // OpenRequest values.
    static constexpr int kOpenPlain = 0;
    static constexpr int kOpenFileTypesPage = 1;
    static constexpr int kFileTypesPageOpened = -1;
    // The engine options dialog's page that the Validator Engine Options button opens.
    static constexpr int32_t kEngineOptionsPage = 4;

    // Parent: the main window. Writes a default position when none is stored.
    explicit TEditorOptionsForm(QWidget* owner);
    // Keeps the dialog's place in the settings.
    ~TEditorOptionsForm() override;

    // Fresh copies into every control; run before each modal loop (not on
    // every show event, so restoring a minimised dialog keeps the edits).
    void FormShow();
    // Checks the numbers, copies everything back and accepts the dialog.
    void OKBtnClick();
    void HelpBtnClick();
    void VEOButtonClick();
    // Shows the page of node (null: the selected node).
    void EditorOptionsTreeViewChange(QTreeWidgetItem* node);
    // Fills a lazy page the first time it is shown.
    void EditorOptionsPageControlChange();
    // At least as large as the pages built so far need.
    void KeepRoomForPages();
    void RemoveEditionPages();
    void SetFlagBit(OptionWord word, uint32_t mask, bool on);
    uint32_t& Word(OptionWord word);
    // The dialog for the dialog seam: its caption and buttons.
    platform::DialogDescription Describe() const;
    // The help topic of the page shown.
    const char16_t* CurrentHelpTopic() const;

    // Live Spelling, which takes effect at once.
    void LiveSpellingCheckBoxClick(bool on);
    void PushLiveSpellingOption();
    void PullLiveSpellingOption();
    void MoreSpellingOptionsButtonClick();

    // Fonts and Colors page.
    void ChangeFontBtnClick();
    // The font dialog opened on current; the chosen font.
    QFont ChooseFont(const QFont& current, bool& accepted);
    void UpdateFontLabel();
    void ChangeColorBtnClick();
    void BackgroundColorBtnClick();
    void LineNumberColorBtnClick();
    void HighlightColorBtnClick();
    void FocusColorBtnClick();
    // The line marker kind (EditDocument's) of a preview line's text; none for most lines.
    static int32_t PreviewLineKind(const QString& lineText);

    // File Types page.
    void EditRowBtnClick();

    void FAAddBtnClick();
    void FARemoveBtnClick();
    void IEMakeSourceViewerBtnClick();
    void IERestoreSourceViewerBtnClick();

    // The copies.
    prgconfigclass Config;
    uint32_t Flags40 = 0;
    uint32_t Flags2V45 = 0;
    uint32_t Flags3 = 0;
    uint32_t Flags4 = 0;
    uint32_t Flags5 = 0;
    uint32_t TipFlags = 0;
    int32_t MaxLineLengthToParse = 0;
    StrStoreW ResultsFontName;
    uint32_t BuiltPages = 0;
    int OpenRequest = kOpenPlain;

    QTreeWidget* EditorOptionsTreeView = nullptr;
    QStackedWidget* EditorOptionsPageControl = nullptr;
    QLabel* EOTopLabel = nullptr;
    QPushButton* VEOButton = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    // The sheets, by OptionPage.
    std::vector<QWidget*> Sheets;
    // Parallel to the rows of EditorOptionRows.h.
    std::vector<QCheckBox*> CheckBoxes;
    std::vector<QCheckBox*> AbsentFeatureBoxes;
    std::vector<QLineEdit*> NumericEdits;
    std::vector<QButtonGroup*> RadioGroups;

    QCheckBox* LiveSpellingCheckBox = nullptr;
    QCheckBox* HighlightCurrentLineCheckBox = nullptr;
    QCheckBox* HighlightFocusLineCheckBox = nullptr;
    QPushButton* MoreSpellingOptionsButton = nullptr;
    QLabel* LiteEditionNoteLabel = nullptr;
    QPushButton* FAAddBtn = nullptr;
    QPushButton* FARemoveBtn = nullptr;
    QPushButton* IEMakeSourceViewerBtn = nullptr;
    QPushButton* IERestoreSourceViewerBtn = nullptr;
    QFontComboBox* ResultsFontComboBox = nullptr;

    QLabel* FontLabel = nullptr;
    QPushButton* ChangeFontBtn = nullptr;
    QPushButton* ChangeColorBtn = nullptr;
    QPushButton* BackgroundColorBtn = nullptr;
    QPushButton* LineNumberColorBtn = nullptr;
    QPushButton* HighlightColorBtn = nullptr;
    QPushButton* FocusColorBtn = nullptr;
    EditView* LMDEditView1 = nullptr;
    std::unique_ptr<EditDocument> LMDEditDocument1;

    QTreeWidget* FileTypesListView = nullptr;
    QPushButton* EditRowBtn = nullptr;
    QComboBox* NoExtensionFileTypeComboBox = nullptr;
    QLineEdit* DefaultExtEdit = nullptr;

private:
    void BuildFrame();
    void BuildTree();
    void BuildPages();
    void BuildOptionRows();
    void BuildSpellingPage();
    void BuildButtonPages();
    void BuildFontsPage();
    void BuildFileTypesPage();
    void WriteDefaultPosition();

    void LoadOptionRows();
    void ReadNumericEdits();
    void ReadRadioGroups();
    void ReadResultsFont();
    // A notice shown while the dialog is open acted on the program's word:
    // its answer goes into the copy too.
    void MirrorNotices();

    // Lazy pages: filled once; their fields reloaded from the copies on every show.
    void FillFontsPage();
    void LoadFontsPage();
    void ApplyPreviewLook();
    void MarkPreviewLines();
    void FillFileTypesPage();
    void LoadFileTypesPage();
    static void FillFileTypeRow(QTreeWidgetItem* row, const parserclass* entry);

    // A colour dialog from current; true with the choice in chosen.
    bool ChooseColor(uint32_t current, uint32_t& chosen);
    // The question that offers to turn on a highlighting option the colour needs.
    void OfferHighlightOption(uint32_t mask, QCheckBox* box, const char16_t* question, const char16_t* title);

    OptionPage shownPage_ = OptionPage::Count;
    // The results font the combo showed after loading: an OK that leaves it keeps the stored name.
    QString loadedResultsFont_;
};

// Makes the dialog the first time (kept, owned by owner), shows it modally
// (on the File Types page when asked) and answers QDialog::Accepted after OK,
// QDialog::Rejected after Cancel.
int RunEditorOptionsForm(QWidget* owner, int flags);
// The run's dialog, or null before the first opening.
TEditorOptionsForm* EditorOptionsForm();
// Destroys the run's dialog (its place kept), at shutdown.
void DestroyEditorOptionsForm();
