// The editor options dialog driven through its own widgets: every option
// reaches the settings on OK and none on Cancel, the numbers' checks, the
// tree and its headings, the lazy pages (whose cancelled edits never reach a
// later OK), the notices' answers, Live Spelling's immediate effect, the
// preview's marked lines and the File Types page.

#include "editor/EngineBinding.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "forms/TEditorOptionsForm.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/SpellChecker.h"
#include "mainform/SecondaryWindows.h"

#include "StartupWindowsFixture.h"
#include "support/DialogRecorder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Snapshot = std::map<std::string, std::string>;

// Lower-case digits without a "0x" prefix. Text made here must be read back in base 16, as the
// option table does when it works out its expected flag words.
std::string Hex(uint32_t value) { return QString::number(value, 16).toStdString(); }
std::string Text(const StrStoreW& text) { return text.toQString().toStdString(); }

// Every setting the dialog edits, by name.
Snapshot SettingsNow()
{
    // The settings are spread over two objects, and one map of texts lets a test compare them all
    // at once and see a stray change anywhere. Flag words and colours are hexadecimal, while the
    // widths, times and choices are decimal. The font becomes one text of name, size and style,
    // such as "Courier New/13/3".
    const interfaceclass& ui = *prg->Interface;
    const prgconfigclass& c = *prg->Config;
    return {
        {"editor", Hex(c.EditorFlags40)},
        {"Flags40", Hex(ui.InterfaceFlags40)},
        {"Flags2V45", Hex(ui.Flags2V45)},
        {"Flags3", Hex(ui.Flags3)},
        {"Flags4", Hex(ui.Flags4)},
        {"Flags5", Hex(ui.Flags5)},
        {"TipFlags", Hex(ui.TipFlags)},
        {"EditorFocusTime", std::to_string(c.EditorFocusTime)},
        {"RightMargin", std::to_string(c.RightMargin)},
        {"TabWidth", std::to_string(c.TabWidth)},
        {"IndentWidth", std::to_string(c.IndentWidth)},
        {"EditorMaxLineLengthToParse", std::to_string(ui.EditorMaxLineLengthToParse)},
        {"SaveFileFormat", std::to_string(c.SaveFileFormat)},
        {"DocChangeAction", std::to_string(c.DocChangeAction)},
        {"DefaultFileExtension", Text(c.DefaultFileExtension)},
        {"NoExtensionFileTypeID", Text(c.NoExtensionFileTypeID)},
        {"EditorFont", Text(c.EditorFont.name) + "/" + std::to_string(c.EditorFont.size) + "/" +
                           std::to_string(c.EditorFont.style)},
        {"EditorFontColor", Hex(c.EditorFontColor)},
        {"EditorBackgroundColor", Hex(c.EditorBackgroundColor)},
        {"EditorLineNumberColor", Hex(c.EditorLineNumberColor)},
        {"EditorSelectedLineBgColor", Hex(c.EditorSelectedLineBgColor)},
        {"EditorFocusLineBgColor", Hex(c.EditorFocusLineBgColor)},
        {"ResultsWindowFontName", Text(prg->Interface->ResultsWindowFontName)},
    };
}

// What differs from before, as the values now.
Snapshot Changes(const Snapshot& before, const Snapshot& after)
{
    // Both maps must come from SettingsNow(), so that each name in after is also in before; at()
    // throws otherwise. An empty result means that none of the listed settings changed.
    Snapshot changed;
    for (const auto& [name, value] : after)
        if (before.at(name) != value)
            changed[name] = value;
    return changed;
}

// Colour and font dialogs answer with these; every other dialog with Yes.
platform::DialogAnswer AnswerDialogs(const platform::DialogDescription& description)
{
    platform::DialogAnswer answer = platform::UnchosenAnswer(description);
    // OK is preferred, so a dialog that has both buttons gets OK. Only a dialog without an OK
    // button is answered with Yes.
    answer.button = description.HasButton(platform::IDOK) ? platform::IDOK : platform::IDYES;
    // The colour is given as red 10, green 20, blue 30, but the settings keep red in the lowest
    // byte, so the expected value reads "302010".
    if (description.caption == QStringLiteral("Color"))
        answer.fieldTexts = {QStringLiteral("#102030")};
    // Name, size and style bits. Style 15 sets four bits, of which the setting keeps only the
    // lower two, bold and italic: 15 becomes 3.
    if (description.caption == QStringLiteral("Font"))
        answer.fieldTexts = {QStringLiteral("Courier New"), QStringLiteral("13"), QStringLiteral("15")};
    return answer;
}

// The engine table holds plain function pointers, which cannot carry a fixture along, so the calls
// are recorded in globals. SetUp empties both.
std::vector<std::pair<int, QString>> g_optionsHelp;
std::vector<int> g_optionsPages;

// Records the command and the topic, so a test can check which help page the dialog asked for
// without any help being shown.
int RecordOptionsHelp(ZOVWND, int command, const char16_t* text, int)
{
    g_optionsHelp.emplace_back(command, QString::fromUtf16(text));
    return 1;
}

