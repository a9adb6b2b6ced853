/*
 * Runs the editor options dialog, whose controls edit working copies of the program's settings.
 * FormShow refreshes the copies from prg, and ReadNumericEdits, called by OKBtnClick, writes them
 * back. The text of the selected tree node is looked up in OptionNodeRows to find the page, which
 * is then brought up in the page control and, for two of the pages, filled on first use. The form
 * is kept between openings, so FormShow must run before each modal loop or edits from a cancelled
 * run would come back. Live Spelling goes past the copies, straight to the main window's spell
 * checker and the program's option word.
 */
#include "forms/TEditorOptionsForm.h"

#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/SettingsRegistry.h"
#include "editor/TreeAndDialogHelpers.h"
#include "editor/WebHelp.h"
#include "editor/WindowPlacement.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/FormControls.h"
#include "foundation/IntStoreW.h"
#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/SpellChecker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr char16_t kOptionsCaption[] = u"Markvane Editor Options";
// The node texts serve as keys: pages are found by comparing them, so this text and the next must
// match those in OptionNodeRows exactly.
constexpr char16_t kEditorNode[] = u"Editor";
constexpr char16_t kFileTypesNode[] = u"File Types";
constexpr char16_t kBlankHeading[] = u"Please select an options page";
constexpr char16_t kOptionsBlankTopic[] = u"editor_options.htm";
constexpr char16_t kBlankNote[] = u"Please select a page that contains options to configure.";
constexpr int kOptionsClientWidth = 734;
constexpr int kOptionsClientHeight = 404;
constexpr int kOptionsMinimumWidth = 744;
constexpr int kOptionsMinimumHeight = 414;
constexpr int kTreeWidth = 160;
// Where a dialog goes when there is no main window to centre it on.
constexpr int32_t kLoneLeftTop = 50;

// Returns the changed word and leaves its argument alone: 0x6 with mask 0x2 off gives 0x4.
uint32_t WithBit(uint32_t word, uint32_t mask, bool on) { return on ? (word | mask) : (word & ~mask); }

// The run's dialog; its destructor clears it.
TEditorOptionsForm*& TheForm()
{
    // Handed out by reference so that RunEditorOptionsForm can set the pointer and the destructor
    // can clear it. This also covers a form that Qt deletes along with its owner.
    static TEditorOptionsForm* form = nullptr;
    return form;
}

// Null without a main window; callers have to test the result.
SpellChecker* MainSpellChecker()
{
    MainFormServices* form = MainForm();
    return form ? form->MainSpellChecker() : nullptr;
}

} // namespace

TEditorOptionsForm::TEditorOptionsForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EditorOptionsForm"));
    setWindowTitle(Q(kOptionsCaption));
    // Only the system menu: no minimise, maximise or context help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(kOptionsMinimumWidth, kOptionsMinimumHeight);
    // The minimum set just before is larger, so Qt raises this 734 by 404 to 744 by 414.
    resize(kOptionsClientWidth, kOptionsClientHeight);
    // The order matters: BuildFrame makes the tree and the page control that the next two fill.
    // Selecting a node can run EditorOptionsTreeViewChange through the connection made there, so
    // the pages must exist by then.
    BuildFrame();
    BuildPages();
    BuildTree();
    SelectTreeNodeByText(EditorOptionsTreeView, Q(kEditorNode));
    KeepRoomForPages();
    if (prg && prg->Interface) {
        // A first run has no stored place. The default is written into the setting first, so that
        // both cases are restored in the same way.
        if (prg->Interface->EditorOptionsFormPosition.isEmpty())
            WriteDefaultPosition();
        RestoreFormPosition(prg->Interface->EditorOptionsFormPosition, this);
    }
}

TEditorOptionsForm::~TEditorOptionsForm()
{
    // A form that is not the run's own must leave the pointer alone.
    if (TheForm() == this)
        TheForm() = nullptr;
    // A dialog answered without its window has no place worth keeping.
    if (prg && prg->Interface && testAttribute(Qt::WA_WState_Created))
        SaveFormPosition(prg->Interface->EditorOptionsFormPosition, this, 0);
}

