// The Options menu and the Drag and Drop menu: the engine switches and the
// logging flag as the engine sees them, the validation log viewed and
// deleted, syntax highlighting, the editor options dialog's seam, and the
// drag-and-drop window fed with dropped files.

#include "mainform/MainFormTestSupport.h"

#include "editor/EngineBinding.h"
#include "editor/SettingsRegistry.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "forms/TDragDropForm.h"
#include "mainform/SecondaryWindows.h"

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Drives the window's menu commands and checks what they leave in the engine, in the option words
// of prg and on disk. Open() gives a window whose start-up has not finished, Started() one that is
// past it. Engine effects are checked by asking the engine for a flag or by searching the trace
// for the text of a call. Some tests fill shared function tables with their own functions for a
// while; the test or TearDown puts them back. DropWindowTest builds on this fixture and sends drag
// and drop events to the small window.
class OptionsMenuTest : public MainWindowTest {
protected:

    int Configuration() { return GetEngineConfigHandle(); }

    // The tests expect 1 for a flag that is set, whatever its mask, 0x8 or 0x100000. The call goes
    // through the function table, so a replaced ZOVGetFlag would answer here too.
    int EngineFlag(int id, unsigned mask) { return EngineFunctions.ZOVGetFlag(Configuration(), id, mask); }

    // The trace lines of the engine calls whose text begins with prefix.
    std::vector<std::string> Traced(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // rfind with start position 0 can match only at the beginning, which makes this a
        // starts-with test. The "(" in the callers' prefixes keeps longer function names out.
        for (const std::string& line : TraceLines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    // Replaces the log at the path the window itself uses, making the folder first, so the menu
    // commands find it there.
    std::filesystem::path WriteLog(TZOVQEForm& window, const char* text)
    {
        const std::filesystem::path path = QString::fromUtf16(window.ValidationLogPath().getString()).toStdString();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }
};

// --- Engine switches and logging -----------------------------------------------------------------------

TEST_F(OptionsMenuTest, EachEngineSwitchOpensUncheckedAndSetsItsOwnEngineFlagEvenBeforeStartUp)
{
    TZOVQEForm& window = Open();   // start-up not finished: the switches work all the same
    struct Case {
        QAction* item;
        int id;
        unsigned mask;
    };
    const Case cases[] = {
        {window.OptionsEnableAccessibilityChecking, 1021, 0x100000}, {window.OptionsEnableCSSChecking, 1022, 0x1},
        {window.OptionsEnableHTMLTidy, 1029, 0x1},  {window.OptionsEnableNsgmls, 1030, 0x1},
        {window.OptionsEnablePHP, 1031, 0x1},       {window.OptionsEnableJavaScript, 1032, 0x10000},
        {window.OptionsEnableJSLint, 1037, 0x1},
    };
    for (const Case& c : cases) {
        // Clears the flag, so that a 1 read after the click must come from the click. The search
        // of the trace below therefore asks for a last argument of 1.
        EngineFunctions.ZOVSetFlag(Configuration(), c.id, c.mask, 0);
        emit window.OptionsValidatorEngineOptions->aboutToShow();
        ASSERT_TRUE(c.item->isEnabled()) << c.id;
        EXPECT_FALSE(c.item->isChecked()) << c.id;
        c.item->trigger();
        EXPECT_EQ(EngineFlag(c.id, c.mask), 1) << c.id;
        // Even with the engine's check on, the submenu shows it unchecked, so choosing it sets it again.
        emit window.OptionsValidatorEngineOptions->aboutToShow();
        EXPECT_FALSE(c.item->isChecked()) << c.id;
    }
    const auto sets = Traced("ZOVSetFlag(");
    // The arguments are matched as text: ",1022,0x1,1)" is the CSS switch with its mask and the
    // value 1, so a call that clears the flag does not count.
    EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [](const std::string& line) {
        return line.find(",1022,0x1,1)") != std::string::npos;
    })) << "the engine was told through its own call";
}

// Answers of the engine for the logging flag, as a stand-in may give them.
int g_loggingAnswer = 0;
// -1 means that no call for 1006 came; the cases expect 0 or 1, so it can't pass for either.
int g_loggingSet = -1;
int AnswerLogging(int, int id, unsigned) { return id == 1006 ? g_loggingAnswer : 0; }
int RecordLogging(int, int id, unsigned, int on)
{
    if (id == 1006)
        g_loggingSet = on;
    return 0;
}