int RecordEngineOptions(ZOVWND, int, int page)
{
    g_optionsPages.push_back(page);
    return 1;
}

// A main window whose spell checker the dialog pushes Live Spelling to.
class SpellingWindow : public StatusRecordingWindow {
public:
    SpellChecker* MainSpellChecker() override { return &checker; }
    SpellChecker checker{{}, QString()};
};

// Fixture for the dialog's tests. SetUp fills the file types, answers notices and replaces two
// engine calls with recorders; tests then call Open(), reach widgets through Select() and
// Control(), click OK or Cancel, and compare the settings. Open() must come first, since the other
// helpers use form without checking it.
class EditorOptionsTest : public StartupWindowsTest {
protected:
    void SetUp() override
    {
        StartupWindowsTest::SetUp();
        State().StartupFinished = 1;
        // The File Types page and its combo box list these entries, so they have to be there
        // before a form is opened.
        parserclass::AddDefaultFileTypes(State().FileTypes.get());
        StartupWindowTable notices;
        // The user ticks "do not show again" on every notice.
        notices.showTipOnce = [this](QWidget*, const char16_t*, uint32_t* word, uint32_t, uint32_t bit) {
            // The bit is cleared in the word that the dialog passed in, so a notice takes effect
            // at once, not on OK. noticeBits keeps the order in which notices came.
            noticeBits.push_back(bit);
            *word &= ~bit;
        };
        InstallStartupWindows(std::move(notices));
        g_optionsHelp.clear();
        g_optionsPages.clear();
        // The whole table is saved, not just the two entries below, so TearDown also undoes the
        // replacement that a single test makes for itself.
        saved_ = EngineFunctions;
        EngineFunctions.ZOVDisplayHelpW = RecordOptionsHelp;
        EngineFunctions.ZOVOpenValidatorOptions = RecordEngineOptions;
    }

    void TearDown() override
    {
        // Both forms go first, the fixture's own and the one that RunEditorOptionsDialog() keeps,
        // while the recorders and the base fixture's state are still in place for anything they do
        // on their way out.
        form.reset();
        DestroyEditorOptionsForm();
        EngineFunctions = saved_;
        InstallSecondaryWindows({});
        StartupWindowsTest::TearDown();
    }

public:
    // The dialog as an opening shows it: made once, fresh copies on every show.
    TEditorOptionsForm& Open()
    {
        // A second Open() reuses the same form, so control pointers taken earlier stay good and
        // pages already built must be filled again. A test that wants an untouched form calls
        // form.reset() first.
        if (!form)
            form = std::make_unique<TEditorOptionsForm>(nullptr);
        // FormShow() is called directly, which loads the settings into the widgets without putting
        // a window on the screen.
        form->FormShow();
        return *form;
    }

    void Select(const QString& node)
    {
        // The search is recursive because pages such as "File Types" sit below a heading. A name
        // that is not in the tree gives a null item, so no page would be chosen.
        form->EditorOptionsTreeView->setCurrentItem(
            form->EditorOptionsTreeView->findItems(node, Qt::MatchExactly | Qt::MatchRecursive).value(0));
    }

    template <class T>
    T* Control(const char* name)
    {
        // Looks the control up by object name and type. Controls on the lazy pages are found only
        // after Select() has opened their page. A missing one is reported here by name, which
        // explains the failure before the caller uses the pointer.
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void ClickRadio(const char* group, int item)
    {
        // item is the zero-based position of the button in its group, not the value that gets
        // stored: item 1 of the file format group stores 3.
        Control<QGroupBox>(group)->findChildren<QRadioButton*>().at(item)->click();
    }

    std::unique_ptr<TEditorOptionsForm> form;
    std::vector<uint32_t> noticeBits;
    zovengine::EngineFunctionTable saved_;
};

// One option and what it should do. set runs on a freshly opened form, after which OK must change
// exactly the settings in expected and Cancel exactly those in cancelled, which is empty for
// almost every row. An empty expected marks the results font, which is checked in another way.
struct OptionCase {
    const char* option;
    std::function<void(EditorOptionsTest&)> set;
    Snapshot expected;    // the settings that OK changes, with their new values
    Snapshot cancelled{};   // those that change whatever the dialog's end
};

} // namespace

