// Opening documents in the main window: the one open routine with its
// questions and error dialog, the placeholder of an empty strip, New, the
// Open dialog, the file named by the selection, the command line and web
// addresses, and the selection of tabs.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "foundation/SettingsKeys.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "foundation/StringArrayStoreW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "support/FileDialogRecorder.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>

#include <filesystem>
#include <fstream>

namespace {

using Parameters = AddNewFileTabParmClass;

// Each test writes its files under files_ and opens the window itself, through Started() or
// Open(), so it can still change settings, files or dialogs before the part of start-up it cares
// about.
class OpeningDocumentsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_ / "sub");
        // Qt takes its temporary folder from TMPDIR, so downloads stay inside this test's own
        // root. It has to be set before a test opens the window.
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        std::filesystem::create_directories(root_ / "tmp");
    }

    void TearDown() override
    {
        // The base is torn down first, so anything it still closes sees the same temporary folder
        // as the test did.
        MainWindowTest::TearDown();
        unsetenv("TMPDIR");
    }

    // The window after its deferred start-up, with the placeholder in its strips.

    QString File(const std::string& name, const std::string& bytes = "<p>text</p>\r\n")
    {
        const std::filesystem::path path = files_ / name;
        // Binary mode keeps the bytes exactly as given, line ends and encoding included. The
        // stream is a temporary that closes at the end of the statement, so the file is complete
        // on disk when the path is returned. Subfolders must exist already; only "sub" is made by
        // SetUp.
        std::ofstream(path, std::ios::binary) << bytes;
        return Path(name);
    }
    QString Path(const std::string& name) const { return QString::fromStdString((files_ / name).string()); }
    // A file of the run's own download folder (in the temporary folder).
    QString DownloadFile(const char* name)
    {
        return QDir(State().DownloadFolder().toQString()).filePath(QString::fromLatin1(name));
    }

    // A code page of -1 names none and leaves the choice to the open routine: a file with a UTF-8
    // mark then ends up as 65001. The result is one of the window's kOpen codes, which the tests
    // compare directly.
    int OpenFile(const QString& path, uint32_t flags = 0, int32_t codePage = -1)
    {
        Parameters parameters(StrStoreW(path).getString(), flags, codePage);
        return window_->Documents().AddNewFileTab(&parameters);
    }

    fileinfoclass* Current() { return window_->GetCurrentFileInfo(); }
    uint32_t DocumentCount() { return State().Documents->getCount(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int index = 0; index < window_->LMDTabControl1->count(); ++index)
            texts << window_->LMDTabControl1->tabText(index);
        return texts;
    }
    // Lets a test expect the status text's encoding part without fixing which encoding the loader
    // settled on.
    QString Suffix(const fileinfoclass* document) const
    {
        StrStoreW suffix;
        return document->GetEncodingName(suffix, fileinfoclass::kEncodingSuffix).toQString();
    }

    std::filesystem::path files_;
};

FileDialogRecorder::Chooser Choose(QStringList files, int32_t codePage = -1)
{
    // The answer starts as a cancelled one, so fields not set here keep their neutral values. The
    // list is captured by value because the chooser outlives this call.
    return [files = std::move(files), codePage](const platform::FileDialogDescription& description) {
        platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
        answer.accepted = true;
        answer.files = files;
        // The code page is handed over only when the dialog offered that choice, so a plain Open
        // dialog can't pass a test with an encoding it never asked for.
        if (description.chooseEncoding)
            answer.codePage = codePage;
        return answer;
    };
}

} // namespace

