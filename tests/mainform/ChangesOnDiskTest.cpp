// Documents whose files change on disk: the check on activation with each
// change action, "Reload All", a vanished file, the Reload commands and their
// questions, and the external viewer.

#include "mainform/MainFormTestSupport.h"
#include "support/CpuTime.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/fileinfoclass.h"
#include "editor/prgconfigclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"

#include <QLabel>
#include <QTabBar>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Rewrites, removes or edits files behind open documents and checks what the main window asks,
// reloads and reports. Write gives a file chosen bytes and a chosen time, OpenFile shows it in a
// tab, and Activate or a direct call to Documents() makes the window look at the disk. A
// DialogRecorder answers the questions from a prepared list and keeps them for the checks, so the
// answers must stand in the order in which the questions come. The last tests cover the external
// viewer, with the engine's display function replaced by a recording one, and the cost of the
// checks with a hundred documents.
constexpr int kReload = platform::kFirstCustomButton;
constexpr int kDontReload = platform::kFirstCustomButton + 1;
constexpr int kReloadAll = platform::kFirstCustomButton + 2;

// Keeps the order in which the dialogs came, so comparing the list with an expected one checks
// their number, order and captions at once.
QStringList Captions(const DialogRecorder& dialogs)
{
    QStringList captions;
    for (const platform::DialogDescription& dialog : dialogs.dialogs())
        captions << dialog.caption;
    return captions;
}

// Gives each test a "files" folder below root_ and the helpers to change files there, open them
// and bring the window to the front.
class ChangesOnDiskTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
    }


    // Writes the file with its last-write time set to second + nanosecond of a fixed day, so
    // that every change is seen whatever the file system's clock granularity.
    QString Write(const std::string& name, const std::string& bytes, int second = 0, long nanosecond = 0)
    {
        const std::filesystem::path path = files_ / name;
        // The stream is a temporary that closes at the end of this statement. The bytes must be
        // written out before the times are set below, or the late write would replace them with
        // the current time.
        std::ofstream(path, std::ios::binary) << bytes;
        // The first entry is the access time and the second the modification time. A call with
        // second = 10 gives 1700000010, ten seconds after a file written with the defaults.
        const timespec times[2] = {{1700000000 + second, nanosecond}, {1700000000 + second, nanosecond}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return QString::fromStdString(path.string());
    }

    // Returns the current document, and so relies on a newly opened file becoming the current tab.
    fileinfoclass* OpenFile(const QString& path)
    {
        AddNewFileTabParmClass parameters(StrStoreW(path).getString(), 0, -1);
        EXPECT_EQ(window_->Documents().AddNewFileTab(&parameters), TZOVQEForm::kOpenDone);
        return window_->GetCurrentFileInfo();
    }

    // The application comes to the front again.
    void Activate()
    {
        window_->ApplicationActivate();
        // ApplicationActivate only puts the check in the command queue, so it takes an idle pass
        // to run it.
        RunIdleCalls(1);
    }

    static QString Text(const fileinfoclass* document) { return document->EditDocument->text(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }

    std::filesystem::path files_;
};

} // namespace

