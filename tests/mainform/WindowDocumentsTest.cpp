// The main window with documents in its tab strips: the caption, the
// document's saved state on the status bar, and the lists kept for the next run.

#include "mainform/MainFormTestSupport.h"

#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringArrayStoreW.h"
#include "platform/Registry.h"
#include "gui/EditDocument.h"

#include <QLabel>
#include <QTabBar>

namespace {

const QString kLastOpenFilesPath = QString::fromUtf16(kLastOpenFilesKey);

// Each test opens its window through the shared base fixture; the one helper added here looks at
// the registry directly, past the window's own objects.
class WindowDocumentsTest : public MainWindowTest {
protected:
    static bool KeyExists(const QString& key)
    {
        // Opening read-only finds a key without creating it, so a check cannot make a later one
        // succeed.
        TRegistry registry(KEY_READ);
        return registry.OpenKeyReadOnly(key);
    }
};

} // namespace

TEST_F(WindowDocumentsTest, TheCaptionNamesTheCurrentDocumentAndItsState)
{
    TZOVQEForm& window = Open();
    fileinfoclass* page = AddDocument("/site/page.html");
    // The false argument adds this document in the background, so the page added first stays
    // current, as the next line checks.
    fileinfoclass* other = AddDocument(nullptr, false);
    EXPECT_EQ(window.GetCurrentFileInfo(), page);
    // Setting the text counts as a change, which gives the two asterisks after the path; the
    // read-only state adds its own suffix.
    page->EditDocument->setText(u"<p>");
    page->EditDocument->setReadOnly(true);
    window.UpdateCaption(nullptr, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - /site/page.html** - [READ-ONLY]"));
    // A document that is not the current one leaves the caption as it is.
    EXPECT_EQ(window.BuildCaption(nullptr, other), nullptr);
    // Tab 1 belongs to the pathless document. Once it is current, the same call that gave null
    // returns a caption, with [Untitled] for the path and no asterisks because its text was never
    // touched.
    window.LMDTabControl1->setCurrentIndex(1);
    EXPECT_EQ(QString::fromUtf16(window.BuildCaption(window.LMDTabControl1, other)),
              QStringLiteral("Markvane Zaru v11.02 - [Untitled]"));
}

TEST_F(WindowDocumentsTest, SavedAndChangedMarksReachTheStatusBarForTheCurrentDocument)
{
    TZOVQEForm& window = Open();
    // The deferred start-up runs here and puts its placeholder in tab 0, which is why the page's
    // text is read from tab 1 below.
    RunIdleCalls(1);
    fileinfoclass* page = AddDocument("/site/page.html");
    // The start-up placeholder comes first.
    window.SelectTab(nullptr, page, nullptr, 0);
    page->EditDocument->setText(u"<p>");
    // Null stands for the current document, so the page must have been selected first. The call
    // clears the modified flag that setText raised.
    window.SetFileSaved(nullptr);
    EXPECT_FALSE(page->EditDocument->isModified());
    EXPECT_EQ(window.DocModifiedStatusBarLabel->text(), QStringLiteral("UNCHANGED"));
    window.SetFileChanged(page);
    EXPECT_TRUE(page->EditDocument->isModified());
    EXPECT_EQ(window.DocModifiedStatusBarLabel->text(), QStringLiteral("CHANGED"));
    EXPECT_EQ(window.LMDTabControl1->tabText(1), QStringLiteral("page.html**"));
}

TEST_F(WindowDocumentsTest, TheOpenDocumentsOnDiskAreKeptAndTheNextStartSaysHowMany)
{
    TZOVQEForm& window = Open();
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40ReopenLastFiles;
    // Five documents go in, two of them without a path, so three entries are expected. The 1252
    // given here comes back as the entry's number; b.css is added without one and comes back as
    // -1.
    AddDocument("/site/a.html", true, 1252);
    AddDocument(nullptr, false);
    AddDocument("/site/b.css");
    AddDocument(nullptr, false);
    AddDocument("/site/c.js");
    window.Documents().SaveLastOpenFiles(0);
    StringArrayStoreW saved(-1);
    ASSERT_TRUE(saved.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER, kLastOpenFilesPath,
                                       StringArrayStoreW::CountNumberOfStrings, 0));
    ASSERT_EQ(saved.getCount(), 3u);
    EXPECT_EQ(saved.getEntry(0)->getText().toQString(), QStringLiteral("/site/a.html"));
    EXPECT_EQ(saved.getNumber(0, 0), 1252);
    EXPECT_EQ(saved.getNumber(1, 0), -1);

    // Nothing changed: nothing is written again.
    TRegistry registry;
    // With the key deleted, a second save that wrote anything would bring it back, so its absence
    // shows that the unchanged list was skipped.
    registry.DeleteKey(kLastOpenFilesPath);
    window.Documents().SaveLastOpenFiles(TZOVQEForm::kLastOpenFilesKeepStoreOpen);
    EXPECT_FALSE(KeyExists(kLastOpenFilesPath));
    // Tab 2 is b.css, after a.html and an untitled document. Removing it changes the list of
    // paths, so the next save writes, and two files remain for the next start.
    window.LMDTabControl1->removeTab(2);
    window.Documents().SaveLastOpenFiles(TZOVQEForm::kLastOpenFilesKeepStoreOpen);
    EXPECT_TRUE(KeyExists(kLastOpenFilesPath));

    TZOVQEForm& next = Reopen();
    // Set before the idle call below, because that is when the files are reopened.
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40ReopenLastFiles;
    // The files are gone: the first one's error dialog finds the count on the status bar.
    QStringList statusAtDialogs;
    // The status text is copied while each dialog is up, since later steps may replace it.
    DialogRecorder answers([&](const platform::DialogDescription& description) {
        statusAtDialogs << next.StatusTextStatusBarLabel->text();
        return platform::UnchosenAnswer(description);
    });
    RunIdleCalls(1);
    ASSERT_FALSE(statusAtDialogs.isEmpty());
    EXPECT_EQ(statusAtDialogs.front(), QStringLiteral("Reopening 2 last opened documents..."));
}

