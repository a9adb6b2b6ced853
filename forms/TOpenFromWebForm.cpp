/*
 * Asks for a web address with its agent, language and credentials, and turns the answers into a
 * request record. RunOpenFromWebForm builds the dialog, sets Mode, then calls FormShow, which must
 * come before the dialog is described, since it fills the fields and picks the masked or plain
 * password control. The answer comes from the window, or from RunDialog without it; either way
 * OKBtnClick checks the address and stores the histories before GetFileInfoExtraClass reads the
 * controls. The history lists and option flags live in prg->Interface, so changes to them outlast
 * the dialog.
 */
#include "forms/TOpenFromWebForm.h"

#include "editor/EngineBinding.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/SettingsRegistry.h"
#include "editor/StartupWindows.h"
#include "editor/WebHelp.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/FormControls.h"
#include "forms/OpenFromWebLists.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringArrayStoreW.h"
#include "gui/DialogService.h"
#include "platform/Exception.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>

namespace {

// Entries a history drop-down shows before it starts to scroll.
constexpr int kVisibleRows = 20;
// The starting size, which the minimum below overrides: the resize in BuildControls takes the
// larger of each pair, so 591 by 182 becomes 599 by 211.
constexpr int kWebFormClientWidth = 591;
constexpr int kWebFormClientHeight = 182;
constexpr int kWebFormMinimumWidth = 599;
constexpr int kWebFormMinimumHeight = 211;
// Just 9 pixels above the minimum of 211, so in practice the dialog grows in width alone.
// BuildControls raises the limit when the layout needs more: a layout asking for 260 gets 260.
constexpr int kMaximumHeight = 220;

constexpr char16_t kWebFormCaption[] = u"Open From the Web";

// OKBtnClick shows this as a show-once notice when credentials are used while password security
// keeps the password out of the history.
constexpr char16_t kPasswordSecurityNotice[] =
    u"To remember username and passwords, go to 'Options->Editor Options' and disable password security in the "
    u"'Miscellaneous' page.\n\nNOTE: You may not want to disable password security if you are concerned about others "
    u"obtaining the usernames and passwords. If password security is disabled, then usernames and passwords will be "
    u"stored insecurely in the registry.";

// What becomes of a password typed here, which the password security option decides.
constexpr char16_t kPasswordsNotStoredNote[] = u"NOTE: Passwords are not stored (password security is on).";
constexpr char16_t kPasswordsStoredNote[] = u"NOTE: Passwords are stored unencrypted in the settings file.";

constexpr char16_t kDeleteQuestion[] =
    u"Usernames and passwords are stored insecurely in the registry unless the enhanced password security option is "
    u"used.\n\nDo you want to delete these entries (if they exist) from the registry? If deleted, then the usernames "
    u"and passwords will no longer appear as selections in the dialog box and security will be increased.";

constexpr char16_t kAgentHelpText[] =
    u"The 'Agent' value is sent to the web server as the request's User-Agent header. It tells the server which "
    u"program is asking for the page.\n\nSome servers answer differently depending on the agent: they may send a "
    u"page made for one browser, a simpler page to older browsers or small devices, or turn away agents they do not "
    u"know. Choosing the agent of a particular browser lets you see, and validate, the page that the server sends to "
    u"that browser.\n\nExample agents:\n\nInternet Explorer 8:\nMozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; "
    u"Trident/4.0)\n\nInternet Explorer 7:\nMozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)\n\nFirefox 1.5:\n"
    u"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.4) Gecko/20060508 Firefox/1.5.0.4\n\nOpera 9.62:\n"
    u"Opera/9.62 (Windows NT 5.1; U; en) Presto/2.1.1";
constexpr char16_t kAgentHelpFooter[] =
    u"If the web server doesn't care which agent is used (this is common), then the 'Agent' value should not matter. "
    u"Use \"(not specified)\" to NOT set an agent.";

constexpr char16_t kLangHelpText[] =
    u"The 'Lang' value is sent to the web server as the request's Accept-Language header. It tells the server which "
    u"languages the reader prefers.\n\nA server that keeps a page in several languages may use it to choose the one "
    u"it sends. Give one language code, or several separated by commas with the preferred one first.\n\nExample "
    u"values:\n\nde = German\nen = English\nen-gb = English (United Kingdom)\nen-us = English (United States)\n"
    u"en-us, en = English (United States) preferred, any English accepted\nes = Spanish";
constexpr char16_t kLangHelpFooter[] =
    u"If the web server doesn't care which language is accepted/requested (this is common), then the "
    u"'Accept-Language' value should not matter. Use \"(not specified)\" to NOT set a language.";

// The topic handed to the engine's help function by the menu's Help item.
constexpr char16_t kWebFormHelpTopic[] = u"validate_a_url.htm";
// The engine options dialog's page with the proxy settings.
constexpr int32_t kProxyOptionsPage = 2;

// The order of the fields in the dialog seam's description.
enum WebField : int { kAddressField, kAgentField, kLanguageField, kUsernameField, kPasswordField };

// Additions of OK: at the front, equal entries (compared with case: addresses
// and passwords are case-sensitive) replaced.
constexpr unsigned kRememberFlags = StringArrayStoreW::AddRemoveEqual | StringArrayStoreW::AddCaseSensitive;

// An editable combo whose drop-down is a history. Typed text never enters the drop-down by itself:
// the list behind it changes through Remember, and the combo is refilled from that list.
QComboBox* HistoryCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Without this, pressing Enter in the edit would add the text to the drop-down although the
    // list behind it has no such entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(kVisibleRows);
    // Sizes the combo from the 12 characters set below and not from its longest entry; otherwise
    // one long address in the history would widen the whole dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

QPushButton* HelpButton(const char* name, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("?"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // A push button in a dialog becomes the default one while it has the focus. Turned off here,
    // so that Enter keeps meaning OK after a help button was used.
    button->setAutoDefault(false);
    // Measured from the font, two question marks plus 12 pixels, so the button stays narrow yet
    // fits its text at larger font sizes.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 12);
    return button;
}

// Replaces the drop-down with the list and puts the first entry in the edit. As Remember adds at
// the front, that is the entry used last. Whatever was typed in the combo before is lost.
void FillCombo(QComboBox* combo, const StringArrayStoreW& list)
{
    QStringList entries;
    list.toStrings(entries, 0);
    combo->clear();
    combo->addItems(entries);
    // For an empty list value(0) gives an empty string, so the edit is cleared and no index is out
    // of range.
    combo->setEditText(entries.value(0));
}

// The field's text for a header: "(not specified)" in any case means none.
StrStoreW HeaderValue(const QComboBox* combo)
{
    // "(Not Specified)" gives an empty string, while "en-us" is passed on as typed.
    const QString text = combo->currentText();
    return text.compare(Q(kNotSpecified), Qt::CaseInsensitive) == 0 ? StrStoreW() : StrStoreW(text);
}

// The reverse of HeaderValue, for the history: an empty agent or language is remembered as the
// marker. Those two lists are added to without AddEmptyIsSuccess, so they must not be handed an
// empty text.
QString OrNotSpecified(const QString& text) { return text.isEmpty() ? Q(kNotSpecified) : text; }

void ShowQuickHelp(QWidget* owner, const char16_t* caption, const char16_t* instruction, const char16_t* text,
                   const char16_t* footer)
{
    OlmTDInfo info;
    info.SetFooterInfo(footer, 0);
    MessageBoxTD(owner, text, caption, platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND, instruction, &info);
}

// Reads a list from the current user's settings. SaveList uses the same root, key and count limit;
// change them together, or what is saved will not be what is read back.
void LoadList(StringArrayStoreW& list, const char16_t* key)
{
    list.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER, Q(key), StringArrayStoreW::CountMaximum, 0);
}

void SaveList(StringArrayStoreW& list, const char16_t* key)
{
    list.saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER, Q(key), StringArrayStoreW::CountMaximum, 0);
}

} // namespace

