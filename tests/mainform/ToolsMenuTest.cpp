// The Tools menu: the quick tools and the text file conversion as the engine
// sees them, the place every view of the document keeps through a tool's new
// version, the notices, the enabling when the menu opens, and the two
// outside programs: found through the machine's registry keys, started on the
// document's file after the save question, reported when missing or failing.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/ExternalPrograms.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "foundation/OlmRegistryExW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "support/FileDialogRecorder.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <sys/stat.h>

namespace {

// The path ends in a backslash, so that FullKey can append a program's name directly.
constexpr char16_t kAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// One string value under the local machine root, as Register writes it and the search for a
// program reads it.
struct RegisteredProgram {
    std::u16string key;     // under kAppPaths unless it starts with "SOFTWARE"
    std::u16string value;   // empty: the default value
    std::u16string path;
};

// Turns the short form used in the tables into a full key path: "UEDIT32.exe" gets the App Paths
// prefix, while "SOFTWARE\Bradbury\TopStyle" is returned unchanged.
std::u16string FullKey(const std::u16string& key)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return key.rfind(u"SOFTWARE", 0) == 0 ? key : std::u16string(kAppPaths) + key;
}

// A global, because the engine's function table takes a plain function, which cannot capture a
// test's local variable. The test that uses it clears it first.
std::vector<int> g_toolsOptionsPages;

// Stands in for the engine's options function: it keeps the requested page, opens nothing and
// returns 1.
int RecordToolsOptionsPage(ZOVWND, int, int page)
{
    g_toolsOptionsPages.push_back(page);
    return 1;
}

// The fixture gives the tests real files to open, registry entries that point to a recording
// script, and two ways to see what happened: Runs for outside programs and Traced for calls into
// the engine.
class ToolsMenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
    }


    QString Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = files_ / name;
        // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file
        // is written and closed before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return QString::fromStdString(path.string());
    }

    // Opens the file in a new tab and returns the info of the current document, which relies on
    // the new tab becoming the current one.
    fileinfoclass* OpenFile(const QString& path)
    {
        AddNewFileTabParmClass parameters(StrStoreW(path).getString(), 0, -1);
        // EXPECT is used because ASSERT would need a function that returns void.
        EXPECT_EQ(window_->Documents().AddNewFileTab(&parameters), TZOVQEForm::kOpenDone);
        return window_->GetCurrentFileInfo();
    }

    static void Register(const RegisteredProgram& entry)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(WriteRegistryString(entry.value.c_str(), entry.path.c_str(), HKEY_LOCAL_MACHINE,
                                        FullKey(entry.key).c_str()));
    }

    // A program that appends "--" and then each of its arguments, one a line, to runs.txt.
    std::u16string RecordingProgram()
    {
        // The script collects the whole run in one variable and appends it with a single printf,
        // so that the lines of one run stay together. Quoting "$@" keeps an argument with spaces
        // or quotes in one piece.
        const std::filesystem::path script = files_ / "record.sh";
        std::ofstream(script) << "#!/bin/sh\nblock='--'\nfor a in \"$@\"; do block=\"$block\n$a\"; done\n"
                                 "printf '%s\\n' \"$block\" >> \""
                              << (files_ / "runs.txt").string() << "\"\n";
        ::chmod(script.c_str(), 0755);
        // The path is returned in the form a registry value needs, ready to be passed to Register.
        return QString::fromStdString(script.string()).toStdU16String();
    }

    // The argument lists of the recorded runs, once there are count of them (or after ten seconds).
    std::vector<std::vector<std::string>> Runs(size_t count)
    {
        std::vector<std::vector<std::string>> runs;
        // The programs run on their own after the trigger returns, so the file is polled: 500
        // rounds of 20 milliseconds make the ten seconds.
        for (int wait = 0; wait < 500; ++wait) {
            // Each round reads the file from the beginning, so the runs of the previous round must
            // go or they would be counted twice.
            runs.clear();
            for (const std::string& line : FileLines(files_ / "runs.txt")) {
                // A "--" line opens a new run and the lines after it are its arguments: "--",
                // "/v", "a.css" gives one run of two arguments. Lines before the first "--" are
                // dropped.
                if (line == "--")
                    runs.emplace_back();
                else if (!runs.empty())
                    runs.back().push_back(line);
            }
            // More runs than expected also end the wait and are returned in full, so an unwanted
            // start makes the caller's comparison fail.
            if (runs.size() >= count)
                break;
            // qWait keeps the event loop running between reads, which a plain sleep would not.
            QTest::qWait(20);
        }
        // After a timeout the incomplete list is returned, and the caller's comparison shows what
        // did arrive.
        return runs;
    }

    // Returns the trace lines that contain part, as a plain substring match. Callers include the
    // closing bracket, so that ",5001,1)" does not also match ",5001,11)".
    std::vector<std::string> Traced(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& line : TraceLines())
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

    std::filesystem::path files_;
};

} // namespace

