// The smaller File commands: the New-from-template submenu built from the
// template folders (and the templates shipped with the program), its notices,
// Refresh and Quick Help, Close Complete, Copy File Path and Open File
// Location, and the File menu's enabling.

#include "mainform/MainFormTestSupport.h"

#include "editor/EngineBinding.h"
#include "editor/StartupWindows.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/tabinfoclass.h"
#include "engine/ZovEngineApi.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreExW.h"
#include "mainform/TemplateFileList.h"
#include "support/OpenedUrls.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QUrl>

#include <map>

namespace {

// A page the engine finds nothing wrong with, and one with errors and warnings.
const QString kCloseCompleteCleanPage = QStringLiteral(
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>t</title></head>\r\n"
    "<body>\r\n<p>clean</p>\r\n</body></html>\r\n");
// Unlike the clean page it has no charset, and it holds an unknown element, empty elements and an
// obsolete border attribute.
const QString kCloseCompleteFaultyPage = QStringLiteral(
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head>\r\n<body>\r\n"
    "<p>one <blinker><span></span></blinker></p>\r\n"
    "<p>two <b></b><img src=\"a.png\" alt=\"\" border=\"0\"></p>\r\n</body></html>\r\n");


// Has the signature of the engine's text function, so it can take its place in the function table.
// Every other id gives an empty text, not null.
const char16_t* EngineTemplateNoticeText(int id) { return id == zovengine::kTemplateNotice ? u"Engine notice." : u""; }

// Tests call Started first: it opens the window and sets the folders that the other helpers use.
class FileCommandsTest : public MainWindowTest {
protected:
    // The started window without documents; the template folders are the test's own.
    TZOVQEForm& Started()
    {
        TZOVQEForm& window = Open();
        // Each reading is 10000 later than the one before (10000, 20000 and so on), so the clock
        // moves on without any real waiting.
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        // The documents are removed after the idle call, so one opened up to then goes too and the
        // tests can count from zero.
        RunIdleCalls(1);
        RemoveAllDocuments();
        userFolder_ = root_ / "user-templates";
        allFolder_ = root_ / "all-templates";
        std::filesystem::create_directories(userFolder_);
        std::filesystem::create_directories(allFolder_);
        // Set after the window opened, so these replace the folders of the start-up; the submenu
        // reads them when it is next filled.
        State().UserTemplateFolder = StrStoreW(QString::fromStdString(userFolder_.string()));
        State().AllUsersTemplateFolder = StrStoreW(QString::fromStdString(allFolder_.string()));
        return window;
    }

