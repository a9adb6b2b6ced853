// The pages of the editor options dialog whose controls each stand for one
// setting (built from the rows of EditorOptionRows), and the pages of
// buttons that act at once.

#include "forms/TEditorOptionsForm.h"

#include "editor/ShellIntegration.h"
#include "editor/SourceViewer.h"
#include "editor/SpellCheckBridge.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "forms/FormControls.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr char16_t kSpellingNote[] =
    u"Press the 'More Spelling Options' button for more spelling options, including language and custom dictionary "
    u"options.\n\nFor spell checking options that affect spell checking in the validator engine (rather than the "
    u"editor) see the 'Spell Checking' Options Page in the Validator Engine Options.";
// The sample size of the results font list.
constexpr int kResultsFontPreviewSize = 11;

// The cast is unchecked: each sheet must have been given a QVBoxLayout before a page is built on
// it.
QVBoxLayout* PageLayout(QWidget* sheet) { return static_cast<QVBoxLayout*>(sheet->layout()); }

// Puts one button in a row of its own at the bottom of the page so far; the stretch after it keeps
// it at the left at its natural width. The sheet owns the button.
QPushButton* PageButton(QWidget* sheet, const char* name, const char16_t* text)
{
    auto* button = new QPushButton(Q(text), sheet);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    PageLayout(sheet)->addLayout(row);
    return button;
}

} // namespace

// Turns the option tables into controls. CheckBoxes, NumericEdits and RadioGroups get one element
// for each table row in table order, and LoadOptionRows and ReadRadioGroups pair them again by
// index, so no row may be skipped here.
void TEditorOptionsForm::BuildOptionRows()
{
    const auto sheet = [this](OptionPage page) { return Sheets[size_t(page)]; };
    for (const OptionCheckBoxRow& row : OptionCheckBoxRows()) {
        auto* box = new QCheckBox(Q(row.caption), sheet(row.page));
        box->setObjectName(QString::fromLatin1(row.name));
        PageLayout(sheet(row.page))->addWidget(box);
        // Taken before the push, so it is the position of this box in both the vector and the
        // table. The push has to come before the continue below, or the later boxes would be out
        // of step with their rows.
        const size_t index = CheckBoxes.size();
        CheckBoxes.push_back(box);
        // toggled, not clicked: loading the copies runs the handlers too, as they expect.
        if (row.word == OptionWord::Flags3 && row.mask == interfaceclass::kFlags3LiveSpelling) {
            // This option has its own handler and leaves the loop before the general one is
            // connected.
            LiveSpellingCheckBox = box;
            connect(box, &QCheckBox::toggled, this, [this](bool on) { LiveSpellingCheckBoxClick(on); });
            continue;
        }
        // Captures the index and looks the row up again on each toggle, rather than holding on to
        // the loop's reference.
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) {
            const OptionCheckBoxRow& bound = OptionCheckBoxRows()[index];
            SetFlagBit(bound.word, bound.mask, on);
        });
        // Remembered, like the focus line box below, so that the colour buttons of the fonts page
        // can check it through OfferHighlightOption.
        if (row.word == OptionWord::Flags4 && row.mask == interfaceclass::kFlags4HighlightCurrentLine)
            HighlightCurrentLineCheckBox = box;
        if (row.word == OptionWord::Flags4 && row.mask == interfaceclass::kFlags4FlashLines)
            HighlightFocusLineCheckBox = box;
    }
    for (const AbsentFeatureRow& row : AbsentFeatureRows()) {
        auto* box = new QCheckBox(Q(row.caption), sheet(row.page));
        box->setObjectName(QString::fromLatin1(row.name));
        PageLayout(sheet(row.page))->addWidget(box);
        // Kept apart from CheckBoxes, and no handler is connected: LoadOptionRows leaves these
        // boxes unchecked and disabled.
        AbsentFeatureBoxes.push_back(box);
    }
    for (const OptionNumericRow& row : OptionNumericRows()) {
        auto* edit = new QLineEdit(sheet(row.page));
        edit->setObjectName(QString::fromLatin1(row.name));
        // Lets in digits only, so no sign, but empty text passes too and the size of the number is
        // not limited here.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setMaximumWidth(80);
        auto* label = new QLabel(Q(row.label), sheet(row.page));
        label->setBuddy(edit);
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(label, 1);
        PageLayout(sheet(row.page))->addLayout(line);
        NumericEdits.push_back(edit);
    }
    for (const OptionRadioRow& row : OptionRadioRows()) {
        auto* box = new QGroupBox(Q(row.title), sheet(row.page));
        box->setObjectName(QString::fromLatin1(row.name));
        auto* items = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (const OptionRadioItem& item : row.items) {
            auto* radio = new QRadioButton(Q(item.caption), box);
            items->addWidget(radio);
            // The setting's value serves as the button's id, which lets the load and read methods
            // go from value to button and back without a table. The value -1 cannot be used: Qt
            // would assign an id of its own, and checkedId returns -1 for no choice.
            group->addButton(radio, item.value);
        }
        PageLayout(sheet(row.page))->addWidget(box);
        RadioGroups.push_back(group);
    }
}