// --- Finding the outside programs ----------------------------------------------------------------------------

TEST_F(ToolsMenuTest, EachProgramIsTheFirstNonEmptyValueOfItsKeysInOrder)
{
    Started();
    struct Case {
        const char* name;
        ExternalProgram program;
        std::vector<RegisteredProgram> entries;
        std::u16string expected;
    };
    // The rows cover the order of the keys, the fall through to a later key when the first is
    // absent or holds an empty string, a named value that is read while the default value beside
    // it is ignored, and an entry of the other program that must not be taken.
    const Case cases[] = {
        {"both editor keys", ExternalProgram::UltraEdit,
         {{u"uestudio.exe", u"", u"/opt/ues/uestudio"}, {u"UEDIT32.exe", u"", u"/opt/ue/uedit"}}, u"/opt/ues/uestudio"},
        {"second editor key only", ExternalProgram::UltraEdit, {{u"UEDIT32.exe", u"", u"/opt/ue/uedit"}}, u"/opt/ue/uedit"},
        {"a named value, not the default", ExternalProgram::TopStyle,
         {{u"SOFTWARE\\Bradbury\\TopStyle", u"CurrentProVersion", u"/opt/ts/pro"},
          {u"SOFTWARE\\Bradbury\\TopStyle", u"", u"/wrong"}},
         u"/opt/ts/pro"},
        {"an empty first value", ExternalProgram::TopStyle,
         {{u"TopStyle.exe", u"", u""}, {u"TopStyle2.exe", u"", u"/opt/ts/two"}}, u"/opt/ts/two"},
        {"the other program's key", ExternalProgram::TopStyle, {{u"uestudio.exe", u"", u"/opt/ues/uestudio"}}, u""},
        {"nothing", ExternalProgram::UltraEdit, {}, u""},
    };
    // Each key that a row writes must be listed here, because this list is what gets deleted
    // between rows.
    const std::u16string allKeys[] = {u"TopStyle.exe", u"SOFTWARE\\Bradbury\\TopStyle", u"TopStyle2.exe",
                                      u"uestudio.exe", u"UEDIT32.exe"};
    // The search is handed the program's own registry object, so its root key and fallback flag
    // are noted first and compared after every search.
    const HKEY root = prg->Registry->RootKey();
    const uint32_t fallback = prg->Registry->Flags() & OlmRegistryExW::kFallbackOn;
    for (const Case& c : cases) {
        // Without this, the uestudio.exe entry of the first row would still win in the second.
        for (const std::u16string& key : allKeys)
            DeleteRegistryKey(HKEY_LOCAL_MACHINE, FullKey(key).c_str());
        for (const RegisteredProgram& entry : c.entries)
            Register(entry);
        const StrStoreW found = FindExternalProgram(c.program, *prg->Registry);
        EXPECT_EQ(std::u16string(found.getString()), c.expected) << c.name;
        // The program's store goes on with its settings where they belong.
        EXPECT_EQ(prg->Registry->RootKey(), root) << c.name;
        EXPECT_EQ(prg->Registry->Flags() & OlmRegistryExW::kFallbackOn, fallback) << c.name;
    }
}