// Takes its size from the main window's default size, not from the constants above. The dialog is
// centred on the main window's frame: with the frame at 100 and 1000 wide, a width of 800 gives
// left 100 + (1000 - 800) / 2 = 200. If the dialog is the wider one, the offset is negative and it
// sticks out on both sides.
void TEditorOptionsForm::WriteDefaultPosition()
{
    int32_t width = 0;
    int32_t height = 0;
    GetDefaultMainFormSize(width, height);
    int32_t left = kLoneLeftTop;
    int32_t top = kLoneLeftTop;
    if (QWidget* main = GetMainFormHandle(nullptr, kMainFormHandle)) {
        const QRect frame = main->frameGeometry();
        left = frame.left() + (frame.width() - width) / 2;
        top = frame.top() + (frame.height() - height) / 2;
    }
    IntStoreW values(4, 0);
    values[0] = left;
    values[1] = top;
    values[2] = width;
    values[3] = height;
    prg->Interface->EditorOptionsFormPosition.setIntList(values);
}

void TEditorOptionsForm::BuildFrame()
{
    EditorOptionsTreeView = new QTreeWidget(this);
    EditorOptionsTreeView->setObjectName(QStringLiteral("EditorOptionsTreeView"));
    EditorOptionsTreeView->setHeaderHidden(true);
    EditorOptionsTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EditorOptionsTreeView->setFixedWidth(kTreeWidth);

    EOTopLabel = new QLabel(this);
    EOTopLabel->setObjectName(QStringLiteral("EOTopLabel"));
    QFont bold = EOTopLabel->font();
    bold.setBold(true);
    EOTopLabel->setFont(bold);
    EOTopLabel->setAutoFillBackground(true);
    EOTopLabel->setBackgroundRole(QPalette::Highlight);
    EOTopLabel->setForegroundRole(QPalette::HighlightedText);
    EOTopLabel->setContentsMargins(4, 2, 4, 2);

    EditorOptionsPageControl = new QStackedWidget(this);
    EditorOptionsPageControl->setObjectName(QStringLiteral("EditorOptionsPageControl"));

    auto button = [this](const char* name, const char16_t* text) {
        auto* made = new QPushButton(Q(text), this);
        made->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so one with the focus would take over the
        // Enter key. With this off, Enter stays with OK.
        made->setAutoDefault(false);
        return made;
    };
    VEOButton = button("VEOButton", u"Validator Engine Options");
    OKBtn = button("OKBtn", u"OK");
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", u"Cancel");
    HelpBtn = button("HelpBtn", u"Help");

    auto* right = new QVBoxLayout;
    right->addWidget(EOTopLabel);
    right->addWidget(EditorOptionsPageControl, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(EditorOptionsTreeView);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(VEOButton);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(VEOButton, &QPushButton::clicked, this, [this] { VEOButtonClick(); });
    // Only the new current item is taken from the signal. It can be null, which the handler treats
    // as a request to look up the current node itself.
    connect(EditorOptionsTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { EditorOptionsTreeViewChange(node); });
}

void TEditorOptionsForm::BuildTree()
{
    // The parent is searched among the nodes made so far, so its row has to come before those of
    // its children; a row whose parent is not found lands at the top level.
    for (const OptionNodeRow& row : OptionNodeRows()) {
        QTreeWidgetItem* parent = row.parent ? FindTreeNodeByText(EditorOptionsTreeView, Q(row.parent)) : nullptr;
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(EditorOptionsTreeView);
        node->setText(0, Q(row.text));
    }
    EditorOptionsTreeView->expandAll();
}

void TEditorOptionsForm::BuildPages()
{
    Sheets.resize(size_t(OptionPage::Count));
    // Sheets are added in enum order, which makes a page's number its index in the page control
    // too. The empty widget added after them therefore gets the index OptionPage::Count.
    for (size_t page = 0; page < Sheets.size(); ++page) {
        Sheets[page] = new QWidget(EditorOptionsPageControl);
        Sheets[page]->setObjectName(QString::fromLatin1(OptionSheetName(OptionPage(page))));
        // The layout installs itself on the sheet. It must remain a QVBoxLayout, because the loop
        // at the end casts to that type.
        new QVBoxLayout(Sheets[page]);
        EditorOptionsPageControl->addWidget(Sheets[page]);
    }
    // Shown for a node without a page: nothing.
    EditorOptionsPageControl->addWidget(new QWidget(EditorOptionsPageControl));
    auto* note = new QLabel(Q(kBlankNote), Sheets[size_t(OptionPage::Blank)]);
    note->setWordWrap(true);
    Sheets[size_t(OptionPage::Blank)]->layout()->addWidget(note);

    // The builders run before the stretch is added below; a stretch put in first would push their
    // rows to the bottom of the sheet.
    BuildFontsPage();
    BuildOptionRows();
    BuildSpellingPage();
    BuildButtonPages();
    BuildFileTypesPage();
    // The preview and the file-type list take the room the other pages leave empty.
    for (size_t page = 0; page < Sheets.size(); ++page)
        if (OptionPage(page) != OptionPage::FontsAndColors && OptionPage(page) != OptionPage::FileTypes)
            static_cast<QVBoxLayout*>(Sheets[page]->layout())->addStretch(1);
}

// Returns a reference so that SetFlagBit can change the copy in place. The Editor word lives
// inside Config and goes back with it, while the others are written back one by one.
uint32_t& TEditorOptionsForm::Word(OptionWord word)
{
    switch (word) {
    case OptionWord::Editor: return Config.EditorFlags40;
    case OptionWord::Flags40: return Flags40;
    case OptionWord::Flags2V45: return Flags2V45;
    case OptionWord::Flags3: return Flags3;
    case OptionWord::Flags4: return Flags4;
    case OptionWord::Flags5: return Flags5;
    case OptionWord::Tips: break;
    }
    return TipFlags;
}

void TEditorOptionsForm::SetFlagBit(OptionWord word, uint32_t mask, bool on)
{
    uint32_t& bits = Word(word);
    bits = WithBit(bits, mask, on);
}

void TEditorOptionsForm::RemoveEditionPages()
{
    for (const char16_t* node : RemovedOptionNodes())
        DeleteTreeNodeByText(EditorOptionsTreeView, Q(node));
}

// Needs prg with its Interface and Config set; neither is tested here. The copies are taken first
// because the controls are loaded from them.
void TEditorOptionsForm::FormShow()
{
    const interfaceclass& ui = *prg->Interface;
    Config.Assign(*prg->Config);
    Flags40 = ui.InterfaceFlags40;
    Flags2V45 = ui.Flags2V45;
    Flags3 = ui.Flags3;
    Flags4 = ui.Flags4;
    Flags5 = ui.Flags5;
    TipFlags = ui.TipFlags;
    ResultsFontName = ui.ResultsWindowFontName;
    MaxLineLengthToParse = ui.EditorMaxLineLengthToParse;

    // The tree is kept between openings, so from the second one on this may ask for nodes that are
    // already gone.
    RemoveEditionPages();
    LoadOptionRows();
    // The lazy pages keep their lists, but their fields follow the fresh
    // copies: an edit cancelled earlier must not reach a later OK.
    if (BuiltPages & kFileTypesPageBuilt)
        LoadFileTypesPage();
    if (BuiltPages & kFontsPageBuilt)
        LoadFontsPage();

    BringFormToFront(this, kFrontRaise | kFrontActivate);
    // The request is used up here; otherwise a later plain opening would jump to File Types again.
    if (OpenRequest == kOpenFileTypesPage) {
        SelectTreeNodeByText(EditorOptionsTreeView, Q(kFileTypesNode));
        OpenRequest = kFileTypesPageOpened;
    }
    // Called directly because a selection that did not change sends no signal. A lazy page that
    // comes up for the first time is filled here, from the fresh copies.
    EditorOptionsTreeViewChange(nullptr);
    EditorOptionsTreeView->setFocus();
}

void TEditorOptionsForm::EditorOptionsTreeViewChange(QTreeWidgetItem* node)
{
    if (!node)
        node = EditorOptionsTreeView->currentItem();
    if (!node)
        return;
    const QString text = node->text(0);
    std::optional<OptionPage> page;
    // The Editor node is handled apart from the rows: it gets the Blank page and a fixed heading
    // instead of its path in the tree.
    if (text == Q(kEditorNode)) {
        page = OptionPage::Blank;
        EOTopLabel->setText(Q(kBlankHeading));
    } else {
        for (const OptionNodeRow& row : OptionNodeRows())
            if (text == Q(row.text))
                page = row.page;
        if (page) {
            StrStoreW path;
            EOTopLabel->setText(GetTreeNodePath(path, node).toQString());
        }
    }
    // A node without a page yields Count, which is at once the mark for no page and the index of
    // the empty widget.
    shownPage_ = page.value_or(OptionPage::Count);
    EditorOptionsPageControl->setCurrentIndex(int(shownPage_));
    EditorOptionsPageControlChange();
}

// Filling happens once for the life of the form, and the bit tells FormShow to reload the page's
// fields from then on. The fill comes before the load, so that lists are there when the fields are
// set.
void TEditorOptionsForm::EditorOptionsPageControlChange()
{
    if (shownPage_ == OptionPage::FileTypes && !(BuiltPages & kFileTypesPageBuilt)) {
        BuiltPages |= kFileTypesPageBuilt;
        FillFileTypesPage();
        LoadFileTypesPage();
    } else if (shownPage_ == OptionPage::FontsAndColors && !(BuiltPages & kFontsPageBuilt)) {
        BuiltPages |= kFontsPageBuilt;
        FillFontsPage();
        LoadFontsPage();
    }
    // A page that was just filled may need more room than the window's minimum allows.
    KeepRoomForPages();
}

// The minimum only grows, each dimension by itself: 744 by 414 against a layout that needs 800 by
// 300 becomes 800 by 414.
void TEditorOptionsForm::KeepRoomForPages()
{
    // The window's own minimum keeps its layout from widening it: a longer
    // label (a larger font) would be cut off.
    if (layout())
        setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
}

const char16_t* TEditorOptionsForm::CurrentHelpTopic() const
{
    // Blank and Count share the general topic. For other pages the first row with that page
    // decides.
    if (shownPage_ == OptionPage::Blank || shownPage_ == OptionPage::Count)
        return kOptionsBlankTopic;
    for (const OptionNodeRow& row : OptionNodeRows())
        if (row.page == shownPage_)
            return row.helpTopic;
    return kOptionsBlankTopic;
}

void TEditorOptionsForm::HelpBtnClick()
{
    // The engine's help function is a pointer that may be null; the button then does nothing.
    if (EngineFunctions.ZOVDisplayHelpW)
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenHelpTopic, CurrentHelpTopic(), 0);
}