TEST_F(OpeningDocumentsTest, StartUpLeavesAnUntitledPlaceholderThatTheFirstOpenedFileReplaces)
{
    TZOVQEForm& window = Started();
    ASSERT_EQ(DocumentCount(), 1u);
    fileinfoclass* placeholder = Current();
    EXPECT_TRUE(placeholder->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("[Untitled]")});
    EXPECT_EQ(window.LMDTabControl2->count(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - [Untitled]"));

    // The first three bytes are the UTF-8 byte order mark and C3 A9 is an accented e. That mark is
    // why the status text names UTF-8 and the recent entry carries 65001.
    const QString page = File("page.html", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>\r\n");
    EXPECT_EQ(OpenFile(page), TZOVQEForm::kOpenDone);
    // Still one document: the file took the placeholder's place instead of being added beside it.
    ASSERT_EQ(DocumentCount(), 1u);
    fileinfoclass* document = Current();
    EXPECT_EQ(document->Path.toQString(), page);
    EXPECT_TRUE(document->OnDisk);
    EXPECT_FALSE(document->EditDocument->isModified());
    EXPECT_EQ(document->DocType, parserclass::kHtml);
    EXPECT_EQ(window.LMDEdit1->editDocument(), document->EditDocument.get());
    EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("page.html")});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - ") + page);
    EXPECT_EQ(Status(), QStringLiteral("Opened \"page.html\" [Unicode (UTF-8)]."));
    EXPECT_EQ(prg->Interface->Reopen.getEntry(0)->getText().toQString(), page);
    EXPECT_EQ(prg->Interface->Reopen.getNumber(0, 0), 65001);
    // Path("") ends in a separator, which chopped(1) removes to give the bare folder name.
    EXPECT_EQ(prg->Interface->ReopenFolders.getEntry(0)->getText().toQString(), Path("").chopped(1));
}

TEST_F(OpeningDocumentsTest, APlaceholderWithTypingInItStaysAndLosesItsMark)
{
    Started();
    fileinfoclass* placeholder = Current();
    // Modified text is what protects the placeholder. Opening a file then adds a second tab, and
    // clearing the replaceable mark means that a later open can't take this document's place
    // either.
    placeholder->EditDocument->setText(u"draft");
    ASSERT_TRUE(placeholder->EditDocument->isModified());
    EXPECT_EQ(OpenFile(File("page.html")), TZOVQEForm::kOpenDone);
    EXPECT_EQ(DocumentCount(), 2u);
    EXPECT_EQ(window_->LMDTabControl1->count(), 2);
    EXPECT_FALSE(placeholder->State & fileinfoclass::StateReplaceable);
    EXPECT_NE(Current(), placeholder);
}

TEST_F(OpeningDocumentsTest, TheSameFileAgainSelectsItsTabAndAnotherLetterCaseIsAnotherFile)
{
    TZOVQEForm& window = Started();
    const QString first = File("a.html");
    // This needs a file system that tells letter cases apart; elsewhere the second write would
    // land in the first file.
    const QString other = File("A.html");
    OpenFile(first);
    OpenFile(File("b.html"));
    // Opening a.html replaced the placeholder, so it sits at index 0 and b.html at 1.
    fileinfoclass* a = State().Documents->itemAs<fileinfoclass>(0);
    ASSERT_NE(Current(), a);

    // The detour through "sub" names the same file in another spelling, so the comparison with
    // open documents has to work on the resolved path. The count stays at 2 and the existing tab
    // is selected.
    EXPECT_EQ(OpenFile(Path("sub/../a.html")), TZOVQEForm::kOpenDone);
    EXPECT_EQ(DocumentCount(), 2u);
    EXPECT_EQ(Current(), a);
    EXPECT_EQ(window.LMDEdit1->editDocument(), a->EditDocument.get());
    EXPECT_EQ(Status(), QStringLiteral("Already opened: \"a.html\"") + Suffix(a));

    EXPECT_EQ(OpenFile(other), TZOVQEForm::kOpenDone);
    EXPECT_EQ(DocumentCount(), 3u);
    EXPECT_EQ(Current()->Path.toQString(), other);
}