TEST_F(ToolsMenuTest, AMissingProgramIsReportedEvenWithADocumentOpenAndNothingIsAsked)
{
    TZOVQEForm& window = Started();
    fileinfoclass* document = OpenFile(Write("page.html", "<p>text</p>"));
    // The changed text gives the program a reason to ask about saving. As no key is registered in
    // this test, the missing program has to be noticed before that question.
    document->EditDocument->setText(u"<p>changed</p>");
    // The style sheet item is used only after this call; the other tests that trigger it refresh
    // the list first as well.
    window.RefreshValidateDropDown();
    ASSERT_NE(window.ValidateStyleSheetItem, nullptr);
    const std::pair<QAction*, const char*> cases[] = {
        {window.EditWithUltraEdit, "Markvane: UltraEdit/UEStudio Not Found"},
        {window.ValidateStyleSheetItem, "Markvane: TopStyle Not Found"},
    };
    for (const auto& [item, caption] : cases) {
        // A new recorder for each item makes the count of one apply to that item alone; a save
        // question would be a second dialog.
        DialogRecorder dialogs;
        item->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u) << caption;
        const platform::DialogDescription& box = dialogs.dialogs()[0];
        EXPECT_EQ(box.caption, QString::fromLatin1(caption));
        EXPECT_EQ(box.icon, platform::MB_ICONINFORMATION) << caption;
        EXPECT_TRUE(box.expandedText.contains(QStringLiteral("<a href=\"https://"))) << caption;
    }
    EXPECT_TRUE(document->EditDocument->isModified()) << "nothing was saved";
}

// --- Starting them --------------------------------------------------------------------------------------------

TEST_F(ToolsMenuTest, TheEditorGetsTheDocumentsPathOnlyOnceItIsSaved)
{
    TZOVQEForm& window = Started();
    // The program must be registered before the item is triggered, or the notice about a missing
    // program would come instead of the save question.
    Register({u"uestudio.exe", u"", RecordingProgram()});

    // An untitled document: Save leads to Save As, which is cancelled; nothing starts and nothing is reported.
    window.Documents().FileNewClick();
    // Setting text marks the new document as modified, and it has no path yet, so saving it has to
    // ask for one.
    window.GetCurrentFileInfo()->EditDocument->setText(u"<p>new</p>");
    {
        DialogRecorder dialogs(platform::kFirstCustomButton);
        // With no chooser given, the recorder answers the file dialog as cancelled.
        FileDialogRecorder files;
        window.EditWithUltraEdit->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& question = dialogs.dialogs()[0];
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Save Document Now?"));
        EXPECT_EQ(question.instruction, QStringLiteral("Save document now?"));
        EXPECT_TRUE(question.content.endsWith(
            QStringLiteral("\" must be saved before editing in UltraEdit.\n\nDo you want to save this document now?")));
        EXPECT_EQ(question.footer, QStringLiteral("Automatic saving can be enabled in the Editor Options so that this "
                                                  "question is not asked."));
        EXPECT_EQ(files.dialogs().size(), 1u) << "the Save As dialog";
    }

    // The name holds a space and double quotes, the characters that would split or alter the
    // argument if it went through a command line without care.
    const QString path = Write("my \"page\".html", "<p>text</p>");
    fileinfoclass* document = OpenFile(path);
    document->EditDocument->setText(u"<p>mine</p>");
    {
        DialogRecorder dialogs(kDontSave);
        window.EditWithUltraEdit->trigger();
        EXPECT_EQ(dialogs.dialogs().size(), 1u) << "the question alone";
        // Declining leaves the change unsaved. The list of runs at the end shows that the program
        // was not started either.
        EXPECT_TRUE(document->EditDocument->isModified());
    }
    {
        // The first custom button is the one that saves: the file on disk then holds the new text
        // and the document is no longer modified.
        DialogRecorder dialogs(platform::kFirstCustomButton);
        window.EditWithUltraEdit->trigger();
        EXPECT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_FALSE(document->EditDocument->isModified());
        EXPECT_EQ(RegistryFolders::ReadText(path.toStdString()), "<p>mine</p>");
    }
    // With automatic saving the document is saved without a question.
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40SaveBeforeViewing;
    // The document was saved just above, so it needs a new change for the automatic saving to have
    // something to write.
    document->EditDocument->setText(u"<p>again</p>");
    {
        DialogRecorder dialogs;
        window.EditWithUltraEdit->trigger();
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(RegistryFolders::ReadText(path.toStdString()), "<p>again</p>");
    }
    // The path is one argument, its quotes and space kept; the refused runs started nothing.
    const std::vector<std::string> expected{path.toStdString()};
    EXPECT_EQ(Runs(2), (std::vector<std::vector<std::string>>{expected, expected}));
}