// Each row is run twice, first with OK and then with Cancel, and the whole set of settings is
// compared each time. So a row fails not only when its own option is lost but also when it
// disturbs any other listed setting.
TEST_F(EditorOptionsTest, EveryOptionReachesTheSettingsOnOkAndNoneOnCancel)
{
    // These helpers build the actions for the table. Each returns a function that takes the
    // fixture only when the row runs, because no form exists yet while the table is being made.
    const auto box = [](const char* name) {
        return [name](EditorOptionsTest& t) { t.Control<QCheckBox>(name)->click(); };
    };
    const auto type = [](const char* name, const char* text) {
        return [name, text](EditorOptionsTest& t) { t.Control<QLineEdit>(name)->setText(QString::fromLatin1(text)); };
    };
    // Opens the page before acting on it, as its controls are not there earlier. then is copied
    // into the returned function, which outlives this call.
    const auto onPage = [](const char* node, std::function<void(EditorOptionsTest&)> then) {
        return [node, then](EditorOptionsTest& t) {
            t.Select(QString::fromLatin1(node));
            then(t);
        };
    };
    const auto click = [](const char* name) {
        return [name](EditorOptionsTest& t) { t.Control<QPushButton>(name)->click(); };
    };
    // The starting values. The expected flag words are worked out from them and the interface
    // settings are put back from them after each case.
    const Snapshot d = SettingsNow();
    // Expects one bit to turn round, whichever way it starts, as a click on a check box does. With
    // a word of "480" and mask 0x400 the result is "80"; starting from "80" it would be "480".
    const auto flipped = [&d](const char* word, uint32_t mask) {
        return Snapshot{{word, Hex(std::stoul(d.at(word), nullptr, 16) ^ mask)}};
    };
    // Here the bit is cleared rather than flipped, since answering a notice can only switch it
    // off.
    const std::pair<std::string, std::string> noticeGone{
        "TipFlags", Hex(std::stoul(d.at("TipFlags"), nullptr, 16) & ~interfaceclass::kTipFlagsFontColorNotice)};
    // Some rows need care. Stored values differ from button positions, so DOS stores 1 and
    // Macintosh 3. The text colour row also changes settings on Cancel, because its notice is
    // answered at once. The live spelling box waits for OK here only because no main window offers
    // a spell checker.
    const OptionCase cases[] = {
        {"InsertHTMLUppercase", box("InsertHTMLUppercase"), flipped("editor", 0x400)},
        {"EndTagCompletionCheckBox", box("EndTagCompletionCheckBox"), flipped("Flags3", 0x400)},
        {"UseStrongAndEmCheckBox", box("UseStrongAndEmCheckBox"), flipped("Flags3", 0x4000000)},
        {"EndTagCompletion2CheckBox", box("EndTagCompletion2CheckBox"), flipped("Flags4", 0x10000000)},
        {"HighlightCurrentLineCheckBox", box("HighlightCurrentLineCheckBox"), flipped("Flags4", 0x100000)},
        {"HighlightFocusLineCheckBox", box("HighlightFocusLineCheckBox"), flipped("Flags4", 0x400000)},
        {"HighlightMessageLinesCheckBox", box("HighlightMessageLinesCheckBox"), flipped("editor", 0x100000)},
        {"HighlightWarningLinesCheckBox", box("HighlightWarningLinesCheckBox"), flipped("editor", 0x2000000)},
        {"HighlightErrorLinesCheckBox", box("HighlightErrorLinesCheckBox"), flipped("editor", 0x1000000)},
        {"AutoIndentCheckBox", box("AutoIndentCheckBox"), flipped("Flags40", 0x800000)},
        {"SmartIndentCheckBox", box("SmartIndentCheckBox"), flipped("Flags4", 0x4000000)},
        {"BackUnindentsCheckBox", box("BackUnindentsCheckBox"), flipped("Flags40", 0x4000000)},
        {"UseTabCharacterCheckBox", box("UseTabCharacterCheckBox"), flipped("Flags40", 0x20000000)},
        {"LeaveTrailingSpacesCheckBox", box("LeaveTrailingSpacesCheckBox"), flipped("Flags3", 0x1)},
        {"CursorBountToCharsCheckBox", box("CursorBountToCharsCheckBox"), flipped("Flags40", 0x20000)},
        {"WrapAtMarginCheckBox", box("WrapAtMarginCheckBox"), flipped("Flags40", 0x200000)},
        {"LiveSpellingCheckBox (no spell checker)", box("LiveSpellingCheckBox"), flipped("Flags3", 0x80)},
        {"AutoSaveBeforeViewingCheckBox", box("AutoSaveBeforeViewingCheckBox"), flipped("editor", 0x800)},
        {"AutoValidateWhenOpenedCheckBox", box("AutoValidateWhenOpenedCheckBox"), flipped("Flags2V45", 0x2)},
        {"AutoValidateOnReload", box("AutoValidateOnReload"), flipped("Flags2V45", 0x20000000)},
        {"EnablePasswordSecurityCheckBox", box("EnablePasswordSecurityCheckBox"), flipped("Flags3", 0x40)},
        {"SortByTypeCheckBox", box("SortByTypeCheckBox"), flipped("Flags2V45", 0x20)},
        {"AutoJumpCheckBox", box("AutoJumpCheckBox"), flipped("Flags2V45", 0x2000000)},
        {"OpenLastCheckBox", box("OpenLastCheckBox"), flipped("editor", 0x400000)},
        {"NewVersionCheckBox", box("NewVersionCheckBox"), flipped("editor", 0x8000000)},
        {"NewInstanceQueryCheckBox", box("NewInstanceQueryCheckBox"), flipped("Flags2V45", 0x10000000)},
        {"SplashScreenCheckBox", box("SplashScreenCheckBox"), flipped("Flags5", 0x100)},
        {"StartUpTipsCheckBox", box("StartUpTipsCheckBox"), flipped("TipFlags", 0x2)},
        {"FocusTimeEdit", type("FocusTimeEdit", "750"), {{"EditorFocusTime", "750"}}},
        {"RightMarginEdit", type("RightMarginEdit", "100"), {{"RightMargin", "100"}}},
        {"TabWidthEdit", type("TabWidthEdit", "8"), {{"TabWidth", "8"}}},
        {"IndentWidthEdit", type("IndentWidthEdit", "2"), {{"IndentWidth", "2"}}},
        {"MaxLineLengthEdit", type("MaxLineLengthEdit", "5000"), {{"EditorMaxLineLengthToParse", "5000"}}},
        {"SaveFileFormat Macintosh", [&](EditorOptionsTest& t) { t.ClickRadio("SaveFileFormatRadioGroup", 1); },
         {{"SaveFileFormat", "3"}}},
        {"SaveFileFormat DOS", [&](EditorOptionsTest& t) { t.ClickRadio("SaveFileFormatRadioGroup", 0); },
         {{"SaveFileFormat", "1"}}},
        {"DocChangeAction reload", [&](EditorOptionsTest& t) { t.ClickRadio("DocumentChangesRadioGroup", 1); },
         {{"DocChangeAction", "2"}}},
        {"DocChangeAction keep", [&](EditorOptionsTest& t) { t.ClickRadio("DocumentChangesRadioGroup", 2); },
         {{"DocChangeAction", "3"}}},
        {"ChangeFontBtn (bold and italic kept, effects dropped)", onPage("Fonts and Colors", click("ChangeFontBtn")),
         {{"EditorFont", "Courier New/13/3"}}},
        {"ChangeColorBtn (its notice answered for good)", onPage("Fonts and Colors", click("ChangeColorBtn")),
         {{"EditorFontColor", "302010"}, noticeGone}, {noticeGone}},
        {"BackgroundColorBtn", onPage("Fonts and Colors", click("BackgroundColorBtn")),
         {{"EditorBackgroundColor", "302010"}}},
        {"LineNumberColorBtn", onPage("Fonts and Colors", click("LineNumberColorBtn")),
         {{"EditorLineNumberColor", "302010"}}},
        {"HighlightColorBtn", onPage("Fonts and Colors", click("HighlightColorBtn")),
         {{"EditorSelectedLineBgColor", "302010"}}},
        {"FocusColorBtn", onPage("Fonts and Colors", click("FocusColorBtn")), {{"EditorFocusLineBgColor", "302010"}}},
        {"DefaultExtEdit", onPage("File Types", type("DefaultExtEdit", "htm")), {{"DefaultFileExtension", "htm"}}},
        {"NoExtensionFileTypeComboBox",
         onPage("File Types",
                [](EditorOptionsTest& t) {
                    // The list shows the type's name while the setting keeps its ID, so choosing
                    // "C++" stores "CPP".
                    auto* combo = t.Control<QComboBox>("NoExtensionFileTypeComboBox");
                    combo->setCurrentIndex(combo->findText(QStringLiteral("C++")));
                }),
         {{"NoExtensionFileTypeID", "CPP"}}},
        {"ResultsFontComboBox",
         [](EditorOptionsTest& t) {
             // At least two fonts are needed for a change to be possible. The choice moves to
             // entry 1 if entry 0 is current and otherwise to entry 0, so it always differs from
             // the current one.
             auto* combo = t.Control<QFontComboBox>("ResultsFontComboBox");
             ASSERT_GT(combo->count(), 1);
             combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
         },
         {}},
    };
    DialogRecorder dialogs(AnswerDialogs);
    // A separate copy of the configuration, as OK writes into the live object and every case has
    // to begin from the same values.
    prgconfigclass config;
    config.Assign(*prg->Config);
    for (const bool ok : {true, false}) {
        for (const OptionCase& c : cases) {
            SCOPED_TRACE(std::string(c.option) + (ok ? " OK" : " Cancel"));
            const Snapshot before = SettingsNow();
            // A new form for each case, so no page built or filled by the row before can help this
            // one pass.
            form.reset();
            Open();
            c.set(*this);
            (ok ? form->OKBtn : form->CancelBtn)->click();
            // Compared with the snapshot taken just before the form opened, so what is left is the
            // work of this one case.
            const Snapshot changed = Changes(before, SettingsNow());
            if (c.expected.empty())
                // The results font's name depends on the fonts installed: that it changed is what counts.
                EXPECT_EQ(changed.count("ResultsWindowFontName"), ok ? 1u : 0u);
            else
                EXPECT_EQ(changed, ok ? c.expected : c.cancelled);
            // The next case starts from the same settings again.
            prg->Config->Assign(config);
            // The interface object is put back field by field from the starting snapshot. A new
            // row that changes another interface setting must have it restored here too, or the
            // change leaks into the rows after it.
            interfaceclass& ui = *prg->Interface;
            for (const auto& [word, field] : {std::pair{"Flags40", &interfaceclass::InterfaceFlags40},
                                              {"Flags2V45", &interfaceclass::Flags2V45},
                                              {"Flags3", &interfaceclass::Flags3},
                                              {"Flags4", &interfaceclass::Flags4},
                                              {"Flags5", &interfaceclass::Flags5},
                                              {"TipFlags", &interfaceclass::TipFlags}})
                ui.*field = std::stoul(d.at(word), nullptr, 16);
            // Decimal, unlike the flag words above, which are read in base 16.
            ui.EditorMaxLineLengthToParse = std::stoi(d.at("EditorMaxLineLengthToParse"));
            ui.ResultsWindowFontName = StrStoreW(QString::fromStdString(d.at("ResultsWindowFontName")));
        }
    }
}

