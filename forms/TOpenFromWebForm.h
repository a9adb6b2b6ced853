#pragma once
// TOpenFromWebForm: the modal dialog behind File > Open from the Web. The user
// picks or types an address, a User-Agent text, an Accept-Language value and,
// when the server wants them, a user name and password; each field offers the
// entries used before, kept in the interface settings' lists under keys of
// their own. OK stores the entries and the caller takes the request as a new
// fileinfoextraclass (GetFileInfoExtraClass), which it then downloads.
//
// The steps are public so that the main window's road (RunOpenFromWebForm)
// and the tests drive them without a modal loop: the constructor fills the
// lists, FormShow fills the fields, OKBtnClick checks and stores them.

#include "gui/DialogDescription.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class StringArrayStoreW;
class fileinfoextraclass;

class TOpenFromWebForm : public QDialog {
public:
    // Mode bits.
    static constexpr uint32_t kModeOpenFromWeb = 0x2;      // the only mode the program uses
    static constexpr uint32_t kModePasswordSecurity = 0x4;   // set by FormShow from the interface option

    // Parent: the run-time state's dialog owner when one is set, else owner.
    // Loads and fills the lists; mode 0 until the caller sets one.
    explicit TOpenFromWebForm(QWidget* owner);
    // Keeps the dialog's place for the rest of the run.
    ~TOpenFromWebForm() override;

    uint32_t Mode = 0;

    // Run by the caller before the dialog shows (not on every show event, so
    // that restoring a minimised dialog keeps what the user typed).
    void FormShow();
    // Accepts the dialog when the address is usable; otherwise it stays open.
    void OKBtnClick();
    // After OK: the request the fields describe; the caller owns it.
    std::unique_ptr<fileinfoextraclass> GetFileInfoExtraClass();

    void UseUPCheckBoxClick();
    void DeleteFromRegistryBtnClick();
    void AgentHelpButtonClick();
    void LangHelpButtonClick();
    void OpenFromWebOptionsSubmenuPopup();
    void OpenFromWebCloseProgressWhenDoneClick(bool checked);
    void OpenFromWebKeepProgressOnTopClick(bool checked);
    void OpenFromWebEditViewProxyOptionsClick();
    void OpenFromWebHelpClick();

    // The dialog for the dialog seam: its fields (address, agent, language,
    // user name, password) as FormShow filled them.
    platform::DialogDescription Describe();
    // The fields as the user left them.
    platform::DialogAnswer Answer(bool accepted) const;
    // An answer given without the window (a responder or the dialog script):
    // its field texts, where it has them, go into the fields.
    void ApplyAnswer(const platform::DialogAnswer& answer);

    QGroupBox* RequestGroupBox = nullptr;
    QLabel* URLLabel = nullptr;
    QComboBox* URLCombo = nullptr;
    QLabel* AgentLabel = nullptr;
    QComboBox* AgentCombo = nullptr;
    QPushButton* NewAgentHelpButton = nullptr;
    QLabel* LangLabel = nullptr;
    QComboBox* LangCombo = nullptr;
    QPushButton* LangHelpButton = nullptr;
    QLabel* LangNoteLabel = nullptr;
    QCheckBox* UseUPCheckBox = nullptr;
    QLabel* UsernameLabel = nullptr;
    QComboBox* UsernameCombo = nullptr;
    QLabel* PasswordLabel = nullptr;
    QComboBox* PasswordCombo = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLabel* NoteLabel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QToolButton* OpenFromWebOptionsButton = nullptr;
    QMenu* OpenFromWebOptionsSubmenu = nullptr;
    QAction* OpenFromWebCloseProgressWhenDone = nullptr;
    QAction* OpenFromWebKeepProgressOnTop = nullptr;
    QAction* ProgressOptionsSep = nullptr;
    QAction* OpenFromWebDelFromRegistry = nullptr;
    QAction* OpenFromWebEditViewProxyOptions = nullptr;
    QAction* OpenFromWebHelp = nullptr;

private:
    void BuildControls();
    void BuildOptionsMenu();
    void LoadLists();
    void LoadCredentialLists();
    void FillCredentialCombos();
    void UpdateCredentialControls();
    bool PasswordSecurity() const { return (Mode & kModePasswordSecurity) != 0; }
    // Adds text at the front of list (equal entries removed, cut to the
    // maximum) and saves the list under key; a refusal is reported.
    void Remember(StringArrayStoreW& list, const char16_t* key, const QString& text, unsigned extraFlags);
};

// The dialog in open mode, owned by owner, through the dialog seam: the new
// request on OK, null on Cancel.
std::unique_ptr<fileinfoextraclass> RunOpenFromWebForm(QWidget* owner);