// Each case opens a file of its own, changes it on disk and activates the window. Documents of
// earlier cases stay open, so the expected number of questions also depends on their changes
// having been recorded, even where the answer was not to reload.
TEST_F(ChangesOnDiskTest, EachChangeActionActsOnceAndRecordsTheChange)
{
    Started();
    struct Case {
        const char* name;
        int32_t action;
        bool modified;
        std::vector<int> answers;
        const char* question;   // the content of the one question asked, or null
        bool reloaded;
    };
    const Case cases[] = {
        {"ask, Reload", prgconfigclass::kAskOnChange, false, {kReload}, "has changed on disk. Reload?", true},
        {"ask, Don't Reload", prgconfigclass::kAskOnChange, false, {kDontReload}, "has changed on disk. Reload?", false},
        {"reload without asking", prgconfigclass::kReloadOnChange, false, {}, nullptr, true},
        {"reload asks before losing changes", prgconfigclass::kReloadOnChange, true, {kDontReload},
         "Lose changes and reload", false},
        {"never reload", prgconfigclass::kKeepOnChange, true, {}, nullptr, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prg->Config->DocChangeAction = c.action;
        // The index is raised before use, so the files are page1.html to page5.html and no case
        // meets a document that an earlier one opened.
        const std::string name = "page" + std::to_string(++index) + ".html";
        fileinfoclass* document = OpenFile(Write(name, "<p>old</p>"));
        if (c.modified)
            document->EditDocument->setText(u"<p>mine</p>");
        // Taken after the optional edit, so a case without a reload expects "<p>mine</p>" if the
        // document was edited and "<p>old</p>" if not.
        const QString before = Text(document);
        // The time is ten seconds later than that of the first write, which makes the file count
        // as changed.
        Write(name, "<p>new</p>", 10);

        DialogRecorder dialogs(Buttons(c.answers));
        Activate();
        // Fatal, because the checks below read the first dialog.
        ASSERT_EQ(dialogs.dialogs().size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Reload Document?"));
            EXPECT_TRUE(dialogs.dialogs()[0].content.contains(QString::fromLatin1(c.question)));
            EXPECT_FALSE(dialogs.dialogs()[0].HasButton(platform::IDCANCEL));
        }
        EXPECT_EQ(Text(document), c.reloaded ? QStringLiteral("<p>new</p>") : before);
        if (c.reloaded) {
            EXPECT_TRUE(Status().startsWith(QStringLiteral("Reloaded \"") + QString::fromStdString(name) + "\""));
            EXPECT_FALSE(document->EditDocument->isModified());
        }
        // The change was recorded: neither another activation nor the closing question's check sees it again.
        Activate();
        Activate();
        // The recorder has been in place since before the first activation, so an unchanged count
        // means that the two later ones asked nothing.
        EXPECT_EQ(dialogs.dialogs().size(), c.question ? 1u : 0u);
        EXPECT_EQ(window_->Documents().CheckFileTimes(MainFormServices::kFileTimesReportOnly, nullptr), TZOVQEForm::kDiskCheckDone);
    }
    // Activations in a row leave one check in the queue.
    for (int i = 0; i < 3; ++i)
        window_->ApplicationActivate();
    EXPECT_EQ(State().CommandQueue.getCount(), 1u);
}

// One answer is given for two changed files, so a second question would show up in the dialog
// count. The third document is edited only in the window and its file is left alone, which must
// keep it out of the reload.
TEST_F(ChangesOnDiskTest, ReloadAllInTheQuestionReloadsEveryChangedDocument)
{
    Started();
    fileinfoclass* a = OpenFile(Write("a.html", "a0"));
    fileinfoclass* b = OpenFile(Write("b.html", "b0"));
    fileinfoclass* c = OpenFile(Write("c.html", "c0"));
    // Opening left c current. Choosing a here lets the last check show that reloading b did not
    // move the selection.
    window_->SelectTab(nullptr, a, nullptr, 0);
    Write("a.html", "a1", 10);
    Write("b.html", "b1", 10);
    c->EditDocument->setText(u"c-mine");

    DialogRecorder dialogs(Buttons({kReloadAll}));
    Activate();
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs.dialogs()[0].HasButton(kReloadAll));
    EXPECT_EQ(Text(a), QStringLiteral("a1"));
    EXPECT_EQ(Text(b), QStringLiteral("b1"));
    EXPECT_EQ(Text(c), QStringLiteral("c-mine"));
    EXPECT_EQ(Status(), QStringLiteral("2 documents reloaded."));
    EXPECT_EQ(window_->GetCurrentFileInfo(), a);
}

// The file is removed and not rewritten, so the two activations find no new time to compare, only
// a missing file. The second one must stay silent.
TEST_F(ChangesOnDiskTest, AVanishedFileIsReportedOnce)
{
    Started();
    const QString path = Write("gone.html", "<p>text</p>");
    fileinfoclass* document = OpenFile(path);
    std::filesystem::remove(path.toStdString());

    Activate();
    Activate();
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: Warning"));
    EXPECT_EQ(dialogs_.dialogs()[0].instruction, QStringLiteral("Warning! Document gone."));
    EXPECT_TRUE(dialogs_.dialogs()[0].content.startsWith(QStringLiteral("Warning! Document \"gone.html\" appears")));
    // Nothing is lost: the text stays and counts as unsaved.
    EXPECT_EQ(Text(document), QStringLiteral("<p>text</p>"));
    EXPECT_TRUE(document->EditDocument->isModified());
}

// Both texts are 10 bytes long and their times are 0.1 and 0.6 seconds into the same second. A
// check that compared whole seconds and sizes would find no difference.
TEST_F(ChangesOnDiskTest, AFileRewrittenWithinTheSameSecondAndSizeIsSeenAsChanged)
{
    Started();
    OpenFile(Write("page.html", "<p>one</p>", 0, 100000000));
    Write("page.html", "<p>two</p>", 0, 600000000);
    EXPECT_EQ(window_->Documents().CheckFileTimes(MainFormServices::kFileTimesReportOnly, nullptr), TZOVQEForm::kDiskCheckChanged);
}