TEST_F(ToolsMenuTest, TheStyleSheetValidatorGetsItsSwitchesForHtmlAndForOtherDocuments)
{
    TZOVQEForm& window = Started();
    Register({u"TopStyle.exe", u"", RecordingProgram()});
    window.RefreshValidateDropDown();
    const QString page = Write("index.html", "<p>text</p>");
    const QString sheet = Write("a \"b\".css", "p { color: red }");
    // One recorder covers both starts. The files are opened and not changed, so no save question
    // is expected, and no error box either.
    DialogRecorder dialogs;
    OpenFile(page);
    window.ValidateStyleSheetItem->trigger();
    OpenFile(sheet);
    window.ValidateStyleSheetItem->trigger();
    EXPECT_TRUE(dialogs.dialogs().empty());
    // The HTML page is passed as one argument with "/o:" joined to its path, followed by "/v"; the
    // style sheet gets "/v" first and its bare path second.
    EXPECT_EQ(Runs(2), (std::vector<std::vector<std::string>>{{"/o:" + page.toStdString(), "/v"},
                                                                {"/v", sheet.toStdString()}}));
}

TEST_F(ToolsMenuTest, AProgramThatCannotStartIsReportedWithTheStopBox)
{
    TZOVQEForm& window = Started();
    // Write does not set the execute permission, so this file exists but cannot be started. The
    // other program fails in a different way: its path does not exist.
    const QString notExecutable = Write("notes.txt", "not a program");
    Register({u"UEDIT32.exe", u"", notExecutable.toStdU16String()});
    Register({u"TopStyle2.exe", u"", u"/nonexistent/topstyle"});
    window.RefreshValidateDropDown();
    OpenFile(Write("page.html", "<p>text</p>"));
    struct Case {
        QAction* item;
        QString caption;
        QString content;
    };
    // The editor's message names the registered program, while the validator's message has a fixed
    // text.
    const Case cases[] = {
        {window.EditWithUltraEdit, QStringLiteral("Markvane: Could Not Open With UltraEdit/UEStudio"),
         QStringLiteral("An error occurred opening this document with \"") + notExecutable + QStringLiteral("\".")},
        {window.ValidateStyleSheetItem, QStringLiteral("Markvane: Could Not Validate Document"),
         QStringLiteral("An error occurred validating this document with TopStyle.")},
    };
    for (const Case& c : cases) {
        DialogRecorder dialogs;
        c.item->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u) << c.caption.toStdString();
        EXPECT_EQ(dialogs.dialogs()[0].caption, c.caption);
        EXPECT_EQ(dialogs.dialogs()[0].content, c.content);
        // A program that is found but fails gets the error icon, unlike a missing one, which gets
        // the information icon.
        EXPECT_EQ(dialogs.dialogs()[0].icon, platform::MB_ICONERROR);
    }
}

// --- The engine's tools ----------------------------------------------------------------------------------------