TEST_F(OpeningDocumentsTest, AFileThatCannotBeReadShowsTheErrorDialogAndLosesNothing)
{
    Started();
    // A folder with a document's name exists but can't be read as a file, which takes the failure
    // past a mere check for existence.
    std::filesystem::create_directories(files_ / "folder.html");
    OpenFile(File("kept.html"));
    // Counted after kept.html is opened, so that its own recent entry is included and each failed
    // open must leave the number as it is.
    const uint32_t recentBefore = prg->Interface->Reopen.getCount();
    struct Case {
        QString path;
        int answer;
        int result;
    };
    const Case cases[] = {
        {Path("missing.html"), platform::IDCANCEL, TZOVQEForm::kOpenCancelled},
        {Path("folder.html"), platform::IDCANCEL, TZOVQEForm::kOpenCancelled},
        {Path("missing.html"), 0, TZOVQEForm::kOpenLoadFailed},   // the dialog closed otherwise
    };
    for (const Case& c : cases) {
        // A new recorder for each case makes the count of one dialog apply to that case alone.
        // Cancel and a dialog closed without a choice give different results, which lets a caller
        // that opens several files tell "stop" from "this one failed".
        DialogRecorder dialogs(Buttons({c.answer}));
        EXPECT_EQ(OpenFile(c.path), c.result) << c.path.toStdString();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& shown = dialogs.dialogs().front();
        EXPECT_EQ(shown.caption, QStringLiteral("Markvane: Error Opening File"));
        EXPECT_EQ(shown.instruction, QStringLiteral("Can't open document."));
        EXPECT_TRUE(shown.content.startsWith(QStringLiteral("An error occurred trying to open \"") + c.path +
                                             QStringLiteral("\".\n\nThe document may not exist")));
        EXPECT_TRUE(shown.HasButton(100));
        EXPECT_TRUE(shown.HasButton(platform::IDCANCEL));
        EXPECT_FALSE(shown.HasButton(platform::IDOK));
        // simplified() turns the line breaks of the dialog text into single spaces, as the status
        // bar shows the same message on one line.
        EXPECT_EQ(Status(), shown.content.simplified());
        EXPECT_EQ(DocumentCount(), 1u);
        EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("kept.html")});
        EXPECT_EQ(prg->Interface->Reopen.getCount(), recentBefore);
    }
}

TEST_F(OpeningDocumentsTest, TryAgainOpensTheRestoredFileAndRemoveFromListDropsTheRecentEntry)
{
    Started();
    const QString path = Path("late.html");
    {
        // The file is written from inside the answer, after the first load has failed and before
        // button 100 asks for another. The retry succeeds, so one dialog is recorded and the
        // result is the same as for an ordinary open.
        DialogRecorder dialogs([&](const platform::DialogDescription& description) {
            File("late.html");   // restored while the dialog is up
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = 100;
            return answer;
        });
        EXPECT_EQ(OpenFile(path), TZOVQEForm::kOpenDone);
        EXPECT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_TRUE(Status().startsWith(QStringLiteral("Opened \"late.html\"")));
    }

    interfaceclass& settings = *prg->Interface;
    const QString gone = Path("gone.html");
    // Two names that differ only in letter case go into the recent list, so that removing one
    // shows whether the match respects case. The one added last stands first.
    window_->Documents().Recent().AddToRecentLists(StrStoreW(gone).getString(), -1);
    window_->Documents().Recent().AddToRecentLists(StrStoreW(Path("Gone.html")).getString(), -1);
    // Button 101 removes the entry; it is answered here to an open that carries kFromRecentList,
    // which also changes the dialog's instruction.
    DialogRecorder dialogs(Buttons({101}));
    EXPECT_EQ(OpenFile(gone, Parameters::kFromRecentList), TZOVQEForm::kOpenLoadFailed);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs().front().instruction, QStringLiteral("Can't open document from the recent files list."));
    // findString counts from 1 and gives 0 when nothing matches. So "gone.html" has left the list,
    // while "Gone.html" is still its first entry.
    EXPECT_EQ(settings.Reopen.findString(StrStoreW(gone), StringArrayStoreW::FindCaseSensitive), 0);
    EXPECT_EQ(settings.Reopen.findString(StrStoreW(Path("Gone.html")), StringArrayStoreW::FindCaseSensitive), 1);
}