// Edits all three documents, so that each would need a question, then accepts the first and
// cancels the second. The document shown during each question is recorded to prove that the user
// sees the one being asked about.
TEST_F(ChangesOnDiskTest, ReloadAllAsksOnEachDocumentsOwnTabAndStopsOnCancel)
{
    TZOVQEForm& window = Started();
    fileinfoclass* a = OpenFile(Write("a.html", "a0"));
    fileinfoclass* b = OpenFile(Write("b.html", "b0"));
    fileinfoclass* c = OpenFile(Write("c.html", "c0"));
    for (fileinfoclass* document : {a, b, c})
        document->EditDocument->setText(u"mine");
    // The strip's order differs from the list's: c, b, a.
    window.LMDTabControl1->moveTab(2, 0);
    // The first move turns a, b, c into c, a, b, and this one gives c, b, a.
    window.LMDTabControl1->moveTab(2, 1);
    window.SelectTab(nullptr, c, nullptr, 0);

    std::vector<fileinfoclass*> shownAtQuestion;
    // The lambda is mutable because next advances with each question: the first gets kReload and
    // the second IDCANCEL. It notes the current document before answering, while the question is
    // still open.
    DialogRecorder dialogs([&, answers = std::vector<int>{kReload, platform::IDCANCEL}, next = size_t(0)](
                               const platform::DialogDescription& description) mutable {
        shownAtQuestion.push_back(window.GetCurrentFileInfo());
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = answers[next++];
        return answer;
    });
    window.Documents().ReloadAllDocuments(nullptr, 0);

    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_TRUE(dialogs.dialogs()[0].content.startsWith(QStringLiteral("Lose changes and reload \"a.html\"")));
    EXPECT_TRUE(dialogs.dialogs()[1].HasButton(platform::IDCANCEL));
    // The questions follow the order of the document list, not that of the strip, which would have
    // begun with c.
    EXPECT_EQ(shownAtQuestion, (std::vector<fileinfoclass*>{a, b}));
    EXPECT_EQ(Text(a), QStringLiteral("a0"));
    EXPECT_EQ(Text(b), QStringLiteral("mine"));
    EXPECT_EQ(Text(c), QStringLiteral("mine"));
    EXPECT_EQ(Status(), QStringLiteral("1 document reloaded. Operation cancelled by user."));
    // The selection is back on the document that was current before the questions moved it.
    EXPECT_EQ(window.GetCurrentFileInfo(), c);
}

// Walks through the results of ReloadFile in turn: no document, a document without a file, a
// refusal, a cancellation and a file that can no longer be read. The later blocks use the edited
// document of the earlier ones, so their order matters.
TEST_F(ChangesOnDiskTest, ReloadFileAnswersEachCaseAndKeepsTheTextWhenItCannot)
{
    TZOVQEForm& window = Started();
    EXPECT_EQ(window.Documents().ReloadFile(nullptr, 0), TZOVQEForm::kReloadNoDocument);

    fileinfoclass* untitled = window.GetCurrentFileInfo();
    {
        DialogRecorder dialogs;
        EXPECT_EQ(window.Documents().ReloadFile(untitled, 0), TZOVQEForm::kReloadNoSource);
        EXPECT_EQ(Captions(dialogs), QStringList{QStringLiteral("Markvane: Can't Reload")});
    }
    const QString path = Write("page.html", "<p>disk</p>");
    fileinfoclass* document = OpenFile(path);
    document->EditDocument->setText(u"mine");
    {
        // One answer for each of the two calls below. The same question yields kReloadDeclined or
        // kReloadCancelled depending on the button.
        DialogRecorder dialogs(Buttons({kDontReload, platform::IDCANCEL}));
        EXPECT_EQ(window.Documents().ReloadFile(document, 0), TZOVQEForm::kReloadDeclined);
        EXPECT_EQ(window.Documents().ReloadFile(document, TZOVQEForm::kReloadOfferCancel), TZOVQEForm::kReloadCancelled);
        EXPECT_EQ(dialogs.dialogs()[0].footer, QStringLiteral("The changes will be lost if the document is reloaded."));
        EXPECT_EQ(Text(document), QStringLiteral("mine"));
    }
    std::filesystem::remove(path.toStdString());
    {
        DialogRecorder dialogs(Buttons({kReload}));
        // The result is kReloadDone even though the file is gone. The failure shows in the second
        // dialog and in the text and changed state that stay as they were.
        EXPECT_EQ(window.Documents().ReloadFile(document, 0), TZOVQEForm::kReloadDone);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(dialogs.dialogs()[1].content,
                  QStringLiteral("Error reloading \"page.html\". The document may have been renamed, deleted, or moved."));
        EXPECT_EQ(Text(document), QStringLiteral("mine"));
        EXPECT_TRUE(document->EditDocument->isModified());
    }
    // Nor does Reload All count it as reloaded (each message here comes after the last one's hold,
    // counted from the real clock's time of the last coloured message, whatever the process's age).
    window.SetTickSource([now = window.StatusHoldState().LastColouredTick()]() mutable { return now += 3000; });
    // The document still counts as modified, so Reload All asks again and needs this answer before
    // it comes to the missing file.
    DialogRecorder dialogs(Buttons({kReload}));
    window.Documents().ReloadAllDocuments(nullptr, 0);
    EXPECT_EQ(Status(), QStringLiteral("0 documents reloaded."));
}