TEST_F(ToolsMenuTest, TheQuickToolsReachTheEngineWithTheirOwnToolAndMakeANewVersion)
{
    TZOVQEForm& window = Started();
    // The number is the tool's own, seen as the last argument of the traced call. The numbers are
    // not consecutive: quoting is 11.
    const std::pair<QAction*, int> cases[] = {
        {window.ToolsLowercase, 1}, {window.ToolsUppercase, 2}, {window.ToolsStrip, 3},
        {window.ToolsTemplate, 4},  {window.ToolsQuote, 11},
    };
    fileinfoclass* document = OpenFile(Write("tools.html", "<P CLASS=a>Text</P>\r\n"));
    window.ToolsLowercase->trigger();
    // The tool does not edit the document in place. It makes a new one the current document and
    // links the old one as its previous version.
    EXPECT_EQ(window.GetCurrentFileInfo()->PreviousVersion.get(), document);
    for (const auto& [item, tool] : cases) {
        // The count is taken before each trigger because the trace keeps growing: lowercase has
        // already run once above, so only the increase by one says anything.
        const size_t before = Traced(",5001," + std::to_string(tool) + ")").size();
        item->trigger();
        EXPECT_EQ(Traced(",5001," + std::to_string(tool) + ")").size(), before + 1) << tool;
    }
}

TEST_F(ToolsMenuTest, EveryViewOfTheDocumentShowsItsNewVersionWhereTheUserLeftIt)
{
    TZOVQEForm& window = Started();
    // The window gets a real size and is shown, so that the views have a height to scroll in; the
    // 300 lines leave room for a first visible line of 140.
    window.resize(900, 700);
    window.show();
    std::string page;
    for (int line = 0; line < 300; ++line)
        page += line == 149 ? "<td width=10 height=5 align=left>\r\n" : "<P>" + std::to_string(line) + "</P>\r\n";
    fileinfoclass* document = OpenFile(Write("long.html", page));
    window.ViewSplitView->trigger();
    // The second tab control is switched to the same document, so that two views share it and each
    // can keep a place of its own. The ASSERT below confirms this before anything depends on it.
    window.SelectTab(window.LMDTabControl2, document, nullptr, 0);
    QApplication::processEvents();
    ASSERT_EQ(window.LMDEdit2->editDocument(), document->EditDocument.get());

    using Place = std::array<int32_t, 3>;   // the caret's line and column, the first line shown
    const auto placeOf = [](const EditView* view) {
        return Place{view->caretLine(), view->caretColumn(), view->firstVisibleLine()};
    };
    // Puts a view at a place. The first visible line is set last, so that it stands even if moving
    // the caret scrolls the view.
    const auto put = [](EditView* view, const Place& place) {
        view->setCaretOffset(view->editDocument()->lineStart(place[0]) + place[1]);
        view->setFirstVisibleLine(place[2]);
    };
    const Place first{149, 5, 140};
    const Place second{20, 2, 10};
    put(window.LMDEdit1, first);
    put(window.LMDEdit2, second);
    // The key goes to the first view, and that view must still be the current one after every
    // tool.
    window.LMDEdit1->setFocus();
    QTest::keyClicks(window.LMDEdit1, QStringLiteral("Z"));   // a change, so that Undo and Redo ask
    ASSERT_EQ(document->EditDocument->lineText(149), QStringLiteral("<td wZidth=10 height=5 align=left>"));
    // The "Z" goes in at column 5, after "<td w", which moves the caret to column 6 and leaves the
    // scroll position alone.
    const Place typed{149, 6, 140};

    // Answers Yes to the question about losing changes for as long as the cases run.
    DialogRecorder loseChanges(platform::IDYES);
    const auto undo = [&] { window.EditUndoLastMajorChangeClick(nullptr); };
    const auto redo = [&] { window.EditRedoLastMajorChangeClick(nullptr); };
    struct Case {
        const char* name;
        std::function<void()> run;
        bool keepsPlace;   // else both views start at the top
    };
    // The order matters: undo takes back the version that lowercase made, and redo needs that
    // undo. Removing the tags comes last because it is the one case that sends the views to the
    // top.
    const Case cases[] = {
        {"quote", [&] { window.ToolsQuote->trigger(); }, true},
        {"lowercase", [&] { window.ToolsLowercase->trigger(); }, true},
        {"undo", undo, true},
        {"redo", redo, true},
        {"uppercase", [&] { window.ToolsUppercase->trigger(); }, true},
        {"remove tags", [&] { window.ToolsStrip->trigger(); }, false},
    };
    int32_t scrolled = 0;   // each case scrolls on, so that no view kept from an earlier one passes for it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fileinfoclass* before = window.GetCurrentFileInfo();
        const Place inFirst{typed[0], typed[1], typed[2] - ++scrolled};
        const Place inSecond{second[0], second[1], second[2] + scrolled};
        put(window.LMDEdit1, inFirst);
        put(window.LMDEdit2, inSecond);
        c.run();
        const fileinfoclass* shown = window.GetCurrentFileInfo();
        // Each case must put another document in place of the current one; otherwise the places
        // would match simply because nothing had happened.
        ASSERT_NE(shown, before);
        // Both views have to follow to the new version, not only the one the tool was started
        // from.
        for (EditView* view : {window.LMDEdit1, window.LMDEdit2})
            EXPECT_EQ(view->editDocument(), shown->EditDocument.get()) << view->objectName().toStdString();
        EXPECT_EQ(window.CurrentEditView, window.LMDEdit1);
        const Place start{0, 0, 0};
        EXPECT_EQ(placeOf(window.LMDEdit1), c.keepsPlace ? inFirst : start);
        EXPECT_EQ(placeOf(window.LMDEdit2), c.keepsPlace ? inSecond : start);
    }
}