void TEditorOptionsForm::VEOButtonClick()
{
    // The checker gets the dialog's current choice before the engine's options open, and is read
    // again afterwards, so that a change made meanwhile reaches the copy and the box.
    PushLiveSpellingOption();
    OpenValidatorOptions(this, kEngineOptionsPage);
    PullLiveSpellingOption();
}

// The pull after the push makes the box show what the checker really holds. Without a checker both
// do nothing, and the choice waits in the copy until OK.
void TEditorOptionsForm::LiveSpellingCheckBoxClick(bool on)
{
    SetFlagBit(OptionWord::Flags3, interfaceclass::kFlags3LiveSpelling, on);
    PushLiveSpellingOption();
    PullLiveSpellingOption();
}

void TEditorOptionsForm::PushLiveSpellingOption()
{
    // Starts from the checker's present options so that only the live-spelling bit changes.
    if (SpellChecker* checker = MainSpellChecker())
        checker->SetOptions(
            WithBit(checker->Options(), SpellChecker::kLiveSpelling, Flags3 & interfaceclass::kFlags3LiveSpelling));
}

void TEditorOptionsForm::PullLiveSpellingOption()
{
    SpellChecker* checker = MainSpellChecker();
    if (!checker)
        return;
    const bool on = checker->Options() & SpellChecker::kLiveSpelling;
    SetFlagBit(OptionWord::Flags3, interfaceclass::kFlags3LiveSpelling, on);
    // Written to the program's word at once, and only this bit, so Cancel does not take it back
    // while the other edits in the copy stay pending.
    prg->Interface->Flags3 = WithBit(prg->Interface->Flags3, interfaceclass::kFlags3LiveSpelling, on);
    // setChecked would otherwise send the box's signals, and this refresh could be taken for a
    // click by the user.
    const QSignalBlocker quiet(LiveSpellingCheckBox);
    LiveSpellingCheckBox->setChecked(on);
}