TEST_F(WindowDocumentsTest, AnOpenedPathGoesToTheFrontOfBothRecentLists)
{
    TZOVQEForm& window = Open();
    interfaceclass& settings = *prg->Interface;
    window.Documents().Recent().AddToRecentLists(u"/site/old.html", -1);
    window.Documents().Recent().AddToRecentLists(u"/site/docs/new.html", 1252);
    // Adding old.html again moves it to the front instead of duplicating it, and 65001 replaces
    // its earlier -1. Its folder /site likewise moves ahead of /site/docs.
    window.Documents().Recent().AddToRecentLists(u"/site/old.html", 65001);
    ASSERT_EQ(settings.Reopen.getCount(), 2u);
    EXPECT_EQ(settings.Reopen.getEntry(0)->getText().toQString(), QStringLiteral("/site/old.html"));
    EXPECT_EQ(settings.Reopen.getNumber(0, 0), 65001);
    EXPECT_EQ(settings.Reopen.getNumber(1, 0), 1252);
    ASSERT_EQ(settings.ReopenFolders.getCount(), 2u);
    EXPECT_EQ(settings.ReopenFolders.getEntry(0)->getText().toQString(), QStringLiteral("/site"));
    EXPECT_EQ(settings.ReopenFolders.getEntry(1)->getText().toQString(), QStringLiteral("/site/docs"));
    // An empty path is ignored, so the count stays at two.
    window.Documents().Recent().AddToRecentLists(u"", 1);
    EXPECT_EQ(settings.Reopen.getCount(), 2u);
}

TEST_F(WindowDocumentsTest, TheFiveMinuteSaveWritesTheRecentLists)
{
    TZOVQEForm& window = Open();
    window.Documents().Recent().AddToRecentLists(u"/site/a.html", 1252);
    // The timer's handler is called directly, without waiting for the interval; the list is then
    // read back from the registry, not from memory.
    window.FiveMinuteTimerTimer();
    StringArrayStoreW saved(15);
    ASSERT_TRUE(saved.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER,
                                       QStringLiteral("Software\\Nortavel\\Markvane Zaru v6\\Editor\\Reopen"), 15, 0));
    ASSERT_EQ(saved.getCount(), 1u);
    EXPECT_EQ(saved.getNumber(0, 0), 1252);
}