    // Binary mode writes the text as given. The stream is closed at the end of the statement, so
    // the file is complete when this returns.
    static void WriteTemplate(const std::filesystem::path& file, const char* text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // The submenu's captions ("-" for a separator) after it was opened.
    QStringList TemplateCaptions()
    {
        // The submenu is filled by this signal, as when a user opens it, so its items are only up
        // to date after the call.
        emit window_->FileNewFromTemplate->aboutToShow();
        QStringList captions;
        for (QAction* item : window_->FileNewFromTemplate->actions())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return captions;
    }

    // Looks only at the items already there, so TemplateCaptions has to run first. The caption is
    // compared as the menu holds it, with an ampersand doubled: "Q&&A" for Q&A.txt.
    QAction* TemplateItem(const QString& caption) const
    {
        for (QAction* item : window_->FileNewFromTemplate->actions())
            if (item->text() == caption)
                return item;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    // The current document, which a template has just made: untitled, not modified, with this text.
    void ExpectNewFromTemplate(const QString& text)
    {
        // Carriage returns are dropped on both sides, so only the text counts and not the kind of
        // line ending.
        fileinfoclass* document = window_->GetCurrentFileInfo();
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->Path.isEmpty());
        EXPECT_FALSE(document->EditDocument->isModified());
        EXPECT_EQ(document->EditDocument->text().remove(QLatin1Char('\r')), QString(text).remove(QLatin1Char('\r')));
    }

    // The text is loaded before the scheme is assigned and before the check. Loading leaves the
    // document unmodified, so closing it asks nothing; without the check it counts as not
    // validated.
    fileinfoclass* AddPage(const char* path, const QString& text, bool validate)
    {
        fileinfoclass* document = AddDocument(path);
        document->EditDocument->loadText(text);
        document->AssignScheme();
        if (validate)
            window_->ValidateIt(nullptr, document, TZOVQEForm::kValidateItGiven, kDocumentsOwnMode);
        return document;
    }

    void MakeCurrent(fileinfoclass* document) { window_->SelectTab(window_->LMDTabControl1, document, nullptr, 0); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }

    std::filesystem::path userFolder_;
    std::filesystem::path allFolder_;
};

// --- New from Template -------------------------------------------------------------------------------------

TEST_F(FileCommandsTest, TemplatesAreSortedWithoutCaseSeparatorsWhereTheirNamesSortAndOpenByTheirRealNames)
{
    // The files cover the rules one by one: an extension in capitals, a name ending in a dash, an
    // ampersand, a wrong extension and a folder named like a template. The last two must not be
    // listed.
    Started();
    WriteTemplate(userFolder_ / "b.txt", "bee");
    WriteTemplate(userFolder_ / "A.TXT", "<p>upper</p>");
    WriteTemplate(userFolder_ / "a-.txt", "");
    WriteTemplate(userFolder_ / "Q&A.txt", "questions");
    WriteTemplate(userFolder_ / "notes.text", "not a template");
    std::filesystem::create_directories(userFolder_ / "x.txt");
    WriteTemplate(allFolder_ / "Zed.txt", "zed");

    // The list is checked by itself before the menu built from it. By character code "-" comes
    // before ".", so whole file names would put a-.txt ahead of A.TXT; the order expected here is
    // that of the bare names, where "A" comes before "a-".
    PointerArrayManagerW list(DeleteStrStoreExWItem);
    LoadTemplateFileList(list, State().UserTemplateFolder);
    QStringList names;
    for (uint32_t index = 0; index < list.getCount(); ++index)
        names << list.itemAs<StrStoreExW>(index)->toQString();
    EXPECT_EQ(names, (QStringList{"A.TXT", "a-.txt", "b.txt", "Q&A.txt"}));

    // The file a-.txt gives no item but the separator between A and b. The other separators stand
    // after Blank Document, between the two folders and before Refresh.
    EXPECT_EQ(TemplateCaptions(), (QStringList{"Blank Document", "-", "A", "-", "b", "Q&&A", "-", "Zed", "-",
                                               "Refresh", "Quick Help"}));
    // The tip names the file with its real case and extension, which the caption leaves out.
    EXPECT_EQ(TemplateItem(QStringLiteral("A"))->statusTip(),
              QStringLiteral("New document using \"A.TXT\" as a template."));
    TemplateItem(QStringLiteral("A"))->trigger();
    ExpectNewFromTemplate(QStringLiteral("<p>upper</p>"));
    TemplateItem(QStringLiteral("Q&&A"))->trigger();
    ExpectNewFromTemplate(QStringLiteral("questions"));
    TemplateItem(QStringLiteral("Zed"))->trigger();
    ExpectNewFromTemplate(QStringLiteral("zed"));
    // Three templates make three documents: each opens in a new one and does not replace the
    // document before it.
    EXPECT_EQ(State().Documents->getCount(), 3u);
    EXPECT_TRUE(dialogs_.dialogs().empty());
    // A template opened this way must not show up among the recently opened files.
    QStringList recent;
    prg->Interface->Reopen.toStrings(recent, StringArrayStoreW::ToStringsClearFirst);
    EXPECT_TRUE(recent.isEmpty());

    TemplateItem(QStringLiteral("Blank Document"))->trigger();
    ExpectNewFromTemplate(QString());
    EXPECT_EQ(State().Documents->getCount(), 4u);
}

TEST_F(FileCommandsTest, EveryShippedTemplateOpensUntitledAndTheEngineFindsNothingWrong)
{
    TZOVQEForm& window = Started();
    // With the user's folder removed, only the shipped templates are left in the submenu.
    const QString shipped = QString::fromUtf8(ZOV_PROGRAM_DIR) + QStringLiteral("/NewTemplates");
    State().AllUsersTemplateFolder = StrStoreW(shipped);
    std::filesystem::remove_all(userFolder_);
    TemplateCaptions();
    // Each is checked as what it is.
    const std::map<QString, int32_t> types = {{"HTML5 Page.txt", parserclass::kHtml},
                                              {"XHTML 1.0 Strict Page.txt", parserclass::kHtml},
                                              {"Style Sheet.txt", parserclass::kCss},
                                              {"JavaScript File.txt", parserclass::kJavaScript}};
    // Compared with the table at the end; without the count an empty submenu would pass, as the
    // loop would check nothing.
    size_t opened = 0;
    for (QAction* item : window.FileNewFromTemplate->actions()) {
        // Template items carry their file name as data; Blank Document, the separators and the two
        // commands have none and are passed over.
        if (item->data().toString().isEmpty())
            continue;
        SCOPED_TRACE(item->text().toStdString());
        QFile file(shipped + QLatin1Char('/') + item->data().toString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Taken anew for each template, because the check further down may show a notice, and only
        // opening has to stay silent.
        const size_t dialogs = dialogs_.dialogs().size();
        item->trigger();
        ExpectNewFromTemplate(QString::fromUtf8(file.readAll()));
        EXPECT_EQ(dialogs_.dialogs().size(), dialogs);
        // A clean style sheet or script gets the no-messages notice.
        fileinfoclass* document = window.GetCurrentFileInfo();
        // A shipped template that is not in the table fails here, before the lookup below could
        // throw.
        ASSERT_TRUE(types.count(item->data().toString()));
        // The type is tested before the check runs, so it has to be right from the opening alone.
        EXPECT_EQ(document->DocType, types.at(item->data().toString()));
        window.ValidateIt(nullptr, document, TZOVQEForm::kValidateItGiven, kDocumentsOwnMode);
        EXPECT_EQ(document->GetInteger(fileinfoclass::kGetErrorsAndWarnings), 0);
        ++opened;
    }
    EXPECT_EQ(opened, types.size());
}

// The notice window and the engine's text function are both replaced, so the test sees which
// notice is asked for and with what text.
TEST_F(FileCommandsTest, TransitionalAndHtml5TemplatesShowTheirNoticesWhileTheyAreOn)
{
    Started();
    // Each file holds its own name as text, so the caption also serves as the text expected in the
    // new document.
    for (const char* name : {"Transitional Draft", "HTML 4.01 Transitional", "XHTML 1.0 transitional", "HTML 5 Page"})
        WriteTemplate(userFolder_ / (std::string(name) + ".txt"), name);
    std::vector<std::pair<QString, uint32_t>> shown;
    StartupWindowTable notices;
    // As the notice window does: shown while its bit is on; the user turns each off at once.
    notices.showTipOnce = [&](QWidget*, const char16_t* text, uint32_t* word, uint32_t, uint32_t bit) {
        // A call with the bit already off records nothing, so the list holds just the notices a
        // user would have seen.
        if (*word & bit)
            shown.emplace_back(QString::fromUtf16(text), bit);
        *word &= ~bit;
    };
    InstallStartupWindows(std::move(notices));
    // The function table is shared by the whole process, so the real entry is kept and put back at
    // the end.
    const auto realString3 = EngineFunctions.ZOVGetString3W;
    EngineFunctions.ZOVGetString3W = EngineTemplateNoticeText;
    // Both bits are switched on here, so the result does not depend on how a profile starts.
    prg->Interface->TipFlags |=
        interfaceclass::kTipFlagsTransitionalTemplateNotice | interfaceclass::kTipFlagsHtml5TemplateNotice;
    TemplateCaptions();

    struct Case {
        const char* caption;
        size_t notices;   // shown so far
    };
    // The count runs on through the cases: the second shows the first notice and clears its bit,
    // so the third stays at 1; the fourth shows the other notice, and its repeat stays at 2.
    const Case cases[] = {
        {"Transitional Draft", 0},       // the word only counts after the first character
        {"HTML 4.01 Transitional", 1},
        {"XHTML 1.0 transitional", 1},   // turned off by now
        {"HTML 5 Page", 2},
        {"HTML 5 Page", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TemplateItem(QString::fromLatin1(c.caption))->trigger();
        ExpectNewFromTemplate(QString::fromLatin1(c.caption));
        EXPECT_EQ(shown.size(), c.notices);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].first.startsWith(QStringLiteral("We recommend that new documents not be transitional.")));
    EXPECT_EQ(shown[0].second, interfaceclass::kTipFlagsTransitionalTemplateNotice);
    // The text comes from the replaced engine function, which shows that this notice is fetched
    // from the engine under its own id.
    EXPECT_EQ(shown[1], std::make_pair(QStringLiteral("Engine notice."), interfaceclass::kTipFlagsHtml5TemplateNotice));
    EngineFunctions.ZOVGetString3W = realString3;
    InstallStartupWindows({});
}

TEST_F(FileCommandsTest, TheSubmenuIsKeptUntilRefreshAndQuickHelpNamesBothFolders)
{
    Started();
    WriteTemplate(userFolder_ / "b.txt", "bee");
    // Without the folder for all users its group goes, and so does the separator before it; the
    // submenu still has to work.
    std::filesystem::remove_all(allFolder_);
    const QStringList before{"Blank Document", "-", "b", "-", "Refresh", "Quick Help"};
    EXPECT_EQ(TemplateCaptions(), before);
    WriteTemplate(userFolder_ / "c.txt", "sea");
    // The new file is on the disk by now, but opening the submenu again does not read the folders
    // again.
    EXPECT_EQ(TemplateCaptions(), before);

    TemplateItem(QStringLiteral("Refresh"))->trigger();
    EXPECT_EQ(TemplateCaptions(), (QStringList{"Blank Document", "-", "b", "c", "-", "Refresh", "Quick Help"}));
    EXPECT_EQ(Status(), QStringLiteral("New document templates refreshed."));

    TemplateItem(QStringLiteral("Quick Help"))->trigger();
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    const platform::DialogDescription& help = dialogs_.dialogs()[0];
    EXPECT_EQ(help.caption, QStringLiteral("Markvane: New Document Template Help"));
    // Both folders are named, even though the second has been removed by now.
    const QString folders =
        QStringLiteral("New current-user document templates are stored in the \"%1\" folder. New all-user document "
                       "templates are stored in the \"%2\" folder.")
            .arg(State().UserTemplateFolder.toQString(), State().AllUsersTemplateFolder.toQString());
    EXPECT_TRUE(help.content.startsWith(folders)) << help.content.toStdString();
    EXPECT_NE(Status(), help.content) << "no status echo";
}

// --- Close Complete ----------------------------------------------------------------------------------------

TEST_F(FileCommandsTest, CloseCompleteClosesTheCleanValidatedDocumentsWhereverTheirTabsWereDragged)
{
    // Three of the four pages are validated; the fourth is just as clean but was never checked, so
    // it must not be closed.
    TZOVQEForm& window = Started();
    fileinfoclass* faulty = AddPage("/site/faulty.html", kCloseCompleteFaultyPage, true);
    fileinfoclass* clean1 = AddPage("/site/clean1.html", kCloseCompleteCleanPage, true);
    fileinfoclass* unchecked = AddPage("/site/unchecked.html", kCloseCompleteCleanPage, false);
    fileinfoclass* clean2 = AddPage("/site/clean2.html", kCloseCompleteCleanPage, true);
    // The outcome rests on these counts, so the test stops here if the engine judges the pages
    // otherwise.
    ASSERT_EQ(clean1->GetInteger(fileinfoclass::kGetErrorsAndWarnings), 0);
    ASSERT_GT(faulty->GetInteger(fileinfoclass::kGetErrorsAndWarnings), 0);
    // The strip's order no longer is the documents' order: clean2, faulty, clean1, unchecked.
    window.LMDTabControl1->moveTab(3, 0);
    ASSERT_EQ(GetTabFileInfo(window.LMDTabControl1, 0), clean2);
    // The current document is one that stays, so it must still be the current one after its
    // neighbours are closed.
    MakeCurrent(unchecked);

    window.FileCloseComplete->trigger();
    // clean1 and clean2 go, faulty stays for its messages and unchecked for want of a check. The
    // status counts the validated documents from before the closing: faulty, clean1 and clean2
    // make 3.
    EXPECT_EQ(State().Documents->getCount(), 2u);
    EXPECT_TRUE(State().Documents->contains(faulty));
    EXPECT_TRUE(State().Documents->contains(unchecked));
    EXPECT_EQ(window.LMDTabControl1->count(), 2);
    EXPECT_EQ(window.GetCurrentFileInfo(), unchecked);
    EXPECT_EQ(Status(), QStringLiteral("2 documents closed. 3 documents validated."));
    EXPECT_TRUE(dialogs_.dialogs().empty());

    // A second run has only the faulty page as validated and closes nothing, which also tests the
    // singular "1 document".
    window.FileCloseComplete->trigger();
    EXPECT_EQ(Status(), QStringLiteral("0 documents closed. 1 document validated."));
    MakeCurrent(faulty);
    window.FileCloseAll->trigger();
    // With no document open the command still reports, with both counts at 0.
    window.FileCloseComplete->trigger();
    EXPECT_EQ(Status(), QStringLiteral("0 documents closed. 0 documents validated."));
}

TEST_F(FileCommandsTest, ACancelledSaveQuestionStopsCloseCompleteAndKeepsTheRest)
{
    Started();
    fileinfoclass* clean = AddPage("/site/clean.html", kCloseCompleteCleanPage, true);
    fileinfoclass* changed = AddPage("/site/changed.html", kCloseCompleteCleanPage, true);
    // Setting the text, unlike loading it, marks the document as modified. The count from the
    // earlier check stays at 0, so the document is still one to close, but now it needs the save
    // question.
    changed->EditDocument->setText(kCloseCompleteCleanPage + QStringLiteral("<!-- more -->\r\n"));
    ASSERT_EQ(changed->GetInteger(fileinfoclass::kGetErrorsAndWarnings), 0);
    // Answers the dialogs from here on with Cancel and counts them apart from earlier ones.
    DialogRecorder answers(Buttons({platform::IDCANCEL}));

    window_->FileCloseComplete->trigger();
    // There is one question only, and the clean page stays open too, although it comes first and
    // needs no question.
    EXPECT_EQ(answers.dialogs().size(), 1u);
    EXPECT_EQ(Status(), QStringLiteral("0 documents closed. Operation cancelled by user."));
    EXPECT_TRUE(State().Documents->contains(clean));
    EXPECT_TRUE(State().Documents->contains(changed));
}

// --- The current document's path ----------------------------------------------------------------------------

TEST_F(FileCommandsTest, CopyFilePathAndOpenFileLocationReportOnTheStatusBar)
{
    TZOVQEForm& window = Started();
    // Collects the addresses handed to the desktop, so the test can compare them.
    OpenedUrls opened;
    fileinfoclass* untitled = AddDocument(nullptr, false);
    fileinfoclass* local = AddDocument("/site/pages/page.html");
    // This document has a local path as well, but its web origin comes first: the address is what
    // gets copied, and there is no folder to open.
    fileinfoclass* web = AddDocument("/tmp/download.html", false);
    web->WebOrigin = std::make_unique<fileinfoextraclass>();
    web->WebOrigin->URL = StrStoreW(u"http://example.com/page.html");

    struct Case {
        fileinfoclass* document;
        const char* copyStatus;
        const char* clipboard;   // null: left as it was
        const char* locationStatus;
        const char* folder;      // the folder handed to the desktop, or null
        // An untitled document keeps the command enabled and gets its answer on the status bar;
        // only the one from the web has it disabled.
        bool locationEnabled;
    };
    const Case cases[] = {
        {untitled, "Path NOT copied. Is a full path available?", nullptr,
         "Can't get the path. Is a full path available?", nullptr, true},
        {local, "Path copied.", "/site/pages/page.html", "Opened \"/site/pages\".", "/site/pages", true},
        {web, "Path copied.", "http://example.com/page.html", "Not a local file.", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copyStatus);
        // A known text to start from shows whether a refused copy left the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        opened.urls.clear();
        MakeCurrent(c.document);
        // The items are enabled when the menu is about to show, so the signal has to come after
        // the change of document.
        emit window.MainFileSubmenu->aboutToShow();
        EXPECT_EQ(window.FileOpenFileLocation->isEnabled(), c.locationEnabled);

        window.FileCopyPathToClipboard->trigger();
        EXPECT_EQ(Status(), QString::fromLatin1(c.copyStatus));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.clipboard ? c.clipboard : "before"));

        // Called directly and not through the menu item, because a disabled action ignores its
        // trigger and the web document's message would never appear.
        window.Documents().OpenFileLocation(c.document);
        EXPECT_EQ(Status(), QString::fromLatin1(c.locationStatus));
        // The folder is opened and not the page: /site/pages/page.html gives /site/pages.
        if (c.folder)
            EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromLatin1(c.folder))});
        else
            EXPECT_TRUE(opened.urls.empty());
    }
}

// The menu bar's mnemonics (Alt+letter) reach their menus: no command takes one as its short cut.
TEST_F(FileCommandsTest, NoShortCutTakesTheKeyOfAMenuBarMnemonic)
{
    TZOVQEForm& window = Started();
    QList<QKeySequence> mnemonics;
    // Only a caption with a marked letter has a mnemonic; the others give an empty sequence and
    // are left out.
    for (QAction* menu : window.EditorMainMenuBar->actions())
        if (!QKeySequence::mnemonic(menu->text()).isEmpty())
            mnemonics << QKeySequence::mnemonic(menu->text());
    // Proves that the list was really filled; with an empty one the loop below would pass whatever
    // the short cuts are.
    ASSERT_TRUE(mnemonics.contains(QKeySequence(QStringLiteral("Alt+W"))));
    // Goes through the actions at every depth below the window. A mnemonic is not part of an
    // action's own short cuts, so the menus do not clash with themselves.
    for (QAction* item : window.findChildren<QAction*>())
        for (const QKeySequence& key : item->shortcuts())
            EXPECT_FALSE(mnemonics.contains(key)) << item->objectName().toStdString() << " "
                                                  << key.toString().toStdString();
}

} // namespace