// The program's own DialogOwner, when set, wins over the owner passed in. The order of the calls
// matters: the menu is attached to a button that BuildControls makes, and the credentials box must
// exist before its state is set. The combos stay empty until FormShow.
TOpenFromWebForm::TOpenFromWebForm(QWidget* owner)
    : QDialog(prg && prg->Volatile->DialogOwner ? prg->Volatile->DialogOwner : owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OpenFromWebForm"));
    setWindowTitle(Q(kWebFormCaption));
    BuildControls();
    BuildOptionsMenu();
    LoadLists();
    UseUPCheckBox->setChecked(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40UseWebCredentials);
    // Needed although the box is connected to the same update: toggled is sent on a change alone,
    // so when the flag is clear the box stays unticked, no signal comes, and the credential fields
    // would be left enabled.
    UpdateCredentialControls();
    RestoreFormPosition(prg->Interface->OpenFromWebFormPosition, this);
}

// RunOpenFromWebForm keeps the form on its stack, so this runs after OK and Cancel alike and the
// position is kept in both cases.
TOpenFromWebForm::~TOpenFromWebForm()
{
    // A dialog answered without its window has no place worth keeping.
    if (prg && testAttribute(Qt::WA_WState_Created))
        SaveFormPosition(prg->Interface->OpenFromWebFormPosition, this, 0);
}