TEST_F(OptionsMenuTest, EnableLoggingTurnsOffForAnyNonZeroAnswerOfTheEngine)
{
    TZOVQEForm& window = Started();
    // The real engine: the item follows the flag, two clicks switch it on and off again.
    emit window.OptionsLogging->aboutToShow();
    EXPECT_FALSE(window.OptionsLoggingEnable->isChecked());
    window.OptionsLoggingEnable->trigger();
    EXPECT_EQ(EngineFlag(1006, 0x8), 1);
    emit window.OptionsLogging->aboutToShow();
    EXPECT_TRUE(window.OptionsLoggingEnable->isChecked());
    window.OptionsLoggingEnable->trigger();
    EXPECT_EQ(EngineFlag(1006, 0x8), 0);
    EXPECT_EQ(Traced("ZOVSetFlag(").size(), 2u);

    // An engine that answers the masked bit itself (8) is still switched off.
    const auto realGet = std::exchange(EngineFunctions.ZOVGetFlag, &AnswerLogging);
    // Both functions are replaced, because the click reads the flag through one and sends the new
    // value through the other.
    const auto realSet = std::exchange(EngineFunctions.ZOVSetFlag, &RecordLogging);
    // Engine answer, then the value the click must send. An answer of 8 counts as on and sends 0;
    // a comparison with 1 would take it for off and send 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {8, 0}, {0x7fffffff, 0}};
    for (const auto& [answer, expected] : cases) {
        g_loggingAnswer = answer;
        // Without this reset, a click that sends nothing could pass on the value of the round
        // before: the last three cases all expect 0.
        g_loggingSet = -1;
        window.OptionsLoggingEnableClick();
        EXPECT_EQ(g_loggingSet, expected) << "engine answered " << answer;
    }
    // The table outlives this test. The loop uses EXPECT, which goes on after a failure, so a
    // failed case still gets here.
    EngineFunctions.ZOVGetFlag = realGet;
    EngineFunctions.ZOVSetFlag = realSet;
}

// --- The validation log ----------------------------------------------------------------------------------

TEST_F(OptionsMenuTest, ViewLogOpensTheLogInATabAfterTheNoticeOrSaysThereIsNone)
{
    TZOVQEForm& window = Started();
    std::vector<uint32_t> noticeBits;
    StartupWindowTable startup;
    // Takes the place of the notice: it returns at once, so the command goes on to the log with no
    // window to close.
    startup.showTipOnce = [&](QWidget*, const char16_t* text, uint32_t* word, uint32_t, uint32_t bit) {
        EXPECT_TRUE(QString::fromUtf16(text).startsWith(QStringLiteral("To enable or disable logging")));
        noticeBits.push_back(bit);
        *word &= ~bit;
    };
    InstallStartupWindows(std::move(startup));
    const StrStoreW logPath = window.ValidationLogPath();
    ASSERT_TRUE(QString::fromUtf16(logPath.getString()).endsWith(QStringLiteral(".txt")));
    QFile::remove(QString::fromUtf16(logPath.getString()));

    window.OptionsLoggingView->trigger();
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].content, QStringLiteral("There is currently no log file on disk."));
    EXPECT_FALSE(window.Documents().FindOpenFile(logPath, nullptr));

    WriteLog(window, "validated: 2 errors\n");
    window.OptionsLoggingView->trigger();
    fileinfoclass* log = window.Documents().FindOpenFile(logPath, nullptr);
    ASSERT_TRUE(log);
    EXPECT_EQ(window.GetCurrentFileInfo(), log);
    EXPECT_EQ(dialogs_.dialogs().size(), 1u);
    // The command calls the hook on both clicks, although the first call cleared the bit.
    EXPECT_EQ(noticeBits, (std::vector<uint32_t>{interfaceclass::kTipFlagsLoggingNotice,
                                                 interfaceclass::kTipFlagsLoggingNotice}));
    // The lambda refers to noticeBits, a local, so the table must not keep it past the end of the
    // test.
    InstallStartupWindows({});
}