TEST_F(OpeningDocumentsTest, TheQuestionsBeforeOpeningDecideWhetherAndHowAFileOpens)
{
    Started();
    std::filesystem::create_directories(files_ / "Temporary Internet Files");
    struct Case {
        std::string name;
        int answer;            // of the one question; 0 when none may come
        bool verify;
        int result;
        int32_t docType;       // of the opened document; 0 when nothing opens
    };
    // The cases cover a temporary-file name that is declined, an unknown type declined and then
    // accepted, and a browser cache file. The last has no usable extension, yet opens as HTML
    // without a question.
    const Case cases[] = {
        {"~zov_page.html", platform::IDNO, false, TZOVQEForm::kOpenTemporaryDeclined, 0},
        {"notes.xyz", platform::IDNO, true, TZOVQEForm::kOpenDeclined, 0},
        {"notes.xyz", platform::IDYES, false, TZOVQEForm::kOpenDone, parserclass::kUnknownType},
        {"Temporary Internet Files/page[1]", 0, false, TZOVQEForm::kOpenDone, parserclass::kHtml},
    };
    for (const Case& c : cases) {
        // The queue is emptied for each case, or a file-types command queued by the second case
        // would be counted again in the third.
        State().CommandQueue.removeAll(0);
        DialogRecorder dialogs([&](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = c.answer;
            answer.verifyChecked = c.verify;
            return answer;
        });
        const uint32_t before = DocumentCount();
        EXPECT_EQ(OpenFile(File(c.name)), c.result) << c.name;
        EXPECT_EQ(dialogs.dialogs().size(), c.answer ? 1u : 0u) << c.name;
        // The count is compared only when nothing opens. The first file that does open replaces
        // the placeholder, so an unchanged number would not tell success from refusal there.
        if (c.docType) {
            EXPECT_EQ(Current()->DocType, c.docType) << c.name;
        } else {
            EXPECT_EQ(DocumentCount(), before) << c.name;
        }
        // The file-types page is asked for whatever the answer.
        EXPECT_EQ(State().CommandQueue.findString(u"-EditorOptionsOpenFileTypesPage", 0), c.verify ? 1 : 0) << c.name;
    }
    DialogRecorder dialogs(Buttons({platform::IDYES}));
    OpenFile(File("other.xyz"));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs().front().content,
              QStringLiteral("The file \"other.xyz\" does not have a recognizable file type.\n\n"
                             "Would you like to open this file in the editor anyway?"));
}

TEST_F(OpeningDocumentsTest, TheOpenDialogOpensEveryChosenFileAndSelectsTheLast)
{
    TZOVQEForm& window = Started();
    EXPECT_TRUE(window.FileOpen->isEnabled());
    EXPECT_TRUE(window.FileOpenBtn->isEnabled());
    // The last file lies in another folder than the first, so the checks below can tell which of
    // them decides the current document and which the remembered folder.
    const QStringList chosen{File("one.html"), File("two.css"), File("sub/three.js")};
    FileDialogRecorder fileDialogs(Choose(chosen));
    window.FileOpen->trigger();

    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    const platform::FileDialogDescription& description = fileDialogs.dialogs().front();
    EXPECT_EQ(description.kind, platform::FileDialogKind::Open);
    EXPECT_EQ(description.caption, QStringLiteral("Select File or Files to Open"));
    EXPECT_TRUE(description.multiSelect);
    EXPECT_FALSE(description.chooseEncoding);
    EXPECT_EQ(description.filter, prg->Interface->FileFilter.toQString());
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("one.html"), QStringLiteral("two.css"),
                                       QStringLiteral("three.js")}));
    EXPECT_EQ(Current()->Path.toQString(), chosen.back());
    // The folder is that of the first file chosen, "files", and not "files/sub" of the last.
    EXPECT_EQ(prg->Interface->LastOpenFileFolder.toQString(), Path("").chopped(1));

    // The next dialog starts in the folder of the first file chosen last time.
    FileDialogRecorder again;
    window.FileOpen->trigger();
    ASSERT_EQ(again.dialogs().size(), 1u);
    EXPECT_EQ(again.dialogs().front().folder, Path("").chopped(1));
    // The second recorder has no chooser and brings no files, so the three documents stay as they
    // are.
    EXPECT_EQ(DocumentCount(), 3u);
}