TEST_F(ToolsMenuTest, ConvertRunsTheTextFileToolOnThePickedFileOnly)
{
    TZOVQEForm& window = Started();
    const QString last = Write("last.txt", "old");
    const QString picked = Write("picked.txt", "line\r\n");
    // The last file used by the tool supplies both the folder and the name that the dialog offers.
    prg->Tools->LastToolFile = StrStoreW(last);
    fileinfoclass* document = OpenFile(Write("open.html", "<P>open</P>"));
    // Counts the engine calls with tool 5, the text file conversion.
    const auto runs = [this] { return Traced(",5001,5)").size(); };
    {
        FileDialogRecorder cancelled;
        window.ToolsConvert->trigger();
        ASSERT_EQ(cancelled.dialogs().size(), 1u);
        const platform::FileDialogDescription& offered = cancelled.dialogs()[0];
        EXPECT_EQ(offered.caption, QStringLiteral("Select File to Convert"));
        EXPECT_FALSE(offered.multiSelect);
        EXPECT_EQ(offered.folder, QString::fromStdString(files_.string()));
        EXPECT_EQ(offered.fileName, QStringLiteral("last.txt"));
        // Cancelling the dialog ends the command before the engine is called.
        EXPECT_EQ(runs(), 0u);
    }
    // This recorder accepts with a file other than the one offered and with filter 3, so the
    // checks below can tell the picked values from the earlier ones.
    FileDialogRecorder files([&](const platform::FileDialogDescription& description) {
        platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
        answer.accepted = true;
        answer.files = QStringList{picked};
        answer.filterIndex = 3;
        return answer;
    });
    window.ToolsConvert->trigger();
    EXPECT_EQ(runs(), 1u);
    // The picked path is handed to the engine's state, and is also kept as the file to offer next
    // time.
    EXPECT_EQ(State().ExternalFile.toQString(), picked);
    EXPECT_EQ(prg->Tools->LastToolFile.toQString(), picked);
    EXPECT_EQ(prg->Interface->DefaultFilterIndex, 3);
    // Unlike the quick tools, the conversion makes no new version: the open document stays current
    // with its text unchanged.
    EXPECT_EQ(window.GetCurrentFileInfo(), document);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("<P>open</P>"));
}