void TEditorOptionsForm::BuildSpellingPage()
{
    QWidget* sheet = Sheets[size_t(OptionPage::Spelling)];
    MoreSpellingOptionsButton = PageButton(sheet, "MoreSpellingOptionsButton", u"&More Spelling Options...");
    LiteEditionNoteLabel = new QLabel(Q(kSpellingNote), sheet);
    LiteEditionNoteLabel->setObjectName(QStringLiteral("LiteEditionNoteLabel"));
    LiteEditionNoteLabel->setWordWrap(true);
    PageLayout(sheet)->addWidget(LiteEditionNoteLabel);
    connect(MoreSpellingOptionsButton, &QPushButton::clicked, this, [this] { MoreSpellingOptionsButtonClick(); });
}

// Builds the pages whose buttons act as soon as they are pressed, and adds the font choice to the
// results page.
void TEditorOptionsForm::BuildButtonPages()
{
    QWidget* associations = Sheets[size_t(OptionPage::FileAssociations)];
    FAAddBtn = PageButton(associations, "FAAddBtn", u"&Add File Associations");
    FARemoveBtn = PageButton(associations, "FARemoveBtn", u"&Remove File Associations");
    QWidget* browser = Sheets[size_t(OptionPage::InternetExplorer)];
    IEMakeSourceViewerBtn = PageButton(browser, "IEMakeSourceViewerBtn", u"&Make Source Viewer in Internet Explorer");
    IERestoreSourceViewerBtn =
        PageButton(browser, "IERestoreSourceViewerBtn", u"&Restore Source Viewer in Internet Explorer");
    connect(FAAddBtn, &QPushButton::clicked, this, [this] { FAAddBtnClick(); });
    connect(FARemoveBtn, &QPushButton::clicked, this, [this] { FARemoveBtnClick(); });
    connect(IEMakeSourceViewerBtn, &QPushButton::clicked, this, [this] { IEMakeSourceViewerBtnClick(); });
    connect(IERestoreSourceViewerBtn, &QPushButton::clicked, this, [this] { IERestoreSourceViewerBtnClick(); });

    QWidget* results = Sheets[size_t(OptionPage::Results)];
    ResultsFontComboBox = new QFontComboBox(results);
    ResultsFontComboBox->setObjectName(QStringLiteral("ResultsFontComboBox"));
    // Scalable Latin fonts: symbol fonts would make the messages unreadable.
    ResultsFontComboBox->setFontFilters(QFontComboBox::ScalableFonts);
    ResultsFontComboBox->setWritingSystem(QFontDatabase::Latin);
    QFont sample = ResultsFontComboBox->font();
    sample.setPointSize(kResultsFontPreviewSize);
    // Applies to the drop-down list alone; the closed box keeps its own font.
    ResultsFontComboBox->view()->setFont(sample);
    auto* label = new QLabel(QStringLiteral("Results window &font:"), results);
    label->setBuddy(ResultsFontComboBox);
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(ResultsFontComboBox, 1);
    PageLayout(results)->addLayout(line);
}