void TEditorOptionsForm::OKBtnClick()
{
    // Despite its name this call copies back everything, not just the numbers, so it has to finish
    // before the dialog is accepted.
    ReadNumericEdits();
    accept();
}

void TEditorOptionsForm::ReadNumericEdits()
{
    interfaceclass& ui = *prg->Interface;
    const auto rows = OptionNumericRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        bool number = false;
        // Fails on empty text, on anything but a whole number and on overflow; the setting then
        // keeps its old value without a message.
        const int32_t value = NumericEdits[i]->text().toInt(&number);
        if (!number)
            continue;
        int32_t* field = nullptr;
        switch (rows[i].setting) {
        case NumericSetting::FocusTime: field = &Config.EditorFocusTime; break;
        case NumericSetting::RightMargin: field = &Config.RightMargin; break;
        case NumericSetting::TabWidth: field = &Config.TabWidth; break;
        case NumericSetting::IndentWidth: field = &Config.IndentWidth; break;
        // The one number that goes straight into the program's record. Cancel still leaves it
        // alone, as this method runs only on OK.
        case NumericSetting::MaxLineLengthToParse: field = &ui.EditorMaxLineLengthToParse; break;
        }
        // Values up to takenAbove are ignored, and raisedTo, when not zero, is a floor. In a row
        // with limits 0 and 5, typing 0 changes nothing, 3 stores 5 and 9 stores 9.
        if (value > rows[i].takenAbove)
            *field = rows[i].raisedTo ? std::max(value, rows[i].raisedTo) : value;
    }
    // Before its first showing this page has no loaded fields, and reading them would overwrite
    // the copy with blanks.
    if (BuiltPages & kFileTypesPageBuilt) {
        // Must be a named variable: utf16() points into the string's own buffer, which has to
        // outlive the lookup.
        const QString description = NoExtensionFileTypeComboBox->currentText();
        const char16_t* name = FindNameByDescription(prg->Volatile->FileTypes.get(), kFindByDescription,
                                                     reinterpret_cast<const char16_t*>(description.utf16()), 0);
        // The box shows descriptions but the setting holds the type's name; a description that is
        // not found stores an empty name.
        Config.NoExtensionFileTypeID.setString(name ? name : u"");
        Config.DefaultFileExtension = StrStoreW(DefaultExtEdit->text());
    }
    // These run before the words and Config are written back, so that what they put into the
    // copies goes along.
    ReadResultsFont();
    ReadRadioGroups();

    // The five words are replaced whole. A bit changed in the program's word while the dialog is
    // open must therefore be put into the copy as well, as PullLiveSpellingOption does.
    ui.InterfaceFlags40 = Flags40;
    ui.Flags2V45 = Flags2V45;
    ui.Flags3 = Flags3;
    ui.Flags4 = Flags4;
    ui.Flags5 = Flags5;
    // Only the start-up tips bit is this dialog's: notices shown meanwhile
    // changed the program's word and keep their answers.
    ui.TipFlags = WithBit(ui.TipFlags, interfaceclass::kTipFlagsStartupTips,
                          TipFlags & interfaceclass::kTipFlagsStartupTips);
    prg->Config->Assign(Config);
    // Depends on the bit being set, not on its having changed, so it runs at each OK while the
    // option is on.
    if (Flags3 & interfaceclass::kFlags3PasswordSecurity)
        DeleteOpenFromWebCredentials(this, kPasswordsOnly, 0);
}