// Creates the controls, lays them out and connects them. Parents own everything made here, so
// nothing is deleted by hand. Each combo is made before its label because BuddyLabel needs the
// control that the label's Alt key leads to.
void TOpenFromWebForm::BuildControls()
{
    RequestGroupBox =
        new QGroupBox(QStringLiteral("Enter HTTP request information (may require a network/Internet connection)"), this);
    RequestGroupBox->setObjectName(QStringLiteral("RequestGroupBox"));
    QWidget* group = RequestGroupBox;
    URLCombo = HistoryCombo(group, "URLCombo");
    URLLabel = BuddyLabel(QStringLiteral("U&RL:"), URLCombo, group, "URLLabel");
    AgentCombo = HistoryCombo(group, "AgentCombo");
    AgentLabel = BuddyLabel(QStringLiteral("&Agent:"), AgentCombo, group, "AgentLabel");
    NewAgentHelpButton = HelpButton("NewAgentHelpButton", QStringLiteral("Agent Quick Help"), group);
    LangCombo = HistoryCombo(group, "LangCombo");
    LangLabel = BuddyLabel(QStringLiteral("&Lang:"), LangCombo, group, "LangLabel");
    LangHelpButton = HelpButton("LangHelpButton", QStringLiteral("Accept-Language Quick Help"), group);
    LangNoteLabel = new QLabel(QStringLiteral("If specified, sets the 'Accept-Language' header"), group);
    LangNoteLabel->setObjectName(QStringLiteral("LangNoteLabel"));
    UseUPCheckBox = new QCheckBox(QStringLiteral("U&se username and password (required for some requests)"), group);
    UseUPCheckBox->setObjectName(QStringLiteral("UseUPCheckBox"));
    UsernameCombo = HistoryCombo(group, "UsernameCombo");
    UsernameLabel = BuddyLabel(QStringLiteral("&Username:"), UsernameCombo, group, "UsernameLabel");
    PasswordCombo = HistoryCombo(group, "PasswordCombo");
    PasswordLabel = BuddyLabel(QStringLiteral("&Password:"), PasswordCombo, group, "PasswordLabel");
    PasswordEdit = new QLineEdit(group);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Hidden explicitly, not just left unshown: GetFileInfoExtraClass uses isHidden to learn which
    // password control is in use. FormShow sets the final state.
    PasswordEdit->hide();

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(URLLabel, 0, 0);
    // The grid has six columns, 0 to 5. The address spans 1 to 5, and the agent stops at 4 to
    // leave the last one to its help button.
    grid->addWidget(URLCombo, 0, 1, 1, 5);
    grid->addWidget(AgentLabel, 1, 0);
    grid->addWidget(AgentCombo, 1, 1, 1, 4);
    grid->addWidget(NewAgentHelpButton, 1, 5);
    grid->addWidget(LangLabel, 2, 0);
    grid->addWidget(LangCombo, 2, 1);
    grid->addWidget(LangHelpButton, 2, 2);
    grid->addWidget(LangNoteLabel, 2, 3, 1, 3);
    grid->addWidget(UseUPCheckBox, 3, 0, 1, 6);
    grid->addWidget(UsernameLabel, 4, 0);
    grid->addWidget(UsernameCombo, 4, 1);
    grid->addWidget(PasswordLabel, 4, 3);
    // The masked edit takes the combo's place in password-security mode.
    grid->addWidget(PasswordCombo, 4, 4, 1, 2);
    grid->addWidget(PasswordEdit, 4, 4, 1, 2);
    // Columns 1 and 4 hold the user name and the password, so these two share the extra width when
    // the dialog is widened.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    OpenFromWebOptionsButton = new QToolButton(this);
    OpenFromWebOptionsButton->setObjectName(QStringLiteral("OpenFromWebOptionsButton"));
    // N is the Alt key here, as O belongs to OK. R, A, L, S, U, P and C are taken by the other
    // controls, so a new one needs another letter.
    OpenFromWebOptionsButton->setText(QStringLiteral("Optio&ns"));
    // A click opens the menu at once; the button has no action of its own.
    OpenFromWebOptionsButton->setPopupMode(QToolButton::InstantPopup);
    OpenFromWebOptionsButton->setAutoRaise(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(OpenFromWebOptionsButton);
    bottom->addSpacing(6);
    bottom->addWidget(NoteLabel);
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(RequestGroupBox);
    layout->addLayout(bottom);

    connect(OKBtn, &QPushButton::clicked, this, &TOpenFromWebForm::OKBtnClick);
    // Cancel may close directly, while OK goes through OKBtnClick, which accepts only once there
    // is an address.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Toggled, not clicked: the controls must also follow a state set by the program.
    connect(UseUPCheckBox, &QCheckBox::toggled, this, &TOpenFromWebForm::UseUPCheckBoxClick);
    connect(NewAgentHelpButton, &QPushButton::clicked, this, &TOpenFromWebForm::AgentHelpButtonClick);
    connect(LangHelpButton, &QPushButton::clicked, this, &TOpenFromWebForm::LangHelpButtonClick);

    setMinimumSize(kWebFormMinimumWidth, kWebFormMinimumHeight);
    // Larger fonts than the dialog was drawn for must not cut its rows off.
    setMaximumHeight(std::max(kMaximumHeight, minimumSizeHint().height()));
    resize(std::max(kWebFormClientWidth, kWebFormMinimumWidth), std::max(kWebFormClientHeight, kWebFormMinimumHeight));
}

// The two progress items mirror bits of Flags4, and their ticks are set each time the menu is
// about to show, not here.
void TOpenFromWebForm::BuildOptionsMenu()
{
    OpenFromWebOptionsSubmenu = new QMenu(QStringLiteral("Optio&ns"), this);
    OpenFromWebOptionsSubmenu->setObjectName(QStringLiteral("OpenFromWebOptionsSubmenu"));
    QMenu* menu = OpenFromWebOptionsSubmenu;
    OpenFromWebCloseProgressWhenDone = menu->addAction(QStringLiteral("Close Progress Dialog When Done"));
    OpenFromWebCloseProgressWhenDone->setObjectName(QStringLiteral("OpenFromWebCloseProgressWhenDone"));
    OpenFromWebCloseProgressWhenDone->setCheckable(true);
    OpenFromWebKeepProgressOnTop = menu->addAction(QStringLiteral("Keep Progress Dialog on Top"));
    OpenFromWebKeepProgressOnTop->setObjectName(QStringLiteral("OpenFromWebKeepProgressOnTop"));
    OpenFromWebKeepProgressOnTop->setCheckable(true);
    // Kept in a member so that FormShow can hide it together with the two progress items above it;
    // otherwise the menu would begin with a stray line.
    ProgressOptionsSep = menu->addSeparator();
    OpenFromWebDelFromRegistry = menu->addAction(QStringLiteral("&Delete Passwords From Registry"));
    OpenFromWebDelFromRegistry->setObjectName(QStringLiteral("OpenFromWebDelFromRegistry"));
    menu->addSeparator();
    OpenFromWebEditViewProxyOptions = menu->addAction(QStringLiteral("Edit/View &Proxy Options"));
    OpenFromWebEditViewProxyOptions->setObjectName(QStringLiteral("OpenFromWebEditViewProxyOptions"));
    menu->addSeparator();
    OpenFromWebHelp = menu->addAction(QStringLiteral("&Help"));
    OpenFromWebHelp->setObjectName(QStringLiteral("OpenFromWebHelp"));
    OpenFromWebOptionsButton->setMenu(menu);

    connect(menu, &QMenu::aboutToShow, this, &TOpenFromWebForm::OpenFromWebOptionsSubmenuPopup);
    // Triggered, not toggled: setChecked, called as the menu opens, does not send it, so only a
    // choice by the user writes to the flags.
    connect(OpenFromWebCloseProgressWhenDone, &QAction::triggered, this,
            &TOpenFromWebForm::OpenFromWebCloseProgressWhenDoneClick);
    connect(OpenFromWebKeepProgressOnTop, &QAction::triggered, this,
            &TOpenFromWebForm::OpenFromWebKeepProgressOnTopClick);
    connect(OpenFromWebDelFromRegistry, &QAction::triggered, this, &TOpenFromWebForm::DeleteFromRegistryBtnClick);
    connect(OpenFromWebEditViewProxyOptions, &QAction::triggered, this,
            &TOpenFromWebForm::OpenFromWebEditViewProxyOptionsClick);
    connect(OpenFromWebHelp, &QAction::triggered, this, &TOpenFromWebForm::OpenFromWebHelpClick);
}

// Reads the stored lists into prg->Interface for each new dialog. The language and agent lists are
// completed only after loading, so that the fill and upgrade steps work on what the user already
// has.
void TOpenFromWebForm::LoadLists()
{
    interfaceclass& ui = *prg->Interface;
    LoadList(ui.OpenFromWeb, kOpenFromWebKey);
    LoadList(ui.OpenFromWebAgents, kOpenFromWebAgentsKey);
    LoadList(ui.OpenFromWebAcceptLanguages, kOpenFromWebAcceptLanguagesKey);
    LoadCredentialLists();
    // The language list of a first start is saved with the first OK.
    FillLanguageList(ui.OpenFromWebAcceptLanguages);
    FillAgentList(ui.OpenFromWebAgents);
    // The agent list is written back at once when the upgrade reports a change, so even a
    // cancelled dialog keeps the upgrade.
    if (UpgradeAgentList(ui.OpenFromWebAgents))
        SaveList(ui.OpenFromWebAgents, kOpenFromWebAgentsKey);
}

// Separate from LoadLists so that DeleteFromRegistryBtnClick can read these two again without
// touching the other lists.
void TOpenFromWebForm::LoadCredentialLists()
{
    interfaceclass& ui = *prg->Interface;
    LoadList(ui.OpenFromWebUsernames, kOpenFromWebUsernamesKey);
    LoadList(ui.OpenFromWebPasswords, kOpenFromWebPasswordsKey);
}

// Brings the controls in line with Mode and the current settings. Mode's open bit must be set
// before the call; the password security bit is worked out here, and everything below that line
// depends on it.
void TOpenFromWebForm::FormShow()
{
    interfaceclass& ui = *prg->Interface;
    const bool openMode = (Mode & kModeOpenFromWeb) != 0;
    if (openMode)
        setWindowTitle(Q(kWebFormCaption));
    // The bit is set or cleared to match the option, so a value left from an earlier call cannot
    // outlive a change of the setting. The other bits of Mode are kept.
    Mode = (ui.Flags3 & interfaceclass::kFlags3PasswordSecurity) ? (Mode | kModePasswordSecurity)
                                                                  : (Mode & ~kModePasswordSecurity);
    // Exactly one of the two password controls is left unhidden. GetFileInfoExtraClass relies on
    // this to find the password and reports an error if both are hidden.
    PasswordCombo->setHidden(PasswordSecurity());
    PasswordEdit->setHidden(!PasswordSecurity());
    // The label's Alt key must lead to the control in view, as a hidden one cannot take the focus.
    PasswordLabel->setBuddy(PasswordSecurity() ? static_cast<QWidget*>(PasswordEdit) : PasswordCombo);
    NoteLabel->setText(Q(PasswordSecurity() ? kPasswordsNotStoredNote : kPasswordsStoredNote));

    if (ui.OpenFromWeb.getCount() == 0) {
        // Not saved: a first OK stores whatever address the user settles on.
        const StrStoreW home(QStringLiteral("http://%1/").arg(MakerPagesHost().toQString()));
        ui.OpenFromWeb.addStringEx2(&home, StringArrayStoreW::PtrStrStore, nullptr, kRememberFlags);
    }
    FillCombo(URLCombo, ui.OpenFromWeb);
    FillCombo(AgentCombo, ui.OpenFromWebAgents);
    FillCombo(LangCombo, ui.OpenFromWebAcceptLanguages);

    // Outside the open mode no progress options are offered. Hidden items are disabled as well.
    for (QAction* item : {OpenFromWebCloseProgressWhenDone, OpenFromWebKeepProgressOnTop, ProgressOptionsSep}) {
        item->setEnabled(openMode);
        item->setVisible(openMode);
    }
    // Comes after Mode is settled, because it asks PasswordSecurity whether stored passwords may
    // be offered.
    FillCredentialCombos();
    UpdateCredentialControls();
}

// Both password controls are emptied first, and the combo is filled again only without password
// security. With it on, no stored password is left in the hidden combo.
void TOpenFromWebForm::FillCredentialCombos()
{
    interfaceclass& ui = *prg->Interface;
    FillCombo(UsernameCombo, ui.OpenFromWebUsernames);
    PasswordEdit->clear();
    PasswordCombo->clear();
    if (!PasswordSecurity())
        FillCombo(PasswordCombo, ui.OpenFromWebPasswords);
}

// Both password controls follow the box, whichever is hidden. Disabling keeps their text, so
// unticking and ticking again loses nothing.
void TOpenFromWebForm::UpdateCredentialControls()
{
    const bool on = UseUPCheckBox->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{UsernameCombo, PasswordCombo, PasswordEdit, UsernameLabel,
                                                            PasswordLabel})
        control->setEnabled(on);
}