TEST_F(OptionsMenuTest, DeleteLogAsksTwiceWhenTheLogIsOpenAndKeepsItOnAnyRefusal)
{
    TZOVQEForm& window = Started();
    const StrStoreW logPath = window.ValidationLogPath();
    const std::filesystem::path file = WriteLog(window, "one run\n");
    struct Case {
        const char* what;
        bool openInTab;
        std::vector<int> answers;
        size_t questions;
        bool kept;
    };
    // The order counts. The second case opens the tab and, being cancelled, leaves it open; the
    // third finds it open and closes it; the fourth therefore starts without a tab and gets a
    // single question.
    const Case cases[] = {
        {"no to the first question", false, {platform::IDNO}, 1, true},
        {"cancel of the close", true, {platform::IDYES, platform::IDCANCEL}, 2, true},
        {"yes and OK: the tab closes, the file goes", true, {platform::IDYES, platform::IDOK}, 2, false},
        {"yes, not open", false, {platform::IDYES}, 1, false},
    };
    for (const Case& c : cases) {
        WriteLog(window, "one run\n");
        if (c.openInTab && !window.Documents().FindOpenFile(logPath, nullptr))
            window.AddNewFileTab(logPath.getString(), 0);
        // A new recorder for each case starts its count at zero and gives the case's answers in
        // order, IDYES before IDCANCEL.
        DialogRecorder dialogs(Buttons(c.answers));
        window.OptionsLoggingDelete->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), c.questions) << c.what;
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Delete Log File?")) << c.what;
        if (c.questions > 1)
            EXPECT_EQ(dialogs.dialogs()[1].caption, QStringLiteral("Markvane: Log File Will Close")) << c.what;
        EXPECT_EQ(std::filesystem::exists(file), c.kept) << c.what;
        EXPECT_EQ(window.Documents().FindOpenFile(logPath, nullptr) != nullptr, c.openInTab && c.kept) << c.what;
    }
}

// --- Syntax highlighting and the editor options dialog ---------------------------------------------------

TEST_F(OptionsMenuTest, SyntaxHighlightingWaitsForStartUpThenFlipsTheOptionAndTheMenuShowsIt)
{
    TZOVQEForm& window = Open();
    uint32_t& options = prg->Config->EditorFlags40;
    const uint32_t before = options;
    ASSERT_TRUE(options & prgconfigclass::kEditorFlags40SyntaxHighlighting);
    window.OptionsSyntaxHighlighting->trigger();
    EXPECT_EQ(options, before);
    // One idle call finishes the start-up; from here on the same click takes effect.
    RunIdleCalls(1);
    window.OptionsSyntaxHighlighting->trigger();
    EXPECT_FALSE(options & prgconfigclass::kEditorFlags40SyntaxHighlighting);
    emit window.Options->aboutToShow();
    EXPECT_FALSE(window.OptionsSyntaxHighlighting->isChecked());
    // The exclusive or leaves the bits that differ from the start, so equality with one mask shows
    // the other options unchanged.
    EXPECT_EQ(options ^ before, prgconfigclass::kEditorFlags40SyntaxHighlighting);
}

TEST_F(OptionsMenuTest, EditorOptionsSavesAndAppliesOnlyAfterOk)
{
    TZOVQEForm& window = Started();
    std::vector<int> requests;
    // The lambda below reads this by reference, so assigning it later changes the dialog's answer
    // without a new table.
    int answer = 0;
    SecondaryWindowTable table;
    table.editorOptionsDialog = [&](QWidget* owner, int flags) {
        EXPECT_EQ(owner, &window);
        requests.push_back(flags);
        // The dialog changes a setting; only OK makes the window take it.
        prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40StatusBarVisible;
        return answer;
    };
    InstallSecondaryWindows(std::move(table));
    const bool hidden = window.TBXStatusBar->isHidden();
    window.OptionsEditorOptions->trigger();
    EXPECT_EQ(window.TBXStatusBar->isHidden(), hidden) << "cancelled: nothing applied";
    answer = kEditorOptionsAccepted;
    // Undoes the flip left by the cancelled dialog. If the bit began as on, the first dialog
    // turned it off, this line turns it on, and the second dialog turns it off for OK to apply.
    // Without this line the second flip would bring back the starting value and the bar would not
    // change.
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40StatusBarVisible;
    EXPECT_EQ(window.EditorOptions(TZOVQEForm::kOpenFileTypesPage), 1);
    EXPECT_NE(window.TBXStatusBar->isHidden(), hidden);
    EXPECT_EQ(requests, (std::vector<int>{0, TZOVQEForm::kOpenFileTypesPage}));
    InstallSecondaryWindows({});
}

// --- The drag-and-drop window ----------------------------------------------------------------------------

class DropWindowTest : public OptionsMenuTest {
protected:
    // Opens the window through its menu item, so that the main window holds it in DragDropForm.
    // The table needs its factory before the trigger, which is what creates the form.
    TDragDropForm& ShownDropWindow(TZOVQEForm& window)
    {
        SecondaryWindowTable table;
        table.createDragDropForm = [](QWidget* owner) -> QWidget* { return new TDragDropForm(owner); };
        InstallSecondaryWindows(std::move(table));
        emit window.DragAndDropMenu->aboutToShow();
        EXPECT_FALSE(window.DragDropViewDragDropWindow->isChecked());
        window.DragDropViewDragDropWindow->trigger();
        auto* form = qobject_cast<QWidget*>(window.DragDropForm.data());
        EXPECT_TRUE(form && form->isVisible());
        return *static_cast<TDragDropForm*>(form);
    }