// The merge of ReadNumericEdits in the other direction: the copy takes the program's word but
// keeps its own start-up tips bit, which may be an edit not yet confirmed.
void TEditorOptionsForm::MirrorNotices()
{
    TipFlags = WithBit(prg->Interface->TipFlags, interfaceclass::kTipFlagsStartupTips,
                       TipFlags & interfaceclass::kTipFlagsStartupTips);
}

// Names no fields, so an answer given without the window can only choose a button.
platform::DialogDescription TEditorOptionsForm::Describe() const
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = parentWidget();
    description.caption = windowTitle();
    description.buttons = {{platform::IDOK, OKBtn->text()}, {platform::IDCANCEL, CancelBtn->text()}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

TEditorOptionsForm* EditorOptionsForm() { return TheForm(); }

// The destructor clears the pointer, so a second call deletes null, which does nothing, and a
// later run makes a new form.
void DestroyEditorOptionsForm() { delete TheForm(); }

int RunEditorOptionsForm(QWidget* owner, int flags)
{
    // The owner counts only when the form is made; later calls reuse the form under its first
    // owner.
    if (!TheForm())
        TheForm() = new TEditorOptionsForm(owner);
    TEditorOptionsForm& form = *TheForm();
    // A second call while the dialog is up only raises it. FormShow is skipped, as it would throw
    // away the edits in progress.
    if (form.isVisible()) {
        BringFormToFront(&form, kFrontRaise | kFrontActivate);
        return QDialog::Rejected;
    }
    if (flags & MainFormServices::kOpenFileTypesPage)
        form.OpenRequest = TEditorOptionsForm::kOpenFileTypesPage;
    form.FormShow();
    KeepFormOnDesktop(&form);
    bool shown = false;
    const std::optional<platform::DialogAnswer> answer = platform::RunDialog(form.Describe(), [&form, &shown] {
        shown = true;
        platform::DialogAnswer given;
        given.button = form.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
        return given;
    });
    // No answer counts as Cancel. The edited copies stay in the form, but the next FormShow
    // replaces them.
    if (!answer || answer->button != platform::IDOK)
        return QDialog::Rejected;
    // Answered without the window: OK as the copies stand.
    if (!shown)
        form.OKBtnClick();
    // When the window was shown, the click on OK has already run OKBtnClick, so both ways arrive
    // here with the settings written.
    return QDialog::Accepted;
}