TEST_F(OpeningDocumentsTest, AMissingFileOfTheOpenDialogIsCreatedWhenTheUserSaysSo)
{
    TZOVQEForm& window = Started();
    // The chosen name "fresh" has no extension. The default one is added before the question is
    // asked, so both the question and the created file say "fresh.html".
    prg->Config->DefaultFileExtension.setString(u"html");
    FileDialogRecorder fileDialogs(Choose({Path("fresh"), Path("skipped.html")}));
    // The answers are used in order: yes creates and opens the first file, no skips the second.
    // Declining one leaves no file and no tab for it.
    DialogRecorder dialogs(Buttons({platform::IDYES, platform::IDNO}));
    window.Documents().FileOpenClick(0);

    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Can't Open File"));
    EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("Cannot open the file \"") + Path("fresh.html") +
                                                QStringLiteral("\".\n\nThe file may not exist. Do you want to "
                                                               "create this file?"));
    EXPECT_TRUE(std::filesystem::exists(files_ / "fresh.html"));
    EXPECT_FALSE(std::filesystem::exists(files_ / "skipped.html"));
    EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("fresh.html")});
}

TEST_F(OpeningDocumentsTest, OpenWithEncodingLoadsTheFileInTheChosenCodePage)
{
    TZOVQEForm& window = Started();
    // Each of the six letters is one byte in code page 1251, so the first six characters of the
    // loaded text are the whole word, without the line end.
    const QString path = File("cyrillic.txt", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n");   // "Привет" in 1251
    FileDialogRecorder fileDialogs(Choose({path}, 1251));
    window.Documents().OpenFileDialog(nullptr, TZOVQEForm::kOpenWithEncoding, 0, nullptr);

    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_TRUE(fileDialogs.dialogs().front().chooseEncoding);
    EXPECT_EQ(fileDialogs.dialogs().front().caption, QStringLiteral("Open File with Encoding"));
    fileinfoclass* document = Current();
    EXPECT_EQ(document->CodePage, 1251);
    EXPECT_EQ(document->EditDocument->text().left(6), QStringLiteral("Привет"));
    EXPECT_EQ(Status(), QStringLiteral("Opened \"cyrillic.txt\" [Cyrillic (Windows)]."));
    // The recent entry keeps the code page that was chosen by hand, next to the path.
    EXPECT_EQ(prg->Interface->Reopen.getNumber(0, 0), 1251);
}

TEST_F(OpeningDocumentsTest, FileNewAddsAnUntitledDocumentAndEveryStripKeepsOne)
{
    TZOVQEForm& window = Started();
    EXPECT_TRUE(window.FileNew->isEnabled());
    OpenFile(File("page.html"));
    window.FileNew->trigger();
    ASSERT_EQ(DocumentCount(), 2u);
    fileinfoclass* fresh = Current();
    EXPECT_TRUE(fresh->Path.isEmpty());
    // A document from New isn't a placeholder, although both show as "[Untitled]": it lacks the
    // replaceable mark.
    EXPECT_FALSE(fresh->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("page.html"), QStringLiteral("[Untitled]")}));

    // With every document gone, each strip gets a placeholder again.
    for (fileinfoclass* document : {fresh, State().Documents->itemAs<fileinfoclass>(0)})
        tabinfoclass::DeleteTab(State().TabBindings.get(), document, State().Documents.get(),
                                tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
    ASSERT_EQ(window.LMDTabControl1->count(), 0);
    // Only empty strips are filled. The first call adds one placeholder to the bare strip, and the
    // second finds nothing empty, so the count stays at 1.
    EXPECT_EQ(window.Documents().UpdateTabControls(), 0);
    ASSERT_EQ(DocumentCount(), 1u);
    EXPECT_TRUE(Current()->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(window.LMDTabControl2->count(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - [Untitled]"));
    EXPECT_EQ(window.Documents().UpdateTabControls(), 0);
    EXPECT_EQ(DocumentCount(), 1u);
}

TEST_F(OpeningDocumentsTest, ChoosingATabShowsItsDocumentInTheView)
{
    TZOVQEForm& window = Started();
    OpenFile(File("a.html"));
    OpenFile(File("b.html"));
    fileinfoclass* a = State().Documents->itemAs<fileinfoclass>(0);
    // Changing the index makes the tab bar emit its change signal, so the window's own handler
    // does the work, as it would after a click.
    window.LMDTabControl1->setCurrentIndex(0);   // as the user's click does
    EXPECT_EQ(window.LMDEdit1->editDocument(), a->EditDocument.get());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - ") + Path("a.html"));

    // An index past the end takes the last tab; an empty strip has nothing to select.
    EXPECT_EQ(window.Documents().SelectTabWithIndex(nullptr, 9, nullptr, 0), 0);
    EXPECT_EQ(window.LMDTabControl1->currentIndex(), 1);
    // The current document is asked for again, and with this flag the call reports 2 for a
    // selection that was kept, where a selection made gives 0.
    EXPECT_EQ(window.SelectTab(nullptr, Current(), nullptr, TZOVQEForm::kSelectKeepWhenCurrent), 2);
    QTabBar empty;
    EXPECT_EQ(window.Documents().SelectTabWithIndex(&empty, 0, nullptr, 0), 4);
}

TEST_F(OpeningDocumentsTest, CommandLineFilesOpenFromTheFolderTheyWereGivenIn)
{
    Started();
    File("sub/given.html");
    // The third argument is the folder the name was given in. The bare name exists only in "sub",
    // so it opens only if it is joined to that folder. The command waits in the queue until
    // ProcessCommands runs.
    State().AddCommand(u"given.html", 0, StrStoreW(Path("sub")).getString());
    State().ProcessCommands();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->Path.toQString(), Path("sub/given.html"));
    EXPECT_EQ(TabTexts(), QStringList{QStringLiteral("given.html")});
}

TEST_F(OpeningDocumentsTest, TheSelectionNamesAFileBesideTheCurrentDocument)
{
    TZOVQEForm& window = Started();
    File("sub/other.html");
    OpenFile(File("page.html", "sub/other.html\r\nmore text\r\n"));
    // The whole text is selected, two lines of it, but only the first names a file. It is relative
    // and is looked up from the folder of page.html.
    window.LMDEdit1->setSelection(0, Current()->EditDocument->text().size());
    window.EditorPopupOpenFile->trigger();
    EXPECT_EQ(Current()->Path.toQString(), Path("sub/other.html"));
    EXPECT_EQ(DocumentCount(), 2u);
}

TEST_F(OpeningDocumentsTest, AWebAddressDownloadsIntoItsOwnFileAndOpensUntitled)
{
    Started();
    LocalHttpServer server;
    // The last number of each route makes this page finish after the other one, so the order of
    // arrival differs from the order asked for.
    server.route("/one.html", {200, "OK", {{"Content-Type", "text/html"}}, "<html><body>one</body></html>\r\n", 300});
    server.route("/two.html", {200, "OK", {{"Content-Type", "text/html"}}, "<html><body>two</body></html>\r\n", 100});
    // One command holds both addresses, split at the space, and the first has its scheme in
    // capitals to show that letter case doesn't matter there.
    const QString command = server.url("/one.html").replace("http:", "HTTP:") + ' ' + server.url("/two.html");
    State().AddCommand(StrStoreW(command).getString(), 0);
    State().ProcessCommands();
    // Both run at once, each into its own file; nothing opens before a download has ended.
    EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 2u);
    // The second download gets a number in its name. With one shared name, two transfers running
    // at once would write into the same file.
    EXPECT_TRUE(QFile::exists(DownloadFile("ZOVAddNewHTTP.txt")));
    EXPECT_TRUE(QFile::exists(DownloadFile("ZOVAddNewHTTP2.txt")));
    EXPECT_EQ(DocumentCount(), 1u);

    // The macro keeps the event loop running while it waits, which the transfers need to make
    // progress, and gives up after ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(fileinfoextraclass::RunningTransferCount(), size_t(0), 10000);
    ASSERT_EQ(DocumentCount(), 2u);   // the first took the placeholder's place
    for (uint32_t index : {0u, 1u}) {
        fileinfoclass* document = State().Documents->itemAs<fileinfoclass>(index);
        ASSERT_NE(document->WebOrigin, nullptr);
        // The quicker one arrives first.
        const char* name = index == 0 ? "two" : "one";
        EXPECT_EQ(document->EditDocument->text(), QStringLiteral("<html><body>%1</body></html>\r\n").arg(name));
        EXPECT_TRUE(document->WebOrigin->URL.toQString().endsWith(QStringLiteral("/%1.html").arg(name)));
        EXPECT_TRUE(document->Path.isEmpty());
        EXPECT_FALSE(document->OnDisk);
        EXPECT_FALSE(document->EditDocument->isModified());
        EXPECT_EQ(document->DocType, parserclass::kHtml);
    }
    EXPECT_EQ(State().PendingWebInfo, nullptr);
    // The text now lives in the documents, so the download files are gone once both have been
    // opened.
    EXPECT_FALSE(QFile::exists(DownloadFile("ZOVAddNewHTTP.txt")));
    EXPECT_FALSE(QFile::exists(DownloadFile("ZOVAddNewHTTP2.txt")));

    // A failed transfer opens nothing; its record waits to be freed (unless
    // an idle clean-up, which comes at random, has freed it already).
    EXPECT_EQ(OpenFile(server.url("/missing.html"), Parameters::kMayDownload), TZOVQEForm::kOpenDone);
    // The open call has already reported success, as it only starts the transfer. The server has
    // no such route, and that failure shows up later, without a new document.
    QTRY_COMPARE_WITH_TIMEOUT(fileinfoextraclass::RunningTransferCount(), size_t(0), 10000);
    EXPECT_EQ(DocumentCount(), 2u);
    EXPECT_LE(State().WebInfoItems.getCount(), 1u);

    // A download that cannot start leaves nothing behind.
    State().TempFolder = StrStoreW(QString::fromStdString((root_ / "no-such-folder").string()));
    // The download's target lies in a folder that doesn't exist, so this failure is known at once
    // and has its own result, unlike a transfer that fails while running.
    EXPECT_EQ(OpenFile(server.url("/one.html"), Parameters::kMayDownload), TZOVQEForm::kOpenDownloadFailed);
    EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 0u);
}