TEST_F(ToolsMenuTest, TidyShowsItsNoticeAndToolsOptionsTheEnginesToolsPage)
{
    TZOVQEForm& window = Started();
    OpenFile(Write("page.html", "<P>text</P>"));
    // Both Tidy items must show the same notice, each exactly once, and leave the document's text
    // alone.
    for (QAction* item : {window.ToolsTidy, window.ToolsTidyNoDialog}) {
        DialogRecorder dialogs;
        item->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u) << item->objectName().toStdString();
        EXPECT_EQ(dialogs.dialogs()[0].instruction, QStringLiteral("HTML Tidy is not available in this edition."));
    }
    EXPECT_EQ(window.GetCurrentFileInfo()->EditDocument->text(), QStringLiteral("<P>text</P>"));

    // The engine's function is swapped for the recording one and kept for restoring. Nothing
    // between the swap and the restore can leave the test early, so later tests get the real
    // function back.
    const auto engineOptions = std::exchange(EngineFunctions.ZOVOpenValidatorOptions, RecordToolsOptionsPage);
    g_toolsOptionsPages.clear();
    window.ToolsToolsOptions->trigger();
    EngineFunctions.ZOVOpenValidatorOptions = engineOptions;
    // Comparing the whole list checks both the page and that it was asked for exactly once.
    EXPECT_EQ(g_toolsOptionsPages, std::vector<int>{8}) << "the engine's tools page";
}

// --- Enabling --------------------------------------------------------------------------------------------------

TEST_F(ToolsMenuTest, OpeningTheMenuEnablesTheToolsByTheViewsTextAndReadOnlyState)
{
    TZOVQEForm& window = OpenShowing(QString());
    window.RefreshValidateDropDown();
    // These actions change the text, so they need text and a document that can be written. The two
    // in the next list only pass the document on, so text is enough for them.
    const std::vector<QAction*> changing = {window.ToolsTidy,      window.ToolsTidyNoDialog, window.ToolsLowercase,
                                            window.ToolsUppercase, window.ToolsStrip,        window.ToolsTemplate,
                                            window.ToolsQuote};
    const std::vector<QAction*> reading = {window.EditWithUltraEdit, window.ValidateStyleSheetItem};
    struct Case {
        const char16_t* text;
        bool readOnly;
        bool changeEnabled;
        bool readEnabled;
    };
    // Text of only spaces, tabs and line ends counts as empty and disables both groups. Read-only
    // takes away only the changing tools, and an empty read-only document disables everything.
    const Case cases[] = {
        {u" \r\n\t\r\n", false, false, false},
        {u"<p>text</p>", false, true, true},
        {u"<p>text</p>", true, false, true},
        {u"", true, false, false},
    };
    EditDocument* text = window.LMDEdit1->editDocument();
    for (const Case& c : cases) {
        // The case before may have left the document read-only, so that is lifted before the new
        // text is set, and the state of this case is applied afterwards.
        text->setReadOnly(false);
        text->setText(c.text);
        text->setReadOnly(c.readOnly);
        // Emitting the signal by hand runs the enabling without a menu popping up on the screen.
        emit window.Tools1->aboutToShow();
        for (QAction* item : changing)
            EXPECT_EQ(item->isEnabled(), c.changeEnabled) << item->objectName().toStdString() << c.readOnly;
        for (QAction* item : reading)
            EXPECT_EQ(item->isEnabled(), c.readEnabled) << item->objectName().toStdString() << c.readOnly;
        // Spell checking is not in the table; its item must agree with what the spelling commands
        // themselves answer for the same state.
        EXPECT_EQ(window.ToolsSpellCheck->isEnabled(),
                  window.Spelling().CanSpellCheck(nullptr, SpellingCommands::kSpellCheckSpellView, nullptr));
    }
}