void TOpenFromWebForm::UseUPCheckBoxClick() { UpdateCredentialControls(); }

// Moves the text to the front of the list and saves the whole list: with a, b, c stored, using b
// gives b, a, c. As case counts, "Page" and "page" remain two entries.
void TOpenFromWebForm::Remember(StringArrayStoreW& list, const char16_t* key, const QString& text,
                                unsigned extraFlags)
{
    const StrStoreW entry(text);
    // A failed add is reported but does not stop OK; the list is then saved as it stands.
    if (!list.addStringEx2(&entry, StringArrayStoreW::PtrStrStore, nullptr, kRememberFlags | extraFlags))
        MessageBoxTD(this, u"addString() Error", u"Markvane: Error", 0, u"Error!", nullptr);
    SaveList(list, key);
}

// Checks and completes the address, stores the histories, then accepts. It also serves an answer
// given without the window, so it must report refusal through result() and not just by leaving the
// dialog open.
void TOpenFromWebForm::OKBtnClick()
{
    // Trimmed before the test, so that an address of blanks alone is no address.
    QString address = URLCombo->currentText().trimmed();
    if (address.isEmpty()) {
        URLCombo->setEditText(address);
        MessageBoxTD(this, u"Please enter a URL.", u"Markvane: Enter URL",
                     platform::MB_ICONERROR | platform::MB_SETFOREGROUND, u"URL needed.", nullptr);
        // This does not close the dialog. It is what RunOpenFromWebForm tests when it has called
        // this method without running exec.
        setResult(QDialog::Rejected);
        URLCombo->setFocus();
        return;
    }
    // Only "http" is compared, so an "https" address keeps its scheme (the download refuses it).
    if (!address.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    URLCombo->setEditText(address);

    interfaceclass& ui = *prg->Interface;
    Remember(ui.OpenFromWeb, kOpenFromWebKey, address, 0);
    Remember(ui.OpenFromWebAgents, kOpenFromWebAgentsKey, OrNotSpecified(AgentCombo->currentText()), 0);
    Remember(ui.OpenFromWebAcceptLanguages, kOpenFromWebAcceptLanguagesKey, OrNotSpecified(LangCombo->currentText()),
             0);
    // With the box unticked both credential histories stay as they are, even if the disabled
    // fields hold text.
    if (UseUPCheckBox->isChecked()) {
        // An empty user name or password is no error, only nothing to keep.
        Remember(ui.OpenFromWebUsernames, kOpenFromWebUsernamesKey, UsernameCombo->currentText(),
                 StringArrayStoreW::AddEmptyIsSuccess);
        // With password security on, the typed password is not added to the history; the user gets
        // the notice that explains why instead.
        if (!PasswordSecurity())
            Remember(ui.OpenFromWebPasswords, kOpenFromWebPasswordsKey, PasswordCombo->currentText(),
                     StringArrayStoreW::AddEmptyIsSuccess);
        else
            ShowTipOnce(this, kPasswordSecurityNotice, &ui.TipFlags, kTipModal,
                        interfaceclass::kTipFlagsPasswordSecurityNotice);
    }
    // Last, since it sets the result to Accepted and ends the dialog's loop when one is running.
    accept();
}

// Copies the controls into a new record that the caller owns. Call it after OKBtnClick has
// accepted; before that the address may be blank or lack its scheme.
std::unique_ptr<fileinfoextraclass> TOpenFromWebForm::GetFileInfoExtraClass()
{
    std::unique_ptr<fileinfoextraclass> record;
    try {
        record = std::make_unique<fileinfoextraclass>();
    } catch (const std::bad_alloc&) {
        // Running out of memory is turned into the program's own exception, with the place named
        // in its text.
        throw Exception(u"TOpenFromWebForm::GetFileInfoExtraClass(): can't create object");
    }
    record->URL = StrStoreW(URLCombo->currentText());
    record->Agent = HeaderValue(AgentCombo);
    record->Language = HeaderValue(LangCombo);
    record->Username = StrStoreW(UsernameCombo->currentText());
    // The dialog is closed by now, so its children count as invisible: ask for their own state.
    if (!PasswordEdit->isHidden())
        record->Password = StrStoreW(PasswordEdit->text());
    else if (!PasswordCombo->isHidden())
        record->Password = StrStoreW(PasswordCombo->currentText());
    else
        MessageBoxTD(this, u"Error 2004011400", u"Markvane: Error 2004011400",
                     platform::MB_ICONERROR | platform::MB_SETFOREGROUND, u"Error!", nullptr);
    // User name and password are copied even when the box is unticked; this flag is what tells
    // whether they are to be sent.
    record->RequestFlags = UseUPCheckBox->isChecked() ? fileinfoextraclass::kSendCredentials : 0;
    return record;
}

// Any answer but Yes leaves everything as it was. After the deletion the lists are read again, so
// that memory and drop-downs show what is really left; stale lists would be written back by the
// next OK.
void TOpenFromWebForm::DeleteFromRegistryBtnClick()
{
    if (MessageBoxTD(this, kDeleteQuestion, u"Markvane: Delete Registry Entries?",
                     platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND,
                     u"Delete usernames and passwords from registry?", nullptr) != platform::IDYES)
        return;
    DeleteOpenFromWebCredentials(this, kUserNamesAndPasswords, kShowOutcome);
    LoadCredentialLists();
    // This also replaces a user name or password typed but not yet confirmed, as the fields are
    // refilled from the lists.
    FillCredentialCombos();
}

void TOpenFromWebForm::AgentHelpButtonClick()
{
    ShowQuickHelp(this, u"Markvane: Agent Quick Help", u"About the 'Agent' header...", kAgentHelpText,
                  kAgentHelpFooter);
}

void TOpenFromWebForm::LangHelpButtonClick()
{
    ShowQuickHelp(this, u"Markvane: Accept-Language Quick Help", u"About the 'Accept-Language' header...",
                  kLangHelpText, kLangHelpFooter);
}

// Flags4 is the master copy and the ticks just reflect it, so they are refreshed at every opening.
void TOpenFromWebForm::OpenFromWebOptionsSubmenuPopup()
{
    const uint32_t flags = prg->Interface->Flags4;
    OpenFromWebCloseProgressWhenDone->setChecked(flags & interfaceclass::kFlags4CloseProgressWhenDone);
    OpenFromWebKeepProgressOnTop->setChecked(flags & interfaceclass::kFlags4ProgressOnTop);
}

// Takes effect at once and not with OK, so cancelling the dialog does not undo it. Only this
// option's bit changes.
void TOpenFromWebForm::OpenFromWebCloseProgressWhenDoneClick(bool checked)
{
    uint32_t& flags = prg->Interface->Flags4;
    flags = checked ? (flags | interfaceclass::kFlags4CloseProgressWhenDone)
                    : (flags & ~interfaceclass::kFlags4CloseProgressWhenDone);
}

void TOpenFromWebForm::OpenFromWebKeepProgressOnTopClick(bool checked)
{
    uint32_t& flags = prg->Interface->Flags4;
    flags = checked ? (flags | interfaceclass::kFlags4ProgressOnTop) : (flags & ~interfaceclass::kFlags4ProgressOnTop);
}

void TOpenFromWebForm::OpenFromWebEditViewProxyOptionsClick() { OpenValidatorOptions(this, kProxyOptionsPage); }

void TOpenFromWebForm::OpenFromWebHelpClick()
{
    // The help function is a pointer that may be null; the item then does nothing.
    if (EngineFunctions.ZOVDisplayHelpW)
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenHelpTopic, kWebFormHelpTopic, 0);
}