    void TearDown() override
    {
        // A table may hold lambdas over a test's locals, so it is emptied before the base class's
        // steps run.
        InstallSecondaryWindows({});
        OptionsMenuTest::TearDown();
    }

    std::vector<std::string> WriteFiles(const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            const std::filesystem::path path = root_ / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</body></html>\n";
            paths.push_back(path.string());
        }
        return paths;
    }

    // Sends enter and drop in the order of a real drag. sendEvent returns after the handler has
    // run, so callers can check the results at once.
    static void Drop(QWidget& target, const std::vector<std::string>& paths)
    {
        // Both events point to this object, so it has to live until the drop has been handled.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        // The drop goes to the window that took the drag when it entered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
    }
};

TEST_F(DropWindowTest, ThreeDroppedFilesAreValidatedOneByOneWithTheirProgressAndTheCaptionComesBack)
{
    TZOVQEForm& window = Started();
    TDragDropForm& dropWindow = ShownDropWindow(window);
    EXPECT_EQ(dropWindow.size(), QSize(88, 31));
    EXPECT_TRUE(dropWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    EngineFunctions.ZOVSetFlag(Configuration(), 1003, 0x1, 1);   // no pause between files
    const QString caption = window.windowTitle();
    const QString status = window.StatusTextStatusBarLabel->text();
    QStringList captions;
    QStringList statusTexts;
    // Caption and status text are read at the same moment, when the title changes. For the two
    // lists to be equal, the status item must be written before the caption.
    QObject::connect(&window, &QWidget::windowTitleChanged, [&](const QString& title) {
        if (!title.startsWith(QLatin1Char('[')))
            return;   // the window's own captions in between
        captions.append(title);
        statusTexts.append(window.StatusTextStatusBarLabel->text());
    });
    const auto paths = WriteFiles({"a.html", "b.html", "c.html"});
    Drop(dropWindow, paths);

    // The count starts at 1 and the name comes without its folder: the second of three files gives
    // "[2<>3] b.html".
    EXPECT_EQ(captions, (QStringList{"[1<>3] a.html", "[2<>3] b.html", "[3<>3] c.html"}));
    EXPECT_EQ(statusTexts, captions) << "the status item shows the same progress";
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(), status);
    // A path is added once for each trace line that contains it, so a file handed over twice would
    // make the comparison fail.
    std::vector<std::string> inputs;
    for (const std::string& line : Traced("ZOVSetStringW("))
        for (const std::string& path : paths)
            if (line.find(path) != std::string::npos)
                inputs.push_back(path);
    EXPECT_EQ(inputs, paths) << "one run per file, in the order dropped";
    EXPECT_EQ(Traced("ZOVRunJob(").size(), 3u);
    EXPECT_EQ(QString::fromUtf16(prg->Tools->LastValidateToolFile.getString()).toStdString(), paths.back());
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

TEST_F(DropWindowTest, ADropWithBothOptionsOffOnlySaysWhatToChooseAndLongPathsAreTakenWhole)
{
    TZOVQEForm& window = Started();
    TDragDropForm& dropWindow = ShownDropWindow(window);
    EngineFunctions.ZOVSetFlag(Configuration(), 1003, 0x1, 1);
    prg->Config->EditorFlags40 &= ~(prgconfigclass::kEditorFlags40ValidateDroppedFiles |
                                    prgconfigclass::kEditorFlags40ToolOnDroppedFiles);
    // Past the 256 characters of a fixed buffer.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/long-name.html";
    const auto paths = WriteFiles({deep});
    // The name alone has 120 + 1 + 120 + 1 + 14 = 256 characters, so the test's folder in front
    // takes the full path past 256.
    ASSERT_GT(paths[0].size(), 256u);
    Drop(dropWindow, paths);
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: Drag And Drop Action Not Specified"));
    EXPECT_TRUE(Traced("ZOVRunJob(").empty());

    // The popup's item switches the validator on again, as the main window's does.
    emit dropWindow.DragDropPopupMenu->aboutToShow();
    EXPECT_FALSE(dropWindow.DragDropUseValidatorPopup->isChecked());
    dropWindow.DragDropUseValidatorPopup->trigger();
    EXPECT_TRUE(prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40ValidateDroppedFiles);
    Drop(dropWindow, paths);
    EXPECT_EQ(Traced("ZOVRunJob(").size(), 1u);
    EXPECT_EQ(QString::fromUtf16(State().ExternalFile.getString()).toStdString(), paths[0]);
    EXPECT_EQ(QString::fromUtf16(prg->Tools->LastValidateToolFile.getString()).toStdString(), paths[0]);
}

TEST_F(DropWindowTest, TheToolDialogComesOncePerDropAndAFailingToolAsksToContinueExceptOnTheLastFile)
{
    TZOVQEForm& window = Started();
    TDragDropForm& dropWindow = ShownDropWindow(window);
    EngineFunctions.ZOVSetFlag(Configuration(), 1003, 0x1, 1);
    std::vector<QWidget*> toolDialogs;
    int toolAnswer = kDragDropToolCancel;
    SecondaryWindowTable table;
    // The new table takes the place of the one from ShownDropWindow, so the factory is given again
    // beside the tool dialog.
    table.createDragDropForm = [](QWidget* owner) -> QWidget* { return new TDragDropForm(owner); };
    table.dragDropToolForm = [&](QWidget* parent) {
        toolDialogs.push_back(parent);
        return toolAnswer;
    };
    InstallSecondaryWindows(std::move(table));
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40ValidateDroppedFiles |
                                  prgconfigclass::kEditorFlags40ToolOnDroppedFiles;
    ASSERT_TRUE(prg->Tools->ToolFlags40 & toolsclass::kToolFlags40ShowToolDialogOnDrop);
    const auto paths = WriteFiles({"first.html", "second.html", "third.html"});

    // Cancel in the tool dialog: nothing is processed.
    Drop(dropWindow, paths);
    EXPECT_EQ(toolDialogs, (std::vector<QWidget*>{&dropWindow}));
    EXPECT_TRUE(Traced("ZOVRunJob(").empty());

    // A tool the engine refuses fails on every file.
    prg->Tools->DefaultDragAndDropTool = -1;
    toolAnswer = kDragDropToolOk;
    std::vector<QString> instructions;
    // Yes to the question keeps the drop going past a failure; other boxes get OK. The rest of the
    // answer keeps the values from UnchosenAnswer.
    DialogRecorder answers([&](const platform::DialogDescription& description) {
        instructions.push_back(description.instruction);
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = description.instruction == QStringLiteral("Continue processing?") ? platform::IDYES
                                                                                          : platform::IDOK;
        return answer;
    });
    Drop(dropWindow, paths);
    // One from the cancelled drop and one from this drop of three files.
    EXPECT_EQ(toolDialogs.size(), 2u) << "once per drop, not per file";
    std::vector<QString> ours;
    for (const QString& instruction : instructions)
        if (instruction == QStringLiteral("Continue processing?") || instruction == QStringLiteral("Error using tool."))
            ours.push_back(instruction);
    // The first two failures ask whether to go on; the third, with no file left, just reports the
    // error. So first.html and second.html are validated and third.html is not, which gives two
    // jobs.
    EXPECT_EQ(ours, (std::vector<QString>{"Continue processing?", "Continue processing?", "Error using tool."}));
    // Yes goes on with the validator for the same file; the last file's failure ends the drop before it.
    EXPECT_EQ(Traced("ZOVRunJob(").size(), 2u);
}

TEST_F(DropWindowTest, TheHideItemAndTheViewItemKeepTheWindowsPlaceBetweenRuns)
{
    TZOVQEForm& window = Started();
    TDragDropForm& dropWindow = ShownDropWindow(window);
    dropWindow.move(140, 70);
    // Hiding stores the window's place and clears its visible bit in the interface options. The
    // form itself is kept, so the reference still serves for the second showing.
    dropWindow.HideDragDropWindowPopup->trigger();
    EXPECT_FALSE(dropWindow.isVisible());
    EXPECT_FALSE(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40DragDropWindowVisible);
    EXPECT_EQ(prg->Interface->DragDropWindowLeft, 140);
    window.DragDropViewDragDropWindow->trigger();
    EXPECT_TRUE(dropWindow.isVisible());
    EXPECT_EQ(dropWindow.pos(), QPoint(140, 70));
    // Moved while shown: the shutdown's step keeps the new place.
    dropWindow.move(150, 80);
    // Without this call the options would still hold the place stored at the last hiding, 140 and
    // 70.
    window.StoreDragDropWindowPosition();
    SaveSettingsToRegistry();

    TZOVQEForm& next = ReopenWithSavedSettings();
    // The window was shown when the settings were saved and its factory is still installed, so
    // start-up brings it back without a menu command.
    RunIdleCalls(1);
    ASSERT_TRUE(next.DragDropForm);
    EXPECT_TRUE(next.DragDropForm->isVisible());
    EXPECT_EQ(next.DragDropForm->pos(), QPoint(150, 80));
}

} // namespace