TEST_F(EditorOptionsTest, NumbersOutsideTheirRangeKeepTheSettingOrAreRaised)
{
    struct NumberCase {
        const char* field;
        const char* text;
        const char* setting;
        const char* stored;
    };
    // Two rules meet here. A right margin of 1, a tab width of 0, an empty field, letters or a
    // number too large for 32 bits leave the old value. A line length that is too small is raised
    // instead: 100 and 0 both become 256. A margin of 2 is accepted, which fixes the lower limit.
    const NumberCase cases[] = {
        {"RightMarginEdit", "1", "RightMargin", "80"},
        {"RightMarginEdit", "abc", "RightMargin", "80"},
        {"RightMarginEdit", "2", "RightMargin", "2"},
        {"TabWidthEdit", "0", "TabWidth", "4"},
        {"TabWidthEdit", "", "TabWidth", "4"},
        {"IndentWidthEdit", "0", "IndentWidth", "1"},
        {"FocusTimeEdit", "99999999999", "EditorFocusTime", "500"},
        {"MaxLineLengthEdit", "100", "EditorMaxLineLengthToParse", "256"},
        {"MaxLineLengthEdit", "0", "EditorMaxLineLengthToParse", "256"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // Default values return before each row, so "80", "4" and "500" in the table mean that the
        // setting was kept. The line length starts at 2000, so a stored 256 can only come from
        // raising the typed number.
        prg->Config->Assign(prgconfigclass());
        prg->Interface->EditorMaxLineLengthToParse = 2000;
        Open();
        Control<QLineEdit>(c.field)->setText(QString::fromLatin1(c.text));
        form->OKBtn->click();
        EXPECT_EQ(SettingsNow().at(c.setting), c.stored);
    }

    // A stored value that no choice offers leaves its group empty, and OK keeps it.
    prg->Config->SaveFileFormat = 7;
    Open();
    // QButtonGroup gives -1 when no button is checked. OK must not write that over the stored 7.
    EXPECT_EQ(Control<QGroupBox>("SaveFileFormatRadioGroup")->findChild<QButtonGroup*>()->checkedId(), -1);
    form->OKBtn->click();
    EXPECT_EQ(prg->Config->SaveFileFormat, 7);
}

// The page, its heading and its help topic all have to follow the current tree node, so each row
// selects one node and checks the three together.
TEST_F(EditorOptionsTest, TheTreeChoosesThePageItsHeadingAndItsHelpTopic)
{
    Open();
    QTreeWidget* tree = form->EditorOptionsTreeView;
    // These two nodes must not appear at any depth of the tree.
    for (const char* removed : {"Link Checking", "Web Browser"})
        EXPECT_TRUE(tree->findItems(QString::fromLatin1(removed), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Editor"));

    struct NodeCase {
        const char* node;
        const char* heading;
        const char* sheet;
        const char* topic;
    };
    // "Editor" and "Files" only group other nodes, so they show the blank sheet and share the
    // general help topic. A page below a heading is titled with its path, such as "Files > File
    // Types", while "Startup" stands at the top level and has a page of its own.
    const NodeCase cases[] = {
        {"Editor", "Please select an options page", "BlankSheet", "editor_options.htm"},
        {"Files", "Files", "BlankSheet", "editor_options.htm"},
        {"Fonts and Colors", "Editor > Fonts and Colors", "EditorFontsAndColorsSheet",
         "editor_fonts_and_colors_node.htm"},
        {"File Types", "Files > File Types", "FileTypesSheet", "editor_file_types_node.htm"},
        {"Startup", "Startup", "StartupSheet", "editor_startup_node.htm"},
        {"Spell Checking", "Editor > Spell Checking", "EditorSpellingSheet", "editor_spelling_node.htm"},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.node);
        Select(QString::fromLatin1(c.node));
        EXPECT_EQ(form->EOTopLabel->text(), QString::fromLatin1(c.heading));
        EXPECT_EQ(form->EditorOptionsPageControl->currentWidget()->objectName(), QString::fromLatin1(c.sheet));
        form->HelpBtn->click();
        // Stops the test if no help call came, since back() on an empty vector is undefined.
        ASSERT_FALSE(g_optionsHelp.empty());
        EXPECT_EQ(g_optionsHelp.back(), std::make_pair(int(zovengine::kOpenHelpTopic), QString::fromLatin1(c.topic)));
    }
}

TEST_F(EditorOptionsTest, TheDialogIsKeptAndOpensOnTheFileTypesPageOnceWhenAsked)
{
    // Answers each run of the dialog with Cancel, so RunEditorOptionsDialog() returns instead of
    // waiting for a user.
    DialogRecorder cancel(platform::IDCANCEL);
    EXPECT_EQ(RunEditorOptionsDialog(nullptr, MainFormServices::kOpenFileTypesPage), QDialog::Rejected);
    TEditorOptionsForm* first = EditorOptionsForm();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->EOTopLabel->text(), QStringLiteral("Files > File Types"));
    // Moves away from File Types by hand, so the next run can show whether the earlier request
    // still has a hold on the dialog.
    first->EditorOptionsTreeView->setCurrentItem(
        first->EditorOptionsTreeView->findItems(QStringLiteral("Startup"), Qt::MatchExactly | Qt::MatchRecursive)[0]);

    // Without the flag the kept dialog opens where it was left, on Startup. The request for the
    // File Types page counted for one opening only.
    RunEditorOptionsDialog(nullptr, 0);
    EXPECT_EQ(EditorOptionsForm(), first);
    EXPECT_EQ(first->EOTopLabel->text(), QStringLiteral("Startup"));

    // Its place is kept in the settings when it goes.
    prg->Interface->EditorOptionsFormPosition.setString(u"");
    first->show();
    // The position text was emptied just before, so anything in it afterwards was written while
    // the dialog was being destroyed.
    DestroyEditorOptionsDialog();
    EXPECT_EQ(EditorOptionsForm(), nullptr);
    EXPECT_FALSE(prg->Interface->EditorOptionsFormPosition.isEmpty());
}

// Lazy pages are the risky ones: once built they live as long as the form, so their widgets still
// hold the cancelled edits when it opens again. The next opening has to refill them, or an OK
// meant for another option would store the old edits as well.
TEST_F(EditorOptionsTest, ACancelledEditOnALazyPageNeverReachesALaterOk)
{
    DialogRecorder dialogs(AnswerDialogs);
    const Snapshot before = SettingsNow();
    Open();
    Select(QStringLiteral("File Types"));
    Control<QLineEdit>("DefaultExtEdit")->setText(QStringLiteral("htm"));
    // This pointer is used again after the second opening, which works because Open() keeps the
    // same form and its pages.
    auto* combo = Control<QComboBox>("NoExtensionFileTypeComboBox");
    combo->setCurrentIndex(combo->findText(QStringLiteral("Perl")));
    Select(QStringLiteral("Fonts and Colors"));
    form->ChangeFontBtn->click();
    form->CancelBtn->click();

    // Neither lazy page is selected again here; both are checked as the opening itself left them.
    Open();
    EXPECT_EQ(Control<QLineEdit>("DefaultExtEdit")->text(), QStringLiteral("html"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Unrecognized"));
    // The configured font may not be installed on the machine, so the label and the preview are
    // compared with the family that is really drawn.
    const QString drawn = prg->Config->EditorFont.ToInstalledFixedQFont().family();
    EXPECT_TRUE(form->FontLabel->text().startsWith(QStringLiteral("Font: ") + drawn));
    EXPECT_EQ(form->LMDEditView1->editorFont().family(), drawn);
    Control<QLineEdit>("TabWidthEdit")->setText(QStringLiteral("6"));
    form->OKBtn->click();
    // Only the tab width may differ, so neither the extension, the Perl type nor the font came
    // back. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Changes(before, SettingsNow()), (Snapshot{{"TabWidth", "6"}}));
}

// The notice bit and the startup tips bit share the TipFlags word. If OK wrote back the word as it
// was when the dialog opened, the notice would return. Clicking the tips box makes the dialog
// change the same word, so both cleared bits must survive together.
TEST_F(EditorOptionsTest, ANoticeAnsweredWhileTheDialogIsOpenStaysAnsweredAfterOk)
{
    DialogRecorder dialogs(AnswerDialogs);
    Open();
    Select(QStringLiteral("Fonts and Colors"));
    form->ChangeColorBtn->click();
    ASSERT_EQ(noticeBits, std::vector<uint32_t>{interfaceclass::kTipFlagsFontColorNotice});
    Control<QCheckBox>("StartUpTipsCheckBox")->click();
    form->OKBtn->click();
    EXPECT_FALSE(prg->Interface->TipFlags & interfaceclass::kTipFlagsFontColorNotice);
    EXPECT_FALSE(prg->Interface->TipFlags & interfaceclass::kTipFlagsStartupTips);
}

// Choosing a colour for a highlight that is switched off brings up an offer to switch it on. Yes
// must tick the box and reach the setting on OK, No must leave both off, and the colour is stored
// either way.
TEST_F(EditorOptionsTest, ColoursThatNeedAHighlightOptionOfferToTurnItOn)
{
    struct OfferCase {
        const char* button;
        const char* box;
        uint32_t mask;
        int answer;
        const char* title;
    };
    const OfferCase cases[] = {
        {"HighlightColorBtn", "HighlightCurrentLineCheckBox", interfaceclass::kFlags4HighlightCurrentLine,
         platform::IDYES, "Markvane: Enable Current Line Highlighting?"},
        {"HighlightColorBtn", "HighlightCurrentLineCheckBox", interfaceclass::kFlags4HighlightCurrentLine,
         platform::IDNO, "Markvane: Enable Current Line Highlighting?"},
        {"FocusColorBtn", "HighlightFocusLineCheckBox", interfaceclass::kFlags4FlashLines, platform::IDYES,
         "Markvane: Enable Focus Line Highlighting?"},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answer == platform::IDYES ? " Yes" : " No"));
        // Cleared before Open(), as the dialog takes its copy of the flags there. With the
        // highlight already on, there would be nothing to offer.
        prg->Interface->Flags4 &= ~c.mask;
        DialogRecorder dialogs([&c](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = AnswerDialogs(description);
            // Tells the two dialogs apart by their buttons: the offer has a Yes button and gets
            // the row's answer, while the colour dialog keeps the OK from AnswerDialogs().
            if (description.HasButton(platform::IDYES))
                answer.button = c.answer;
            return answer;
        });
        Open();
        Select(QStringLiteral("Fonts and Colors"));
        Control<QPushButton>(c.button)->click();
        form->OKBtn->click();
        // The colour dialog comes first and the offer second, so the caption to check is that of
        // entry 1.
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(dialogs.dialogs()[1].caption, QString::fromLatin1(c.title));
        EXPECT_EQ(Control<QCheckBox>(c.box)->isChecked(), c.answer == platform::IDYES);
        EXPECT_EQ(bool(prg->Interface->Flags4 & c.mask), c.answer == platform::IDYES);
        // No keeps the colour.
        EXPECT_EQ(SettingsNow().at(c.mask == interfaceclass::kFlags4FlashLines ? "EditorFocusLineBgColor"
                                                                               : "EditorSelectedLineBgColor"),
                  "302010");
        // Puts the colours back. The first two rows choose the same colour for the same setting,
        // so without this the No row would find "302010" already stored and pass without proving
        // anything.
        prg->Config->Assign(prgconfigclass());
    }
}

// Live spelling is held in two places, the checker's options and the interface flags, and the
// dialog has to keep both in step. Unlike the other boxes, this one acts on the click, so Cancel
// has nothing left to take back.
TEST_F(EditorOptionsTest, LiveSpellingActsAtOnceAndSurvivesCancel)
{
    DialogRecorder dialogs(platform::IDOK);
    SpellingWindow window;
    SetMainForm(&window);
    // Checker and setting both start switched on, so one click must turn both off. The other
    // checker options are kept by adding the bit to what is there.
    window.checker.SetOptions(window.checker.Options() | SpellChecker::kLiveSpelling);
    prg->Interface->Flags3 |= interfaceclass::kFlags3LiveSpelling;
    Open();
    Control<QCheckBox>("LiveSpellingCheckBox")->click();
    // Checked before any button is pressed, which shows that the click alone reached the checker.
    EXPECT_FALSE(window.checker.Options() & SpellChecker::kLiveSpelling);
    form->CancelBtn->click();
    EXPECT_FALSE(prg->Interface->Flags3 & interfaceclass::kFlags3LiveSpelling);

    // The engine's options may change it too: the dialog reads it back.
    Open();
    EXPECT_FALSE(Control<QCheckBox>("LiveSpellingCheckBox")->isChecked());
    State().ConfigHandle = 1;
    // Plays the engine's own options window, in which the user turns live spelling back on. It
    // captures nothing, as the table takes a plain function, so it finds the checker through
    // MainForm().
    EngineFunctions.ZOVOpenValidatorOptions = [](ZOVWND, int, int page) {
        g_optionsPages.push_back(page);
        if (SpellChecker* checker = MainForm()->MainSpellChecker())
            checker->SetOptions(checker->Options() | SpellChecker::kLiveSpelling);
        return 1;
    };
    form->VEOButton->click();
    // The whole list is compared, so the engine's window must have been opened exactly once and on
    // this page.
    EXPECT_EQ(g_optionsPages, std::vector<int>{TEditorOptionsForm::kEngineOptionsPage});
    EXPECT_TRUE(Control<QCheckBox>("LiveSpellingCheckBox")->isChecked());
    // The box and the stored flag have both followed the checker as soon as the engine's window
    // returned, with no OK pressed.
    EXPECT_TRUE(prg->Interface->Flags3 & interfaceclass::kFlags3LiveSpelling);
    // The form goes first, while the main window it may call is still registered. The main form is
    // then reset because window is a local object and would leave a dangling pointer behind.
    form.reset();
    SetMainForm(nullptr);
}

TEST_F(EditorOptionsTest, ThePreviewMarksTheSampleMessageLines)
{
    // A line is marked when it holds both a kind word and " line", whatever the case and with
    // extra blanks allowed, as in "  Error  line". " other line" lacks the kind and "<p>error</p>"
    // lacks the word line, so neither is marked.
    const std::pair<const char*, int32_t> lines[] = {
        {" error line", EditDocument::kErrorLineMarker},
        {" warning line", EditDocument::kWarningLineMarker},
        {" message line", EditDocument::kMessageLineMarker},
        {"a WARNING-line here", EditDocument::kNoLineMarker},   // no " line"
        {"  Error  line", EditDocument::kErrorLineMarker},
        {" other line", EditDocument::kNoLineMarker},
        {"<p>error</p>", EditDocument::kNoLineMarker},
    };
    for (const auto& [text, kind] : lines)
        EXPECT_EQ(TEditorOptionsForm::PreviewLineKind(QString::fromLatin1(text)), kind) << text;

    Open();
    Select(QStringLiteral("Fonts and Colors"));
    ASSERT_NE(form->LMDEditDocument1, nullptr);
    // Lines count from zero, so the sample text has its error, warning and message lines third,
    // fourth and fifth. The first line is ordinary and must stay unmarked.
    EXPECT_EQ(form->LMDEditDocument1->lineMarker(2), EditDocument::kErrorLineMarker);
    EXPECT_EQ(form->LMDEditDocument1->lineMarker(3), EditDocument::kWarningLineMarker);
    EXPECT_EQ(form->LMDEditDocument1->lineMarker(4), EditDocument::kMessageLineMarker);
    EXPECT_EQ(form->LMDEditDocument1->lineMarker(0), EditDocument::kNoLineMarker);
}

TEST_F(EditorOptionsTest, TheFileTypesPageListsTheTypesAndClearsTheNoExtensionType)
{
    auto* perl = parserclass::Find(State().FileTypes.get(), parserclass::kFindByName, 0, u"Perl");
    ASSERT_NE(perl, nullptr);
    // Switched off before the page is filled, so its row must start with "Off" and can later be
    // seen to change.
    perl->ParserFlags &= ~parserclass::kHighlighting;
    // Stored in lower case on purpose: the combo box must still settle on Perl.
    prg->Config->NoExtensionFileTypeID.setString(u"perl");
    Open();
    Select(QStringLiteral("File Types"));
    QTreeWidget* list = form->FileTypesListView;
    // The colour scheme entry is kept among the file types but is not one a user can edit here, so
    // it must not be counted or listed.
    EXPECT_EQ(list->topLevelItemCount(), 17);
    EXPECT_TRUE(list->findItems(QStringLiteral("Default Color Scheme"), Qt::MatchExactly).isEmpty());
    // Sorted whatever the case: "Delphi" before "DFM Files".
    EXPECT_LT(list->indexOfTopLevelItem(list->findItems(QStringLiteral("Delphi"), Qt::MatchExactly)[0]),
              list->indexOfTopLevelItem(list->findItems(QStringLiteral("DFM Files"), Qt::MatchExactly)[0]));
    QTreeWidgetItem* row = list->findItems(QStringLiteral("Perl"), Qt::MatchExactly)[0];
    EXPECT_EQ(row->text(1), QStringLiteral("Off"));
    EXPECT_EQ(row->text(2), QStringLiteral("PERL,PL,PLS,PLX,PM,CGI"));
    auto* combo = Control<QComboBox>("NoExtensionFileTypeComboBox");
    // The first entry stands for no type at all, and choosing it is how the setting is cleared at
    // the end of this test.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Unrecognized"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Perl"));

    // Edit Row without a row asks for one.
    DialogRecorder dialogs(platform::IDOK);
    // With nothing selected, the button must show the message box and open no editor, so exactly
    // one dialog is recorded.
    list->clearSelection();
    form->EditRowBtn->click();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("Please select a row to edit."));
    EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Select Row"));

    // With a row, the file-type dialog edits the entry itself, and the row shows the edit.
    {
        // A second recorder in its own block answers this edit alone and starts with an empty
        // list, so the earlier message is not counted again.
        DialogRecorder edit([](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = platform::IDOK;
            // The delimiters are handed back as they were shown, so the edit changes only the
            // extensions and the highlighting.
            answer.fieldTexts = {QStringLiteral("PL,PM"), description.fields.at(1).text};
            answer.verifyChecked = true;
            return answer;
        });
        list->setCurrentItem(row);
        form->EditRowBtn->click();
        ASSERT_EQ(edit.dialogs().size(), 1u);
    }
    // The entry has changed although OK has not been pressed on the options dialog. The same row
    // object must show the new texts, so the list updates it in place.
    EXPECT_EQ(perl->FileExtensions.toQString(), QStringLiteral("PL,PM"));
    EXPECT_EQ(row->text(1), QStringLiteral("On"));
    EXPECT_EQ(row->text(2), QStringLiteral("PL,PM"));

    // "Unrecognized" is stored as an empty ID, not as its label.
    combo->setCurrentIndex(0);
    form->OKBtn->click();
    EXPECT_TRUE(prg->Config->NoExtensionFileTypeID.isEmpty());
}