// Describes the filled dialog for RunDialog. The fields must keep the order of WebField, because
// ApplyAnswer picks the answer's texts by those positions.
platform::DialogDescription TOpenFromWebForm::Describe()
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = parentWidget();
    description.caption = windowTitle();
    // The password stays out of the description, which a dialog log may keep.
    description.fields = {{URLLabel->text(), URLCombo->currentText()},
                          {AgentLabel->text(), AgentCombo->currentText()},
                          {LangLabel->text(), LangCombo->currentText()},
                          {UsernameLabel->text(), UsernameCombo->currentText()},
                          {PasswordLabel->text(), QString()}};
    description.buttons = {{platform::IDOK, OKBtn->text()}, {platform::IDCANCEL, CancelBtn->text()}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

// Gives the fields in the same order as Describe. The password's place is kept with an empty
// string, so an answer has five texts and no password.
platform::DialogAnswer TOpenFromWebForm::Answer(bool accepted) const
{
    platform::DialogAnswer answer;
    answer.button = accepted ? platform::IDOK : platform::IDCANCEL;
    answer.fieldTexts = {URLCombo->currentText(), AgentCombo->currentText(), LangCombo->currentText(),
                         UsernameCombo->currentText(), QString()};
    return answer;
}

// Puts an answer's texts into the controls. A short answer is allowed: with two texts, address and
// agent are set and the rest keep what FormShow offered. An empty text clears its combo, unlike an
// empty password. The credentials box is no part of an answer and keeps its state.
void TOpenFromWebForm::ApplyAnswer(const platform::DialogAnswer& answer)
{
    const QStringList& texts = answer.fieldTexts;
    const std::pair<WebField, QComboBox*> combos[] = {
        {kAddressField, URLCombo}, {kAgentField, AgentCombo}, {kLanguageField, LangCombo},
        {kUsernameField, UsernameCombo}};
    for (const auto& [field, combo] : combos)
        if (field < texts.size())
            combo->setEditText(texts[field]);
    // An answer without a password keeps the one the dialog offers.
    const QString password = texts.value(kPasswordField);
    if (password.isEmpty())
        return;
    // The password must go to the control in use, the one GetFileInfoExtraClass will read.
    if (PasswordSecurity())
        PasswordEdit->setText(password);
    else
        PasswordCombo->setEditText(password);
}

// Runs the whole dialog and returns the request, or null when the user cancels, no answer comes,
// or the answer has no address. The caller owns the record.
std::unique_ptr<fileinfoextraclass> RunOpenFromWebForm(QWidget* owner)
{
    TOpenFromWebForm form(owner);
    // Set before FormShow, which reads it to decide on the progress items.
    form.Mode = TOpenFromWebForm::kModeOpenFromWeb;
    form.FormShow();
    KeepFormOnDesktop(&form);
    bool shown = false;
    // The function passed in is called only if the window is really to be shown; shown records
    // that, and so tells the two kinds of answer apart below.
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(form.Describe(), [&] {
        shown = true;
        return form.Answer(form.exec() == QDialog::Accepted);
    });
    if (!answer || answer->button != platform::IDOK)
        return nullptr;
    if (!shown) {
        // Answered without the window: the answer's fields go through OK's checks as typed ones would.
        form.ApplyAnswer(*answer);
        // Not run after a shown dialog: there the OK button has already done it, and a second run
        // would store the histories again and could repeat the notice.
        form.OKBtnClick();
        if (form.result() != QDialog::Accepted)
            return nullptr;
    }
    // The form is still alive here, though closed, so its controls can be read.
    return form.GetFileInfoExtraClass();
}