// Brings the controls in line with the form's copies of the settings. It needs the controls of
// BuildOptionRows and the results font box of BuildButtonPages.
void TEditorOptionsForm::LoadOptionRows()
{
    const auto checks = OptionCheckBoxRows();
    for (size_t i = 0; i < checks.size(); ++i)
        CheckBoxes[i]->setChecked(Word(checks[i].word) & checks[i].mask);
    for (QCheckBox* box : AbsentFeatureBoxes) {
        // Keeps unchecking the box from sending a signal.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        box->setEnabled(false);
    }
    // Clears the matching bits in the form's copy as well, so that it agrees with the unchecked
    // boxes.
    Flags2V45 &= ~kAbsentFeatureFlags2V45Bits;

    const auto numbers = OptionNumericRows();
    for (size_t i = 0; i < numbers.size(); ++i) {
        int32_t value = 0;
        // Most of the numbers live in Config, the parse limit in the form itself. A setting
        // without a case here would show 0.
        switch (numbers[i].setting) {
        case NumericSetting::FocusTime: value = Config.EditorFocusTime; break;
        case NumericSetting::RightMargin: value = Config.RightMargin; break;
        case NumericSetting::TabWidth: value = Config.TabWidth; break;
        case NumericSetting::IndentWidth: value = Config.IndentWidth; break;
        case NumericSetting::MaxLineLengthToParse: value = MaxLineLengthToParse; break;
        }
        NumericEdits[i]->setText(QString::number(value));
    }

    const auto radios = OptionRadioRows();
    for (size_t i = 0; i < radios.size(); ++i) {
        QButtonGroup* group = RadioGroups[i];
        // The field is a pointer to a member of Config, and its value is looked up as a button id;
        // the result is null if no button stands for that value.
        if (QAbstractButton* item = group->button(Config.*radios[i].field)) {
            item->setChecked(true);
            continue;
        }
        // An exclusive group ignores unchecking; a value it does not offer leaves it empty.
        group->setExclusive(false);
        for (QAbstractButton* item : group->buttons())
            item->setChecked(false);
        group->setExclusive(true);
    }

    if (!ResultsFontName.isEmpty())
        ResultsFontComboBox->setCurrentFont(QFont(ResultsFontName.toQString()));
    // Read back after the font has been set, because the box may show a substitute: if the stored
    // font is missing, this holds the family shown in its place, and ReadResultsFont can tell that
    // the user changed nothing.
    loadedResultsFont_ = ResultsFontComboBox->currentFont().family();
}

// Copies each group's choice into Config. A group with nothing checked reports -1 and is passed
// over, so a stored value that LoadOptionRows found no button for survives.
void TEditorOptionsForm::ReadRadioGroups()
{
    const auto radios = OptionRadioRows();
    for (size_t i = 0; i < radios.size(); ++i)
        if (const int value = RadioGroups[i]->checkedId(); value != -1)
            Config.*radios[i].field = value;
}

void TEditorOptionsForm::ReadResultsFont()
{
    const QString chosen = ResultsFontComboBox->currentFont().family();
    // The combo shows the nearest font for a name it lacks (or for none):
    // only a choice the user made replaces the stored name.
    if (chosen != loadedResultsFont_)
        ResultsFontName = StrStoreW(chosen);
    // Goes straight into the program's settings, whether or not the name has changed.
    prg->Interface->ResultsWindowFontName = ResultsFontName;
}

// The order matters: the live spelling option is handed over before the spelling options are
// opened and fetched afterwards, so that a change made there reaches this form.
void TEditorOptionsForm::MoreSpellingOptionsButtonClick()
{
    PushLiveSpellingOption();
    EngineSpellCheckCallback(nullptr, kSpellCheckOptions);
    PullLiveSpellingOption();
}

void TEditorOptionsForm::FAAddBtnClick()
{
    AddFileAssociations(this, false, true);
    // Each of the four buttons that act at once ends with this call, after its action has run.
    MirrorNotices();
}

void TEditorOptionsForm::FARemoveBtnClick()
{
    RemoveFileAssociations(this, true);
    MirrorNotices();
}

// Acts at once: nothing is stored in Config to wait for the end of the dialog.
void TEditorOptionsForm::IEMakeSourceViewerBtnClick()
{
    MakeSourceViewer(this, true);
    MirrorNotices();
}

void TEditorOptionsForm::IERestoreSourceViewerBtnClick()
{
    RestoreSourceViewer(this, kRestoreAsking);
    MirrorNotices();
}