namespace {

// Lies outside the test because RecordDisplay goes into a table of plain function pointers and
// cannot capture a local variable.
std::vector<std::pair<int, QString>> g_displayed;

// Stores command and flags as one sum, which is why the test adds kOpenAddress and kLocalFile
// before comparing. The text is copied into a QString, so the caller's buffer need not last.
int RecordDisplay(ZOVWND, int command, const char16_t* text, int flags)
{
    g_displayed.emplace_back(command + flags, QString::fromUtf16(text));
    return 1;
}

} // namespace

TEST_F(ChangesOnDiskTest, TheExternalViewerShowsSavedFilesWithAnExtensionOnly)
{
    TZOVQEForm& window = Started();
    // The table is shared with the rest of the process, so the entry is kept here and put back on
    // the last line of the test.
    const auto previous = EngineFunctions.ZOVDisplayHelpW;
    EngineFunctions.ZOVDisplayHelpW = RecordDisplay;
    g_displayed.clear();
    constexpr int kLocalFileAddress = int(zovengine::kOpenAddress) + int(zovengine::kLocalFile);

    const QString page = Write("page.html", "<p>text</p>");
    OpenFile(page);
    window.Documents().ViewExternalBtnClick();
    EXPECT_EQ(g_displayed, (std::vector<std::pair<int, QString>>{{kLocalFileAddress, page}}));

    OpenFile(Write("README", "text"));
    {
        DialogRecorder dialogs;
        window.Documents().ViewExternalBtnClick();
        EXPECT_EQ(Captions(dialogs), QStringList{QStringLiteral("Markvane: File Extension Required")});
    }

    // A modified document asks first; the ticked box turns the question off for good.
    fileinfoclass* edited = OpenFile(Write("other.html", "<p>text</p>"));
    edited->EditDocument->setText(u"<p>mine</p>");
    {
        DialogRecorder dialogs([](const platform::DialogDescription& description) {
            platform::DialogAnswer answer = platform::UnchosenAnswer(description);
            answer.button = kDontSave;
            answer.verifyChecked = true;
            return answer;
        });
        window.Documents().ViewExternalBtnClick();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: Save Document Now?"));
        EXPECT_EQ(dialogs.dialogs()[0].verifyText, QStringLiteral("Enable automatic saving and don't ask again"));
    }
    // The ticked box takes effect although the button chosen was Don't Save.
    EXPECT_TRUE(prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40SaveBeforeViewing);
    // Still the one entry for page.html: neither README nor the unsaved other.html was passed to
    // the viewer.
    EXPECT_EQ(g_displayed.size(), 1u);
    EngineFunctions.ZOVDisplayHelpW = previous;
}

// Times both ways of looking for changed files while no file has changed, so the figures hold the
// cost of looking and not that of reloading.
TEST_F(ChangesOnDiskTest, TheActivationCheckStaysCheapWithAHundredDocuments)
{
    Started();
    for (int i = 0; i < 100; ++i)
        OpenFile(Write("page" + std::to_string(i) + ".html", "<p>text</p>"));
    // Exactly 100, so the start-up placeholder gave way to the first file instead of staying
    // beside it.
    ASSERT_EQ(State().Documents->getCount(), 100u);
    // The CPU time of the fastest of a few runs, so that a busy machine does not decide.
    const auto fastest = [](const std::function<void()>& work) {
        // Starts at the largest duration, so the first run always replaces it.
        auto best = std::chrono::nanoseconds::max();
        for (int run = 0; run < 10; ++run) {
            const auto start = testsupport::ThreadCpuTime();
            work();
            best = std::min(best, testsupport::ThreadCpuTime() - start);
        }
        return std::chrono::duration<double, std::milli>(best).count();
    };
    const double check = fastest([this] { window_->Documents().CheckFileTimes(MainFormServices::kFileTimesReloadAll, nullptr); });
    const double scan = fastest([this] { window_->Documents().ReloadAllDocuments(nullptr, TZOVQEForm::kReloadAllChangedOnly); });
    std::printf("activation check %.3f ms, changed-documents scan of 100 documents %.3f ms\n", check, scan);
    // For a hundred documents this allows 0.05 ms each.
    EXPECT_LT(check, 5.0);
    EXPECT_LT(scan, 5.0);
}