TEST_F(OpeningDocumentsTest, CancellingTheErrorDialogStopsReopeningTheLastDocuments)
{
    // Open() leaves the deferred start-up undone, unlike Started(). The option and the list must
    // be stored before the idle call below, because that is when the last documents are reopened.
    TZOVQEForm& window = Open();
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40ReopenLastFiles;
    StringArrayStoreW last(-1);
    for (const char* name : {"gone1.html", "gone2.html"})
        last.addStringEx2(StrStoreW(Path(name)).getString(), StringArrayStoreW::PtrWideText, nullptr,
                          StringArrayStoreW::AddAtEnd);
    last.saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(kLastOpenFilesKey),
                        StringArrayStoreW::CountNumberOfStrings, 0);
    DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
    RunIdleCalls(1);
    // Both stored files are missing, so going on after the first Cancel would have brought a
    // second dialog.
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(window.LMDTabControl1->count(), 1);   // the placeholder
}

TEST_F(OpeningDocumentsTest, ADocumentFromTheWebDialogOpensUntitledWritableAndQuiet)
{
    TZOVQEForm& window = Started();
    OpenFile(File("page.html"));
    LocalHttpServer server;
    server.route("/style.css", {200, "OK", {{"Content-Type", "text/css"}}, "p { color: red }\r\n"});
    auto record = std::make_unique<fileinfoextraclass>();
    record->URL = StrStoreW(server.url("/style.css"));
    // The raw pointer is taken before the record is moved away. It stays usable because the new
    // document ends up owning that same record as its WebOrigin, as checked below.
    fileinfoextraclass* started = record.get();
    EXPECT_EQ(window.Documents().StartOpenFromWeb(std::move(record), u"ZOVOpenFromWeb.txt", 1), 0);
    EXPECT_EQ(started->TransferFlags, fileinfoextraclass::kOpenAsNewTab);
    EXPECT_EQ(started->TargetFile.toQString(), DownloadFile("ZOVOpenFromWeb.txt"));

    QTRY_COMPARE_WITH_TIMEOUT(DocumentCount(), 2u, 10000);
    fileinfoclass* document = State().Documents->itemAs<fileinfoclass>(1);
    EXPECT_EQ(document->WebOrigin.get(), started);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("p { color: red }\r\n"));
    EXPECT_TRUE(document->Path.isEmpty());
    EXPECT_FALSE(document->EditDocument->isModified());
    EXPECT_FALSE(document->EditDocument->isReadOnly());
    EXPECT_EQ(document->DocType, parserclass::kCss);
    EXPECT_EQ(Status(), QStringLiteral("Status: 200, Reason: OK"));   // a quiet open: no "Opened" text
    EXPECT_FALSE(QFile::exists(started->TargetFile.toQString()));

    // A missing record gives -1, and one whose target file can't be created gives -2; a started
    // transfer gave 0.
    EXPECT_EQ(window.Documents().StartOpenFromWeb(nullptr, u"ZOVOpenFromWeb.txt", 1), -1);
    State().TempFolder = StrStoreW(QString::fromStdString((root_ / "no-such-folder").string()));
    auto unstartable = std::make_unique<fileinfoextraclass>();
    unstartable->URL = StrStoreW(server.url("/style.css"));
    EXPECT_EQ(window.Documents().StartOpenFromWeb(std::move(unstartable), u"ZOVOpenFromWeb.txt", 1), -2);
}

TEST_F(OpeningDocumentsTest, WithValidationOnOpenAnHtmlFileIsValidatedButATemplateIsNot)
{
    Started();
    // The deferred start-up's own validation of reopened documents is over
    // before the option is set: a run keeps the window painted, and an idle
    // call that came meanwhile would add its runs to the count.
    RunIdleCalls(2);
    prg->Interface->Flags2V45 |= interfaceclass::kFlags2V45ValidateWhenOpened;
    // Counts the job lines in the whole trace so far, not since the last call. The expected
    // numbers are therefore running totals: 0 after the template, 1 after the real file.
    const auto runs = [this] {
        const std::vector<std::string> lines = TraceLines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("ZOVRunJob(") != std::string::npos; });
    };
    const QString page = File("page.html", "<!DOCTYPE html>\r\n<html><head><title>t</title></head></html>\r\n");
    OpenFile(page, Parameters::kTemplate);
    EXPECT_EQ(runs(), 0);
    EXPECT_TRUE(Current()->Path.isEmpty());   // a template opens as an untitled copy
    // The untitled copy has no path, so it doesn't count as this file being open already, and the
    // page gets its own tab and its validation.
    OpenFile(page);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(Current()->Path.toQString(), page);
    // A template that is open itself still gives a new untitled copy.
    OpenFile(page, Parameters::kTemplate);
    // The first copy replaced the placeholder, the page came second and the new copy is the third.
    EXPECT_EQ(DocumentCount(), 3u);
    EXPECT_TRUE(Current()->Path.isEmpty());
}
